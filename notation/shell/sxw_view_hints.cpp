// How a score view follows the updates of its document (update hints), and
// the functions that send them.
#include "notation/shell/sxw_view.h"

#include "notation/cursor/range_snapshot.h"
#include "notation/score/score.h"
#include "notation/shell/printer_page_layout.h"

#include <algorithm>

// Keeps a view's caret, block, page metrics and picture in step with changes to the score. A
// sender at the end wraps the change in a ViewUpdateHint on its own stack and hands it to the
// document, whose views receive it here and pass it to ApplyHint, which picks the work by the
// hint's code. The integer argument is only tested for zero; a zero or a null object means a plain
// full repaint. Handlers that move cursors hide the caret first and show it last, and full
// repaints set dirty_ before the viewport is updated.
void CSxwView::OnDocumentUpdate(SxwDocView* /*sender*/, int hint, void* object)
{
    if (hint == 0 || object == nullptr) {
        SyncPageCount(false);
        dirty_ = true;
        viewport()->update();
        return;
    }
    ApplyHint(static_cast<const ViewUpdateHint*>(object));
}

// Returns true when the counts were written and the scroll bars refreshed. Without force, equal
// counts end the call early, which makes it cheap to call before each line invalidation.
bool CSxwView::SyncPageCount(bool force)
{
    const ::Score* score = GetScore();
    if (score == nullptr)
        return false;
    const int pages = PageCount();
    const int lines = score->LineCount();
    PageMetrics& m = drawer_->Metrics();
    if (!force && m.PageCount() == pages && m.LineCount() == lines)
        return false;
    m.SetPageCount(pages);
    m.SetLineCount(lines);
    UpdateScrollBars();
    return true;
}

void CSxwView::Relayout()
{
    PrinterPageLayout* layout = PrinterLayoutOf(GetScore());
    if (layout == nullptr)
        return;
    caret_.Hide();
    // The view's own scale factors are read before the copy overwrites the metrics, so the zoom
    // survives the new layout.
    const CSize factors = drawer_->Metrics().ScaleFactors();
    drawer_->Metrics().ScaledCopy(layout->Metrics(), factors.cx, factors.cy);
    // Forced, so that the scroll bars are refreshed even if the copied metrics already hold the
    // same counts.
    SyncPageCount(true);
    caret_.RewindKeepTime(false);
    caret_.Show();
    dirty_ = true;
    viewport()->update();
}

// The low bits say where the caret goes, and the first that applies wins: the block, then 0x40 the
// saved position, 0x10 the start, 0x20 the end. Bit 0x1 ends the block and 0x100 rebuilds its
// cursors. For example 0x140 with a drawn block ends it, rebuilds it and restarts it; without a
// block the caret goes back to its saved position.
void CSxwView::ResyncCaret(std::uint32_t f)
{
    const bool block = IsBlockSelected();
    const bool drawn = (selection_.Flags() & BLOC::kHighlightDrawn) != 0;
    bool end = block && ((f & 0x1u) != 0 || (f & 0x100u) != 0);
    bool toBlock = (f & 0x2u) != 0 || (block && (f & 0x1u) == 0);
    // A block whose highlight is not drawn is neither ended nor restarted here, and the caret
    // follows the remaining bits.
    if (toBlock && !drawn) {
        toBlock = false;
        if (block)
            end = false;
    }
    const bool rebuild = block && (f & 0x100u) != 0;
    caret_.Hide();
    if (end)
        caret_.EndBlock();
    if (rebuild) {
        // The snapshot must be taken before the start cursor is rewound, because the rewind loses
        // the place that Restore puts back.
        const RangeSnapshot snapshot(selection_);
        selection_.Start().MoveToStart(selection_.Start().CurrentStrand());
        selection_.Restore(snapshot);
    }
    if (toBlock) {
        caret_.RestartBlock();
        caret_.MoveToSelection();
    } else if ((f & 0x40u) != 0) {
        const CaretPosition p = caret_.SavedPosition();
        caret_.MoveToStart(caret_.CurrentStrand());
        caret_.GoTo(p);
    } else if ((f & 0x10u) != 0) {
        caret_.MoveToStart(caret_.CurrentStrand());
    } else if ((f & 0x20u) != 0) {
        caret_.Rewind();
        caret_.MoveToEnd(0);
    }
    caret_.Show();
}

// Finds the caret and the block again by their times, walking from the start of the strand. All
// times are read before the first cursor moves.
void CSxwView::ReseekByTime()
{
    const bool block = IsBlockSelected();
    const bool drawn = (selection_.Flags() & BLOC::kHighlightDrawn) != 0;
    const int t = caret_.TimePosition();
    const int ts = selection_.Start().TimePosition();
    const int te = selection_.End().TimePosition();
    const int tw = selection_.Working().TimePosition();
    caret_.Hide();
    caret_.MoveToStart(caret_.CurrentStrand());
    caret_.MoveToTime(t, 0);
    if (block) {
        // The flags are read before EndBlock can change them; the bits within 0x6C00 are handed to
        // the block begun again below.
        const std::uint32_t flags = selection_.Flags();
        if (drawn)
            caret_.EndBlock();
        selection_.SetAllCursors(caret_);
        selection_.Start().MoveToTime(ts, 0);
        selection_.End().MoveToTime(te, 0);
        selection_.Working().MoveToTime(tw, 0);
        caret_.MoveToSelection();
        if (drawn)
            caret_.BeginBlock(flags & 0x6C00u);
    } else {
        selection_.SetAllCursors(caret_);
    }
    caret_.Show();
}

// The meaning of value depends on the code: flag bits, a line number, a yes or no, a signed time
// or two packed lines. Unknown codes are ignored.
void CSxwView::ApplyHint(const ViewUpdateHint* hint)
{
    if (hint == nullptr || GetScore() == nullptr)
        return;
    const bool extend = (hint->flags & 1u) != 0;
    switch (hint->code) {
    case ViewUpdateHint::kResync:
        ResyncCaret(hint->value);
        break;
    case ViewUpdateHint::kRedrawRange:
        // The lines the range covers are repainted (no range: the view).
        if (const auto* range = static_cast<const BLOC*>(hint->data)) {
            const int a = range->Start().LineCounter();
            const int b = range->End().LineCounter();
            SyncPageCount(false);
            drawer_->InvalidateLines(std::min(a, b), std::max(a, b), extend);
        } else {
            dirty_ = true;
            viewport()->update();
        }
        break;
    case ViewUpdateHint::kInvalidateLine:
        SyncPageCount(false);
        drawer_->InvalidateLine(static_cast<int>(hint->value), extend);
        break;
    case ViewUpdateHint::kRelayout:
        Relayout();
        break;
    case ViewUpdateHint::kRebind:
        AbandonEditor();
        if (const auto* place = static_cast<const PagePosition*>(hint->data)) {
            // Copied first, so that the rebind cannot change the values through the pointer.
            const PagePosition copy = *place;
            RebindKeepingMusicFont();
            drawer_->Area().page = copy.page;
            drawer_->Area().origin = CPoint(copy.originX, copy.originY);
            UpdateScrollBars();
        } else {
            RebindKeepingMusicFont();
        }
        break;
    case ViewUpdateHint::kSyncPageCount:
        SyncPageCount(hint->value != 0);
        break;
    case ViewUpdateHint::kLeadIn:
        // The score's upbeat changed: bar numbers count from the new lead-in.
        if (drawer_->LeadInTime() != static_cast<std::int32_t>(hint->value)) {
            drawer_->SetLeadInTime(static_cast<std::int32_t>(hint->value));
            dirty_ = true;
            viewport()->update();
        }
        break;
    case ViewUpdateHint::kReseekByTime:
        ReseekByTime();
        break;
    case ViewUpdateHint::kInvalidateAll:
        dirty_ = true;
        viewport()->update();
        break;
    case ViewUpdateHint::kInvalidateLineAndAbove:
        SyncPageCount(false);
        drawer_->InvalidateLineAndAbove(static_cast<int>(hint->value), extend);
        break;
    case ViewUpdateHint::kInvalidateLines:
        SyncPageCount(false);
        drawer_->InvalidateLines(static_cast<int>(static_cast<std::int16_t>(hint->value & 0xFFFFu)),
            static_cast<int>(hint->value >> 16), extend);
        break;
    default:
        break;
    }
}

// ---- Senders ------------------------------------------------------------------------------

void ViewBroadcastHint(CSxwView& view, bool all, ViewUpdateHint& hint)
{
    // The hint is passed by address and usually lives in the calling function, so views must not
    // keep the pointer.
    view.Document().UpdateAllViews(all ? nullptr : &view, static_cast<int>(hint.code), &hint);
}

void ViewSendResync(CSxwView& view, std::uint32_t flags, bool all)
{
    ViewUpdateHint hint(ViewUpdateHint::kResync, flags);
    ViewBroadcastHint(view, all, hint);
}

void ViewResyncCaret(CSxwView& view, bool all)
{
    ViewSendResync(view, 0x140, all);
}

// Bit 0x2 also ends a selected block, before the views are told; the result says whether that
// happened. The range must stay alive until the broadcast returns.
bool ViewRedrawRange(CSxwView& view, BLOC& range, int flags)
{
    const bool ended = (flags & 0x2) != 0 && view.IsBlockSelected() && view.EndBlockSelection();
    ViewUpdateHint hint(ViewUpdateHint::kRedrawRange, static_cast<std::uint32_t>(flags) & 0xFFFFu, &range);
    ViewBroadcastHint(view, true, hint);
    return ended;
}

void ViewRelayout(CSxwView& view)
{
    ViewUpdateHint hint(ViewUpdateHint::kRelayout, 0);
    ViewBroadcastHint(view, true, hint);
}

void ViewSyncPageCount(CSxwView& view, bool force)
{
    ViewUpdateHint hint(ViewUpdateHint::kSyncPageCount, force ? 1u : 0u);
    ViewBroadcastHint(view, true, hint);
}

