#include "notation/document/score_document.h"

bool ScoreDocument::BeginUndoStep(std::int32_t label, const ViewState& view, bool force)
{
    return undo_.Checkpoint(score_.get(), label, view, force);
}

bool ScoreDocument::EndUndoStep(bool succeeded)
{
    return undo_.Commit(succeeded);
}

bool ScoreDocument::UndoEdit(ViewState& view)
{
    if (!IsCommandEnabled(UndoStore::kUndoCommand))
        return false;
    return undo_.Undo(score_, label_, view);
}

bool ScoreDocument::RedoEdit(ViewState& view)
{
    if (!IsCommandEnabled(UndoStore::kRedoCommand))
        return false;
    return undo_.Redo(score_, label_, view);
}

bool ScoreDocument::IsCommandEnabled(int command) const
{
    if (command == UndoStore::kUndoCommand)
        return undo_.IsEnabled(command);
    if (command == UndoStore::kRedoCommand)
        return undo_.CanRedo() && label_ != 0;
    return false;
}

std::string ScoreDocument::MenuText(int command) const
{
    if (command == UndoStore::kUndoCommand)
        return UndoStore::MenuText(command, undo_.CurrentLabel());
    if (command == UndoStore::kRedoCommand)
        return UndoStore::MenuText(command, undo_.CanRedo() ? label_ : 0);
    return std::string();
}

void ScoreDocument::ClearContents()
{
    score_.reset();
    label_ = 0;
    undo_.Clear();
}
