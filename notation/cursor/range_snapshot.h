// RangeSnapshot: the positions of a range without its cursors (start,
// working and end cursor positions and the flag word), and RangeHolder, a
// range with the index of the item chosen in the current cell. Plain values.
#pragma once

#include "notation/cursor/bloc.h"
#include "notation/cursor/cursor_position.h"

#include <cstdint>

class RangeSnapshot {
public:
    RangeSnapshot() = default;
    explicit RangeSnapshot(const BLOC& range);
    // Snapshot of a copy of the range after running the operations on the
    // copy in order (null ones skipped); the range itself is unchanged.
    using Operation = void (*)(BLOC&);
    static RangeSnapshot TakeAfter(
        const BLOC& range, Operation first = nullptr, Operation second = nullptr, Operation third = nullptr);

    CursorPosition start;
    CursorPosition working;
    CursorPosition end;
    std::uint32_t flags = 0;

    bool operator==(const RangeSnapshot&) const = default;
};

class RangeHolder : public BLOC {
public:
    using BLOC::BLOC;
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int i) { itemIndex_ = i; }

private:
    std::int32_t itemIndex_ = -1;
};
