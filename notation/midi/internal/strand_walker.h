// The walk of one strand for the MIDI event generator: segments from bar line
// to bar line with the repeat and jump rules, the cells of a segment, and the
// note groups, rests, grace notes and ornaments of a cell.
#pragma once

#include "notation/cursor/state.h"
#include "notation/midi/play_state.h"
#include "notation/model/edit_result.h"

class CMidiStream;
class PlayingSchedule;
class Score;
struct MidiChordSpec;

// A score cursor with its performance state.
struct PlayCursor {
    STATE st;
    PlayState ps;
    bool record = false;

    int Index() const { return st.CellIndex(); }
    const LNK* Cell() const { return st.Cell(); }
};

class StrandWalker {
public:
    StrandWalker(Score& score, CMidiStream* stream, PlayingSchedule* schedule);

    bool Usable() const { return usable_; }
    // Writes the events of strand k (conductor mode: rests, signatures and
    // tempo only). The result carries message 15038 when a repeat jump
    // landed on a bracket start.
    EditResult WalkStrand(int strand, bool conductor, bool markMidi);

private:
    // One cursor step forward on this strand with the performance state.
    bool Step(PlayCursor& c);
    // The state at the cursor's cell, recomputed from `from` (or the start of
    // the strand) by stepping up to it.
    void Rebuild(PlayCursor& target, const PlayCursor* from);
    void UpdateStateFromCell(PlayCursor& c, bool previousHeldNoteOrRest);
    void AnalyseHairpin(PlayCursor& c);

    int PlaySegment(PlayCursor& start, PlayCursor& play, PlayCursor& limit);
    bool PlayCells(PlayCursor& play, const PlayCursor& limit);
    void ReplayPreviousBar(PlayCursor& start, PlayCursor& play, const PlayCursor& limit);
    void PlayCell(PlayCursor& c, bool atLimit);
    bool JumpBack(PlayCursor& start);

    void WriteRest(PlayCursor& c, int duration);
    // The cell's note group; `sounding` stands in for the cursor's cell (a
    // chord symbol spelled as notes).
    void WriteNoteGroup(PlayCursor& c, const LNK* sounding = nullptr);
    void FillMultiplet(MidiChordSpec& spec, bool forNote);
    int PlayGracesBefore(PlayCursor& c, int mainLength);
    int PlayGracesAfter(PlayCursor& c, int mainLength, int afterCount, int afterValue);
    int PlayOrnament(PlayCursor& c, const ITM& ornament, int mainLength);
    void WriteGraceGroup(PlayCursor& c, const LNK* cell, int length);
    int MainRealLength(int duration) const;
    int Ticks64() const;

    Score& score_;
    CMidiStream* stream_;
    PlayingSchedule* schedule_;
    PlayCursor base_;
    bool usable_ = false;
    bool conductor_ = false;
    bool swing_ = false;
    int strand_ = 0;

    struct MultipletContext {
        bool active = false;
        ItemInfo info;
        int index = 0;
        int notes = 0;
        int span = 0;
    } multiplet_;
};
