// String tables: the texts of a deliverable, found by number.
//
// Each deliverable (the notation program, the music font library, the MIDI
// library, the import plug-in, ...) owns one table, named after it, and fills
// it at start-up from its own resources. Texts are single-byte Windows-1252, as
// the programs keep them. A lookup of a number that is not in the table gives
// an empty text and false.
#pragma once

#include "platform/core/geometry.h"

#include <cstddef>
#include <initializer_list>
#include <map>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>

class StringTable {
public:
    StringTable() = default;
    StringTable(const StringTable&) = delete;
    StringTable& operator=(const StringTable&) = delete;

    // The table of the deliverable `name` (created empty on first use; lives
    // for the process). Thread-safe.
    static StringTable& ForModule(std::string_view name);

    // Adds or replaces the text of `id`. Thread-safe.
    void Add(UINT id, std::string_view text);
    // Adds a block of entries (e.g. a deliverable's resource table). Thread-safe.
    void Add(std::initializer_list<std::pair<UINT, const char*>> entries);
    // Removes every entry. Thread-safe.
    void Clear();

    // Copies the text of `id` into `out`; on a missing id `out` becomes empty
    // and the result is false. Thread-safe.
    bool Load(UINT id, std::string& out) const;
    // The text of `id`, empty when missing. Thread-safe.
    std::string Text(UINT id) const;
    // Whether `id` has a text. Thread-safe.
    bool Contains(UINT id) const;
    // Number of entries. Thread-safe.
    std::size_t Size() const;

    // The text of `id` with %1 replaced by `insert1` (see FormatString1).
    // False and an empty `out` for a missing id. Thread-safe.
    bool Format1(UINT id, std::string_view insert1, std::string& out) const;
    // The text of `id` with %1 and %2 replaced (see FormatString2). Thread-safe.
    bool Format2(UINT id, std::string_view insert1, std::string_view insert2, std::string& out) const;

private:
    mutable std::shared_mutex mutex_;
    std::map<UINT, std::string> texts_;
};

// `format` with every "%1" replaced by `insert1`; any other '%' stays as it
// is. The inserted text is not scanned again. Pure function.
std::string FormatString1(std::string_view format, std::string_view insert1);

// `format` with every "%1" replaced by `insert1` and every "%2" by `insert2`;
// any other '%' stays. Inserted texts are not scanned again. Pure function.
std::string FormatString2(std::string_view format, std::string_view insert1, std::string_view insert2);
