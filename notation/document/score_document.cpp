/*
 * Undo, redo and saving all work on one owned score. An edit is bracketed by a checkpoint and a
 * commit, and undo and redo hand the score and label to the store to be exchanged. Saving compares
 * the file on disk with the stamp taken at the last read or write, and a successful save renews
 * that stamp.
 */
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
    // A stored redo step is not enough: with label 0, as after ClearContents, redo stays disabled.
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

void ScoreDocument::SetDiskFile(const std::string& path, const FileStamp& stamp)
{
    diskPath_ = path;
    diskStamp_ = stamp;
    toldChange_ = FileStamp();
}

unsigned ScoreDocument::SaveObstacles(const std::string& path)
{
    const SaveTarget target = ExamineSaveTarget(path);
    // Returned alone, so the read-only and changed bits are not examined for such a path.
    if (target.tooManyLinks || (target.exists && !target.regular))
        return kSaveNotAFile;
    unsigned obstacles = target.readOnly ? kSaveReadOnly : 0u;
    // Only the file this document read or wrote has a known state; another
    // existing file is one the user chose to replace (the save dialog asks).
    if (!diskPath_.empty() && path == diskPath_ && FileChangedOnDisk(path, diskStamp_, false))
        obstacles |= kSaveChangedOnDisk;
    return obstacles;
}

bool ScoreDocument::SaveScore(const std::string& path, unsigned allowed)
{
    if (score_ == nullptr)
        return false;
    // The not-a-file bit is masked out so that SaveToFile handles that path and reports the
    // failure. Otherwise one bit not allowed stops the save: obstacles 6 with allowed 2 leaves 4.
    if ((SaveObstacles(path) & ~(allowed | kSaveNotAFile)) != 0)
        return false;
    FileStamp written;
    if (!score_->SaveToFile(path, &written))
        return false;
    // Reached only after a successful write; a failed one keeps the old stamp for later
    // comparisons.
    SetDiskFile(path, written);
    return true;
}

bool ScoreDocument::TakeDiskChange()
{
    if (diskPath_.empty() || !FileChangedOnDisk(diskPath_, diskStamp_, true))
        return false;
    if (toldChange_.exists && !FileChangedOnDisk(diskPath_, toldChange_, true))
        return false; // told already
    // If this stamp has exists false, nothing is told and the next call does not take the exit
    // above.
    toldChange_ = FileStamp::OfFile(diskPath_);
    return toldChange_.exists;
}
