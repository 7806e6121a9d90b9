// TimeCursor: an item cursor that also knows where it stands in time and in
// the musical context: the distance moved into the span after its cell (the
// cell offset), the time since the last main bar line, and a context word
// with the tail-join, multiplet, bars-rest, phrase, hairpin, shift and clef
// states in force.
//
// Every step updates this bookkeeping from the cells it passes, so walking a
// strand costs time linear in the cells passed; only the few operations that
// must look back for a context value rescan, and only as far as the nearest
// multiplet start, bar line or context item. The context fields are valid
// when the cursor was placed by Rewind or MoveToEnd and then moved only by
// the operations of this class. Moves return the distance moved in stored
// steps; refusals return 0 and change nothing.
//
// Implementation: time_cursor.cpp (construction, steps and passing a cell),
// time_cursor_moves.cpp (moves, seeks and edits), time_cursor_queries.cpp.
// Not thread-safe: a cursor and its strand belong to one thread at a time.
#pragma once

#include "notation/cursor/item_cursor.h"
#include "notation/cursor/music_time.h"
#include "notation/model/span.h"

#include <cstdint>

class TimeCursor : public ItemCursor {
public:
    // Context word fields.
    static constexpr BitField kTailJoin { 0, 3 };
    static constexpr BitField kMultiplet { 3, 3 };
    static constexpr BitField kBarsRest { 6, 1 };
    static constexpr BitField kPhrase { 8, 3 };
    static constexpr BitField kHairpin { 11, 3 };
    static constexpr BitField kShift { 21, 3 };
    static constexpr BitField kClef { 24, 3 };

    TimeCursor() = default;
    // The item cursor's construction; offset 0, time in bar 0, context 0.
    TimeCursor(Strand* strand, int index)
        : ItemCursor(strand, index)
    {
    }

    // Index 0, offset 0, time in bar 0, the state fields cleared and the clef
    // set from the strand's first clef.
    void Rewind();
    // The last cell with its context: clef and shift value looked up, time
    // in bar since the last main bar line, other states cleared. Returns the
    // result of the context scan.
    bool MoveToEnd();

    // --- Accessors --------------------------------------------------------------------
    int CellOffset() const { return cellOffset_; }
    int TimeInBar() const { return timeInBar_; }
    std::uint32_t ContextWord() const { return context_; }
    int TailJoinState() const { return static_cast<int>(kTailJoin.Get(context_)); }
    int MultipletState() const { return static_cast<int>(kMultiplet.Get(context_)); }
    bool InBarsRest() const { return kBarsRest.Get(context_) != 0; }
    void SetInBarsRest(bool on) { context_ = kBarsRest.Set(context_, on ? 1u : 0u); }
    int PhraseState() const { return static_cast<int>(kPhrase.Get(context_)); }
    int HairpinState() const { return static_cast<int>(kHairpin.Get(context_)); }
    // Set the tail-join, phrase or hairpin field of the context word.
    void SetTailJoinState(int v) { SetField(kTailJoin, v); }
    void SetPhraseState(int v) { SetField(kPhrase, v); }
    void SetHairpinState(int v) { SetField(kHairpin, v); }
    bool InHairpin() const { return HairpinState() != 0; }
    // The shift value -3..+3 of the latest shift item passed.
    int ShiftValue() const;
    CLEF Clef() const { return ClefFromCode(static_cast<int>(kClef.Get(context_))); }
    void SetClef(CLEF clef) { context_ = kClef.Set(context_, static_cast<std::uint32_t>(clef.code) & 7u); }
    int TimeToNextCell() const { return NextCellDuration() - cellOffset_; }
    int TimeIntoCell() const { return cellOffset_ > 0 ? cellOffset_ : CellDuration(); }
    bool SameIndex(const ItemCursor& other) const { return Index() == other.Index(); }

    // --- Moves (the distance moved in stored steps) -------------------------------------
    int StepForward();
    int StepBack();
    // Moves inside the span after the current cell; returns len minus the
    // old offset.
    int SetCellOffset(int len);
    int MoveByTime(int delta);
    int MoveToIndex(int index);
    int Seek(CellTest test, int flags, const ItemCursor* limit = nullptr);
    int SeekClass(int flags);
    bool MoveToMultipletStart();
    bool MoveToMultipletEnd();
    // Moves to a cell of the same moment passing the test (the current cell
    // first, then the zero-step neighbours back, then forward). False with no
    // test, with an offset pending, or when no cell of the moment passes.
    bool SeekAtSameTime(CellTest test);

    // --- Edits ------------------------------------------------------------------------
    // Removes the current cell, its step going to the next cell, and returns
    // to the same moment. False with an offset pending or on the first cell.
    bool RemoveCell(int* removedStep);
    // Keeps the cursor on its moment after a cell was removed by another
    // route. Returns whether the index changed.
    bool CellRemoved(int removedIndex, int removedStep);
    // Inserts count cells copied from source after the current cell, at the
    // cursor's moment. Returns the number inserted, 0 when they do not fit
    // before the next cell or none could be inserted.
    int InsertCellsAt(const Strand& source, int first, int count);

    // --- Queries --------------------------------------------------------------------------
    int TimeInBarAt(int direction) const;
    MusicTime TimePoint() const;
    MusicTime TimePointAt(int direction) const;
    int WholeTimeInBar() const;
    CLEF ClefAt(int direction) const;
    bool RecomputeClef();
    int TieState() const;
    int TailJoinWithLineEnds() const;
    TIMESIG TimeSignatureAt(int direction) const;
    int MusicalTimeSince(const TimeCursor& earlier) const;
    static int TimeThroughBars(const TimeCursor& from, const TimeCursor& to);
    bool BarSpanAt(const MusicTime& t, Span* range) const;

    // The multiplet state for a step onto a cell forward from `old`, and the
    // state recomputed by walking back from the current cell.
    int MultipletStateForward(int old) const;
    int MultipletStateBack() const;
    // Takes the clef and shift value in force at the coda jump (forward) or
    // reading in order up to the first coda (backward).
    void CodaContext(int direction);

private:
    // Passing cell `cell` forward: the bar-line, clef, shift and time rules.
    void PassCell(const LNK* cell, bool clefItems, bool addTime, int multipletState);
    // The musical length passing the cell added in multiplet state ms.
    int PassedLength(const LNK* cell, int ms) const;
    void SetField(BitField f, int v) { context_ = f.Set(context_, static_cast<std::uint32_t>(v)); }

    // The multiplet state a step back gives is what MultipletStateBack's
    // walk back finds. The cursor keeps that walk's answer for the cell it
    // stands on and carries it along its steps either way (a step needs only
    // the kinds of the two cells; a step forward past a cell that stops the
    // walk, such as a bar line, finds it anew), so walking back is linear in
    // the cells passed however long the bar. The answer holds for the cell it
    // was kept for while the strand keeps its cells.
    bool WalkCarriedFrom(int index) const;
    void KeepWalkState(int state, int kind);
    void CarryWalkForward(const LNK* left, int leftIndex, int kind);
    int MultipletStateStepBack(int leftIndex);

    std::int16_t cellOffset_ = 0;
    std::int16_t timeInBar_ = 0;
    std::uint32_t context_ = 0;
    const LNK* walkCell_ = nullptr; // the cell the kept answer belongs to; null: none
    std::int32_t walkCells_ = 0; // the strand's cell count then
    std::uint8_t walkState_ = 0; // the walk's answer on that cell
    std::uint8_t walkKind_ = 0; // what that cell is to the walk
};
