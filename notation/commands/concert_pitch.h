// Switching a score between written and concert pitch. The note items never
// change: the display applies each part's transposition at written pitch.
// What changes is the clef at the start of each stave and, at concert
// pitch, each stave's concert octave:
// - written -> concert: a stave of one clef whose part transposes gets
//   treble or bass, whichever suits the middle of its sounding range; every
//   stave with pitched notes gets the concert octave that brings its music
//   into the room around the stave;
// - concert -> written: a stave of one clef whose part has an instrument
//   with a clef takes that clef back.
// Staves with clef changes keep their clefs. User-interface thread (the
// score's owner); the core part works without a view.
#pragma once

#include "notation/cursor/range_snapshot.h"
#include "notation/score/instrument_record.h"
#include "notation/score/stave_gaps.h"
#include "notation/formatting/clef_changes.h"
#include "notation/model/clef.h"
#include "notation/model/edit_result.h"

#include <optional>
#include <vector>

class EditView;
class Score;

// What the switch plans for one stave.
struct StavePitchPlan {
    int part = -1; // the first part of the stave, standing for it
    CLEF newClef {}; // code 0: the clef stays
    int concertOctave = 0; // the stave's concert octave after a switch to concert pitch
    int shortfall = 0; // steps the music still reaches past the room
};

// Flips the display flag and plans every stave under the new display.
// With `room` the music is measured against the room the page plan keeps
// around a stave (the shortfall is the largest over the staves); without
// one nothing is checked. Unless doIt the flag is put back and nothing
// changes; with doIt and no shortfall the clefs and concert octaves are
// written and the stems and ties formatted again. A positive shortfall
// gives message 15009 (and, with doIt, the flag back and no change).
EditResult ChangePitchDisplay(
    Score& score, const std::optional<StaveGaps>& room, bool doIt, int* shortfall,
    std::vector<StavePitchPlan>* plans = nullptr);

// Changes the clef at the start of the part's stave (every strand of it)
// when the stave is a five-line stave without clef changes and its clef
// differs; whether it changed. The notes keep their pitches.
bool ChangeStaveStartClef(Score* score, int part, CLEF clef);

// At written pitch, how far the music of the part's stave would reach past
// the room around it under the instrument's transposition (and its clef,
// when the instrument has one and the stave's music a single clef); 0 at
// concert pitch, without pitched notes, or when it fits. Changes nothing.
int InstrumentRoomShortfall(Score& score, int part, const InstrumentRecord& instrument, const StaveGaps& room);

// At concert pitch, for a clef change over the range on the caret's stave:
// the music of the stave (before the range, the range itself under the new
// clef, and after its next clef change) joined and fitted to the room by
// whole octaves, with the stave's concert octave taken as 0 meanwhile.
// *octaves gets the concert octave that fits best, *shortfall what still
// sticks out. False (nothing set) at written pitch.
bool ConcertClefRangeCheck(
    Score& score, const BLOC& range, CLEF newClef, const StaveGaps& room, int* octaves, int* shortfall);

// The concert octave a clef change tried on its stave; Undo puts the
// stave's previous one back (when one was tried).
struct ConcertOctaveTrial {
    Score* score = nullptr;
    int part = -1;
    std::int32_t previous = 0;

    void Undo() const;
};

// For the clef command at concert pitch, after its first check (`check`,
// with the stave-room shortfall in *need): when that check ran short of
// room, or the stave has a concert octave, and ConcertClefRangeCheck finds
// a concert octave that leaves no more shortfall, the stave takes it and
// the check runs again over the range put back from the snapshot
// (updating `check` and *need). Nothing at written pitch or without room.
ConcertOctaveTrial TryConcertOctaveForClef(EditView& view, BLOC& range, const RangeSnapshot& snapshot, CLEF clef,
    const std::optional<StaveGaps>& room, const ClefChangeRequest& request, EditResult& check, int* need);

// The command behind Score > Written pitch, as one edit: a shortfall asks
// 16003 first (No leaves the display as it was and fails).
EditResult SwitchPitchDisplay(EditView& view);
