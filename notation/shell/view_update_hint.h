// ViewUpdateHint: what an update of a document's views says happened, and
// the functions that send one to the views of a document. Built on the
// sender's stack; lives only during the call. User-interface thread only.
#pragma once

#include <cstdint>

class BLOC;
class CSxwView;
class STATE;

struct ViewUpdateHint {
    // Hint codes.
    static constexpr std::uint32_t kResync = 1; // value: flag word
    static constexpr std::uint32_t kRedrawRange = 2; // value: flags; data: the range
    static constexpr std::uint32_t kInvalidateLine = 3; // value: line
    static constexpr std::uint32_t kRelayout = 4;
    static constexpr std::uint32_t kRebind = 5; // data: a PagePosition
    static constexpr std::uint32_t kSyncPageCount = 6; // value: force
    static constexpr std::uint32_t kLeadIn = 7; // value: lead-in time
    static constexpr std::uint32_t kReseekByTime = 8;
    static constexpr std::uint32_t kInvalidateAll = 9;
    static constexpr std::uint32_t kInvalidateLineAndAbove = 10; // value: line
    static constexpr std::uint32_t kInvalidateLines = 11; // value: (b << 16) | (a & 0xFFFF)

    ViewUpdateHint(std::uint32_t code, std::uint32_t value, void* data = nullptr)
        : code(code)
        , value(value)
        , data(data)
    {
    }

    std::uint32_t code;
    std::uint32_t value;
    std::uint32_t flags = 0; // bit 0: extend the invalidated area (codes 3, 10, 11)
    std::int32_t line = -1;
    void* data;
};

// The hint goes to every view of the view's document; the view itself is
// skipped unless `all` is true.
void ViewBroadcastHint(CSxwView& view, bool all, ViewUpdateHint& hint);
void ViewSendResync(CSxwView& view, std::uint32_t flags, bool all);
// Resync with flags 0x140 (after structural edits).
void ViewResyncCaret(CSxwView& view, bool all);
void ViewRelayout(CSxwView& view);
void ViewSyncPageCount(CSxwView& view, bool force);
// Hint 2 to every view: each repaints the lines from the range's start line
// to its end line. With flags bit 1 (0x2) the view's block selection is
// ended first; returns whether one was.
bool ViewRedrawRange(CSxwView& view, BLOC& range, int flags);
