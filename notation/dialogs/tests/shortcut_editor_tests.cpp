// The keyboard shortcuts editor: which rows show, adding, editing and
// deleting with the conflict rules, defaults, sorting, and the define and
// key-capture dialogs.
#include "notation/dialogs/shortcut_editor.h"
#include "platform/ui/message_box.h"

#include "dialog_test_support.h"

#include <QComboBox>
#include <QTreeWidget>

namespace {

// Exercises the shortcut editor on a small fixed table, with simple key rules in place of a real
// keyboard. Table() gives the editor's rows, hidden ones included, while the list shows just the
// assignable ones, so a list position and a table index differ and RowIndex leads from one to the
// other. Adding and editing get their new record from the defineShortcut callback, which the tests
// replace; the define and capture dialogs are tested on their own at the end.
constexpr std::uint32_t kFileNew = 57600;
constexpr std::uint32_t kFileOpen = 57601;
constexpr std::uint32_t kEditCopy = 57634;
constexpr std::uint32_t kFileImport1 = 33043; // reserved
// Rows with this id stay out of the list, and their keys cannot be taken by other commands.
constexpr std::uint32_t kCaretKeys = 1;

// Keys read "K<hex>" with "+<modifiers>", characters as themselves; a
// letter character is the letter's key (upper case with Shift).
class FakeRules : public ShortcutKeyRules {
public:
    // Reduces a row to the key that types it, so that character rows and key rows can be compared.
    // Character 'x' (0x78) becomes key 0x58 without modifiers, and 'X' the same key with modifier
    // 1. Key rows come back unchanged, and other characters keep their code and modifiers.
    static ShortcutRecord Canonical(const ShortcutRecord& row)
    {
        if (row.isChar == 0)
            return row;
        ShortcutRecord key = row;
        key.isChar = 0;
        if (row.key >= 'a' && row.key <= 'z') {
            key.key = row.key - 32;
            key.modifiers = 0;
        } else if (row.key >= 'A' && row.key <= 'Z') {
            key.modifiers = 1;
        }
        return key;
    }
    // Describes the row as stored, without Canonical, so the character row for 'x' reads "x" but
    // its key row "K58+0".
    std::string KeyText(const ShortcutRecord& row) const override
    {
        if (row.isChar != 0)
            return std::string(1, static_cast<char>(row.key));
        char text[32];
        std::snprintf(text, sizeof text, "K%X+%u", row.key, row.modifiers);
        return text;
    }
    bool SameKey(const ShortcutRecord& a, const ShortcutRecord& b) const override
    {
        const ShortcutRecord ca = Canonical(a), cb = Canonical(b);
        return ca.key == cb.key && ca.modifiers == cb.modifiers;
    }
    int SortKey(const ShortcutRecord& row) const override
    {
        const ShortcutRecord c = Canonical(row);
        // The modifiers fill the low three bits, so the key decides first as long as they stay
        // below 8. Row 0 of the table gives 8 * 0x4E + 2 = 626 and 'x' gives 8 * 0x58 = 704.
        return static_cast<int>(8 * c.key + c.modifiers);
    }
    std::vector<ShortcutRecord> DefaultRows() const override { return { { 0x70, 0, 0, kFileOpen } }; }
};

class ShortcutEditorTests : public MessageRecordingTest {
protected:
    ShortcutEditorTests() { answer = kAnswerYes; }

    // The list as "key=command" texts in row order.
    static std::vector<std::string> Rows(const CShortcutsDlg& dialog)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < dialog.List()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = dialog.List()->topLevelItem(i);
            rows.push_back(row->text(0).toStdString() + "=" + row->text(1).toStdString());
        }
        return rows;
    }
    static void Answer(CShortcutsDlg& dialog, ShortcutRecord answerRecord)
    {
        // Takes the place of the define dialog, with true meaning OK. The record is captured by
        // value because the callback runs after this function has returned.
        dialog.defineShortcut = [answerRecord](ShortcutRecord& record) {
            record = answerRecord;
            return true;
        };
    }

    FakeRules rules;
    // The order matters, since tests check indexes into this table. Rows 0 and 2 are listed; the
    // caret row, the reserved import command and the id 99999 are kept but not shown.
    const std::vector<ShortcutRecord> table { { 0x4E, 2, 0, kFileNew }, { 0x25, 0, 0, kCaretKeys },
        { 'x', 0, 1, kEditCopy }, { 0x71, 0, 0, kFileImport1 }, { 0x72, 0, 0, 99999 } };
};

TEST_F(ShortcutEditorTests, ListsOnlyAssignableCommands)
{
    CShortcutsDlg dialog(table, rules);
    EXPECT_EQ(Rows(dialog), (std::vector<std::string> { "K4E+2=FileNew", "x=EditCopy" }));
    EXPECT_EQ(dialog.Table(), table);
    // The keys rank 626 and 704 by SortKey, so this click gives descending order.
    dialog.OnColumnClick(0);
    EXPECT_EQ(Rows(dialog), (std::vector<std::string> { "x=EditCopy", "K4E+2=FileNew" }));
    dialog.OnColumnClick(1);
    EXPECT_EQ(Rows(dialog).front(), "x=EditCopy");
}

TEST_F(ShortcutEditorTests, ReservedKeysCannotBeReassigned)
{
    CShortcutsDlg dialog(table, rules);
    // The caret key gets the general refusal; 0x71 belongs to a reserved command, which the
    // message names. Neither reaches the table.
    Answer(dialog, { 0x25, 0, 0, kFileOpen });
    dialog.OnAdd();
    Answer(dialog, { 0x71, 0, 0, kFileOpen });
    dialog.OnAdd();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "The keyboard shortcut which you have\nchosen is reserved for special use.\n\nIt cannot be "
                           "reassigned.");
    EXPECT_NE(messages[1].find("\"K71+0\" -> \"FileImport1\""), std::string::npos);
    EXPECT_EQ(dialog.Table(), table);
}

TEST_F(ShortcutEditorTests, AddingAKeyHeldByACharacterRowAsksFirst)
{
    CShortcutsDlg dialog(table, rules);
    Answer(dialog, { 'X', 0, 0, kFileOpen }); // the key that types 'x'
    answer = kAnswerNo;
    dialog.OnAdd();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("is already assigned to a command"), std::string::npos);
    EXPECT_EQ(dialog.Table(), table);

    answer = kAnswerYes;
    dialog.OnAdd();
    // The size is unchanged because the 'x' row goes and the new one is appended, at table index 4
    // although it is second in the list.
    ASSERT_EQ(dialog.Table().size(), table.size());
    EXPECT_EQ(dialog.Table().back(), (ShortcutRecord { 'X', 0, 0, kFileOpen }));
    EXPECT_EQ(Rows(dialog), (std::vector<std::string> { "K4E+2=FileNew", "K58+0=FileOpen" }));
    const auto selected = dialog.List()->selectedItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(CShortcutsDlg::RowIndex(selected.front()), 4);
}

TEST_F(ShortcutEditorTests, EditingTakesOverALowerRecordsKey)
{
    const std::vector<ShortcutRecord> two { { 0x41, 0, 0, kFileNew }, { 0x42, 0, 0, kFileOpen } };
    CShortcutsDlg dialog(two, rules);
    dialog.List()->topLevelItem(1)->setSelected(true); // B -> FileOpen
    Answer(dialog, { 0x41, 0, 0, kFileOpen });
    dialog.OnEdit();
    // Dropping record 0 moves the edited record from index 1 to 0, so the edit must still land on
    // the right row.
    EXPECT_EQ(dialog.Table(), (std::vector<ShortcutRecord> { { 0x41, 0, 0, kFileOpen } }));
    EXPECT_EQ(Rows(dialog), (std::vector<std::string> { "K41+0=FileOpen" }));

    // Changing only the command of a key asks nothing.
    messages.clear();
    dialog.List()->topLevelItem(0)->setSelected(true);
    Answer(dialog, { 0x41, 0, 0, kEditCopy });
    dialog.OnEdit();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dialog.Table(), (std::vector<ShortcutRecord> { { 0x41, 0, 0, kEditCopy } }));
}

TEST_F(ShortcutEditorTests, EditAndDeleteNeedASelection)
{
    CShortcutsDlg dialog(table, rules);
    dialog.OnEdit();
    dialog.OnDelete();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Please select a single item from the list\nbefore clicking the \"Edit\" button.");
    EXPECT_EQ(messages[1], "Please select the items to be deleted from the list\nbefore clicking the \"Delete\" button.");

    // Deleting record 0 renumbers the rows after it.
    dialog.List()->topLevelItem(0)->setSelected(true);
    dialog.OnDelete();
    EXPECT_EQ(dialog.Table().size(), table.size() - 1);
    ASSERT_EQ(dialog.List()->topLevelItemCount(), 1);
    // The 'x' row was at table index 2, behind the hidden caret row, so it now has index 1
    // although it is first in the list.
    EXPECT_EQ(CShortcutsDlg::RowIndex(dialog.List()->topLevelItem(0)), 1);
}

TEST_F(ShortcutEditorTests, DefaultsThenCancelLeavesTheRowsAlone)
{
    std::vector<ShortcutRecord> rows = table;
    SetModalHook([](QDialog& d) {
        // The cast to a reference throws if the hook is given some other dialog. The default set
        // holds one row, but rejecting keeps it out of the caller's vector.
        dynamic_cast<CShortcutsDlg&>(d).OnDefaults();
        EXPECT_EQ(dynamic_cast<CShortcutsDlg&>(d).Table().size(), 1u);
        d.reject();
        return d.result();
    });
    EXPECT_EQ(RunShortcutsEditor(nullptr, rows, rules), 0);
    EXPECT_EQ(rows, table);
}

TEST_F(ShortcutEditorTests, DefineDialogNeedsACommandAndAKey)
{
    CShortcutDefineDlg define(ShortcutRecord {}, rules);
    // The command is checked before the key, so the empty record is refused for its command first
    // and, once that is chosen, for its key.
    define.accept();
    auto* combo = Control<QComboBox>(&define, CShortcutDefineDlg::kCommandCombo);
    combo->setCurrentIndex(combo->findText("FileOpen"));
    define.accept();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Please select a command from the drop-down list.");
    EXPECT_EQ(messages[1], "Please enter a keyboard shortcut by\nclicking the \"Create/Edit\" button.");
    // Reserved and window commands are not offered.
    EXPECT_EQ(combo->findText("CaretLeft"), -1);
    EXPECT_EQ(combo->findText("WindowCascade"), -1);

    // Escape in the capture leaves the record; a key is captured.
    SetModalHook([](QDialog& d) {
        dynamic_cast<CShortcutKeyDlg&>(d).OnKeyDown(0x1B, 0);
        return d.result();
    });
    define.OnCreateEdit();
    EXPECT_EQ(define.record.key, 0u);
    SetModalHook([](QDialog& d) {
        auto& capture = dynamic_cast<CShortcutKeyDlg&>(d);
        // A modifier on its own is not a shortcut, so false is returned and the capture can take
        // the next key.
        EXPECT_FALSE(capture.OnKeyDown(0x11, 2)); // Ctrl alone
        EXPECT_TRUE(capture.OnKeyDown(0x46, 2));
        return d.result();
    });
    define.OnCreateEdit();
    define.accept();
    EXPECT_EQ(define.result(), QDialog::Accepted);
    EXPECT_EQ(define.record, (ShortcutRecord { 0x46, 2, 0, kFileOpen }));
}

} // namespace
