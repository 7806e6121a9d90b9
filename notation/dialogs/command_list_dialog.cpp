/*
 * Fills two read-only lists, one of named commands with their shortcuts and one of stored texts by
 * id. The command dialog asks its shortcut callback for each row's keys while filling, and keeps
 * the table index in the row so that the summary button can find the command again after sorting.
 * The store dialog formats each entry as one line with a padded id, so that sorting by text also
 * sorts by number.
 */
#include "notation/dialogs/command_list_dialog.h"

#include "notation/dialogs/dialog_fields.h"
#include "notation/model/command_names.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

CommandListDlg::CommandListDlg(ShortcutTextOf shortcuts, HelpCall help, QWidget* parent)
    : QDialog(parent)
    , shortcuts_(std::move(shortcuts))
    , help_(std::move(help))
{
    setWindowTitle(QStringLiteral("Commands"));
    auto* layout = new QVBoxLayout(this);
    list_ = RowList(this, kList, { QStringLiteral("Command"), QStringLiteral("Shortcut(s)") }, 420);
    list_->header()->setSectionsClickable(false);
    layout->addWidget(list_);
    auto* row = new QHBoxLayout;
    auto* summary = new QPushButton(QStringLiteral("&Summary"), this);
    SetControlId(summary, kSummary);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    SetControlId(close, 1);
    row->addStretch();
    row->addWidget(summary);
    row->addWidget(close);
    layout->addLayout(row);
    QObject::connect(summary, &QPushButton::clicked, this, [this] { OnSummary(); });
    QObject::connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // The wait cursor covers the shortcut lookups in Fill. Override cursors form a stack, so this
    // call needs its matching restore below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The dialog isn't laid out yet, so the width is the 420 given to RowList. With a 20 pixel
    // scroll bar w is 400 and the columns get 240 and 160.
    const int w = list_->width() - list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    list_->setColumnWidth(0, w * 3 / 5);
    list_->setColumnWidth(1, w * 2 / 5);
    Fill();
    QApplication::restoreOverrideCursor();
}

void CommandListDlg::Fill()
{
    list_->clear();
    const auto table = CommandNameTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const CommandNameEntry& entry = table[i];
        // Entries with id -1 or without a name get no row, so row numbers and table indexes differ
        // even before sorting.
        if (entry.id == -1 || entry.name == nullptr || entry.name[0] == '\0')
            continue;
        // Ids 0 and 1 are listed with an empty shortcut column, and so is every command when no
        // callback was given.
        const std::string keys = (entry.id == 0 || entry.id == 1 || !shortcuts_) ? std::string() : shortcuts_(entry.id);
        auto* item = new QTreeWidgetItem({ QStringFromCp1252(entry.name), QStringFromCp1252(keys) });
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        list_->addTopLevelItem(item);
    }
    list_->sortItems(0, Qt::AscendingOrder);
}

void CommandListDlg::OnSummary()
{
    const QTreeWidgetItem* item = list_->currentItem();
    if (item == nullptr || !help_)
        return;
    // The index kept by Fill leads back to the table and is checked against its size before use.
    const int index = item->data(0, Qt::UserRole).toInt();
    const auto table = CommandNameTable();
    if (index < 0 || static_cast<std::size_t>(index) >= table.size())
        return;
    // Command 33114, for example, is asked for as 65536 + 33114 = 98650.
    help_(0x10000u + static_cast<std::uint32_t>(table[static_cast<std::size_t>(index)].id), 8);
}

ThingCacheDlg::ThingCacheDlg(
    std::vector<std::pair<std::uint32_t, std::string>> entries, const std::string& title, QWidget* parent)
    : QDialog(parent)
{
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    SetControlId(list_, kList);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setSortingEnabled(true);
    layout->addWidget(list_);
    // The width comes from the number of entries, not from the largest id. Text order equals
    // number order as long as the ids fit that width.
    const int width = IdWidth(entries.size());
    for (const auto& [id, text] : entries)
        list_->addItem(QStringFromCp1252(RowText(id, text, width)));
    if (!title.empty())
        setWindowTitle(QStringFromCp1252(title));
}

int ThingCacheDlg::IdWidth(std::size_t count)
{
    int width = 2;
    // Each power of ten reached adds a digit: 99 entries give 2, 100 give 3, 1000 give 4. The stop
    // at 7 also keeps limit from growing further.
    for (std::size_t limit = 100; count >= limit && width < 7; limit *= 10)
        ++width;
    return width;
}

std::string ThingCacheDlg::RowText(std::uint32_t id, const std::string& text, int width)
{
    char number[32];
    // The width is a minimum, so a longer id is printed in full. Id 7 with width 3 and the text
    // "Hello" gives "007 5 Hello".
    std::snprintf(number, sizeof number, "%0*u", width, id);
    std::string row = std::string(number) + " " + std::to_string(text.size()) + " " + text.substr(0, 15);
    if (text.size() > 15)
        row += "...";
    return row;
}
