// UndoStore: the document's undo and redo of whole-score snapshots. Before
// an undoable edit the view takes a checkpoint (a full copy of the score with
// the view state and the edit's label); after it the copy becomes the newest
// step, or is dropped when the edit failed. Consecutive edits with the same
// label merge into one step unless a step is forced (after any undo or redo,
// and after an edit with no label). Undo and redo exchange the document's
// score, label and view state with a stored entry.
//
// Labels are the string-table ids 40503..40546 ("join tails" .. "attribute").
// User-interface thread only.
#pragma once

#include "notation/document/undo_history.h"

#include <cstdint>
#include <memory>
#include <string>

class UndoStore : public UndoHistory {
public:
    // The standard edit-undo and edit-redo command ids.
    static constexpr int kUndoCommand = 57643;
    static constexpr int kRedoCommand = 57644;

    // Before an edit: drops any pending snapshot; label 0 forces the next
    // step and returns false (not undoable); a label equal to the current
    // one merges into that step (false) unless forced; otherwise a copy of
    // the score (when given) is kept pending with the label and view state,
    // the force flag cleared, and true returned.
    bool Checkpoint(const Score* score, std::int32_t label, const ViewState& view, bool force);
    // After the edit: on success the pending snapshot becomes the newest step
    // (true; false when nothing was pending); on failure it is deleted (true).
    bool Commit(bool succeeded);
    // Exchanges score, label and view state with the entry at the current
    // index (undo) or before it (redo); the force flag is set either way.
    // False when there was nothing to exchange.
    bool Undo(std::unique_ptr<Score>& score, std::int32_t& label, ViewState& view);
    bool Redo(std::unique_ptr<Score>& score, std::int32_t& label, ViewState& view);
    // Deletes every step and the pending snapshot; index -1, force flag 0.
    void Clear();
    void ForceNext() { force_ = true; }
    bool ForceFlag() const { return force_; }
    bool HasPending() const { return pending_.HoldsScore(); }
    // The undo command: CanUndo and a current label; false for any other.
    bool IsEnabled(int command) const;
    // "&Undo" / "&Redo", a blank and the label's text when the label is not 0,
    // then "\tCtrl+Z" / "\tCtrl+Y"; empty for any other command.
    static std::string MenuText(int command, std::int32_t label);

private:
    UndoEntry pending_;
    bool force_ = false;
};
