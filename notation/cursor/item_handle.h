// ItemHandle: an item reference with the context that places its item on
// the stave: the clef, the key with its octave shift, the strand, stave and
// kind of stave, the stave flags, the time position, cell index and
// tail-join state of the position, the part stave flags, and the score's
// string pool and the stave's percussion map. The score cursor fills the
// context for its position; with it the caret, the renderer, the MIDI output
// and the editing commands ask for an item's stave step, ledger lines,
// visibility and MIDI key and move through a chord.
//
// A handle owns nothing and is copied freely. Moves change the reference
// only when they succeed. Not thread-safe beyond its score (the pitch cache
// is per thread).
#pragma once

#include "notation/model/clef.h"
#include "notation/model/item_heights.h"
#include "notation/model/item_ref.h"
#include "notation/model/scale_state.h"
#include "notation/model/value_pair.h"

#include <cstdint>

class PercussionMap;
class StringPool;

// The context of an item at a score position, in the order the score cursor
// fills it.
struct ItemHandleContext {
    CLEF clef;
    ValuePair key; // the KEY and its octave shift (STATE::KeyValue)
    std::int32_t strand = 0;
    std::int32_t stave = 0;
    char staveType = '5'; // '1'-'5', 'P', 'C' as the stave table holds it
    std::uint8_t spare = 0;
    std::uint32_t staveFlags = 0; // bit 8: chord-symbol stems up
    std::int32_t timePosition = 0;
    std::int32_t cellIndex = 0;
    std::int32_t tailJoin = 0;
    std::uint32_t partStaveFlags = 0; // 0x100 hides bar lines and time signatures, 0x200 time signatures
    const StringPool* pool = nullptr;
    const PercussionMap* percussion = nullptr;
};

class ItemHandle {
public:
    ItemHandle() = default;
    ItemHandle(const ItemRef& reference, const ItemHandleContext& itemContext)
        : ref(reference)
        , context(itemContext)
    {
    }
    // Copies the other handle's context (the reference stays).
    void ContextCopy(const ItemHandle& other) { context = other.context; }

    // The stave step under the context's clef and key; rests of a breve,
    // semibreve or minim and whole-bar rests are lowered by 2 on a one-line
    // stave and by 1 on a stave with an even number of lines (or none).
    int StaveStep() const;
    // Rests: true; chord symbols: false; others: line count + |step| is odd.
    bool IsOnLine() const;
    // Ledger lines above (positive) or below (negative); 0 on a stave without lines.
    int LedgerLines() const;
    // The MIDI key of a note (low 8 bits); -1 for anything else.
    int MidiKey() const;
    // The accidental display code of a note or grace note under the key; 0 otherwise.
    int AccidentalCode() const;
    // Chord-symbol staves: bit 8 of the stave flags; elsewhere ItemRef::StemUp.
    int StemUp() const;
    // Chord symbols: the inverse of bit 8 of the stave flags; otherwise `tdr`.
    int TieDirection() const;
    // Hidden by its hide level (3 and 7 always, 1-2 and 4-6 by the display
    // rule), or a bar line or time signature hidden by the part stave flags.
    bool IsHidden() const;
    // 2 when not hidden, else the display rule's visibility code.
    int Visibility(int a, bool b, int c) const;
    // The renderer's layer code (ItemDrawCategory).
    int DrawKind() const;
    std::uint32_t DisplayWord() const { return context.partStaveFlags; }
    bool HidesTimeSignatures() const { return (context.partStaveFlags & 0x200u) != 0; }
    // ItemRef::CellMarks with the stave's percussion map.
    int CellMarks(bool force) const;
    // Both items are chord symbols with roots of the same pitch class and the
    // same structure.
    bool SameChord(const ItemHandle& other) const;
    // ItemRef::LongStem, lengthened for a note without `sty1` so that the tip
    // reaches the middle line.
    int StemToMiddle(int direction) const;
    // StemToMiddle in the main item's direction minus its extent; 0 without one.
    int FreeStemToMiddle() const;

    // --- Searches by pitch ------------------------------------------------------------
    bool ToNoteAtStep(int step);
    bool ToNoteNearStep(int step);
    bool ToMidiKey(int key);

    bool ToLowestStepAfter(bool sameOffset);
    bool ToHighestHeight(bool sameOffset);
    bool ToLowestHeight(bool sameOffset);
    bool ToNextBelow(bool sameOffset);
    bool ToNextAbove(bool sameOffset);
    bool ToFarSameHeightAfter(bool sameOffset);
    bool ToFarSameHeightBefore(bool sameOffset);
    bool ToNearestHeight(bool sameOffset, int target);
    // 1 left, 2 right, 5 up, 6 down; other directions false.
    bool MoveInChord(int direction);

    // --- The chord's accidental columns under the context ------------------------------
    bool ArrangeChordAccidentals(const ScaleState& state, bool apply) const;

    ItemRef ref;
    ItemHandleContext context;

private:
    HeightContext Heights() const { return HeightContext { context.clef, context.key }; }
    int StepOf(const CPT* node) const;
    bool ToExtremeStepAfter(bool sameOffset, int sign);
};
