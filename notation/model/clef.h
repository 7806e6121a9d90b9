// CLEF: the clef value (code 0 no clef, 1 treble, 2 bass, 3 alto, 4 tenor,
// 5 soprano, 6 null clef, 7 percussion stave) and the clef arithmetic on
// stave steps (diatonic steps from the middle line, positive upward).
// Pure functions; thread-safe.
#pragma once

#include "notation/model/span.h"

#include <cstdint>

enum ClefCodeValue : int {
    kClefNone = 0,
    kClefTreble = 1,
    kClefBass = 2,
    kClefAlto = 3,
    kClefTenor = 4,
    kClefSoprano = 5,
    kClefNull = 6,
    kClefPercussion = 7,
};

struct CLEF {
    std::int16_t code = kClefNone;
    std::int16_t extra = 0; // second half: copied with the value, never read here
};
static_assert(sizeof(CLEF) == 4);

// A clef of that code (second half 0).
CLEF ClefFromCode(int code);
// The code as a byte.
std::uint8_t ClefCode(CLEF clef);
bool ClefEquals(CLEF a, CLEF b);
// `code` equals the low byte of c.
bool ClefIsCode(CLEF clef, int c);
bool ClefIsPercussion(CLEF clef);
// Codes 1..5.
bool ClefIsPitched(CLEF clef);
bool ClefIsNone(CLEF clef);
// "treble", "bass", "alto", "tenor", "percussion stave", else "no clef".
const char* ClefName(CLEF clef);
// Stave step of middle C: treble -6, bass 6, tenor 2, any other 0.
int ClefMiddleCStep(CLEF clef);
// The same value under the name the pitch model uses.
inline int ClefStepOffset(CLEF clef)
{
    return ClefMiddleCStep(clef);
}
// The same pitch's stave step under `clef` for a step written under `from`;
// 0 when either clef is "no clef".
int ClefConvertStep(CLEF clef, int step, CLEF from);
// ClefMiddleCStep(a) + 7 x octaves - ClefMiddleCStep(b).
int ClefStepShift(CLEF a, CLEF b, int octaves);
// Stave steps from `extra` steps below the bottom line to `extra` above the
// top line, counted from middle C.
Span ClefStepRange(CLEF clef, int extra);
// The clef (treble, bass, then tenor and alto unless trebleOrBassOnly) that
// brings a step written under `clef` nearest the middle line.
CLEF ClefChoose(CLEF clef, int step, bool trebleOrBassOnly);
// treble 2; alto, tenor, percussion 1; bass 0; other -1.
int ClefRank(CLEF clef);
int ClefRankDifference(CLEF a, CLEF b);
// Stave step of the i-th sharp (F C G D A E B) / flat (B E A D G C F) of a
// key signature; 9999 outside 0..6 or for clefs other than 1..4.
int ClefSharpPosition(CLEF clef, int i);
int ClefFlatPosition(CLEF clef, int i);

// The drawing record of a key signature: a symbol and seven positions.
struct KeySignatureLayoutRecord {
    int symbol = 0;
    int positions[7] = {};
};
// kind 1 sharps (symbol 27), 2 flats (28), 3 naturals (29, positions as `which`
// says: 1 sharp positions, otherwise flat positions); other kinds symbol 0.
KeySignatureLayoutRecord KeySignatureLayout(CLEF clef, int kind, int which);
