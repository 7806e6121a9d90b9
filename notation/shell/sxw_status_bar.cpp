/*
 * Shows messages and indicator labels in a Qt status bar, and lets debugging code pause on a
 * message until a key is pressed. Messages use Qt's temporary message, while the indicators are
 * permanent labels kept with their ids in one list, which the lookup, update, widen and restore
 * steps all walk. SetIndicators fills that list, so the other steps have no labels to work on
 * before it runs. Text is converted between code page 1252 and QString on its way in and out. The
 * free functions at the end reach the bar through the main frame and do without it when there is
 * none.
 */
#include "notation/shell/sxw_status_bar.h"

#include "notation/model/app_services.h"
#include "notation/res/notation_strings.h"
#include "notation/shell/main_frame.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/command_router.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>

CSxwStatusBar::CSxwStatusBar(QWidget* parent)
    : QStatusBar(parent)
{
    SetControlId(this, 0xE801);
}

bool CSxwStatusBar::SetIndicators(const std::vector<UINT>& ids)
{
    // The old labels are deleted here, so the list must be cleared before anything looks up a pane
    // again.
    for (const auto& [id, label] : panes_) {
        removeWidget(label);
        delete label;
    }
    panes_.clear();
    for (const UINT id : ids) {
        if (id == 0)
            continue;
        // A repeated id stops the work but keeps the panes made so far: 59142, 59143, 59142 leaves
        // two panes and returns false.
        if (Pane(id) != nullptr)
            return false;
        auto* label = new QLabel(this);
        SetControlId(label, static_cast<int>(id));
        label->setAlignment(Qt::AlignCenter);
        const QString widthText = QStringFromCp1252(NotationStrings().Text(id));
        // A minimum, not a fixed width: a sample text 50 pixels wide gives at least 58, and a
        // longer text can still widen the label.
        label->setMinimumWidth(QFontMetrics(label->font()).horizontalAdvance(widthText) + 8);
        addPermanentWidget(label);
        panes_.emplace_back(id, label);
    }
    return true;
}

QLabel* CSxwStatusBar::Pane(UINT id) const
{
    for (const auto& [paneId, label] : panes_)
        if (paneId == id)
            return label;
    return nullptr;
}

void CSxwStatusBar::UpdatePanes(const CommandRouter& router)
{
    for (const auto& [id, label] : panes_) {
        CCmdUI ui(id, CCmdUI::Kind::StatusPane, Cp1252FromQString(label->text()));
        router.Update(ui);
        // The label keeps its old text unless the update set one, but the enabled state is applied
        // every time.
        if (ui.TextWasSet())
            label->setText(QStringFromCp1252(ui.Text()));
        label->setEnabled(ui.IsEnabled());
    }
}

bool CSxwStatusBar::SetMessageText(std::string_view text)
{
    showMessage(QStringFromCp1252(text));
    // Paints without waiting for the event loop, so the text appears even while the caller stays
    // busy.
    repaint();
    return true;
}

std::string CSxwStatusBar::MessageText() const
{
    return Cp1252FromQString(currentMessage());
}

void CSxwStatusBar::WidenMessagePane()
{
    // A second call must not overwrite the saved width, which also marks the bar as widened.
    if (savedWidth_ != -1)
        return;
    // The indicators make way: the message pane then spans the bar.
    savedWidth_ = width();
    for (const auto& [id, label] : panes_)
        label->hide();
}

void CSxwStatusBar::RestoreMessagePane()
{
    if (savedWidth_ == -1)
        return;
    for (const auto& [id, label] : panes_)
        label->show();
    // The saved width is not applied to anything; resetting it to -1 lets the next widening run.
    savedWidth_ = -1;
}

CSxwStatusBar* MainStatusBar()
{
    CMainFrame* frame = MainFrameObject();
    return frame != nullptr ? frame->StatusBar() : nullptr;
}

namespace {
// Takes the key presses of the main frame while a debugging step waits.
class KeyWait : public QObject {
public:
    explicit KeyWait(CMainFrame* frame)
        : frame_(frame)
    {
        // Installed on the application, so key presses are caught whichever widget has the focus.
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~KeyWait() override { QCoreApplication::instance()->removeEventFilter(this); }
    void Run() { loop_.exec(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Other events pass through, so painting and timers go on during the wait.
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F1)
            SxMessageBox(
                frame_, "F1: Help.  (F2: Caret details). (F5: Draw)\nESC: Cancel Debugging", kMbOkButton);
        else if (key == Qt::Key_F5)
            frame_->RedrawActiveView();
        else if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt)
            loop_.quit();
        // Key presses are swallowed, so the key that ends the wait does not also run a command.
        return true;
    }

private:
    CMainFrame* frame_;
    QEventLoop loop_;
};
} // namespace

bool StatusDebugStep(std::string_view text, bool wait, bool redrawFirst)
{
    CMainFrame* frame = MainFrameObject();
    CSxwStatusBar* bar = MainStatusBar();
    if (bar != nullptr)
        bar->SetMessageText(text);
    if (!wait || frame == nullptr)
        return true;
    if (redrawFirst)
        frame->RedrawActiveView();
    // The temporary lives until this statement ends, so the filter is gone before the message is
    // emptied.
    KeyWait(frame).Run();
    if (bar != nullptr)
        bar->SetMessageText("");
    return true;
}

bool StatusTrace(const char* text, bool wait)
{
    CMainFrame* frame = MainFrameObject();
    const bool hadView = frame != nullptr && frame->RedrawActiveView();
    // A null text becomes an empty one, because a string_view must not be built from a null
    // pointer.
    if (text != nullptr || wait)
        StatusDebugStep(text != nullptr ? text : "", wait, false);
    return hadView;
}
