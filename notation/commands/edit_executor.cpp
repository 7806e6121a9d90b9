#include "notation/commands/edit_executor.h"

#include "notation/commands/edit_view.h"
#include "notation/document/score_document.h"

namespace {

// Opens the undo step of one command: the timer starts and the document's
// store takes its checkpoint (nothing without a document).
void BeginUndoStep(EditView& view, std::int32_t label)
{
    view.StartEditTimer();
    if (ScoreDocument* doc = view.EditDocument())
        doc->BeginUndoStep(label, view.TakeViewState(), false);
}

void EndUndoStep(EditView& view, bool succeeded)
{
    if (ScoreDocument* doc = view.EditDocument())
        doc->EndUndoStep(succeeded);
    view.StopEditTimer();
}

// Runs a command body; an exception that escapes it (the bodies catch their
// own) becomes a failure with a beep, so the undo step is dropped and the
// wait cursor restored instead of the command leaving them open.
template <typename Body>
EditResult RunGuarded(const Body& body)
{
    try {
        return body();
    } catch (...) {
        return EditResult().SetMessage(EditResult::kBeepOnly);
    }
}

} // namespace

EditResult ExecuteEditCommand(EditView& view, const EditCallback& callback, std::int32_t label,
    std::uint32_t waitCursor)
{
    const bool wait = (waitCursor & 0xFF) != 0;
    if (wait)
        view.BeginWaitCursor();
    BeginUndoStep(view, label);
    EditResult result = callback ? RunGuarded([&] { return callback(view); }) : EditResult(false);
    const bool ok = ReportEditResult(view, result);
    EndUndoStep(view, ok);
    if (wait)
        view.EndWaitCursor();
    return result;
}

EditResult ExecuteInlineEdit(EditView& view, std::int32_t label, const std::function<EditResult()>& worker)
{
    BeginUndoStep(view, label);
    EditResult result = worker ? RunGuarded(worker) : EditResult(false);
    const bool ok = ReportEditResult(view, result);
    EndUndoStep(view, ok);
    return result;
}

bool ScoreNotPlaying(const EditView& view) { return !view.ScoreIsPlaying(); }

bool BlockOrInsertionPoint(const EditView& view)
{
    return view.IsBlockSelected() || view.CaretCellOffset() == 0;
}

bool CaretOnPercussionStave(const EditView& view)
{
    switch (view.CaretStaveKind()) {
    case '1':
    case '2':
    case '3':
    case '4':
    case 'P':
        return true;
    default:
        return false;
    }
}

bool CaretOnChordStave(const EditView& view) { return view.CaretStaveKind() == 'C'; }

bool ActsOnOneStrand(std::uint32_t rangeFlags) { return (rangeFlags & kRangeCurrentStrandOnly) != 0; }

bool CanExecute(const EditView& view, std::uint32_t flags)
{
    using namespace EnableFlag;
    if ((flags & kNotPlaying) && !ScoreNotPlaying(view))
        return false;
    if ((flags & kNoBlock) && view.IsBlockSelected())
        return false;
    if ((flags & kBlock) && !view.IsBlockSelected())
        return false;
    if ((flags & kTextEditorClosed) && view.TextEntryOpen())
        return false;
    if ((flags & kTextEditorOpen) && !view.TextEntryOpen())
        return false;
    if ((flags & kBlockOrInsertionPoint) && !BlockOrInsertionPoint(view))
        return false;
    if ((flags & kNotPercussion) && CaretOnPercussionStave(view))
        return false;
    if ((flags & kOneStrand) && !(view.PartCount() == 1 || ActsOnOneStrand(view.SelectionFlags())))
        return false;
    if ((flags & kConcertPitch) && view.ShowsWrittenPitch())
        return false;
    if ((flags & kChordStave) && !CaretOnChordStave(view))
        return false;
    if ((flags & kChordStaveRule) && CaretOnChordStave(view)
        && !(view.IsBlockSelected() && !ActsOnOneStrand(view.SelectionFlags())))
        return false;
    return true;
}

bool CheckUpbeat(EditView& view)
{
    const int upbeat = view.ScoreUpbeatLength();
    const int viewLeadIn = view.ViewDrawerLeadIn();
    const int scoreLeadIn = view.ScoreDrawerLeadIn();
    if (upbeat == viewLeadIn && upbeat == scoreLeadIn)
        return false;
    view.SetScoreDrawerLeadIn(upbeat);
    view.SendUpbeatHint(upbeat);
    return upbeat == 0 || viewLeadIn == 0 || scoreLeadIn == 0;
}

bool ReportEditResult(EditView& view, EditResult& result)
{
    if (result.IsOk())
        view.SetModified();
    if (CheckUpbeat(view))
        result.SetUpdateAllViews();
    if (result.ClearsUndo()) {
        if (ScoreDocument* doc = view.EditDocument())
            doc->ClearUndo();
    }
    if (result.UpdatesAllViews())
        view.UpdateAllViews();
    result.Report();
    return result.IsOk();
}

std::int32_t LabelByBlock(const EditView& view, std::int32_t withBlock, std::int32_t withoutBlock)
{
    return view.IsBlockSelected() ? withBlock : withoutBlock;
}
