// STATE: the accidentals in force at the position (an accidental holds for
// the rest of its bar on its stave, in every strand of that stave), the
// accidental display of a cell and the chord arrangement at the cursor.
#include "notation/cursor/state.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/chord_accidentals.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/pitch.h"

// Works out which accidentals are in force at the cursor by replaying the bar, then uses them to
// give a note its sign, to decide whether a sign must show and to store that decision in the cell.
// AccidentalsAtTime gathers one moment, BarAccidentalsAt merges such moments up to the cursor, and
// the note queries and RefreshAccidentals read the merged state. The queries walk on copies, while
// RefreshAccidentals moves the cursor itself and puts it back. The chord arrangement passes an
// empty ScaleState and needs no walk.
ScaleState STATE::AccidentalsAtTime() const
{
    ScaleState state;
    ScaleStateUnsetAll(state);
    const int n = StrandCount();
    const auto add = [&](const LNK* cell, CellTest test) {
        if (cell != nullptr && test(cell))
            ScaleStateAddChord(state, cell);
    };
    if (n < 2) {
        add(Cell(), CellHasPitchedItem);
        return state;
    }
    int onStave = 0;
    for (int i = 0; i < n; ++i)
        onStave += (stave_ >= 0 && StaveOfStrand(i) == stave_) ? 1 : 0;
    // Strands sharing the stave are merged. With a single one, or a negative stave_ (which counts
    // none), the cursor's own cell decides.
    if (onStave > 1) {
        for (int i = 0; i < n; ++i) {
            if (StaveOfStrand(i) == stave_)
                add(StrandCell(i), CellHasNoteOrGrace);
        }
    } else {
        add(Cell(), CellHasNoteOrGrace);
    }
    return state;
}

// Goes back to the bar line on a copy and merges every moment before this cell. The cell's own
// moment is added last, except for MoveBackward at offset 0, which therefore gives the state just
// before the chord.
ScaleState STATE::BarAccidentalsAt(int direction) const
{
    ScaleState result;
    if (score_ == nullptr)
        return result;
    if (AtBarline() && (direction == MoveForward || CellOffset() > 0))
        return result;
    STATE w = *this;
    // The target is kept as strand and cell index because SkipZeroDurationCells may select another
    // strand in w.
    const int c = current_;
    const int k = CellIndex();
    w.SeekClass(MoveBackward | MoveStepFirst | MoveStopMainBarline | MoveStopExtraBarline);
    while (w.CompareWithCell(c, k) < 0) {
        const CursorPosition before = w.Position();
        const int timeBefore = w.TimePosition();
        if (w.HasNoteChordOrGrace()) {
            // Brings the strands to their pitched cells first; AccidentalsAtTime reads only the
            // cell each strand stands on.
            w.SeekAtSameTime(CellHasPitchedItem);
            ScaleStateMerge(result, w.AccidentalsAtTime());
            w.SkipZeroDurationCells(0x112);
        } else if (w.AtBarline()) {
            result = ScaleState {};
            w.SkipZeroDurationCells(0x112);
        } else if (w.CurrentTimeCursor().AtEnd()) {
            break;
        }
        // The skip above may already have reached the target, and another step would overshoot it.
        if (w.CompareWithCell(c, k) >= 0)
            break;
        if (w.StepToNextEvent(true) < 0)
            break;
        // Every step visits a later event; a walk that stands still ends.
        if (w.Position() == before && w.TimePosition() == timeBefore)
            break;
    }
    if (!w.CurrentTimeCursor().AtEnd() && (CellOffset() > 0 || direction != MoveBackward)) {
        w.SeekAtSameTime(CellHasNoteOrGrace);
        ScaleStateMerge(result, w.AccidentalsAtTime());
    }
    return result;
}

// The step must be set before the sign is looked up, since the lookup reads the scale step from
// the note itself.
NOTE STATE::PitchedNoteAt(int step, int direction) const
{
    NOTE note(1, 4);
    ItemSetStaveStep(&note, step, ClefBeforeCell(), KeyValue());
    const ScaleState state = BarAccidentalsAt(direction);
    ItemSetAccidental(&note, ScaleStateSign(state, ItemScaleStep(&note)));
    return note;
}

bool STATE::NeedsAccidental(const NOTE& note, bool cautionary) const
{
    const ScaleState t = BarAccidentalsAt(MoveBackward);
    bool result = ScaleStateNeedsAccidental(t, &note);
    if (cautionary && !result && ItemAccidental(&note) != 0) {
        const int flags = CellOffset() > 0 ? MoveBackward : MoveBackward | MoveStepFirst;
        if ((CurrentItemCursor().AccidentalStateBefore(&note, flags) & 3) == 2)
            result = true;
    }
    // A tie overrides both answers above, but only if the previous note cell has a note on the
    // same scale step. Sharp tied to sharp needs no sign; if no note on that step has the same
    // accidental, the sign is needed.
    if (ItemIsTied(&note)) {
        ItemCursor previous = CurrentItemCursor();
        const bool stepOff = CellOffset() == 0 && HasPitchedNote();
        previous.Seek(CellHasNote, MoveBackward | (stepOff ? MoveStepFirst : MoveInclusive));
        // The index test rejects a search that found nothing earlier, which would compare the
        // chord with itself.
        if (previous.HasPitchedNote() && (stepOff ? previous.Index() < CellIndex() : true)) {
            bool sameStep = false;
            bool sameSpelling = false;
            for (const CPT* node = previous.Cell(); node != nullptr; node = node->next) {
                const NOTE* w = &node->item.word;
                if (!ItemIsNote(w) || ItemScaleStep(w) != ItemScaleStep(&note))
                    continue;
                sameStep = true;
                sameSpelling |= ItemAccidental(w) == ItemAccidental(&note);
            }
            if (sameStep)
                result = !sameSpelling;
        }
    }
    return result;
}

// Sets the display of each note and grace in the cell and returns whether any differed. The state
// must exclude this cell, or its own signs would count as already in force.
bool AccidentalDisplayFromState(const ItemCursor& cursor, const ScaleState& state)
{
    LNK* cell = cursor.Cell();
    if (cell == nullptr)
        return false;
    ItemCursor previous = cursor;
    previous.Seek(CellHasNote, MoveBackward | MoveStepFirst);
    const LNK* before
        = (previous.Index() < cursor.Index() && previous.HasPitchedNote()) ? previous.Cell() : nullptr;
    bool changed = false;
    for (CPT* node = cell; node != nullptr; node = node->next) {
        NOTE* w = &node->item.word;
        if (!ItemIsNote(w) && !ItemIsGrace(w))
            continue;
        // -1 means undecided. The first tied note before with the same step and octave settles it
        // as 0 (hidden) or 1 (shown); otherwise the bar's state does.
        int show = -1;
        for (const CPT* p = before; p != nullptr && show < 0; p = p->next) {
            const NOTE* pw = &p->item.word;
            if (ItemIsNote(pw) && ItemIsTied(pw) && ItemScaleStep(pw) == ItemScaleStep(w)
                && ItemOctave(pw) == ItemOctave(w))
                show = ItemAccidental(pw) == ItemAccidental(w) ? 0 : 1;
        }
        if (show < 0)
            show = ScaleStateNeedsAccidental(state, w) ? 1 : 0;
        if (ItemInfoDrAc(&node->item.info) != show) {
            ItemInfoSetDrAc(&node->item.info, show);
            changed = true;
        }
    }
    return changed;
}

bool STATE::RefreshAccidentals()
{
    const CursorPosition position = Position();
    // Inside the cell, BarAccidentalsAt would merge the cell's own accidentals, so the cursor
    // returns to its start first.
    if (CellOffset() > 0)
        StepBack(0);
    const bool changed = AccidentalDisplayFromState(CurrentItemCursor(), BarAccidentalsAt(MoveBackward));
    GoTo(position);
    return changed;
}

bool STATE::CellArrangeHeads(bool flip)
{
    LNK* cell = Cell();
    return cell != nullptr && CellArrangeChordHeads(cell, flip);
}

bool STATE::CellRemoveUnisons(bool apply)
{
    LNK* cell = Cell();
    return cell != nullptr && CellRemoveDuplicateNotes(cell, apply);
}

bool STATE::ArrangeChordNotes(bool apply)
{
    ItemHandle handle = MakeState();
    if (!handle.ref.IsValid() || !handle.ref.ToMainItem())
        return false;
    // The columns of a chord's accidentals depend on the chord alone: the
    // accidentals in force in the bar are not walked for them.
    return ChordArrangeAll(handle.ref, handle.context.clef, handle.context.key, ScaleState {}, apply);
}

bool STATE::ArrangeChordAccidentals()
{
    const ItemHandle handle = MakeState();
    if (!handle.ref.IsValid())
        return false;
    // Only the chord decides the columns (see ArrangeChordNotes).
    return handle.ArrangeChordAccidentals(ScaleState {}, true);
}

bool STATE::FlipNoteHead(int item, bool apply)
{
    ItemHandle handle = MakeState();
    if (!handle.ref.IsValid() || !ItemRefToIndex(handle.ref, item) || !ItemIsNote(handle.ref.Word()))
        return false;
    // Without apply the call only tells whether the index names a note of the chord.
    if (apply) {
        handle.ref.SetFlip(infofield::flip.Get(handle.ref.Info()->w1) == 0);
        ItemRefToHead(handle.ref);
        ::ArrangeChordAccidentals(handle.ref, handle.context.clef, handle.context.key, ScaleState {}, apply);
    }
    return true;
}

bool STATE::ArrangeChordAtCursor()
{
    // Each result is stored before they are combined, because chaining the calls with || would
    // skip the later steps once one reported a change.
    const bool heads = CellArrangeHeads(false);
    const bool unisons = CellRemoveUnisons(true);
    const bool notes = ArrangeChordNotes(true);
    return heads || unisons || notes;
}
