// The line formatting driver and the fitting of the stave width to the music.
#include "notation/document/line_formatting.h"

#include "notation/cursor/line_space.h"
#include "notation/cursor/state.h"
#include "notation/document/score.h"
#include "notation/document/score_services.h"
#include "notation/document/score_wide_operations.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/note.h"
#include "notation/model/progress_report.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// The page layout's room per line (unbounded without a page layout).
class PageLineSpace : public LineSpace {
public:
    explicit PageLineSpace(const ScorePageLayout* layout)
        : layout_(layout)
    {
    }
    int LineTimeCapacity(int signatureWidth) const override
    {
        const int capacity = layout_ != nullptr ? layout_->LineTimeCapacity(signatureWidth)
                                                : ScorePageLayout::kUnboundedLine;
        return std::min(capacity, ScorePageLayout::kUnboundedLine);
    }

private:
    const ScorePageLayout* layout_;
};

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
    const PageLineSpace space(score.PageLayout());
    const int lastCell = std::max(score.StrandAt(0).Count() - 1, 1);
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
        const int index = cursor->CellIndex();
        const int side = cursor->FillLine(space);
        if (side != 0 && changed < 0)
            changed = line;
        if (from != nullptr && line < from->LineIndex(MoveForward))
            from->RecountLines();
        ++line;
        // A line that made no progress (an empty strand) ends the walk.
        if (cursor->CellIndex() == index && !cursor->AtEndOfPart())
            break;
    }
    score.Lines().SetLine(line, cursor->LineEntryHere());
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
