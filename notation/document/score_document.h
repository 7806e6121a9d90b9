// ScoreDocument: the score a document shows together with its undo history:
// the current score (owned), the current undo label (0 after creation and
// after the contents are cleared) and the UndoStore. The document class of
// the application shell keeps one and forwards its undo commands here; the
// view brackets every undoable edit with BeginUndoStep / EndUndoStep.
//
// It also knows the document's file as it was when the score was read from
// it or last written to it (`FileStamp`), so a save never overwrites what
// another program (or another copy of the editor) wrote there meanwhile
// without the user's say, and a change is told once.
// User-interface thread only.
#pragma once

#include "notation/document/disk_file.h"
#include "notation/score/score.h"
#include "notation/document/undo_store.h"
#include "notation/document/view_state.h"

#include <cstdint>
#include <memory>
#include <string>

class ScoreDocument {
public:
    ScoreDocument() = default;
    explicit ScoreDocument(std::unique_ptr<Score> score)
        : score_(std::move(score))
    {
    }

    Score* GetScore() const { return score_.get(); }
    // Replaces the current score (the old one is deleted).
    void SetScore(std::unique_ptr<Score> score) { score_ = std::move(score); }
    std::int32_t CurrentLabel() const { return label_; }
    UndoStore& Undo() { return undo_; }
    const UndoStore& Undo() const { return undo_; }

    // Starts an undo step for an edit of the current score (a checkpoint of
    // the store); true when a snapshot was taken.
    bool BeginUndoStep(std::int32_t label, const ViewState& view, bool force = false);
    // Ends it: the snapshot becomes a step on success, else it is dropped.
    bool EndUndoStep(bool succeeded);
    // Undo / redo when the command is enabled: the current score, label and
    // the view state are exchanged with a stored step. False otherwise.
    bool UndoEdit(ViewState& view);
    bool RedoEdit(ViewState& view);
    void ClearUndo() { undo_.Clear(); }
    void ForceNextStep() { undo_.ForceNext(); }
    // Undo: a step to undo with a label. Redo: a step to redo and a current
    // label. False for any other command.
    bool IsCommandEnabled(int command) const;
    // The menu texts: undo with the store's current label, redo with the
    // document's label when redo is possible (else none).
    std::string MenuText(int command) const;
    // Deletes the score, sets the label to 0 and clears the undo store.
    void ClearContents();

    // --- The document's file on disk ---------------------------------------------
    // What stands in the way of saving over a path, as bits.
    enum SaveObstacle : unsigned {
        kSaveNotAFile = 1, // a folder, device or pipe (or links in a circle): never saved over
        kSaveReadOnly = 2, // a read-only file: replaced only when the user says so
        kSaveChangedOnDisk = 4, // the document's own file holds what was written there since
                                // the score was read or last saved
    };
    // The file the score was read from or last written to, as it was then.
    void SetDiskFile(const std::string& path, const FileStamp& stamp);
    // The obstacles to saving over `path` now (0: none).
    unsigned SaveObstacles(const std::string& path);
    // Writes the score to `path` unless an obstacle other than those in
    // `allowed` stands in the way (false, nothing written or shown: the caller
    // asks the user); a path that is no file is refused with a message. On
    // success the document's file is `path` as written.
    bool SaveScore(const std::string& path, unsigned allowed);
    // Whether another program changed the document's file since the score
    // was read or saved, in a way not yet told: true once for each change
    // (the caller tells the user), a quick look when nothing changed.
    bool TakeDiskChange();

private:
    std::unique_ptr<Score> score_;
    std::int32_t label_ = 0;
    UndoStore undo_;
    std::string diskPath_;
    FileStamp diskStamp_;
    FileStamp toldChange_; // the file as it was when its last change was told
};
