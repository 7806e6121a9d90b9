/*
 * Shows help files and runs the mode in which the next click asks for help on a command.
 * ShowHelpFile splits the request, checks that the file exists and passes it to the hook, the help
 * window or the desktop, in that order of preference. EnterContextHelpMode puts a filter on the
 * application; a click or key press ends the mode through LeaveContextHelpMode, and a click also
 * reports the command under it, or 0. The hook and the active filter are single objects shared by
 * these functions.
 */
#include "platform/ui/help_service.h"

#include "platform/ui/control_id.h"
#include "platform/ui/help_window.h"
#include "platform/ui/message_box.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <memory>

#include <filesystem>
#include <system_error>

namespace {
HelpViewerHook& HelpViewer()
{
    static HelpViewerHook hook;
    return hook;
}

// The event filter of context-help mode (one at a time).
class ContextHelpFilter final : public QObject {
public:
    explicit ContextHelpFilter(std::function<void(unsigned)> pick)
        : pick_(std::move(pick))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(unsigned)> pick_;
};

std::unique_ptr<ContextHelpFilter>& ActiveContextHelp()
{
    static std::unique_ptr<ContextHelpFilter> filter;
    return filter;
}

// The command under a click: a menu's item or a tool button's action.
unsigned CommandUnderClick(QObject* watched, const QMouseEvent& click)
{
    if (auto* menu = qobject_cast<QMenu*>(watched)) {
        const QAction* action = menu->actionAt(click.position().toPoint());
        return action != nullptr ? CommandIdOf(action) : 0;
    }
    if (auto* button = qobject_cast<QToolButton*>(watched))
        return button->defaultAction() != nullptr ? CommandIdOf(button->defaultAction()) : 0;
    // A control of a bar whose id is a command (the ids from 0x8000 up, such
    // as the piano keyboard's key button): that command.
    const int id = ControlId(watched);
    // Example: 0x8001 counts when the widget is, or sits somewhere inside, a QToolBar; the same id
    // in a dialog without one gives 0.
    if (id >= 0x8000 && id <= 0xDFFF) {
        for (const QWidget* w = static_cast<QWidget*>(watched); w != nullptr; w = w->parentWidget())
            if (qobject_cast<const QToolBar*>(w) != nullptr)
                return static_cast<unsigned>(id);
    }
    return 0;
}

bool ContextHelpFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // The filter also sees events for window objects; these go on so that the widget below
        // gets its own press, which is the one examined.
        if (!watched->isWidgetType())
            return false;
        const unsigned id = CommandUnderClick(watched, *static_cast<QMouseEvent*>(event));
        // The callback is copied and the mode left before it runs, so it may open windows or enter
        // the mode again without this filter in the way.
        const std::function<void(unsigned)> pick = pick_;
        LeaveContextHelpMode();
        if (auto* menu = qobject_cast<QMenu*>(watched))
            menu->close();
        if (pick)
            pick(id);
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return watched->isWidgetType();
    case QEvent::KeyPress:
        LeaveContextHelpMode();
        return true;
    default:
        return false;
    }
}

constexpr unsigned kHelpMessageStyle = kMbOkButton | kMbWarningIcon;
} // namespace

void LeaveContextHelpMode()
{
    if (!ActiveContextHelp())
        return;
    // Undoes the one setOverrideCursor of EnterContextHelpMode; Qt stacks these cursors, so the
    // calls must stay paired.
    QApplication::restoreOverrideCursor();
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(ActiveContextHelp().get());
    // The filter may be running: it is deleted once control returns to the event loop.
    ActiveContextHelp().release()->deleteLater();
}

HelpRequest ParseHelpRequest(const std::string& helpFile, std::uint32_t context, unsigned command)
{
    HelpRequest request;
    request.context = context;
    request.command = command;
    // Example: "/help/app.html>main" gives the file "/help/app.html" and the window "main"; in
    // "/a>b/app.html" a slash follows the mark, so the whole text is the file.
    const std::size_t mark = helpFile.rfind('>');
    // The window's name follows the file name; a '>' among the folders is part of the path.
    if (mark == std::string::npos || helpFile.find('/', mark) != std::string::npos) {
        request.file = helpFile;
    } else {
        request.file = helpFile.substr(0, mark);
        request.window = helpFile.substr(mark + 1);
    }
    return request;
}

bool ShowHelpFile(const std::string& helpFile, std::uint32_t context, unsigned command, QWidget* parent)
{
    const HelpRequest request = ParseHelpRequest(helpFile, context, command);
    std::error_code ec;
    // The error_code form answers false for a path that cannot be examined instead of throwing.
    if (request.file.empty() || !std::filesystem::is_regular_file(request.file, ec)) {
        SxMessageBox(parent,
            "Help is not available: the help file \"" + request.file
                + "\" cannot be found. This program is installed without help files.",
            kHelpMessageStyle);
        return false;
    }
    bool shown = false;
    // A hook, when set, takes each request, .html files included; without one the ending is
    // compared with case, so "A.HTML" goes to the desktop.
    if (const HelpViewerHook& hook = HelpViewer())
        shown = hook(request);
    else if (request.file.size() > 5 && request.file.ends_with(".html"))
        shown = HelpWindow::Get(request.window)->Open(request);
    else
        shown = QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(request.file)));
    if (!shown)
        SxMessageBox(parent, "Help is not available: no viewer could open the help file \"" + request.file + "\".",
            kHelpMessageStyle);
    return shown;
}

HelpViewerHook SetHelpViewerHook(HelpViewerHook hook)
{
    HelpViewerHook previous = std::move(HelpViewer());
    HelpViewer() = std::move(hook);
    return previous;
}

void EnterContextHelpMode(std::function<void(unsigned commandId)> pick)
{
    // Ending a running mode first keeps one filter and one cursor override in force.
    LeaveContextHelpMode();
    if (QCoreApplication::instance() == nullptr)
        return;
    ActiveContextHelp() = std::make_unique<ContextHelpFilter>(std::move(pick));
    QCoreApplication::instance()->installEventFilter(ActiveContextHelp().get());
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
}

bool InContextHelpMode()
{
    return ActiveContextHelp() != nullptr;
}
