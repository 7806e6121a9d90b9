#include "notation/dialogs/dialog_fields.h"

#include "platform/ui/message_box.h"

#include <QLineEdit>

#include <string>

std::optional<int> ReadIntField(QWidget* dialog, QLineEdit* field, int lo, int hi)
{
    if (field == nullptr)
        return std::nullopt;
    bool ok = false;
    const long long value = field->text().trimmed().toLongLong(&ok);
    if (ok && value >= lo && value <= hi)
        return static_cast<int>(value);
    const std::string text = ok ? "Please enter an integer between " + std::to_string(lo) + " and "
            + std::to_string(hi) + "."
                                : std::string("Please enter an integer.");
    SxMessageBox(dialog, text, kMbOkButton | kMbWarningIcon);
    field->setFocus();
    field->selectAll();
    return std::nullopt;
}
