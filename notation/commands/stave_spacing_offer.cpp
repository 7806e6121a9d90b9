/*
 * Reads the room around the staves from the score's page plan and, after an optional question,
 * widens it through the view.
 */
#include "notation/commands/stave_spacing_offer.h"

#include "notation/commands/edit_view.h"
#include "notation/commands/view_setup.h"
#include "notation/score/score.h"
#include "notation/score/score_page_layout.h"

#include <algorithm>

std::optional<StaveGaps> ScoreStaveRoom(const Score& score)
{
    const ScorePageLayout* layout = score.PageLayout();
    if (layout == nullptr)
        return std::nullopt;
    return layout->StaveRoom();
}

EditResult ScoreStaveSpacingIncrease(EditView& view, Score& score, int shortfall, bool ask)
{
    ScorePageLayout* layout = score.PageLayout();
    // Without the shortfall test, zero would still widen the room by 2 steps below.
    if (layout == nullptr || shortfall <= 0)
        return EditResult(false);
    if (ask && !view.AskYesNo(kAskWidenStaveSpacing))
        return EditResult(false);
    // With a margin of 10, a shortfall of 1 gives 12 and one of 5 gives 15.
    const int margin = layout->StaveRoom().StaveMargin() + std::max(shortfall, 2);
    return view.WidenStaveRoom(score, margin);
}

EditResult EditView::WidenStaveRoom(Score& score, int margin)
{
    ScorePageLayout* layout = score.PageLayout();
    // A refused margin returns before any relayout.
    if (layout == nullptr || !layout->SetStaveRoom(margin))
        return EditResult(false);
    RelayoutWholeScore(*this, true);
    return EditResult(true);
}
