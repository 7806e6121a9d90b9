// STATE: lines, time in bar for a direction, the bar centre, distances to
// the neighbouring cells, note steps and text contexts.
#include "notation/cursor/state.h"

#include "notation/score/score.h"
#include "notation/score/stave_kind.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/pitch.h"

#include <algorithm>
#include <cstdlib>

// Measures the surroundings of the cursor without moving it, apart from RecountLines, which resets
// the line counter, and MoveToBarCentre. At offset 0 the cursor stands on a border between cells,
// so the direction arguments decide which side is meant; inside a cell both sides belong to that
// cell. The queries over several strands take the current strand first, so it wins ties.
// NearestDistance joins the parts: the least of spare room, boundary distances and, over more than
// one strand, the distances to music.
int STATE::LineIndex(int direction) const
{
    // lineCounter_ leaves out a break the cursor stands on, so looking forward from it means the
    // line after.
    if (direction == MoveForward && CellOffset() == 0 && AtLineBreak())
        return lineCounter_ + 1;
    return lineCounter_;
}

bool STATE::RecountLines()
{
    const TimeCursor& c = CurrentTimeCursor();
    int n = 0;
    for (int i = 1; i <= c.Index(); ++i) {
        if (LNK::FindBarlineWithBreak(&c.GetStrand()->CellAt(i)))
            ++n;
    }
    // The loop has counted the break under the cursor too. With breaks at cells 4 and 9 and the
    // cursor at the start of 9, n goes from 2 to 1, and LineIndex gives 2 forward and 1 back. At
    // cell 0 the loop doesn't run, hence the clamp to 0.
    if (CellOffset() == 0 && AtLineBreak())
        --n;
    n = std::max(n, 0);
    const bool changed = n != lineCounter_;
    lineCounter_ = n;
    return changed;
}

int STATE::TimeInBarFor(int direction) const
{
    const int t = TimeInBar();
    const int d = CurrentTimeCursor().CellItemDuration();
    // Past offset 0 the time in bar already takes in the cell's own duration. With t = 24 and d =
    // 8 the answers are 16 back (off a main bar line) and 24 forward; at offset 0 they are 24 back
    // and 32 forward.
    if (CellOffset() > 0) {
        if (direction == MoveBackward)
            return AtMainBarline() ? time_.barLength : t - d;
        if (direction == MoveForward)
            return t;
        return 0;
    }
    if (direction == MoveBackward)
        return t;
    if (direction == MoveForward)
        return t + d;
    return 0;
}

bool STATE::StrandIncluded(int i, int scopeFlags) const
{
    // The narrower scope is tested first and wins if both flags are set.
    if (scopeFlags & MoveCurrentStrandOnly)
        return i == current_;
    if (scopeFlags & MoveFilteredStrands)
        return i == current_ || IsOnCurrentStave(i);
    return true;
}

namespace {

// The time in bar (for `direction`) of the current strand, replaced by that of
// each other strand `included` takes in when `better` prefers it; the strand
// chosen goes to `strand`.
template<class Included, class Better>
int PickTimeInBarStrand(const STATE& state, int direction, Included included, Better better, int* strand)
{
    const int current = state.CurrentStrand();
    int best = state.TimeInBarAt(current, direction);
    int chosen = current;
    const int n = state.StrandCount();
    for (int i = 0; i < n; ++i) {
        if (i == current || !included(i))
            continue;
        const int t = state.TimeInBarAt(i, direction);
        // The comparisons passed in are strict, so a tie keeps the earlier choice: with 12 on the
        // current strand 1 and 16 on strands 0 and 2, the maximum is 16 on strand 0.
        if (better(t, best)) {
            best = t;
            chosen = i;
        }
    }
    if (strand)
        *strand = chosen;
    return best;
}

} // namespace

int STATE::MaxTimeInBarStrand(int flags, int* strand) const
{
    const auto included = [this, flags](int i) { return StrandIncluded(i, flags & MoveOneStrandMask); };
    const auto better = [](int t, int best) { return t > best; };
    return PickTimeInBarStrand(*this, flags & MoveDirectionMask, included, better, strand);
}

int STATE::MinTimeInBarStrand(int flags, int* strand) const
{
    const auto included = [this, flags](int i) { return StrandIncluded(i, flags & MoveOneStrandMask); };
    const auto better = [](int t, int best) { return t < best; };
    return PickTimeInBarStrand(*this, flags & MoveDirectionMask, included, better, strand);
}

int STATE::BarCentreOffset() const
{
    ItemCursor back = CurrentItemCursor();
    ItemCursor ahead = back;
    int b = 0;
    int f = 0;
    back.Seek(CellHasBarline, MoveBackward | MoveStepFirst, &b);
    ahead.Seek(CellHasBarline, MoveForward | MoveStepFirst, &f);
    if (back.AtBarline())
        b -= CellCgap(back.Cell()) / 2;
    // Twice the distance to the centre, positive when it lies ahead. Away from the strand's start,
    // b = 20, f = 60 and offset 0 give 41, which MoveToBarCentre halves to 20; offset 4 gives 33,
    // halved to 16.
    return f - b - 2 * CellOffset() + 1 + (back.AtStart() ? 2 : 0);
}

bool STATE::AtBarCentre() const
{
    // The same test as half == 0 in MoveToBarCentre: -1, 0 and 1 all halve to 0.
    return std::abs(BarCentreOffset()) < 2;
}

bool STATE::MoveToBarCentre()
{
    const int half = BarCentreOffset() / 2;
    if (half == 0)
        return false;
    MoveByTime(half, 0);
    return true;
}

int STATE::CellSpanFor(int direction, int strand) const
{
    // The end tests look at the current strand, the duration at `strand`.
    if (direction == MoveForward && !AtEndOfPart() && !CurrentTimeCursor().AtEnd())
        return StrandNextCellDuration(strand);
    if (direction == MoveBackward && !AtStartOfPart() && !CurrentTimeCursor().AtStart())
        return StrandCellDuration(strand);
    return 0;
}

int STATE::StrandTimeToNext(int strand) const
{
    return StrandCursor(strand).TimeToNextCell();
}

int STATE::TimeToBoundary(int direction, LNK** cell, int strand) const
{
    const TimeCursor& c = StrandCursor(strand);
    LNK* out = nullptr;
    int t = 0;
    if (direction == MoveForward) {
        // At the end of the part the boundary is the cell itself, at no distance, as no step ahead
        // remains.
        if (c.TestCell(CellHasEndOfPart)) {
            out = c.Cell();
        } else {
            t = c.TimeToNextCell();
            out = c.NextCell();
        }
    } else if (c.CellOffset() > 0) {
        t = c.CellOffset();
        out = c.Cell();
    } else {
        t = c.CellDuration();
        out = c.PrevCell();
    }
    if (cell)
        *cell = out;
    return t;
}

namespace {

// The smallest non-negative value of `measure` over the current strand and
// every other strand (negative answers, "not found", count only when no
// strand gives one).
template<class Measure> int SmallestOverStrands(const STATE& s, LNK** cell, Measure measure)
{
    int best = -1;
    LNK* bestCell = nullptr;
    const int n = s.StrandCount();
    for (int k = -1; k < n; ++k) {
        const int i = k < 0 ? s.CurrentStrand() : k;
        if (k >= 0 && i == s.CurrentStrand())
            continue;
        LNK* c = nullptr;
        const int v = measure(i, &c);
        if (v >= 0 && (best < 0 || v < best)) {
            best = v;
            bestCell = c;
        }
    }
    if (cell)
        *cell = bestCell;
    return best;
}

} // namespace

int STATE::NearestBoundary(int direction, int baseDirection, LNK** cell, int strand) const
{
    if (strand == kAllStrands) {
        return SmallestOverStrands(
            *this, cell, [&](int i, LNK** c) { return NearestBoundary(direction, baseDirection, c, i); });
    }
    // At offset 0, against the base direction, the cursor is already on the boundary, so the
    // distance is 0 to its own cell.
    if (StrandCellOffset(strand) > 0 || direction == baseDirection)
        return TimeToBoundary(direction, cell, strand);
    if (cell)
        *cell = StrandCell(strand);
    return 0;
}

int STATE::DistanceToMusic(int direction, LNK** cell, int strand) const
{
    ItemCursor c = StrandItemCursor(strand);
    const int o = StrandCellOffset(strand);
    if (direction == MoveBackward && o > 0 && c.HasContent()) {
        if (cell)
            *cell = c.Cell();
        return o;
    }
    int d = 0;
    c.Seek(CellHasContent, (direction == MoveBackward ? MoveBackward : MoveForward) | MoveStepFirst, &d);
    if (cell)
        *cell = c.Cell();
    if (d < 0)
        return -1;
    // Seek counts from the cell, so the offset is added going back and taken off going forward:
    // with o = 5, 8 back becomes 13 and 12 ahead becomes 7.
    return direction == MoveBackward ? o + d : d - o;
}

int STATE::NearestMusic(int direction, int baseDirection, LNK** cell, int strand) const
{
    if (strand == kAllStrands) {
        return SmallestOverStrands(
            *this, cell, [&](int i, LNK** c) { return NearestMusic(direction, baseDirection, c, i); });
    }
    if (StrandCellOffset(strand) > 0 || direction == baseDirection || !StrandHasEndOrMusicItem(strand))
        return DistanceToMusic(direction, cell, strand);
    if (cell)
        *cell = StrandCell(strand);
    return 0;
}

int STATE::NearestMusicAround(int baseDirection, bool* noTimed) const
{
    LNK* behind = nullptr;
    LNK* ahead = nullptr;
    const int back = NearestMusic(MoveBackward, baseDirection, &behind, kAllStrands);
    // A search ahead that finds nothing answers -1; it counts as 0 so that it can't shorten the
    // sum.
    const int forward = std::max(NearestMusic(MoveForward, baseDirection, &ahead, kAllStrands), 0);
    if (noTimed) {
        *noTimed = !(behind && CellHasTimedItem(behind)) && !(ahead && CellHasTimedItem(ahead));
    }
    return back + forward;
}

LNK* STATE::CellForDirection(int direction, int baseDirection, int strand) const
{
    const TimeCursor& c = StrandCursor(strand);
    if (c.CellOffset() == 0 && direction == MoveBackward && baseDirection == MoveBackward)
        return c.PrevCell();
    if (baseDirection == MoveForward)
        return c.NextCell();
    return c.Cell();
}

namespace {

int NoteStep(NOTE word, CLEF clef, const ValuePair& pair)
{
    // Rests and other items that aren't notes give 0, an answer the step queries share with a
    // missing cell.
    return ItemIsNote(&word) ? ItemStaveStep(&word, clef, pair) : 0;
}

} // namespace

int STATE::MainNoteStep() const
{
    const LNK* cell = Cell();
    return cell ? NoteStep(CellMainItemWord(cell), ClefBeforeCell(), KeyValue()) : 0;
}

int STATE::HighestNoteStep() const
{
    const LNK* cell = Cell();
    return cell ? NoteStep(CellHighestNoteWord(cell), ClefBeforeCell(), KeyValue()) : 0;
}

int STATE::LowestNoteStep() const
{
    const LNK* cell = Cell();
    return cell ? NoteStep(CellLowestNoteWord(cell), ClefBeforeCell(), KeyValue()) : 0;
}

namespace {

// The stave part of a text context: its kind, whether it shows pitch, and the
// score's chord style.
TextContext StaveTextContext(const Score* score, int stave, const ::StringPool* pool, KEY key, CLEF clef)
{
    TextContext context { pool, key, score ? score->StaveKind(stave) : '\0' };
    context.clef = clef;
    // Without a score the pitch and chord style fields keep their defaults.
    if (score != nullptr) {
        context.showsPitch = StaveKindShowsPitch(context.staveKind);
        context.chordStyle = score->Texts().ChordStyle();
    }
    return context;
}

} // namespace

TextContext STATE::GetTextContext() const
{
    return StaveTextContext(score_, stave_, StringPool(), Key(), CurrentClef(MoveForward));
}

TextContext STATE::StrandTextContextFor(int direction, int strand) const
{
    return StaveTextContext(
        score_, StaveOfStrand(strand), StringPool(), StrandKeyFor(direction, strand), StrandClefAt(direction, strand));
}

int STATE::StrandRoomNeeded(int direction, int strand) const
{
    if (strand == kAllStrands)
        return -1;
    const TimeCursor& c = StrandCursor(strand);
    if (direction != MoveBackward && c.AtEnd())
        return 0;
    // Only a look back from offset 0 measures the backward side; inside a cell the forward side is
    // measured for either direction.
    const int side = (c.CellOffset() > 0 || direction != MoveBackward) ? MoveForward : MoveBackward;
    return c.RoomNeeded(side, StrandTextContextFor(direction, strand));
}

int STATE::SpareRoom(int direction, int strand) const
{
    if (strand == kAllStrands) {
        int best = 0;
        bool any = false;
        const int n = StrandCount();
        for (int k = -1; k < n; ++k) {
            const int i = k < 0 ? current_ : k;
            if (k >= 0 && i == current_)
                continue;
            const int v = SpareRoom(direction, i);
            // Negative results count here, unlike in SmallestOverStrands, so `any` and not the
            // sign marks the first value.
            if (!any || v < best)
                best = v;
            any = true;
        }
        return best;
    }
    if (direction != MoveBackward && StrandHasEndOrMusicItem(strand))
        return 0;
    // With MoveForward as the first argument the previous cell can't be chosen: a forward
    // direction takes the next cell, a backward one the cell at the cursor.
    const LNK* cell = CellForDirection(MoveForward, direction, strand);
    if (cell == nullptr)
        return 0;
    // Negative when the contents need more than the cell has: 10 stored and 14 needed give -4.
    return CellStoredDuration(cell) - StrandRoomNeeded(direction, strand);
}

int STATE::NearestDistance(int direction, int strand) const
{
    const int boundaries = NearestBoundary(MoveForward, direction, nullptr, strand)
        + NearestBoundary(MoveBackward, direction, nullptr, strand);
    int distance = std::min(SpareRoom(direction, strand), boundaries);
    if (strand == kAllStrands && StrandCount() >= 2) {
        bool noTimed = false;
        const int around = NearestMusicAround(direction, &noTimed);
        // A timed item beside the cursor keeps one unit back. With spare room 9, boundaries 12 and
        // music 8 apart, a timed item gives 7, otherwise 8.
        distance = std::min(distance, around - (noTimed ? 0 : 1));
    }
    return distance;
}
