// STATE: beam groups: the tail joins of the group that starts at the
// cursor, its splitting at the beam units of the time signature, the joins
// inside a multiplet and the tail-join context bits of the time cursors.
#include "notation/cursor/bloc.h"
#include "notation/cursor/state.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"

namespace {

// Option 8 of the neighbour test: beamable rests count as allowed cells.
constexpr int kRestsAllowed = 8;

// Sets or clears the tail-join bit of the cursor's cell; whether it differed
// (written only with apply).
bool DecideTailJoin(const STATE& cursor, bool join, bool apply)
{
    LNK* cell = cursor.Cell();
    if (cell == nullptr)
        return false;
    const bool differs = (CellTjn(cell) != 0) != join;
    if (differs && apply)
        CellSetTjn(cell, join ? 1 : 0);
    return differs;
}

int FirstNoteOrChordBeams(const LNK* cell)
{
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        if (ItemIsNote(&node->item.word) || ItemIsChordSymbol(&node->item.word))
            return ItemBeamCount(&node->item.word);
    }
    return 0;
}

} // namespace

bool STATE::BeamFromHere(bool apply, bool restsInside)
{
    if (CellOffset() == 0 && AtMultipletStart())
        return BeamMultiplet(apply);
    if (!HasVisibleTimedItem())
        return false;
    const int option = restsInside ? kRestsAllowed : 0;
    const bool canStart = !HasVisibleRest() && CellTimedBeamCount(Cell()) != 0
        && CurrentItemCursor().NeighbourHasTails(MoveForward, option);
    if (!canStart)
        return DecideTailJoin(*this, false, apply);
    STATE e = *this;
    int n = 1;
    // Rests inside a group: a silence stays under the beam only while the
    // rests in a row last no longer than the note before them (a quaver
    // rest between quavers, a semiquaver rest among semiquavers); a longer
    // one ends the group.
    int noteLength = ::CellDuration(Cell());
    int restRun = 0;
    while (e.CurrentItemCursor().NeighbourHasTails(MoveForward, option)) {
        const int index = e.CellIndex();
        e.Seek(CellHasContent, MoveForward | MoveStepFirst | MoveCurrentStrandOnly);
        if (e.CellIndex() == index)
            break;
        if (e.HasVisibleTimedItem())
            ++n;
        if (e.HasVisibleRest()) {
            restRun += ::CellDuration(e.Cell());
            if (!restsInside || restRun > noteLength)
                break;
        } else if (e.HasVisibleTimedItem()) {
            restRun = 0;
            noteLength = ::CellDuration(e.Cell());
        }
    }
    SplitBeamGroup(e, n);
    while (e.HasVisibleRest() && STATE::ComparePosition(e, *this) > 0) {
        const int index = e.CellIndex();
        e.Seek(CellHasNoteOrShownRest, MoveBackward | MoveStepFirst | MoveCurrentStrandOnly);
        --n;
        if (e.CellIndex() == index)
            break;
    }
    bool changed = false;
    while (STATE::ComparePosition(*this, e) < 0) {
        if (HasVisibleTimedItem())
            changed |= DecideTailJoin(*this, true, apply);
        const int index = CellIndex();
        StepForward(0);
        if (CellIndex() == index)
            break;
    }
    changed |= DecideTailJoin(*this, false, apply);
    return changed;
}

void STATE::StepBackToTimed(int& count, int& endTime)
{
    Seek(CellHasVisibleTimedItem, MoveBackward | MoveStepFirst | MoveCurrentStrandOnly);
    --count;
    endTime = TimeInBarFor(MoveForward);
}

void STATE::SplitBeamGroup(STATE& end, int& count)
{
    int m = 0;
    int u = TimeSigGroupLength(time_, &m);
    const int s = TimeInBarFor(MoveBackward);
    int t = end.TimeInBarFor(MoveForward);
    int k = TimeSigGroupEnd(time_, s, u);
    const auto shorten = [&] {
        while (k < t || m < count) {
            if (STATE::ComparePosition(end, *this) <= 0)
                break;
            const int index = end.CellIndex();
            end.StepBackToTimed(count, t);
            if (end.CellIndex() == index)
                break;
        }
    };
    shorten();
    if (s >= t)
        return;
    while (t < k && STATE::ComparePosition(end, *this) > 0) {
        while (t < k && u > 0) {
            u = TimeSigGroupLengthBelow(time_, u, &m);
            k = TimeSigGroupEnd(time_, s, u);
        }
        shorten();
        if (u == 0)
            break;
    }
}

bool STATE::BeamMultiplet(bool apply)
{
    bool changed = false;
    for (;;) {
        const int index = CellIndex();
        StepForward(0);
        if (CellIndex() == index || AtMultipletEnd() || AtEndOfPart())
            break;
        if (!HasNoteOrShownRest())
            continue;
        const ItemCursor c = CurrentItemCursor();
        const LNK* cell = Cell();
        bool join = FirstNoteOrChordBeams(cell) != 0 && c.NeighbourHasTails(MoveForward, kRestsAllowed);
        if (!join && CellRestBeamCount(cell) != 0)
            join = c.NeighbourHasTails(MoveForward, kRestsAllowed)
                && c.NeighbourHasTails(MoveBackward, kRestsAllowed);
        changed |= DecideTailJoin(*this, join, apply);
    }
    return changed;
}

void STATE::RefreshTailContext(int flags)
{
    CurrentTimeCursor().SetTailJoinState(CurrentItemCursor().TailJoinState());
    if (!MoveFlagsAllStrands(flags))
        return;
    const int n = StrandCount();
    for (int i = 0; i < n; ++i) {
        if (i != current_)
            StrandCursor(i).SetTailJoinState(StrandItemCursor(i).TailJoinState());
    }
}

bool STATE::ReformatBeamAt()
{
    if (CellOffset() == 0 && HasPitchedNote())
        return false;
    BLOC range(*this);
    range.ScopeCurrentStrandOnly();
    range.AdjustEnds(MoveCurrentStrandOnly);
    range.Working() = *this;
    const bool changed = range.ClearStaleTailJoins();
    if (changed)
        RefreshTailContext(MoveCurrentStrandOnly);
    return changed;
}
