// Dialogs as the user reaches them: picked from the menu of the real main
// window (offscreen), answered through their controls with QTest input.
#include "notation/dialogs/command_list_dialog.h"
#include "notation/dialogs/global_preferences.h"
#include "notation/dialogs/hairpin_dialog.h"
#include "notation/dialogs/instrument_dialog.h"
#include "notation/dialogs/item_offset_dialog.h"
#include "notation/dialogs/item_property_dialogs.h"
#include "notation/cursor/mplt_info.h"
#include "notation/dialogs/midi_options.h"
#include "notation/dialogs/multiplet_selector.h"
#include "notation/dialogs/rhythm_dialogs.h"
#include "notation/dialogs/shortcut_editor.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/dialogs/sheets/colour_scheme.h"
#include "notation/dialogs/sheets/print_properties.h"
#include "notation/dialogs/sheets/selection_properties.h"
#include "notation/model/cell_walks.h"
#include "notation/model/chord_word.h"
#include "notation/shell/item_properties_command.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_fields.h"
#include "notation/dialogs/spin_button.h"
#include "notation/score/score.h"
#include "notation/model/cell_edits.h"
#include "notation/model/item_ref.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/shell/sxw_view.h"
#include "notation/shell/text_entry.h"
#include "notation/model/app_settings.h"
#include "notation/render/colour_tables.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/optional_warning_prompts.h"
#include "notation/shell/preferences_profile.h"
#include "platform/profile/profile.h"
#include "platform/ui/command_actions.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTreeWidget>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

// Drives the dialogs through a handler kept in `answer`: a test sets it, triggers a command, and
// the fixture hands it the dialog that the command opened. Many tests run the same handler twice,
// first ending in Cancel to show that nothing is stored, then in OK, and finish with Undo. The
// score, the settings and the profile are read after the dialog has closed.
class DialogCommandTests : public StoryFixture {
protected:
    DialogCommandTests()
        : StoryFixture("dialog_commands")
    {
        triggerCheck = TriggerCheck::kRouterEnabled;
    }
    void SetUp() override
    {
        // The colours are copied before the base class sets up and written back after it has torn
        // down, because the scheme is process-wide and outlives the test's application.
        for (int i = 0; i < kColourEntryCount; ++i)
            savedScheme[static_cast<std::size_t>(i)] = SchemeColourRef(i, 0);
        StoryFixture::SetUp();
    }
    void TearDown() override
    {
        // The base class goes first here, the reverse of SetUp, so nothing its shutdown does to
        // the scheme is left behind for the next test.
        StoryFixture::TearDown();
        for (int i = 0; i < kColourEntryCount; ++i)
            SetSchemeColourRef(i, 0, savedScheme[static_cast<std::size_t>(i)]);
    }
    int AnswerDialog(QDialog& dialog) override
    {
        // An empty handler means Rejected: a dialog that no test step is waiting for is cancelled
        // without its controls being touched, and the command that opened it can return.
        if (answer)
            return AnswerShown(dialog, answer);
        return static_cast<int>(QDialog::Rejected);
    }

    // OK or Cancel: the button box's button, or the button with id 1 or 2.
    static void Press(QDialog& dialog, QDialogButtonBox::StandardButton which)
    {
        QAbstractButton* button = nullptr;
        if (auto* box = dialog.findChild<QDialogButtonBox*>())
            button = box->button(which);
        // Dialogs without a button box, or whose box lacks that button, are searched by control
        // id. Any button other than Ok is looked up as 2, so only Ok and Cancel make sense here.
        if (button == nullptr)
            button = FindControlAs<QAbstractButton>(&dialog, which == QDialogButtonBox::Ok ? 1 : 2);
        // A fatal assertion leaves only this function; the handler that called Press goes on with
        // its next statement.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // File > New with the New Score dialog accepted, one note entered with
    // Space and the caret moved back onto it: the new score's view.
    CSxwView* ScoreWithOneNote()
    {
        // Only the New Score dialog is accepted; for another dialog the handler does nothing.
        answer = [](QDialog& d) {
            if (dynamic_cast<CNewScoreDlg*>(&d) != nullptr)
                d.accept();
        };
        Trigger(cmd::FileNew);
        // Emptied at once, so that dialogs opened by later steps are cancelled unless the test
        // installs its own handler.
        answer = {};
        CSxwView* view = ActiveView();
        // Null tells the test that no score was opened; callers check for it before they use the
        // view.
        if (view == nullptr)
            return nullptr;
        QTest::keyClick(view, Qt::Key_Space);
        // Work posted by the key press is carried out before the caret moves on.
        PumpPosted();
        QTest::keyClick(view, Qt::Key_Left); // into the gap after the note
        QTest::keyClick(view, Qt::Key_Left); // onto the note
        PumpPosted();
        return view;
    }

    // A new score of four notes (one, then three more after it), all of
    // them selected as a block; null when the block could not be made.
    CSxwView* FourNotesSelected()
    {
        CSxwView* view = ScoreWithOneNote();
        if (view == nullptr)
            return nullptr;
        // ScoreWithOneNote leaves the caret on the note, so it is first taken to the end of the
        // score; the three notes then follow the first one.
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        for (int k = 0; k < 3; ++k)
            QTest::keyClick(view, Qt::Key_Space);
        PumpPosted();
        QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
        PumpPosted();
        // Shift with Ctrl+End extends the selection from the start to the end, which takes in the
        // four notes.
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        PumpPosted();
        return view->IsBlockSelected() ? view : nullptr;
    }

    // The block of `target` ended and its caret moved from the start two
    // cells right (Ctrl+Home, Right, Right): inside the hairpin over the
    // four notes.
    static void CaretInsideTheHairpin(CSxwView* target)
    {
        // A hairpin command given with a block makes a new hairpin, as the last test shows, so the
        // block has to go before the caret is placed.
        target->Caret().EndBlock();
        QTest::keyClick(target, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_Right);
        QTest::keyClick(target, Qt::Key_Right);
        PumpPosted();
        // A failure here returns from the helper alone, which is why the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(target->Caret().CurrentTimeCursor().InHairpin());
    }

    // The steps to carry out in the next dialog. It stays installed until it is replaced or
    // emptied, so it would also meet a second dialog of the same command.
    std::function<void(QDialog&)> answer;
    // Holds the colours found under second index 0, the same index the tests read and write.
    ColourTable savedScheme;
};

// Clicks the list row and then the palette cell of `entry`.
void ChooseColour(CColourSchemeDlg& dialog, int row, int entry)
{
    // Clicks go to the viewport because visualItemRect gives viewport coordinates. The palette is
    // clicked second, since it colours the row that is selected at that moment.
    ColourSchemeList* list = dialog.List();
    const QRect rowRect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowRect.center());
    auto* palette = dialog.PaletteButton();
    // The column count divides the entry number below, so zero must stop the helper first.
    ASSERT_GT(palette->Columns(), 0);
    const int columns = palette->Columns();
    // Entries run along the rows: with 8 columns, for instance, entry 10 would be column 10 % 8 =
    // 2 of row 10 / 8 = 1.
    const QRect cell = palette->CellRect(entry % columns, entry / columns);
    QTest::mouseClick(palette, Qt::LeftButton, {}, cell.center());
}

TEST_F(DialogCommandTests, ColourSchemeOkStoresTheChosenColourAndCancelKeepsAll)
{
    // given: the screen scheme as loaded; palette entry 1 is pure red (0x0000FF)
    const ColourRef musicBefore = SchemeColourRef(kColourMusic, 0);
    // If Music were already red, the change made below could not be seen.
    ASSERT_NE(musicBefore, ColourRef(0x0000FF));

    // do: Music (row 1) gets red, Cancel
    const int shownBefore = modalDialogs;
    // Rows count from kColourStave, so row 1 is kColourMusic. The swatch belongs to the dialog's
    // own list: it turns red here while the scheme, read after Cancel, still has the old colour.
    answer = [](QDialog& d) {
        auto* dialog = dynamic_cast<CColourSchemeDlg*>(&d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Colour configuration"));
        ChooseColour(*dialog, 1, 1);
        EXPECT_EQ(dialog->List()->RowColour(1), ColourRef(0x0000FF)) << "the swatch changes at once";
        Press(*dialog, QDialogButtonBox::Cancel);
    };
    Trigger(cmd::ViewColourScheme);
    EXPECT_EQ(modalDialogs, shownBefore + 1);
    EXPECT_EQ(SchemeColourRef(kColourMusic, 0), musicBefore) << "Cancel changes nothing";
    EXPECT_EQ(GetProfileString("ScreenColourScheme", "Music", ""), "");

    // do: the same with OK
    answer = [](QDialog& d) {
        auto* dialog = dynamic_cast<CColourSchemeDlg*>(&d);
        ASSERT_NE(dialog, nullptr);
        ChooseColour(*dialog, 1, 1);
        Press(*dialog, QDialogButtonBox::Ok);
    };
    Trigger(cmd::ViewColourScheme);
    // 0x0000FF is red because the lowest byte holds the red part; that byte appears as ff in the
    // stored text.
    EXPECT_EQ(SchemeColourRef(kColourMusic, 0), ColourRef(0x0000FF));
    EXPECT_EQ(GetProfileString("ScreenColourScheme", "Music", ""), "ff 0") << "stored in the profile";
    EXPECT_EQ(SchemeColourRef(kColourStave, 0), savedScheme[kColourStave]) << "other rows keep theirs";
}

TEST_F(DialogCommandTests, ColourSchemeRestoreDefaultsReachesTheSchemeOnlyWithOk)
{
    // A colour set beforehand, so that a restore can be told from no change: Cancel must leave
    // 0x123456 and OK must replace it by the default.
    SetSchemeColourRef(kColourStave, 0, ColourRef(0x123456));
    // Returns a handler with the closing button stored in it by value, so that the same steps run
    // once with Cancel and once with OK. Other tests below build their handlers in the same way.
    const auto restore = [](QDialogButtonBox::StandardButton button) {
        return [button](QDialog& d) {
            auto* restoreButton = FindControlAs<QPushButton>(&d, CColourSchemeDlg::kRestoreDefaults);
            ASSERT_NE(restoreButton, nullptr);
            QTest::mouseClick(restoreButton, Qt::LeftButton);
            auto* dialog = dynamic_cast<CColourSchemeDlg*>(&d);
            ASSERT_NE(dialog, nullptr);
            // Row 0 is the stave colour. The list shows the default at once, in both runs; whether
            // it reaches the scheme depends on the button pressed next.
            EXPECT_EQ(dialog->List()->RowColour(0), DefaultColourTable(0)[kColourStave]);
            Press(d, button);
        };
    };
    answer = restore(QDialogButtonBox::Cancel);
    Trigger(cmd::ViewColourScheme);
    EXPECT_EQ(SchemeColourRef(kColourStave, 0), ColourRef(0x123456));

    answer = restore(QDialogButtonBox::Ok);
    Trigger(cmd::ViewColourScheme);
    EXPECT_EQ(SchemeColourRef(kColourStave, 0), DefaultColourTable(0)[kColourStave]);
}

TEST_F(DialogCommandTests, ColourSchemeHighlightColoursTheInPlaceTextEditor)
{
    // given: a score view whose in-place editor exists, in the scheme's highlight colour
    CSxwView* view = ScoreWithOneNote();
    ASSERT_NE(view, nullptr);
    // Asks the editor for its palette at each call, so the same lambda shows the colour before and
    // after the dialog.
    const auto textColour = [view] { return view->Editor().palette().color(QPalette::Text); };
    const COLORREF before = SchemeColour(kColourHighlight, 0);
    EXPECT_EQ(textColour(), QColor(GetRValue(before), GetGValue(before), GetBValue(before)));

    // do: "Highlighted items" (row 5) gets green (palette entry 2), OK
    answer = [](QDialog& d) {
        auto* dialog = dynamic_cast<CColourSchemeDlg*>(&d);
        ASSERT_NE(dialog, nullptr);
        // Row numbers start at kColourStave, so subtracting it turns a scheme index into a list
        // row.
        ChooseColour(*dialog, kColourHighlight - kColourStave, 2);
        Press(*dialog, QDialogButtonBox::Ok);
    };
    Trigger(cmd::ViewColourScheme);

    // then: the open view's editor types in green
    ASSERT_EQ(SchemeColourRef(kColourHighlight, 0), ColourRef(0x00FF00));
    // 0x00FF00 has its 255 in the middle byte, the green one, hence (0, 255, 0) here.
    EXPECT_EQ(textColour(), QColor(0, 255, 0));
}

// The value 13 in the top four bits is the kind of item; together with the low bits it makes
// 0xD0000004.
constexpr std::uint32_t kTurnWord = (13u << 28) | 4u; // an ornament that takes both accidentals

// The ornament item of the caret's cell (added as the ornament commands do:
// behind the note) and the caret's highlight on it.
NOTE* AddOrnamentAtCaret(CSxwView* view)
{
    // Needs the caret on a note cell and returns null otherwise. The word returned lies inside the
    // score, so it is good only until Undo swaps the score for another.
    LNK* cell = view->Caret().CurrentCell();
    if (cell == nullptr || !ItemIsNote(&cell->item.word))
        return nullptr;
    CellAddItem(cell, ITM { NOTE(kTurnWord), ItemInfo {} });
    ItemRef ref = ItemRef::OfCell(cell);
    // Moves the reference along the cell's items to an ornament; the item's place in the cell is
    // then handed to the caret as its highlight.
    if (!ref.StepTo(ItemIsOrnament))
        return nullptr;
    // Item > Properties looks at the highlighted item, so without this the note's dialog could
    // open instead of the ornament's.
    view->Caret().SetItemIndex(ItemRefIndex(ref));
    return ref.Word();
}

TEST_F(DialogCommandTests, ItemPropertiesOfAnOrnamentEditItsAccidentalAsOneUndoStep)
{
    // given: a note with a turn, the caret's highlight on the turn
    CSxwView* view = ScoreWithOneNote();
    ASSERT_NE(view, nullptr);
    NOTE* turn = AddOrnamentAtCaret(view);
    ASSERT_NE(turn, nullptr);
    const std::string undoBefore = UndoText(view);

    // do: Item > Properties, the upper accidental one step down, Cancel
    int previewType = -1;
    // previewType is taken by reference, as the test reads it after the dialog is gone; the button
    // is taken by value.
    const auto lowerTheUpperAccidental = [&previewType](QDialogButtonBox::StandardButton button) {
        return [&previewType, button](QDialog& d) {
            auto* dialog = dynamic_cast<COrnamentPropertiesDlg*>(&d);
            ASSERT_NE(dialog, nullptr);
            // The only edit is this key press; the box for showing the upper accidental must be
            // ticked afterwards without a click on it.
            QTest::keyClick(dialog->UpperSpin(), Qt::Key_Down);
            previewType = dialog->UpperPreview()->AccidentalType();
            EXPECT_TRUE(FindControlAs<QCheckBox>(dialog, COrnamentPropertiesDlg::kShowUpper)->isChecked());
            Press(d, button);
        };
    };
    answer = lowerTheUpperAccidental(QDialogButtonBox::Cancel);
    Trigger(cmd::ItemProperties);
    EXPECT_EQ(previewType, 2) << "the preview shows the flattened neighbour at once";
    // The pointer into the cell may still be used here, since nothing has been undone yet.
    EXPECT_EQ(turn->w, kTurnWord) << "Cancel changes nothing";
    EXPECT_EQ(UndoText(view), undoBefore) << "and records nothing";

    // do: the same with OK
    answer = lowerTheUpperAccidental(QDialogButtonBox::Ok);
    Trigger(cmd::ItemProperties);
    EXPECT_EQ(OrnamentUpperAccidental(turn), 2);
    EXPECT_EQ(OrnamentShowUpper(turn), 1);
    EXPECT_EQ(OrnamentShowLower(turn), 0);
    EXPECT_NE(UndoText(view), undoBefore);

    // do: undo
    answer = {};
    Trigger(cmd::EditUndo);
    // Undo puts another score in the view, so the cell and its ornament are looked up again
    // instead of reading through `turn`.
    LNK* cell = view->Caret().CurrentCell();
    ASSERT_NE(cell, nullptr);
    ItemRef ref = ItemRef::OfCell(cell);
    ASSERT_TRUE(ref.StepTo(ItemIsOrnament));
    EXPECT_EQ(ref.Word()->w, kTurnWord);
}

TEST_F(DialogCommandTests, ItemPropertiesOfANoteWriteTheArpeggioBitsOnOkOnly)
{
    CSxwView* view = ScoreWithOneNote();
    ASSERT_NE(view, nullptr);
    LNK* cell = view->Caret().CurrentCell();
    ASSERT_NE(cell, nullptr);
    // Sets bit 29 and clears bit 30, the opposite of what OK leaves behind, so both changes made
    // by OK can be seen.
    cell->word = (cell->word | (1u << 29)) & ~(1u << 30);
    const std::uint32_t before = cell->word;

    // Starts as true, so the check below also fails when the dialog did not open.
    bool arpeggioShown = true;
    answer = [&arpeggioShown](QDialog& d) {
        ASSERT_NE(dynamic_cast<CItemPropertiesDlg*>(&d), nullptr);
        // isHidden is asked, not isVisible, as it speaks of the control itself and does not depend
        // on its parents being shown.
        arpeggioShown = !FindControl(&d, CItemPropertiesDlg::kArpeggiate)->isHidden();
        Press(d, QDialogButtonBox::Cancel);
    };
    Trigger(cmd::ItemProperties);
    EXPECT_FALSE(arpeggioShown) << "a single note has no arpeggio";
    EXPECT_EQ(view->Caret().CurrentCell()->word, before);

    answer = [](QDialog& d) { Press(d, QDialogButtonBox::Ok); };
    Trigger(cmd::ItemProperties);
    cell = view->Caret().CurrentCell();
    EXPECT_EQ(cell->word & (1u << 29), 0u) << "OK clears the arpeggio of a single note";
    EXPECT_NE(cell->word & (1u << 30), 0u);

    answer = {};
    Trigger(cmd::EditUndo);
    // 3 << 29 covers bits 29 and 30 together; the rest of the word is left out of the comparison.
    EXPECT_EQ(view->Caret().CurrentCell()->word & (3u << 29), before & (3u << 29));
}

// The notes of strand 0 (value codes) and the multiplet starts (n:m).
struct StrandSummary {
    std::vector<int> notes;
    std::vector<std::pair<int, int>> multiplets;
    // Lets a test compare the whole strand before and after in one step, which is how Cancel and
    // Undo are checked.
    bool operator==(const StrandSummary&) const = default;
};

// Goes through the cells in order and looks at the first item of each for the note, so further
// notes of a chord are not counted. The two tests are independent: a cell that starts a multiplet
// and holds a note adds to both lists.
StrandSummary Summary(const CSxwView* view)
{
    StrandSummary s;
    for (const LNK& cell : view->GetScore()->StrandAt(0)) {
        if (const ITM* start = CellMultipletStartItem(&cell))
            s.multiplets.emplace_back(MpltFirstNumber(&start->info), MpltSecondNumber(&start->info));
        if (ItemIsNote(&cell.item.word))
            s.notes.push_back(ItemValue(&cell.item.word));
    }
    return s;
}

TEST_F(DialogCommandTests, MultipletCommandSplitsTheNoteAsChosenInTheSelector)
{
    // given: one crotchet, the caret on it
    CSxwView* view = ScoreWithOneNote();
    ASSERT_NE(view, nullptr);
    const StrandSummary before = Summary(view);
    // Code 3 is a crotchet and code 5 a semiquaver, two halvings further. Five semiquavers in the
    // time of four fill 4 x 1/16 = 1/4, the length of the crotchet they replace.
    ASSERT_EQ(before.notes, std::vector<int> { 3 });
    ASSERT_TRUE(before.multiplets.empty());

    const auto typeFive = [](QDialogButtonBox::StandardButton button) {
        return [button](QDialog& d) {
            auto* dialog = dynamic_cast<CMultipletSelectorDlg*>(&d);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->NumberEdit()->text(), QStringLiteral("3")) << "a crotchet opens as a triplet";
            // The proposed 3 is selected first so that typing replaces it; otherwise the 5 would
            // be added to it.
            dialog->NumberEdit()->selectAll();
            QTest::keyClicks(dialog->NumberEdit(), QStringLiteral("5"));
            Press(d, button);
        };
    };
    // do: Item > Partition > Multiplet..., 5, Cancel
    answer = typeFive(QDialogButtonBox::Cancel);
    Trigger(cmd::NoteMultiplet);
    EXPECT_EQ(Summary(view), before);

    // do: the same with OK: five semiquavers in the time of four
    answer = typeFive(QDialogButtonBox::Ok);
    Trigger(cmd::NoteMultiplet);
    const StrandSummary split = Summary(view);
    // Five entries, each with the value code 5.
    EXPECT_EQ(split.notes, std::vector<int>(5, 5));
    ASSERT_EQ(split.multiplets.size(), 1u);
    EXPECT_EQ(split.multiplets[0], std::make_pair(5, 4));

    // do: undo
    answer = {};
    Trigger(cmd::EditUndo);
    EXPECT_EQ(Summary(view), before);
}

TEST_F(DialogCommandTests, MidiOptionsAndSwingEditTheTuneSettingsAsOneUndoStepEach)
{
    CSxwView* view = ScoreWithOneNote();
    ASSERT_NE(view, nullptr);
    Score* score = view->GetScore();
    const int panBefore = score->TuneSettings().Channels().Pan(15);
    // The slider is moved to 0, so the channel must start elsewhere for the edit to show.
    ASSERT_NE(panBefore, 0);

    // View > MIDI options: the last channel's stereo slider to the left end.
    const auto panLeft = [](QDialogButtonBox::StandardButton button) {
        return [button](QDialog& d) {
            auto* sheet = dynamic_cast<CPsMidi*>(&d);
            ASSERT_NE(sheet, nullptr);
            // The page is brought to the front before its slider gets the key, and the slider is
            // looked up inside that page, not in the whole sheet.
            sheet->SetActivePage(3);
            auto* slider = FindControlAs<QSlider>(sheet->Page(3), 1217);
            ASSERT_NE(slider, nullptr);
            QTest::keyClick(slider, Qt::Key_Home);
            Press(d, button);
        };
    };
    answer = panLeft(QDialogButtonBox::Cancel);
    Trigger(cmd::ViewMidiOptions);
    EXPECT_EQ(score->TuneSettings().Channels().Pan(15), panBefore);
    answer = panLeft(QDialogButtonBox::Ok);
    Trigger(cmd::ViewMidiOptions);
    EXPECT_EQ(score->TuneSettings().Channels().Pan(15), 0);

    // View > Swing: the bar to its far end and "Swing" chosen.
    const int swingBefore = score->TuneSettings().Swing();
    // Takes the key that moves the bar and the radio button to choose. Its handler ends in OK in
    // both uses; Cancel was covered with the MIDI sheet.
    const auto swingDialog = [](Qt::Key barKey, int choice) {
        return [barKey, choice](QDialog& d) {
            auto* swing = dynamic_cast<CSwingDlg*>(&d);
            ASSERT_NE(swing, nullptr);
            QTest::keyClick(swing->Link().Bar(), barKey);
            QTest::mouseClick(FindControlAs<QRadioButton>(swing, choice), Qt::LeftButton);
            Press(d, QDialogButtonBox::Ok);
        };
    };
    answer = swingDialog(Qt::Key_End, CSwingDlg::kSwingRadio);
    Trigger(cmd::ViewMidiSwing);
    EXPECT_NE(score->TuneSettings().Swing(), swingBefore);
    EXPECT_TRUE(score->SwingIsOn());
    const int swung = score->TuneSettings().Swing();

    // "Play straight" with the bar moved: the switch goes off and the new
    // factor is kept for the next "Swing".
    answer = swingDialog(Qt::Key_Home, CSwingDlg::kStraightRadio);
    Trigger(cmd::ViewMidiSwing);
    EXPECT_FALSE(score->SwingIsOn());
    // Home moved the bar to the other end from End, so the factor must differ from `swung` even
    // though swing is switched off.
    EXPECT_NE(score->TuneSettings().Swing(), swung) << "the factor is stored while playing straight";

    // Two undo steps bring both back (the two swing edits in a row, of the
    // same label, are one step).
    answer = {};
    Trigger(cmd::EditUndo);
    // The view may hold a different Score object after Undo, so the pointer is read again before
    // the checks.
    score = view->GetScore();
    // Back at the value from before both swing dialogs, not at `swung`, which is the merging into
    // one step at work.
    EXPECT_EQ(score->TuneSettings().Swing(), swingBefore);
    EXPECT_FALSE(score->SwingIsOn());
    Trigger(cmd::EditUndo);
    score = view->GetScore();
    EXPECT_EQ(score->TuneSettings().Channels().Pan(15), panBefore);
}

TEST_F(DialogCommandTests, KeyboardShortcutsEditorReplacesTheTableOnOkOnly)
{
    // A reference to the frame's live table: the editor works on a table of its own, and the count
    // here changes only when OK takes that one over.
    ShortcutTable& table = frame->Shortcuts();
    const std::size_t rowsBefore = table.Count();
    const std::filesystem::path file = frame->KeyboardFilePath();
    // Removed first, so that finding the file later proves that this run wrote it.
    std::filesystem::remove(file);
    boxAnswer = kAnswerYes; // "Do you really want to delete ...?"
    // The first row of the list, deleted with "&Delete".
    std::uint32_t deletedCommand = 0;
    const auto deleteFirst = [&deletedCommand](QDialogButtonBox::StandardButton button) {
        return [&deletedCommand, button](QDialog& d) {
            auto* editor = dynamic_cast<CShortcutsDlg*>(&d);
            ASSERT_NE(editor, nullptr);
            QTreeWidget* list = editor->List();
            ASSERT_GT(list->topLevelItemCount(), 0);
            QTreeWidgetItem* row = list->topLevelItem(0);
            // RowIndex gives the row's place in the editor's table, which need not be its place in
            // the list. It is read before Delete, while the row still exists.
            deletedCommand = editor->Table()[static_cast<std::size_t>(CShortcutsDlg::RowIndex(row))].command;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
            QTest::mouseClick(FindControlAs<QPushButton>(&d, CShortcutsDlg::kDelete), Qt::LeftButton);
            Press(d, button);
        };
    };
    answer = deleteFirst(QDialogButtonBox::Cancel);
    Trigger(cmd::ViewKeyboardShortcuts);
    EXPECT_EQ(table.Count(), rowsBefore);
    EXPECT_FALSE(std::filesystem::exists(file));

    answer = deleteFirst(QDialogButtonBox::Ok);
    Trigger(cmd::ViewKeyboardShortcuts);
    EXPECT_EQ(table.Count(), rowsBefore - 1);
    EXPECT_NE(deletedCommand, 0u);
    EXPECT_TRUE(std::filesystem::exists(file)) << "the keyboard file is written";
    // Reading the file into a second table shows that the written text can be parsed and holds as
    // many rows as the live one.
    ShortcutTable reread(false);
    ASSERT_TRUE(reread.ReadKeyboardFile(file));
    EXPECT_EQ(reread.Count(), table.Count());
}

TEST_F(DialogCommandTests, GlobalPreferencesStoreTheSettingsOnOkAndTheTimerFollows)
{
    AppSettings& settings = app->Settings();
    // The test switches auto-save off, so it has to be on, with the timer running, at the start.
    ASSERT_FALSE(settings.HasShowOption(AppSettings::kAutoSaveOff));
    ASSERT_TRUE(frame->AutoSaveRunning());
    // The auto-save page's "Enable &auto-save" cleared.
    const auto autoSaveOff = [](QDialogButtonBox::StandardButton button) {
        return [button](QDialog& d) {
            auto* sheet = dynamic_cast<CPsGlobal*>(&d);
            ASSERT_NE(sheet, nullptr);
            EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Global preferences"));
            // The auto-save page is found by its type, so the order of pages in the sheet does not
            // matter.
            for (int i = 0; i < sheet->PageCount(); ++i)
                if (dynamic_cast<CPpGlobalAutoSave*>(sheet->Page(i)) != nullptr)
                    sheet->SetActivePage(i);
            auto* enable = FindControlAs<QCheckBox>(&d, 1519);
            ASSERT_NE(enable, nullptr);
            ASSERT_TRUE(enable->isChecked());
            // The click lands 5 pixels from the left edge, on the box itself, since the widget may
            // be wider than its text.
            QTest::mouseClick(enable, Qt::LeftButton, {}, QPoint(5, enable->height() / 2));
            Press(d, button);
        };
    };
    answer = autoSaveOff(QDialogButtonBox::Cancel);
    Trigger(cmd::ViewGlobalPreferences);
    EXPECT_FALSE(settings.HasShowOption(AppSettings::kAutoSaveOff));
    EXPECT_TRUE(frame->AutoSaveRunning());

    answer = autoSaveOff(QDialogButtonBox::Ok);
    Trigger(cmd::ViewGlobalPreferences);
    EXPECT_TRUE(settings.HasShowOption(AppSettings::kAutoSaveOff));
    EXPECT_FALSE(frame->AutoSaveRunning()) << "the auto-save timer stops";
    AppSettings stored;
    // A fresh object filled from the profile, so that the check does not merely see the running
    // application's copy.
    ReadPreferences(stored);
    EXPECT_TRUE(stored.HasShowOption(AppSettings::kAutoSaveOff)) << "written to the profile";
    // Clears just this one bit again and keeps the other show options.
    settings.SetShowOptions(settings.ShowOptions() & ~AppSettings::kAutoSaveOff);
}

TEST_F(DialogCommandTests, CommandListShowsTheFramesShortcuts)
{
    int rows = 0;
    QString shortcutOfMultiplet;
    answer = [&](QDialog& d) {
        auto* dialog = dynamic_cast<CommandListDlg*>(&d);
        ASSERT_NE(dialog, nullptr);
        QTreeWidget* list = dialog->List();
        rows = list->topLevelItemCount();
        // Column 0 holds the command name and column 1 its keys. With no match the string stays
        // empty, and the last check of the test catches that.
        const QList<QTreeWidgetItem*> found = list->findItems(QStringLiteral("NoteMultiplet"), Qt::MatchExactly, 0);
        if (!found.isEmpty())
            shortcutOfMultiplet = found.front()->text(1);
        Press(d, QDialogButtonBox::Ok); // "&Close"
    };
    Trigger(cmd::HelpCommandList);
    EXPECT_GT(rows, 100);
    EXPECT_EQ(shortcutOfMultiplet, QString::fromStdString(frame->Shortcuts().KeyNamesFor(cmd::NoteMultiplet)));
    // Without this, two empty strings would satisfy the comparison above.
    EXPECT_FALSE(shortcutOfMultiplet.isEmpty());
}

TEST_F(DialogCommandTests, ItemOffsetMovesTheNoteAsOneUndoStep)
{
    CSxwView* view = ScoreWithOneNote();
    ASSERT_NE(view, nullptr);
    const auto offsetOf = [view] {
        const LNK* cell = view->Caret().CurrentCell();
        // The field holds a signed number in an unsigned word. Cast straight to int, a 16-bit -1
        // would read as 65535; going through int16_t first gives -1.
        return static_cast<int>(static_cast<std::int16_t>(infofield::nOffset.Get(cell->item.info.w1)));
    };
    ASSERT_EQ(offsetOf(), 0);
    const auto twoUp = [](QDialogButtonBox::StandardButton button) {
        return [button](QDialog& d) {
            auto* dialog = dynamic_cast<CItemOffsetDlg*>(&d);
            ASSERT_NE(dialog, nullptr);
            QTest::keyClick(dialog->Spin(), Qt::Key_Up);
            QTest::keyClick(dialog->Spin(), Qt::Key_Up);
            Press(d, button);
        };
    };
    answer = twoUp(QDialogButtonBox::Cancel);
    Trigger(cmd::ItemOffset);
    EXPECT_EQ(offsetOf(), 0);

    answer = twoUp(QDialogButtonBox::Ok);
    Trigger(cmd::ItemOffset);
    const int moved = offsetOf();
    // Only a change is demanded, because the test makes no assumption about how far one step of
    // the spin button moves the note.
    EXPECT_NE(moved, 0);

    answer = {};
    // Two key presses in one dialog are a single step, so one Undo has to bring the offset back to
    // 0.
    Trigger(cmd::EditUndo);
    EXPECT_EQ(offsetOf(), 0);
}

// With the caret showing a whole chord (no note highlighted), Offset takes
// the note under the caret and moves the chord; with the caret on none of
// its notes there is nothing to offset.
TEST_F(DialogCommandTests, ItemOffsetOnAChordNeedsTheCaretOnOneOfItsNotes)
{
    CSxwView* view = ScoreWithOneNote();
    ASSERT_NE(view, nullptr);
    // The caret's step decides the pitch of the note typed next. Two steps up from the first note
    // give a third, and Space adds it to the same cell.
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Space); // a third above, added to the chord
    PumpPosted();
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    const LNK* chord = nullptr;
    // Walks right from the start for at most four cells, until a cell has exactly two items and
    // both are notes. Without the bound a missing chord would keep the loop going.
    for (int guard = 0; guard < 4 && chord == nullptr; ++guard) {
        const LNK* cell = view->Caret().CurrentCell();
        if (cell != nullptr && CellItemCount(cell) == 2 && CellAllMatch(cell, ItemIsNote))
            chord = cell;
        else
            QTest::keyClick(view, Qt::Key_Right);
    }
    ASSERT_NE(chord, nullptr) << "the caret on the chord";
    Trigger(cmd::CaretModeCompound);
    ASSERT_FALSE(view->Caret().HighlightsItems()) << "the caret shows the chord, no note of it";
    // Follows the cell's chain of items, one offset for each, so for this chord the result has two
    // entries.
    const auto offsets = [view] {
        std::vector<int> v;
        for (const CPT* node = view->Caret().CurrentCell(); node != nullptr; node = node->next)
            v.push_back(static_cast<std::int16_t>(infofield::nOffset.Get(node->item.info.w1)));
        return v;
    };
    // Counts openings, as the first attempt must end without a dialog at all.
    int dialogs = 0;
    answer = [&dialogs](QDialog& d) {
        auto* dialog = dynamic_cast<CItemOffsetDlg*>(&d);
        ASSERT_NE(dialog, nullptr);
        ++dialogs;
        QTest::keyClick(dialog->Spin(), Qt::Key_Up);
        Press(d, QDialogButtonBox::Ok);
    };
    // The stave step of the chord's second item. Five steps higher there is no note of the chord,
    // so the command has nothing to act on.
    const int upper = view->Caret().StaveStepAt(1);
    view->Caret().SetStepAndRefresh(upper + 5); // above the chord
    Trigger(cmd::ItemOffset);
    EXPECT_EQ(dialogs, 0) << "no note under the caret";
    EXPECT_EQ(offsets(), (std::vector<int> { 0, 0 }));

    view->Caret().SetStepAndRefresh(upper); // on the chord's upper note
    Trigger(cmd::ItemOffset);
    answer = {};
    EXPECT_EQ(dialogs, 1);
    const std::vector<int> moved = offsets();
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_NE(moved[0], 0) << "the chord moves";
    // One note was picked, yet both offsets must be equal: in this caret mode the command moves
    // the chord as a unit.
    EXPECT_EQ(moved[1], moved[0]);
}

TEST_F(DialogCommandTests, OptionalQuestionCountsTheCheckBoxForEitherAnswerButNotForClosing)
{
    SetMessageBoxHook({}); // the real question box, answered through its controls
    AppSettings& settings = app->Settings();
    const std::uint32_t before = settings.OptionalWarnings();
    // A buttonId of 0 means closing with Escape. The handler is assigned to the fixture's member
    // and stays there for as many boxes as follow.
    const auto answerWith = [this](int buttonId, bool tick) {
        answer = [buttonId, tick](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Scorix"));
            auto* check = FindControlAs<QCheckBox>(&d, kOptionalWarningCheckId);
            ASSERT_NE(check, nullptr);
            if (tick)
                QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
            EXPECT_EQ(check->isChecked(), tick);
            if (buttonId == 0) {
                QTest::keyClick(&d, Qt::Key_Escape); // closed without an answer
                return;
            }
            auto* button = FindControlAs<QPushButton>(&d, buttonId);
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
        };
    };

    // closing the box with the check box ticked: the bit stays, the answer is kept
    answerWith(0, true);
    // A value other than kAnswerCancel, so the check below shows that the call wrote the reply.
    int reply = 99;
    AskOptionalWarning(settings, &reply, 0x40, "Go on?", frame);
    EXPECT_EQ(reply, kAnswerCancel);
    EXPECT_EQ(settings.OptionalWarnings(), before);

    // "&No" with the box ticked suppresses the question as "&Yes" would
    answerWith(kAnswerNo, true);
    AskOptionalWarning(settings, &reply, 0x40, "Go on?", frame);
    EXPECT_EQ(reply, kAnswerNo);
    // A cleared bit means do not ask again; here only 0x40 is looked at.
    EXPECT_EQ(settings.OptionalWarnings() & 0x40, 0u);
    const int shown = modalDialogs;
    // When the question is suppressed the reply must be left as it was, so a 5 put in has to come
    // out again.
    reply = 5;
    AskOptionalWarning(settings, &reply, 0x40, "Go on?", frame);
    EXPECT_EQ(modalDialogs, shown) << "not asked again";
    EXPECT_EQ(reply, 5);

    // the warning box: OK with the box clear keeps the bit; closed, nothing is recorded
    answerWith(kAnswerOk, false);
    EXPECT_EQ(ShowOptionalWarning(settings, 0x20, "Careful.", frame), 0);
    EXPECT_NE(settings.OptionalWarnings() & 0x20, 0u);
    answerWith(0, true);
    ShowOptionalWarning(settings, 0x20, "Careful.", frame);
    // The box was ticked, but Escape is no answer, so the bit stays set.
    EXPECT_NE(settings.OptionalWarnings() & 0x20, 0u);
    // Puts back the whole set of bits, including the 0x40 that the answered question cleared.
    settings.SetOptionalWarnings(before);
}

} // namespace

namespace {

// Saves and restores the Hide/show dialog's process state.
struct HideShowStateGuard {
    // Copied when the guard is created and written back when it goes out of scope, so the state is
    // restored even if a fatal assertion ends the test early. Both functions return references,
    // which is what lets the destructor assign to them.
    int scope = CHideShowDlg::LastScope();
    bool expanded = CPrintPropertiesDlg::Expanded();
    ~HideShowStateGuard()
    {
        CHideShowDlg::LastScope() = scope;
        CPrintPropertiesDlg::Expanded() = expanded;
    }
};

// The print levels of the notes of strand 0, in order.
std::vector<int> NoteHideLevels(const CSxwView* view)
{
    // Level 0 is an item shown normally and 7 one hidden everywhere; the 5 met below is a choice
    // in between. Only the first item of a cell is read.
    std::vector<int> levels;
    for (const LNK& cell : view->GetScore()->StrandAt(0)) {
        if (ItemIsNote(&cell.item.word))
            levels.push_back(ItemHide(&cell.item.word));
    }
    return levels;
}

} // namespace

TEST_F(DialogCommandTests, HideShowHidesTheCaretsNoteOnOkOnlyAndUndoShowsItAgain)
{
    HideShowStateGuard guard;
    CSxwView* view = ScoreWithOneNote();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(NoteHideLevels(view), std::vector<int>({ 0 }));
    const std::string undoBefore = UndoText(view);

    // Ctrl+Shift+H opens "Hide/show item on printer" for the note; "&Hide", Cancel
    QString itemLine;
    const auto hide = [&itemLine](QDialogButtonBox::StandardButton button) {
        return [&itemLine, button](QDialog& d) {
            auto* dialog = dynamic_cast<CHideShowDlg*>(&d);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Hide/show item on printer"));
            itemLine = FindControlAs<QLabel>(dialog, CHideShowDlg::kItemLine)->text();
            QTest::mouseClick(FindControlAs<QPushButton>(dialog, CHideShowDlg::kHide), Qt::LeftButton);
            // The push button only sets the radio buttons and the part choice; the level itself is
            // written with OK.
            EXPECT_TRUE(FindControlAs<QRadioButton>(dialog, CPrintPropertiesDlg::kNoStaves)->isChecked());
            EXPECT_FALSE(FindControl(dialog, CPrintPropertiesDlg::kAnyPart)->isEnabled())
                << "hidden always leaves no part choice";
            Press(d, button);
        };
    };
    answer = hide(QDialogButtonBox::Cancel);
    const int shown = modalDialogs;
    // The first run goes through the keyboard, the later ones through the menu command, so both
    // ways into the dialog are covered.
    QTest::keyClick(view, Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    PumpPosted();
    EXPECT_EQ(modalDialogs, shown + 1) << "the key opens the dialog";
    EXPECT_TRUE(itemLine.startsWith(QStringLiteral("Item: "))) << itemLine.toStdString();
    EXPECT_EQ(NoteHideLevels(view), std::vector<int>({ 0 })) << "Cancel changes nothing";
    EXPECT_EQ(UndoText(view), undoBefore);

    // the menu entry: "above/below a subsystem" in the first part only, from the radios
    answer = [](QDialog& d) {
        QTest::mouseClick(FindControlAs<QRadioButton>(&d, CPrintPropertiesDlg::kSubsystem), Qt::LeftButton);
        QTest::mouseClick(FindControlAs<QRadioButton>(&d, CPrintPropertiesDlg::kFirstPart), Qt::LeftButton);
        Press(d, QDialogButtonBox::Ok);
    };
    Trigger(cmd::ItemHide);
    EXPECT_EQ(NoteHideLevels(view), std::vector<int>({ 5 }));
    EXPECT_NE(UndoText(view), undoBefore);

    answer = {};
    Trigger(cmd::EditUndo);
    EXPECT_EQ(NoteHideLevels(view), std::vector<int>({ 0 }));

    // "&Hide", OK: the note is hidden everywhere
    answer = hide(QDialogButtonBox::Ok);
    Trigger(cmd::ItemHide);
    EXPECT_EQ(NoteHideLevels(view), std::vector<int>({ 7 }));
}

TEST_F(DialogCommandTests, HideShowOnABlockOfMixedLevelsStartsUndeterminedAndSetsEveryItem)
{
    HideShowStateGuard guard;
    CSxwView* view = ScoreWithOneNote();
    ASSERT_NE(view, nullptr);
    // One step right leaves the first note, so the two notes typed next come after it.
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Space);
    QTest::keyClick(view, Qt::Key_Space);
    PumpPosted();
    ASSERT_EQ(NoteHideLevels(view).size(), 3u);
    // the middle note hidden beforehand
    int k = 0;
    for (LNK& cell : view->GetScore()->StrandAt(0)) {
        // k counts notes only, because the increment is reached only when the first test holds. It
        // is 0 at the first note and 1 at the second, which is the one to hide.
        if (ItemIsNote(&cell.item.word) && k++ == 1)
            ItemSetHide(&cell.item.word, 7);
    }
    ASSERT_EQ(NoteHideLevels(view), std::vector<int>({ 0, 7, 0 }));
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    PumpPosted();
    ASSERT_TRUE(view->IsBlockSelected());

    // the dialog opens undetermined: OK refused until a choice is made
    bool okAtFirst = true;
    // Like okAtFirst, this starts with a value other than the expected one, so a dialog that does
    // not open cannot pass.
    Qt::CheckState defaultBox = Qt::Unchecked;
    QString itemLine;
    answer = [&](QDialog& d) {
        okAtFirst = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
        defaultBox = FindControlAs<QCheckBox>(&d, CPrintPropertiesDlg::kDefault)->checkState();
        itemLine = FindControlAs<QLabel>(&d, CHideShowDlg::kItemLine)->text();
        // Show settles the choice, and with that OK can be pressed; before it the block held
        // levels 0 and 7 and had no common value.
        QTest::mouseClick(FindControlAs<QPushButton>(&d, CHideShowDlg::kShow), Qt::LeftButton);
        Press(d, QDialogButtonBox::Ok);
    };
    Trigger(cmd::ItemHide);
    EXPECT_FALSE(okAtFirst);
    EXPECT_EQ(defaultBox, Qt::PartiallyChecked);
    EXPECT_EQ(itemLine, QStringLiteral("Block of items"));
    EXPECT_EQ(NoteHideLevels(view), std::vector<int>({ 0, 0, 0 })) << "every note of the block is shown";

    answer = {};
    // The mixed levels return in one step, including the 7 written straight into the item before.
    Trigger(cmd::EditUndo);
    EXPECT_EQ(NoteHideLevels(view), std::vector<int>({ 0, 7, 0 }));
}

TEST_F(DialogCommandTests, ItemOffsetOnABlockClearsEveryOffsetOnOkOnly)
{
    CSxwView* view = ScoreWithOneNote();
    ASSERT_NE(view, nullptr);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Space);
    PumpPosted();
    const auto offsets = [view] {
        std::vector<int> v;
        for (const LNK& cell : view->GetScore()->StrandAt(0))
            if (ItemIsNote(&cell.item.word))
                v.push_back(ItemInfoOffset(&cell.item.info));
        return v;
    };
    int k = 0;
    // Different values with both signs, so that a common offset or a lost sign would show in the
    // comparison. The increment again counts notes only.
    for (LNK& cell : view->GetScore()->StrandAt(0))
        if (ItemIsNote(&cell.item.word))
            ItemInfoSetOffset(&cell.item.info, k++ == 0 ? 7 : -12);
    ASSERT_EQ(offsets(), std::vector<int>({ 7, -12 }));
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    PumpPosted();
    ASSERT_TRUE(view->IsBlockSelected());
    const std::string undoBefore = UndoText(view);

    // True at first, since a block must switch the spin button off; an unopened dialog would leave
    // it true.
    bool spinEnabled = true;
    QString message;
    const auto confirm = [&](QDialogButtonBox::StandardButton button) {
        return [&, button](QDialog& d) {
            auto* dialog = dynamic_cast<CItemOffsetDlg*>(&d);
            ASSERT_NE(dialog, nullptr);
            // The two notes have different offsets, so there is no single number to edit and the
            // handler uses the zero button instead.
            spinEnabled = dialog->Spin()->isEnabled();
            message = FindControlAs<QLabel>(dialog, CItemOffsetDlg::kMessage)->text();
            QTest::mouseClick(FindControlAs<QPushButton>(dialog, CItemOffsetDlg::kSetZero), Qt::LeftButton);
            Press(d, button);
        };
    };
    answer = confirm(QDialogButtonBox::Cancel);
    Trigger(cmd::ItemOffset);
    EXPECT_FALSE(spinEnabled);
    EXPECT_EQ(message, QStringLiteral("Note:  The OK button will zero the offsets."));
    EXPECT_EQ(offsets(), std::vector<int>({ 7, -12 })) << "Cancel changes nothing";
    EXPECT_EQ(UndoText(view), undoBefore);

    answer = confirm(QDialogButtonBox::Ok);
    Trigger(cmd::ItemOffset);
    EXPECT_EQ(offsets(), std::vector<int>({ 0, 0 }));
    EXPECT_TRUE(view->IsBlockSelected()) << "the block stays selected";

    answer = {};
    Trigger(cmd::EditUndo);
    EXPECT_EQ(offsets(), std::vector<int>({ 7, -12 }));
}

namespace {

// A click on a check box's or radio button's indicator (the box may be wider
// than its text, and only the indicator and text take clicks).
void ClickIndicator(QWidget* button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// A chord word (C) added behind the note of the caret's cell, the caret's
// highlight on it: a chord name, or with `timed` a timed chord symbol.
ITM* AddChordSymbolAtCaret(CSxwView* view, bool timed = false)
{
    LNK* cell = view->Caret().CurrentCell();
    if (cell == nullptr)
        return nullptr;
    NOTE chord = ChordWordMake(1, 0, 0, 0, 0, 0, 0, 0, 0);
    // Setting the dot field to 0 is what makes the word a timed symbol; without `timed` the word
    // stays as ChordWordMake built it.
    if (timed)
        chord.w = field::dot.Set(chord.w, 0);
    CellAddItem(cell, ITM { chord, ItemInfo {} });
    // The loop ends when CellNodeItemAt has no item at index i. The index found becomes the
    // caret's highlight, and the item is returned for reading its info; null means that the cell
    // had no chord word.
    for (int i = 0; CPT* node = CellNodeItemAt(cell, i); ++i) {
        if (ItemIsChordWord(&node->item.word)) {
            view->Caret().SetItemIndex(i);
            return &node->item;
        }
    }
    return nullptr;
}

} // namespace

TEST_F(DialogCommandTests, ItemPropertiesOfAChordSymbolSetItsBoldFlagOnOkOnly)
{
    CSxwView* view = ScoreWithOneNote();
    ASSERT_NE(view, nullptr);
    ITM* chord = AddChordSymbolAtCaret(view);
    ASSERT_NE(chord, nullptr);
    // Confirms that the helper's highlight took effect: the caret must count as class 7 before the
    // chord dialog can be expected.
    ASSERT_EQ(CaretPropertiesClass(*view), 7);
    ASSERT_EQ(SymbolInfoSStyle1(&chord->info), 0);
    const std::string undoBefore = UndoText(view);

    QString name;
    const auto bold = [&name](QDialogButtonBox::StandardButton button) {
        return [&name, button](QDialog& d) {
            ASSERT_NE(dynamic_cast<CChordSymbolPropertiesDlg*>(&d), nullptr);
            name = FindControlAs<QLabel>(&d, CChordSymbolPropertiesDlg::kText)->text();
            ClickIndicator(FindControl(&d, CChordSymbolPropertiesDlg::kBold));
            Press(d, button);
        };
    };
    answer = bold(QDialogButtonBox::Cancel);
    Trigger(cmd::ItemProperties);
    EXPECT_EQ(name, QStringLiteral("C")) << "the chord's name as the score spells it";
    EXPECT_EQ(SymbolInfoSStyle1(&chord->info), 0) << "Cancel changes nothing";
    EXPECT_EQ(UndoText(view), undoBefore);

    answer = bold(QDialogButtonBox::Ok);
    Trigger(cmd::ItemProperties);
    // Searches the cell afresh at each call, because the chord's address is not kept across Undo.
    // It gives -1 without a chord, which matches neither 0 nor 1.
    const auto boldNow = [view] {
        const LNK* cell = view->Caret().CurrentCell();
        for (const CPT* node = cell; node != nullptr; node = node->next)
            if (ItemIsChordWord(&node->item.word))
                return SymbolInfoSStyle1(&node->item.info);
        return -1;
    };
    EXPECT_EQ(boldNow(), 1);
    EXPECT_NE(UndoText(view), undoBefore);

    answer = {};
    Trigger(cmd::EditUndo);
    EXPECT_EQ(boldNow(), 0);
}

TEST_F(DialogCommandTests, ItemPropertiesOfAGraceNoteSetTheWholeRunOfGraceNotes)
{
    CSxwView* view = ScoreWithOneNote();
    ASSERT_NE(view, nullptr);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Space);
    QTest::keyClick(view, Qt::Key_Space);
    PumpPosted();
    // the first two notes become a run of grace notes with one beam, the third stays
    std::vector<LNK*> cells;
    // The addresses of the note cells are kept in score order; they are used up to the Undo at the
    // end and not after it.
    for (LNK& cell : view->GetScore()->StrandAt(0))
        if (ItemIsNote(&cell.item.word))
            cells.push_back(&cell);
    ASSERT_EQ(cells.size(), 3u);
    // Two neighbouring cells are turned into grace notes, so they form one run, and the caret will
    // stand on the second. An edit that touched only the highlighted note would leave the first
    // unchanged.
    ASSERT_TRUE(CellMakeGraceNotes(cells[0], 4, false, false));
    ASSERT_TRUE(CellMakeGraceNotes(cells[1], 4, false, false));
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    PumpPosted();
    // At most eight steps to reach the second grace note; the assertion after the loop tells
    // whether it was found.
    for (int i = 0; i < 8 && view->Caret().CurrentCell() != cells[1]; ++i) {
        QTest::keyClick(view, Qt::Key_Right);
        PumpPosted();
    }
    ASSERT_EQ(view->Caret().CurrentCell(), cells[1]);
    view->Caret().SetItemIndex(0);
    ASSERT_EQ(CaretPropertiesClass(*view), 8);

    struct Grace {
        int typ;
        int duration;
        bool onBeat;
        bool operator==(const Grace&) const = default;
    };
    // Lists what the dialog can change in a grace note: its value code, its playing duration and
    // whether it falls on the beat.
    const auto graces = [view] {
        std::vector<Grace> v;
        for (const LNK& cell : view->GetScore()->StrandAt(0))
            if (ItemIsGrace(&cell.item.word))
                v.push_back({ static_cast<int>(field::typ.Get(cell.item.word.w)), GracePlayDuration(&cell.item.word),
                    ItemIsGraceOnBeat(&cell.item.word) != 0 });
        return v;
    };
    const std::vector<Grace> before = graces();
    ASSERT_EQ(before.size(), 2u);
    // 8 is the duration typed below, so it must not be there already.
    ASSERT_NE(before[0].duration, 8);

    const auto choose = [](QDialogButtonBox::StandardButton button, const char* duration) {
        return [button, duration](QDialog& d) {
            ASSERT_NE(dynamic_cast<CGraceNotePropertiesDlg*>(&d), nullptr);
            // The third of the beam buttons, as kBeams1 is the first.
            ClickIndicator(FindControl(&d, CGraceNotePropertiesDlg::kBeams1 + 2));
            ClickIndicator(FindControl(&d, CGraceNotePropertiesDlg::kBeforeBeat));
            auto* edit = FindControlAs<QLineEdit>(&d, CGraceNotePropertiesDlg::kDuration);
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(duration));
            Press(d, button);
        };
    };
    answer = choose(QDialogButtonBox::Cancel, "8");
    Trigger(cmd::ItemProperties);
    EXPECT_EQ(graces(), before) << "Cancel changes nothing";

    // out of range: refused with the range message, the dialog stays open
    messages.clear();
    // 40 is above the upper limit of 32. OK then shows a message and stores nothing, so the notes,
    // including the beams just chosen, stay as they were.
    answer = choose(QDialogButtonBox::Ok, "40");
    Trigger(cmd::ItemProperties);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Please enter an integer between 1 and 32.");
    EXPECT_EQ(graces(), before);

    answer = choose(QDialogButtonBox::Ok, "8");
    Trigger(cmd::ItemProperties);
    // Value code 6 is the one with three beams: a crotchet is 3 and each beam adds one. The other
    // two members are the duration 8 and not on the beat.
    EXPECT_EQ(graces(), std::vector<Grace>({ { 6, 8, false }, { 6, 8, false } })) << "both grace notes of the run";
    EXPECT_TRUE(ItemIsNote(&cells[2]->item.word)) << "the note after the run keeps its value";

    answer = {};
    Trigger(cmd::EditUndo);
    EXPECT_EQ(graces(), before);
}

TEST_F(DialogCommandTests, ItemPropertiesOfABlockMakeItsChordSymbolsBoldOnOkOnly)
{
    CSxwView* view = ScoreWithOneNote();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(AddChordSymbolAtCaret(view, true), nullptr);
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    PumpPosted();
    ASSERT_TRUE(view->IsBlockSelected());
    // Looks at the whole chain of each cell, since the symbol sits behind the note and not in the
    // cell's first item.
    const auto boldFlags = [view] {
        std::vector<int> v;
        for (const LNK& cell : view->GetScore()->StrandAt(0))
            for (const CPT* node = &cell; node != nullptr; node = node->next)
                if (ItemIsChordWord(&node->item.word))
                    v.push_back(SymbolInfoSStyle1(&node->item.info));
        return v;
    };
    ASSERT_EQ(boldFlags(), std::vector<int>({ 0 }));

    const auto makeBold = [](QDialogButtonBox::StandardButton button) {
        return [button](QDialog& d) {
            auto* sheet = dynamic_cast<CPsPropBloc*>(&d);
            ASSERT_NE(sheet, nullptr);
            EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Selection properties"));
            // The chord page has to be the active one for its check box to take a mouse click.
            sheet->SetActivePage(CPsPropBloc::kChordPage);
            auto* box = FindControlAs<QCheckBox>(sheet->ChordPage(), CPpBlocChord::kBold);
            // With a chord symbol in the block the box has to be available; a click on a disabled
            // one would do nothing.
            ASSERT_TRUE(box->isEnabled());
            ClickIndicator(box);
            Press(d, button);
        };
    };
    answer = makeBold(QDialogButtonBox::Cancel);
    Trigger(cmd::ItemProperties);
    EXPECT_EQ(boldFlags(), std::vector<int>({ 0 }));

    answer = makeBold(QDialogButtonBox::Ok);
    Trigger(cmd::ItemProperties);
    EXPECT_EQ(boldFlags(), std::vector<int>({ 1 }));

    answer = {};
    Trigger(cmd::EditUndo);
    EXPECT_EQ(boldFlags(), std::vector<int>({ 0 }));
    // The sheet remembers its last page for the whole process, so it is set back to the first one
    // for later tests.
    SelectionPropertiesPage() = 0;
}

TEST_F(DialogCommandTests, InstrumentDialogSetsThePartsInstrumentAndChannelAsOneUndoStep)
{
    // the program's instrument list, in its data folder
    std::filesystem::create_directories(root / "share");
    // The stream is a temporary: it closes, and the two lines are written out, at the end of this
    // statement, before a dialog can read them. The folder has to exist first, as a stream does
    // not create it.
    std::ofstream(root / "share" / "instrument.txt") << "Flute, 0, 0, Treble\nClarinet in Bb, -2, 0, Treble\n";
    CSxwView* view = ScoreWithOneNote();
    ASSERT_NE(view, nullptr);
    // (undo replaces the score: read the parts afresh each time)
    const auto parts = [view]() -> const PartTable& { return view->GetScore()->Parts(); };
    // Copies, not references, as the parts they come from are replaced by Undo.
    const std::string nameBefore = parts().Name(0);
    const KEY keyBefore = parts().TranspositionKey(0);
    const int channelBefore = parts().MidiChannel(0);
    const std::string undoBefore = UndoText(view);
    // The score must not already have the name that the test sets.
    ASSERT_NE(nameBefore, "Clarinet in Bb");

    // a click on the clarinet's row fills the values; the channel one down
    const auto clarinet = [](QDialogButtonBox::StandardButton button) {
        return [button](QDialog& d) {
            ASSERT_NE(dynamic_cast<CInstrumentDlg*>(&d), nullptr);
            auto* list = FindControlAs<QTreeWidget>(&d, CInstrumentDlg::kList);
            const QList<QTreeWidgetItem*> rows = list->findItems(QStringLiteral("Clarinet in Bb"), Qt::MatchExactly);
            ASSERT_EQ(rows.size(), 1);
            // A row outside the visible part would have a rectangle outside the viewport, and the
            // click would miss it.
            list->scrollToItem(rows.front());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(rows.front()).center());
            EXPECT_EQ(FindControlAs<QLineEdit>(&d, CInstrumentDlg::kName)->text(), QStringLiteral("Clarinet in Bb"));
            EXPECT_TRUE(FindControlAs<QRadioButton>(&d, CInstrumentDlg::kDefined)->isChecked());
            auto* channels = FindControlAs<QComboBox>(&d, CInstrumentDlg::kChannels);
            // The click on the list left the focus there, so the combo box is given it before the
            // key that moves it to the next channel.
            channels->setFocus();
            QTest::keyClick(channels, Qt::Key_Down);
            Press(d, button);
        };
    };
    answer = clarinet(QDialogButtonBox::Cancel);
    Trigger(cmd::ScoreInstrument);
    EXPECT_EQ(parts().Name(0), nameBefore) << "Cancel changes nothing";
    EXPECT_EQ(parts().MidiChannel(0), channelBefore);
    EXPECT_EQ(UndoText(view), undoBefore) << "and leaves no undo step";

    answer = clarinet(QDialogButtonBox::Ok);
    Trigger(cmd::ScoreInstrument);
    EXPECT_EQ(parts().Name(0), "Clarinet in Bb");
    // -2 is the second entry of the clarinet's line in the list written above.
    EXPECT_EQ(parts().TranspositionKey(0), -2) << "written in B flat";
    EXPECT_EQ(parts().MidiChannel(0), channelBefore + 1);

    answer = {};
    // Name, transposition and channel came from one OK, so a single Undo returns the three.
    Trigger(cmd::EditUndo);
    EXPECT_EQ(parts().Name(0), nameBefore);
    EXPECT_EQ(parts().TranspositionKey(0), keyBefore);
    EXPECT_EQ(parts().MidiChannel(0), channelBefore);
}

TEST_F(DialogCommandTests, HideShowOnABarLineHidesTheBarLinesOfEveryStaveAtThatTime)
{
    HideShowStateGuard guard;
    // The dialog remembers its last entries for later scores. They are saved here and put back
    // right after File > New, so the two staves asked for here do not become the default of other
    // tests.
    const NewScoreMemory remembered = RememberedNewScore();
    answer = [](QDialog& d) {
        if (dynamic_cast<CNewScoreDlg*>(&d) == nullptr)
            return;
        FindControlAs<QLineEdit>(&d, CNewScoreDlg::kStaveEdit)->setText(QStringLiteral("2"));
        d.accept();
    };
    Trigger(cmd::FileNew);
    RememberedNewScore() = remembered;
    answer = {};
    CSxwView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    // Five notes are enough to go past one bar, and the checks below confirm a single bar line on
    // each stave.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(view, Qt::Key_Space);
    PumpPosted();
    // Takes the strand number, so that the same walk reads the bar lines of either stave.
    const auto barLineLevels = [view](int strand) {
        std::vector<int> v;
        for (const LNK& cell : view->GetScore()->StrandAt(strand))
            for (const CPT* node = &cell; node != nullptr; node = node->next)
                if (ItemIsBarline(&node->item.word))
                    v.push_back(ItemHide(&node->item.word));
        return v;
    };
    ASSERT_EQ(barLineLevels(0), std::vector<int>({ 0 }));
    ASSERT_EQ(barLineLevels(1), std::vector<int>({ 0 }));

    // the caret onto the first stave's bar line, its highlight on it
    for (int i = 0; i < 4 && !ItemIsBarline(&view->Caret().CurrentCell()->item.word); ++i) {
        // The bar line lies to the left, as the caret is still behind the last note.
        QTest::keyClick(view, Qt::Key_Left);
        PumpPosted();
    }
    ASSERT_TRUE(ItemIsBarline(&view->Caret().CurrentCell()->item.word));
    view->Caret().SetItemIndex(0);

    bool scopeOffered = false;
    answer = [&scopeOffered](QDialog& d) {
        // The third scope button, counted from kAllItems. It must be usable here, and the handler
        // leaves the scope itself as the dialog proposes it.
        scopeOffered = FindControl(&d, CHideShowDlg::kAllItems + 2)->isEnabled();
        QTest::mouseClick(FindControlAs<QPushButton>(&d, CHideShowDlg::kHide), Qt::LeftButton);
        Press(d, QDialogButtonBox::Ok);
    };
    Trigger(cmd::ItemHide);
    EXPECT_TRUE(scopeOffered) << "a bar line may take a scope";
    EXPECT_EQ(barLineLevels(0), std::vector<int>({ 7 }));
    EXPECT_EQ(barLineLevels(1), std::vector<int>({ 7 })) << "the other stave's bar line at the same time";

    answer = {};
    Trigger(cmd::EditUndo);
    EXPECT_EQ(barLineLevels(0), std::vector<int>({ 0 }));
    EXPECT_EQ(barLineLevels(1), std::vector<int>({ 0 }));

    // a block of the first stave only: its bar line takes the other stave's along
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    PumpPosted();
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    PumpPosted();
    ASSERT_TRUE(view->IsBlockSelected());
    // From here on the block covers the first stave alone, and the other stave's bar line is
    // reached only because it stands at the same time.
    view->Selection().ScopeCurrentStrandOnly(); // (the one-strand block command is not built)
    ASSERT_TRUE(view->Selection().IsOneStrandMove());
    answer = [](QDialog& d) {
        QTest::mouseClick(FindControlAs<QPushButton>(&d, CHideShowDlg::kHide), Qt::LeftButton);
        Press(d, QDialogButtonBox::Ok);
    };
    Trigger(cmd::ItemHide);
    EXPECT_EQ(barLineLevels(0), std::vector<int>({ 7 }));
    EXPECT_EQ(barLineLevels(1), std::vector<int>({ 7 }));
}

TEST_F(DialogCommandTests, HideShowOnAHairpinStartHidesItsEndToo)
{
    HideShowStateGuard guard;
    CSxwView* view = FourNotesSelected();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(app->Router().IsEnabled(cmd::HairpinCrescendo));
    QAction* crescendo = FindAction(frame->Bar(0xE808)->actions(), cmd::HairpinCrescendo);
    ASSERT_NE(crescendo, nullptr);
    // Triggering a disabled QAction does nothing, so the enabled states are brought up to date
    // before the button is triggered.
    app->Actions().IdleUpdate();
    crescendo->trigger();
    PumpPosted();
    // Walks the whole chain of each cell, as a hairpin item shares its cell with other items. A
    // hairpin is two items, its start and its end, so one hairpin gives two levels.
    const auto hairpinLevels = [view] {
        std::vector<int> v;
        for (const LNK& cell : view->GetScore()->StrandAt(0))
            for (const CPT* node = &cell; node != nullptr; node = node->next)
                if (ItemIsHairpin(&node->item.word))
                    v.push_back(ItemHide(&node->item.word));
        return v;
    };
    ASSERT_EQ(hairpinLevels(), std::vector<int>({ 0, 0 }));

    // the caret onto the hairpin's start, its highlight on the hairpin
    view->Caret().EndBlock();
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    PumpPosted();
    int index = -1;
    // Looks for an item that is a hairpin but not its end, counting the place in the cell in k.
    // After six cells without a find, index stays -1 and the assertion stops the test.
    for (int i = 0; i < 6 && index < 0; ++i) {
        int k = 0;
        for (const CPT* node = view->Caret().CurrentCell(); node != nullptr; node = node->next, ++k)
            if (ItemIsHairpin(&node->item.word) && !HairpinIsEnd(&node->item.word))
                index = k;
        if (index < 0) {
            QTest::keyClick(view, Qt::Key_Right);
            PumpPosted();
        }
    }
    ASSERT_GE(index, 0);
    view->Caret().SetHighlightItems(); // the caret shows single items, not the group
    view->Caret().SetItemIndex(index);
    // Notes are listed apart from the hairpin, to show that hiding the hairpin leaves the level of
    // the notes alone.
    const auto noteLevels = [view] {
        std::vector<int> v;
        for (const LNK& cell : view->GetScore()->StrandAt(0))
            if (ItemIsNote(&cell.item.word))
                v.push_back(ItemHide(&cell.item.word));
        return v;
    };

    answer = [](QDialog& d) {
        QTest::mouseClick(FindControlAs<QPushButton>(&d, CHideShowDlg::kHide), Qt::LeftButton);
        Press(d, QDialogButtonBox::Ok);
    };
    Trigger(cmd::ItemHide);
    EXPECT_EQ(hairpinLevels(), std::vector<int>({ 7, 7 })) << "the end follows its start";
    EXPECT_EQ(noteLevels(), std::vector<int>({ 0, 0, 0, 0 })) << "the notes under the hairpin stay";

    answer = {};
    Trigger(cmd::EditUndo);
    EXPECT_EQ(hairpinLevels(), std::vector<int>({ 0, 0 }));
}

// A hairpin command with the caret inside a hairpin opens the hairpin
// selector on it: a new shape is stored in both items, Cancel changes
// nothing and Remove deletes the hairpin, each choice one undo step.
TEST_F(DialogCommandTests, AHairpinCommandInsideAHairpinOpensTheSelector)
{
    CSxwView* view = FourNotesSelected();
    ASSERT_NE(view, nullptr);
    // The hairpin buttons of the dynamics bar.
    const auto press = [this](UINT id) {
        // Run at each press, because the earlier edit and caret move may have changed which
        // buttons are enabled.
        app->Actions().IdleUpdate();
        QAction* action = FindAction(frame->Bar(0xE808)->actions(), id);
        ASSERT_NE(action, nullptr) << id;
        action->trigger();
        PumpPosted();
    };
    press(cmd::HairpinCrescendo);
    // Packs two fields into one number: shape 1 with the bit set would be 1 x 10 + 1 = 11, and 0
    // is a crescendo without a marking.
    const auto shapes = [view] {
        std::vector<unsigned> v;
        for (const LNK& cell : view->GetScore()->StrandAt(0))
            for (const CPT* node = &cell; node != nullptr; node = node->next)
                if (ItemIsHairpin(&node->item.word))
                    v.push_back(ItemBits8To9(&node->item.word) * 10 + ItemBit7(&node->item.word));
        return v;
    };
    // Shape times ten plus the item's "show the dynamic" bit, start and end.
    ASSERT_EQ(shapes(), std::vector<unsigned>({ 0, 0 })) << "a crescendo over the block";

    // The caret inside the hairpin, no block.
    ASSERT_NO_FATAL_FAILURE(CaretInsideTheHairpin(view));
    // One run of the selector: what to press and the items that must be left afterwards. An empty
    // list means that both hairpin items are gone.
    struct Step {
        int button; // the selector's control pressed before OK; 0: Cancel
        std::vector<unsigned> after;
    };
    // The order matters: Cancel has to come first, since after Remove there is no hairpin left to
    // open the selector on.
    const Step steps[] = {
        { 0, { 0, 0 } }, // cancelled: unchanged
        { CHairpinDlg::kRemove, {} },
    };
    for (const Step& step : steps) {
        int opened = 0;
        // The step is held by reference, which works because `answer` is emptied before the loop
        // moves on.
        answer = [&opened, &step](QDialog& d) {
            ++opened;
            if (step.button == 0) {
                d.reject();
                return;
            }
            QTest::mouseClick(FindControlAs<QAbstractButton>(&d, step.button), Qt::LeftButton);
            d.accept();
        };
        press(cmd::HairpinSwell); // whichever hairpin command: the selector decides
        answer = {};
        EXPECT_EQ(opened, 1) << step.button;
        EXPECT_EQ(shapes(), step.after) << step.button;
    }
}

TEST_F(DialogCommandTests, ItemPropertiesOfALyricShowTheItemProperties)
{
    CSxwView* view = ScoreWithOneNote();
    ASSERT_NE(view, nullptr);
    LNK* cell = view->Caret().CurrentCell();
    ASSERT_NE(cell, nullptr);
    // A word with the lyric kind in its top four bits and nothing else set is enough for the item
    // to be recognised as a lyric.
    CellAddItem(cell, ITM { NOTE(static_cast<std::uint32_t>(kKindLyric) << 28), ItemInfo {} });
    int index = -1;
    // Finds the place of the lyric behind the note; the caret is then told to highlight that item
    // and not the note.
    for (int i = 0; CPT* node = CellNodeItemAt(cell, i); ++i)
        if (ItemIsLyric(&node->item.word))
            index = i;
    ASSERT_GE(index, 0);
    view->Caret().SetItemIndex(index);
    ASSERT_EQ(CaretPropertiesClass(*view), kCaretLyric);

    bool shown = false;
    answer = [&shown](QDialog& d) {
        // Only the type of the dialog is recorded. Null from dynamic_cast, for another dialog,
        // leaves the flag false.
        shown = dynamic_cast<CItemPropertiesDlg*>(&d) != nullptr;
        Press(d, QDialogButtonBox::Cancel);
    };
    const std::string undoBefore = UndoText(view);
    Trigger(cmd::ItemProperties);
    EXPECT_TRUE(shown);
    EXPECT_EQ(UndoText(view), undoBefore);
}

// The hairpin selector's OK path, from Item > Dynamics: a new shape with
// its markings is written into both items of the hairpin (levels that
// contradict the shape are refused first with message 10009, the dialog
// staying open), Edit > Undo gives the old hairpin back, and the show flags
// accepted become those of the next new hairpin.
TEST_F(DialogCommandTests, TheHairpinSelectorsOkWritesTheHairpinAndUndoTakesItBack)
{
    // The show flags belong to the process, and accepting the selector changes them. They are
    // copied before the reset below and come back when the guard is destroyed, even after a fatal
    // assertion.
    struct ShowsGuard {
        HairpinDefaults saved = HairpinDefaultShows();
        ~ShowsGuard() { HairpinDefaultShows() = saved; }
    } guard;
    // Cleared flags give the first hairpin no markings, which the checks on the show bits rely on.
    HairpinDefaultShows() = HairpinDefaults {};
    CSxwView* view = FourNotesSelected();
    ASSERT_NE(view, nullptr);
    Trigger(cmd::HairpinCrescendo);
    // Each hairpin item: shape, level (bits 4-6) and its show bit.
    struct Word {
        unsigned shape, level, show;
        bool operator==(const Word&) const = default;
    };
    // Gives the start and the end of the hairpin as two entries, in score order.
    const auto hairpin = [view] {
        std::vector<Word> v;
        for (const LNK& cell : view->GetScore()->StrandAt(0))
            for (const CPT* node = &cell; node != nullptr; node = node->next)
                if (ItemIsHairpin(&node->item.word))
                    v.push_back({ ItemBits8To9(&node->item.word), ItemBits4To6(&node->item.word),
                        ItemBit7(&node->item.word) });
        return v;
    };
    const std::vector<Word> crescendo = hairpin();
    ASSERT_EQ(crescendo.size(), 2u);
    ASSERT_EQ(crescendo[0].shape, 0u);
    ASSERT_EQ(crescendo[0].show + crescendo[1].show, 0u) << "no markings shown at first";
    ASSERT_NO_FATAL_FAILURE(CaretInsideTheHairpin(view));
    // A picture of the view before the edit, compared later with the edited and the undone state.
    const QImage plain = GrabView(view);
    // The edits so far had already modified the document, so the flag is cleared for OK to set it
    // again.
    view->Document().SetModifiedFlag(false);
    messages.clear();
    int opened = 0;
    QString okWhenContradicting;
    bool openAfterRefusal = false;
    answer = [&](QDialog& d) {
        ++opened;
        auto* dialog = dynamic_cast<CHairpinDlg*>(&d);
        ASSERT_NE(dialog, nullptr);
        auto* left = FindControlAs<QComboBox>(dialog, CHairpinDlg::kLeftLevel);
        auto* right = FindControlAs<QComboBox>(dialog, CHairpinDlg::kRightLevel);
        auto* showLeft = FindControlAs<QCheckBox>(dialog, CHairpinDlg::kShowLeft);
        auto* ok = FindControlAs<QPushButton>(dialog, 1);
        // The four controls are checked before use, since the steps below dereference them.
        ASSERT_TRUE(left && right && showLeft && ok);
        // A crescendo from f to p: "OK?", and OK is refused.
        left->setCurrentIndex(2);  // f
        right->setCurrentIndex(5); // p
        // Louder to softer contradicts a crescendo, and the button says so with a question mark.
        // The caption is read before the click because the later shape change turns it back to OK.
        okWhenContradicting = ok->text();
        QTest::mouseClick(ok, Qt::LeftButton);
        // Read while the handler is still running: a refused OK leaves the dialog visible, an
        // accepted one would have hidden it.
        openAfterRefusal = dialog->isVisible();
        // A diminuendo from f to p, its left marking shown.
        QTest::mouseClick(FindControlAs<QPushButton>(dialog, CHairpinDlg::kFirstShape + 1), Qt::LeftButton);
        // The box is toggled by Space, and is given the focus first, as it would have it for a
        // user.
        showLeft->setFocus();
        QTest::keyClick(showLeft, Qt::Key_Space);
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        QTest::mouseClick(ok, Qt::LeftButton);
    };
    // A diminuendo command given inside a crescendo opens the selector on it; the new shape comes
    // from the button pressed there, not from the command.
    Trigger(cmd::HairpinDiminuendo);
    answer = {};
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(okWhenContradicting, QStringLiteral("OK?"));
    EXPECT_TRUE(openAfterRefusal) << "the dialog stays open after the refusal";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("inconsistent with the shape of the hairpin"), std::string::npos) << messages[0];
    // List index and stored level run in opposite directions: f is index 2 and level 5, p is index
    // 5 and level 2. Both items carry shape 1, and only the start has its show bit set.
    EXPECT_EQ(hairpin(), (std::vector<Word> { { 1, 5, 1 }, { 1, 2, 0 } }));
    EXPECT_TRUE(view->Document().IsModified());
    EXPECT_NE(GrabView(view), plain) << "the changed hairpin and its marking are drawn";

    Trigger(cmd::EditUndo);
    EXPECT_EQ(hairpin(), crescendo);
    // The drawing has to match the earlier picture again, not just the stored words.
    EXPECT_EQ(GrabView(view), plain);

    // A new hairpin over the last notes takes the flags accepted last.
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    // Two steps right from the start, so that the block made next leaves out the beginning of the
    // old hairpin.
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    PumpPosted();
    ASSERT_TRUE(view->IsBlockSelected());
    const int dialogsBefore = modalDialogs;
    Trigger(cmd::HairpinCrescendo);
    EXPECT_EQ(modalDialogs, dialogsBefore) << "a new hairpin, no selector";
    const std::vector<Word> fresh = hairpin();
    // Undo had brought the first hairpin back, so two items and not four mean that the new one has
    // taken its place.
    ASSERT_EQ(fresh.size(), 2u);
    // Undo does not touch the remembered flags: they still hold the left 1 and right 0 accepted in
    // the selector.
    EXPECT_EQ(fresh[0].show, 1u) << "show left remembered";
    EXPECT_EQ(fresh[1].show, 0u) << "show right remembered";
}
