/*
 * Keeps texts by number in one table per module name and fills their %1 and %2 places. ForModule()
 * finds or makes the table, Add() fills it, and the lookups copy texts out. Readers share a
 * table's lock while changes take it alone. Formatting works on a copy, after the lock is
 * released.
 */
#include "platform/core/string_table.h"

#include <memory>
#include <mutex>

StringTable& StringTable::ForModule(std::string_view name)
{
    // Guards only the map of tables; each table has its own lock. No table is ever removed here,
    // so the returned reference stays valid as others are added.
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<StringTable>, std::less<>> tables;
    std::lock_guard lock(mutex);
    auto it = tables.find(name);
    if (it == tables.end())
        it = tables.emplace(std::string(name), std::make_unique<StringTable>()).first;
    return *it->second;
}

void StringTable::Add(UINT id, std::string_view text)
{
    std::unique_lock lock(mutex_);
    texts_[id] = std::string(text);
}

void StringTable::Add(std::initializer_list<std::pair<UINT, const char*>> entries)
{
    // One lock covers the whole list, so a reader sees all of it or none. An id already present
    // gets the new text.
    std::unique_lock lock(mutex_);
    // A null text is stored as an empty one, since a std::string cannot be assigned from null.
    for (const auto& [id, text] : entries)
        texts_[id] = text != nullptr ? text : "";
}

void StringTable::Clear()
{
    std::unique_lock lock(mutex_);
    texts_.clear();
}

bool StringTable::Load(UINT id, std::string& out) const
{
    std::shared_lock lock(mutex_);
    const auto it = texts_.find(id);
    if (it == texts_.end()) {
        out.clear();
        return false;
    }
    out = it->second;
    return true;
}

std::string StringTable::Text(UINT id) const
{
    std::string text;
    // The result can be ignored because Load() clears the text when the id is missing; a missing
    // id and an empty text look alike here.
    Load(id, text);
    return text;
}

bool StringTable::Contains(UINT id) const
{
    std::shared_lock lock(mutex_);
    return texts_.count(id) != 0;
}

std::size_t StringTable::Size() const
{
    std::shared_lock lock(mutex_);
    return texts_.size();
}

bool StringTable::Format1(UINT id, std::string_view insert1, std::string& out) const
{
    std::string format;
    if (!Load(id, format)) {
        out.clear();
        return false;
    }
    out = FormatString1(format, insert1);
    return true;
}

bool StringTable::Format2(UINT id, std::string_view insert1, std::string_view insert2, std::string& out) const
{
    std::string format;
    if (!Load(id, format)) {
        out.clear();
        return false;
    }
    out = FormatString2(format, insert1, insert2);
    return true;
}

namespace {
// Scans only the format, so a %1 inside an insert is not expanded: "%1 of %2" with "3" and "%1"
// gives "3 of %1". Only one digit is read, so "%12" gives the first insert and then a 2. There is
// no escape: "%%1" gives a percent sign and the insert. With two false, %2 stays as it is.
std::string Substitute(std::string_view format, std::string_view insert1, std::string_view insert2, bool two)
{
    std::string out;
    out.reserve(format.size() + insert1.size() + insert2.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '1') {
                out += insert1;
                ++i;
                continue;
            }
            if (two && format[i + 1] == '2') {
                out += insert2;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}
} // namespace

std::string FormatString1(std::string_view format, std::string_view insert1)
{
    return Substitute(format, insert1, {}, false);
}

std::string FormatString2(std::string_view format, std::string_view insert1, std::string_view insert2)
{
    return Substitute(format, insert1, insert2, true);
}
