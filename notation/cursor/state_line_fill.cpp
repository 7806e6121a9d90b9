// STATE: filling a score line: the walk bar by bar from a line's start to
// the last bar line that still fits, with the line-break marks set or
// cleared there, and the widths and allowances the walk measures with.
#include "notation/cursor/cell_spacing.h"
#include "notation/cursor/cursor_services.h"
#include "notation/cursor/line_space.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"

#include <algorithm>

namespace {

// MoveStepFirst leaves the present cell before testing, so a seek begun on a main bar line reaches
// the next one over; FillLine depends on this when it goes back twice.
constexpr int kBackToMainBarline = MoveBackward | MoveStepFirst | MoveStopMainBarline;
constexpr int kAheadToMainBarline = MoveForward | MoveStepFirst | MoveStopMainBarline;

} // namespace

int STATE::SignatureWidthAt(int strand) const
{
    const int stave = StaveOfStrand(strand);
    if (score_ == nullptr || stave < 0)
        return 0;
    int width = score_->Structure().StaveSignatureWidth(stave, StrandKeyFor(MoveForward, strand));
    const TimeCursor& c = StrandCursor(strand);
    // The 2 is added once, even when more than one of the conditions holds.
    if (c.TestCell(CellHasRepeatStartBarline) || c.TestCell(CellHasTimeChange)
        || c.HasCode(kRestartTimeSignature))
        width += 2;
    return width;
}

int STATE::MaxSignatureWidth() const
{
    int widest = 0;
    const int n = StrandCount();
    for (int i = 0; i < n; ++i)
        widest = std::max(widest, SignatureWidthAt(i));
    return widest;
}

int STATE::BarlineClearance() const
{
    const LNK* cell = Cell();
    return cell ? CellBarlineCgap(cell) : 0;
}

int STATE::SpaceToNextBarline() const
{
    STATE copy = *this;
    const int distance = copy.SeekClass(MoveForward | MoveStepFirst);
    // The signature width is read at the cursor, the clearance at the place the copy has reached.
    // With a signature of 3, a clearance of 1 and a distance of 40 the result is
    // NoteWidthsToTenths(4) + 39.
    return NoteWidthsToTenths(MaxSignatureWidth() + copy.BarlineClearance()) + distance - 1;
}

int STATE::LineStartAllowance(bool skip) const
{
    if (skip || !AtBarline())
        return 0;
    int widest = 0;
    const int n = StrandCount();
    for (int i = 0; i < n; ++i) {
        const LNK* cell = StrandCell(i);
        if (cell != nullptr)
            widest = std::max(widest, CellRightNeedDifference(cell, StrandTextContextFor(MoveForward, i)));
    }
    return widest;
}

int STATE::LineEndAllowance(int* startAllowance) const
{
    STATE copy = *this;
    copy.SeekClass(kAheadToMainBarline);
    int allowance = copy.TimePosition() - timePosition_;
    // The start allowance counts only when the cursor is on a line break; elsewhere s stays 0 and
    // the caller gets that 0 too.
    const int s = AtLineBreak() ? LineStartAllowance(false) : 0;
    allowance += s + NoteWidthsToTenths(copy.BarlineClearance());
    if (startAllowance)
        *startAllowance = s;
    return allowance;
}

int STATE::BreakLineHere()
{
    if (AtLineBreak())
        return 0;
    // Stays 0 away from a bar line, though a key or time change there still has its signatures
    // laid out.
    int side = 0;
    if (AtBarline()) {
        SetBarlineBreakAll(1);
        side = HasRepeatStart() ? MoveBackward : MoveForward;
    }
    if (HasKeyOrTimeChange()) {
        ActiveCursorServices().LayoutLineStartSignatures(*this, true);
        MissingSpace(MoveForward, kAllStrands, true);
    }
    return side;
}

int STATE::ContinueLineHere()
{
    if (!AtBarline() || AtBarlineBit5())
        return 0;
    SetBarlineBreakAll(0);
    if (HasKeyOrTimeChange()) {
        ActiveCursorServices().LayoutLineStartSignatures(*this, false);
        MissingSpace(MoveForward, kAllStrands, true);
    }
    return MoveForward;
}

int STATE::FillLine(const LineSpace& space)
{
    if (score_ == nullptr)
        return 0;
    // Gaps and clearances count in note widths, positions in tenths.
    const int start = timePosition_ + NoteWidthsToTenths(CellAttribute());
    const int capacity = space.LineTimeCapacity(MaxSignatureWidth());
    // The last position that still fits: a start of 100 and a capacity of 500 give 599, and a cell
    // at 600 is over.
    const int m = start + capacity - 1;
    // Cell of the last line break this walk cleared. If BreakLineHere sets a break at that same
    // cell again, nothing has changed there and side goes back to 0.
    int last = -1;
    int side = 0;
    int bars = 0;
    // Set when the line's only bar, too wide for it, is the last one: the
    // end of the part after its closing bar line stays on this line (a
    // break there would leave a line of no music).
    bool lastBarOverfull = false;
    const auto atEnd = [this] { return AtEndOfPart() || CurrentTimeCursor().AtEnd(); };
    const auto onlyEndAhead = [this] {
        STATE ahead = *this;
        // Steps a copy for at most 64 cells. The present cell isn't tested for music; running out
        // of steps answers false, so the ordinary break is made.
        for (int guard = 0; guard < 64; ++guard) {
            if (ahead.AtEndOfPart() || ahead.CurrentTimeCursor().AtEnd())
                return true;
            const int index = ahead.CellIndex();
            ahead.StepForward(0);
            if (ahead.CellIndex() == index)
                return true;
            if (!ahead.AtEndOfPart() && ahead.HasMusicItem())
                return false;
        }
        return false;
    };
    if (CellOffset() == 0 && CurrentTimeCursor().AtStart())
        score_->Bars().Set(0, 0);
    while (!atEnd()) {
        const int index = CellIndex();
        StepForward(0);
        if (CellIndex() == index)
            break;
        const bool complete = AtMainBarline() || AtEndOfPart();
        // The time is entered before the fit test, so the bar that overflows is recorded as well.
        if (complete)
            score_->Bars().Set(barCounter_ + 1, timePosition_);
        const int t = timePosition_ + (AnyStrandAtSignatureChange() ? NoteWidthsToTenths(BarlineClearance()) : 0);
        if (t > m && !lastBarOverfull) {
            if (bars >= 1) {
                // The bar being walked doesn't fit and isn't counted in bars, so go back to the
                // bar line before it. If the signature clearance there passes m, go back once
                // more, but only with bars > 1, so that the line keeps a bar.
                SeekClass(kBackToMainBarline);
                if (AnyStrandAtSignatureChange() && timePosition_ + NoteWidthsToTenths(BarlineClearance()) > m
                    && bars > 1)
                    SeekClass(kBackToMainBarline);
            } else {
                // The overfull bar stays on the line by itself.
                if (!AtMainBarline())
                    SeekClass(kAheadToMainBarline);
                if (onlyEndAhead()) {
                    // A line feed an earlier layout left there goes.
                    if (AtPlainLineBreak())
                        side = ContinueLineHere();
                    lastBarOverfull = true;
                    continue;
                }
            }
            side = BreakLineHere();
            if (side != 0 && CellIndex() == last)
                side = 0;
            break;
        }
        if (AtPlainLineBreak()) {
            // The break goes only if the music up to the next main bar line fits too. With m = 599
            // at position 500, an allowance of 120 gives 620 and the break stays; 90 gives 590 and
            // the walk goes on.
            if (timePosition_ + LineEndAllowance(nullptr) > m)
                break;
            side = ContinueLineHere();
            last = CellIndex();
            if (side != 0 && AnyStrandHasKeyOrClefChange())
                MissingSpace(MoveForward, 0, true);
        } else if (AtBarlineBit5()) {
            break;
        }
        if (complete)
            ++bars;
    }
    return side;
}
