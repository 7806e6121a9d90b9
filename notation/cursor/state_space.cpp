// STATE: opening and closing time at the cursor's moment in every strand,
// keeping the bar index and line table in step, and inserting new cells into
// all strands at that moment.
#include "notation/cursor/cursor_services.h"
#include "notation/cursor/space_walk.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The time the cells first..first+count-1 of a source take: the sum of
// their durations.
int CellsDuration(const Strand& source, int first, int count)
{
    int total = 0;
    for (int i = first; i < first + count && i < source.Count(); ++i)
        total += CellDuration(&source.CellAt(i));
    return total;
}

// Clips a cell count to what the source holds from `first` (negative: all).
int ClipCount(const Strand& source, int first, int count)
{
    const int available = source.Count() - first;
    return (count < 0 || count > available) ? available : count;
}

// A one-cell strand holding the item (step 0), linked to the score's texts.
Strand OneCellStrand(const STATE& cursor, const ITM& item)
{
    Score* score = cursor.GetScore();
    Strand strand(score ? &score->Texts() : nullptr, 1);
    LNK cell(item);
    cell.SetDuration(0);
    strand.AppendCell(std::move(cell));
    return strand;
}

} // namespace

int STATE::ChangeSpace(int amount, int direction, SpaceWalk* walk)
{
    if (amount == 0 || score_ == nullptr)
        return 0;
    const TimeCursor& c = CurrentTimeCursor();
    if (direction == MoveBackward && CellOffset() == 0 && (AtStartOfPart() || c.AtStart()))
        return 0;
    if (direction == MoveForward && (AtEndOfPart() || c.AtEnd()))
        return 0;
    if (amount > 0)
        return InsertSpace(amount, direction, walk);
    return -RemoveSpace(-amount, direction);
}

int STATE::RemoveSpace(int amount, int direction)
{
    const int spare = NearestDistance(direction, kAllStrands);
    const int a = std::min(amount, spare);
    if (a <= 0)
        return 0;
    InsertSpace(-a, direction);
    return a;
}

namespace {

constexpr int kBackToBarline = MoveBackward | MoveStepFirst | MoveStopMainBarline;

std::vector<int> StrandCellCounts(const STATE& cursor)
{
    std::vector<int> counts(static_cast<std::size_t>(cursor.StrandCount()));
    for (int i = 0; i < cursor.StrandCount(); ++i)
        counts[static_cast<std::size_t>(i)] = cursor.StrandItemCursor(i).StrandCellCount();
    return counts;
}

// Whether the walk kept goes on to `cell` as a walk from the bar line before
// the cursor would: on the cursor's strand and score, with the same cells,
// from the bar line the cursor's own way back would stop at (no bar line of
// that class between the walk's place and the cursor), and not beyond the cell.
bool WalkReaches(const SpaceWalk& walk, const STATE& cursor, int cell)
{
    if (walk.place == nullptr || walk.place->GetScore() != cursor.GetScore()
        || walk.place->CurrentStrand() != cursor.CurrentStrand() || walk.cellCounts != StrandCellCounts(cursor))
        return false;
    const int from = walk.place->CellIndex();
    // The way back steps off the cursor's cell first, unless it stands inside the span after it.
    const int last = cursor.CellOffset() > 0 ? cursor.CellIndex() : cursor.CellIndex() - 1;
    if (from < walk.barIndex || from > cell || from > last)
        return false;
    ItemCursor c = cursor.CurrentItemCursor();
    for (int i = std::max(from, walk.barIndex + 1); i <= last; ++i) {
        c.SetIndex(i);
        if (CellHasBarlineOfClass(c.Cell(), MoveFlagsBarlineClasses(kBackToBarline)) || c.AtStart())
            return false;
    }
    return true;
}

} // namespace

int STATE::InsertSpace(int a, int direction, SpaceWalk* walk)
{
    if (score_ == nullptr)
        return 0;
    const TimeCursor& here = CurrentTimeCursor();
    if (direction == MoveForward && (AtEndOfPart() || here.AtEnd()))
        return 0;
    if (direction == MoveBackward && CellOffset() == 0 && (AtStartOfPart() || here.AtStart()))
        return 0;
    const int bar = BarNumberAt(direction) + 1;
    const int line = LineIndex(direction) + 1;
    std::array<int, kMaxStrands> sides {};
    ChooseSpaceSides(direction, sides);
    const int n = StrandCount();
    std::array<int, kMaxStrands> cells {};
    std::array<int, kMaxStrands> offsets {};
    std::array<LNK*, kMaxStrands> grow {};
    for (int i = 0; i < n; ++i) {
        const std::size_t u = static_cast<std::size_t>(i);
        ItemCursor k = StrandItemCursor(i);
        cells[u] = k.Index();
        offsets[u] = StrandCellOffset(i);
        if (sides[u] == MoveBackward && offsets[u] == 0 && k.Index() > 0) {
            offsets[u] = k.CellDuration();
            --cells[u];
        } else if (!k.IsOnLastCell()) {
            k.Next();
        }
        grow[u] = k.Cell();
    }
    const std::size_t s = static_cast<std::size_t>(current_);
    // Back to the bar line before the moment, over the cells as they were,
    // then forward again over the stretched ones: or on from where the last
    // insertion's walk ended, which such a walk passes in the same state.
    const bool goOn = walk != nullptr && WalkReaches(*walk, *this, cells[s]);
    int barIndex = -1;
    if (!goOn) {
        SeekClass(kBackToBarline);
        barIndex = CellIndex();
    }
    for (int i = 0; i < n; ++i) {
        if (LNK* cell = grow[static_cast<std::size_t>(i)])
            CellAddToStoredStep(cell, a);
    }
    if (goOn) {
        barIndex = walk->barIndex;
        *this = *walk->place;
    }
    const bool forwardOnly = WalkToCell(cells[s], 0);
    if (walk != nullptr) {
        walk->Clear();
        if (forwardOnly) {
            walk->place = std::make_unique<STATE>(*this);
            walk->barIndex = barIndex;
            walk->cellCounts = StrandCellCounts(*this);
        }
    }
    AlignStrands();
    const int v = offsets[s] + (direction == MoveBackward ? a : 0);
    // The move stops on the first cell it reaches, so that a cursor that
    // stood on a bar line does not pass on to the zero-step cells after it.
    if (v != 0)
        MoveByTimeStopEarly(v, 0);
    AlignStrands();
    if (a != 0) {
        score_->Bars().ShiftFrom(bar, a);
        score_->Lines().ShiftTimes(line, a);
    }
    return a;
}

int STATE::SpareSpace(int direction, bool remove)
{
    const int spare = std::max(0, NearestDistance(direction, kAllStrands));
    if (remove && spare > 0)
        return RemoveSpace(spare, direction);
    return spare;
}

int STATE::MissingSpace(int direction, int strand, bool insert, SpaceWalk* walk)
{
    const int distance = NearestDistance(direction, strand);
    const int shortfall = distance < 0 ? -distance : 0;
    if (insert && shortfall > 0)
        return ChangeSpace(shortfall, direction, walk);
    return shortfall;
}

bool STATE::InsertCells(int direction, const Strand& source, int first, int count, int flags)
{
    if (score_ == nullptr)
        return false;
    first = std::max(first, 0);
    if (first >= source.Count())
        return false;
    count = ClipCount(source, first, count);
    const bool oneStrand = (flags & MoveCurrentStrandOnly) != 0 || StrandCount() < 2;
    const bool staveOnly = (flags & MoveFilteredStrands) != 0;
    if (direction == MoveBackward)
        BackToPreviousCell(0);
    const int old = CellIndex();
    const int inserted = CurrentTimeCursor().InsertCellsAt(source, first, count);
    if (inserted > 0 && !oneStrand) {
        const int n = StrandCount();
        for (int i = 0; i < n; ++i) {
            if (i != current_ && (!staveOnly || IsOnCurrentStave(i)))
                StrandCursor(i).InsertCellsAt(source, first, count);
        }
    }
    while (CellIndex() < old + count && !AtEndOfPart() && !CurrentTimeCursor().AtEnd()) {
        const int index = CellIndex();
        StepForward(0);
        if (CellIndex() == index)
            break;
    }
    AlignStrands();
    return true;
}

int STATE::InsertCellsWithSpace(
    int direction, const Strand& source, int first, int count, int before, int after, int flags)
{
    first = std::max(first, 0);
    if (score_ == nullptr || first >= source.Count() || before < 0 || after < 0)
        return 0;
    count = ClipCount(source, first, count);
    const int h = CellsDuration(source, first, count);
    const int total = before + after + h;
    if (total > 0 && ChangeSpace(total, direction) != total) {
        ActiveCursorServices().LibraryWarning(30, nullptr);
        return 0;
    }
    if (direction == MoveBackward) {
        if (after + h > 0)
            MoveByTime(-(after + h), 0);
        else
            BackToPreviousCell(0);
    } else if (before > 0) {
        MoveByTime(before, 0);
        BackToPreviousCell(0);
    }
    InsertCells(direction, source, first, count, flags);
    return 1;
}

ITM STATE::InsertCellItems(int direction, const ITM& item, int flags)
{
    const Strand source = OneCellStrand(*this, item);
    const int before = CurrentItemCursor().StrandCellCount();
    InsertCells(direction, source, 0, 1, flags);
    if (CurrentItemCursor().StrandCellCount() > before)
        return item;
    return ITM {};
}

int STATE::InsertItemCellWithSpace(int direction, const ITM& item, int before, int after, int flags)
{
    const Strand source = OneCellStrand(*this, item);
    return InsertCellsWithSpace(direction, source, 0, 1, before, after, flags);
}
