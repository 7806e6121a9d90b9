// The signature commands as a user meets them on the real main window: a
// new score typed with Space, then the key (Ctrl+K, Transpose piece), the
// clef, the time signature, the tempo, the tempo marking and the clef style
// from their menu entries, each through its dialog, with undo.
#include "notation/dialogs/clef_key_selectors.h"
#include "notation/dialogs/instrument_dialog.h"
#include "notation/dialogs/item_property_dialogs.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/dialogs/rhythm_dialogs.h"
#include "notation/dialogs/insert_part_or_stave_dialog.h"
#include "notation/dialogs/sheets/score_properties.h"
#include "notation/dialogs/small_option_dialogs.h"
#include "notation/dialogs/spin_button.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/score/score_page_layout.h"
#include "notation/formatting/score_passes.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/model/pitch.h"
#include "notation/res/command_ids.h"
#include "notation/render/layout_check.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

SpinButton* SpinAt(QWidget* dialog, int id)
{
    return dynamic_cast<SpinButton*>(FindControl(dialog, id));
}

class SignatureStoryTests : public StoryFixture {
protected:
    // Message boxes are answered No (closing at the end: do not save) unless
    // a test says otherwise.
    SignatureStoryTests()
        : StoryFixture("signatures")
    {
        triggerCheck = TriggerCheck::kActionEnabled; // menu commands are picked only when enabled
    }
    int AnswerDialog(QDialog& dialog) override
    {
        titles.push_back(dialog.windowTitle().toStdString());
        if (auto* newScore = dynamic_cast<CNewScoreDlg*>(&dialog); newScore != nullptr && !answer) {
            if (!acceptNewScore)
                return static_cast<int>(QDialog::Rejected);
            newScore->accept();
            return newScore->result();
        }
        if (answer) {
            // Cleared first: an answer may set the next one itself.
            const std::function<int(QDialog&)> once = std::move(answer);
            answer = {};
            return once(dialog);
        }
        return static_cast<int>(QDialog::Rejected);
    }

    CSxwView* NewScore(int staves = 0)
    {
        acceptNewScore = true;
        if (staves > 0) {
            answer = [staves](QDialog& d) {
                FindControlAs<QLineEdit>(&d, CNewScoreDlg::kStaveEdit)->setText(QString::number(staves));
                d.accept();
                return d.result();
            };
            acceptNewScore = false; // the answer above accepts it
        }
        QAction* action = FindAction(frame->menuBar()->actions(), cmd::FileNew);
        action->trigger();
        PumpPosted();
        acceptNewScore = false;
        return dynamic_cast<CSxwView*>(frame->ActiveScoreView());
    }
    // The sounding MIDI keys of strand 0 (in the key of the score's start).
    static std::vector<int> Pitches(const CSxwView* view)
    {
        std::vector<int> out;
        const Score* score = view->GetScore();
        for (const LNK& cell : score->StrandAt(0))
            if (CellHasNote(&cell))
                out.push_back(ItemMidiKey(&cell.item.word, ClefFromCode(kClefTreble), score->TuneSettings().Key()));
        return out;
    }
    static int MainBars(const CSxwView* view)
    {
        int n = 0;
        for (const LNK& cell : view->GetScore()->StrandAt(0))
            n += CellHasMainBarline(&cell) ? 1 : 0;
        return n;
    }
    static int CellsWith(const CSxwView* view, ItemTest test)
    {
        int n = 0;
        for (const LNK& cell : view->GetScore()->StrandAt(0))
            n += CellFindItem(&cell, test) != nullptr ? 1 : 0;
        return n;
    }

    std::function<int(QDialog&)> answer; // the next dialog's answer
    std::vector<std::string> titles;
};

// Closing the program with a changed score whose saving is asked for and then
// cancelled in the file dialog: the window and its score view go down
// without calling back into the half-destroyed main window.
TEST_F(SignatureStoryTests, ClosingWithAChangedScoreWhoseSaveIsCancelled)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    Key(view, Qt::Key_Space);
    boxAnswer = kAnswerYes; // save changes? Yes; the Save As dialog is then cancelled
    app->ExitInstance();
    app.reset();
    EXPECT_FALSE(messages.empty());
}

TEST_F(SignatureStoryTests, KeyClefTimeAndTempoFromTheirMenusAndKeys)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 8; ++i)
        Key(view, Qt::Key_Space);
    ASSERT_EQ(MainBars(view), 2);
    const std::vector<int> typed = Pitches(view);
    ASSERT_EQ(typed.size(), 8u);
    Key(view, Qt::Key_Home, Qt::ControlModifier);

    // Ctrl+K: Transpose piece, two fifths up to D, direction up.
    answer = [](QDialog& d) {
        EXPECT_NE(dynamic_cast<CKeySelectorDlg*>(&d), nullptr);
        SpinAt(&d, CKeySelectorDlg::kSpin)->Step(2);
        FindControlAs<QRadioButton>(&d, CKeySelectorDlg::kUp)->setChecked(true);
        d.accept();
        return d.result();
    };
    Key(view, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(titles.back(), "Transpose piece");
    EXPECT_EQ(view->GetScore()->TuneSettings().Key(), 2);
    std::vector<int> up = typed;
    for (int& k : up)
        k += 2;
    EXPECT_EQ(Pitches(view), up);
    EXPECT_NE(UndoText(view).find("key signature"), std::string::npos) << UndoText(view);
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view->GetScore()->TuneSettings().Key(), 0);
    EXPECT_EQ(Pitches(view), typed);

    // Score > Clef...: the clef at the start becomes bass.
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    answer = [](QDialog& d) {
        auto* clef = dynamic_cast<CClefDlg*>(&d);
        EXPECT_NE(clef, nullptr);
        if (clef != nullptr)
            clef->ClefButton(1)->click();
        d.accept();
        return d.result();
    };
    // The typed notes stand above a bass stave's room: 16003 offers to
    // widen the stave spacing first; No changes nothing, Yes widens the
    // room around the staves and the clef changes.
    const int room = view->GetScore()->PageLayout()->StaveRoom().StaveMargin();
    const auto clefAnswer = answer;
    std::size_t asked = messages.size();
    Trigger(cmd::ScoreClef);
    ASSERT_EQ(messages.size(), asked + 1);
    EXPECT_NE(messages.back().find("increase the stave spacing"), std::string::npos) << messages.back();
    EXPECT_EQ(view->GetScore()->PageLayout()->StaveRoom().StaveMargin(), room);
    for (const LNK& cell : view->GetScore()->StrandAt(0)) {
        if (const ITM* c = CellFindItem(&cell, ItemIsClef)) {
            EXPECT_EQ(ItemClef(&c->word), kClefTreble) << "No leaves the clef";
        }
    }
    answer = clefAnswer;
    asked = messages.size();
    boxAnswer = kAnswerYes;
    Trigger(cmd::ScoreClef);
    boxAnswer = kAnswerNo;
    EXPECT_EQ(titles.back(), "Edit clef at start");
    EXPECT_EQ(messages.size(), asked + 1);
    EXPECT_GE(view->GetScore()->PageLayout()->StaveRoom().StaveMargin(), room + 2);
    bool bass = false;
    for (const LNK& cell : view->GetScore()->StrandAt(0))
        if (const ITM* c = CellFindItem(&cell, ItemIsClef))
            bass = ItemClef(&c->word) == kClefBass;
    EXPECT_TRUE(bass);
    EXPECT_NE(UndoText(view).find("clef"), std::string::npos) << UndoText(view);

    // Score > Time signature...: 3/4 does not divide 8 beats; 2/4 re-bars.
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    answer = [](QDialog& d) {
        EXPECT_NE(dynamic_cast<CResetTimeSignatureDlg*>(&d), nullptr);
        FindControlAs<QRadioButton>(&d, CResetTimeSignatureDlg::kUpper)->click();
        SpinAt(&d, CTimeSignatureDlg::kNumeratorSpin)->Step(-1);
        d.accept();
        return d.result();
    };
    const std::size_t before = messages.size();
    Trigger(cmd::ScoreTimeSignature);
    ASSERT_EQ(messages.size(), before + 1);
    EXPECT_NE(messages.back().find("8 beats"), std::string::npos) << messages.back();
    EXPECT_EQ(MainBars(view), 2);
    EXPECT_EQ(beeps, 1) << "the refusal beeps";
    answer = [](QDialog& d) {
        FindControlAs<QRadioButton>(&d, CResetTimeSignatureDlg::kUpper)->click();
        SpinAt(&d, CTimeSignatureDlg::kNumeratorSpin)->Step(-2);
        d.accept();
        return d.result();
    };
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    Trigger(cmd::ScoreTimeSignature);
    EXPECT_EQ(view->GetScore()->TuneSettings().TimeSig().numerator, 2);
    EXPECT_EQ(MainBars(view), 4);
    EXPECT_EQ(Pitches(view).size(), 8u);

    // Score > Tempo... at the start: the start tempo and its marking.
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    const std::uint32_t oldTempo = view->GetScore()->TuneSettings().Tempo().perMinute;
    answer = [](QDialog& d) {
        EXPECT_NE(dynamic_cast<CTempoDlg*>(&d), nullptr);
        SpinAt(&d, CTempoDlg::kTempoSpin)->Step(1);
        d.accept();
        return d.result();
    };
    Trigger(cmd::ScoreTempo);
    EXPECT_NE(view->GetScore()->TuneSettings().Tempo().perMinute, oldTempo);
    EXPECT_EQ(CellsWith(view, ItemIsTempoMarking), 1);

    // Symbol > Tempo at the end of the music: a second marking.
    Key(view, Qt::Key_End, Qt::ControlModifier);
    Trigger(cmd::SymbolTempo);
    EXPECT_EQ(CellsWith(view, ItemIsTempoMarking), 2);

    // Style options > Clefs: the "8" option.
    const bool eight = ClefStyleFlag(*view->GetScore());
    answer = [](QDialog& d) {
        auto* check = FindControlAs<QCheckBox>(&d, ClefStyleDlg::kShowEightCheck);
        EXPECT_NE(check, nullptr);
        if (check != nullptr)
            check->setChecked(!check->isChecked());
        d.accept();
        return d.result();
    };
    Trigger(cmd::StyleClefs);
    EXPECT_NE(ClefStyleFlag(*view->GetScore()), eight);
    EXPECT_NE(UndoText(view).find("style option"), std::string::npos) << UndoText(view);
    EXPECT_EQ(beeps, 1);
}

TEST_F(SignatureStoryTests, InstrumentWrittenPitchAndConcertOctaveFromTheScoreMenu)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 4; ++i)
        Key(view, Qt::Key_Space);

    // Score > Instrument... opens the Instrument dialog; Cancel changes nothing.
    bool shown = false;
    answer = [&shown](QDialog& d) {
        shown = dynamic_cast<CInstrumentDlg*>(&d) != nullptr;
        d.reject();
        return d.result();
    };
    const std::string name = view->GetScore()->Parts().Name(0);
    Trigger(cmd::ScoreInstrument);
    EXPECT_TRUE(shown);
    EXPECT_EQ(view->GetScore()->Parts().Name(0), name);

    // Score > Written pitch switches to concert pitch, where Concert octave >
    // Down moves the stave; the menu item is checked at written pitch.
    ASSERT_TRUE(view->GetScore()->ShowsWrittenPitch());
    EXPECT_FALSE(app->Router().IsEnabled(cmd::ConcertOctaveDown));
    Trigger(cmd::ScoreWrittenPitch);
    EXPECT_FALSE(view->GetScore()->ShowsWrittenPitch());
    Trigger(cmd::ConcertOctaveDown);
    EXPECT_EQ(view->GetScore()->Parts().Part2Value(0), 1);
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view->GetScore()->Parts().Part2Value(0), 0);
    Trigger(cmd::ScoreWrittenPitch);
    EXPECT_TRUE(view->GetScore()->ShowsWrittenPitch());
}

TEST_F(SignatureStoryTests, CombineAndSeparateStrandsFromTheScoreMenu)
{
    const NewScoreMemory remembered = RememberedNewScore();
    CSxwView* view = NewScore(2);
    RememberedNewScore() = remembered; // the dialog's memory is the process's
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetScore()->Structure().StaveCount(), 2);
    EXPECT_FALSE(app->Router().IsEnabled(cmd::ScoreSeparate)) << "one part on the caret's stave";

    // Combine joins the caret's stave with the one below once the caret is
    // below the first stave's middle (on or above it there is none to join).
    EXPECT_FALSE(app->Router().IsEnabled(cmd::ScoreCombine));
    Key(view, Qt::Key_Down);
    Trigger(cmd::ScoreCombine);
    EXPECT_EQ(view->GetScore()->Structure().StaveCount(), 1);
    EXPECT_EQ(view->GetScore()->Structure().StaveStrandCount(0), 2);
    EXPECT_TRUE(app->Router().IsEnabled(cmd::ScoreSeparate));

    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view->GetScore()->Structure().StaveCount(), 2) << "undo brings the two staves back";
    Key(view, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(view->GetScore()->Structure().StaveCount(), 1);

    Trigger(cmd::ScoreSeparate);
    EXPECT_EQ(view->GetScore()->Structure().StaveCount(), 2);
    EXPECT_EQ(view->GetScore()->Structure().StaveStrandCount(0), 1);
}

// The bars of every part: the positions of its main bar lines (the stored
// steps summed), which must agree between the parts of one score.
std::vector<std::vector<int>> PartBarTimes(const Score& score)
{
    std::vector<std::vector<int>> out;
    for (int p = 0; p < score.PartCount(); ++p) {
        std::vector<int> bars;
        int t = 0;
        for (const LNK& cell : score.StrandAt(p)) {
            t += CellStoredDuration(&cell);
            if (CellHasMainBarline(&cell))
                bars.push_back(t);
        }
        out.push_back(bars);
    }
    return out;
}

int NotesOf(const Score& score, int part)
{
    int n = 0;
    for (const LNK& cell : score.StrandAt(part))
        n += CellHasNote(&cell) ? 1 : 0;
    return n;
}

TEST_F(SignatureStoryTests, ScoreLayoutAddsDeletesAndRenamesPartsThroughTheSheet)
{
    const NewScoreMemory remembered = RememberedNewScore();
    CSxwView* view = NewScore(2);
    RememberedNewScore() = remembered;
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 8; ++i)
        Key(view, Qt::Key_Space);
    const Score& score = *view->GetScore();
    ASSERT_EQ(score.PartCount(), 2);
    ASSERT_EQ(NotesOf(score, 0), 8);
    const std::vector<int> bars = PartBarTimes(score)[0];
    ASSERT_GE(bars.size(), 2u);
    const int savedPage = ScorePropertiesPage();
    ScorePropertiesPage() = CPsScore::kScorePage;
    auto tree = [](QDialog& d) {
        auto* sheet = dynamic_cast<CPsScore*>(&d);
        EXPECT_NE(sheet, nullptr);
        return sheet != nullptr ? sheet->ScorePage()->Tree() : nullptr;
    };

    // "}" opens the sheet; a part inserted on the first stave gets rests in
    // the bars of that stave's music, and the sheet's OK is one undo step.
    answer = [&tree](QDialog& d) {
        StavePartTree* t = tree(d);
        if (t != nullptr) {
            t->askPartOrStave = [](QWidget*) { return static_cast<int>(CInsertPartOrStaveDlg::kInsertStrand); };
            t->SelectItem(t->RootItems().front());
            EXPECT_EQ(t->InsertItemCommand(), 1);
        }
        d.accept();
        return d.result();
    };
    QTest::keyClick(view, '}', Qt::ShiftModifier); // Shift and the bracket key, as typed
    PumpPosted();
    EXPECT_EQ(titles.back(), "Score properties");
    ASSERT_EQ(score.PartCount(), 3);
    EXPECT_EQ(score.Structure().StaveCount(), 2);
    EXPECT_EQ(score.Structure().StaveStrandCount(0), 2);
    const auto after = PartBarTimes(score);
    for (const auto& partBars : after) {
        EXPECT_EQ(partBars.size(), bars.size());
        EXPECT_EQ(partBars, after[0]) << "every part has the bars of the music";
    }
    EXPECT_EQ(NotesOf(score, 0), 8) << "the typed part keeps its music";
    EXPECT_NE(UndoText(view).find("Undo"), std::string::npos) << UndoText(view);
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(view->GetScore()->PartCount(), 2) << "undo takes the part away again";

    // Deleting the typed part asks 10007: No shows the sheet again with the
    // edit kept (then Cancel: nothing changes); Yes deletes it and the other
    // part keeps its bars.
    const std::size_t sheetsBefore = titles.size();
    const std::size_t messagesBefore = messages.size();
    int shown = 0;
    std::function<int(QDialog&)> deleteFirstPart = [&](QDialog& d) {
        ++shown;
        StavePartTree* t = tree(d);
        if (t != nullptr && shown == 1) {
            t->SelectItem(t->Children(t->RootItems().front()).front());
            EXPECT_EQ(t->DeleteItemCommand(), 1);
        }
        if (t != nullptr && shown == 2) {
            EXPECT_EQ(t->Children(t->RootItems().front()).size(), 0u) << "the user's edit is kept";
            answer = {};
            d.reject();
            return d.result();
        }
        answer = deleteFirstPart;
        d.accept();
        return d.result();
    };
    answer = deleteFirstPart;
    boxAnswer = kAnswerNo;
    QTest::keyClick(view, '}', Qt::ShiftModifier); // Shift and the bracket key, as typed
    PumpPosted();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(titles.size(), sheetsBefore + 2);
    ASSERT_GE(messages.size(), messagesBefore + 1);
    EXPECT_NE(messages[messagesBefore].find("delete one or more existing parts"), std::string::npos);
    EXPECT_EQ(view->GetScore()->PartCount(), 2);
    EXPECT_EQ(NotesOf(*view->GetScore(), 0), 8);

    shown = 0;
    answer = [&](QDialog& d) {
        ++shown;
        StavePartTree* t = tree(d);
        if (t != nullptr) {
            t->SelectItem(t->Children(t->RootItems().front()).front());
            t->DeleteItemCommand();
        }
        d.accept();
        return d.result();
    };
    boxAnswer = kAnswerYes; // 10007, then 12004 for the stave left empty
    QTest::keyClick(view, '}', Qt::ShiftModifier); // Shift and the bracket key, as typed
    PumpPosted();
    boxAnswer = kAnswerNo;
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(view->GetScore()->PartCount(), 1);
    EXPECT_EQ(view->GetScore()->Structure().StaveCount(), 1) << "the empty stave is dropped";
    EXPECT_EQ(NotesOf(*view->GetScore(), 0), 0);
    EXPECT_EQ(PartBarTimes(*view->GetScore())[0].size(), bars.size());
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(view->GetScore()->PartCount(), 2);
    EXPECT_EQ(NotesOf(*view->GetScore(), 0), 8);

    // Renaming a stave only: the strands are not rebuilt.
    const LNK* firstCell = &view->GetScore()->StrandAt(0).CellAt(0);
    answer = [&tree](QDialog& d) {
        StavePartTree* t = tree(d);
        if (t != nullptr)
            t->OnEndLabelEdit(t->RootItems().front(), std::string("Flute"));
        d.accept();
        return d.result();
    };
    Trigger(cmd::ScoreLayout);
    EXPECT_EQ(view->GetScore()->Structure().StaveName(0), "Flute");
    EXPECT_EQ(&view->GetScore()->StrandAt(0).CellAt(0), firstCell) << "the music was left alone";
    ScorePropertiesPage() = savedPage;
}

// Combine strands puts two parts on one stave only when their clef changes
// line up: a clef change in one of them refuses it with 15015 and the
// staves stay as they were.
TEST_F(SignatureStoryTests, CombineRefusesPartsWithMismatchedClefChanges)
{
    const NewScoreMemory remembered = RememberedNewScore();
    CSxwView* view = NewScore(2);
    RememberedNewScore() = remembered;
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 8; ++i)
        Key(view, Qt::Key_Space);
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 5; ++i)
        Key(view, Qt::Key_Right);
    answer = [](QDialog& d) {
        auto* clef = dynamic_cast<CClefDlg*>(&d);
        EXPECT_NE(clef, nullptr);
        if (clef != nullptr)
            clef->ClefButton(1)->click();
        d.accept();
        return d.result();
    };
    boxAnswer = kAnswerYes; // widen the stave spacing for the bass clef
    Trigger(cmd::ScoreClef);
    boxAnswer = kAnswerNo;
    int changes = 0;
    for (const LNK& cell : view->GetScore()->StrandAt(0))
        changes += CellFindItem(&cell, ItemIsClefChange) != nullptr ? 1 : 0;
    ASSERT_EQ(changes, 1) << titles.back();

    Key(view, Qt::Key_Home, Qt::ControlModifier);
    // Below the first stave's middle: joined with the stave below.
    for (int guard = 0; guard < 20 && view->Caret().SavedPosition().stepOffset >= 0; ++guard)
        Key(view, Qt::Key_Down);
    ASSERT_EQ(view->Caret().StaveIndex(), 0);
    const std::size_t before = messages.size();
    Trigger(cmd::ScoreCombine);
    ASSERT_EQ(messages.size(), before + 1);
    EXPECT_NE(messages.back().find("mismatched clefs in bar"), std::string::npos) << messages.back();
    EXPECT_EQ(view->GetScore()->Structure().StaveCount(), 2);
    EXPECT_EQ(view->GetScore()->PartCount(), 2);
}

// Staves added in the sheet until one system no longer fits the printer
// page: 16002 asks to shrink the music; No changes nothing, Yes applies the
// staves at a smaller music size.
TEST_F(SignatureStoryTests, ScoreLayoutOffersASmallerMusicSizeWhenTheSystemOutgrowsThePage)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    ScorePageLayout* layout = view->GetScore()->PageLayout();
    ASSERT_NE(layout, nullptr);
    const int size = layout->Figures().drawerSize;
    ASSERT_GT(size, 2);
    const int savedPage = ScorePropertiesPage();
    ScorePropertiesPage() = CPsScore::kScorePage;
    auto addStaves = [](QDialog& d) {
        auto* sheet = dynamic_cast<CPsScore*>(&d);
        EXPECT_NE(sheet, nullptr);
        if (sheet != nullptr) {
            StavePartTree* t = sheet->ScorePage()->Tree();
            int choice = CInsertPartOrStaveDlg::kInsertStave;
            t->askPartOrStave = [&choice](QWidget*) { return choice; };
            for (int i = 0; i < 40; ++i) {
                // A new stave (selected afterwards), then a part on it.
                t->SelectItem(t->RootItems().front());
                choice = CInsertPartOrStaveDlg::kInsertStave;
                t->InsertItemCommand();
                choice = CInsertPartOrStaveDlg::kInsertStrand;
                t->InsertItemCommand();
            }
            t->askPartOrStave = {};
        }
        d.accept();
        return d.result();
    };
    const std::size_t before = messages.size();
    answer = addStaves;
    boxAnswer = kAnswerNo;
    Trigger(cmd::ScoreLayout);
    ASSERT_EQ(messages.size(), before + 1);
    EXPECT_NE(messages.back().find("too big to fit on the printer page"), std::string::npos) << messages.back();
    EXPECT_EQ(view->GetScore()->Structure().StaveCount(), 1) << "No leaves the score alone";
    EXPECT_EQ(layout->Figures().drawerSize, size);

    answer = addStaves;
    boxAnswer = kAnswerYes;
    Trigger(cmd::ScoreLayout);
    boxAnswer = kAnswerNo;
    EXPECT_EQ(view->GetScore()->Structure().StaveCount(), 41);
    EXPECT_EQ(view->GetScore()->PartCount(), 41);
    const int smaller = view->GetScore()->PageLayout()->Figures().drawerSize;
    EXPECT_LT(smaller, size);
    EXPECT_GE(smaller, 2);
    ScorePropertiesPage() = savedPage;
}

// Item > Properties (Alt+Enter) on the time signature at the start: the
// "Time signature properties" dialog draws 4/4 as the common-time symbol,
// as one undoable edit; Cancel changes nothing.
TEST_F(SignatureStoryTests, TimeSignaturePropertiesDrawCommonTimeAsItsSymbol)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 4; ++i)
        Key(view, Qt::Key_Space);
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    const auto drawnAsSymbol = [view] {
        for (const LNK& cell : view->GetScore()->StrandAt(0))
            if (const ITM* t = CellFindItem(&cell, ItemIsTimeSignature))
                return infofield::sty1.Get(t->info.w1) != 0;
        return false;
    };
    ASSERT_EQ(view->GetScore()->TuneSettings().TimeSig().numerator, 4);
    const bool before = drawnAsSymbol();
    // The caret highlights the time signature of its cell, as a click on it
    // does.
    const auto highlightTimeSignature = [view] {
        int index = 0;
        for (const CPT* p = view->Caret().CurrentCell(); p != nullptr; p = p->next, ++index)
            if (ItemIsTimeSignature(&p->item.word)) {
                view->Caret().SetItemIndex(index);
                return true;
            }
        return false;
    };
    ASSERT_TRUE(highlightTimeSignature());
    auto toggle = [](bool ok) {
        return [ok](QDialog& d) {
            EXPECT_NE(dynamic_cast<CTimeSignaturePropertiesDlg*>(&d), nullptr);
            if (auto* check = FindControlAs<QCheckBox>(&d, CTimeSignaturePropertiesDlg::kDrawAs))
                check->setChecked(!check->isChecked());
            if (ok)
                d.accept();
            else
                d.reject();
            return d.result();
        };
    };
    answer = toggle(false);
    Key(view, Qt::Key_Return, Qt::AltModifier);
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.back(), "Time signature properties");
    EXPECT_EQ(drawnAsSymbol(), before);

    answer = toggle(true);
    ASSERT_TRUE(highlightTimeSignature());
    Key(view, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(drawnAsSymbol(), !before);
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(drawnAsSymbol(), before);
}

// Notes high above the stave moved up by a key change would leave the room
// around it: 16003 first; No leaves the key, Yes widens the room and
// transposes.
TEST_F(SignatureStoryTests, TransposingHighNotesUpOffersWiderStaveSpacing)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 9; ++i)
        Key(view, Qt::Key_Up);
    for (int i = 0; i < 4; ++i)
        Key(view, Qt::Key_Space);
    const std::vector<int> typed = Pitches(view);
    ASSERT_EQ(typed.size(), 4u);
    const int room = view->GetScore()->PageLayout()->StaveRoom().StaveMargin();
    auto upToE = [](QDialog& d) {
        SpinAt(&d, CKeySelectorDlg::kSpin)->Step(4);
        FindControlAs<QRadioButton>(&d, CKeySelectorDlg::kUp)->setChecked(true);
        d.accept();
        return d.result();
    };
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    std::size_t asked = messages.size();
    answer = upToE;
    Key(view, Qt::Key_K, Qt::ControlModifier);
    ASSERT_EQ(messages.size(), asked + 1);
    EXPECT_NE(messages.back().find("increase the stave spacing"), std::string::npos) << messages.back();
    EXPECT_EQ(view->GetScore()->TuneSettings().Key(), 0) << "No leaves the key";
    EXPECT_EQ(Pitches(view), typed);

    Key(view, Qt::Key_Home, Qt::ControlModifier);
    asked = messages.size();
    answer = upToE;
    boxAnswer = kAnswerYes;
    Key(view, Qt::Key_K, Qt::ControlModifier);
    boxAnswer = kAnswerNo;
    EXPECT_EQ(messages.size(), asked + 1);
    EXPECT_EQ(view->GetScore()->TuneSettings().Key(), 4);
    EXPECT_GT(view->GetScore()->PageLayout()->StaveRoom().StaveMargin(), room);
    std::vector<int> up = typed;
    for (int& k : up)
        k += 4;
    EXPECT_EQ(Pitches(view), up);
}

// At concert pitch, Concert octave > Up on a stave of high notes would
// show them past the room around it: 16003 first; No leaves the octave,
// Yes widens the room and moves the stave.
TEST_F(SignatureStoryTests, ConcertOctaveUpOverHighNotesOffersWiderStaveSpacing)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 6; ++i)
        Key(view, Qt::Key_Up);
    for (int i = 0; i < 4; ++i)
        Key(view, Qt::Key_Space);
    Trigger(cmd::ScoreWrittenPitch);
    ASSERT_FALSE(view->GetScore()->ShowsWrittenPitch());
    const int room = view->GetScore()->PageLayout()->StaveRoom().StaveMargin();
    std::size_t asked = messages.size();
    Trigger(cmd::ConcertOctaveUp);
    ASSERT_EQ(messages.size(), asked + 1);
    EXPECT_NE(messages.back().find("increase the stave spacing"), std::string::npos) << messages.back();
    EXPECT_EQ(view->GetScore()->Parts().Part2Value(0), 0) << "No leaves the stave";

    asked = messages.size();
    boxAnswer = kAnswerYes;
    Trigger(cmd::ConcertOctaveUp);
    boxAnswer = kAnswerNo;
    EXPECT_EQ(messages.size(), asked + 1);
    EXPECT_EQ(view->GetScore()->Parts().Part2Value(0), -1);
    EXPECT_GT(view->GetScore()->PageLayout()->StaveRoom().StaveMargin(), room);
    Trigger(cmd::ScoreWrittenPitch);
}

} // namespace

// A tempo change where the second stave's minim sounds across the caret's
// time: the user is asked before notes are split; Yes cuts the minim into two
// tied crotchets and the tempo change stands at one point in both strands,
// as one undo step.
TEST_F(SignatureStoryTests, TempoChangeInsideANoteOfAnotherStaveSplitsItWhenTheUserAgrees)
{
    const NewScoreMemory remembered = RememberedNewScore();
    CSxwView* view = NewScore(2);
    RememberedNewScore() = remembered;
    ASSERT_NE(view, nullptr);
    // Two minims on the second stave, four crotchets on the first.
    Key(view, Qt::Key_Down, Qt::ControlModifier);
    Key(view, Qt::Key_2);
    Key(view, Qt::Key_Space);
    Key(view, Qt::Key_Space);
    Key(view, Qt::Key_Up, Qt::ControlModifier);
    view->CaretGoTo(CaretPosition { 0, 1, 0 });
    PumpPosted();
    Key(view, Qt::Key_3);
    for (int i = 0; i < 4; ++i)
        Key(view, Qt::Key_Space);
    const Score* score = view->GetScore();
    std::vector<int> crotchets;
    for (int k = 0; k < score->StrandAt(0).Count(); ++k)
        if (CellHasNote(&score->StrandAt(0).CellAt(k)))
            crotchets.push_back(k);
    ASSERT_EQ(crotchets.size(), 4u);
    const int lowerCells = score->StrandAt(1).Count();
    const auto tempoCells = [view](int strand) {
        const Score* score = view->GetScore(); // undo puts a score back in place
        std::vector<int> out;
        for (int k = 0; k < score->StrandAt(strand).Count(); ++k)
            if (CellFindItem(&score->StrandAt(strand).CellAt(k), ItemIsTempoChange) != nullptr)
                out.push_back(k);
        return out;
    };
    const auto faster = [](QDialog& d) {
        SpinAt(&d, CTempoDlg::kTempoSpin)->Step(1);
        d.accept();
        return d.result();
    };

    // On the second crotchet, No: nothing changes.
    view->CaretGoTo(CaretPosition { 0, crotchets[1], 0 });
    PumpPosted();
    const std::string undoBefore = UndoText(view);
    boxAnswer = kAnswerNo;
    answer = faster;
    Trigger(cmd::ScoreTempo);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "This operation will split one or more notes.\nDo you wish to continue with it?");
    EXPECT_TRUE(tempoCells(0).empty());
    EXPECT_EQ(score->StrandAt(1).Count(), lowerCells);
    EXPECT_EQ(UndoText(view), undoBefore);

    // Yes: the minim is two tied crotchets and the tempo change stands in
    // both strands at the same time.
    boxAnswer = kAnswerYes;
    answer = faster;
    Trigger(cmd::ScoreTempo);
    boxAnswer = kAnswerNo;
    const std::vector<int> upper = tempoCells(0);
    const std::vector<int> lower = tempoCells(1);
    ASSERT_EQ(upper.size(), 1u);
    ASSERT_EQ(lower.size(), 1u);
    STATE upperAt(view->GetScore(), 0);
    upperAt.MoveToCell(upper[0], 0);
    STATE lowerAt(view->GetScore(), 1);
    lowerAt.MoveToCell(lower[0], 0);
    EXPECT_EQ(upperAt.TimePosition(), lowerAt.TimePosition());
    std::vector<const LNK*> lowerNotes;
    for (const LNK& cell : score->StrandAt(1))
        if (CellHasNote(&cell))
            lowerNotes.push_back(&cell);
    ASSERT_EQ(lowerNotes.size(), 3u);
    EXPECT_EQ(CellDuration(lowerNotes[0]), 16);
    EXPECT_EQ(CellDuration(lowerNotes[1]), 16);
    EXPECT_EQ(CellDuration(lowerNotes[2]), 32);
    EXPECT_EQ(field::tie.Get(lowerNotes[0]->item.word.w), 0u);
    EXPECT_EQ(field::tie.Get(lowerNotes[1]->item.word.w), 1u) << "the second piece tied from the first";
    EXPECT_EQ(field::scl.Get(lowerNotes[0]->item.word.w), field::scl.Get(lowerNotes[1]->item.word.w));
    EXPECT_NE(CellFindItem(lowerNotes[1], ItemIsTempoChange), nullptr) << "on the second piece";
    EXPECT_EQ(Pitches(view).size(), 4u) << "the crotchets of the first stave stay";

    // One undo step takes the tempo change and the split away.
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(tempoCells(0).empty());
    EXPECT_TRUE(tempoCells(1).empty());
    EXPECT_EQ(view->GetScore()->StrandAt(1).Count(), lowerCells);

    // Over a block from the second to the fourth crotchet both of its ends
    // fall inside a minim: both minims are split, the new tempo starts at
    // the block's start and the old one comes back at its end, in both
    // strands.
    view->CaretGoTo(CaretPosition { 0, crotchets[1], 0 });
    PumpPosted();
    for (int guard = 0; guard < 200 && view->Caret().CellIndex() < crotchets[3]; ++guard)
        Key(view, Qt::Key_Right, Qt::ShiftModifier); // the block grows a time unit at a time
    ASSERT_EQ(view->Caret().CellIndex(), crotchets[3]);
    ASSERT_EQ(view->Caret().CellOffset(), 0);
    ASSERT_TRUE(view->IsBlockSelected());
    boxAnswer = kAnswerYes;
    answer = faster;
    Trigger(cmd::ScoreTempo);
    boxAnswer = kAnswerNo;
    const std::vector<int> upperBlock = tempoCells(0);
    const std::vector<int> lowerBlock = tempoCells(1);
    ASSERT_EQ(upperBlock.size(), 2u);
    ASSERT_EQ(lowerBlock.size(), 2u);
    std::vector<std::uint32_t> tiedFromBefore;
    for (const LNK& cell : view->GetScore()->StrandAt(1))
        if (CellHasNote(&cell)) {
            tiedFromBefore.push_back(field::tie.Get(cell.item.word.w));
            EXPECT_EQ(CellDuration(&cell), 16);
        }
    EXPECT_EQ(tiedFromBefore, (std::vector<std::uint32_t> { 0, 1, 0, 1 })) << "both minims as tied crotchets";
    for (std::size_t j = 0; j < 2; ++j) {
        STATE a(view->GetScore(), 0);
        a.MoveToCell(upperBlock[j], 0);
        STATE b(view->GetScore(), 1);
        b.MoveToCell(lowerBlock[j], 0);
        EXPECT_EQ(a.TimePosition(), b.TimePosition()) << j;
    }
    EXPECT_EQ(upperBlock[0], crotchets[1]);
    EXPECT_EQ(upperBlock[1], crotchets[3]);

    // A block whose end lies inside a crotchet of the caret's own stave is
    // no longer refused (it was 10015): after the question for the other
    // stave's minim, the tempo goes in at the block's start and comes back
    // after it, in both strands.
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(tempoCells(0).empty());
    // (A drag from the crotchet's start into it: Shift+Right takes whole
    // notes.)
    Drag(view, DrawnPoint(view, 0, crotchets[1]), DrawnPoint(view, 0, crotchets[1], 18));
    ASSERT_TRUE(view->IsBlockSelected());
    ASSERT_EQ(view->Caret().CellIndex(), crotchets[1]);
    ASSERT_GT(view->Caret().CellOffset(), 0);
    const std::size_t messagesBefore = messages.size();
    boxAnswer = kAnswerYes;
    answer = faster;
    Trigger(cmd::ScoreTempo);
    boxAnswer = kAnswerNo;
    ASSERT_EQ(messages.size(), messagesBefore + 1);
    EXPECT_EQ(messages.back(), "This operation will split one or more notes.\nDo you wish to continue with it?");
    const std::vector<int> upperInside = tempoCells(0);
    ASSERT_EQ(upperInside.size(), 2u);
    EXPECT_EQ(upperInside[0], crotchets[1]);
    EXPECT_EQ(tempoCells(1).size(), 2u);
}

// Score > Written pitch on a stave whose instrument transposes and whose
// music sounds low: at concert pitch the stave shows a bass clef, the notes
// unchanged; the switch is one undo step; back at written pitch the
// instrument's treble clef returns. Music wider than the room around the
// stave asks 16003 first: No leaves the display, Yes widens the room.
TEST_F(SignatureStoryTests, WrittenPitchSurveysTheStavesForTheirConcertClefs)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 8; ++i)
        Key(view, Qt::Key_Down);
    for (int i = 0; i < 4; ++i)
        Key(view, Qt::Key_Space);
    PartTable& parts = view->GetScore()->Parts();
    parts.SetClefOnStave(0, ClefFromCode(kClefTreble));
    parts.SetTranspositionKeyOnStave(0, 2);
    parts.SetTranspositionWordOnStave(0, 1);
    const auto startClef = [view] {
        for (const LNK& cell : view->GetScore()->StrandAt(0))
            if (const ITM* clef = CellFindItem(&cell, ItemIsClef))
                return static_cast<int>(ItemClef(&clef->word));
        return -1;
    };
    ASSERT_EQ(startClef(), kClefTreble);
    const std::vector<int> sounding = Pitches(view);
    ASSERT_EQ(sounding.size(), 4u);

    Trigger(cmd::ScoreWrittenPitch);
    EXPECT_FALSE(view->GetScore()->ShowsWrittenPitch());
    EXPECT_EQ(startClef(), kClefBass);
    EXPECT_EQ(Pitches(view), sounding);
    EXPECT_NE(UndoText(view).find("instrument"), std::string::npos) << UndoText(view);
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(view->GetScore()->ShowsWrittenPitch());
    EXPECT_EQ(startClef(), kClefTreble);

    Trigger(cmd::ScoreWrittenPitch);
    ASSERT_EQ(startClef(), kClefBass);
    Trigger(cmd::ScoreWrittenPitch);
    EXPECT_TRUE(view->GetScore()->ShowsWrittenPitch());
    EXPECT_EQ(startClef(), kClefTreble);
    EXPECT_EQ(Pitches(view), sounding);

    // A note three octaves above the others: no octave brings both into the room.
    for (int i = 0; i < 22; ++i)
        Key(view, Qt::Key_Up);
    Key(view, Qt::Key_Space);
    const int room = view->GetScore()->PageLayout()->StaveRoom().StaveMargin();
    std::size_t asked = messages.size();
    Trigger(cmd::ScoreWrittenPitch);
    ASSERT_EQ(messages.size(), asked + 1);
    EXPECT_NE(messages.back().find("increase the stave spacing"), std::string::npos) << messages.back();
    EXPECT_TRUE(view->GetScore()->ShowsWrittenPitch()) << "No leaves the display";
    EXPECT_EQ(startClef(), kClefTreble);
    EXPECT_EQ(view->GetScore()->PageLayout()->StaveRoom().StaveMargin(), room);

    asked = messages.size();
    boxAnswer = kAnswerYes;
    Trigger(cmd::ScoreWrittenPitch);
    boxAnswer = kAnswerNo;
    EXPECT_EQ(messages.size(), asked + 1);
    EXPECT_FALSE(view->GetScore()->ShowsWrittenPitch());
    EXPECT_GT(view->GetScore()->PageLayout()->StaveRoom().StaveMargin(), room);
}

// At concert pitch a bass clef under high notes needs no wider stave
// spacing: the stave takes the concert octave that shows the music within
// its room instead, as part of the clef's undo step.
TEST_F(SignatureStoryTests, ClefAtConcertPitchFitsTheMusicByTheConcertOctave)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 6; ++i)
        Key(view, Qt::Key_Up);
    for (int i = 0; i < 4; ++i)
        Key(view, Qt::Key_Space);
    Trigger(cmd::ScoreWrittenPitch);
    ASSERT_FALSE(view->GetScore()->ShowsWrittenPitch());
    ASSERT_EQ(view->GetScore()->Parts().Part2Value(0), 0);
    const int room = view->GetScore()->PageLayout()->StaveRoom().StaveMargin();
    const auto startClef = [view] {
        for (const LNK& cell : view->GetScore()->StrandAt(0))
            if (const ITM* clef = CellFindItem(&cell, ItemIsClef))
                return static_cast<int>(ItemClef(&clef->word));
        return -1;
    };

    Key(view, Qt::Key_Home, Qt::ControlModifier);
    answer = [](QDialog& d) {
        if (auto* clef = dynamic_cast<CClefDlg*>(&d))
            clef->ClefButton(1)->click();
        d.accept();
        return d.result();
    };
    const std::size_t asked = messages.size();
    Trigger(cmd::ScoreClef);
    EXPECT_EQ(startClef(), kClefBass);
    EXPECT_GT(view->GetScore()->Parts().Part2Value(0), 0) << "shown lower at concert pitch";
    EXPECT_EQ(view->GetScore()->PageLayout()->StaveRoom().StaveMargin(), room);
    // Only the question whether the clef becomes the written-pitch clef.
    EXPECT_LE(messages.size(), asked + 1);
    for (std::size_t i = asked; i < messages.size(); ++i)
        EXPECT_EQ(messages[i].find("increase the stave spacing"), std::string::npos) << messages[i];

    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(startClef(), kClefTreble);
    EXPECT_EQ(view->GetScore()->Parts().Part2Value(0), 0);
}

// A melody climbing to high ledger-line notes on the upper stave of a
// two-stave score, with a tempo change on one high note and another on the
// note after it: printed, each mark stands once, over the upper stave only,
// clear of the notes, stems and accidentals under its whole width and of the
// other mark, and nothing of the music leaves the page.
TEST_F(SignatureStoryTests, TempoMarksStandOverTheHighNotesAndApartFromEachOther)
{
    const NewScoreMemory remembered = RememberedNewScore();
    CSxwView* view = NewScore(2);
    RememberedNewScore() = remembered;
    ASSERT_NE(view, nullptr);
    Key(view, Qt::Key_3);
    for (int i = 0; i < 8; ++i) {
        for (int up = 0; up < (i < 4 ? 3 : 0); ++up)
            Key(view, Qt::Key_Up);
        Key(view, Qt::Key_Space);
    }
    const auto crotchets = [view] {
        std::vector<int> out;
        const Strand& s = view->GetScore()->StrandAt(0);
        for (int k = 0; k < s.Count(); ++k)
            if (CellHasNote(&s.CellAt(k)))
                out.push_back(k);
        return out;
    };
    ASSERT_GE(crotchets().size(), 8u);
    for (const int which : { 4, 5 }) {
        view->CaretGoTo(CaretPosition { 0, crotchets()[which], 0 });
        PumpPosted();
        boxAnswer = kAnswerYes; // the lower stave's rest may be split
        answer = [which](QDialog& d) {
            SpinAt(&d, CTempoDlg::kTempoSpin)->Step(which == 4 ? -20 : -30);
            d.accept();
            return d.result();
        };
        Trigger(cmd::ScoreTempo);
    }
    boxAnswer = kAnswerNo;
    int changes = 0;
    for (int strand = 0; strand < 2; ++strand)
        for (const LNK& cell : view->GetScore()->StrandAt(strand))
            if (const ITM* change = CellFindItem(&cell, ItemIsTempoChange)) {
                ++changes;
                EXPECT_EQ(field::hid.Get(change->word.w), 6u) << "shown over the system";
            }
    ASSERT_EQ(changes, 4) << "two tempo changes in both strands";

    const PrintedPages printed = PrintAndMeasure(view, "tempo-marks");
    EXPECT_EQ(printed.Report(), "");
    // What was drawn: two marks, both over the upper stave, apart, above the
    // top line and on the page.
    Score& score = *view->GetScore();
    PrinterPageLayout* layout = PrinterLayoutOf(&score);
    ASSERT_NE(layout, nullptr);
    const LayoutProbe probe = ProbeLayout(layout->Drawer(), layout->PageCount(), 300);
    std::vector<CRect> marks;
    CRect stave;
    for (const DrawnMark& m : probe.Marks()) {
        if (m.kind == DrawnKind::kText)
            marks.push_back(m.box);
        if (m.kind == DrawnKind::kText) {
            EXPECT_EQ(m.stave, 0) << "a tempo mark over the upper stave only";
        }
        if (m.kind == DrawnKind::kStave && m.stave == 0 && stave.IsRectEmpty())
            stave = m.box;
    }
    ASSERT_EQ(marks.size(), 2u);
    ASSERT_FALSE(stave.IsRectEmpty());
    CRect cut;
    EXPECT_FALSE(cut.IntersectRect(marks[0], marks[1])) << "the two marks overlap";
    for (const CRect& m : marks)
        EXPECT_LT(m.bottom, stave.top) << "a mark over the top line";
    // Nothing of the music nearer the paper's top edge than a printed page's
    // margin (the page has no title or header, and a PDF page no printer
    // margin): a fiftieth of the page's depth, about 6 mm.
    ASSERT_GT(probe.PageHeight(), 0);
    for (const DrawnMark& m : probe.Marks()) {
        if (m.page == 0 && m.line >= 0) {
            EXPECT_GE(m.box.top, probe.PageHeight() / 50 - 1) << DrawnKindName(m.kind) << " near the page's top edge";
        }
    }
    // On the printed page each mark stands about a space clear of the music
    // under it (published music sets it so): under the mark's columns, the
    // blank rows between its lowest ink and the ink below.
    ASSERT_FALSE(printed.images.empty());
    QImage page(QString::fromStdString(printed.images[0].string()));
    ASSERT_FALSE(page.isNull());
    const double scale = static_cast<double>(page.width()) / probe.PageWidth();
    const int space = static_cast<int>(layout->Drawer().Metrics().StaveLineGap() * scale);
    ASSERT_GT(space, 4);
    const auto inked = [&page](int y, int left, int right) {
        for (int x = left; x < right; ++x)
            if (qGray(page.pixel(x, y)) < 128)
                return true;
        return false;
    };
    for (const CRect& m : marks) {
        const int left = std::max(0, static_cast<int>(m.left * scale));
        const int right = std::min(page.width(), static_cast<int>(m.right * scale) + 1);
        int y = std::max(0, static_cast<int>(m.top * scale));
        while (y < page.height() && !inked(y, left, right))
            ++y;
        while (y < page.height() && inked(y, left, right))
            ++y;
        const int blank = y;
        while (y < page.height() && !inked(y, left, right))
            ++y;
        EXPECT_GE(y - blank, space * 9 / 10) << "a mark ends at row " << blank << ", music under it at " << y;
    }
}
