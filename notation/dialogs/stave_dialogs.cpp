/*
 * Builds the dialog's two radio buttons and label field, and on OK reads them back into label_ and
 * location_. The chosen place also goes into a function-local static shared by later instances,
 * which the constructor reads to preselect a button.
 */
#include "notation/dialogs/stave_dialogs.h"

#include "notation/dialogs/dialog_fields.h"
#include "platform/ui/control_id.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

int& CInsertStaveDlg::RememberedLocation()
{
    static int location = 0;
    return location;
}

CInsertStaveDlg::CInsertStaveDlg(QWidget* parent)
    : QDialog(parent)
    , location_(RememberedLocation())
{
    setWindowTitle(QStringLiteral("Insert stave"));
    auto* layout = new QGridLayout(this);
    above_ = new QRadioButton(QStringLiteral("&Above current stave"), this);
    SetControlId(above_, kAbove);
    beneath_ = new QRadioButton(QStringLiteral("&Beneath lowest stave"), this);
    SetControlId(beneath_, kBeneath);
    layout->addWidget(above_, 0, 0, 1, 2);
    layout->addWidget(beneath_, 1, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Stave label:"), this), 2, 0);
    edit_ = new QLineEdit(this);
    SetControlId(edit_, kLabel);
    layout->addWidget(edit_, 2, 1);
    auto* box = OkCancelButtons(this);
    layout->addWidget(box, 3, 0, 1, 2);
    (location_ == 1 ? beneath_ : above_)->setChecked(true);
}

void CInsertStaveDlg::accept()
{
    // Read first: when the field yields no text the dialog stays open, and neither label_,
    // location_ nor the remembered place has changed.
    const std::optional<std::string> label = ReadTextField(this, edit_, kMaxLabel);
    if (!label)
        return;
    label_ = *label;
    location_ = beneath_->isChecked() ? 1 : 0;
    RememberedLocation() = location_;
    QDialog::accept();
}
