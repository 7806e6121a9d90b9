// ItemCursor: bars, score lines, time within the bar, dynamics, jump marks
// and ending brackets.
#include "notation/cursor/item_cursor.h"
#include "notation/cursor/mplt_info.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

#include <algorithm>

namespace {

// Answers questions about a strand of cells as seen from a cursor position: which bar it is in,
// how much time has passed in that bar, and which breaks, dynamics, jump marks and brackets
// surround it. Const queries read cells by index or walk a copy of the cursor, while the MoveTo,
// Seek and Skip methods change the position itself. Bar lengths come from seeking a main bar line
// and summing the time behind it, and ScanJumpMarks reuses them for the marks it finds. The
// bracket methods share one seek loop, and BracketContext packs what lies on both sides into bits.
int HeadIsMainBarline(const LNK* cell)
{
    return ItemIsMainBarline(&cell->item.word);
}

// Only the first bar line item in the cell is read. A result of 0 stands both for no bar line and
// for a bar line whose drn field is 0.
int FirstBarlineDrn(const LNK* cell)
{
    const ITM* bar = CellFindItem(cell, ItemIsBarline);
    return bar ? static_cast<int>(field::drn.Get(bar->word.w)) : 0;
}

// Together with DrnIsDCJump this splits the codes 4 to 13 without overlap, so one code never
// counts as both kinds of jump.
bool DrnIsDSJump(int d)
{
    return d == 4 || d == 6 || d == 7 || d == 10 || d == 11;
}
bool DrnIsDCJump(int d)
{
    return d == 5 || d == 8 || d == 9 || d == 12 || d == 13;
}
bool DrnIsAlFineJump(int d)
{
    return d == 4 || d == 5;
}
bool DrnIsAlCodaJump(int d)
{
    return d >= 10 && d <= 13;
}

// Folds the stored count into 0, 1 or 2 so that BracketContext can use it as its two lowest bits:
// a count of 3 gives 2, and missing info gives 0.
int RepeatCountValue(const LNK* cell)
{
    const ItemInfo* info = CellBarlineInfo(cell);
    const int n = info ? BarInfoBRpt(info) : 0;
    return n == 1 ? 1 : (n > 1 ? 2 : 0);
}

} // namespace

// Cell 0 is not counted, so the result is 0 until the first main bar line after it.
int ItemCursor::BarIndex(int direction) const
{
    if (IsOutside())
        return 0;
    int n = 0;
    for (int i = 1; i <= index_; ++i) {
        if (CellHasMainBarline(&strand_->CellAt(i)))
            ++n;
    }
    // Looking backward, a bar line belongs to the bar it closes: on the second counted main bar
    // line the result is 1, not 2.
    if (direction == MoveBackward && AtMainBarline())
        --n;
    return n;
}

// Forward, the sum includes the cursor's own cell; backward, it ends one cell earlier.
int ItemCursor::TimeSinceBarline(int direction) const
{
    if (IsOutside())
        return 0;
    if (direction == MoveBackward && AtFirstCell())
        return 0;
    ItemCursor c = *this;
    if (direction == MoveBackward)
        c.Prev();
    if (c.TestCell(HeadIsMainBarline))
        return 0;
    int s = c.Index();
    // Stops just after the previous main bar line, then steps onto it. With the bar line at 5 and
    // the cursor at 8, s falls to 6 and then to 5, so the bar line's cell is part of the sum.
    while (s > 0 && !HeadIsMainBarline(&strand_->CellAt(s - 1)))
        --s;
    if (s > 0)
        --s;
    int sum = 0;
    int pendingSpan = -1; // the real length of a multiplet opened in this bar
    bool inMultiplet = false;
    for (int i = s; i <= c.Index(); ++i) {
        const LNK* cell = &strand_->CellAt(i);
        // Cells inside a multiplet add nothing one by one. Its whole span is added once, at the
        // end cell, so a range that stops inside the multiplet leaves it out.
        if (const ITM* start = CellMultipletStartItem(cell)) {
            inMultiplet = true;
            pendingSpan = MpltSpan(&start->info, 1);
        } else if (CellHasMultipletEnd(cell)) {
            // With no span noted since the bar line, the length has to be found from the end cell
            // instead.
            if (pendingSpan >= 0) {
                sum += pendingSpan;
            } else {
                ItemCursor end = c;
                end.SetIndex(i);
                sum += end.MultipletRealSpan(1);
            }
            inMultiplet = false;
            pendingSpan = -1;
        } else if (!inMultiplet) {
            sum += ItemDuration(&cell->item.word);
        }
    }
    return sum;
}

int ItemCursor::BarLength(int direction) const
{
    ItemCursor c = *this;
    // Backward accepts a bar line under the cursor, forward steps off it first. On a bar line the
    // two directions therefore measure the bar behind and the bar ahead.
    c.Seek(CellHasMainBarline, MoveForward | (direction == MoveForward ? MoveStepFirst : MoveInclusive));
    return c.TimeSinceBarline(MoveBackward);
}

// Advances t over the cells from start up to, but not including, the cursor's own: 3, 4 and 5 for
// a start at 3 and a cursor at 6. A start behind the cursor's position is required, or equal to
// it; a later one gives a default MusicTime.
MusicTime ItemCursor::TimePointFrom(const ItemCursor& start, MusicTime t) const
{
    if (IsOutside() || start.Index() > index_)
        return MusicTime();
    for (int i = std::max(start.Index(), 0); i < index_; ++i)
        t.Advance(&strand_->CellAt(i));
    return t;
}

int ItemCursor::LineBreaksAhead() const
{
    if (IsOutside())
        return 0;
    int n = 0;
    // The count includes the cursor's own cell but leaves out the last cell of the strand.
    for (int i = index_; i < strand_->Count() - 1; ++i) {
        if (LNK::FindBarlineWithBreak(&strand_->CellAt(i)))
            ++n;
    }
    return n;
}

bool ItemCursor::LineBreakBefore() const
{
    ItemCursor c = *this;
    c.SeekClass(MoveBackward | MoveInclusive);
    return c.AtLineBreak();
}

bool ItemCursor::IsFirstOnLine() const
{
    if (!TestCell(CellHasNoteOrChordSymbol))
        return false;
    for (int i = index_ - 1; i >= 0; --i) {
        const LNK* cell = &strand_->CellAt(i);
        // The break is tested before the contents, so a note or chord symbol in the breaking cell
        // belongs to the line before. Running out of cells also counts as a line start.
        if (LNK::FindBarlineWithBreak(cell))
            break;
        if (CellHasNoteOrChordSymbol(cell))
            return false;
    }
    return true;
}

bool ItemCursor::IsLastOnLine() const
{
    if (!TestCell(CellHasNoteOrChordSymbol))
        return false;
    for (int i = index_ + 1; i < strand_->Count(); ++i) {
        const LNK* cell = &strand_->CellAt(i);
        // Here too the break ends the scan before that cell's own contents are looked at.
        if (LNK::FindBarlineWithBreak(cell))
            break;
        if (CellHasNoteOrChordSymbol(cell))
            return false;
    }
    return true;
}

// The value returned is stored in the cursor's own cell; the scan ahead only decides whether it
// applies. Any nonzero mPhr stops the scan, but only a 2 or a bar line accepts the stored
// direction, and otherwise the result is 1.
int ItemCursor::PhraseDirectionAhead() const
{
    const LNK* own = Cell();
    if (own == nullptr)
        return 1;
    ItemCursor c = *this;
    while (!c.AtEnd() && cellfield::mPhr.Get(c.Cell()->word) == 0 && !c.AtBarline()) {
        if (!c.Next() || c.IsOutside()) {
            // Puts the copy back on a real cell, so that the last cell can still be tested below.
            c.SetToLast();
            break;
        }
    }
    const LNK* reached = c.Cell();
    if (reached && (cellfield::mPhr.Get(reached->word) == 2 || CellHasBarline(reached)))
        return static_cast<int>(cellfield::mPhrd.Get(own->word));
    return 1;
}

// A result of -1 means that this cell is neither a line break nor the start, as distinct from a
// gap of 0.
int ItemCursor::LineGap() const
{
    if (AtLineBreak())
        return CellLgap(Cell());
    return AtStart() ? 0 : -1;
}

bool ItemCursor::SkipPartHeader()
{
    if (StrandCellCount() == 0)
        return true;
    index_ = 0;
    // Stops on the last cell at the latest, so the index stays valid even if the strand holds
    // nothing but header cells.
    while (!IsOnLastCell() && (AtStart() || HasTimeSignature() || HasOpeningClef()))
        ++index_;
    return true;
}

int ItemCursor::FirstMusicIndex() const
{
    ItemCursor c = *this;
    // On an empty strand the copy does not move, and the cursor's own index comes back.
    c.SkipPartHeader();
    return c.Index();
}

int ItemCursor::FirstTimeSignatureIndex() const
{
    // The last cell is not examined. A result of 0 can mean cell 0 or that nothing was found.
    for (int i = 0; i + 1 < StrandCellCount(); ++i) {
        if (CellHasTimeSignature(&strand_->CellAt(i)))
            return i;
    }
    return 0;
}

// Later levels overwrite earlier ones, so the last one in the range wins. True only says that the
// range was valid: *level keeps the caller's value if no level was found.
bool ItemCursor::DynamicLevelUpTo(int* level, int index) const
{
    if (IsOutside() || index < index_)
        return false;
    const int last = std::min(index, strand_->Count() - 1);
    for (int i = index_; i <= last; ++i) {
        const ITM* item = CellFindItem(&strand_->CellAt(i), ItemIsDynamicNotFzOrHairpin);
        if (item) {
            const int v = DynamicLevel(&item->word);
            // A level of 255 is passed over and leaves the previous one in force.
            if (v != 255 && level)
                *level = v;
        }
    }
    return true;
}

// The walk begins on the cursor's own cell and does not examine the start cell; 4 is the level
// when nothing is found.
int ItemCursor::DynamicLevelBefore() const
{
    ItemCursor c = *this;
    while (c.IsValid() && !c.AtStart()) {
        if (c.HasDynamicOrHairpin())
            return CellDynamicLevel(c.Cell());
        if (!c.Prev())
            break;
    }
    return 4;
}

// --- Jump marks -------------------------------------------------------------------------

bool ItemCursor::MoveToFirstCodaMark()
{
    if (StrandCellCount() == 0)
        return false;
    index_ = 0;
    while (!AtEnd() && !HasToCodaBarline() && !HasCodaBarline())
        ++index_;
    // The cursor has moved in any case, to a coda or to the end if no To Coda came first.
    // ContextAtCodaJump relies on that position and ignores this result.
    return HasToCodaBarline();
}

namespace {

// From the strand's first cell on to the first cell `test` accepts, or to the
// end; whether such a cell was found.
bool MoveToFirstCellWith(ItemCursor& c, CellTest test)
{
    if (c.StrandCellCount() == 0)
        return false;
    c.SetIndex(0);
    while (!c.AtEnd() && !c.TestCell(test))
        c.SetIndex(c.Index() + 1);
    // The loop stops on the end cell without testing it, so this call covers it.
    return c.TestCell(test) != 0;
}

} // namespace

bool ItemCursor::MoveToFirstCoda()
{
    return MoveToFirstCellWith(*this, CellHasCodaBarline);
}

bool ItemCursor::MoveToFirstSegno()
{
    return MoveToFirstCellWith(*this, CellHasSegnoBarline);
}

// Makes one pass from cell 0 and fills an index only while it is negative, so the first mark of
// each kind wins. The end cell is not scanned.
void ItemCursor::ScanJumpMarks(JumpMarks& marks, int strand) const
{
    marks = JumpMarks {};
    marks.strand = strand;
    marks.cursorIndex = index_;
    marks.barBehind = BarLength(MoveBackward);
    marks.barAhead = BarLength(MoveForward);
    if (StrandCellCount() == 0)
        return;
    ItemCursor c = *this;
    for (c.SetIndex(0); !c.AtEnd(); c.SetIndex(c.Index() + 1)) {
        const int d = FirstBarlineDrn(c.Cell());
        if (d == 0)
            continue;
        if (d == 3 && marks.fine < 0)
            marks.fine = c.Index();
        if (d == 2 && marks.toCoda < 0) {
            marks.toCoda = c.Index();
            marks.barBehindToCoda = c.BarLength(MoveBackward);
        }
        if (DrnHasCoda(d) && marks.coda < 0) {
            marks.coda = c.Index();
            marks.barAheadCoda = c.BarLength(MoveForward);
            marks.barBehindCoda = c.BarLength(MoveBackward);
        }
        if (d == 14 && marks.segno < 0)
            marks.segno = c.Index();
        // Code 12 sets dcAlFine to 0 and dcAlCoda to 1; code 8 leaves both at 0, a plain jump.
        if (DrnIsDCJump(d) && marks.dcJump < 0) {
            marks.dcJump = c.Index();
            marks.dcAlFine = DrnIsAlFineJump(d) ? 1 : 0;
            marks.dcAlCoda = DrnIsAlCodaJump(d) ? 1 : 0;
        }
        if (DrnIsDSJump(d) && marks.dsJump < 0) {
            marks.dsJump = c.Index();
            marks.dsAlFine = DrnIsAlFineJump(d) ? 1 : 0;
            marks.dsAlCoda = DrnIsAlCodaJump(d) ? 1 : 0;
        }
    }
}

// --- Ending brackets ----------------------------------------------------------------------

namespace {

// The first seek uses the caller's flags and may accept the current cell; repeats step first so
// that they move on. MoveStopAtTimeStep limits the search to a single seek. The cursor stays where
// the search ended, even on failure.
template<class Holds> bool SeekBracketBarline(ItemCursor& c, int flags, Holds holds)
{
    c.SeekClass(flags);
    if ((flags & MoveStopAtTimeStep) == 0) {
        const bool back = MoveFlagsDirection(flags) == MoveBackward;
        while (!holds(c) && !(back ? c.AtStart() : c.AtEnd())) {
            const int before = c.Index();
            c.SeekClass(SeekModeStepFirst(flags));
            // A seek that no longer moves would otherwise repeat forever.
            if (c.Index() == before)
                break;
        }
    }
    return holds(c);
}

} // namespace

bool ItemCursor::SeekBracketEndBarline(int flags)
{
    return SeekBracketBarline(*this, flags, [](const ItemCursor& c) { return c.HasBracketEndBarline(); });
}

bool ItemCursor::SeekBracketStartBarline(int flags)
{
    return SeekBracketBarline(*this, flags, [](const ItemCursor& c) { return c.HasBracketStartBarline(); });
}

// For n of 1 or more, finds a bracket start and moves on to the n-th bracket end after it,
// changing the cursor only on success. For n of 0 or less it goes to the next start and may move
// even on failure.
bool ItemCursor::SeekNthBracket(int flags, int n)
{
    if (n <= 0)
        return SeekBracketStartBarline(SeekModeStepFirst(flags));
    ItemCursor c = *this;
    bool found = c.SeekBracketStartBarline(flags);
    // A bar line that also ends a bracket is in the middle of a chain, so the search goes on to a
    // start that opens one.
    while (found && c.HasBracketEndBarline())
        found = c.SeekBracketStartBarline(SeekModeStepFirst(flags));
    if (!found)
        return false;
    for (int k = 0; k < n; ++k) {
        if (!c.SeekBracketEndBarline(MoveForward | MoveStepFirst))
            return false;
    }
    *this = c;
    return true;
}

// The cursor's own cell is tested first. A repeat or a bracket start met before an end gives 0.
int ItemCursor::BracketEndIndex() const
{
    if (IsOutside())
        return 0;
    ItemCursor c = *this;
    while (!(c.HasBracketBarline() || c.HasRepeatStartBarline() || c.HasRepeatEndBarline() || c.AtEnd())) {
        const int before = c.Index();
        c.SeekClass(MoveForward | MoveStepFirst);
        if (c.Index() == before)
            break;
    }
    return c.HasBracketEndBarline() ? c.Index() : 0;
}

// Bits 1 and 2 hold the folded repeat count. Behind the cursor, 8 is a bracket end, 0x20 a repeat
// start and 0x80 a repeat end; ahead, 4 is a bracket start, 0x10 a repeat start, 0x40 a repeat end
// and 0x100 a bracket end with no new start. Inside a bracket that closes with count 1 and a
// repeat end, the result is 0x141.
int ItemCursor::BracketContext(int direction) const
{
    if (IsOutside())
        return 0;
    constexpr int kMainAndExtra = MoveStopMainBarline | MoveStopExtraBarline;
    int back = 0;
    ItemCursor c = *this;
    // The direction decides which side owns a bar line under the cursor: forward puts it behind,
    // backward puts it ahead.
    c.SeekClass(MoveBackward | kMainAndExtra | (direction == MoveForward ? MoveInclusive : MoveStepFirst));
    while (c.AtBarline()) {
        if (c.HasBracketStartBarline()) {
            ItemCursor end = c;
            // A bracket without an end further on counts as 2.
            back = end.SeekBracketEndBarline(MoveForward | MoveStepFirst) ? RepeatCountValue(end.Cell()) : 2;
        } else {
            back = c.HasBracketEndBarline() ? 8 : 0;
            back |= (c.HasRepeatStartBarline() ? 0x20 : 0) | (c.HasRepeatEndBarline() ? 0x80 : 0);
        }
        // Bar lines that contribute no bits are passed over until one does or the start is
        // reached.
        if (back != 0 || c.AtStart())
            break;
        const int before = c.Index();
        c.SeekClass(MoveBackward | MoveStepFirst | kMainAndExtra);
        if (c.Index() == before)
            break;
    }
    int ahead = 0;
    c = *this;
    c.SeekClass(MoveForward | kMainAndExtra | (direction == MoveForward ? MoveStepFirst : MoveInclusive));
    while (c.AtBarline()) {
        const int repeats = (c.HasRepeatEndBarline() ? 0x40 : 0) | (c.HasRepeatStartBarline() ? 0x10 : 0);
        if (c.HasBracketEndBarline()) {
            ahead = RepeatCountValue(c.Cell()) | repeats;
            if (!c.HasBracketStartBarline())
                ahead |= 0x100;
        } else {
            ahead = c.HasBracketStartBarline() ? 4 : repeats;
        }
        if (ahead != 0 || c.AtEnd())
            break;
        const int before = c.Index();
        c.SeekClass(MoveForward | MoveStepFirst | kMainAndExtra);
        if (c.Index() == before)
            break;
    }
    return back | ahead;
}

BARINFO* ItemCursor::BarInfo() const
{
    LNK* cell = Cell();
    return cell ? CellBarlineInfo(cell) : nullptr;
}
