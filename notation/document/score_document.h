// ScoreDocument: the score a document shows together with its undo history:
// the current score (owned), the current undo label (0 after creation and
// after the contents are cleared) and the UndoStore. The document class of
// the application shell keeps one and forwards its undo commands here; the
// view brackets every undoable edit with BeginUndoStep / EndUndoStep.
// User-interface thread only.
#pragma once

#include "notation/document/score.h"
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

private:
    std::unique_ptr<Score> score_;
    std::int32_t label_ = 0;
    UndoStore undo_;
};
