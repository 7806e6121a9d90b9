// CommandActions: the Qt side of the command table. It makes the QActions
// that menus and tool bars show for command ids, carries a triggered action
// to the CommandRouter (where a disabled command is dropped), and runs the
// update rule on the actions: on a menu when it is about to show, on tool
// bars at idle (a timer that runs while the event loop is idle, and once
// after every command).
//
// Texts are Windows-1252; a menu text holds its mnemonic '&' and, after a
// tab, the shortcut text the menu shows (shortcuts themselves are handled by
// the program's shortcut layer, never by Qt). Used on the user-interface
// thread; the object must outlive the actions it made.
#pragma once

#include "platform/ui/cmd_ui.h"
#include "platform/ui/command_router.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QTimer;
class QWidget;

class CommandActions : public QObject {
public:
    explicit CommandActions(const CommandRouter& router, QObject* parent = nullptr);
    ~CommandActions() override;

    // A new action for command `id` with `text`, owned by `owner`; choosing it
    // dispatches the command.
    QAction* Create(UINT id, std::string_view text, QObject* owner);
    // Runs the update rule for every command item of `menu` (sub-menus
    // update when they show themselves).
    void UpdateMenu(QMenu* menu);
    // Runs the update rule for `actions` as items of the given kind.
    void UpdateActions(const QList<QAction*>& actions, CCmdUI::Kind kind);
    // Makes `menu` update its items whenever it is about to show.
    void AttachMenu(QMenu* menu);
    // Makes the actions of `widget` (a tool bar) update at idle.
    void AttachIdle(QWidget* widget);
    // Runs a hook at every idle update (status panes and other non-action
    // items) while `context` lives (null: as long as this object).
    void AddIdleHook(std::function<void()> hook, QObject* context = nullptr);
    // Runs the idle update now: the actions of every attached widget, then the hooks.
    void IdleUpdate();
    // Starts (period > 0) or stops (0) the idle timer.
    void SetIdlePeriod(int milliseconds);

    // Applies an update result to an action (enabled, check, text).
    static void Apply(const CCmdUI& ui, QAction* action);

private:
    void Triggered(QAction* action);

    const CommandRouter& router_;
    std::vector<QPointer<QWidget>> idleWidgets_;
    struct IdleHook {
        std::function<void()> run;
        QPointer<QObject> context;
        bool bound;
    };
    std::vector<IdleHook> idleHooks_;
    QTimer* idleTimer_ = nullptr;
};
