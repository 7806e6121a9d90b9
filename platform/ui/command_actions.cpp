/*
 * Keeps QActions in step with the command tables. Create ties an action to a command id; choosing
 * it leads through Triggered to the router, and the state comes back through UpdateActions, which
 * fills a CCmdUI per action, lets the router decide and has Apply copy the result. Menus take this
 * path when they open, attached widgets in IdleUpdate, which the timer or a finished command calls
 * and which also runs the hooks.
 */
#include "platform/ui/command_actions.h"

#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QWidget>

CommandActions::CommandActions(const CommandRouter& router, QObject* parent)
    : QObject(parent)
    , router_(router)
{
    idleTimer_ = new QTimer(this);
    // The timer does not run until SetIdlePeriod starts it.
    connect(idleTimer_, &QTimer::timeout, this, [this] { IdleUpdate(); });
}

CommandActions::~CommandActions() = default;

QAction* CommandActions::Create(UINT id, std::string_view text, QObject* owner)
{
    auto* action = new QAction(QStringFromCp1252(text), owner);
    SetCommandId(action, id);
    connect(action, &QAction::triggered, this, [this, action] { Triggered(action); });
    return action;
}

void CommandActions::Triggered(QAction* action)
{
    const UINT id = CommandIdOf(action);
    if (id == 0)
        return;
    // A checkable action toggles itself when chosen; its state is the update
    // handler's, so put it back before the command runs.
    if (action->isCheckable())
        action->setChecked(!action->isChecked());
    router_.Dispatch(id);
    // The command may have changed what is enabled: update at once.
    QTimer::singleShot(0, this, [this] { IdleUpdate(); });
}

void CommandActions::Apply(const CCmdUI& ui, QAction* action)
{
    if (action == nullptr)
        return;
    action->setEnabled(ui.IsEnabled());
    if (ui.CheckWasSet()) {
        // An action must be checkable to show a check; state 2 appears as plain checked, as any
        // value but 0 does.
        action->setCheckable(true);
        action->setChecked(ui.Check() != 0);
    }
    if (ui.TextWasSet()) {
        const QString text = QStringFromCp1252(ui.Text());
        if (text != action->text())
            action->setText(text);
    }
}

void CommandActions::UpdateActions(const QList<QAction*>& actions, CCmdUI::Kind kind)
{
    for (QAction* action : actions) {
        const UINT id = CommandIdOf(action);
        // Separators, sub-menus and actions without an id keep the state they have.
        if (id == 0)
            continue;
        CCmdUI ui(id, kind, Cp1252FromQString(action->text()));
        router_.Update(ui);
        Apply(ui, action);
    }
}

void CommandActions::UpdateMenu(QMenu* menu)
{
    if (menu != nullptr)
        UpdateActions(menu->actions(), CCmdUI::Kind::MenuItem);
}

void CommandActions::AttachMenu(QMenu* menu)
{
    if (menu == nullptr)
        return;
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
}

void CommandActions::AttachIdle(QWidget* widget)
{
    if (widget != nullptr)
        idleWidgets_.emplace_back(widget);
}

void CommandActions::AddIdleHook(std::function<void()> hook, QObject* context)
{
    // The last field remembers whether a context was given, since a QPointer is null both for no
    // context and for a destroyed one; only the second ends the hook. An empty hook is dropped
    // because calling it would throw.
    if (hook)
        idleHooks_.push_back(IdleHook { std::move(hook), QPointer<QObject>(context), context != nullptr });
}

void CommandActions::IdleUpdate()
{
    std::erase_if(idleWidgets_, [](const QPointer<QWidget>& w) { return w.isNull(); });
    // Hidden widgets are skipped and catch up at the first idle update after they show.
    for (const QPointer<QWidget>& w : idleWidgets_)
        if (w->isVisible())
            UpdateActions(w->actions(), CCmdUI::Kind::ToolButton);
    std::erase_if(idleHooks_, [](const IdleHook& h) { return h.bound && h.context.isNull(); });
    for (const IdleHook& hook : idleHooks_)
        hook.run();
}

void CommandActions::SetIdlePeriod(int milliseconds)
{
    if (milliseconds > 0)
        idleTimer_->start(milliseconds);
    else
        idleTimer_->stop();
}
