// UndoEntry: one snapshot of the undo store: a whole score (owned, null in
// an empty entry), the string-table id of the edit's label (0 = none) and the
// view state. Entries are moved, never copied, so each score has exactly one
// owner. Not thread-safe.
#pragma once

#include "notation/score/score.h"
#include "notation/document/view_state.h"

#include <cstdint>
#include <memory>

struct UndoEntry {
    std::unique_ptr<Score> score;
    std::int32_t label = 0;
    ViewState view;

    bool HoldsScore() const { return score != nullptr; }
    // Deletes the score and empties the entry.
    void Clear()
    {
        score.reset();
        label = 0;
        view = ViewState {};
    }
};
