// TEMPO: a beat note value (a NOTE word whose `typ` and `dot` give it) and
// beats per minute, with the conversions to real time and the tempo-change
// information record. Pure functions; thread-safe.
//
// The real-time conversions divide by the beats per minute and the beat
// length; a tempo of 0 per minute (the "no tempo change" value of cell
// queries) converts to 0 instead of dividing by zero.
#pragma once

#include "notation/model/item_info.h"
#include "notation/model/itm.h"
#include "notation/model/note.h"

#include <array>
#include <cstdint>

struct TEMPO {
    NOTE beat; // the null item until a beat is set
    std::uint32_t perMinute = 0;
};

TEMPO TempoInit(NOTE beat, std::uint32_t perMinute);
// Beat = a crotchet word whose `typ` is the note-value index of unit
// (1 -> semibreve ... 64 -> hemidemisemiquaver, anything else 0), `dot` 0.
TEMPO TempoFromBeat(int unit, std::uint32_t perMinute);
// From a tempo-change information record.
TEMPO TempoFromInfo(const ItemInfo* info);
// The duration of the beat word in 64ths.
int TempoBeatLength(const TEMPO& tempo);
// 60000000 / perMinute (0 for 0 per minute).
std::uint32_t TempoMicrosecondsPerBeat(const TEMPO& tempo);
// 960000000 / (perMinute x beat length): the tempo written into a MIDI file
// (0 when either factor is 0).
std::uint32_t TempoMicrosecondsPerCrotchet(const TEMPO& tempo);
// Builds the tempo-change record: `nOffset`, `Ypitch`, word 2 from the tempo.
ItemInfo* TempoChangeInfoMake(ItemInfo* info, int offset, int height, const TEMPO& tempo);
// A shown tempo mark stands a space above the top line of a five-line stave
// (its `Ypitch`, in half steps above the middle line) unless placed by hand;
// its `hid` level shows it over the top stave of a system only (the hiding
// rule of the display word), hidden ones are kept for playback.
constexpr int kTempoMarkHeight = 12;
constexpr int kTempoHidShown = 6;
constexpr int kTempoHidHidden = 7;
// The tempo item `code` (a tempo marking or change) of a tempo, shown or
// hidden, at `height`.
ITM TempoMarkItem(std::uint32_t code, const TEMPO& tempo, bool show, int height);
int TempoInfoDots(const ItemInfo* info);
int TempoInfoPerMinute(const ItemInfo* info);
// Duration of a crotchet word carrying the record's `typ` and `dot`.
int TempoInfoBeatLength(const ItemInfo* info);

// The drawing record of a tempo mark: the note symbols of the beat word
// (NoteGlyphSet with the stem up, normal head, at the symbol size), the beats
// per minute and the record kind 2.
struct TempoMarkDrawing {
    std::array<int, 6> note {};
    std::uint32_t perMinute = 0;
    int kind = 2;
};
TempoMarkDrawing TempoMarkSymbols(const TEMPO& tempo, int size);
