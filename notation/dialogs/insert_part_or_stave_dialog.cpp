/*
 * Offers two choices as buttons and hands the chosen button's id back as the modal result.
 * AskInsertPartOrStave runs the dialog and passes on just the two known ids, so closing or
 * cancelling reads as 0.
 */
#include "notation/dialogs/insert_part_or_stave_dialog.h"

#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"

#include <QHBoxLayout>
#include <QPushButton>

CInsertPartOrStaveDlg::CInsertPartOrStaveDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Insert part or stave?"));
    auto* layout = new QHBoxLayout(this);
    const std::pair<const char*, int> buttons[2] = { { "&Insert Strand", kInsertStrand },
        { "Insert &Stave", kInsertStave } };
    for (const auto& [text, id] : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        SetControlId(button, id);
        layout->addWidget(button);
        // The init-capture copies the id into the handler, which outlives the loop variable.
        // done() then makes that id the dialog's result, in place of Accepted or Rejected.
        QObject::connect(button, &QPushButton::clicked, this, [this, id = id] { done(id); });
    }
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancel, 2);
    layout->addWidget(cancel);
    QObject::connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int AskInsertPartOrStave(QWidget* parent)
{
    CInsertPartOrStaveDlg dialog(parent);
    const int result = RunModal(dialog);
    return (result == CInsertPartOrStaveDlg::kInsertStrand || result == CInsertPartOrStaveDlg::kInsertStave)
        ? result
        : 0;
}
