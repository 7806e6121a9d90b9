/*
 * Builds the "Units" row and passes the user's picks to the choice, while a flag keeps the changes
 * made during Bind from counting as picks.
 */
#include "notation/dialogs/sheets/units_combo.h"

#include "platform/ui/control_id.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

QLayout* UnitsCombo::Build(QWidget* page, std::function<void()> refresh)
{
    refresh_ = std::move(refresh);
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(QStringLiteral("Units"), page));
    list_ = new QComboBox(page);
    SetControlId(list_, kUnitsList);
    row->addWidget(list_);
    row->addStretch(1);
    QObject::connect(list_, &QComboBox::currentIndexChanged, page, [this](int) { OnPicked(); });
    return row;
}

void UnitsCombo::Bind()
{
    if (!choice_.attach || list_ == nullptr)
        return;
    binding_ = true;
    choice_.attach(list_);
    binding_ = false;
}

void UnitsCombo::OnPicked()
{
    if (binding_ || !choice_.chosen)
        return;
    // The page's texts are shown again only when `chosen` returns true.
    if (choice_.chosen() && refresh_)
        refresh_();
}
