/*
 * Keeps whole-score snapshots in a fixed array and steps through them by exchange. Checkpoint
 * copies the score into a pending entry before an edit, and Commit pushes that entry as the newest
 * step or drops it. Undo and Redo swap the caller's score with an entry and move the index, so the
 * slot just used holds the state for the opposite command. The force flag links the calls: it
 * makes the next labelled Checkpoint store a step instead of merging.
 */
#include "notation/document/undo_store.h"

#include "notation/res/notation_strings.h"

#include <utility>

bool UndoHistory::CanUndo() const
{
    // After ten undos the index is 10, one past the last usable entry, and undo ends there.
    return index_ >= 0 && index_ < kSteps && entries_[static_cast<std::size_t>(index_)].HoldsScore();
}

bool UndoHistory::CanRedo() const
{
    const int i = index_ - 1;
    return i >= 0 && i < kSteps && entries_[static_cast<std::size_t>(i)].HoldsScore();
}

std::int32_t UndoHistory::CurrentLabel() const
{
    if (index_ < 0 || index_ >= kCapacity)
        return 0;
    return entries_[static_cast<std::size_t>(index_)].label;
}

int UndoHistory::DiscardRedo()
{
    const int old = index_;
    if (old <= 0)
        return old;
    for (int i = 0; i < old && i < kCapacity; ++i)
        entries_[static_cast<std::size_t>(i)].Clear();
    // With an old index of 2, entry 2 moves to 0 and entry 3 to 1, while 9 and 10 become empty.
    // Going upwards, each source is read before it is overwritten.
    for (int i = 0; i < kCapacity; ++i) {
        UndoEntry& target = entries_[static_cast<std::size_t>(i)];
        if (i + old < kCapacity)
            target = std::move(entries_[static_cast<std::size_t>(i + old)]);
        else
            target = UndoEntry {};
    }
    // When every step had been undone, no score moves down to entry 0 and the history is empty.
    index_ = entries_[0].HoldsScore() ? 0 : -1;
    return old;
}

void UndoHistory::Push(UndoEntry&& entry)
{
    // The redo steps must go first, so that the newest undo step is at entry 0 before the shift.
    if (index_ > 0)
        DiscardRedo();
    entries_[kSteps - 1].Clear();
    // Going downwards moves each entry out before its slot is filled.
    for (int i = kSteps - 1; i > 0; --i)
        entries_[static_cast<std::size_t>(i)] = std::move(entries_[static_cast<std::size_t>(i - 1)]);
    entries_[0] = std::move(entry);
    index_ = 0;
}

void UndoHistory::Exchange(
    UndoEntry& entry, std::unique_ptr<Score>& score, std::int32_t& label, ViewState& view)
{
    // Swapping passes ownership both ways: the score the caller held stays in the entry for the
    // way back.
    std::swap(entry.score, score);
    std::swap(entry.label, label);
    std::swap(entry.view, view);
}

bool UndoHistory::ExchangeForUndo(std::unique_ptr<Score>& score, std::int32_t& label, ViewState& view)
{
    if (index_ < 0 || index_ >= kSteps)
        return false;
    Exchange(entries_[static_cast<std::size_t>(index_)], score, label, view);
    ++index_;
    return true;
}

bool UndoHistory::ExchangeForRedo(std::unique_ptr<Score>& score, std::int32_t& label, ViewState& view)
{
    if (index_ <= 0 || index_ > kSteps)
        return false;
    Exchange(entries_[static_cast<std::size_t>(index_ - 1)], score, label, view);
    --index_;
    return true;
}

void UndoHistory::ClearEntries()
{
    for (UndoEntry& entry : entries_)
        entry.Clear();
    index_ = -1;
}

bool UndoStore::Checkpoint(const Score* score, std::int32_t label, const ViewState& view, bool force)
{
    // The stored flag is read before anything below can change it.
    force = force || force_;
    pending_.Clear();
    if (label == 0) {
        // This edit leaves no step, so the next labelled one must not merge into a step from
        // before it.
        force_ = true;
        return false;
    }
    // The step already stored holds the older state, so one undo takes back both edits.
    if (CurrentLabel() == label && !force)
        return false;
    if (score != nullptr) {
        // The snapshot must be a copy, since the edit goes on to change the original.
        pending_.score = std::make_unique<Score>(*score);
        pending_.label = label;
        pending_.view = view;
    }
    force_ = false;
    return true;
}

bool UndoStore::Commit(bool succeeded)
{
    if (!succeeded) {
        pending_.Clear();
        return true;
    }
    if (!pending_.HoldsScore())
        return false;
    Push(std::move(pending_));
    // The move took the score but left the label number behind; this resets the whole entry.
    pending_ = UndoEntry {};
    return true;
}

bool UndoStore::Undo(std::unique_ptr<Score>& score, std::int32_t& label, ViewState& view)
{
    const bool exchanged = ExchangeForUndo(score, label, view);
    // The step now at the index may carry the next edit's label; without the flag that edit would
    // merge into it and leave the redo steps in place.
    force_ = true;
    return exchanged;
}

bool UndoStore::Redo(std::unique_ptr<Score>& score, std::int32_t& label, ViewState& view)
{
    const bool exchanged = ExchangeForRedo(score, label, view);
    force_ = true;
    return exchanged;
}

void UndoStore::Clear()
{
    ClearEntries();
    pending_.Clear();
    force_ = false;
}

bool UndoStore::IsEnabled(int command) const
{
    return command == kUndoCommand && CanUndo() && CurrentLabel() != 0;
}

std::string UndoStore::MenuText(int command, std::int32_t label)
{
    std::string text;
    const char* accelerator = nullptr;
    if (command == kUndoCommand) {
        text = "&Undo";
        accelerator = "\tCtrl+Z";
    } else if (command == kRedoCommand) {
        text = "&Redo";
        accelerator = "\tCtrl+Y";
    } else {
        return std::string();
    }
    if (label != 0)
        text += " " + NotationStrings().Text(static_cast<unsigned>(label));
    return text + accelerator;
}
