/*
 * Lets the shortcut editor work on plain records while key names, comparison and sorting stay with
 * KEYSHORTCUT, by converting each record to a row field by field and back.
 */
#include "notation/shell/shortcut_editor_rules.h"

namespace {

KEYSHORTCUT RowOfRecord(const ShortcutRecord& r)
{
    return KEYSHORTCUT { r.key, r.modifiers, r.isChar, r.command };
}

ShortcutRecord RecordOfRow(const KEYSHORTCUT& k)
{
    return ShortcutRecord { k.key, k.modifiers, k.isChar, k.command };
}

} // namespace

std::string TableShortcutRules::KeyText(const ShortcutRecord& row) const
{
    return RowOfRecord(row).KeyName();
}

bool TableShortcutRules::SameKey(const ShortcutRecord& a, const ShortcutRecord& b) const
{
    return RowOfRecord(a).Matches(RowOfRecord(b));
}

int TableShortcutRules::SortKey(const ShortcutRecord& row) const
{
    const KEYSHORTCUT c = RowOfRecord(row).Canonical();
    // The low three bits hold the modifiers and the rest the key, so rows sort by key first: key
    // 0x41 with modifiers 2 gives 8 * 65 + 2 = 522. Canonical makes a character sort beside its
    // key.
    return static_cast<int>(8 * (c.key & 0xFFFFu) + (c.modifiers & 7u));
}

std::vector<ShortcutRecord> TableShortcutRules::DefaultRows() const
{
    std::vector<ShortcutRecord> rows;
    for (const KEYSHORTCUT& k : ShortcutTable::BuiltInRows())
        rows.push_back(RecordOfRow(k));
    return rows;
}

std::vector<ShortcutRecord> ShortcutRecordsOf(const ShortcutTable& table)
{
    std::vector<ShortcutRecord> rows;
    rows.reserve(table.Count());
    for (const KEYSHORTCUT& k : table.Rows())
        rows.push_back(RecordOfRow(k));
    return rows;
}

void AssignShortcutRecords(ShortcutTable& table, const std::vector<ShortcutRecord>& rows)
{
    // Cleared first, since Add only appends.
    table.Clear();
    for (const ShortcutRecord& r : rows)
        table.Add(KEYSHORTCUT::Make(r.key, r.modifiers, r.isChar, r.command));
}
