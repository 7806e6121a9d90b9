// Chord names over an ordinary stave on the real main window: "$" (Enter
// chord symbol) and "/" (Chord repeat) put untimed chord names before the
// caret's note, the chord bar's bold button toggles them bold and plain at
// the caret or over a block, Score > Chord symbols... sets the spelling
// style, and the file's properties and text index open from their keys.
#include "notation/cursor/tests/strand_builder.h"
#include "notation/dialogs/chord_name_options.h"
#include "notation/dialogs/chord_selector.h"
#include "notation/dialogs/chord_symbol_list.h"
#include "notation/dialogs/file_info_dialogs.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/dialogs/picture_buttons.h"
#include "notation/score/score.h"
#include "notation/model/app_settings.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/chord_record.h"
#include "notation/model/chord_word.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"
#include "notation/model/string_pool.h"
#include "notation/model/text_block.h"
#include "notation/res/command_ids.h"
#include "notation/shell/chord_tool_bar.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/command_actions.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kCnChordBar = 0xE81A;

class ChordNameStoryTests : public StoryFixture {
protected:
    ChordNameStoryTests()
        : StoryFixture("chord_name_story")
    {
        acceptNewScore = true;
    }
    int AnswerDialog(QDialog& dialog) override
    {
        if (dynamic_cast<CNewScoreDlg*>(&dialog) != nullptr)
            return Accept(dialog);
        if (answer)
            return answer(dialog);
        return static_cast<int>(QDialog::Rejected);
    }

    QAction* BoldButton()
    {
        QToolBar* bar = frame->Bar(kCnChordBar);
        return bar != nullptr ? FindMenuAction(bar->actions(), cmd::ChordSymbolBold) : nullptr;
    }
    void ClickBold()
    {
        QAction* action = BoldButton();
        ASSERT_NE(action, nullptr) << "the chord bar has its bold button";
        // The button as the user sees it: its state brought up to date the
        // way the idle time does before a click can reach it.
        app->Actions().IdleUpdate();
        ASSERT_TRUE(action->isEnabled()) << "the bold button is enabled on a score";
        action->trigger();
        PumpPosted();
    }
    void Type(const char* text)
    {
        QTest::keyClicks(view, QString::fromLatin1(text));
        PumpPosted();
    }
    // "$" as a keyboard types it: Shift with the 4 key.
    void Dollar()
    {
        QTest::keyClick(view, '$', Qt::ShiftModifier);
        PumpPosted();
    }

    // One treble part in 4/4: four crotchets C D E F, then an empty bar.
    void OpenScore()
    {
        path = WriteStrandScore("chords.sx", [](testmusic::StrandBuilder& b) {
            for (int scl = 1; scl <= 4; ++scl)
                b.Cell({ testmusic::StrandBuilder::Item(testmusic::NoteWord(scl, testmusic::kCrotchet)) });
            Bar(b);
            GhostBar(b);
        });
        OpenScoreFile(path, 900, 500, false);
    }

    const Strand& Music() const { return view->GetScore()->StrandAt(0); }
    // The chord names of the strand, in order.
    std::vector<ITM> Names() const
    {
        std::vector<ITM> out;
        for (const LNK& cell : Music())
            for (const CPT* node = &cell; node != nullptr; node = node->next)
                if (ItemIsChordName(&node->item.word))
                    out.push_back(node->item);
        return out;
    }
    static bool IsBold(const ITM& item) { return SymbolInfoSStyle1(&item.info) != 0; }

    std::string path;
    std::function<int(QDialog&)> answer;
};

TEST_F(ChordNameStoryTests, DollarAndSlashEnterChordNamesBeforeTheNoteAsTypingSteps)
{
    OpenScore();
    const int notes = static_cast<int>(Music().Count());
    const QImage plain = GrabView(view);

    // "$" on the second note: the bar's current chord, as an untimed name in
    // a cell of its own before the note.
    const NOTE current = frame->ChordWord();
    CaretOn(NoteCell(1));
    Dollar();
    std::vector<ITM> names = Names();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].word.w & kChordWordNameMask, current.w & kChordWordNameMask);
    EXPECT_FALSE(IsBold(names[0]));
    EXPECT_EQ(static_cast<int>(Music().Count()), notes + 1);
    EXPECT_TRUE(CellHasNote(&Music().CellAt(NoteCell(1)))) << "the note keeps its own cell";
    EXPECT_NE(CellFindItem(&Music().CellAt(NoteCell(1) - 1), ItemIsChordName), nullptr)
        << "the name stands just before the note";
    EXPECT_NE(GrabView(view), plain) << "the chord name is drawn";
    EXPECT_EQ(UndoLabel(), "&Undo typing\tCtrl+Z");

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Names().empty()) << "undone";
    EXPECT_EQ(static_cast<int>(Music().Count()), notes);
    Key(Qt::Key_Y, Qt::ControlModifier);
    ASSERT_EQ(Names().size(), 1u) << "redone";

    // "Chord repeat" from the Score menu on the fourth note enters the
    // nearest earlier chord again.
    CaretOn(NoteCell(3));
    Trigger(cmd::ChordSymbolRepeat);
    names = Names();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1].word.w & kChordWordNameMask, names[0].word.w & kChordWordNameMask);

    // Before the first chord there is nothing to repeat: a beep, no change.
    CaretOn(NoteCell(0));
    const int before = beeps;
    Type("/");
    EXPECT_EQ(Names().size(), 2u);
    EXPECT_GT(beeps, before);

    // The names survive saving and reopening.
    Key(Qt::Key_S, Qt::ControlModifier);
    Score reread;
    ASSERT_GT(reread.ReadScoreFile(path), 0);
    int saved = 0;
    for (const LNK& cell : reread.StrandAt(0))
        saved += CellFindItem(&cell, ItemIsChordName) != nullptr ? 1 : 0;
    EXPECT_EQ(saved, 2);
}

TEST_F(ChordNameStoryTests, ARecentChordFromAnotherKeyIsEnteredTransposedToTheCaretsKey)
{
    OpenScore(); // C major
    // G7 as remembered where F major was in force: degree 2 of one flat.
    view->GetScore()->AddRecentChord(ChordRecordInit(ChordWordMake(2, 0, 0, 1, 1, 0, 0, 0, 0), -1));
    ChordToolBar* bar = frame->ChordBar();
    ASSERT_NE(bar, nullptr);

    // Picked from the list on the second note: transposed from F major to C
    // major, the chord on degree 2 of C major, a D7.
    CaretOn(NoteCell(1));
    Key(Qt::Key_F11, Qt::ShiftModifier);
    CRecentChordsDlg* list = bar->ChordList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->List()->count(), 1);
    list->List()->setCurrentRow(0);
    QTest::keyClick(list->List(), Qt::Key_Return);
    PumpPosted();
    PumpPosted();
    std::vector<ITM> names = Names();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(ChordRootLetter(&names[0].word, 0), 'D');
    EXPECT_EQ(field::scl.Get(names[0].word.w), 2u);
    EXPECT_EQ(field::n67.Get(names[0].word.w), 1u);
    const ChordRecord& shown = bar->Button()->chord;
    EXPECT_EQ(ChordRootLetter(&shown.word, shown.key), 'G') << "the bar's button shows the chord as chosen";

    // It stays the current chord: "$" enters it again, and New chord opens
    // the selector on it taken over into the caret's key.
    CaretOn(NoteCell(3));
    Dollar();
    names = Names();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(ChordRootLetter(&names[1].word, 0), 'D');
    NOTE offered(kDefaultChordWord);
    answer = [&offered](QDialog& dialog) {
        if (auto* selector = dynamic_cast<CChordSelectorDlg*>(&dialog); selector != nullptr)
            offered = selector->Word();
        return static_cast<int>(QDialog::Rejected);
    };
    Key(Qt::Key_F11);
    EXPECT_EQ(ChordRootLetter(&offered, 0), 'D');
    EXPECT_EQ(Names().size(), 2u) << "Cancel enters nothing";
}

TEST_F(ChordNameStoryTests, TheBoldButtonTogglesTheNameAtTheCaretAndOverABlock)
{
    OpenScore();
    CaretOn(NoteCell(1));
    Dollar();
    CaretOn(NoteCell(3));
    Dollar();
    ASSERT_EQ(Names().size(), 2u);

    // On a note without a chord name nothing would change: a beep.
    CaretOn(NoteCell(0));
    int before = beeps;
    ClickBold();
    EXPECT_GT(beeps, before);
    EXPECT_FALSE(IsBold(Names()[0]));

    // On the first name: bold, as an "attribute" step; the button shows it.
    CaretOn(NoteCell(1) - 1);
    const QImage plain = GrabView(view);
    ClickBold();
    EXPECT_TRUE(IsBold(Names()[0]));
    EXPECT_FALSE(IsBold(Names()[1]));
    EXPECT_EQ(UndoLabel(), "&Undo attribute\tCtrl+Z");
    EXPECT_NE(GrabView(view), plain) << "a bold name is drawn differently";
    app->Actions().IdleUpdate();
    EXPECT_TRUE(BoldButton()->isChecked());

    // With the button checked, "$" on that name puts the current chord in its
    // place, bold.
    Dollar();
    ASSERT_EQ(Names().size(), 2u) << "one chord name per cell";
    EXPECT_TRUE(IsBold(Names()[0]));

    // Again: plain.
    ClickBold();
    EXPECT_FALSE(IsBold(Names()[0]));
    app->Actions().IdleUpdate();
    EXPECT_FALSE(BoldButton()->isChecked());

    // A block over both names, one of them bold: both become bold; again,
    // both plain.
    ClickBold();
    ASSERT_TRUE(IsBold(Names()[0]));
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(view->IsBlockSelected());
    ClickBold();
    EXPECT_TRUE(IsBold(Names()[0]));
    EXPECT_TRUE(IsBold(Names()[1]));
    ClickBold();
    EXPECT_FALSE(IsBold(Names()[0]));
    EXPECT_FALSE(IsBold(Names()[1]));
    // The bold changes since the last typing are one "attribute" step: undo
    // goes back to the bold name the "$" put in.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(IsBold(Names()[0]));
    EXPECT_FALSE(IsBold(Names()[1]));
}

TEST_F(ChordNameStoryTests, ChordSymbolStyleStoresTheChosenSpellingOrNothingOnCancel)
{
    OpenScore();
    const std::uint32_t original = view->GetScore()->Texts().ChordStyle();
    const std::string undoBefore = UndoLabel();

    answer = [](QDialog& dialog) {
        dialog.reject();
        return dialog.result();
    };
    Trigger(cmd::ChordSymbolStyle);
    EXPECT_EQ(view->GetScore()->Texts().ChordStyle(), original);
    EXPECT_EQ(UndoLabel(), undoBefore) << "Cancel leaves no undo step";

    // "dim" for diminished chords sets the dim nibble.
    bool shown = false;
    answer = [&shown](QDialog& dialog) {
        auto* options = dynamic_cast<CChordNameOptionsDlg*>(&dialog);
        if (options == nullptr)
            return static_cast<int>(QDialog::Rejected);
        shown = true;
        QTest::mouseClick(options->Button(1030), Qt::LeftButton);
        options->accept();
        return options->result();
    };
    Trigger(cmd::ChordSymbolStyle);
    ASSERT_TRUE(shown);
    const std::uint32_t chosen = view->GetScore()->Texts().ChordStyle();
    EXPECT_NE(chosen & 0xF00u, original & 0xF00u);
    EXPECT_EQ(app->Settings().ChordStyle(), chosen) << "the preferences keep the style";
    EXPECT_EQ(UndoLabel(), "&Undo style option\tCtrl+Z");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view->GetScore()->Texts().ChordStyle(), original);
}

TEST_F(ChordNameStoryTests, TunePropertiesAndTheTextIndexOpenFromTheirKeys)
{
    OpenScore();
    view->GetScore()->SetTextBlock("Evening song", nullptr, kTextBlockTitle, 0);
    const int id = view->GetScore()->Texts().Pool().AddString("la la");

    std::vector<QString> shown;
    answer = [&shown](QDialog& dialog) {
        if (auto* properties = dynamic_cast<CFilePropertiesDlg*>(&dialog)) {
            for (const int control : CFilePropertiesDlg::kTextIds)
                shown.push_back(properties->Text(control));
        } else if (auto* index = dynamic_cast<CTextIndexDlg*>(&dialog)) {
            for (int row = 0; row < index->List()->count(); ++row)
                shown.push_back(index->List()->item(row)->text());
        }
        dialog.accept();
        return dialog.result();
    };
    Key(Qt::Key_Return, Qt::AltModifier | Qt::ShiftModifier);
    ASSERT_EQ(shown.size(), 7u) << "Alt+Shift+Enter opens the properties";
    EXPECT_EQ(shown[0], QString::fromStdString(path));
    EXPECT_EQ(shown[1], QStringLiteral("<No copyright information>"));
    EXPECT_EQ(shown[4], QStringLiteral("Evening song"));
    EXPECT_EQ(shown[5], QStringLiteral("<Uncredited>"));
    EXPECT_EQ(shown[6], QStringLiteral("<None>"));

    shown.clear();
    Trigger(cmd::ScoreTuneProperties);
    EXPECT_EQ(shown.size(), 7u) << "and so does its menu entry";
    // The entry is on the View menu.
    QMenu* viewMenu = nullptr;
    for (QAction* top : frame->menuBar()->actions())
        if (top->menu() != nullptr && top->text() == QStringLiteral("&View"))
            viewMenu = top->menu();
    ASSERT_NE(viewMenu, nullptr);
    const QAction* entry = FindMenuAction(viewMenu->actions(), cmd::ScoreTuneProperties);
    ASSERT_NE(entry, nullptr) << "Tune properties is a View menu entry";
    EXPECT_TRUE(entry->text().startsWith(QStringLiteral("Tune &properties..."))) << entry->text().toStdString();

    shown.clear();
    Key(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_TRUE(std::find(shown.begin(), shown.end(), QStringLiteral("%1\t1\tla la").arg(id)) != shown.end())
        << "Ctrl+Alt+Shift+S lists the score's texts";
}

} // namespace
