/*
 * Plays random input into the main frame and answers whatever that input opens. Step draws the
 * kind of action, the action logs itself and is sent, and Settle then drains the posted events and
 * closes some leftover dialogs. All choices, answers included, come from the one generator rng_,
 * so an extra draw anywhere changes everything after it. Modal dialogs block the step that opened
 * them, so they are answered from within, by a timer in Step or by the caller's hooks into
 * AnswerDialog and AnswerMessage.
 */
#include "tools/monkey/monkey.h"

#include "notation/dialogs/new_score_dialog.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/testing/qt_test_app.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>

namespace monkey_detail {

struct KeyChoice {
    Qt::Key key;
    const char* name;
};

// The keys a user's hands reach while writing music: note entry, caret and
// block moves, editing, the clipboard, undo, playback.
const KeyChoice kKeys[] = {
    { Qt::Key_Space, "Space" }, { Qt::Key_Left, "Left" }, { Qt::Key_Right, "Right" }, { Qt::Key_Up, "Up" },
    { Qt::Key_Down, "Down" }, { Qt::Key_Home, "Home" }, { Qt::Key_End, "End" }, { Qt::Key_PageUp, "PageUp" },
    { Qt::Key_PageDown, "PageDown" }, { Qt::Key_Delete, "Delete" }, { Qt::Key_Backspace, "Backspace" },
    { Qt::Key_Return, "Return" }, { Qt::Key_Escape, "Escape" }, { Qt::Key_Tab, "Tab" }, { Qt::Key_Insert, "Insert" },
    { Qt::Key_A, "A" }, { Qt::Key_B, "B" }, { Qt::Key_C, "C" }, { Qt::Key_D, "D" }, { Qt::Key_E, "E" },
    { Qt::Key_F, "F" }, { Qt::Key_G, "G" }, { Qt::Key_R, "R" }, { Qt::Key_T, "T" }, { Qt::Key_X, "X" },
    { Qt::Key_V, "V" }, { Qt::Key_Z, "Z" }, { Qt::Key_Y, "Y" }, { Qt::Key_1, "1" }, { Qt::Key_2, "2" },
    { Qt::Key_3, "3" }, { Qt::Key_4, "4" }, { Qt::Key_5, "5" }, { Qt::Key_6, "6" }, { Qt::Key_7, "7" },
    { Qt::Key_8, "8" }, { Qt::Key_Plus, "+" }, { Qt::Key_Minus, "-" }, { Qt::Key_NumberSign, "#" },
    { Qt::Key_Period, "." }, { Qt::Key_F2, "F2" }, { Qt::Key_F3, "F3" }, { Qt::Key_F5, "F5" },
};

// Entries a run never picks: the end of the program.
bool Excluded(UINT id)
{
    return id == cmd::AppExit;
}

// Walks the menus depth first and appends the entries that can be triggered. Separators and hidden
// entries are skipped, and an action with a submenu is replaced by that submenu's entries.
void CollectEntries(const QList<QAction*>& actions, std::vector<QAction*>& out)
{
    for (QAction* a : actions) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        if (QMenu* menu = a->menu()) {
            // Sent as if the user had opened the menu, so that handlers which refresh its entries
            // run before the entries and their enabled state are read.
            Q_EMIT menu->aboutToShow();
            CollectEntries(menu->actions(), out);
            continue;
        }
        if (a->isEnabled() && !Excluded(CommandIdOf(a)))
            out.push_back(a);
    }
}

// Pop-up menus (context menus) run their own loop: the next turn of that
// loop closes them.
void ClosePopupsSoon()
{
    // Has to be queued before the click, since a menu with its own loop does not return until it
    // is closed. The loop repeats because closing one popup can leave its parent menu active.
    QTimer::singleShot(0, [] {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
}

} // namespace monkey_detail

// The frame and the log are kept as references and must outlive this object. The seed is logged
// first, so that even a run cut short can be repeated.
Monkey::Monkey(std::uint32_t seed, CMainFrame& frame, std::filesystem::path folder, std::ostream& log)
    : rng_(seed)
    , frame_(frame)
    , folder_(std::move(folder))
    , log_(log)
{
    log_ << "seed " << seed << '\n';
}

// A number from 0 to n - 1; a draw of 107 with n = 100 gives 7. For n of 1 or less the answer is 0
// and the generator does not advance.
int Monkey::Below(int n)
{
    return n <= 1 ? 0 : static_cast<int>(rng_() % static_cast<std::uint32_t>(n));
}

void Monkey::Step(int index)
{
    log_ << index << ": ";
    // A dialog run with its own loop and no hook (a plug-in's file dialog)
    // is answered from inside that loop, at its first turn.
    QTimer watcher;
    // An interval of 0 fires at each turn of whichever event loop is running, including a dialog's
    // nested one.
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [this] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // answering_ is set while AnswerDialog is handling events itself; without this test the
        // timer would answer the same dialog again from inside.
        if (dialog == nullptr || !dialog->isVisible() || answering_)
            return;
        const int result = AnswerDialog(*dialog);
        // AnswerDialog can return a result without closing the dialog, as when it cancels. done()
        // then ends the dialog's loop, which would otherwise keep the step waiting.
        if (dialog->isVisible())
            dialog->done(result);
    });
    watcher.start();
    // Out of 100 draws, 0 to 59 give a key, 60 to 79 a menu entry and 80 to 99 a mouse action.
    const int kind = Below(100);
    if (kind < 60)
        Key();
    else if (kind < 80)
        MenuEntry();
    else
        Mouse();
    log_.flush();
    // The watcher is still running here, so a modal dialog opened by a posted event is answered
    // too.
    Settle();
    watcher.stop();
}

void Monkey::Settle()
{
    // Windows the steps opened that are not modal (their own loop would
    // have ended them) are closed now and then, so the run stays on the score.
    for (int round = 0; round < 3; ++round) {
        QApplication::processEvents();
        PumpPosted();
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog != nullptr && dialog->isVisible() && Below(2) == 0) {
            log_ << "   (closing " << dialog->metaObject()->className() << ")\n";
            dialog->reject();
        }
    QApplication::processEvents();
    PumpPosted();
}

// Prefers the widget with the focus, then the content of the active score window, then the frame,
// so a key has somewhere to go even with no score open.
QWidget* Monkey::KeyTarget()
{
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    if (QMdiSubWindow* sub = frame_.MdiArea()->activeSubWindow())
        return sub->widget();
    return &frame_;
}

void Monkey::Key()
{
    const monkey_detail::KeyChoice& choice = monkey_detail::kKeys[Below(static_cast<int>(std::size(monkey_detail::kKeys)))];
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    // Of the ten values, 0 adds Shift, 1 Ctrl and 2 both; the other seven send the bare key.
    const int m = Below(10);
    if (m == 0)
        mods = Qt::ShiftModifier;
    else if (m == 1)
        mods = Qt::ControlModifier;
    else if (m == 2)
        mods = Qt::ControlModifier | Qt::ShiftModifier;
    QWidget* target = KeyTarget();
    log_ << "key " << ((mods & Qt::ControlModifier) ? "Ctrl+" : "") << ((mods & Qt::ShiftModifier) ? "Shift+" : "")
         << choice.name << " on " << target->metaObject()->className() << '\n';
    // Flushed before sending, so that the log names the key even if handling it ends the program.
    log_.flush();
    QTest::keyClick(target, choice.key, mods);
}

std::vector<QAction*> Monkey::EnabledEntries()
{
    std::vector<QAction*> entries;
    monkey_detail::CollectEntries(frame_.menuBar()->actions(), entries);
    return entries;
}

void Monkey::MenuEntry()
{
    // Collected afresh for each step, because earlier steps may have enabled, disabled or replaced
    // entries.
    const std::vector<QAction*> entries = EnabledEntries();
    if (entries.empty()) {
        log_ << "menu: nothing enabled\n";
        return;
    }
    QAction* a = entries[static_cast<std::size_t>(Below(static_cast<int>(entries.size())))];
    log_ << "menu " << CommandIdOf(a) << " \"" << a->text().toStdString() << "\"\n";
    log_.flush();
    a->trigger();
}

void Monkey::Mouse()
{
    QMdiSubWindow* sub = frame_.MdiArea()->activeSubWindow();
    auto* area = sub != nullptr ? qobject_cast<QAbstractScrollArea*>(sub->widget()) : nullptr;
    if (area == nullptr) {
        log_ << "mouse: no score window\n";
        return;
    }
    // A scroll area takes its mouse events on the viewport, so positions are drawn and sent in the
    // viewport's coordinates.
    QWidget* port = area->viewport();
    const int w = std::max(1, port->width());
    const int h = std::max(1, port->height());
    const QPoint at(Below(w), Below(h));
    const int kind = Below(10);
    if (kind < 6) {
        log_ << "click " << at.x() << "," << at.y() << '\n';
        log_.flush();
        QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, at);
    } else if (kind < 7) {
        log_ << "double click " << at.x() << "," << at.y() << '\n';
        log_.flush();
        QTest::mouseDClick(port, Qt::LeftButton, Qt::NoModifier, at);
    } else if (kind < 8) {
        log_ << "right click " << at.x() << "," << at.y() << '\n';
        log_.flush();
        // Queued ahead of the click, which may not return while a context menu is open.
        monkey_detail::ClosePopupsSoon();
        QTest::mouseClick(port, Qt::RightButton, Qt::NoModifier, at);
    } else {
        const QPoint to(Below(w), Below(h));
        log_ << "drag " << at.x() << "," << at.y() << " to " << to.x() << "," << to.y() << '\n';
        log_.flush();
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseMove(port, to);
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, to);
    }
}

int Monkey::AnswerDialog(QDialog& dialog)
{
    // Sets answering_ for the length of this call and clears it on whichever return is taken.
    struct Answering {
        bool& flag;
        explicit Answering(bool& f)
            : flag(f)
        {
            flag = true;
        }
        ~Answering() { flag = false; }
    } answering(answering_);
    const std::string kind = dialog.metaObject()->className();
    if (dynamic_cast<CNewScoreDlg*>(&dialog) != nullptr) {
        log_ << "   New Score dialog: accepted\n";
        dialog.accept();
        return dialog.result();
    }
    if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
        if (files->acceptMode() == QFileDialog::AcceptSave) {
            std::string suffix = files->defaultSuffix().toStdString();
            if (suffix.empty())
                suffix = files->nameFilters().join(' ').contains("*.sx") ? "sx" : "out";
            // The counter gives each save a new name, monkey-1.sx and then monkey-2.sx, so a save
            // does not run into an earlier one of the same run.
            const std::filesystem::path name = folder_ / ("monkey-" + std::to_string(++files_) + "." + suffix);
            if (suffix == "sx" || suffix == "sxt")
                saved_.push_back(name);
            log_ << "   save dialog: " << name.filename().string() << '\n';
            files->selectFile(QString::fromStdString(name.string()));
            // QFileDialog's own accept() is protected; through the QDialog pointer the call is
            // allowed and, being virtual, still reaches it.
            static_cast<QDialog*>(files)->accept();
            return files->result();
        }
        // Open: a score saved before or the run's MIDI file, or cancelled.
        std::vector<std::filesystem::path> choices = saved_;
        choices.push_back(folder_ / "monkey.mid");
        // One value more than there are choices: with two saved scores and the MIDI file, 0 to 2
        // pick a file and 3 cancels.
        const int pick = Below(static_cast<int>(choices.size()) + 1);
        // Names are remembered before the save has happened, so a picked file may not exist; that
        // counts as cancelled.
        if (pick == static_cast<int>(choices.size()) || !std::filesystem::exists(choices[static_cast<std::size_t>(pick)])) {
            log_ << "   open dialog: cancelled\n";
            return static_cast<int>(QDialog::Rejected);
        }
        const std::filesystem::path& name = choices[static_cast<std::size_t>(pick)];
        log_ << "   open dialog: " << name.filename().string() << '\n';
        files->selectFile(QString::fromStdString(name.string()));
        static_cast<QDialog*>(files)->accept();
        return files->result();
    }
    if (Below(3) == 0) {
        log_ << "   " << kind << ": accepted\n";
        // Shown and given a round of events first, so that the work a dialog does on appearing has
        // run before it is accepted.
        dialog.show();
        QApplication::processEvents();
        dialog.accept();
        return dialog.result();
    }
    log_ << "   " << kind << ": cancelled\n";
    return static_cast<int>(QDialog::Rejected);
}

int Monkey::AnswerMessage(const MessageBoxRequest& request)
{
    // The low four bits of the style hold the button set. Sets not listed below are answered with
    // OK.
    const unsigned buttons = request.style & 0x0Fu;
    int answer = kAnswerOk;
    if (buttons == kMbYesNoButtons)
        answer = Below(2) == 0 ? kAnswerYes : kAnswerNo;
    else if (buttons == kMbYesNoCancelButtons)
        answer = std::array<int, 3> { kAnswerYes, kAnswerNo, kAnswerCancel }[static_cast<std::size_t>(Below(3))];
    else if (buttons == kMbOkCancelButtons)
        answer = Below(2) == 0 ? kAnswerOk : kAnswerCancel;
    // Only the first line is logged, to keep one log line per message; without a newline, find
    // gives npos and substr takes the whole text.
    std::string first = request.text.substr(0, request.text.find('\n'));
    log_ << "   message \"" << first << "\": " << answer << '\n';
    return answer;
}
