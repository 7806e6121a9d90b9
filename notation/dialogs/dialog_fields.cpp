/*
 * Reads and checks dialog fields and builds the OK/Cancel box and the row list that several
 * dialogs share. A failed check shows one message, puts the focus back on the field with its text
 * selected and returns no value, so a caller can simply stop and leave the dialog open. A null
 * field also returns no value, but without a message.
 */
#include "notation/dialogs/dialog_fields.h"

#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>

#include <string>

std::optional<int> ReadIntField(QWidget* dialog, QLineEdit* field, int lo, int hi)
{
    if (field == nullptr)
        return std::nullopt;
    bool ok = false;
    // Reading into a wider type lets a number too big for int still count as a number: 3000000000
    // gets the range message, not "Please enter an integer." The cast to int comes only after the
    // range check.
    const long long value = field->text().trimmed().toLongLong(&ok);
    if (ok && value >= lo && value <= hi)
        return static_cast<int>(value);
    const std::string text = ok ? "Please enter an integer between " + std::to_string(lo) + " and "
            + std::to_string(hi) + "."
                                : std::string("Please enter an integer.");
    SxMessageBox(dialog, text, kMbOkButton | kMbWarningIcon);
    // This follows the message box, so the user can type over the refused value at once.
    field->setFocus();
    field->selectAll();
    return std::nullopt;
}

std::optional<std::string> ReadTextField(QWidget* dialog, QLineEdit* field, int maxChars)
{
    if (field == nullptr)
        return std::nullopt;
    // The length is counted in the field's own characters, before the conversion to single bytes.
    // Exactly maxChars is accepted.
    if (field->text().size() <= maxChars)
        return Cp1252FromQString(field->text());
    SxMessageBox(dialog, "Please enter no more than " + std::to_string(maxChars) + " characters.",
        kMbOkButton | kMbWarningIcon);
    field->setFocus();
    field->selectAll();
    return std::nullopt;
}

QDialogButtonBox* OkCancelButtons(QDialog* dialog)
{
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    SetControlId(box->button(QDialogButtonBox::Ok), 1);
    SetControlId(box->button(QDialogButtonBox::Cancel), 2);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

QTreeWidget* RowList(QWidget* parent, int id, const QStringList& headers, int width)
{
    auto* list = new QTreeWidget(parent);
    SetControlId(list, id);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setColumnCount(static_cast<int>(headers.size()));
    list->setHeaderLabels(headers);
    // CommandListDlg works out its column widths from this size before any layout has run.
    list->resize(width, 300);
    return list;
}
