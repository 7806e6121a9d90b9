// PositionKind: the small code by which the time-entry lists classify the
// cells and items of a strand: a kind (0 none, 3 bar line, 4 clef or stave
// item, 5 timed item, 6 end of part) and a count of bar-line cells counted
// back over (for extra bar lines). Stored as one 32-bit value, low half kind,
// high half count. Plain value; pure functions; thread-safe.
#pragma once

#include "notation/model/lnk.h"

#include <cstdint>

struct PositionKind {
    static constexpr int kNone = 0;
    static constexpr int kBarline = 3;
    static constexpr int kStaveItem = 4;
    static constexpr int kTimed = 5;
    static constexpr int kEndOfPart = 6;

    std::uint16_t kind = 0;
    std::uint16_t count = 0;

    bool operator==(const PositionKind&) const = default;

    // Both halves 0.
    void Clear() { kind = count = 0; }
    bool IsSet() const { return kind != 0; }
    bool IsBarline() const { return kind == kBarline; }
    bool IsTimed() const { return kind == kTimed; }
    bool IsEndOfPart() const { return kind == kEndOfPart; }
    // The order key: (kind << 16) | count.
    std::uint32_t Key() const { return (static_cast<std::uint32_t>(kind) << 16) | count; }
    // The stored value: (count << 16) | kind.
    std::uint32_t Value() const { return (static_cast<std::uint32_t>(count) << 16) | kind; }
    // Copies the kind's name ("ABar", "STV", "RNGC", "End") into the buffer,
    // at most size characters as strncpy does, and returns 1; an unknown kind
    // copies "???" and returns 0; a null buffer or a size of 0 or less copies
    // nothing and returns 0.
    int Name(char* buffer, int size) const;
};

// 5 when the cell holds an item with a duration, else 3 with a bar line, else
// 4 with a clef, clef change or setting item (0xF0000090-0xF0000096), else 6
// with the end-of-part item, else 0; count 0.
PositionKind CellPositionKind(const LNK* cell);
// The cell's position kind is not 0 (a cell test for the seeks).
int CellHasPositionKind(const LNK* cell);
