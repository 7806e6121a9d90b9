// The line formatting driver and the fitting of the stave width to the music.
#include "notation/document/line_formatting.h"

#include "notation/cursor/line_space.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/document/score_services.h"
#include "notation/document/score_wide_operations.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/note.h"
#include "notation/model/progress_report.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

namespace {

// The page layout's room on one line (unbounded without a page layout):
// the first line's stave names leave it less than the later lines.
class PageLineSpace : public LineSpace {
public:
    PageLineSpace(const ScorePageLayout* layout, int line)
        : layout_(layout)
        , line_(line)
    {
    }
    int LineTimeCapacity(int signatureWidth) const override
    {
        const int capacity = layout_ != nullptr ? layout_->LineTimeCapacity(signatureWidth, line_)
                                                : ScorePageLayout::kUnboundedLine;
        return std::min(capacity, ScorePageLayout::kUnboundedLine);
    }

private:
    const ScorePageLayout* layout_;
    int line_;
};

// The page's room, at most `room`: a line of the balanced last lines.
class BoundedLineSpace : public LineSpace {
public:
    BoundedLineSpace(const LineSpace& page, int room)
        : page_(page)
        , room_(room)
    {
    }
    int LineTimeCapacity(int signatureWidth) const override
    {
        return std::min(page_.LineTimeCapacity(signatureWidth), room_);
    }

private:
    const LineSpace& page_;
    int room_;
};

// How many of the last lines are balanced against each other.
constexpr int kBalancedLines = 4;

// The bars ending the lines (the first bar of each next line, the last one
// the end) that share the bars from `first` to `end` (bar starts `times`,
// indexed from `first`; times[end - first] is the end of the music) among
// `lines` lines no wider than `widest`, with widths as even as can be (the
// least sum of squared widths; on a tie, earlier lines hold more). Empty
// when there is no such share.
std::vector<int> EvenLineEnds(const std::vector<std::int64_t>& times, int lines, std::int64_t widest)
{
    const int bars = static_cast<int>(times.size()) - 1;
    if (bars < lines || lines < 1)
        return {};
    constexpr std::int64_t kNone = -1;
    // cost[k][j]: the least sum for bars 0..j-1 in k lines; from[k][j]: the
    // start of the k-th line.
    std::vector<std::vector<std::int64_t>> cost(lines + 1, std::vector<std::int64_t>(bars + 1, kNone));
    std::vector<std::vector<int>> from(lines + 1, std::vector<int>(bars + 1, 0));
    cost[0][0] = 0;
    for (int k = 1; k <= lines; ++k) {
        for (int j = k; j <= bars; ++j) {
            // Later starts give shorter lines: walk back from the nearest.
            for (int i = j - 1; i >= k - 1; --i) {
                const std::int64_t width = times[j] - times[i];
                if (width > widest)
                    break;
                if (cost[k - 1][i] == kNone)
                    continue;
                const std::int64_t c = cost[k - 1][i] + width * width;
                if (cost[k][j] == kNone || c < cost[k][j] || (c == cost[k][j] && i > from[k][j])) {
                    cost[k][j] = c;
                    from[k][j] = i;
                }
            }
        }
    }
    if (cost[lines][bars] == kNone)
        return {};
    std::vector<int> ends(lines);
    for (int k = lines, j = bars; k > 0; --k) {
        ends[k - 1] = j;
        j = from[k][j];
    }
    return ends;
}

// Fills lines from `start` (line `line`) to the end of the part, line k
// with the page's room bounded by rooms[k] (the page's room past the
// rooms given); the line starts are recorded in `table`. The first bars of
// the lines after each line, in `nextBars`.
void FillBoundedLines(STATE& start, const ScorePageLayout* layout, const std::vector<int>& rooms,
    LineTable& table, int line, std::vector<int>& nextBars)
{
    nextBars.clear();
    while (!start.AtEndOfPart()) {
        const std::size_t k = nextBars.size();
        const PageLineSpace page(layout, line + static_cast<int>(k));
        const BoundedLineSpace space(page, k < rooms.size() ? rooms[k] : ScorePageLayout::kUnboundedLine);
        table.SetLine(line + static_cast<int>(k), start.LineEntryHere());
        const int index = start.CellIndex();
        start.FillLine(space);
        nextBars.push_back(start.LineEntryHere().firstBar);
        if (start.CellIndex() == index && !start.AtEndOfPart())
            break;
    }
}

// Published music does not leave a short last line under full ones: when
// the last line is less than half as wide as the widest line before it, the
// last lines (at most kBalancedLines, from `starts`) share their bars as
// evenly as the room of the lines allows, without needing more lines than
// the full lines did. `cursor` ends at the end of the part and `line` is the
// index of the end entry. True when a line start moved.
bool BalanceLastLines(Score& score, const std::deque<STATE>& starts, int firstLine,
    const ScorePageLayout* layout, std::unique_ptr<STATE>& cursor, int& line)
{
    const int lines = static_cast<int>(starts.size());
    if (lines < 2 || PageLineSpace(layout, firstLine).LineTimeCapacity(0) >= ScorePageLayout::kUnboundedLine)
        return false;
    const LineTable& table = score.Lines();
    const int first = table.FirstBar(firstLine);
    const int end = table.FirstBar(firstLine + lines);
    if (end - first < lines || end - first > 4096)
        return false;
    std::vector<std::int64_t> times;
    for (int bar = first; bar < end; ++bar)
        times.push_back(score.Bars().At(bar));
    times.push_back(table.StartTime(firstLine + lines));
    // No line may be wider than the widest full line.
    std::int64_t widest = 0;
    for (int i = 0; i + 1 < lines; ++i)
        widest = std::max<std::int64_t>(widest, table.StartTime(firstLine + i + 1) - table.StartTime(firstLine + i));
    // A last line at least half as wide as the widest stands as it is.
    if (2 * (times.back() - table.StartTime(firstLine + lines - 1)) >= widest)
        return false;
    const std::vector<int> ends = EvenLineEnds(times, lines, widest);
    std::vector<int> greedyEnds;
    for (int i = 1; i <= lines; ++i)
        greedyEnds.push_back(table.FirstBar(firstLine + i) - first);
    if (ends.empty() || ends == greedyEnds)
        return false;
    // Each line's room reaches half way into the bar after its last bar.
    std::vector<int> rooms;
    for (int k = 0; k + 1 < lines; ++k) {
        const std::int64_t start = times[k == 0 ? 0 : ends[k - 1]];
        const std::int64_t room = (times[ends[k]] + times[ends[k] + 1]) / 2 - start;
        rooms.push_back(static_cast<int>(std::clamp<std::int64_t>(room, 1, ScorePageLayout::kUnboundedLine)));
    }
    std::vector<LineEntry> greedy;
    for (int i = 0; i <= lines; ++i)
        greedy.push_back(table.Entry(firstLine + i));
    std::vector<int> nextBars;
    *cursor = starts.front();
    FillBoundedLines(*cursor, layout, rooms, score.Lines(), firstLine, nextBars);
    bool planned = nextBars.size() == static_cast<std::size_t>(lines);
    for (std::size_t k = 0; planned && k < nextBars.size(); ++k)
        planned = nextBars[k] - first == ends[k] || k + 1 == nextBars.size();
    if (!planned) {
        // The lines did not fall as measured: the full lines stand.
        *cursor = starts.front();
        FillBoundedLines(*cursor, layout, {}, score.Lines(), firstLine, nextBars);
    }
    line = firstLine + static_cast<int>(nextBars.size());
    score.Lines().SetLine(line, cursor->LineEntryHere());
    for (int i = 0; i <= lines; ++i) {
        if (!(score.Lines().Entry(firstLine + i) == greedy[i]))
            return true;
    }
    return static_cast<int>(nextBars.size()) != lines;
}

// Dissolves every multi-bar rest that a line break cuts (one-stave scores).
void DissolveCutBarsRests(Score& score, STATE* from)
{
    STATE cursor = from != nullptr ? *from : STATE(&score, 0);
    if (from == nullptr)
        cursor.MoveToStart(0);
    // Every round moves past a line break or removes cells, so the walk is
    // bounded by the cells of the strand.
    int rounds = 2 * score.StrandAt(cursor.CurrentStrand()).Count() + 2;
    while (!cursor.AtEndOfPart() && rounds-- > 0) {
        cursor.SeekLineBreak(MoveForward | MoveStepFirst);
        if (!cursor.InMultiBarRest())
            continue;
        const int time = cursor.TimePosition();
        cursor.SeekCode(kBarsRestEnd, MoveForward | MoveInclusive);
        if (cursor.AtBarsRestEnd())
            cursor.RemoveBarLevelCell(0);
        cursor.SeekCode(kBarsRestStart, MoveBackward | MoveStepFirst);
        if (cursor.AtBarsRestStart())
            cursor.RemoveBarLevelCell(0);
        cursor.MoveToTime(time - 1, 0);
        cursor.SeekLineBreak(MoveForward | MoveInclusive);
    }
    if (from != nullptr) {
        std::pair<int, int> extent;
        from->CurrentTimeCursor().SetInBarsRest(from->CurrentItemCursor().BarsRestExtent(&extent));
    }
}

} // namespace

bool FormatLines(Score& score, STATE* from, bool oneLineEarlier, int* firstChanged, bool showProgress)
{
    auto cursor = std::make_unique<STATE>(&score, 0);
    if (from != nullptr)
        *cursor = *from;
    else
        cursor->MoveToStart(0);
    // The whole score is laid out for the name margins of its present stave
    // names (the first line's room is the stave width less the full names).
    if (from == nullptr)
        score.FitStaveLabels();
    const int staves = score.Structure().StaveCount();
    if (showProgress)
        ProgressMarkStep(kFormattingChecklistItem, 2);
    if (from != nullptr) {
        cursor->SeekLineBreak(MoveBackward | MoveInclusive);
        if (oneLineEarlier && cursor->LineIndex(MoveForward) != 0)
            cursor->SeekLineBreak(MoveBackward | MoveStepFirst);
    }
    int line = cursor->LineIndex(MoveForward);
    int changed = -1;
    const int lastCell = std::max(score.StrandAt(0).Count() - 1, 1);
    // The old line starts from the first line laid out here: the balanced
    // last lines count as changed when they differ from these.
    const int firstLine = line;
    std::vector<LineEntry> before;
    for (int i = firstLine; i < score.Lines().Count(); ++i)
        before.push_back(score.Lines().Entry(i));
    std::deque<STATE> lastStarts;
    std::vector<int> changedLines;
    while (!cursor->AtEndOfPart()) {
        if (showProgress) {
            char text[64];
            std::snprintf(text, sizeof text, "Formatting line %d", line);
            if (ProgressShowFraction(1, cursor->StrandCellIndex(0), lastCell, text) != 0) {
                score.AddStatus(ScoreLayout::kStatusCancelled);
                return false;
            }
        }
        score.Lines().SetLine(line, cursor->LineEntryHere());
        lastStarts.push_back(*cursor);
        if (lastStarts.size() > kBalancedLines)
            lastStarts.pop_front();
        const int index = cursor->CellIndex();
        const int side = cursor->FillLine(PageLineSpace(score.PageLayout(), line));
        if (side != 0)
            changedLines.push_back(line);
        if (from != nullptr && line < from->LineIndex(MoveForward))
            from->RecountLines();
        ++line;
        // A line that made no progress (an empty strand) ends the walk.
        if (cursor->CellIndex() == index && !cursor->AtEndOfPart())
            break;
    }
    score.Lines().SetLine(line, cursor->LineEntryHere());
    const int tailLine = line - static_cast<int>(lastStarts.size());
    if (BalanceLastLines(score, lastStarts, tailLine, score.PageLayout(), cursor, line)) {
        // A balanced line changed when its end (the next line's start) is
        // not where it was before this layout, whatever the full-room pass
        // did to it.
        for (int i = tailLine + 1; i <= line && changed < 0; ++i) {
            const int k = i - firstLine;
            if (k >= static_cast<int>(before.size()) || !(score.Lines().Entry(i) == before[k]))
                changed = i - 1;
        }
        for (const int i : changedLines) {
            if (i < tailLine && (changed < 0 || i < changed))
                changed = i;
        }
        if (from != nullptr)
            from->RecountLines();
    } else {
        for (const int i : changedLines) {
            if (changed < 0 || i < changed)
                changed = i;
        }
    }
    score.Lines().TruncateTo(line + 1);
    score.Bars().TruncateTo(cursor->BarCounter() + 2);
    score.UpdatePageCount();
    score.UpdateLineCount();
    if (staves < 2)
        DissolveCutBarsRests(score, from);
    cursor.reset();
    if (changed >= 0 && firstChanged != nullptr)
        *firstChanged = changed;
    if (showProgress)
        ProgressMarkStep(kFormattingChecklistItem, 1);
    return changed >= 0;
}

int FirstOverfullLine(const Score& score)
{
    const ScorePageLayout* layout = score.PageLayout();
    if (layout == nullptr)
        return -1;
    const LineTable& lines = score.Lines();
    for (int n = 0; n < lines.LineCount(); ++n) {
        // A line of one bar keeps it whatever its width: a new break cannot
        // mend it.
        if (lines.FirstBar(n + 1) - lines.FirstBar(n) < 2)
            continue;
        // The test of the line filling: the line's closing bar line (with
        // the room of the next line's key and time changes) at most at the
        // last position the line's capacity reaches.
        const std::int64_t last = static_cast<std::int64_t>(lines.StartTime(n))
            + PageLineSpace(layout, n).LineTimeCapacity(lines.Margin(n)) - 1;
        const std::int64_t end = static_cast<std::int64_t>(lines.StartTime(n + 1))
            + NoteWidthsToTenths(std::max(lines.NextChangeRoom(n), 0));
        if (end > last)
            return n;
    }
    return -1;
}

bool RebreakOverfullLines(Score& score)
{
    if (FirstOverfullLine(score) < 0)
        return false;
    FormatLines(score, nullptr, false, nullptr, false);
    return true;
}

bool FormatFrom(Score& score, STATE* from)
{
    return FormatLines(score, from, false, nullptr, false);
}

std::uint32_t CheckAndFormat(Score& score, const char* title, std::uint32_t options, bool showProgress)
{
    score.ClearLineBreaks();
    const std::uint32_t result = CurrentScoreServices().CheckScore(score, title, options, showProgress);
    FormatLines(score, nullptr, false, nullptr, showProgress);
    score.FitStaveLabels();
    return result;
}

int FitStaveWidthToMusic(Score& score)
{
    ScorePageLayout* layout = score.PageLayout();
    if (layout == nullptr)
        return 0;
    const PageFigures page = layout->Figures();
    // The widest bar in positions (tenths of a note width), as a page width.
    const int widest = (WidestBar(score) + NoteWidthTenths - 1) / NoteWidthTenths;
    if (page.staveWidth >= widest)
        return 0;
    if (widest > page.pageWidth - 2 && widest > 0) {
        const int size
            = static_cast<int>(static_cast<long long>(page.drawerSize) * (page.pageWidth - 4) / widest);
        if (size < page.drawerSize) {
            if (size <= 2)
                layout->ApplyMusicFont(layout->DefaultMusicFontId(), 2);
            else
                layout->ApplyMusicFont(page.musicFontId, size);
        }
    }
    layout->SetStaveWidth(widest);
    score.FitStaveLabels();
    bool shortLabels = true;
    if (score.Structure().ShowsStaveLabels()) {
        const PageFigures now = layout->Figures();
        shortLabels = now.pageWidth < 10 * now.labelWidth || now.textWidth < now.labelWidth;
    }
    layout->SetShortLabels(shortLabels);
    layout->RederiveDrawer();
    return 0;
}
