// UndoHistory: the steps of the undo store: 11 entries, index 0 the most
// recent, and a current index (-1 when empty). Entries below the current
// index hold the states redo brings back (the newest at index - 1); the
// entry at the index and those after it hold the states undo brings back.
// Undo and redo use entries 0..9 only, so the eleventh slot stays empty.
// Deleting the history deletes every entry's score. User-interface thread.
#pragma once

#include "notation/document/undo_entry.h"

#include <array>
#include <cstdint>
#include <memory>

class UndoHistory {
public:
    static constexpr int kCapacity = 11;
    static constexpr int kSteps = 10;

    UndoHistory() = default;
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;
    virtual ~UndoHistory() = default;

    int CurrentIndex() const { return index_; }
    // The index is 0..9 and its entry holds a score.
    bool CanUndo() const;
    // index - 1 is 0..9 and that entry holds a score.
    bool CanRedo() const;
    // The label of the entry at the index; 0 when the index is -1.
    std::int32_t CurrentLabel() const;
    const UndoEntry& EntryAt(int i) const { return entries_[static_cast<std::size_t>(i)]; }

protected:
    // Discards the redo steps when the index is above 0, deletes the score
    // of entry 9, moves entries 0..8 to 1..9, stores the entry at 0, index 0.
    void Push(UndoEntry&& entry);
    // Deletes the scores of entries 0..index-1 and shifts the rest down by
    // the old index; the index becomes 0 when entry 0 then holds a score,
    // else -1. Returns the old index.
    int DiscardRedo();
    // Exchange the triple with the entry at the index (index + 1) / before
    // it (index - 1); false, nothing exchanged, outside the usable range.
    bool ExchangeForUndo(std::unique_ptr<Score>& score, std::int32_t& label, ViewState& view);
    bool ExchangeForRedo(std::unique_ptr<Score>& score, std::int32_t& label, ViewState& view);
    // Deletes every entry's score; index -1.
    void ClearEntries();

private:
    static void Exchange(
        UndoEntry& entry, std::unique_ptr<Score>& score, std::int32_t& label, ViewState& view);

    std::array<UndoEntry, kCapacity> entries_ {};
    int index_ = -1;
};
