// The shortcut table's rules as the keyboard shortcuts editor asks for them
// (ShortcutKeyRules over KEYSHORTCUT), and the conversions between the
// table's rows and the editor's records. User-interface thread.
#pragma once

#include "notation/dialogs/shortcut_editor.h"
#include "notation/shell/shortcut_table.h"

#include <vector>

class TableShortcutRules final : public ShortcutKeyRules {
public:
    std::string KeyText(const ShortcutRecord& row) const override;
    bool SameKey(const ShortcutRecord& a, const ShortcutRecord& b) const override;
    int SortKey(const ShortcutRecord& row) const override;
    std::vector<ShortcutRecord> DefaultRows() const override;
};

std::vector<ShortcutRecord> ShortcutRecordsOf(const ShortcutTable& table);
// Replaces the table's rows with the records.
void AssignShortcutRecords(ShortcutTable& table, const std::vector<ShortcutRecord>& rows);
