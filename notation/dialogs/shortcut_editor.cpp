/*
 * Lets the user edit a table of key-to-command records through three nested dialogs: the editor
 * lists the records, the define dialog pairs a command with a key, and the capture dialog takes
 * the key press. The editor works on its own table, and each list row carries the index of its
 * record, so erasing a record means renumbering the rows after it. Adding and editing share one
 * path: defineShortcut fills a record, CheckConflict settles clashes over the key, and only then
 * is the table written and the list sorted again. RunShortcutsEditor gives the table back on OK
 * alone.
 */
#include "notation/dialogs/shortcut_editor.h"

#include "notation/dialogs/dialog_fields.h"
#include "notation/model/command_names.h"
#include "platform/ui/control_id.h"
#include "platform/ui/key_translation.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

constexpr unsigned kErrorIcon = kMbStopIcon;
constexpr unsigned kDefaultSecond = 0x100; // the second button (No) is the default

// Gives null for an id that CommandIndex does not find (a negative index), so callers test the
// result before reading the entry.
const CommandNameEntry* EntryOf(int commandId)
{
    const int index = CommandIndex(commandId);
    if (index < 0)
        return nullptr;
    return &CommandNameTable()[static_cast<std::size_t>(index)];
}

// Either of the two low kind bits marks a command as reserved. An id without an entry is neither
// reserved here nor assignable in IsAssignableCommand.
bool IsReserved(int commandId)
{
    const CommandNameEntry* entry = EntryOf(commandId);
    return entry != nullptr && (entry->kind & 3) != 0;
}

// Puts a and then b in place of the first "%s" still left: "%s -> %s" with F5 and Play gives "F5
// -> Play". With fewer than two places the remaining text is dropped.
std::string Format2(const char* format, const std::string& a, const std::string& b)
{
    std::string out = format;
    for (const std::string* insert : { &a, &b }) {
        const std::size_t at = out.find("%s");
        if (at == std::string::npos)
            break;
        out.replace(at, 2, *insert);
    }
    return out;
}

// Case-insensitive comparison of two names.
int CompareNames(const std::string& a, const std::string& b)
{
    return QString::compare(QStringFromCp1252(a), QStringFromCp1252(b), Qt::CaseInsensitive);
}

// Qt keeps override cursors on a stack, so each set needs its restore; tying the pair to a scope
// keeps them balanced on every way out.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Decides which records get a row in Fill. The kind and name tests match those that fill the
// command list of the define dialog.
bool IsAssignableCommand(int commandId)
{
    const CommandNameEntry* entry = EntryOf(commandId);
    return entry != nullptr && (entry->kind & 3) == 0 && entry->name != nullptr && entry->name[0] != '\0';
}

std::string CommandNameOf(int commandId)
{
    return CommandName(commandId);
}

// --- Key capture -------------------------------------------------------------------

CShortcutKeyDlg::CShortcutKeyDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Keyboard shortcut definition:"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Press the key you wish to set as a shortcut - with a combination of "
                                                "Alt, Ctrl, and Shift keys if you wish."),
        this));
}

bool CShortcutKeyDlg::OnKeyDown(std::uint32_t virtualKey, std::uint32_t modifiers)
{
    // Escape cancels whatever the modifiers are, so it cannot be captured as a shortcut itself.
    if (virtualKey == 0x1B) {
        reject();
        return false;
    }
    // Shift, Ctrl and Alt (0x10 to 0x12) arrive as key presses of their own, and 0 is no key. The
    // dialog stays open for them: with Ctrl+S the press of 0x11 is passed over and 0x53 is then
    // taken together with its modifiers.
    if (virtualKey == 0 || virtualKey == 0x10 || virtualKey == 0x11 || virtualKey == 0x12)
        return false;
    record = ShortcutRecord { virtualKey, modifiers, 0, 0 };
    accept();
    return true;
}

// The event is not passed on to QDialog, whose own handling of Enter and Escape would otherwise
// compete with the capture.
void CShortcutKeyDlg::keyPressEvent(QKeyEvent* event)
{
    const KeyTranslation key = TranslateKeyPress(*event);
    OnKeyDown(key.key, key.modifiers);
}

// --- Define one shortcut -----------------------------------------------------------------

CShortcutDefineDlg::CShortcutDefineDlg(const ShortcutRecord& recordIn, const ShortcutKeyRules& rules, QWidget* parent)
    : QDialog(parent)
    , record(recordIn)
    , rules_(rules)
{
    setWindowTitle(QStringLiteral("Define a command shortcut key"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select the SCORIX command of interest and then press the "
                                                "\"Create/Edit\" button in order to define a keyboard shortcut."),
                          this),
        0, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("SCORIX command:"), this), 1, 0);
    commands_ = new QComboBox(this);
    SetControlId(commands_, kCommandCombo);
    layout->addWidget(commands_, 1, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Shortcut:"), this), 2, 0);
    keyLabel_ = new QLabel(QStringLiteral("<None>"), this);
    keyLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    SetControlId(keyLabel_, kKeyLabel);
    layout->addWidget(keyLabel_, 2, 1);
    auto* create = new QPushButton(QStringLiteral("&Create/Edit"), this);
    SetControlId(create, kCreateEdit);
    layout->addWidget(create, 2, 2);
    layout->addWidget(OkCancelButtons(this), 3, 0, 1, 3);
    QObject::connect(create, &QPushButton::clicked, this, [this] { OnCreateEdit(); });

    std::vector<std::pair<QString, int>> entries;
    for (const CommandNameEntry& entry : CommandNameTable()) {
        if (entry.id != -1 && (entry.kind & 3) == 0 && entry.name != nullptr && entry.name[0] != '\0')
            entries.emplace_back(QStringFromCp1252(entry.name), entry.id);
    }
    // Sorted by name without regard to case; the id travels with the name and becomes the item's
    // data, which accept reads back.
    std::sort(entries.begin(), entries.end(),
        [](const auto& a, const auto& b) { return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0; });
    for (const auto& [name, id] : entries)
        commands_->addItem(name, id);
    // A combo box selects its first item once items are added. Clearing that makes accept insist
    // on a real choice when the record names no command.
    commands_->setCurrentIndex(-1);
    const CommandNameEntry* entry = EntryOf(static_cast<int>(record.command));
    // Command 0 means a new record, as OnAdd hands in. For an existing one the command is found by
    // its name, and a name that is not in the list leaves nothing selected.
    if (entry != nullptr && record.command != 0) {
        commands_->setCurrentIndex(commands_->findText(QStringFromCp1252(entry->name), Qt::MatchExactly));
        keyLabel_->setText(QStringFromCp1252(rules_.KeyText(record)));
    } else {
        keyLabel_->setText(QString());
    }
}

void CShortcutDefineDlg::OnCreateEdit()
{
    CShortcutKeyDlg capture(this);
    const int result = RunModal(capture);
    // Only the key part is taken over. The command is zeroed here without harm, as accept sets it
    // again from the combo box before the dialog can close with OK.
    if (result == QDialog::Accepted && capture.record.key != 0) {
        record.key = capture.record.key;
        record.modifiers = capture.record.modifiers;
        record.isChar = 0;
        record.command = 0;
        keyLabel_->setText(QStringFromCp1252(rules_.KeyText(record)));
    }
    if (result == QDialog::Accepted) {
        // With the key captured, the focus moves to the control with id 1, so that Enter can
        // confirm straight away.
        if (QWidget* ok = FindControl(this, 1))
            ok->setFocus();
    }
}

// Requires a command first and then a key. Each failed test returns without calling the base
// class, which keeps the dialog open with the entries made so far.
void CShortcutDefineDlg::accept()
{
    if (commands_->currentIndex() < 0) {
        SxMessageBox(this, "Please select a command from the drop-down list.", kMbOkButton | kErrorIcon);
        return;
    }
    record.command = static_cast<std::uint32_t>(commands_->currentData().toInt());
    if (record.key == 0) {
        SxMessageBox(this, "Please enter a keyboard shortcut by\nclicking the \"Create/Edit\" button.",
            kMbOkButton | kErrorIcon);
        return;
    }
    QDialog::accept();
}

// --- The editor ------------------------------------------------------------------------------

CShortcutsDlg::CShortcutsDlg(std::vector<ShortcutRecord> table, const ShortcutKeyRules& rules, QWidget* parent)
    : QDialog(parent)
    , table_(std::move(table))
    , rules_(rules)
{
    setWindowTitle(QStringLiteral("Keyboard shortcuts"));
    auto* layout = new QHBoxLayout(this);
    list_ = RowList(this, kList, { QStringLiteral("Shortcut"), QStringLiteral("Command") }, 360);
    layout->addWidget(list_);
    auto* buttons = new QVBoxLayout;
    const std::pair<const char*, int> defs[] = { { "OK", 1 }, { "Cancel", 2 }, { "&Add", kAdd },
        { "&Delete", kDelete }, { "&Edit", kEdit }, { "&Defaults", kDefaults } };
    for (const auto& [text, id] : defs) {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        SetControlId(button, id);
        buttons->addWidget(button);
        // The id is copied by an init capture because a structured binding cannot be captured
        // directly before C++20.
        QObject::connect(button, &QPushButton::clicked, this, [this, id = id] {
            switch (id) {
            case 1:
                accept();
                break;
            case 2:
                reject();
                break;
            case kAdd:
                OnAdd();
                break;
            case kDelete:
                OnDelete();
                break;
            case kEdit:
                OnEdit();
                break;
            default:
                OnDefaults();
                break;
            }
        });
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    QObject::connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
    QObject::connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int c) { OnColumnClick(c); });

    // Held as a replaceable function, which OnAdd and OnEdit test before calling. The dialog edits
    // its own copy, so the caller's record changes only when this returns true.
    defineShortcut = [this](ShortcutRecord& record) {
        CShortcutDefineDlg dialog(record, rules_, this);
        if (RunModal(dialog) != QDialog::Accepted)
            return false;
        record = dialog.record;
        return true;
    };

    WaitCursor wait;
    // The scroll bar's width is taken off first so that both columns fit beside it: with 340 left
    // they get 136 and 204.
    const int w = list_->width() - list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    list_->setColumnWidth(0, w * 2 / 5);
    list_->setColumnWidth(1, w * 3 / 5);
    Fill();
}

// The index sits in column 0's user data and not in the row's position, since sorting moves rows
// and some records have no row. A null row gives -1.
int CShortcutsDlg::RowIndex(const QTreeWidgetItem* row)
{
    return row != nullptr ? row->data(0, Qt::UserRole).toInt() : -1;
}

void CShortcutsDlg::SetRowTexts(QTreeWidgetItem* row, const ShortcutRecord& record)
{
    row->setText(0, QStringFromCp1252(rules_.KeyText(record)));
    row->setText(1, QStringFromCp1252(CommandNameOf(static_cast<int>(record.command))));
}

// The record must already be in table_ at this index. The row goes to the end of the list, so
// callers sort afterwards.
QTreeWidgetItem* CShortcutsDlg::AddRow(int index)
{
    auto* row = new QTreeWidgetItem;
    row->setData(0, Qt::UserRole, index);
    SetRowTexts(row, table_[static_cast<std::size_t>(index)]);
    list_->addTopLevelItem(row);
    return row;
}

QTreeWidgetItem* CShortcutsDlg::FindRow(int index) const
{
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        if (RowIndex(list_->topLevelItem(i)) == index)
            return list_->topLevelItem(i);
    }
    return nullptr;
}

// Records whose command is not assignable get no row but stay in table_, where CheckConflict still
// compares against them. The sort goes back to ascending by shortcut.
void CShortcutsDlg::Fill()
{
    list_->clear();
    for (std::size_t i = 0; i < table_.size(); ++i) {
        if (IsAssignableCommand(static_cast<int>(table_[i].command)))
            AddRow(static_cast<int>(i));
    }
    sortColumn_ = 0;
    sortDirection_ = 1;
    Sort();
}

void CShortcutsDlg::Sort()
{
    std::vector<QTreeWidgetItem*> rows;
    // Taking a row out detaches it without deleting it, so row pointers held by OnAdd and OnEdit
    // stay valid across the sort. The selection does not survive this, which is why OnAdd selects
    // its row afterwards.
    while (list_->topLevelItemCount() > 0)
        rows.push_back(list_->takeTopLevelItem(0));
    const auto compare = [this](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        const ShortcutRecord& ra = table_[static_cast<std::size_t>(RowIndex(a))];
        const ShortcutRecord& rb = table_[static_cast<std::size_t>(RowIndex(b))];
        const int difference = sortColumn_ == 0
            ? rules_.SortKey(ra) - rules_.SortKey(rb)
            : CompareNames(CommandNameOf(static_cast<int>(ra.command)), CommandNameOf(static_cast<int>(rb.command)));
        // The direction is 1 or -1 and flips the sign of the difference: -3 sorts a first when
        // ascending, while -3 * -1 = 3 does not. Equal rows give 0 both ways, and the stable sort
        // keeps their present order.
        return difference * sortDirection_ < 0;
    };
    std::stable_sort(rows.begin(), rows.end(), compare);
    for (QTreeWidgetItem* row : rows)
        list_->addTopLevelItem(row);
}

void CShortcutsDlg::OnColumnClick(int column)
{
    // A second click on the same column reverses it; another column starts ascending.
    if (column == sortColumn_) {
        sortDirection_ = -sortDirection_;
    } else {
        sortColumn_ = column;
        sortDirection_ = 1;
    }
    WaitCursor wait;
    Sort();
}

// Returns whether the record may be stored. The first clash found decides: a reserved command
// refuses, any other asks the user, and Yes deletes the old record. A true result can therefore
// mean that table_ has shrunk, and indexes taken before the call must be read again.
bool CShortcutsDlg::CheckConflict(const ShortcutRecord& record, int editedIndex)
{
    for (std::size_t i = 0; i < table_.size(); ++i) {
        const ShortcutRecord other = table_[i];
        // The edited record itself never conflicts: changing only the command
        // of its key leaves one record holding the new command.
        if (static_cast<int>(i) == editedIndex)
            continue;
        // A record of the same command is passed over before its key is compared, so only a key
        // held by a different command counts as a clash.
        if (other.command == record.command || !rules_.SameKey(other, record))
            continue;
        // Command 1 gets a message without names and is tested before the general reserved case.
        if (other.command == 1) {
            SxMessageBox(this,
                "The keyboard shortcut which you have\nchosen is reserved for special use.\n\nIt cannot be "
                "reassigned.",
                kMbOkButton | kMbWarningIcon);
            return false;
        }
        const std::string otherName = CommandNameOf(static_cast<int>(other.command));
        if (IsReserved(static_cast<int>(other.command))) {
            SxMessageBox(this,
                Format2("The keyboard shortcut which you have\nchosen is reserved for special use:\n\"%s\" -> "
                        "\"%s\"  \n\nIt cannot be reassigned.",
                    rules_.KeyText(record), otherName),
                kMbOkButton | kMbWarningIcon);
            return false;
        }
        const std::string keyText = rules_.KeyText(record);
        std::string question = Format2(
            "The keyboard shortcut you have chosen\nis already assigned to a command:\n\"%s\" -> \"%s\"  \nDo you "
            "wish to reassign it to:\n",
            keyText, otherName);
        question += Format2("\"%s\" -> \"%s\"?", keyText, CommandNameOf(static_cast<int>(record.command)));
        if (SxMessageBox(this, question, kMbYesNoButtons | kMbQuestionIcon | kDefaultSecond) != kAnswerYes)
            return false;
        // Goes through the row so that the list and the table change together; the loop must end
        // here, since the erase has shifted the records behind i.
        if (QTreeWidgetItem* row = FindRow(static_cast<int>(i)))
            DeleteRecord(row);
        return true;
    }
    return true;
}

void CShortcutsDlg::DeleteRecord(QTreeWidgetItem* row)
{
    // The index has to be read before the row is deleted. Deleting a QTreeWidgetItem also takes it
    // out of its tree, so the loop below meets only the remaining rows.
    const int k = RowIndex(row);
    delete row;
    if (k < 0 || static_cast<std::size_t>(k) >= table_.size())
        return;
    table_.erase(table_.begin() + k);
    // Closes the gap left by the erase: with record 2 gone, the row that held 5 now holds 4, while
    // rows 0 and 1 keep theirs.
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* other = list_->topLevelItem(i);
        if (RowIndex(other) > k)
            other->setData(0, Qt::UserRole, RowIndex(other) - 1);
    }
}

void CShortcutsDlg::OnAdd()
{
    ShortcutRecord record;
    if (!defineShortcut || !defineShortcut(record))
        return;
    // Comes before push_back, as a reassignment may erase a record; the new row's index is taken
    // from the table size after that.
    if (!CheckConflict(record))
        return;
    table_.push_back(record);
    QTreeWidgetItem* row = AddRow(static_cast<int>(table_.size()) - 1);
    WaitCursor wait;
    Sort();
    list_->clearSelection();
    list_->setCurrentItem(row);
    row->setSelected(true);
    list_->scrollToItem(row);
}

void CShortcutsDlg::OnEdit()
{
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    if (selected.size() != 1) {
        SxMessageBox(this, "Please select a single item from the list\nbefore clicking the \"Edit\" button.",
            kMbOkButton | kErrorIcon);
        return;
    }
    // The row is kept by pointer: the check may remove another record and
    // renumber the rows' indexes.
    QTreeWidgetItem* row = selected.front();
    // A copy, so cancelling the define dialog or refusing a reassignment leaves the stored record
    // as it was.
    ShortcutRecord record = table_[static_cast<std::size_t>(RowIndex(row))];
    if (!defineShortcut || !defineShortcut(record))
        return;
    if (!CheckConflict(record, RowIndex(row)))
        return;
    const int index = RowIndex(row);
    table_[static_cast<std::size_t>(index)] = record;
    // Updating the row in place keeps the user's sort column and direction, which Fill would
    // reset.
    SetRowTexts(row, record);
    WaitCursor wait;
    Sort();
    list_->scrollToItem(row);
}

void CShortcutsDlg::OnDelete()
{
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) {
        SxMessageBox(this, "Please select the items to be deleted from the list\nbefore clicking the \"Delete\" button.",
            kMbOkButton | kErrorIcon);
        return;
    }
    if (SxMessageBox(this, "Do you really want to delete the selected shortcut?", kMbYesNoButtons | kMbQuestionIcon)
        == kAnswerNo)
        return;
    // No new sort is needed, since removing a row leaves the others in order.
    DeleteRecord(selected.front());
}

void CShortcutsDlg::OnDefaults()
{
    if (SxMessageBox(this,
            "Do you really want to discard the current keyboard shortcuts\nand restore the default list of shortcuts?",
            kMbYesNoButtons | kMbQuestionIcon | kDefaultSecond)
        != kAnswerYes)
        return;
    // Replaces the whole table, including records that have no row, so the list is rebuilt from
    // scratch and the row indexes start afresh.
    table_ = rules_.DefaultRows();
    Fill();
}

// The dialog is built from a copy of rows, so Cancel returns 0 and leaves the caller's records
// alone whatever was edited, deleted or reset.
int RunShortcutsEditor(QWidget* parent, std::vector<ShortcutRecord>& rows, const ShortcutKeyRules& rules)
{
    CShortcutsDlg dialog(rows, rules, parent);
    if (RunModal(dialog) != QDialog::Accepted)
        return 0;
    rows = dialog.Table();
    return 1;
}
