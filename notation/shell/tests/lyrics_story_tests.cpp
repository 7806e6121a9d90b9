// Lyrics as a user types them: the caret walks onto a lyric line
// (Ctrl+Shift+Down), the in-place editor opens under the note, syllables are
// typed with Space, "-" and "_" moving on; a syllable the score cannot store
// is refused with a message; the syllables, hyphens and extenders land in the
// score, undo takes the last one back, and a saved and reopened file holds
// them.
#include "notation/score/lyric_line_map.h"
#include "notation/score/part_table.h"
#include "notation/score/score.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_description.h"
#include "notation/model/item_fields.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/model/note.h"
#include "notation/cursor/state.h"
#include "notation/render/page_metrics.h"
#include "notation/render/score_drawer.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "notation/shell/lyric_line_commands.h"
#include "notation/dialogs/bar_page_part_dialogs.h"
#include "notation/dialogs/sheets/page_format_work.h"
#include "notation/shell/page_format_command.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/text_entry.h"
#include "platform/ui/command_actions.h"
#include "platform/ui/command_router.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/print_setup.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/virtual_keys.h"
#include "ink_lines.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontComboBox>
#include <QFontInfo>
#include <QGuiApplication>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

class LyricsStoryTests : public StoryFixture {
protected:
    LyricsStoryTests()
        : StoryFixture("lyrics_story")
    {
    }
    int AnswerDialog(QDialog& dialog) override
    {
        if (ChooseSavePath(dialog))
            return static_cast<int>(QDialog::Accepted);
        dialogs.push_back(dialog.windowTitle().toStdString());
        if (onDialog)
            return onDialog(dialog);
        return Accept(dialog); // the New Score dialog
    }

    // The widget that has the keyboard: keys go where the user's would.
    static QWidget* Focus() { return QApplication::focusWidget(); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(Focus(), key, mods);
        PumpPosted();
    }
    // Types a text key by key where the keyboard is (see TypeText).
    void Type(const QString& text) { TypeText(Focus(), text, true); }

    // A new score with six crotchets (a bar line after the fourth) and one
    // lyric line below the stave added by its command; the caret on the
    // first note, the editor closed, or when `typing` opened again on the
    // first note's syllable (Ctrl+Shift+Down).
    CSxwView* ScoreWithLyricLine(std::int16_t* lineOut, bool typing = false)
    {
        Trigger(cmd::FileNew);
        CSxwView* view = ActiveView();
        if (view == nullptr)
            return nullptr;
        FocusView(view, 900, 500);
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(view, Qt::Key_Space);
            PumpPosted();
        }
        // Score > Add lyric line; the question's default is below the
        // stave, and the editor opens on the new line.
        Trigger(cmd::LyricLineAdd);
        const std::int16_t line = static_cast<std::int16_t>(view->CaretEditorLyricLine());
        if (line < 0)
            return nullptr;
        view->CloseEditor();
        view->setFocus();
        view->Document().SetModifiedFlag(false);
        QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
        PumpPosted();
        *lineOut = line;
        if (typing) {
            Key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
            if (!view->IsTextEntryOpen()) {
                ADD_FAILURE() << "Ctrl+Shift+Down opened no syllable entry";
                return nullptr;
            }
        }
        return view;
    }

    // The syllables of the line, one string per cell that has one: "|" for a
    // bar-line cell, then "-" for a continuation, "_" for an extender, then
    // the text (UTF-8).
    static std::vector<std::string> Syllables(const CSxwView* view, int line)
    {
        std::vector<std::string> out;
        const Score* score = view->GetScore();
        bool first = true;
        for (const LNK& cell : score->StrandAt(0)) {
            if (first) {
                first = false;
                continue; // the line's anchor
            }
            const ITM* lyric = CellLyric(&cell, line);
            if (lyric == nullptr)
                continue;
            std::string s = CellHasBarline(&cell) ? "|" : "";
            if (field::lsy.Get(lyric->word.w) != 0)
                s += "-";
            if (ItemIsLyricExtender(&lyric->word) != 0)
                s += "_";
            s += QStringFromCp1252(LyricObjectText(&lyric->info, &score->Texts().Objects())).toStdString();
            out.push_back(s);
        }
        return out;
    }
    // The first lyric of the line with the given text.
    static const ITM* SyllableWithText(const CSxwView* view, int line, const std::string& cp1252)
    {
        const Score* score = view->GetScore();
        for (const LNK& cell : score->StrandAt(0))
            if (const ITM* lyric = CellLyric(&cell, line);
                lyric != nullptr && LyricObjectText(&lyric->info, &score->Texts().Objects()) == cp1252)
                return lyric;
        return nullptr;
    }
    // The cells of strand 0 holding a note.
    static std::vector<int> NoteCells(const CSxwView* view)
    {
        const Strand& strand = view->GetScore()->StrandAt(0);
        std::vector<int> notes;
        for (int k = 0; k < strand.Count(); ++k)
            if (CellHasNote(&strand.CellAt(k)))
                notes.push_back(k);
        return notes;
    }
    // The drawn (logical) distance from cell `from` to cell `to`.
    static int DrawnGap(CSxwView* view, int from, int to)
    {
        STATE a(view->GetScore(), 0);
        a.MoveToCell(from, 0);
        STATE b(view->GetScore(), 0);
        b.MoveToCell(to, 0);
        return view->Drawer().PositionToPoint(0, b.TimePosition(), 0).x
            - view->Drawer().PositionToPoint(0, a.TimePosition(), 0).x;
    }

    std::vector<std::string> dialogs;
    std::function<int(QDialog&)> onDialog;
};

TEST_F(LyricsStoryTests, SyllablesTypedUnderTheNotesAreStoredUndoneSavedAndReopened)
{
    std::int16_t line = -1;
    CSxwView* view = ScoreWithLyricLine(&line);
    ASSERT_NE(view, nullptr);
    int firstNote = 0;
    while (!CellHasNote(&view->GetScore()->StrandAt(0).CellAt(firstNote)))
        ++firstNote;

    // Ctrl+Shift+Down: onto the lyric line, the editor opens under the note.
    Key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(view->IsTextEntryOpen());
    EXPECT_EQ(Focus(), &view->Editor());
    EXPECT_EQ(view->Editor().Cursor().CellIndex(), firstNote);
    EXPECT_EQ(view->CaretEditorLyricLine(), line);
    // The focus given back to the view moves on to the open editor.
    view->setFocus(Qt::OtherFocusReason);
    PumpPosted();
    EXPECT_EQ(Focus(), &view->Editor());

    // Space finishes a syllable (with Shift held too), "-" finishes one that
    // the next continues (over the bar line too).
    Type(QString::fromUtf8("A\xC3\xA7\xC3\xA3o can-ta flo-res"));
    Key(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(Syllables(view, line),
        (std::vector<std::string> { "A\xC3\xA7\xC3\xA3o", "can", "-ta", "flo", "|-", "-res" }));
    EXPECT_EQ(view->Editor().text(), "") << "the sixth note's syllable opens empty";
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(UndoText(view), "&Undo lyrics\tCtrl+Z");
    EXPECT_TRUE(view->Document().IsModified());

    // The syllable is measured and centred: wider than a note, it starts
    // left of it by half the excess.
    const ITM* acao = SyllableWithText(view, line, "A\xE7\xE3o");
    ASSERT_NE(acao, nullptr);
    const int width = static_cast<int>(acao->info.w1 >> 16);
    const int offset = static_cast<std::int16_t>(acao->info.w1 & 0xFFFFu);
    EXPECT_GT(width, 10);
    EXPECT_LT(offset, 0);
    EXPECT_NEAR(offset, -(width - 10) / 2, 2);

    // A syllable the score's encoding cannot hold (through the input method):
    // refused with a message, the editor stays, nothing is stored.
    QInputMethodEvent compose;
    compose.setCommitString(QString::fromUtf8("\xC5\x81za")); // "Łza"
    QApplication::sendEvent(Focus(), &compose);
    PumpPosted();
    EXPECT_EQ(view->Editor().text(), QString::fromUtf8("\xC5\x81za"));
    Key(Qt::Key_Return);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("cannot store"), std::string::npos) << messages[0];
    EXPECT_TRUE(view->IsTextEntryOpen()) << "the text stays for the user to mend";
    EXPECT_EQ(Syllables(view, line).size(), 6u);

    // Replaced by "_": an extender, and Enter closes the editor.
    Key(Qt::Key_A, Qt::ControlModifier);
    Type("_");
    Key(Qt::Key_Return);
    EXPECT_FALSE(view->IsTextEntryOpen());
    EXPECT_EQ(Focus(), view);
    const std::vector<std::string> typed { "A\xC3\xA7\xC3\xA3o", "can", "-ta", "flo", "|-", "-res", "_" };
    EXPECT_EQ(Syllables(view, line), typed);

    // The editing run is one undo step (as typing notes is): undo takes it
    // back, redo restores it.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Syllables(view, line).empty());
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Syllables(view, line), typed);

    // Saved, closed and reopened: the same syllables.
    view = SaveAndReopen(view, "lyrics.sx");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Syllables(view, line), typed);
}

TEST_F(LyricsStoryTests, TypedTextsFollowTheSyllableRules)
{
    std::int16_t line = -1;
    CSxwView* view = ScoreWithLyricLine(&line);
    ASSERT_NE(view, nullptr);
    int firstNote = 0;
    while (!CellHasNote(&view->GetScore()->StrandAt(0).CellAt(firstNote)))
        ++firstNote;
    Key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(view->IsTextEntryOpen());
    ASSERT_GT(view->Editor().Cursor().CellIndex(), 0);

    // Each row: what is typed on the next note (Tab walks on), what the
    // line then holds.
    struct Row {
        const char* typed;
        std::vector<std::string> after;
    };
    const Row rows[] = {
        { "  _  ", {} }, // no earlier text: no extender, and the empty syllable goes
        { "lo", { "lo" } },
        { "--la__", { "lo", "-la" } },
        { "_", { "lo", "-la", "_" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        view->Editor().setText(QString::fromLatin1(row.typed));
        Key(Qt::Key_Tab);
        EXPECT_EQ(Syllables(view, line), row.after);
    }

    // An empty text over a syllable releases its text and the syllable goes
    // (one with a flag would stay);
    // Shift+Tab walks back and selects the whole syllable.
    Key(Qt::Key_Backtab);
    Key(Qt::Key_Backtab);
    Key(Qt::Key_Backtab);
    EXPECT_EQ(view->Editor().text(), "lo");
    EXPECT_EQ(view->Editor().selectedText(), "lo");
    Key(Qt::Key_Delete);
    Key(Qt::Key_Return);
    EXPECT_EQ(Syllables(view, line), (std::vector<std::string> { "-la", "_" }));

    // Ctrl+End and Ctrl+Home: the last and first notes of the strand; Ctrl+Delete clears.
    Key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(view->IsTextEntryOpen());
    Key(Qt::Key_End, Qt::ControlModifier);
    int lastNote = view->GetScore()->StrandAt(0).Count() - 1;
    while (!CellHasNote(&view->GetScore()->StrandAt(0).CellAt(lastNote)))
        --lastNote;
    EXPECT_EQ(view->Editor().Cursor().CellIndex(), lastNote);
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view->Editor().Cursor().CellIndex(), firstNote);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    EXPECT_EQ(view->Editor().text(), "-la");
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(view->Editor().text(), "");
    Key(Qt::Key_Escape);
    EXPECT_EQ(Syllables(view, line), (std::vector<std::string> { "-", "_" })) << "the flag keeps the syllable";

    // On the same note again: bold applies at the commit; a click on the score commits and closes.
    Key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(view->IsTextEntryOpen());
    Key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(view->Editor().IsBold());
    // The lyric-text bar's Italic button twice: on and off again; the editor
    // keeps the keyboard.
    QAction* italic = FindMenuAction(frame->Bar(0xE80F)->actions(), cmd::TextItalic);
    ASSERT_NE(italic, nullptr);
    app->Actions().IdleUpdate(); // the tool bar follows at idle
    EXPECT_TRUE(italic->isEnabled());
    italic->trigger();
    PumpPosted();
    EXPECT_TRUE(view->Editor().IsItalic());
    italic->trigger();
    PumpPosted();
    EXPECT_FALSE(view->Editor().IsItalic());
    app->Actions().IdleUpdate();
    EXPECT_FALSE(italic->isChecked());
    EXPECT_EQ(Focus(), &view->Editor());
    Type("Bo");
    const ITM* before = SyllableWithText(view, line, "Bo");
    EXPECT_EQ(before, nullptr) << "nothing is stored before the commit";
    EXPECT_EQ(view->Editor().text(), "-Bo") << "typed after the continuation's hyphen";
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    PumpPosted();
    EXPECT_FALSE(view->IsTextEntryOpen());
    const ITM* bold = SyllableWithText(view, line, "Bo");
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(field::bld.Get(bold->word.w), 1u);
    EXPECT_EQ(field::ita.Get(bold->word.w), 0u);
    EXPECT_FALSE(app->Router().IsEnabled(cmd::TextBold)) << "only while the editor is open";
    EXPECT_EQ(field::edt.Get(bold->word.w), 0u) << "no editing mark is left in the score";
}

TEST_F(LyricsStoryTests, DeleteAtTheEndJoinsTheNextSyllableOntoThisOne)
{
    std::int16_t line = -1;
    CSxwView* view = ScoreWithLyricLine(&line, true);
    ASSERT_NE(view, nullptr);
    const int first = view->Editor().Cursor().CellIndex();
    Type("lo ve ly ");
    ASSERT_EQ(Syllables(view, line), (std::vector<std::string> { "lo", "ve", "ly" }));

    // Back on the first note, the caret at the end of "lo": Delete joins.
    Key(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(view->Editor().Cursor().CellIndex(), first);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Syllables(view, line), (std::vector<std::string> { "love", "ly" }));
    EXPECT_EQ(view->Editor().text(), "love");
    EXPECT_EQ(view->Editor().cursorPosition(), 2) << "the caret at the join";
    const ITM* love = SyllableWithText(view, line, "love");
    ASSERT_NE(love, nullptr);
    EXPECT_GT(static_cast<int>(love->info.w1 >> 16), 0) << "measured again";

    // "ly" now stands last: nothing follows it to join, a beep and no change.
    const int beepsBefore = beeps;
    Key(Qt::Key_Tab);
    EXPECT_EQ(view->Editor().text(), "ly");
    EXPECT_EQ(view->Editor().selectedText(), "ly");
    Key(Qt::Key_Right); // the whole syllable selected: on to the next note
    EXPECT_EQ(view->Editor().text(), "");
    Key(Qt::Key_Left); // back, the caret at the end of "ly"
    EXPECT_EQ(view->Editor().text(), "ly");
    EXPECT_EQ(view->Editor().cursorPosition(), 2);
    Key(Qt::Key_Delete);
    EXPECT_EQ(beeps, beepsBefore + 1);
    EXPECT_EQ(Syllables(view, line), (std::vector<std::string> { "love", "ly" }));

    // The join is one undo step.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Syllables(view, line), (std::vector<std::string> { "lo", "ve", "ly" }));
}

// A textless syllable on a note tied from the note before (the tie bit on
// that later note) is passed over: Delete joins the syllable after it.
TEST_F(LyricsStoryTests, DeleteJoinsOverATextlessSyllableOnATiedNote)
{
    std::int16_t line = -1;
    CSxwView* view = ScoreWithLyricLine(&line, true);
    ASSERT_NE(view, nullptr);
    const int first = view->Editor().Cursor().CellIndex();
    Type("lo x ve ");
    ASSERT_EQ(Syllables(view, line), (std::vector<std::string> { "lo", "x", "ve" }));
    // The second note tied from the first, its syllable without text.
    const std::vector<int> notes = NoteCells(view);
    ASSERT_GE(notes.size(), 3u);
    LNK& held = view->GetScore()->StrandAt(0).CellAt(notes[1]);
    ITM* x = CellLyric(&held, line);
    ASSERT_NE(x, nullptr);
    ITM empty;
    ItemMakeEmptyLyric(&empty);
    LyricSetLine(&empty.word, line);
    *x = empty;
    held.item.word.w = field::tie.Set(held.item.word.w, 1u);
    ASSERT_EQ(Syllables(view, line), (std::vector<std::string> { "lo", "", "ve" }));

    Key(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(view->Editor().Cursor().CellIndex(), first);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Delete);
    EXPECT_EQ(view->Editor().text(), "love");
    EXPECT_EQ(Syllables(view, line), (std::vector<std::string> { "love", "" }));
}

TEST_F(LyricsStoryTests, HomeEndAndUpLeaveTheSyllable)
{
    std::int16_t line = -1;
    CSxwView* view = ScoreWithLyricLine(&line);
    ASSERT_NE(view, nullptr);
    // The notes' cells; a line break at the bar line before the fifth note.
    std::vector<int> notes;
    int bar = -1;
    const Strand& strand = view->GetScore()->StrandAt(0);
    for (int i = 0; i < strand.Count(); ++i) {
        if (CellHasNote(&strand.CellAt(i)))
            notes.push_back(i);
        else if (CellHasBarline(&strand.CellAt(i)) && bar < 0)
            bar = i;
    }
    ASSERT_EQ(notes.size(), 6u);
    ASSERT_GT(bar, notes[3]);
    ASSERT_LT(bar, notes[4]);
    view->CaretGoTo(CaretPosition { 0, bar, 0, 0 });
    Trigger(cmd::LayoutLineBreak);
    ASSERT_TRUE(LNK::FindBarlineWithBreak(&view->GetScore()->StrandAt(0).CellAt(bar)));
    view->CaretGoTo(CaretPosition { 0, notes[0], 0, 0 });
    view->setFocus();

    Key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(view->IsTextEntryOpen());
    Type("a b ");
    ASSERT_EQ(view->Editor().Cursor().CellIndex(), notes[2]);
    const std::string undo = UndoText(view);

    // End: the last note before the break; there again, a beep.
    Key(Qt::Key_End);
    EXPECT_EQ(view->Editor().Cursor().CellIndex(), notes[3]);
    EXPECT_EQ(view->Editor().cursorPosition(), 0);
    beeps = 0;
    Key(Qt::Key_End);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(view->Editor().Cursor().CellIndex(), notes[3]);
    // Home: the first note of the strand's first system.
    Key(Qt::Key_Home);
    EXPECT_EQ(view->Editor().Cursor().CellIndex(), notes[0]);
    EXPECT_EQ(view->Editor().text(), "a");
    // In the second system: End to its last note, Home to its first; Home
    // there again beeps and leaves no undo step.
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    ASSERT_EQ(view->Editor().Cursor().CellIndex(), notes[4]);
    Key(Qt::Key_End);
    EXPECT_EQ(view->Editor().Cursor().CellIndex(), notes[5]);
    Key(Qt::Key_Home);
    EXPECT_EQ(view->Editor().Cursor().CellIndex(), notes[4]);
    beeps = 0;
    Key(Qt::Key_Home);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(UndoText(view), undo) << "the walk stored nothing new";
    // Shift+Home still selects in the text.
    Type("xy");
    Key(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(view->Editor().selectedText(), "xy");
    EXPECT_EQ(view->Editor().Cursor().CellIndex(), notes[4]);

    // Up alone: a beep; the caret keys have no shortcut command, so the
    // editor stays where it is with its text. Page Down belongs to the
    // editor too.
    beeps = 0;
    Key(Qt::Key_Up);
    EXPECT_EQ(beeps, 1);
    const CaretPosition caretBefore = view->CaretSavedPosition();
    Key(Qt::Key_PageDown);
    EXPECT_TRUE(view->IsTextEntryOpen());
    EXPECT_EQ(view->Editor().text(), "xy");
    EXPECT_EQ(view->Editor().Cursor().CellIndex(), notes[4]);
    EXPECT_EQ(view->CaretSavedPosition(), caretBefore);

    // Shift+Down given a command of its own in the keyboard layout: a beep,
    // then the command runs (the syllable kept, the editor closed).
    ShortcutTable edited(false);
    for (const KEYSHORTCUT& row : frame->Shortcuts().Rows())
        if (!(row.key == VK_DOWN && row.modifiers == kModShift && row.isChar == 0))
            edited.Add(row);
    edited.Add(KEYSHORTCUT { VK_DOWN, kModShift, 0, cmd::ViewZoomIn });
    frame->Shortcuts().Assign(edited);
    const int size = view->Drawer().Metrics().UnitY();
    beeps = 0;
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(beeps, 1);
    EXPECT_GT(view->Drawer().Metrics().UnitY(), size) << "zoomed in";
    EXPECT_FALSE(view->IsTextEntryOpen());
    const std::vector<std::string> kept = Syllables(view, line);
    EXPECT_NE(std::find(kept.begin(), kept.end(), "xy"), kept.end());
}

TEST_F(LyricsStoryTests, InsertSplitsTheSyllableAtTheCaret)
{
    std::int16_t line = -1;
    CSxwView* view = ScoreWithLyricLine(&line, true);
    ASSERT_NE(view, nullptr);
    const int first = view->Editor().Cursor().CellIndex();
    Type("love ly ");
    ASSERT_EQ(Syllables(view, line), (std::vector<std::string> { "love", "ly" }));

    // "lo|ve": the note keeps "lo", "ve" continues on the next note and "ly"
    // moves on to the third.
    Key(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(view->Editor().Cursor().CellIndex(), first);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Insert);
    EXPECT_EQ(Syllables(view, line), (std::vector<std::string> { "lo", "-ve", "ly" }));
    EXPECT_GT(view->Editor().Cursor().CellIndex(), first);
    EXPECT_EQ(view->Editor().text(), "-ve");
    const ITM* lo = SyllableWithText(view, line, "lo");
    ASSERT_NE(lo, nullptr);
    EXPECT_GT(static_cast<int>(lo->info.w1 >> 16), 0) << "measured again";

    // At the end of a syllable: it stays, nothing moves.
    Key(Qt::Key_Tab);
    EXPECT_EQ(view->Editor().text(), "ly");
    Key(Qt::Key_Left); // the selection goes, the caret a letter back
    Key(Qt::Key_Right);
    ASSERT_EQ(view->Editor().text(), "ly");
    ASSERT_EQ(view->Editor().cursorPosition(), 2);
    Key(Qt::Key_Insert);
    EXPECT_EQ(Syllables(view, line), (std::vector<std::string> { "lo", "-ve", "ly" }));

    // Undo: the split before it was one step of its own.
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Syllables(view, line), (std::vector<std::string> { "love", "ly" }));
    // The split was made with the editor open: undo opens it again on the
    // syllable, its text caret where it stood.
    ASSERT_TRUE(view->IsTextEntryOpen());
    EXPECT_EQ(view->Editor().Cursor().CellIndex(), first);
    EXPECT_EQ(view->Editor().text(), "love");
    EXPECT_EQ(view->Editor().cursorPosition(), 2);

    // Edit > Redo from the menu while the editor is open: the score is
    // replaced under it, so it closes (the undo was asked with it closed).
    // (A letter typed now would be an edit of its own whenever it makes room
    // in the music, and leave nothing to redo.)
    Trigger(cmd::EditRedo);
    EXPECT_FALSE(view->IsTextEntryOpen());
    EXPECT_EQ(Syllables(view, line), (std::vector<std::string> { "lo", "-ve", "ly" }));
    Key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(view->IsTextEntryOpen()) << "and opens again on the new score";
}

} // namespace

// Score > Lyric lines with the editor open: a new line goes on the editor's
// side as the outermost one, without a question, and the editor moves to it;
// the lines move past each other and across the stave; the outermost one
// cannot go further; removing a line takes all its syllables and its anchor.
TEST_F(LyricsStoryTests, LyricLinesAreAddedMovedAndRemovedFromTheirCommands)
{
    std::int16_t first = -1;
    CSxwView* view = ScoreWithLyricLine(&first);
    ASSERT_NE(view, nullptr);
    const ScoreStructure& structure = view->GetScore()->Structure();
    EXPECT_EQ(structure.LyricLinePosition(first), 1);
    Key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(view->CaretEditorLyricLine(), first);
    Type("la ");
    dialogs.clear();

    Trigger(cmd::LyricLineAdd);
    const int second = view->CaretEditorLyricLine();
    ASSERT_GE(second, 0);
    EXPECT_NE(second, first);
    EXPECT_TRUE(dialogs.empty()) << "no question while the editor is open";
    EXPECT_EQ(structure.LyricLinePosition(static_cast<std::int16_t>(second)), 2);
    EXPECT_EQ(UndoText(view), "&Undo lyric line\tCtrl+Z");
    EXPECT_EQ(Syllables(view, first), (std::vector<std::string> { "la" })) << "the typed syllable was kept";
    Type("mi ");
    EXPECT_EQ(Syllables(view, second), (std::vector<std::string> { "mi" }));

    // Up from +2 exchanges with the line at +1; up from +1 crosses the stave.
    Trigger(cmd::LyricLineMoveUp);
    EXPECT_EQ(structure.LyricLinePosition(static_cast<std::int16_t>(second)), 1);
    EXPECT_EQ(structure.LyricLinePosition(first), 2);
    EXPECT_EQ(view->CaretEditorLyricLine(), second) << "the editor reopens on the moved line";
    Trigger(cmd::LyricLineMoveUp);
    EXPECT_EQ(structure.LyricLinePosition(static_cast<std::int16_t>(second)), -1);
    EXPECT_EQ(structure.LyricLinePosition(first), 1);
    EXPECT_EQ(beeps, 0);
    Trigger(cmd::LyricLineMoveUp);
    EXPECT_EQ(beeps, 1) << "the outermost line goes no further";
    EXPECT_EQ(structure.LyricLinePosition(static_cast<std::int16_t>(second)), -1);
    EXPECT_EQ(UndoText(view), "&Undo lyric line\tCtrl+Z");

    // With the editor above the stave, a new line goes above, outermost.
    Trigger(cmd::LyricLineAdd);
    const int third = view->CaretEditorLyricLine();
    ASSERT_GE(third, 0);
    EXPECT_EQ(structure.LyricLinePosition(static_cast<std::int16_t>(third)), -2);
    EXPECT_TRUE(dialogs.empty());

    // Remove asks first: No keeps the line.
    view->CloseEditor();
    ASSERT_EQ(OpenLyricLine(*view, static_cast<std::int16_t>(second)).IsOk(), true);
    messages.clear();
    Trigger(cmd::LyricLineRemove);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Delete lyric line?"), std::string::npos) << messages[0];
    EXPECT_EQ(structure.LyricLinePosition(static_cast<std::int16_t>(second)), -1);
    boxAnswer = kAnswerYes;
    Trigger(cmd::LyricLineRemove);
    boxAnswer = kAnswerNo;
    EXPECT_FALSE(view->IsTextEntryOpen());
    EXPECT_EQ(view->GetScore()->PartOfLyricLine(static_cast<std::int16_t>(second)), -1)
        << "every syllable of the line went, the anchor too";
    EXPECT_TRUE(Syllables(view, second).empty());
    EXPECT_EQ(structure.LyricMap().Find(static_cast<std::int16_t>(second)), nullptr);
    EXPECT_FALSE(OpenLyricLine(*view, static_cast<std::int16_t>(second)).IsOk());
    EXPECT_FALSE(view->IsTextEntryOpen());
    EXPECT_EQ(Syllables(view, first), (std::vector<std::string> { "la" }));
    EXPECT_EQ(UndoText(view), "&Undo lyric line\tCtrl+Z");

    // Undo brings the line back with its syllable.
    view->setFocus();
    Trigger(cmd::EditUndo);
    EXPECT_NE(view->GetScore()->PartOfLyricLine(static_cast<std::int16_t>(second)), -1);
    EXPECT_EQ(Syllables(view, second), (std::vector<std::string> { "mi" }));
}

// With the editor closed, Add lyric line asks for the side: Cancel changes
// nothing, "above" adds the nearest line above; a full side is refused with
// a message.
TEST_F(LyricsStoryTests, AddLyricLineAsksForTheSideAndRefusesAFullSide)
{
    std::int16_t first = -1;
    CSxwView* view = ScoreWithLyricLine(&first);
    ASSERT_NE(view, nullptr);
    const ScoreStructure& structure = view->GetScore()->Structure();
    const std::size_t lines = structure.LyricMap().AllLines().size();

    dialogs.clear();
    onDialog = [](QDialog& dialog) {
        dialog.reject();
        return static_cast<int>(QDialog::Rejected);
    };
    Trigger(cmd::LyricLineAdd);
    EXPECT_EQ(dialogs, (std::vector<std::string> { "Add lyric line" }));
    EXPECT_EQ(structure.LyricMap().AllLines().size(), lines);
    EXPECT_FALSE(view->IsTextEntryOpen());
    EXPECT_FALSE(view->Document().IsModified());

    onDialog = [](QDialog& dialog) {
        auto* above = dialog.findChild<QRadioButton*>(QString::fromLatin1(kLyricLineAboveChoice));
        if (above != nullptr)
            above->setChecked(true);
        dialog.accept();
        return static_cast<int>(QDialog::Accepted);
    };
    Trigger(cmd::LyricLineAdd);
    const int above = view->CaretEditorLyricLine();
    ASSERT_GE(above, 0);
    EXPECT_EQ(structure.LyricLinePosition(static_cast<std::int16_t>(above)), -1);
    onDialog = {};

    // Six more below make seven there; the eighth is refused.
    for (int i = 0; i < 6; ++i) {
        view->CloseEditor();
        view->setFocus();
        Trigger(cmd::LyricLineAdd);
    }
    ASSERT_TRUE(messages.empty());
    EXPECT_EQ(structure.LyricMap().AllLines().size(), lines + 7);
    view->CloseEditor();
    view->setFocus();
    Trigger(cmd::LyricLineAdd);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("A lyric line cannot be inserted"), std::string::npos) << messages[0];
    EXPECT_EQ(structure.LyricMap().AllLines().size(), lines + 7);
}

// A click on a lyric line opens the editor there, under the note clicked;
// a click on the stave itself does not.
TEST_F(LyricsStoryTests, ClickOnALyricLineOpensTheEditorUnderTheNote)
{
    std::int16_t line = -1;
    CSxwView* view = ScoreWithLyricLine(&line);
    ASSERT_NE(view, nullptr);
    const Strand& strand = view->GetScore()->StrandAt(0);
    int third = -1;
    for (int k = 0, notes = 0; k < strand.Count() && third < 0; ++k)
        if (CellHasNote(&strand.CellAt(k)) && ++notes == 3)
            third = k;
    ASSERT_GT(third, 0);
    STATE at(view->GetScore(), 0);
    at.MoveToCell(third, 0);
    const auto click = [&](int down) {
        const CPoint p = view->Drawer().PositionToPoint(0, at.TimePosition(), 0);
        POINT device { p.x + 2, p.y + down };
        view->Drawer().LogicalToDevice(&device, 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(device.x, device.y));
        PumpPosted();
    };
    const PageMetrics& m = view->Drawer().Metrics();
    click(0);
    EXPECT_FALSE(view->IsTextEntryOpen()) << "on the stave";
    const int centre = m.TextLineOffset(0, 1);
    const int depth = m.TextLineOffset(0, 2) - centre;
    click(centre + depth / 2);
    ASSERT_TRUE(view->IsTextEntryOpen());
    EXPECT_EQ(view->CaretEditorLyricLine(), line);
    EXPECT_EQ(view->Editor().Cursor().CellIndex(), third);
    EXPECT_EQ(beeps, 0);
}

// A click inside a syllable opens the editor with its text caret at the
// character clicked: near the syllable's start or near its end.
TEST_F(LyricsStoryTests, AClickInsideASyllablePutsTheTextCaretAtTheClickedCharacter)
{
    std::int16_t line = -1;
    CSxwView* view = ScoreWithLyricLine(&line, true);
    ASSERT_NE(view, nullptr);
    Type("Hallelujah");
    const QRect drawn = view->Editor().geometry(); // where the syllable stands
    // Where the fourth character ends in the editor's font.
    const int fourth = view->Editor().fontMetrics().horizontalAdvance(QStringLiteral("Hall"));
    Key(Qt::Key_Return);
    ASSERT_FALSE(view->IsTextEntryOpen());
    ASSERT_EQ(Syllables(view, line).front(), "Hallelujah");
    struct Case {
        int x;
        int lowest;
        int highest;
    };
    // At the syllable's left edge and after its fourth character (of the
    // ten of "Hallelujah").
    for (const Case& c : { Case { drawn.left() + 2, 0, 2 }, Case { drawn.left() + 2 + fourth, 3, 6 } }) {
        view->CloseEditor();
        view->setFocus();
        PumpPosted();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(c.x, drawn.center().y()));
        PumpPosted();
        ASSERT_TRUE(view->IsTextEntryOpen()) << c.x;
        EXPECT_EQ(view->Editor().text(), "Hallelujah");
        EXPECT_GE(view->Editor().cursorPosition(), c.lowest) << c.x;
        EXPECT_LE(view->Editor().cursorPosition(), c.highest) << c.x;
    }
}

// A long syllable pushes the following note away while it is typed, before
// anything is committed; the room stays when it is committed, and one undo
// takes the syllable and the room back together.
TEST_F(LyricsStoryTests, ALongSyllableMakesRoomAsItIsTyped)
{
    std::int16_t line = -1;
    CSxwView* view = ScoreWithLyricLine(&line);
    ASSERT_NE(view, nullptr);
    const std::vector<int> notes = NoteCells(view);
    ASSERT_GE(notes.size(), 3u);
    // The drawn distance from the first note to the second.
    const auto gap = [&] { return DrawnGap(view, notes[0], notes[1]); };

    // Two short syllables, closed; then the editor again on the first.
    Key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(view->IsTextEntryOpen());
    Type("a b ");
    Key(Qt::Key_Return);
    ASSERT_EQ(Syllables(view, line), (std::vector<std::string> { "a", "b" }));
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(view->IsTextEntryOpen());
    ASSERT_EQ(view->Editor().Cursor().CellIndex(), notes[0]);
    // The editor opens with its text caret after the syllable's text.
    const int before = gap();
    ASSERT_GT(before, 0);

    Type("ntidisestablishment");
    const int typed = gap();
    EXPECT_GT(typed, 2 * before) << "the next note moved away while typing";
    ASSERT_TRUE(view->IsTextEntryOpen());
    EXPECT_EQ(Syllables(view, line), (std::vector<std::string> { "a", "b" })) << "nothing committed yet";
    // The editor's text ends before the next syllable starts.
    STATE next(view->GetScore(), 0);
    next.MoveToCell(notes[1], 0);
    POINT nextDevice { view->Drawer().PositionToPoint(0, next.TimePosition(), 0).x, 0 };
    view->Drawer().LogicalToDevice(&nextDevice, 1);
    const int textRight = view->Editor().x() + view->Editor().fontMetrics().horizontalAdvance(view->Editor().text());
    EXPECT_LT(textRight, nextDevice.x + view->Drawer().Metrics().UnitX());

    // Shorter again: the music closes up as the letters go.
    for (int i = 0; i < 10; ++i)
        Key(Qt::Key_Backspace);
    const int shortened = gap();
    EXPECT_LT(shortened, typed);
    EXPECT_GT(shortened, before);
    Type("ablishment");

    Key(Qt::Key_Return);
    EXPECT_FALSE(view->IsTextEntryOpen());
    EXPECT_EQ(Syllables(view, line), (std::vector<std::string> { "antidisestablishment", "b" }));
    EXPECT_GE(gap(), typed - 1) << "the room stays once committed";
    EXPECT_EQ(UndoText(view), "&Undo lyrics\tCtrl+Z");

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Syllables(view, line), (std::vector<std::string> { "a", "b" }));
    EXPECT_EQ(gap(), before) << "one undo takes the syllable and its room back";
}

// Saving while a syllable is being typed writes it, and the editor stays
// open for more.
TEST_F(LyricsStoryTests, SavingWhileTypingKeepsTheSyllableAndTheEditor)
{
    std::int16_t line = -1;
    CSxwView* view = ScoreWithLyricLine(&line, true);
    ASSERT_NE(view, nullptr);
    Type("la");
    savePath = (root / "typing.sx").string();
    Trigger(cmd::FileSaveAs);
    ASSERT_TRUE(std::filesystem::exists(savePath));
    EXPECT_TRUE(view->IsTextEntryOpen()) << "typing goes on after the save";
    EXPECT_EQ(view->Editor().text(), "la");
    Type("n");
    Key(Qt::Key_Return);
    EXPECT_EQ(Syllables(view, line), (std::vector<std::string> { "lan" }));
    view->Document().SetModifiedFlag(false);
    view->parentWidget()->close();
    PumpPosted();
    ASSERT_TRUE(app->OpenDocumentFile(savePath));
    PumpPosted();
    view = ActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Syllables(view, line), (std::vector<std::string> { "la" })) << "the file holds what was typed then";
}


// The face box of the lyric-text bar: enabled only while the editor is open;
// a face chosen there becomes the score's lyric font, every syllable is
// measured again in it, and undo brings the old face back.
TEST_F(LyricsStoryTests, AFaceChosenInTheLyricBarBecomesTheLyricFont)
{
    std::int16_t line = -1;
    CSxwView* view = ScoreWithLyricLine(&line);
    ASSERT_NE(view, nullptr);
    QFontComboBox* box = frame->TextFaceBox();
    ASSERT_NE(box, nullptr);
    const auto idle = [&] {
        app->Actions().IdleUpdate();
        PumpPosted();
    };
    idle();
    EXPECT_FALSE(box->isEnabled()) << "no editor open";
    EXPECT_FALSE(app->Router().IsEnabled(cmd::TextFontFace));

    Key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    Type("love ly ");
    Key(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_TRUE(view->IsTextEntryOpen());
    const int cell = view->Editor().Cursor().CellIndex();
    idle();
    ASSERT_TRUE(box->isEnabled());
    LOGFONT old {};
    view->GetScore()->LyricLogFont(old, false, false);
    // The face itself, or the family the system draws it with when it lacks
    // that face (the default lyric face is "Times New Roman").
    const QString drawnFace = QFontInfo(QFont(QString::fromLatin1(old.lfFaceName))).family();
    EXPECT_EQ(box->currentText().compare(drawnFace, Qt::CaseInsensitive), 0)
        << "the box shows the lyric face as drawn: " << drawnFace.toStdString();
    EXPECT_FALSE(box->currentText().isEmpty());
    ASSERT_GE(box->count(), 2);

    // The user picks the next face with the keyboard.
    box->setFocus();
    QTest::keyClick(box, box->currentIndex() + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
    PumpPosted();
    const std::string chosen = box->currentText().toStdString();
    ASSERT_NE(QString::fromStdString(chosen).compare(QString::fromLatin1(old.lfFaceName), Qt::CaseInsensitive), 0);
    LOGFONT now {};
    view->GetScore()->LyricLogFont(now, false, false);
    EXPECT_EQ(std::string(now.lfFaceName), chosen);
    EXPECT_EQ(now.lfHeight, old.lfHeight) << "the lyric font keeps its height";
    EXPECT_TRUE(view->IsTextEntryOpen()) << "the editor stays on its syllable";
    EXPECT_EQ(view->Editor().Cursor().CellIndex(), cell);
    EXPECT_EQ(view->Editor().font().family().toStdString(), chosen);
    EXPECT_EQ(UndoText(view), "&Undo attribute\tCtrl+Z");
    EXPECT_TRUE(view->Document().IsModified());
    // Every syllable, the one under the editor and the others, is measured
    // in the new face as a commit would measure it.
    const int unit = view->Drawer().Metrics().UnitX();
    for (const char* text : { "love", "ly" }) {
        const ITM* lyric = SyllableWithText(view, line, text);
        ASSERT_NE(lyric, nullptr) << text;
        const int device = view->Editor().fontMetrics().horizontalAdvance(QString::fromLatin1(text) + ' ');
        EXPECT_EQ(static_cast<int>(lyric->info.w1 >> 16), (device * 10 + unit / 2) / unit) << text;
    }
    EXPECT_EQ(Syllables(view, line), (std::vector<std::string> { "love", "ly" }));

    Key(Qt::Key_Z, Qt::ControlModifier);
    LOGFONT back {};
    view->GetScore()->LyricLogFont(back, false, false);
    EXPECT_EQ(std::string(back.lfFaceName), std::string(old.lfFaceName)) << "undo brings the old face back";
    EXPECT_EQ(Syllables(view, line), (std::vector<std::string> { "love", "ly" }));

    // Closed editor: the command is refused and the box disabled.
    if (view->IsTextEntryOpen())
        view->CloseEditor();
    idle();
    EXPECT_FALSE(box->isEnabled());
    box->setCurrentIndex(box->findText(QString::fromStdString(chosen)));
    app->Router().Dispatch(cmd::TextFontFace);
    LOGFONT kept {};
    view->GetScore()->LyricLogFont(kept, false, false);
    EXPECT_EQ(std::string(kept.lfFaceName), std::string(old.lfFaceName)) << "nothing without the editor";
}

// A lyric font chosen on the page format sheet's font page, with the editor
// closed: every syllable is measured again in it and the music re-spaced to
// the new widths.
TEST_F(LyricsStoryTests, ALyricFontFromThePageFormatSheetRefitsTheSyllables)
{
    std::int16_t line = -1;
    CSxwView* view = ScoreWithLyricLine(&line);
    ASSERT_NE(view, nullptr);
    const std::vector<int> notes = NoteCells(view);
    ASSERT_GE(notes.size(), 2u);
    const auto gap = [&] { return DrawnGap(view, notes[0], notes[1]); };
    Key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    Type("wonderful ly ");
    Key(Qt::Key_Return);
    ASSERT_FALSE(view->IsTextEntryOpen());
    ASSERT_EQ(Syllables(view, line), (std::vector<std::string> { "wonderful", "ly" }));
    const auto widthOf = [&](const char* text) {
        const ITM* lyric = SyllableWithText(view, line, text);
        return lyric != nullptr ? static_cast<int>(lyric->info.w1 >> 16) : -1;
    };
    const int wideBefore = widthOf("wonderful");
    const int gapBefore = gap();
    ASSERT_GT(wideBefore, 0);

    // The same face three times as high.
    PrinterPageLayout* layout = PrinterLayoutOf(view->GetScore());
    ASSERT_NE(layout, nullptr);
    PageFormatWork work(layout->Metrics(), layout->Printer(), layout->MusicSize(), true);
    work.metrics.CopyFor(layout->Metrics(), view->GetScore());
    LOGFONT old {};
    view->GetScore()->LyricLogFont(old, false, false);
    work.lyricFont = old;
    work.SetLyricFont(old, 360);
    ASSERT_TRUE(ApplyPageFormat(*view, work).IsOk());
    LOGFONT now {};
    view->GetScore()->LyricLogFont(now, false, false);
    ASSERT_GT(now.lfHeight, old.lfHeight);

    EXPECT_GT(widthOf("wonderful"), wideBefore) << "measured again in the larger font";
    EXPECT_GT(gap(), gapBefore) << "the next note moved away from the wider syllable";
    // Each width is the one the editor measures in the new font.
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(view->IsTextEntryOpen());
    const int unit = view->Drawer().Metrics().UnitX();
    for (const char* text : { "wonderful", "ly" }) {
        const int device = view->Editor().fontMetrics().horizontalAdvance(QString::fromLatin1(text) + ' ');
        EXPECT_EQ(widthOf(text), (device * 10 + unit / 2) / unit) << text;
    }
    EXPECT_EQ(Syllables(view, line), (std::vector<std::string> { "wonderful", "ly" }));
}

// Page Up and Page Down in the editor bring its syllable back into view
// after the view was scrolled away from it (the scroll bar, the wheel);
// the editor stays open on its syllable and its text is kept.
TEST_F(LyricsStoryTests, PageKeysInTheEditorScrollItsSyllableIntoView)
{
    std::int16_t line = -1;
    CSxwView* view = ScoreWithLyricLine(&line, true);
    ASSERT_NE(view, nullptr);
    Type("la");
    const int cell = view->Editor().Cursor().CellIndex();
    const auto editorShows = [&] {
        return view->viewport()->rect().contains(view->Editor().geometry().center());
    };
    ASSERT_TRUE(editorShows());

    for (const Qt::Key key : { Qt::Key_PageDown, Qt::Key_PageUp }) {
        SCOPED_TRACE(key == Qt::Key_PageDown ? "PageDown" : "PageUp");
        const CPoint home = view->Origin();
        view->ScrollByLogical(0, 3 * view->viewport()->height() * view->Drawer().Metrics().UnitY());
        PumpPosted();
        ASSERT_NE(view->Origin().y, home.y) << "the view scrolled away";
        ASSERT_TRUE(view->IsTextEntryOpen());
        ASSERT_FALSE(editorShows());
        Key(key);
        EXPECT_TRUE(view->IsTextEntryOpen());
        EXPECT_TRUE(editorShows()) << "the syllable is in view again";
        EXPECT_EQ(view->Editor().Cursor().CellIndex(), cell);
        EXPECT_EQ(view->Editor().text(), QStringLiteral("la"));
        // Already in view: the key scrolls nothing.
        const CPoint shown = view->Origin();
        Key(key);
        EXPECT_EQ(view->Origin().y, shown.y);
        EXPECT_EQ(view->Origin().x, shown.x);
    }
    // A paste away from the syllable brings it into view too; a plain "v"
    // is a letter of the syllable.
    QApplication::clipboard()->setText(QStringLiteral("la"));
    view->ScrollByLogical(0, 3 * view->viewport()->height() * view->Drawer().Metrics().UnitY());
    PumpPosted();
    ASSERT_FALSE(editorShows());
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(editorShows());
    Type("v");
    EXPECT_EQ(view->Editor().text(), QStringLiteral("lalav"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Syllables(view, line), (std::vector<std::string> { "lalav" }));
}

// File > Print setup while a syllable is being typed: the caret is hidden
// while the dialog is up, and the editor keeps its text, cursor and focus.
TEST_F(LyricsStoryTests, PrintSetupKeepsTheOpenEditor)
{
    std::int16_t line = -1;
    CSxwView* view = ScoreWithLyricLine(&line, true);
    ASSERT_NE(view, nullptr);
    Type("can");
    Key(Qt::Key_Left);
    ASSERT_EQ(view->Editor().cursorPosition(), 2);
    const int shown = view->Caret().ShowCount();

    int shownDuring = shown;
    onDialog = [&](QDialog& dialog) {
        shownDuring = view->Caret().ShowCount();
        dialog.show(); // the dialog takes the keyboard
        QApplication::setActiveWindow(&dialog);
        dialog.setFocus();
        QApplication::processEvents();
        dialog.accept();
        return dialog.result();
    };
    ASSERT_TRUE(app->Router().IsEnabled(cmd::FilePrintSetup));
    Trigger(cmd::FilePrintSetup);
    onDialog = {};
    ResetPrintPageLayout();
    QApplication::setActiveWindow(frame); // the window manager's part once the dialog is gone
    PumpPosted();

    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back(), "Page Setup");
    EXPECT_LT(shownDuring, shown) << "the caret is hidden while the dialog is up";
    EXPECT_EQ(view->Caret().ShowCount(), shown);
    ASSERT_TRUE(view->IsTextEntryOpen());
    EXPECT_EQ(view->Editor().text(), "can");
    EXPECT_EQ(view->Editor().cursorPosition(), 2);
    EXPECT_EQ(Focus(), &view->Editor());
}

// Print preview while a syllable is being typed: the preview shows the
// syllable (it is committed first) and the editor stays open on it.
TEST_F(LyricsStoryTests, PrintPreviewCommitsTheSyllableBeingTyped)
{
    std::int16_t line = -1;
    CSxwView* view = ScoreWithLyricLine(&line, true);
    ASSERT_NE(view, nullptr);
    Type("can");
    std::vector<std::string> during;
    onDialog = [&](QDialog& dialog) {
        during = Syllables(view, line);
        dialog.reject();
        return dialog.result();
    };
    Trigger(cmd::FilePrintPreview);
    onDialog = {};
    PumpPosted();
    ASSERT_FALSE(dialogs.empty()) << "the preview ran";
    EXPECT_EQ(during, (std::vector<std::string> { "can" }));
    ASSERT_TRUE(view->IsTextEntryOpen());
    EXPECT_EQ(view->Editor().text(), "can");
}

// Item > Properties while a syllable is being typed: the properties of that
// syllable (stored as typed so far), the caret on it.
TEST_F(LyricsStoryTests, ItemPropertiesWithTheEditorOpenShowsTheSyllable)
{
    std::int16_t line = -1;
    CSxwView* view = ScoreWithLyricLine(&line, true);
    ASSERT_NE(view, nullptr);
    Type("la");
    const std::size_t before = dialogs.size();
    onDialog = [](QDialog& dialog) {
        dialog.reject();
        return dialog.result();
    };
    ASSERT_TRUE(app->Router().IsEnabled(cmd::ItemProperties));
    Trigger(cmd::ItemProperties);
    onDialog = {};
    ASSERT_EQ(dialogs.size(), before + 1);
    const CPT* node = CellNodeItemAt(view->Caret().CurrentCell(), view->Caret().DisplayWord());
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(ItemIsLyric(&node->item.word)) << "the dialog is the syllable's";
    EXPECT_EQ(Syllables(view, line), (std::vector<std::string> { "la" }));
}

// Ctrl+V with a clipboard holding data without a single format (an X
// display's clipboard that no program holds), in the syllable editor and
// then on the score: nothing is pasted, nothing changes, no undo step.
// Edit > Cut, Copy and Paste from the menu while the editor is open act on
// its text: Cut and Copy only while it
// has selected text, Paste while the clipboard holds text.
TEST_F(LyricsStoryTests, EditMenuClipboardCommandsActOnTheOpenEditorsText)
{
    std::int16_t line = -1;
    CSxwView* view = ScoreWithLyricLine(&line, true);
    ASSERT_NE(view, nullptr);
    Type("hallo");
    ASSERT_TRUE(view->IsTextEntryOpen());
    EXPECT_FALSE(Enabled(cmd::EditCopy)) << "no text selected";
    EXPECT_FALSE(Enabled(cmd::EditCut));

    view->Editor().setSelection(1, 3); // "all"
    EXPECT_TRUE(Enabled(cmd::EditCopy));
    Trigger(cmd::EditCopy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("all"));
    Trigger(cmd::EditCut);
    EXPECT_EQ(view->Editor().text(), QStringLiteral("ho"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("all"));

    view->Editor().setCursorPosition(1);
    EXPECT_TRUE(Enabled(cmd::EditPaste)) << "text on the clipboard";
    Trigger(cmd::EditPaste);
    EXPECT_EQ(view->Editor().text(), QStringLiteral("hallo"));
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    EXPECT_FALSE(Enabled(cmd::EditPaste)) << "no text on the clipboard";

    Key(Qt::Key_Return);
    ASSERT_FALSE(view->IsTextEntryOpen());
    EXPECT_EQ(Syllables(view, line), (std::vector<std::string> { "hallo" }));
    QGuiApplication::clipboard()->clear();
}

TEST_F(LyricsStoryTests, PasteWithAnEmptyClipboardPastesNothing)
{
    std::int16_t line = -1;
    CSxwView* view = ScoreWithLyricLine(&line, true);
    ASSERT_NE(view, nullptr);
    Type("la");
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    Key(Qt::Key_V, Qt::ControlModifier);
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(view->Editor().text(), QStringLiteral("la"));
    Key(Qt::Key_Return);
    ASSERT_FALSE(view->IsTextEntryOpen());
    EXPECT_EQ(Syllables(view, line), (std::vector<std::string> { "la" }));

    const std::string undo = UndoText(view);
    std::vector<std::uint8_t> before;
    view->GetScore()->WriteScoreFile(before);
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    Key(Qt::Key_V, Qt::ControlModifier);
    std::vector<std::uint8_t> after;
    view->GetScore()->WriteScoreFile(after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(UndoText(view), undo);
    QGuiApplication::clipboard()->clear();
}

// Go to bar while a syllable is being typed: the syllable is written and the
// editor goes on, on its lyric line, at the first note of that bar.
TEST_F(LyricsStoryTests, GoToBarTakesTheOpenEditorToThatBar)
{
    std::int16_t line = -1;
    CSxwView* view = ScoreWithLyricLine(&line, true);
    ASSERT_NE(view, nullptr);
    Type(QStringLiteral("la"));
    onDialog = [](QDialog& dialog) {
        auto* go = dynamic_cast<CGoToBarDlg*>(&dialog);
        if (go == nullptr)
            return static_cast<int>(QDialog::Rejected);
        if (auto* edit = FindControlAs<QLineEdit>(go, CGoToBarDlg::kEdit))
            edit->setText(QStringLiteral("2"));
        go->accept();
        return go->result();
    };
    Trigger(cmd::MoveToBar);
    EXPECT_EQ(Syllables(view, line), std::vector<std::string> { "la" });
    ASSERT_TRUE(view->IsTextEntryOpen()) << "the editor goes on in the new bar";
    EXPECT_EQ(view->CaretEditorLyricLine(), line);
    const Strand& cells = view->GetScore()->StrandAt(0);
    int fifth = -1;
    for (int k = 0, notes = 0; k < cells.Count() && fifth < 0; ++k)
        if (CellHasNote(&cells.CellAt(k)) && ++notes == 5)
            fifth = k;
    EXPECT_EQ(view->Editor().Cursor().CellIndex(), fifth);
    EXPECT_EQ(view->Editor().text(), "");
}

// The editor lies exactly over the syllable as it is drawn: opening it on a
// committed syllable (a short one starting at the note and a long one centred
// under it) leaves every letter where it stood, and the editor is wide enough
// that typing never scrolls its text.
TEST_F(LyricsStoryTests, TheEditorsTextStandsWhereTheSyllableIsDrawn)
{
    std::int16_t line = -1;
    CSxwView* view = ScoreWithLyricLine(&line);
    ASSERT_NE(view, nullptr);
    const auto reopen = [&] {
        view->CloseEditor();
        view->setFocus();
        Key(Qt::Key_Home, Qt::ControlModifier);
        Key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    };
    // The leftmost ink column in the rows of `band`, or -1.
    const auto leftInk = [](const QImage& image, const QRect& band) {
        for (int x = std::max(0, band.left()); x <= band.right(); ++x)
            for (int y = std::max(0, band.top()); y <= band.bottom(); ++y)
                if (IsInk(image, x, y))
                    return x;
        return -1;
    };
    for (const QString& text : { QStringLiteral("lo"), QStringLiteral("Hallelujah") }) {
        reopen();
        ASSERT_TRUE(view->IsTextEntryOpen()) << text.toStdString();
        Key(Qt::Key_Delete, Qt::ControlModifier);
        Type(text); // letter by letter, as the user does
        // What the user sees while typing: the whole syllable, unscrolled.
        const QRect open = view->Editor().geometry();
        const QImage typing = GrabView(view);
        Key(Qt::Key_Return);
        ASSERT_FALSE(view->IsTextEntryOpen());
        const QImage drawn = GrabView(view);
        reopen();
        ASSERT_TRUE(view->IsTextEntryOpen());
        ASSERT_EQ(view->Editor().text(), text);
        const QImage reopened = GrabView(view);
        // The rows of the editor, from well left of it to its right end.
        const QRect band(open.left() - 40, open.top(), open.width() + 40, open.height());
        const int drawnLeft = leftInk(drawn, band);
        ASSERT_GE(drawnLeft, 0) << "the committed syllable is drawn";
        EXPECT_NEAR(leftInk(reopened, band), drawnLeft, 1) << text.toStdString() << ": opened over it";
        EXPECT_NEAR(leftInk(typing, band), drawnLeft, 1) << text.toStdString() << ": as typed";
        // And at the same height: the first letter's top row.
        const auto topInk = [&](const QImage& image) {
            for (int y = std::max(0, open.top() - 6); y <= open.bottom(); ++y)
                for (int x = drawnLeft; x <= drawnLeft + 3; ++x)
                    if (IsInk(image, x, y))
                        return y;
            return -1;
        };
        EXPECT_NEAR(topInk(reopened), topInk(drawn), 1) << text.toStdString();
        // Its first letter is at the note when it is narrow, to the left of
        // it when it is wide.
        STATE at(view->GetScore(), 0);
        at.MoveToCell(view->Editor().Cursor().CellIndex(), 0);
        POINT note { view->Drawer().PositionToPoint(0, at.TimePosition(), 0).x, 0 };
        view->Drawer().LogicalToDevice(&note, 1);
        if (text.size() > 2)
            EXPECT_LT(drawnLeft, note.x - view->Drawer().Metrics().UnitX() / 2) << "centred under the note";
        else
            EXPECT_NEAR(drawnLeft, note.x, 3) << "starting at the note";
    }
    EXPECT_EQ(beeps, 0);
}

// Space and "-" at the end of a syllable open the next one with the text
// caret at its start (after the hyphen "-" shows), so typing over syllables
// already there puts the letters in front of their text.
TEST_F(LyricsStoryTests, SpaceAndHyphenOpenTheNextSyllableWithTheCaretAtItsStart)
{
    std::int16_t line = -1;
    CSxwView* view = ScoreWithLyricLine(&line, true);
    ASSERT_NE(view, nullptr);
    Type("lo ve ly ");
    ASSERT_EQ(Syllables(view, line), (std::vector<std::string> { "lo", "ve", "ly" }));
    Key(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(view->Editor().text(), "lo");
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Space);
    EXPECT_EQ(view->Editor().text(), "ve");
    EXPECT_EQ(view->Editor().cursorPosition(), 0) << "Space: at the start";
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Type("-");
    EXPECT_EQ(view->Editor().text(), "-ly");
    EXPECT_EQ(view->Editor().cursorPosition(), 1) << "\"-\": after the hyphen";
    Type("s");
    Key(Qt::Key_Return);
    EXPECT_EQ(Syllables(view, line), (std::vector<std::string> { "lo", "ve", "-sly" }));
}

// The editor's own context menu undoes in the score: "Undo" there takes the
// last syllable back as Ctrl+Z does, never just the letters in the line.
TEST_F(LyricsStoryTests, UndoFromTheEditorsContextMenuUndoesInTheScore)
{
    std::int16_t line = -1;
    CSxwView* view = ScoreWithLyricLine(&line, true);
    ASSERT_NE(view, nullptr);
    Type("la ");
    ASSERT_EQ(Syllables(view, line), (std::vector<std::string> { "la" }));
    Type("di");
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), view->Editor().mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&view->Editor(), &menuEvent);
    QMenu* menu = view->Editor().ContextMenu();
    ASSERT_NE(menu, nullptr);
    QAction* undo = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QStringLiteral("&Undo")))
            undo = action;
    ASSERT_NE(undo, nullptr);
    undo->trigger();
    menu->close();
    PumpPosted();
    // The editing run ("la", then "di" committed by the undo's close) is
    // one undo step, as after Ctrl+Z: both syllables are gone. The line's
    // own undo would only have taken "di" out of the text.
    EXPECT_EQ(Syllables(view, line), std::vector<std::string> {});
    EXPECT_EQ(view->Document().Document().MenuText(cmd::EditRedo), "&Redo lyrics\tCtrl+Y");
}

// Changing a syllable's letters marks the score modified at once, even when
// the change takes no more room and is not committed yet: closing the
// window then asks to save it.
TEST_F(LyricsStoryTests, TypingIntoASyllableMarksTheScoreModified)
{
    std::int16_t line = -1;
    CSxwView* view = ScoreWithLyricLine(&line, true);
    ASSERT_NE(view, nullptr);
    Type("lo");
    Key(Qt::Key_Return);
    view->Document().SetModifiedFlag(false); // as after saving
    view->setFocus();
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(view->Editor().text(), "lo");
    EXPECT_FALSE(view->Document().IsModified()) << "opening changes nothing";
    Key(Qt::Key_Backspace);
    Type("a");
    EXPECT_EQ(view->Editor().text(), "la");
    EXPECT_TRUE(view->Document().IsModified());
    EXPECT_EQ(Syllables(view, line), (std::vector<std::string> { "lo" })) << "not committed yet";
}

namespace {
// Item > Spacing > Insert and Delete from the menu while a syllable is being
// typed: the space goes in before the caret's note and comes out again, and
// the editor stays open on the syllable with its text as typed.
TEST_F(LyricsStoryTests, SpacingFromTheMenuKeepsTheSyllableBeingTyped)
{
    std::int16_t line = -1;
    CSxwView* view = ScoreWithLyricLine(&line, true);
    ASSERT_NE(view, nullptr);
    Type("can");
    ASSERT_TRUE(view->IsTextEntryOpen());
    const int cell = view->Editor().Cursor().CellIndex();
    const auto position = [view, cell] {
        STATE at(view->GetScore(), view->Editor().Cursor().CurrentStrand());
        at.MoveToCell(cell, 0);
        return at.TimePosition();
    };
    const int before = position();
    Trigger(32785);
    EXPECT_TRUE(view->IsTextEntryOpen());
    EXPECT_EQ(view->Editor().text(), "can");
    EXPECT_EQ(view->Editor().Cursor().CellIndex(), cell);
    EXPECT_EQ(position(), before + 1) << "a unit of space before the note";
    Trigger(32784);
    EXPECT_TRUE(view->IsTextEntryOpen());
    EXPECT_EQ(view->Editor().text(), "can");
    EXPECT_EQ(view->Editor().Cursor().CellIndex(), cell);
    EXPECT_EQ(position(), before) << "and out again";
}
} // namespace
