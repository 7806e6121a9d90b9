// Tray icon component: puts the application into the notification area
// while its main form is minimised.
#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>

#include <functional>

class QWidget;

namespace zudivada {

// Shows a tray icon in place of the main form while the form is minimised and
// takes it away when the form is restored. Where the desktop offers no tray
// the component never adds an icon, so the form stays an ordinary window.
// Clicks on the icon go to OnLeftClick, OnDblClick and OnRightClick; by
// default a double click restores the form and a right click shows the popup
// menu at the cursor. UI thread only.
class TSystray : public QObject {
    Q_OBJECT
public:
    // mainForm is watched for minimising; trayAvailable tells whether the
    // desktop has a tray (default: ask the desktop).
    explicit TSystray(QWidget* mainForm, std::function<bool()> trayAvailable = {});
    ~TSystray() override;

    bool Enabled() const { return enabled_; }
    // When changed and only while the form is minimised: true adds the icon
    // and hides the form, false removes the icon and shows the form again.
    void SetEnabled(bool enabled);

    QIcon Icon() const { return icon_; }
    // A null icon means the application's icon.
    void SetIcon(const QIcon& icon);

    QString Hint() const { return hint_; }
    void SetHint(const QString& hint);

    QMenu* PopupMenu() const { return popupMenu_; }
    // Not owned; forgotten when the menu is destroyed.
    void SetPopupMenu(QMenu* menu);

    std::function<void()> OnDblClick;
    std::function<void()> OnLeftClick;
    std::function<void()> OnRightClick;

    // The icon is in the notification area.
    bool Shown() const { return shown_; }
    bool TrayAvailable() const;

    // The form was minimised: when enabled and not shown, add the icon and
    // hide the form (nothing without a tray).
    virtual void ApplicationMinimized();
    // The form is to be restored: when enabled and shown, bring it to the
    // front, remove the icon and show it.
    virtual void ApplicationRestored();
    virtual void DoDblClick();
    virtual void DoLeftClick();
    virtual void DoRightClick();

    // What a click on the icon does (the tray icon's activation).
    void HandleActivation(QSystemTrayIcon::ActivationReason reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Add();
    void Update();
    void Remove();
    QIcon EffectiveIcon() const;
    QString TipText() const;

    static constexpr int kMaxTipLength = 63;
    void ShowPopupMenu();

    QPointer<QWidget> mainForm_;
    std::function<bool()> trayAvailable_;
    bool enabled_ = true;
    bool shown_ = false;
    bool minimised_ = false;
    QIcon icon_;
    QString hint_;
    QPointer<QMenu> popupMenu_;
    QSystemTrayIcon* trayIcon_ = nullptr;
};

} // namespace zudivada
