#include "notation/shell/shell_score_services.h"

#include "notation/commands/bar_operations.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/formatting/strand_runs.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/sxw_view.h"

std::unique_ptr<ScorePageLayout> ShellScoreServices::CreatePageLayout(ScoreLayout& score) const
{
    return std::make_unique<PrinterPageLayout>(score);
}

bool ShellScoreServices::BeginFileWrite(const ScoreLayout& score, CaretPosition& caret, std::int32_t& fontId,
    std::int32_t& scaleX, std::int32_t& scaleY) const
{
    CSxwView* view = activeView_ ? activeView_() : nullptr;
    // Only a view of the score being written gives its caret and font: a copy
    // or another document keeps its own stored values.
    if (view == nullptr || view->GetScore() == nullptr
        || static_cast<const ScoreLayout*>(view->GetScore()) != &score)
        return false;
    // The syllable being typed goes into the file; the editor stays open.
    view->CommitTextEntry();
    caret = view->Caret().SavedPosition();
    const CSize scale = view->Drawer().Metrics().ScaleFactors();
    fontId = view->Drawer().MusicFontId();
    scaleX = scale.cx;
    scaleY = scale.cy;
    return true;
}

bool ShellScoreServices::RunNewScoreDialog(NewScoreSettings& settings) const
{
    CMainFrame* frame = frame_ ? frame_() : nullptr;
    return ::RunNewScoreDialog(frame, settings) == 1;
}

void ShellScoreServices::SetEntryState(NOTE entryNote, KEY /*key*/, std::uint32_t /*chordStyle*/) const
{
    if (CMainFrame* frame = frame_ ? frame_() : nullptr)
        frame->SetEntryNote(entryNote);
}

bool ShellScoreServices::BuildStrandStart(
    Strand& strand, CLEF clef, KEY key, const TIMESIG& time, bool showTempo) const
{
    return BuildEmptyStrandStart(strand, clef, key, time, showTempo);
}

bool ShellScoreServices::CopyGuideTempoChanges(Strand& strand, const Strand& guide) const
{
    return StrandCopyTempoChanges(strand, guide);
}
