// STATE: moves by time, to a cell, a bar, a line and a saved position.
#include "notation/cursor/state.h"

#include "notation/score/score.h"
#include "notation/model/cell_tests.h"

#include <cstdlib>

// Moves the cursor by steps of the current strand and lets the other strands follow by the time it
// covered. MoveToTime rests on MoveByTimeBody, which steps over whole cells and leaves the
// remainder to SetCellOffset; moves to a cell, line or coda walk cell by cell instead. Time, bar
// and line counters change along with the sub-position, so a saved strand walk must carry them
// together. Step loops check for a step that made no headway, as they could otherwise run on
// without end.
int STATE::SetCellOffset(int o, int flags)
{
    const int p = CellOffset();
    // A refused offset returns the present one, so a caller compares the result with what it asked
    // for, as MoveByTimeBody does.
    if (score_ == nullptr || AtEndOfPart() || o == p || o >= NextCellDuration() || o < 0)
        return p;
    if (p > 0 && o == 0) {
        StepBack(flags);
        return CellOffset();
    }
    const int d = CurrentTimeCursor().SetCellOffset(o);
    // The cell is accounted once, on leaving its start; a later change of offset inside it must
    // not add it again.
    if (p == 0)
        AccountCell(Cell(), MoveForward);
    timePosition_ += d;
    MoveOthers(d, flags);
    return o;
}

int STATE::MoveByTimeBody(int delta, int flags, bool passOver)
{
    if (score_ == nullptr)
        return 0;
    constexpr int f = MoveCurrentStrandOnly;
    const auto endAhead = [this] { return !AtEndOfPart() && !CurrentTimeCursor().AtEnd(); };
    int moved = 0;
    if (delta > 0) {
        if (!endAhead()) {
            moved = 0;
        } else if (delta < TimeToNextCell()) {
            SetCellOffset(CellOffset() + delta, f);
            moved = delta;
        } else {
            // Steps the current strand alone; the others follow once, below, by the whole
            // distance. A delta of 30 over cells of 12 takes two steps and leaves 6 for the
            // offset.
            int remaining = delta - StepForward(f);
            // With passOver the walk also crosses cells of no length after the remainder has
            // reached 0; without it, it halts there.
            while (endAhead() && remaining >= NextCellDuration() && (passOver || remaining > 0)) {
                const int index = CellIndex();
                remaining -= StepForward(f);
                if (CellIndex() == index)
                    break;
            }
            if (remaining > 0 && endAhead() && SetCellOffset(remaining, f) == remaining)
                remaining = 0;
            moved = delta - remaining;
        }
    } else if (delta < 0) {
        const int p = CellOffset();
        if (delta + p > 0) {
            SetCellOffset(p + delta, f);
            moved = delta;
        } else if (p == 0 && CurrentTimeCursor().AtStart()) {
            moved = 0;
        } else {
            int r = delta;
            while (r < 0 && (CellOffset() > 0 || !CurrentTimeCursor().AtStart())) {
                const int stepped = StepBack(f);
                if (stepped == 0 && CellOffset() == 0 && CurrentTimeCursor().AtStart())
                    break;
                r += stepped;
            }
            // The last step back can overshoot: -10 over a cell of 12 leaves r at 2, so the cursor
            // goes to offset 2 of that cell. If the start comes first, r stays negative and moved
            // falls short.
            if (r > 0) {
                SetCellOffset(r, f);
                r = 0;
            }
            moved = delta - r;
        }
    }
    if (MoveFlagsAllStrands(flags)) {
        MoveOthers(moved, 0);
        if (CellOffset() == 0)
            AlignStrands();
    }
    return moved;
}

int STATE::MoveByTime(int delta, int flags)
{
    return MoveByTimeBody(delta, flags, true);
}

int STATE::MoveByTimeStopEarly(int delta, int flags)
{
    return MoveByTimeBody(delta, flags, false);
}

int STATE::MoveToTime(int time, int flags)
{
    MoveByTime(time - timePosition_, flags);
    return timePosition_;
}

int STATE::MoveToCell(int i, int flags)
{
    if (score_ == nullptr)
        return CellIndex();
    WalkToCell(i, flags);
    if (MoveFlagsAllStrands(flags))
        AlignStrands();
    return CellIndex();
}

bool STATE::WalkToCell(int i, int flags)
{
    bool forwardOnly = true;
    if (CellOffset() > 0) {
        StepBack(flags);
        forwardOnly = false;
    }
    while (i < CellIndex() && !CurrentTimeCursor().AtStart() && !AtStartOfPart()) {
        forwardOnly = false;
        const int index = CellIndex();
        StepBack(flags);
        if (CellIndex() == index)
            break;
    }
    while (CellIndex() < i && !CurrentTimeCursor().AtEnd()) {
        const int index = CellIndex();
        StepForward(flags);
        if (CellIndex() == index)
            break;
    }
    return forwardOnly;
}

int STATE::GoTo(const CursorPosition& position)
{
    SelectStrand(position.strand);
    MoveToCell(position.cellIndex, 0);
    // Comes last, since MoveToCell leaves the cursor at a cell's start and the saved offset counts
    // from there.
    MoveByTime(position.cellOffset, 0);
    return CellIndex();
}

STATE::StrandWalk STATE::KeepStrandWalk() const
{
    StrandWalk walk;
    walk.position = CurrentTimeCursor();
    walk.strand = current_;
    walk.stave = stave_;
    walk.line = lineCounter_;
    walk.bar = barCounter_;
    walk.key = key_;
    walk.time = time_;
    walk.timePosition = timePosition_;
    return walk;
}

void STATE::ResumeStrandWalk(const StrandWalk& walk)
{
    // The strand indexes sub_ below, so a walk outside the range is dropped and the state left as
    // it is. Other strands' sub-positions aren't restored.
    if (walk.strand < 0 || walk.strand >= kMaxStrands)
        return;
    current_ = walk.strand;
    stave_ = walk.stave;
    sub_[static_cast<std::size_t>(current_)] = walk.position;
    lineCounter_ = walk.line;
    barCounter_ = walk.bar;
    key_ = walk.key;
    time_ = walk.time;
    timePosition_ = walk.timePosition;
}

bool STATE::MoveToBar(int n, int k, int flags)
{
    if (n <= 0) {
        MoveToStart(k);
        return false;
    }
    if (k != current_)
        MoveToStart(k);
    const int before = timePosition_;
    bool early = false;
    // The goal is the main bar line where the counter stands at n - 1, so n = 3 stops with
    // barCounter_ at 2. A cursor whose counter is already higher skips this loop and is brought
    // back by the next.
    while (barCounter_ < n - 1 || (barCounter_ == n - 1 && !AtMainBarline())) {
        const int index = CellIndex();
        if (CurrentTimeCursor().AtEnd() || AtEndOfPart()) {
            early = true;
            break;
        }
        StepForward(MoveCurrentStrandOnly);
        if (CellIndex() == index) {
            early = true;
            break;
        }
    }
    if (!early) {
        while (barCounter_ > n - 1) {
            const int index = CellIndex();
            StepBack(MoveCurrentStrandOnly);
            if (CellIndex() == index)
                break;
        }
        // Once the bar is reached, the result says whether the cell there holds a clef.
        early = HasClef();
    }
    // The other strands follow on every path, so that all sub-positions stay
    // at one moment.
    if (MoveFlagsAllStrands(flags)) {
        MoveOthers(timePosition_ - before, 0);
        AlignStrands();
    }
    return early;
}

bool STATE::MoveToLine(int n, int flags)
{
    if (n == 0) {
        Rewind();
        return true;
    }
    if (n < 0 || score_ == nullptr)
        return false;
    const LineTable& lines = score_->Lines();
    const int b = n < lines.Count() ? lines.FirstBar(n) : 0;
    // A line outside the table, or one with no first bar, sends the cursor to the end.
    if (b <= 0) {
        MoveToEnd(flags);
        return false;
    }
    MoveToBar(b, current_, flags);
    if (!AtLineBreak()) {
        do {
            const int index = CellIndex();
            StepForward(flags);
            if (CellIndex() == index)
                break;
        } while (!AtLineBreak() && !AtMainBarline() && !AtEndOfPart());
    }
    if (MoveFlagsAllStrands(flags))
        AlignStrands();
    return AtLineBreak();
}

bool STATE::MoveToCodaJump(int flags)
{
    ItemCursor target = CurrentItemCursor();
    target.MoveToFirstCodaMark();
    if (!(target.HasToCodaBarline() || target.HasCodaBarline()))
        return false;
    if (target.Index() <= CellIndex())
        Rewind();
    MoveToCell(target.Index(), flags);
    return CurrentItemCursor().HasToCodaBarline();
}

bool STATE::MoveToCoda(int flags)
{
    ItemCursor target = CurrentItemCursor();
    const bool found = target.MoveToFirstCoda();
    if (!found)
        target.SetToLast();
    if (target.Index() <= CellIndex())
        Rewind();
    MoveToCell(target.Index(), flags);
    return found;
}

int STATE::ComparePosition(const STATE& a, const STATE& b)
{
    const int s = a.current_;
    const int ai = a.StrandCellIndex(s);
    const int bi = b.StrandCellIndex(s);
    // Both states are read on a's strand, and the offset decides only between equal cells: cell 5
    // at offset 0 comes after cell 4 at offset 7.
    if (ai != bi)
        return ai < bi ? -1 : 1;
    const int ao = a.StrandCellOffset(s);
    const int bo = b.StrandCellOffset(s);
    return ao == bo ? 0 : (ao < bo ? -1 : 1);
}
