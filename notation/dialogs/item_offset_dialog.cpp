/*
 * Lets the user set one item's horizontal offset, or confirm zeroing for a block. The constructor
 * decides from the word whether the spin is enabled, and accept relies on that state to choose
 * between the spin's value and 0. Nothing is written to the item here; the caller of
 * RunItemOffsetDialog receives the number and applies it.
 */
#include "notation/dialogs/item_offset_dialog.h"

#include "notation/dialogs/dialog_fields.h"
#include "notation/model/item_description.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cstdio>

// Tenths become a decimal: 13 gives "1.3 " and -5 gives "-0.5 ".
std::string ItemOffsetSpin::FormatCentredValue(int value) const
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ", value / 10.0);
    return text;
}

CItemOffsetDlg::CItemOffsetDlg(const NOTE* word, const ItemInfo* info, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Item offset"));
    auto* layout = new QGridLayout(this);
    auto* line = new QLabel(this);
    SetControlId(line, kItemLine);
    auto* message = new QLabel(this);
    SetControlId(message, kMessage);
    layout->addWidget(line, 0, 0, 1, 3);
    layout->addWidget(message, 1, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("Offset:"), this), 2, 0);
    auto* text = new QLabel(this);
    SetControlId(text, kOffsetText);
    spin_ = new ItemOffsetSpin(this, kSpin);
    spin_->SetBuddy(text);
    layout->addWidget(text, 2, 1);
    layout->addWidget(spin_, 2, 2);
    auto* zero = new QPushButton(QStringLiteral("Set &zero"), this);
    SetControlId(zero, kSetZero);
    layout->addWidget(zero, 3, 0);
    QObject::connect(zero, &QPushButton::clicked, this, [this] { spin_->SetValue(0); });
    auto* box = OkCancelButtons(this);
    layout->addWidget(box, 4, 0, 1, 3);

    const bool block = word == nullptr;
    // The block test comes first so that ItemIsOrdinary is not called with a null word.
    const bool allowed = !block && ItemIsOrdinary(word) != 0;
    // A stored offset beyond the range is shown at its limit, 25 as 20, and OK then returns the
    // limited value. Missing info counts as 0.
    const int offset = (!block && info != nullptr) ? std::clamp(ItemInfoOffset(info), -20, 20) : 0;
    spin_->SetRangeAndValue(20, offset);
    spin_->setEnabled(allowed);
    if (block) {
        line->setText(QStringLiteral("Block of items"));
        message->setText(QStringLiteral("Note:  The OK button will zero the offsets."));
    } else {
        line->setText(QStringFromCp1252(ItemDescription(word)));
        message->setText(allowed ? QStringLiteral("Offset in units of one note-width.")
                                 : QStringLiteral("This item may not have a non-zero offset."));
    }
}

void CItemOffsetDlg::accept()
{
    // A disabled spin means a block or an item that may not be offset. Both give 0 on OK, even
    // when the spin shows another value.
    offset_ = spin_->isEnabled() ? spin_->Value() : 0;
    QDialog::accept();
}

int RunItemOffsetDialog(const NOTE* word, const ItemInfo* info, int& offset, QWidget* parent)
{
    CItemOffsetDlg dialog(word, info, parent);
    if (RunModal(dialog) != QDialog::Accepted)
        return 0;
    offset = dialog.Offset();
    return 1;
}
