// TimeCursor: time in bar, time points, clef, ties and the measures between
// two cursors.
#include "notation/cursor/time_cursor.h"

#include "notation/cursor/mplt_info.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

// timeInBar_ leaves out the current cell at offset 0 and includes it once an offset is set, so
// only a forward query at offset 0 has a length to add. Inside a multiplet nothing is added before
// the end cell, which adds the whole span.
int TimeCursor::TimeInBarAt(int direction) const
{
    if (direction != MoveForward || cellOffset_ > 0)
        return timeInBar_;
    if (AtMainBarline())
        return 0;
    if (const LNK* cell = Cell()) {
        if (const ITM* end = CellMultipletEndItem(cell))
            return timeInBar_ + MpltSpan(&end->info, 1);
    }
    if (MultipletState() != 0)
        return timeInBar_;
    return timeInBar_ + CellItemDuration();
}

// timeInBar_ stands still inside a multiplet, so the time spent there is returned beside it as an
// unrounded fraction.
MusicTime TimeCursor::TimePoint() const
{
    MusicTime t(timeInBar_);
    if (MultipletState() == 0 || IsOutside() || AtMultipletStart())
        return t;
    if (cellOffset_ != 0 && AtMultipletEnd())
        return t;
    const LNK& startCell = strand_->CellAt(MultipletStartCell());
    const ITM* start = CellMultipletStartItem(&startCell);
    if (start == nullptr)
        return t;
    int fraction = MultipletTimeSoFar();
    // At offset 0 the cursor stands before the cell's own length, so that length is taken out
    // again.
    if (cellOffset_ == 0)
        fraction -= CellItemDuration();
    const int n = MpltFirstNumber(&start->info);
    const int m = MpltSecondNumber(&start->info);
    const int unit = MpltUnit(&start->info);
    // A filled multiplet turns into whole time: with n 3, m 2 and a unit of length 4, a fraction
    // of 12 adds 8.
    if (fraction == n * ValueLength(unit)) {
        t.whole += m * ValueLength(unit);
        return t;
    }
    t.numerator = fraction;
    t.denominator = n;
    t.multiplier = m;
    t.beatValue = unit;
    return t;
}

MusicTime TimeCursor::TimePointAt(int direction) const
{
    MusicTime t = TimePoint();
    if (direction == MoveForward && cellOffset_ == 0) {
        if (const LNK* cell = Cell())
            t.Advance(cell);
    }
    return t;
}

int TimeCursor::WholeTimeInBar() const
{
    // The integer division drops what a multiplet leaves beyond a whole unit.
    if (MultipletState() != 0)
        return static_cast<int>(TimePoint().Ticks() / kTicksPerUnit);
    return timeInBar_;
}

CLEF TimeCursor::ClefAt(int direction) const
{
    // A cell's own clef enters the context only when the cell is passed, so at offset 0 it must be
    // looked up in the cell.
    if (direction == MoveForward && cellOffset_ == 0) {
        if (const ITM* item = FindItem(ItemIsClefOrClefChange))
            return ClefFromCode(ItemClef(&item->word));
    }
    return Clef();
}

bool TimeCursor::RecomputeClef()
{
    CLEF clef;
    bool found = false;
    if (AtStart() || (HasClef() && index_ < 3)) {
        clef = StartClef();
        found = true;
    } else if (cellOffset_ > 0) {
        // With an offset the cell is already passed and its own clef counts; a clef change to none
        // falls through to the search back.
        if (const ITM* item = FindItem(ItemIsClefOrClefChange)) {
            if (!ItemHasCode(&item->word, kClefChangeNone)) {
                clef = ClefFromCode(ItemClef(&item->word));
                found = clef.code != kClefNone;
            }
        }
    }
    if (!found)
        clef = ClefBefore(true);
    SetClef(clef);
    return true;
}

namespace {

bool HoldsTiedNote(const LNK* cell)
{
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        if (ItemIsNote(&node->item.word) && field::tie.Get(node->item.word.w))
            return true;
    }
    return false;
}

} // namespace

// On a pitched note, 2 says that this cell holds a tied note and 1 that the next note cell does,
// so 3 means both. Elsewhere, or with an offset pending, 4 stands for a tied note ahead.
int TimeCursor::TieState() const
{
    const LNK* next = PeekNote(MoveForward | MoveStepFirst);
    const bool nextTied = next && next != Cell() && CellHasNote(next) && HoldsTiedNote(next);
    if (cellOffset_ == 0 && HasPitchedNote())
        return (HoldsTiedNote(Cell()) ? 2 : 0) | (nextTied ? 1 : 0);
    return nextTied ? 4 : 0;
}

int TimeCursor::TailJoinWithLineEnds() const
{
    const int state = TailJoinState();
    if (state == 0)
        return 0;
    // State 2 on the last cell of a line gives 10, and 14 if that cell is also the first.
    return (state + (IsLastOnLine() ? 8 : 0)) | (IsFirstOnLine() ? 4 : 0);
}

TIMESIG TimeCursor::TimeSignatureAt(int direction) const
{
    TIMESIG t;
    ContextInDirection(direction, &t);
    return t;
}

int TimeCursor::MusicalTimeSince(const TimeCursor& earlier) const
{
    // On one cell the times differ only when exactly one cursor has passed it, that is, has an
    // offset.
    if (index_ == earlier.index_)
        return cellOffset_ == earlier.cellOffset_ ? 0 : timeInBar_ - earlier.timeInBar_;
    if (index_ < earlier.index_)
        return -earlier.MusicalTimeSince(*this);
    TimeCursor c = earlier;
    if (c.cellOffset_ > 0)
        c.StepForward();
    int sum = 0;
    const auto add = [&sum](const TimeCursor& x) {
        // Bar lines are left out because the forward time at a main bar line is 0: after a bar of
        // 16 the difference would be -16.
        if (!x.AtBarline())
            sum += x.TimeInBarAt(MoveForward) - x.TimeInBarAt(MoveBackward);
    };
    while (c.index_ < index_ && !c.AtEnd()) {
        add(c);
        c.StepForward();
    }
    // An offset here means that this cursor's own cell has been passed too.
    if (cellOffset_ > 0 && c.index_ == index_)
        add(c);
    return sum;
}

// Adds up the bars closed between the cursors, then corrects for both positions. From 4 in one bar
// to 8 in the second bar after it, with bars of 16, this gives 32 + 8 - 4 = 36.
int TimeCursor::TimeThroughBars(const TimeCursor& from, const TimeCursor& to)
{
    if (from.index_ >= to.index_)
        return 0;
    TimeCursor a = from;
    TimeCursor b = to;
    a.Seek(CellHasMainBarline, MoveBackward | MoveInclusive);
    b.Seek(CellHasMainBarline, MoveBackward | MoveInclusive);
    int sum = 0;
    // A bar line at `to`'s own cell is not added: `to`'s time in bar already
    // holds that bar (a cursor on a bar line stands at the end of its bar).
    while (a.index_ < b.index_ && !a.AtEnd()) {
        a.StepForward();
        if (a.AtMainBarline() && a.index_ < to.index_)
            sum += a.TimeInBarAt(MoveBackward);
    }
    return sum + to.WholeTimeInBar() - from.WholeTimeInBar();
}

// The range is in stored steps relative to this cursor, so it can be negative; m follows c's
// distance throughout. The range is written even when the result is false.
bool TimeCursor::BarSpanAt(const MusicTime& t, Span* range) const
{
    const std::int64_t target = t.Ticks();
    TimeCursor c = *this;
    int m = 0;
    if (!c.AtEnd()) {
        do {
            m += c.StepForward();
        } while (!c.AtEnd() && !c.AtMainBarline());
    }
    Span r;
    if (c.TimePoint().Ticks() > target) {
        // The first step back comes before the test because c may stand on the closing bar line,
        // which would end the loop at once.
        do {
            m -= c.StepBack();
        } while (c.TimePoint().Ticks() > target && !c.AtMainBarline() && !c.AtStart());
        if (c.TimePoint().Ticks() == target) {
            r = Span { m, m };
        } else {
            TimeCursor ahead = c;
            int upper = m;
            do {
                upper += ahead.StepForward();
            } while (!ahead.AtEnd() && !ahead.AtMainBarline() && !ahead.HasTimedItem());
            // The time falls between two cells: with time 4 at step 10, time 8 at step 20 and a
            // target of 6, the range is 11 to 20.
            r = Span { m + 1, upper };
        }
    } else {
        TimeCursor back = c;
        int lower = m;
        do {
            const int stepped = back.StepBack();
            lower -= stepped;
            if (stepped == 0 && back.AtStart())
                break;
        } while (!back.HasTimedItem() && !back.AtMainBarline() && !back.AtStart());
        // The target is at or past the time reached, so the range covers the last stretch: from a
        // timed cell at 30 to a bar line at 40 it is 31 to 40.
        r = Span { lower + 1, m };
    }
    if (range)
        *range = r;
    return r.high >= r.low;
}
