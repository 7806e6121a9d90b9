/*
 * Moves between tabbed pages while letting the page being left refuse. Tab clicks and direct calls
 * both pass through SetActivePage, which asks the old page before it records and fills the new
 * one. The switching_ flag marks the sheet's own tab changes so that the signal handler ignores
 * them.
 */
#include "notation/dialogs/property_sheet.h"

#include "notation/dialogs/dialog_fields.h"
#include "platform/ui/control_id.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

PropertySheet::PropertySheet(const QString& title, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);
    auto* buttons = OkCancelButtons(this);
    layout->addWidget(buttons);
    QObject::connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
        if (switching_ || i == active_)
            return;
        // The tab widget has already moved when this signal arrives, so a refusal has to move it
        // back.
        if (!SetActivePage(i)) {
            switching_ = true;
            tabs_->setCurrentIndex(active_);
            switching_ = false;
        }
    });
}

void PropertySheet::AddPage(PropertyPage* page, const QString& caption)
{
    pages_.push_back(page);
    // Adding the first tab makes it current and emits the signal; without the flag that would
    // activate the page before Start.
    switching_ = true;
    tabs_->addTab(page, caption);
    tabs_->setCurrentIndex(active_ < 0 ? 0 : active_);
    switching_ = false;
}

bool PropertySheet::SetActivePage(int i)
{
    if (i < 0 || i >= PageCount())
        return false;
    if (i == active_)
        return true;
    if (active_ >= 0 && !pages_[static_cast<std::size_t>(active_)]->OnKillActive())
        return false;
    active_ = i;
    PropertyPage* page = pages_[static_cast<std::size_t>(i)];
    page->shown_ = true;
    page->OnSetActive();
    switching_ = true;
    tabs_->setCurrentIndex(i);
    switching_ = false;
    return true;
}

int PropertySheet::ActiveIndex() const
{
    return active_;
}

PropertyPage* PropertySheet::Page(int i) const
{
    return (i >= 0 && i < PageCount()) ? pages_[static_cast<std::size_t>(i)] : nullptr;
}

void PropertySheet::Start(int first)
{
    if (active_ < 0)
        SetActivePage(first);
}

void PropertySheet::accept()
{
    // With no page active there is nothing to write back, and OK simply closes.
    if (active_ >= 0 && !pages_[static_cast<std::size_t>(active_)]->OnKillActive())
        return;
    QDialog::accept();
}
