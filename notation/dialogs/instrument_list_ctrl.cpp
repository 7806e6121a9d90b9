/*
 * Shows the instrument catalogue as a three-column table and finds the row for a given record.
 * Fill stores each record's index in its row, and SelectMatching goes through that index to
 * compare records. Both can change the current row, so connected currentItemChanged handlers run
 * during these calls.
 */
#include "notation/dialogs/instrument_list_ctrl.h"

#include "notation/model/key.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

InstrumentListCtrl::InstrumentListCtrl(QWidget* parent, int controlId)
    : QTreeWidget(parent)
{
    if (controlId != 0)
        SetControlId(this, controlId);
    setRootIsDecorated(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

int InstrumentListCtrl::Fill(const std::string& path)
{
    clear();
    setColumnCount(3);
    setHeaderLabels({ QStringLiteral("Instrument"), QStringLiteral("in..."), QStringLiteral("Clef") });
    const int count = path.empty() ? list_.Load() : list_.LoadFrom(path);
    for (int i = 0; i < list_.Count(); ++i) {
        const InstrumentRecord& record = list_.At(i);
        auto* row = new QTreeWidgetItem(this);
        row->setText(0, QStringFromCp1252(record.Name()));
        row->setData(0, Qt::UserRole, i);
        // An unnamed record gets a blank row that still carries its index. For a named one, key 0
        // leaves the "in..." column empty.
        if (!record.Name().empty()) {
            const KEY key = record.Transposition().key;
            if (key != 0)
                row->setText(1, QStringFromCp1252("in " + KeyName(key)));
            row->setText(2, QString::fromLatin1(ClefName(record.Clef())));
        }
    }
    for (int c = 0; c < 3; ++c)
        resizeColumnToContents(c);
    if (topLevelItemCount() > 0)
        setCurrentItem(topLevelItem(0));
    return count;
}

// When nothing matches, the current row stays as it was, so a caller may ignore the result.
bool InstrumentListCtrl::SelectMatching(const InstrumentRecord& record)
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = topLevelItem(i);
        const int index = row->data(0, Qt::UserRole).toInt();
        if (index >= 0 && index < list_.Count() && list_.At(index) == record) {
            setCurrentItem(row);
            scrollToItem(row);
            return true;
        }
    }
    return false;
}
