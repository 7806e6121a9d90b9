// STATE: beam groups: the tail joins of the group that starts at the
// cursor, its splitting at the beam units of the time signature, the joins
// inside a multiplet and the tail-join context bits of the time cursors.
#include "notation/cursor/beam_run.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/state.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"

#include <algorithm>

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

namespace {

// The end of a group as the cut to one beam unit steps it back: the cursor
// itself, walking back cell by cell.
class CursorGroupEnd {
public:
    CursorGroupEnd(const STATE& start, STATE& end)
        : start_(start)
        , end_(end)
    {
    }
    int EndTime() const { return end_.TimeInBarFor(MoveForward); }
    bool AtStart() const { return STATE::ComparePosition(end_, start_) <= 0; }
    // Steps back over `steps` visible timed cells, fewer when it reaches the
    // start; false when a step does not move.
    bool StepBack(int steps, int& count, int& endTime)
    {
        for (int i = 0; i < steps; ++i) {
            if (i > 0 && AtStart())
                break;
            const int index = end_.CellIndex();
            end_.StepBackToTimed(count, endTime);
            if (end_.CellIndex() == index)
                return false;
        }
        return true;
    }

private:
    const STATE& start_;
    STATE& end_;
};

// The same over a run's list: from its last cell, back to a timed cell in
// one move.
class ListedGroupEnd {
public:
    ListedGroupEnd(const BeamRun& run, int start)
        : run_(run)
        , start_(start)
        , at_(static_cast<int>(run.cells.size()) - 1)
    {
    }
    int At() const { return at_; }
    int EndTime() const { return run_.cells[static_cast<std::size_t>(at_)].endTime; }
    bool AtStart() const { return at_ <= start_; }
    bool StepBack(int steps, int& count, int& endTime)
    {
        const int before = run_.timedBefore[static_cast<std::size_t>(at_)];
        const int rank = std::max(before - steps, run_.timedBefore[static_cast<std::size_t>(start_)]);
        at_ = run_.timedCells[static_cast<std::size_t>(rank)];
        count -= before - rank;
        endTime = EndTime();
        return true;
    }

private:
    const BeamRun& run_;
    int start_;
    int at_;
};

// Cuts a group that starts at time s in its bar back to one beam unit of the
// time signature: its end goes back while it ends beyond the unit or holds
// more notes than the unit takes; a group that then ends inside its unit is
// cut to the smaller units it reaches.
template<class GroupEnd> void CutToBeamUnit(const TIMESIG& time, int s, GroupEnd& end, int& count)
{
    int m = 0;
    int u = TimeSigGroupLength(time, &m);
    int t = end.EndTime();
    int k = TimeSigGroupEnd(time, s, u);
    const auto shorten = [&] {
        while (k < t || m < count) {
            if (end.AtStart())
                break;
            // The steps that only bring the count down to the unit's are
            // taken in one go.
            if (!end.StepBack(k < t ? 1 : count - m, count, t))
                break;
        }
    };
    shorten();
    if (s >= t)
        return;
    while (t < k && !end.AtStart()) {
        while (t < k && u > 0) {
            u = TimeSigGroupLengthBelow(time, u, &m);
            k = TimeSigGroupEnd(time, s, u);
        }
        shorten();
        if (u == 0)
            break;
    }
}

void ListCell(BeamRun& run, const STATE& at)
{
    run.cells.push_back(BeamRun::Cell { at.CellIndex(), at.TimeInBarFor(MoveForward), at.HasVisibleTimedItem() });
}

// Keeps the list of a walk only when the times it noted are the ones a walk
// back would find: no multiplet and no bar line among its cells.
void FinishList(BeamRun& run, const STATE& start, bool restsInside)
{
    const ItemCursor c = start.CurrentItemCursor();
    bool plain = start.CellOffset() == 0 && start.CurrentTimeCursor().MultipletState() == 0;
    const Strand* strand = c.GetStrand();
    for (int i = run.cells.front().index; plain && i <= run.cells.back().index; ++i) {
        const LNK* cell = &strand->CellAt(i);
        plain = !CellHasMultipletStart(cell) && !CellHasMultipletEnd(cell) && !CellHasBarline(cell);
    }
    if (!plain) {
        run.Clear();
        return;
    }
    run.firstCell = &strand->CellAt(run.cells.front().index);
    run.strandCells = c.StrandCellCount();
    run.restsInside = restsInside;
    run.Index();
}

// The place of the cursor's cell in the run's list; -1 when the list does
// not hold it.
int ListedAt(const BeamRun& run, const STATE& at, bool restsInside)
{
    if (run.Empty() || run.restsInside != restsInside || at.CellOffset() != 0)
        return -1;
    const ItemCursor c = at.CurrentItemCursor();
    const int first = run.cells.front().index;
    if (c.StrandCellCount() != run.strandCells || first >= run.strandCells
        || &c.GetStrand()->CellAt(first) != run.firstCell)
        return -1;
    const auto hit = std::lower_bound(run.cells.begin(), run.cells.end(), c.Index(),
        [](const BeamRun::Cell& cell, int index) { return cell.index < index; });
    if (hit == run.cells.end() || hit->index != c.Index())
        return -1;
    return static_cast<int>(hit - run.cells.begin());
}

constexpr int kSeekNextContent = MoveForward | MoveStepFirst | MoveCurrentStrandOnly;

} // namespace

void BeamRun::Index()
{
    timedBefore.assign(cells.size() + 1, 0);
    timedCells.clear();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        timedBefore[i + 1] = timedBefore[i] + (cells[i].timed ? 1 : 0);
        if (cells[i].timed)
            timedCells.push_back(static_cast<std::int32_t>(i));
    }
}

bool STATE::BeamFromHere(bool apply, bool restsInside, BeamRun* run)
{
    if (AtMultipletStart())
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
    int listed = run != nullptr ? ListedAt(*run, *this, restsInside) : -1;
    if (listed < 0) {
        if (run != nullptr) {
            run->Clear();
            ListCell(*run, e);
        }
        // Rests inside a group: a silence stays under the beam only while
        // the rests in a row last no longer than the note before them (a
        // quaver rest between quavers, a semiquaver rest among semiquavers);
        // a longer one ends the group. Where it ends does not depend on which
        // note of the run the group starts at, so the list serves them all.
        int noteLength = ::CellDuration(Cell());
        int restRun = 0;
        while (e.CurrentItemCursor().NeighbourHasTails(MoveForward, option)) {
            const int index = e.CellIndex();
            e.Seek(CellHasContent, kSeekNextContent);
            if (e.CellIndex() == index)
                break;
            if (run != nullptr)
                ListCell(*run, e);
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
        if (run != nullptr) {
            FinishList(*run, *this, restsInside);
            listed = run->Empty() ? -1 : 0;
        }
    }
    if (listed >= 0) {
        // The group's cut from the list; the end then walks only the group.
        const std::size_t last = run->cells.size() - 1;
        n = run->timedBefore[last + 1] - run->timedBefore[static_cast<std::size_t>(listed)];
        ListedGroupEnd end(*run, listed);
        CutToBeamUnit(time_, TimeInBarFor(MoveBackward), end, n);
        e = *this;
        for (int i = listed; i < end.At(); ++i)
            e.Seek(CellHasContent, kSeekNextContent);
    } else {
        SplitBeamGroup(e, n);
    }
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
    CursorGroupEnd e(*this, end);
    CutToBeamUnit(time_, TimeInBarFor(MoveBackward), e, count);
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
