// The view's undo steps (the state kept with each step, undo and redo) and
// its edit and blit timing with the timing report.
#include "notation/shell/sxw_view.h"

#include "notation/cursor/range_snapshot.h"
#include "notation/shell/text_entry.h"

#include <chrono>
#include <cstdio>

namespace {
// Where the in-place editor stood when a step was taken.
struct EditorPlace {
    bool open = false;
    CursorPosition at {};
    int line = -1;
    int textCursor = 0;
};

// What a view keeps with an undo step besides its caret.
struct ViewStepState {
    RangeSnapshot selection;
    PagePosition place;
    EditorPlace editor;
};

// The high-resolution counter in nanoseconds (never 0 once running).
std::uint64_t Counter()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) | 1u;
}
constexpr double kCountsPerMs = 1e6;
} // namespace

ViewState CSxwView::TakeViewState() const
{
    ViewState state;
    state.caret = caret_.SavedPosition();
    EditorPlace editor;
    if (IsTextEntryOpen()) {
        editor.open = true;
        editor.at = textEntry_->Cursor().Position();
        editor.line = textEntry_->LyricLine();
        editor.textCursor = textEntry_->cursorPosition();
    }
    state.view = ViewStepState { RangeSnapshot(selection_),
        PagePosition { drawer_->Area().page, drawer_->Area().origin.x, drawer_->Area().origin.y }, editor };
    return state;
}

bool CSxwView::BeginUndoStep(std::int32_t label, bool force)
{
    StartEditTimer();
    if (GetScore() == nullptr)
        return false;
    // An edit never runs under a playing score: the playback stops first.
    document_.EndPlayback();
    return document_.Document().BeginUndoStep(label, TakeViewState(), force);
}

bool CSxwView::EndUndoStep(bool succeeded)
{
    const bool ok = GetScore() != nullptr && document_.Document().EndUndoStep(succeeded);
    if (succeeded)
        SetModified();
    StopEditTimer();
    return ok;
}

void CSxwView::BreakUndoMerge()
{
    document_.Document().ForceNextStep();
}

bool CSxwView::UndoRedo(bool redo)
{
    if (GetScore() == nullptr)
        return false;
    // Undo and redo exchange the score a playback reads: it stops first.
    document_.EndPlayback();
    const bool block = IsBlockSelected();
    // The view as it is now goes to the store for the opposite step.
    ViewState state = TakeViewState();
    caret_.Hide();
    if (block)
        caret_.EndBlock();
    const bool ok = redo ? document_.Document().RedoEdit(state) : document_.Document().UndoEdit(state);
    if (ok) {
        const auto* kept = std::any_cast<ViewStepState>(&state.view);
        PagePosition place = kept != nullptr ? kept->place : PagePosition {};
        ViewUpdateHint hint(ViewUpdateHint::kRebind, 0, &place);
        document_.UpdateAllViews(nullptr, static_cast<int>(hint.code), &hint);
        caret_.GoTo(state.caret);
        if (kept != nullptr) {
            selection_.Restore(kept->selection);
            selection_.ClearFlags(BLOC::kScopeStrand | BLOC::kScopeStave);
            selection_.SetFlags(kept->selection.flags & (BLOC::kScopeStrand | BLOC::kScopeStave));
            if ((kept->selection.flags & BLOC::kBlockSelected) != 0)
                caret_.BeginBlock(kept->selection.flags & 0x6C00u);
            // A step taken with the in-place editor open opens it again where
            // it stood.
            if (kept->editor.open) {
                STATE at(static_cast<const STATE&>(caret_));
                at.GoTo(kept->editor.at);
                if (Editor().Open(at, kept->editor.line, TextEntry::kCaretAtEnd))
                    textEntry_->setCursorPosition(kept->editor.textCursor);
            }
        }
    }
    caret_.ScrollIntoView();
    caret_.Show();
    SetModified();
    return ok;
}

void CSxwView::StartEditTimer()
{
    editTime_ = Counter();
}

void CSxwView::StopEditTimer()
{
    if (editTime_ != 0)
        editTime_ = Counter() - editTime_;
}

void CSxwView::StartBlitTiming()
{
    blitTime_ = Counter();
}

void CSxwView::StopBlitTiming()
{
    if (blitTime_ != 0)
        blitTime_ = Counter() - blitTime_;
}

std::string CSxwView::TimingReport()
{
    char line[160];
    std::string text;
    if (editTime_ != 0) {
        std::snprintf(line, sizeof line, "The last editing operation took %f ms.\n",
            static_cast<double>(editTime_) / kCountsPerMs);
        text += line;
    }
    std::uint64_t start = Counter();
    Refresh();
    std::uint64_t elapsed = Counter() - start;
    std::snprintf(line, sizeof line, "Redrawing the music takes %f ms, of which blitting takes %f ms.",
        static_cast<double>(elapsed) / kCountsPerMs, static_cast<double>(blitTime_) / kCountsPerMs);
    text += line;
    start = Counter();
    caret_.Hide();
    caret_.Show();
    viewport()->repaint();
    elapsed = Counter() - start;
    std::snprintf(
        line, sizeof line, "\nRedrawing the caret takes %f ms.", static_cast<double>(elapsed) / kCountsPerMs);
    text += line;
    return text;
}
