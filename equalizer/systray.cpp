/*
 * Swaps the main form for a tray icon while it is minimised, and back again. An event filter on
 * the form reports minimising to ApplicationMinimized, which hides the form only once Add has put
 * up the icon. Icon activations pass through HandleActivation to replaceable handlers, and a
 * double click by default leads to ApplicationRestored. enabled_, shown_ and minimised_ steer
 * every switch; minimised_ stays true while the form is hidden behind the icon.
 */
#include "equalizer/systray.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QWidget>

namespace zudivada {

TSystray::TSystray(QWidget* mainForm, std::function<bool()> trayAvailable)
    : QObject(mainForm)
    , mainForm_(mainForm)
    , trayAvailable_(std::move(trayAvailable))
{
    OnDblClick = [this] { ApplicationRestored(); };
    OnRightClick = [this] { ShowPopupMenu(); };
    if (mainForm_ != nullptr)
        mainForm_->installEventFilter(this);
}

// trayIcon_ is a child of this object; deleting it here also takes it off the child list, so
// QObject does not delete it twice.
TSystray::~TSystray()
{
    Remove();
    delete trayIcon_;
}

bool TSystray::TrayAvailable() const
{
    return trayAvailable_ ? trayAvailable_() : QSystemTrayIcon::isSystemTrayAvailable();
}

void TSystray::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    // Set before the form is touched: showMinimized below can raise a state change, and
    // ApplicationMinimized must then see the component as disabled.
    enabled_ = enabled;
    if (!minimised_ || mainForm_ == nullptr)
        return;
    if (enabled_) {
        if (Add())
            mainForm_->hide();
    } else {
        Remove();
        mainForm_->showMinimized();
    }
}

void TSystray::SetIcon(const QIcon& icon)
{
    icon_ = icon;
    if (enabled_ && shown_)
        Update();
}

void TSystray::SetHint(const QString& hint)
{
    if (hint == hint_)
        return;
    hint_ = hint;
    if (enabled_ && shown_)
        Update();
}

void TSystray::SetPopupMenu(QMenu* menu)
{
    popupMenu_ = menu;
}

QString TSystray::TipText() const
{
    // The notification area keeps at most 63 characters of a tip.
    return hint_.left(kMaxTipLength);
}

QIcon TSystray::EffectiveIcon() const
{
    return icon_.isNull() ? QApplication::windowIcon() : icon_;
}

// Returns true when the icon is up, including when it already was. Callers hide the form only on
// true, so it never disappears without an icon to bring it back.
bool TSystray::Add()
{
    if (shown_)
        return true;
    if (!TrayAvailable())
        return false;
    // Created once and kept, since Remove only hides it; connecting again on each Add would
    // deliver every click several times.
    if (trayIcon_ == nullptr) {
        trayIcon_ = new QSystemTrayIcon(this);
        connect(trayIcon_, &QSystemTrayIcon::activated, this, &TSystray::HandleActivation);
    }
    trayIcon_->setIcon(EffectiveIcon());
    trayIcon_->setToolTip(TipText());
    trayIcon_->show();
    shown_ = true;
    return true;
}

void TSystray::Update()
{
    if (!shown_ || trayIcon_ == nullptr)
        return;
    trayIcon_->setToolTip(TipText());
    trayIcon_->setIcon(EffectiveIcon());
}

void TSystray::Remove()
{
    if (!shown_)
        return;
    if (trayIcon_ != nullptr)
        trayIcon_->hide();
    shown_ = false;
}

void TSystray::ApplicationMinimized()
{
    minimised_ = true;
    if (enabled_ && !shown_ && Add() && mainForm_ != nullptr)
        mainForm_->hide();
}

void TSystray::ApplicationRestored()
{
    if (!enabled_ || !shown_)
        return;
    // Cleared here because eventFilter ignores state changes of a form that is still hidden.
    minimised_ = false;
    if (mainForm_ != nullptr) {
        mainForm_->showNormal();
        mainForm_->raise();
        mainForm_->activateWindow();
    }
    Remove();
}

void TSystray::DoDblClick()
{
    if (OnDblClick)
        OnDblClick();
}

void TSystray::DoLeftClick()
{
    if (OnLeftClick)
        OnLeftClick();
}

void TSystray::DoRightClick()
{
    if (OnRightClick)
        OnRightClick();
}

void TSystray::HandleActivation(QSystemTrayIcon::ActivationReason reason)
{
    if (!enabled_)
        return;
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        DoLeftClick();
        break;
    case QSystemTrayIcon::DoubleClick:
        DoDblClick();
        break;
    case QSystemTrayIcon::Context:
        DoRightClick();
        break;
    // Other reasons, such as a middle click, are ignored.
    default:
        break;
    }
}

void TSystray::ShowPopupMenu()
{
    if (popupMenu_ == nullptr)
        return;
    // popup() returns at once; the menu closes itself when the user clicks elsewhere.
    popupMenu_->popup(QCursor::pos());
}

bool TSystray::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mainForm_ && event->type() == QEvent::WindowStateChange) {
        // Hiding a minimised form must not count as restoring it, hence the visibility test in the
        // second branch.
        if (mainForm_->isMinimized())
            ApplicationMinimized();
        else if (mainForm_->isVisible())
            minimised_ = false; // restored by the desktop, not through the icon
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zudivada
