/*
 * Ties the note bar's two buttons to the frame's entry note in both directions. Mouse filters on
 * the buttons only call the frame's entry methods; they never touch a text themselves. A refresh,
 * run once at installation and then on idle, reads the note back and updates the texts and the
 * piano's clef, so a note changed by other means shows up as well.
 */
#include "notation/shell/main_frame_note_bar.h"

#include "notation/dialogs/piano_keyboard_bar.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_words.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/command_actions.h"

#include <QAction>
#include <QEvent>
#include <QMouseEvent>
#include <QToolBar>
#include <QWidget>

namespace {

// The mouse on one of the two buttons: the left button flattens or
// shortens the entry note, the right one sharpens or lengthens it. The left
// press goes on to the button (it shows pressed and sends its command, which
// does nothing); the right press is taken here.
class NoteBarButtonFilter : public QObject {
public:
    NoteBarButtonFilter(CMainFrame& frame, int index, QObject* parent)
        : QObject(parent)
        , frame_(frame)
        , index_(index)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // Qt sends a double-click event in place of the second press of a fast pair, so it has to
        // count as a press or every other quick click would be lost.
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick
            && type != QEvent::MouseButtonRelease)
            return QObject::eventFilter(watched, event);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            // The release changes nothing but is still swallowed below, so the button never sees
            // half of a right click.
            if (type != QEvent::MouseButtonRelease) {
                if (index_ == 0)
                    frame_.EntrySharpen(true);
                else
                    frame_.EntryLonger(true);
            }
            return true;
        }
        if (mouse->button() == Qt::LeftButton && type != QEvent::MouseButtonRelease) {
            if (index_ == 0)
                frame_.EntryFlatten(true);
            else
                frame_.EntryShorter(true);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CMainFrame& frame_;
    int index_;
};

void NoteBarRefresh(CMainFrame& frame, QToolBar* bar)
{
    const NOTE note = frame.EntryNote();
    const QList<QAction*> buttons = bar->actions();
    const QString texts[] = { NoteBarAccidentalText(note), NoteBarValueText(note) };
    // Texts are compared first because setText signals a change, which would otherwise make the
    // tool bar update on every idle pass.
    for (int i = 0; i < 2 && i < buttons.size(); ++i)
        if (buttons[i]->text() != texts[i])
            buttons[i]->setText(texts[i]);
    // The piano shows the range of the clef in force at the active view's caret.
    PianoKeyboardBar* piano = frame.PianoBar();
    // The cast gives null both for no active view and for a view of another kind; the piano then
    // keeps its last clef.
    auto* view = dynamic_cast<CSxwView*>(frame.ActiveScoreView());
    if (piano != nullptr && view != nullptr && view->GetScore() != nullptr) {
        const CLEF clef = view->Caret().ClefBeforeCell();
        if (clef.code != piano->Clef().code)
            piano->SetClef(clef);
    }
}

} // namespace

QString NoteBarAccidentalText(NOTE note)
{
    switch (ItemAccidental(&note)) {
    case 1:
        return QStringLiteral("Note #");
    case 2:
        return QStringLiteral("Note b");
    default:
        return QStringLiteral("Note");
    }
}

QString NoteBarValueText(NOTE note)
{
    // Indexed by the note's value: 0 gives "2", 3 gives "1/4". A value outside 0 to 7 also reads
    // "1/4".
    static const char* const kValueTexts[] = { "2", "1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64" };
    const int value = ItemValue(&note);
    return QString::fromLatin1(value >= 0 && value < 8 ? kValueTexts[value] : "1/4");
}

void InstallNoteBarHandlers(CMainFrame& frame, QToolBar* noteBar, CommandActions& actions)
{
    if (noteBar == nullptr)
        return;
    const QList<QAction*> buttons = noteBar->actions();
    // The button is the filter's parent, so the filter is deleted with it. The index picks the
    // pair of actions: 0 accidental, 1 value.
    for (int i = 0; i < 2 && i < buttons.size(); ++i)
        if (QWidget* button = noteBar->widgetForAction(buttons[i]))
            button->installEventFilter(new NoteBarButtonFilter(frame, i, button));
    NoteBarRefresh(frame, noteBar);
    // The hook holds the frame by reference and the bar by plain pointer, so both must be alive
    // whenever it runs.
    actions.AddIdleHook([&frame, noteBar] { NoteBarRefresh(frame, noteBar); }, noteBar);
}
