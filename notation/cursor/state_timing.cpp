// STATE: the tempo in force, bar numbers, the length of the current bar, the
// position's entries in the score's bar index and line table, their rebuild,
// the automatic bar numbers and the score's upbeat.
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"

#include <algorithm>

TEMPO STATE::StartTempo() const
{
    return score_ ? score_->TuneSettings().Tempo() : TEMPO {};
}

// Walks back from the cursor to the nearest tempo change, and keeps the score's start tempo if
// there is none.
TEMPO STATE::TempoAt(int direction) const
{
    TEMPO tempo = StartTempo();
    ItemCursor c = CurrentItemCursor();
    if (c.IsOutside())
        return tempo;
    // Unless the direction is forward, a change in the cell at the cursor does not count yet, so
    // the search begins one cell earlier.
    if (direction != MoveForward && CellOffset() == 0 && !c.Prev())
        return tempo;
    while (!c.TestCell(LNK::FindTempoChange) && !c.AtStart()) {
        if (!c.Prev())
            break;
    }
    // Tested again because the loop also ends at the start of the strand, where the cell may hold
    // no change.
    if (c.TestCell(LNK::FindTempoChange))
        tempo = CellTempo(c.Cell());
    return tempo;
}

// Exactly on a main bar line the forward side belongs to the following bar while the counter still
// shows the ending one. With a counter of 4, forward gives 5 and backward 4.
int STATE::BarNumberAt(int direction) const
{
    const bool next = direction == MoveForward && CellOffset() == 0 && AtMainBarline();
    return barCounter_ + (next ? 1 : 0);
}

int STATE::DisplayBarNumber() const
{
    if (score_ == nullptr)
        return BarNumberAt(MoveForward);
    // An upbeat takes one off, so that the first full bar carries the first number. With first
    // number 1, the opening bar shows 0 if it is an upbeat and 1 if not.
    const int first = score_->NumberingValue(ScoreMusic::kFirstBarNumber);
    return BarNumberAt(MoveForward) + first - (UpbeatLength() != 0 ? 1 : 0);
}

bool STATE::AtPieceStart() const
{
    return CurrentTimeInBarAt(MoveForward) == 0 && barCounter_ == 0;
}

// Looks back from the cursor to the main bar line for key, time or clef changes. The bar line's
// own cell ends the scan without being tested. Bars numbered 0 or less give false.
bool STATE::BarWithoutContextChange(int direction) const
{
    if (BarNumberAt(direction) <= 0)
        return false;
    ItemCursor c = CurrentItemCursor();
    if (c.IsOutside())
        return false;
    if (direction == MoveBackward && CellOffset() == 0)
        c.Prev();
    while (!c.AtMainBarline() && !c.AtStart()) {
        if (c.TestCell(CellHasKeyChange) || c.HasTimeChange() || c.TestCell(CellHasClefOrClefChange))
            return false;
        if (!c.Prev())
            break;
    }
    return true;
}

int STATE::BarLengthAt(int direction) const
{
    return TimeSigBarLength(TimeSignatureAt(direction));
}

// True when the strand stops without a closing bar line; length is then the time reached,
// otherwise the full bar length. The loop steps before testing, so a cursor on a bar line measures
// the bar after it. A bad strand or an outside cursor leaves length unwritten.
bool STATE::StrandBarEnd(int strand, int* length) const
{
    if (strand < 0 || strand >= StrandCount())
        return false;
    TimeCursor c = StrandCursor(strand);
    if (c.IsOutside())
        return false;
    do {
        const int index = c.Index();
        c.StepForward();
        if (c.Index() == index)
            break;
    } while (!c.AtBarline() && !c.AtEnd());
    const bool end = c.AtEnd() && !c.AtBarline();
    if (length)
        *length = end ? c.TimeInBarAt(MoveBackward) : BarLength();
    return end;
}

// Adds t to the time already filled at the end of the current bar. With a bar length of 960 and
// 720 filled, a t of 240 still fits and 241 does not.
bool STATE::BarHasRoomFor(int t) const
{
    TimeCursor c = CurrentTimeCursor();
    if (c.IsOutside())
        return false;
    do {
        const int index = c.Index();
        c.StepForward();
        if (c.Index() == index)
            break;
    } while (!c.AtMainBarline() && !c.AtEnd());
    return BarLength() >= t + c.TimeInBarAt(MoveBackward);
}

int STATE::BarStartTime() const
{
    return score_ ? score_->Bars().At(barCounter_) : 0;
}

int STATE::BarLengthFromIndex() const
{
    return score_ ? score_->Bars().BarLength(barCounter_) : 0;
}

int STATE::NextBarStartTime() const
{
    return score_ ? score_->Bars().At(barCounter_ + 1) : 0;
}

// Without a score the result is -2, not the 0 that the neighbouring lookups give.
int STATE::LastBarNumber() const
{
    return score_ ? score_->Bars().LastBarNumber() : -2;
}

int STATE::LineFirstBarOf(int line) const
{
    return score_ ? score_->Lines().FirstBar(line) : 0;
}

// The start time is that of the cell's beginning, so the offset inside the cell is taken off. At a
// signature change the cell's gap is added to it, and the room left for the change is kept from
// going below 0.
LineEntry STATE::LineEntryHere() const
{
    LineEntry entry;
    entry.firstBar = BarNumberAt(MoveForward);
    entry.key = KeyAt(MoveForward);
    entry.startTime = timePosition_ - CellOffset();
    const bool change = AnyStrandAtSignatureChange();
    if (change)
        entry.startTime += NoteWidthsToTenths(CellAttribute()); // the gap counts in note widths
    entry.margin = MaxSignatureWidth();
    entry.changeRoom = change ? std::max(0, BarlineClearance() - CellAttribute()) : 0;
    return entry;
}

// Rewrites the entries from the cursor onwards, using a copy to walk so that this cursor does not
// move. Entries before the cursor are kept, so they must already be right unless the walk begins
// at the start of the part.
void STATE::RebuildBarAndLineTables()
{
    if (score_ == nullptr)
        return;
    BarIndex& bars = score_->Bars();
    LineTable& lines = score_->Lines();
    STATE w = *this;
    int line = w.LineIndex(MoveBackward);
    if (w.CellOffset() == 0 && w.CurrentTimeCursor().AtStart()) {
        // From the start of the part the first entries are made too.
        bars.Set(0, 0);
        lines.SetLine(0, w.LineEntryHere());
    }
    const auto visit = [&] {
        // The counter still shows the bar that ends here, so this position is stored as the start
        // of the next one.
        if (w.AtMainBarline() || w.AtEndOfPart())
            bars.Set(w.barCounter_ + 1, w.timePosition_);
        if (w.AtLineBreak() && !w.AtEndOfPart()) {
            ++line;
            lines.SetLine(line, w.LineEntryHere());
        }
    };
    // The cell at the cursor has to be handled before the first step, or a bar line or line break
    // there would be missed.
    visit();
    while (!w.AtEndOfPart() && !w.CurrentTimeCursor().AtEnd()) {
        const int index = w.CellIndex();
        w.StepForward(0);
        if (w.CellIndex() == index)
            break;
        visit();
    }
    // The end entry describes the end of the music.
    lines.SetLine(line + 1, w.LineEntryHere());
    // Drops entries left from a longer table. If the last line is 3, the end entry is 4 and five
    // entries remain.
    lines.TruncateTo(line + 2);
}

// Sets or clears the automatic number on the bar lines of each strand, from the cursor's position
// on, and returns how many bar lines with bar info it visited, counted over all strands.
int STATE::ApplyBarNumberInterval()
{
    if (score_ == nullptr)
        return 0;
    const int interval = score_->BarNumberInterval();
    const int upbeat = UpbeatLength() != 0 ? -1 : 0;
    int visited = 0;
    const int n = StrandCount();
    for (int s = 0; s < n; ++s) {
        ItemCursor c = StrandItemCursor(s);
        if (c.IsOutside())
            continue;
        // Goes back to the nearest bar line that shows a number, so that counting continues from
        // there and not from the cursor.
        while (!c.AtStart()) {
            const BARINFO* info = c.AtMainBarline() ? c.BarInfo() : nullptr;
            if (info != nullptr && BarInfoShowsNumber(info))
                break;
            if (!c.Prev())
                break;
        }
        // From the start, an upbeat begins the count at -1, so its own bar line is not counted.
        // With interval 5 the fifth bar line gets the number, or the sixth after an upbeat.
        int count = c.AtStart() ? upbeat : 0;
        while (c.Next() && c.IsValid()) {
            BARINFO* info = c.AtMainBarline() ? c.BarInfo() : nullptr;
            if (info != nullptr) {
                ++visited;
                if (interval > 0) {
                    ++count;
                    // A bar line with a number of its own restarts the count. The count of 0 is
                    // then below the interval, so its automatic number is cleared.
                    if (BarInfoNumbered(info))
                        count = 0;
                    if (count < interval) {
                        BarInfoClearAutoNumber(info);
                    } else {
                        BarInfoSetAutoNumber(info);
                        count = 0;
                    }
                } else {
                    // An interval of 0 or less turns automatic numbering off for the bar lines
                    // passed.
                    BarInfoClearAutoNumber(info);
                }
            }
            if (c.AtEnd())
                break;
        }
    }
    return visited;
}

int STATE::UpbeatLength() const
{
    return score_ != nullptr ? ScoreUpbeatLength(*score_) : 0;
}

// Measures the first bar of each strand; those that are short of or beyond the full length must
// all agree. With a full length of 960, strands of 240, 960 and 240 give 240, while 240 and 480
// give 0. If each strand is full, or none can be read, the result is 0.
int ScoreUpbeatLength(const ScoreMusic& music)
{
    const int full = TimeSigBarLength(music.TuneSettings().TimeSig());
    int candidate = -1;
    const int n = std::clamp(music.PartCount(), 0, STATE::kMaxStrands);
    for (int i = 0; i < n; ++i) {
        // The cursor only reads the strand.
        TimeCursor c(const_cast<Strand*>(&music.StrandAt(i)), 0);
        if (c.IsOutside())
            continue;
        c.Rewind();
        while (!c.AtEnd()) {
            const int index = c.Index();
            c.StepForward();
            if (c.Index() == index || c.AtMainBarline())
                break;
        }
        // Taken from the backward side, so at the bar line it is the time filled before it, not
        // the start of the next bar.
        const int length = c.TimeInBarAt(MoveBackward);
        if (length == full)
            continue;
        // A first bar still being written (no bar line closes it yet) is no
        // upbeat: only a bar line put in early makes one.
        if (length == 0 || !c.AtMainBarline())
            return 0;
        if (candidate < 0)
            candidate = length;
        else if (length != candidate)
            return 0;
    }
    return candidate < 0 ? 0 : candidate;
}
