/*
 * Shows the manual read-only above an OK button that accepts the dialog.
 */
#include "mpegedit/app/manual_dialog.h"

#include "mpegedit/app/control_id.h"
#include "mpegedit/app/manual_text.h"
#include "platform/ui/text_fields.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrim {

ManualDialog::ManualDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle("Vantrim - Direct cutting and recording MP3");
    auto* layout = new QVBoxLayout(this);
    auto* text = new SafePlainTextEdit(this);
    SetControlId(text, 201);
    text->setReadOnly(true);
    // Equal character widths make the rows of "=" as long as the headings above them.
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setPlainText(ManualText());
    text->setMinimumSize(560, 400);
    auto* ok = new QPushButton("OK", this);
    SetControlId(ok, 205);
    layout->addWidget(text);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace vantrim
