// STATE: construction, strands, the two elementary steps with their
// bookkeeping, and the moves to the start and the end of the part.
#include "notation/cursor/state.h"

#include "notation/score/score.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

#include <algorithm>

STATE::STATE(::Score* score, int strand)
    : score_(score)
{
    if (score_ == nullptr)
        return;
    // Binds the whole array, not just the strands in use; MoveToStart then rewinds only the first
    // StrandCount() of them.
    for (int i = 0; i < kMaxStrands; ++i)
        sub_[static_cast<std::size_t>(i)] = TimeCursor(&score_->StrandAt(i), 0);
    if (strand < 0 || strand >= StrandCount())
        strand = 0;
    MoveToStart(strand);
}

int STATE::StrandCount() const
{
    // The upper clamp keeps strand loops inside the fixed sub-position array, and a null score
    // gives 0 strands.
    return score_ ? std::clamp(score_->PartCount(), 0, kMaxStrands) : 0;
}

int STATE::StaveOfStrand(int i) const
{
    if (score_ == nullptr || i < 0 || i >= StrandCount())
        return -1;
    const ScoreStructure& structure = score_->Structure();
    return structure.StaveIndexOfId(structure.Parts().StaveId(i));
}

bool STATE::IsOnCurrentStave(int i) const
{
    // Strands without a stave report -1, so without the first test two of them would count as
    // sharing a stave.
    return stave_ >= 0 && StaveOfStrand(i) == stave_;
}

::StringPool* STATE::StringPool() const
{
    return score_ ? &score_->Texts().Pool() : nullptr;
}

NOTE STATE::CellItemAt(int n) const
{
    const LNK* cell = Cell();
    const ITM* item = cell ? ::CellItemAt(cell, n) : nullptr;
    return item ? item->word : NOTE();
}

bool STATE::MoveToStart(int k)
{
    const int n = StrandCount();
    if (k >= n)
        k = n - 1;
    // This must follow the upper limit: with no strands, n - 1 is -1 and is brought back to 0
    // here.
    k = std::max(k, 0);
    lineCounter_ = 0;
    barCounter_ = 0;
    current_ = k;
    stave_ = StaveOfStrand(k);
    for (int i = 0; i < n; ++i)
        sub_[static_cast<std::size_t>(i)].Rewind();
    key_ = score_ ? score_->StartKey() : 0;
    time_ = score_ ? score_->TuneSettings().TimeSig() : TIMESIG {};
    timePosition_ = 0;
    return true;
}

void STATE::ApplySignatureChanges(int direction, const LNK* cell)
{
    const ITM* key = nullptr;
    const ITM* numerator = nullptr;
    const ITM* denominator = nullptr;
    if (!CellFindSignatures(cell, nullptr, &key, &numerator, &denominator))
        return;
    // Changes are stored as differences, so going back applies the same amount with the opposite
    // sign.
    const int sign = MoveFlagsForward(direction) ? 1 : -1;
    if (key)
        KeyAddFifths(key_, sign * ItemKeyChangeAmount(&key->word));
    if (numerator)
        TimeSigAddNumerator(time_, sign * ItemTimeNumeratorAmount(&numerator->word));
    if (denominator)
        TimeSigShiftDenominator(time_, sign * ItemTimeDenominatorValue(&denominator->word));
}

// Keeps the counters and signatures in step with the current strand. Main bar lines and line
// breaks are looked for only in cells that pass the bar line test. The Coda rule comes last
// because it replaces the key and time that the signature changes have just adjusted.
void STATE::AccountCell(const LNK* cell, int direction)
{
    const int sign = MoveFlagsForward(direction) ? 1 : -1;
    if (CellHasKeyOrTimeChange(cell))
        ApplySignatureChanges(direction, cell);
    if (CellHasBarline(cell)) {
        if (CellHasMainBarline(cell))
            barCounter_ += sign;
        if (LNK::FindBarlineWithBreak(cell))
            lineCounter_ += sign;
        if (CellHasCodaBarline(cell))
            ApplyCodaContext(direction);
    }
}

// Only the key and time are taken from the moved copy; this cursor's place and counters stay as
// they are.
void STATE::ApplyCodaContext(int direction)
{
    STATE copy = *this;
    if (MoveFlagsForward(direction))
        copy.MoveToCodaJump(MoveCurrentStrandOnly);
    else
        copy.MoveToCoda(MoveCurrentStrandOnly);
    key_ = copy.key_;
    time_ = copy.time_;
}

void STATE::MoveOthers(int t, int flags)
{
    if (!MoveFlagsAllStrands(flags))
        return;
    const int n = StrandCount();
    for (int i = 0; i < n; ++i) {
        // The others move by time, not by cells, so a strand with longer notes may end up inside a
        // cell with a pending offset.
        if (i != current_)
            sub_[static_cast<std::size_t>(i)].MoveByTime(t);
    }
}

int STATE::StepForward(int flags)
{
    if (score_ == nullptr)
        return 0;
    TimeCursor& c = CurrentTimeCursor();
    // The cell is fetched before the step because it is the one being left, and its changes are
    // accounted for afterwards.
    const LNK* left = c.Cell();
    if (left == nullptr || CellHasEndOfPart(left))
        return 0;
    const int o = c.CellOffset();
    const int index = c.Index();
    const int t = c.StepForward();
    // An unchanged index means that the step did not move. The returned time cannot show this,
    // since moving over a zero-step cell also gives 0.
    if (c.Index() == index)
        return 0;
    // A pending offset means the cell was already counted when the cursor moved into it. Leaving a
    // main bar line from offset 0 takes the bar counter from 3 to 4; leaving it with an offset
    // keeps it at 4.
    if (o == 0)
        AccountCell(left, MoveForward);
    timePosition_ += t;
    MoveOthers(t, flags);
    return t;
}

int STATE::StepBack(int flags)
{
    if (score_ == nullptr)
        return 0;
    TimeCursor& c = CurrentTimeCursor();
    const LNK* cell = c.Cell();
    // With a pending offset the cursor can still step back in the first cell.
    if (cell == nullptr || (c.CellOffset() == 0 && (CellHasStartOfPart(cell) || c.AtStart())))
        return 0;
    const int t = c.StepBack();
    // Unlike in StepForward, the cell is read after the step: the one now stood on is no longer
    // behind the cursor, so its changes are undone.
    AccountCell(c.Cell(), MoveBackward);
    timePosition_ -= t;
    MoveOthers(-t, flags);
    return t;
}

int STATE::MoveToEnd(int flags)
{
    if (score_ == nullptr)
        return 0;
    const int before = timePosition_;
    const int n = StrandCount();
    for (int i = 0; i < n; ++i) {
        if (i == current_ || MoveFlagsAllStrands(flags))
            sub_[static_cast<std::size_t>(i)].MoveToEnd();
    }
    // No cells are walked here, so the signatures are computed afresh from the strand, and the
    // counters and time come from the score's tables. Lines count from 0: a table of 5 lines gives
    // 4, an empty one 0.
    key_ = 0;
    time_ = TIMESIG {};
    CurrentItemCursor().ContextAt(nullptr, &key_, &time_);
    lineCounter_ = std::max(score_->Lines().LineCount() - 1, 0);
    barCounter_ = std::max(score_->Bars().LastBarNumber(), 0);
    timePosition_ = score_->Bars().EndTime();
    return timePosition_ - before;
}

bool STATE::SelectStrand(int k)
{
    if (k < 0 || k >= StrandCount())
        return false;
    const TimeCursor& old = CurrentTimeCursor();
    // True when the old strand stands just past a bar boundary at the same moment at which strand
    // k is still at the end of the bar before. The kept counters then run ahead of k by that
    // boundary.
    const bool backOverBarline = old.CellOffset() == 0 && old.CellDuration() == 0
        && old.TimeInBarAt(MoveBackward) == 0 && StrandCursor(k).TimeInBarAt(MoveBackward) > 0;
    if (backOverBarline) {
        // The copy is made while the old strand is still current, because the way back leads over
        // that strand's cells. If the old strand has passed one main bar line and the counter is
        // 5, the copy returns to 4.
        STATE copy = *this;
        while (!copy.CurrentTimeCursor().AtStart() && copy.CellDuration() == 0) {
            const int index = copy.CellIndex();
            copy.StepBack(MoveCurrentStrandOnly);
            // Ends the loop if a step leaves the cell unchanged, as StepBack returns 0 for that as
            // well as for a zero-step cell.
            if (copy.CellIndex() == index)
                break;
        }
        lineCounter_ = copy.lineCounter_;
        barCounter_ = copy.barCounter_;
        key_ = copy.key_;
        time_ = copy.time_;
    }
    current_ = k;
    stave_ = StaveOfStrand(k);
    return true;
}

// The stave rules compare with the stave of the strand that is current on entry. An unknown rule,
// or no matching strand, leaves the choice at the current strand and returns false. With 4
// strands, rule 2 chooses strand 3.
bool STATE::SelectStrandByRule(int rule)
{
    const int n = StrandCount();
    int chosen = current_;
    const auto onStave = [&](int i, bool needBoundary) {
        return IsOnCurrentStave(i) && (!needBoundary || StrandCellOffset(i) == 0);
    };
    switch (rule) {
    case 1:
        chosen = 0;
        break;
    case 2:
        chosen = n - 1;
        break;
    case 17:
    case 0x111:
        for (int i = 0; i < n; ++i) {
            if (onStave(i, rule == 0x111)) {
                chosen = i;
                break;
            }
        }
        break;
    case 18:
    case 0x112:
        for (int i = n - 1; i >= 0; --i) {
            if (onStave(i, rule == 0x112)) {
                chosen = i;
                break;
            }
        }
        break;
    default:
        break;
    }
    if (chosen == current_)
        return false;
    // Going through SelectStrand corrects the counters at a bar boundary, which setting the strand
    // number directly would miss.
    return SelectStrand(chosen);
}
