// The keyboard shortcuts editor: CShortcutsDlg ("Keyboard shortcuts") lists
// the user-assignable shortcuts of a copy of the main frame's table and
// adds, edits, deletes and restores them; CShortcutDefineDlg ("Define a
// command shortcut key") edits one shortcut; CShortcutKeyDlg ("Keyboard
// shortcut definition:") captures one key press. After OK the frame takes
// the edited rows; Cancel discards every change.
//
// The rows are the shortcut file's records; how a row's key reads, when two
// rows name the same key, how rows sort and what the built-in rows are is
// the shortcut table's knowledge, which the frame hands in as
// ShortcutKeyRules. User-interface thread only.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// One shortcut: key (virtual key, or a character for a character row),
// modifiers (Shift 1, Ctrl 2, Alt 4), character flag, command id.
struct ShortcutRecord {
    std::uint32_t key = 0;
    std::uint32_t modifiers = 0;
    std::uint32_t isChar = 0;
    std::uint32_t command = 0;
    bool operator==(const ShortcutRecord&) const = default;
};

class ShortcutKeyRules {
public:
    virtual ~ShortcutKeyRules() = default;
    // The row's key as shown ("Ctrl+A", "<None>").
    virtual std::string KeyText(const ShortcutRecord& row) const = 0;
    // The two rows name the same key (also through the keyboard layout for
    // character rows); commands are not compared.
    virtual bool SameKey(const ShortcutRecord& a, const ShortcutRecord& b) const = 0;
    // 8 x virtual key + modifiers (a character row's key through the layout).
    virtual int SortKey(const ShortcutRecord& row) const = 0;
    // The built-in rows in order.
    virtual std::vector<ShortcutRecord> DefaultRows() const = 0;
};

// The command-name table's verdict on a command: shown in the editor (found,
// neither reserved nor a window command, named).
bool IsAssignableCommand(int commandId);
// The first name of the command; empty when it is not in the table.
std::string CommandNameOf(int commandId);

class CShortcutKeyDlg : public QDialog {
public:
    explicit CShortcutKeyDlg(QWidget* parent = nullptr);
    // A key-down other than Shift, Ctrl, Alt and Escape captures {key,
    // modifiers, 0, 0} and ends with OK; Escape cancels; modifiers alone
    // are ignored. True when the key was captured.
    bool OnKeyDown(std::uint32_t virtualKey, std::uint32_t modifiers);
    ShortcutRecord record;

protected:
    void keyPressEvent(class QKeyEvent* event) override;
};

class CShortcutDefineDlg : public QDialog {
public:
    static constexpr int kCommandCombo = 1429;
    static constexpr int kKeyLabel = 1430;
    static constexpr int kCreateEdit = 1431;

    CShortcutDefineDlg(const ShortcutRecord& record, const ShortcutKeyRules& rules, QWidget* parent = nullptr);
    // Runs the key capture; a captured key becomes the record's key.
    void OnCreateEdit();
    // Needs a command and a key (messages otherwise, the dialog stays open).
    void accept() override;
    ShortcutRecord record;

private:
    const ShortcutKeyRules& rules_;
    QComboBox* commands_ = nullptr;
    QLabel* keyLabel_ = nullptr;
};

class CShortcutsDlg : public QDialog {
public:
    static constexpr int kList = 1140;
    static constexpr int kAdd = 1425;
    static constexpr int kDelete = 1426;
    static constexpr int kEdit = 1427;
    static constexpr int kDefaults = 1230;

    CShortcutsDlg(std::vector<ShortcutRecord> table, const ShortcutKeyRules& rules, QWidget* parent = nullptr);

    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnDefaults();
    // A header click: the same column flips the direction, another sorts
    // ascending by it.
    void OnColumnClick(int column);

    // The edited table copy.
    const std::vector<ShortcutRecord>& Table() const { return table_; }
    QTreeWidget* List() const { return list_; }
    // The table index of a list row.
    static int RowIndex(const QTreeWidgetItem* row);

    // Runs the define dialog on a record; the frame's code and tests replace
    // it. True (record changed) on OK.
    std::function<bool(ShortcutRecord& record)> defineShortcut;

private:
    void Fill();
    void Sort();
    QTreeWidgetItem* AddRow(int index);
    QTreeWidgetItem* FindRow(int index) const;
    void SetRowTexts(QTreeWidgetItem* row, const ShortcutRecord& record);
    // False when the new record may not be stored; may delete a conflicting row.
    bool CheckConflict(const ShortcutRecord& record, int editedIndex = -1);
    void DeleteRecord(QTreeWidgetItem* row);

    std::vector<ShortcutRecord> table_;
    const ShortcutKeyRules& rules_;
    QTreeWidget* list_ = nullptr;
    int sortColumn_ = 0;
    int sortDirection_ = 1;
};

// Runs the editor on the rows; on OK replaces them with the edited copy and
// returns 1, else 0 (rows unchanged).
int RunShortcutsEditor(QWidget* parent, std::vector<ShortcutRecord>& rows, const ShortcutKeyRules& rules);
