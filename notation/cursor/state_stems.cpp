// STATE: one stem direction for a tail-joined group (or a grace-note run)
// chosen by a rule and written to every note of the group, and the note
// that stands in for a rest in the beam fitting.
#include "notation/cursor/state.h"
#include "notation/cursor/voice_stems.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/pitch.h"

#include <algorithm>

namespace {

// Walks the group that starts at the cursor (a grace-note run up to its
// last grace without a tail join; a note group up to its tail-join end; a
// single note alone), handing each cell to the visitor.
template<class Visit> void WalkGroup(STATE w, Visit visit)
{
    // Decided once, at the first cell, because the rule for where the walk ends must not change as
    // the cells change under it.
    const bool graceRun = w.HasPlainGrace() && !w.HasPitchedNote();
    for (;;) {
        visit(w);
        if (w.AtEndOfPart())
            break;
        if (graceRun) {
            // Cells without a grace are passed over; only a grace without a tail join ends the run
            // here.
            if (w.HasGrace() && CellTjn(w.Cell()) == 0)
                break;
        } else if (w.TailJoinState() == 0 || w.TailJoinState() == 2) {
            break;
        }
        const int index = w.CellIndex();
        w.StepForward(MoveCurrentStrandOnly);
        // An index that did not change means the step failed, and without this test the loop would
        // not end.
        if (w.CellIndex() == index)
            break;
        if (graceRun && (w.HasPitchedNote() || w.AtBarline()))
            break;
    }
}

// Adds up the stave steps of the pitched notes and tests the sign of the sum. Steps -3 and 1 give
// -2, so sign -1 yields 1 and sign 1 yields 0. A sum of zero yields the fallback, and so does a
// grace run, which visits no pitched note.
int StepRule(const STATE& cursor, int sign, int fallback)
{
    int sum = 0;
    WalkGroup(cursor, [&](const STATE& w) {
        if (w.HasPitchedNote())
            sum += w.CellStaveStepSum();
    });
    if (sum == 0)
        return fallback;
    return (sign < 0 ? sum < 0 : sum > 0) ? 1 : 0;
}

} // namespace

// Gives 1 when all stems are up or the group has no notes, 0 when all are down, and 2 when both
// occur. Callers have to handle the 2 before using the value as a direction.
int STATE::GroupStemValue() const
{
    int up = 0;
    int down = 0;
    WalkGroup(*this, [&](const STATE& w) {
        if (w.HasNoteOrGrace())
            ++(w.StemUp() == 1 ? up : down);
    });
    if (up > 0 && down > 0)
        return 2;
    return down > 0 ? 0 : 1;
}

int STATE::GroupStepRuleUp(int fallback) const
{
    return StepRule(*this, -1, fallback);
}

int STATE::GroupStepRuleDown(int fallback) const
{
    return StepRule(*this, 1, fallback);
}

// On a stave shared by several strands, the lowest-numbered strand gets 1 and the others 0. The
// result is -1 when the strand is on no stave or alone on it, which tells the caller to use
// another rule.
int VoiceStemDirection(const STATE& cursor)
{
    const int strand = cursor.CurrentStrand();
    const int stave = cursor.StaveOfStrand(strand);
    if (stave < 0)
        return -1;
    int first = -1;
    int count = 0;
    const int n = cursor.StrandCount();
    for (int i = 0; i < n; ++i) {
        if (cursor.StaveOfStrand(i) != stave)
            continue;
        if (first < 0)
            first = i;
        ++count;
    }
    if (count < 2)
        return -1;
    return strand == first ? 1 : 0;
}

// The low seven bits of the part word hold the rule and bit 0x80 the fallback for a balanced
// group. Word 0x83 means rule 3 with fallback 1. Rules 0 and 1 are fixed directions and come
// first; a shared stave then overrides rules 3 and 4.
int STATE::PartGroupRule() const
{
    const std::uint32_t word = CurrentPartWord();
    const int fallback = (word & 0x80u) ? 1 : 0;
    switch (word & 0x7Fu) {
    case 0:
    case 1:
        return static_cast<int>(word & 0x7Fu);
    default:
        break;
    }
    if (const int voice = VoiceStemDirection(*this); voice >= 0)
        return voice;
    switch (word & 0x7Fu) {
    case 3:
        return GroupStepRuleUp(fallback);
    case 4:
        return GroupStepRuleDown(fallback);
    default:
        return 0;
    }
}

// Turns the rule into a direction and leaves the beam to FitBeam. Rule 17 reverses the group, so
// all up becomes 0, while all down or mixed becomes 1. A rule not listed falls back to the part's
// own rule.
bool STATE::SetGroupStems(int rule, bool apply)
{
    int d = 0;
    switch (rule) {
    case 0:
    case 1:
        d = rule;
        break;
    case 3:
        d = GroupStepRuleUp(0);
        break;
    case 4:
        d = GroupStepRuleDown(0);
        break;
    case 17:
        d = GroupStemValue() == 1 ? 0 : 1;
        break;
    case 18:
        d = GroupStemValue();
        // A mixed group keeps the direction of its first note.
        if (d == 2)
            d = StemUp();
        break;
    default:
        d = PartGroupRule();
        break;
    }
    return FitBeam(d, apply);
}

// Returns whether a stem differed from the direction. Without apply it stops at the first
// difference and writes nothing. The walk moves this cursor itself, with or without apply, so call
// it on a copy if the position matters.
bool STATE::ApplyGroupDirection(int direction, int stepFlags, bool apply)
{
    const bool graceRun = HasPlainGrace() && !HasPitchedNote();
    bool differs = false;
    int cells = 0;
    for (;;) {
        if (graceRun ? HasGrace() : HasNoteOrGrace()) {
            ++cells;
            if (StemUp() != direction) {
                differs = true;
                if (!apply)
                    return true;
                SetStemDirection(direction);
            }
        }
        if (AtEndOfPart())
            break;
        if (graceRun) {
            if (HasGrace() && CellTjn(Cell()) == 0)
                break;
        } else if (TailJoinState() == 0 || TailJoinState() == 2) {
            break;
        }
        // The step is tried on a copy and taken over only if it stays in the group, so the cursor
        // ends on the group's last cell.
        STATE next = *this;
        const int index = next.CellIndex();
        next.StepForward(stepFlags | MoveCurrentStrandOnly);
        if (next.CellIndex() == index || (graceRun && (next.HasPitchedNote() || next.AtBarline())))
            break;
        *this = next;
    }
    // A grace standing alone has its typ and dot fields set to 0, as has each item with a duration
    // in the same cell.
    if (graceRun && cells < 2 && apply) {
        for (CPT* node = Cell(); node != nullptr; node = node->next) {
            NOTE* w = &node->item.word;
            if (ItemIsGrace(w) || ItemHasDuration(w))
                w->w = field::dot.Set(field::typ.Set(w->w, 0), 0);
        }
    }
    return differs;
}

// Builds a note at the rest's height whose typ is the smallest found in the nearest notes on both
// sides, starting from 7 and not below 4. Neighbours of 5 and 6 give 5, a neighbour of 2 gives 4,
// and no neighbours give 7.
NOTE STATE::RestProxyNote(const NOTE& rest) const
{
    NOTE note(1, 4);
    ItemSetStaveStep(&note, RestVertical(&rest), ClefBeforeCell(), KeyValue());
    int value = 7;
    ItemCursor c = CurrentItemCursor();
    for (const int direction : { MoveForward, MoveBackward }) {
        if (const LNK* cell = c.PeekSeek(CellHasNote, direction | MoveStepFirst)) {
            const NOTE word = CellNoteOrRestWord(cell);
            // The cell under the cursor is left out, since it is not a neighbour.
            if (cell != c.Cell() && ItemIsNote(&word))
                value = std::min(value, static_cast<int>(field::typ.Get(word.w)));
        }
    }
    note.w = field::typ.Set(note.w, static_cast<std::uint32_t>(std::max(value, 4)));
    return note;
}
