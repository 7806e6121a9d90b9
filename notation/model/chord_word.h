// The chord word: a chord symbol packed in an item word of kind 4. The root
// is a degree (`scl` 1-7, 0 for no root) of the current key's major scale with
// an alteration (`acc`); the structure is a set of small fields: `n3` third
// (0 major, 1 minor), `n5` fifth (0 none, 1 perfect, 2 diminished, 3
// augmented), `n67` sixth or seventh (0 none, 1 minor seventh, 2 major
// seventh, 3 a sixth, or a diminished seventh on a diminished triad), `n9`
// ninth (0 none, 1 major, 2 minor, 3 augmented), `n11`, `n13`, `sus` (0 a
// normal third, 1 suspended second, 2 suspended fourth, 3 no third). A word
// with `dot` 3 is a chord name, placed by its `Ypitch`; any other `dot` makes
// it a timed chord symbol. Pure functions; thread-safe.
#pragma once

#include "notation/model/key.h"
#include "notation/model/note.h"

// The tonic major triad as a chord name: degree 1, perfect fifth.
inline constexpr std::uint32_t kDefaultChordWord = 0x40000238u;

// The fields that name a chord: `scl`, `n3`, `n5`, `acc`, `n67`, `n9`, `n11`,
// `n13`, `sus` and `ctg` (value, dots, tie and hide are ignored).
inline constexpr std::uint32_t kChordWordNameMask = 0xF0FF1FE0u;

inline NOTE* ChordWordSetDefault(NOTE* word)
{
    word->w = kDefaultChordWord;
    return word;
}
// A chord name word (`typ` 0, `dot` 3, ties, join, hide and `wbr` 0) of the
// nine fields, each masked to its width.
NOTE ChordWordMake(int root, int acc, int n3, int n5, int n67, int n9, int n11, int n13, int sus);
// True when the two words name the same chord.
inline bool ChordWordEquals(const NOTE* a, const NOTE* b)
{
    return (a->w & kChordWordNameMask) == (b->w & kChordWordNameMask);
}
// Both are chord words and compare equal.
inline bool ChordWordsEqualPitch(const NOTE* a, const NOTE* b)
{
    return (a->w >> 28) == 4 && (b->w >> 28) == 4 && ChordWordEquals(a, b);
}
// (`n9` not 0) + `n11` + `n13`.
int ChordExtensionCount(const NOTE* word);
// `n3`, + 2 for a diminished fifth, + 4 for an augmented one: 0 major, 1
// minor, 2 major with lowered fifth, 3 diminished, 4 augmented, 5 minor with
// raised fifth.
int ChordQuality(const NOTE* word);
bool ChordIsDiminished(const NOTE* word);
// `n67` 3 on a triad that is not / is diminished.
bool ChordIsSixth(const NOTE* word);
bool ChordIsDiminishedSeventh(const NOTE* word);
// 13, 11, 9, 7 (6 for a sixth chord) or 0: the highest extension present.
int ChordTopExtension(const NOTE* word);
// The next extension above `after` (5, 7 or 6, 9, 11, 13), 0 when none.
int ChordNextExtension(const NOTE* word, int after);
// The form written as a name: suspensions drop the third (and the eleventh
// or a plain ninth), sixths with ninths or elevenths become thirteenths, a
// lone thirteenth becomes a sixth.
NOTE ChordWordNormalise(NOTE word);

bool ChordIsDominantSeventh(const NOTE* word);
bool ChordIsDiminishedSeventhChord(const NOTE* word);

// The chord's notes as note words from the root in octave 2 (root, third or
// suspension, fifth, sixth or seventh, ninth, eleventh, thirteenth; absent
// tones take no place); at most max written; their number.
int ChordTones(const NOTE* word, NOTE* out, int max);
// ChordTones, every tone then moved by the same whole octaves so that the
// root lies in the seven scale steps from the A a major sixth above the C two
// octaves below middle C; 0 when the chord has no tones.
int ChordTonesPlaced(const NOTE* word, NOTE* out, int max, KEY key);
// Re-expresses the root for another key keeping its letter and pitch;
// nothing for a word without root or equal keys. Returns 1.
int ChordWordChangeKey(NOTE* word, KEY newKey, KEY oldKey);
char ChordRootLetter(const NOTE* word, KEY key);
