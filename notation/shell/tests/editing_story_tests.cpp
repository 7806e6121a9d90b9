// The editor as a user meets it: File > New through the New Score dialog,
// the caret moved with the arrow keys and the mouse, durations from the tool
// bar and the keys, notes and rests entered with Space and Shift+Space,
// sharpen and flatten, undo and redo, save, close, reopen and print; all on
// the real main window, with key and mouse events and menu actions.
#include "notation/commands/note_entry_commands.h"
#include "data/demo/demo_score.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/score/score.h"
#include "notation/model/app_settings.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/move_flags.h"
#include "notation/score/stave_gaps.h"
#include "notation/model/item_info.h"

#include <limits>
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/shell_messages.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/virtual_keys.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One timed cell of a strand as the test compares it.
struct Entered {
    int value; // ItemValue
    int scale; // 0 for a rest
    int accidental;
    bool operator==(const Entered&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Entered& e)
{
    return out << "{" << e.value << "," << e.scale << "," << e.accidental << "}";
}

class EditingStoryTests : public StoryFixture {
protected:
    // The start-up's own File > New is cancelled (acceptNewScore is false).
    EditingStoryTests()
        : StoryFixture("story")
    {
    }

    // File > New with the New Score dialog accepted: the new score's view.
    CSxwView* NewScore()
    {
        acceptNewScore = true;
        Trigger(cmd::FileNew);
        return ActiveView();
    }
    // The notes and rests of strand 0, in order.
    static std::vector<Entered> Music(const CSxwView* view)
    {
        std::vector<Entered> music;
        const Strand& strand = view->GetScore()->StrandAt(0);
        for (const LNK& cell : strand) {
            if (!CellHasNoteOrRest(&cell) || CellHasGhostRest(&cell))
                continue;
            const NOTE w = CellMainItemWord(&cell);
            music.push_back({ ItemValue(&w), ItemScaleStep(&w), ItemAccidental(&w) });
        }
        return music;
    }
    static int BarLines(const CSxwView* view)
    {
        int n = 0;
        for (const LNK& cell : view->GetScore()->StrandAt(0))
            if (CellHasBarline(&cell))
                ++n;
        return n;
    }
};

TEST_F(EditingStoryTests, FileNewAsksForTheLayoutAndOpensAnEmptyScore)
{
    const int before = modalDialogs;
    acceptNewScore = true;
    Trigger(cmd::FileNew);
    EXPECT_EQ(modalDialogs, before + 1) << "the New Score dialog";
    CSxwView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    const Score* score = view->GetScore();
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->PartCount(), 1);
    EXPECT_EQ(score->TuneSettings().TimeSig().numerator, 4);
    EXPECT_TRUE(Music(view).empty());
    // The part starts as the strand builder makes it: the time signature
    // stands clear of the clef.
    const ITM* time = CellFindItem(&score->StrandAt(0).CellAt(0), ItemIsTimeSignature);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(ItemInfoOffset(&time->info), 14);
    EXPECT_GE(score->LineCount(), 1) << "the score is laid out";
    EXPECT_TRUE(view->Caret().AtEndOfPart()) << "the caret waits at the end of the music";
    EXPECT_TRUE(Enabled(cmd::NoteEnter));
}

TEST_F(EditingStoryTests, ANewScoreIsWrittenFromTheKeyboardUndoneSavedReopenedAndPrinted)
{
    // File > New: the New Score dialog, then an empty score with the caret at its end.
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    view->parentWidget()->resize(900, 500);
    PumpPosted();
    EXPECT_TRUE(Music(view).empty());

    // Four crotchets on the middle line fill the first bar of 4/4; the bar
    // closes and the caret moves on past its bar line.
    for (int i = 0; i < 3; ++i)
        Key(view, Qt::Key_Space);
    EXPECT_EQ(Music(view), (std::vector<Entered> { { 3, 7, 0 }, { 3, 7, 0 }, { 3, 7, 0 } })) << "B, the middle line";
    EXPECT_EQ(BarLines(view), 0);
    Key(view, Qt::Key_Space);
    EXPECT_EQ(Music(view).size(), 4u);
    EXPECT_EQ(BarLines(view), 1) << "the full bar is closed";
    EXPECT_TRUE(view->Caret().AtEndOfPart());
    EXPECT_EQ(UndoText(view), "&Undo typing\tCtrl+Z");

    // A minim from its key two steps up (D), a crotchet from the tool bar, a
    // rest and a note: the second bar closes too.
    Key(view, Qt::Key_2);
    Key(view, Qt::Key_Up);
    Key(view, Qt::Key_Up);
    Key(view, Qt::Key_Space);
    QAction* crotchet = FindAction(frame->Bar(0xE805)->actions(), cmd::EntryBreve + 3);
    ASSERT_NE(crotchet, nullptr);
    crotchet->trigger();
    PumpPosted();
    Key(view, Qt::Key_Space, Qt::ShiftModifier);
    Key(view, Qt::Key_Space);
    const std::vector<Entered> written { { 3, 7, 0 }, { 3, 7, 0 }, { 3, 7, 0 }, { 3, 7, 0 }, { 2, 2, 0 }, { 3, 0, 0 },
        { 3, 2, 0 } };
    EXPECT_EQ(Music(view), written);
    EXPECT_EQ(BarLines(view), 2);
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(messages.empty());

    // The mouse puts the caret on the first note: a click between where the
    // drawer draws it and where it draws the second note.
    const int firstNote = NthCell(view, 0, 0, CellHasNoteOrRest);
    const QPoint from = DrawnPoint(view, 0, firstNote);
    const QPoint to = DrawnPoint(view, 0, NthCell(view, 0, 1, CellHasNoteOrRest));
    ASSERT_LT(from.x(), to.x());
    const QPoint onFirst((from.x() + to.x()) / 2, from.y());
    Click(view, onFirst);
    EXPECT_EQ(view->Caret().CellIndex(), firstNote);
    CScoreDrawer::PointTarget hit;
    POINT logical { onFirst.x(), onFirst.y() };
    view->Drawer().DeviceToLogical(&logical, 1);
    ASSERT_TRUE(view->Drawer().PointToPosition(logical.x, logical.y, hit));
    EXPECT_EQ(hit.position, view->Caret().TimePosition()) << "the caret is where the hit test says";

    // Back to the end with the keys, then onto the last note: it is sharpened
    // (one undo step of its own) and the sharp is drawn.
    Key(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(view->Caret().AtEndOfPart());
    const int lastNote = NthCell(view, 0, 6, CellHasNoteOrRest);
    while (view->Caret().CellIndex() > lastNote || view->Caret().CellOffset() > 0)
        Key(view, Qt::Key_Left);
    ASSERT_EQ(view->Caret().CellIndex(), lastNote);
    const CaretPosition onLast = view->Caret().SavedPosition();
    Char(view, '+');
    EXPECT_EQ(Music(view).back(), (Entered { 3, 2, 1 })) << "D sharp";
    EXPECT_NE(CellItemAt(&view->GetScore()->StrandAt(0).CellAt(lastNote), 0)->info.w1 & 0x0F000000u, 0u)
        << "its sign is drawn";
    Char(view, '-');
    Char(view, '-');
    EXPECT_EQ(Music(view).back(), (Entered { 3, 2, 2 })) << "D flat";
    EXPECT_EQ(view->Caret().SavedPosition(), onLast) << "the caret stays on the note";

    // Undo takes the steps back one by one and puts the caret where each
    // began; redo brings them again.
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_FALSE(Music(view).empty());
    EXPECT_EQ(Music(view).back(), (Entered { 3, 2, 0 }));
    EXPECT_EQ(view->Caret().SavedPosition(), onLast);
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Music(view).empty()) << "the typing was one step";
    EXPECT_EQ(UndoText(view), "&Undo\tCtrl+Z");
    Key(view, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Music(view), written);
    Key(view, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Music(view).back(), (Entered { 3, 2, 2 }));

    // Save, close, reopen: the same music.
    savePath = (root / "written.sx").string();
    Trigger(cmd::FileSaveAs);
    ASSERT_TRUE(std::filesystem::exists(savePath));
    EXPECT_FALSE(view->Document().IsModified());
    const std::vector<Entered> saved = Music(view);
    view->parentWidget()->close(); // the window's close box
    PumpPosted();
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 0);
    ASSERT_TRUE(app->OpenDocumentFile(savePath));
    PumpPosted();
    view = ActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Music(view), saved);
    EXPECT_EQ(BarLines(view), 2);

    // And print it: without a printer the pages go to the PDF file the user
    // names in the save dialog.
    const std::filesystem::path pdf = root / "written.pdf";
    savePath = pdf.string();
    Trigger(cmd::FilePrint);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
}

// The states the enable table puts the view in.
enum class EnableState { kFree, kPlaying, kBlock };

void EnterEnableState(CSxwView* view, EnableState state)
{
    switch (state) {
    case EnableState::kFree:
        break;
    case EnableState::kPlaying:
        view->GetScore()->EditModeSet(Score::kEditPlaying);
        break;
    case EnableState::kBlock:
        view->OnKeyDownNavigate(VK_LEFT, 1); // Shift+Left selects a block
        break;
    }
}

void LeaveEnableState(CSxwView* view, EnableState state)
{
    if (state == EnableState::kPlaying)
        view->GetScore()->EditModeClear(Score::kEditPlaying);
    if (state == EnableState::kBlock) {
        view->Caret().EndBlock();
    }
}

TEST_F(EditingStoryTests, EachEditingCommandIsEnabledExactlyWhenItsConditionHolds)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 3; ++i)
        Key(view, Qt::Key_Space);
    Key(view, Qt::Key_Left); // in the gap after the last note
    Key(view, Qt::Key_Left); // on the last note
    ASSERT_FALSE(view->IsBlockSelected());

    const struct {
        UINT id;
        EnableState off; // a state in which it must be disabled (kFree: enabled)
    } table[] = {
        { cmd::NoteEnter, EnableState::kBlock }, // 0x13: no block
        { cmd::RestEnter, EnableState::kPlaying },
        { 33025, EnableState::kBlock },
        { 33026, EnableState::kPlaying },
        { cmd::EntryFlatten, EnableState::kPlaying }, // the view's chromatic step
        { cmd::EntrySharpen, EnableState::kPlaying },
        { cmd::NoteShowAccidental, EnableState::kPlaying }, // 0x211
        { 32791, EnableState::kPlaying }, // bar accidentals, 0x201
        { 32782, EnableState::kPlaying }, // insert space: own test, not playing
        { 32785, EnableState::kPlaying },
        { 32784, EnableState::kPlaying }, // delete space, 0x1
        { cmd::NoteDot, EnableState::kPlaying }, // 0x11
        { cmd::NoteDoubleDot, EnableState::kPlaying },
        { 33136, EnableState::kPlaying }, // chord repeat, 0x1
    };
    for (const auto& row : table) {
        EXPECT_TRUE(Enabled(row.id)) << row.id << " in the free state";
        EnterEnableState(view, row.off);
        if (row.off == EnableState::kBlock) {
            ASSERT_TRUE(view->IsBlockSelected());
        }
        EXPECT_FALSE(Enabled(row.id)) << row.id << " in state " << static_cast<int>(row.off);
        LeaveEnableState(view, row.off);
    }
    // Item spacing from its menu: one unit before the caret, then taken away.
    Key(view, Qt::Key_End, Qt::ControlModifier);
    Key(view, Qt::Key_Left);
    Key(view, Qt::Key_Left);
    ASSERT_EQ(view->Caret().CellOffset(), 0) << "on the last note";
    const int at = view->Caret().TimePosition();
    Trigger(32785);
    EXPECT_EQ(view->Caret().TimePosition(), at + 1);
    EXPECT_EQ(UndoText(view), "&Undo spacing\tCtrl+Z");
    Trigger(32784);
    EXPECT_EQ(view->Caret().TimePosition(), at);

    // Commands whose operation is not built stay disabled in every state.
    if (const UINT unbuilt = UnbuiltEditCommand(); unbuilt != 0) {
        EXPECT_FALSE(Enabled(unbuilt)) << unbuilt;
    }
    view->Document().SetModifiedFlag(false);
}

TEST_F(EditingStoryTests, AMouseDragSelectsABlockThatSharpenActsOn)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    view->parentWidget()->resize(900, 500);
    PumpPosted();
    for (int i = 0; i < 4; ++i)
        Key(view, Qt::Key_Space);
    ASSERT_EQ(Music(view).size(), 4u);

    // From the first note to the third: a block over the first three notes
    // (the drag ends on the third notehead, half a note width into it).
    const QPoint from = DrawnPoint(view, 0, NthCell(view, 0, 0, CellHasNoteOrRest));
    const QPoint to = DrawnPoint(view, 0, NthCell(view, 0, 2, CellHasNoteOrRest), HalfNoteWidthTenths);
    Drag(view, from, to);
    ASSERT_TRUE(view->IsBlockSelected());
    EXPECT_FALSE(Enabled(cmd::NoteEnter)) << "no entry with a block";

    Char(view, '+');
    const std::vector<Entered> music = Music(view);
    int sharpened = 0;
    for (const Entered& e : music)
        sharpened += e.accidental == 1 ? 1 : 0;
    EXPECT_EQ(sharpened, 3) << "the notes of the block";
    EXPECT_EQ(music.back().accidental, 0) << "the note after the block";
    EXPECT_EQ(UndoText(view), "&Undo chromatic\tCtrl+Z");
    EXPECT_TRUE(view->IsBlockSelected()) << "the block stays selected";
}

TEST_F(EditingStoryTests, AChordPlayedOnTheMidiKeyboardIsEnteredAtTheCaret)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    frame->activateWindow();
    view->setFocus();
    ASSERT_TRUE(PumpUntil([&] { return view->hasFocus(); })) << "the score window has the keyboard";
    // C, E and G from middle C.
    const std::uint32_t keys = 60u | (64u << 8) | (67u << 16) | (0xFFu << 24);
    frame->HandleMessage(WM_SX_MIDICHORD, keys, 0xFFFFFFFFu);
    PumpPosted();
    const Strand& strand = view->GetScore()->StrandAt(0);
    int chords = 0;
    for (const LNK& cell : strand)
        if (CellHasNote(&cell) && CellPitchedCount(&cell) == 3)
            ++chords;
    EXPECT_EQ(chords, 1);
    EXPECT_EQ(UndoText(view), "&Undo typing\tCtrl+Z");
}

TEST_F(EditingStoryTests, AnEnteredNoteIsEchoedUnlessTheKeyboardIsMuted)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    RecordingMidiPort* midi = app->Midi();
    ASSERT_NE(midi, nullptr);
    midi->output = true;
    midi->sent.clear();

    Key(view, Qt::Key_Space);
    ASSERT_FALSE(midi->sent.empty());
    EXPECT_EQ((midi->sent.front() >> 8) & 0xFF, 71u) << "B above middle C";
    EXPECT_EQ((midi->sent.front() >> 16) & 0xFF, 127u) << "velocity";
    PumpUntil([&] { return midi->sent.size() >= 2; }, 2000);
    ASSERT_EQ(midi->sent.size(), 2u) << "the note is released";

    midi->sent.clear();
    Key(view, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_TRUE(midi->sent.empty()) << "a rest is silent";
    app->Settings().SetShowOption(AppSettings::kMuteQwerty, true);
    Key(view, Qt::Key_Space);
    EXPECT_TRUE(midi->sent.empty()) << "muted";
    app->Settings().SetShowOption(AppSettings::kMuteQwerty, false);
    EXPECT_EQ(Music(view).size(), 3u);
}

TEST_F(EditingStoryTests, EntryThroughoutAFullScoreKeepsEveryBarsLength)
{
    const std::string demo = (root / "Demo.sx").string();
    ASSERT_TRUE(WriteDemoScore(demo));
    ASSERT_TRUE(app->OpenDocumentFile(demo));
    PumpPosted();
    CSxwView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    // The bar lengths of every strand, by musical time.
    const auto bars = [view] {
        std::vector<std::vector<int>> all;
        const Score* score = view->GetScore();
        for (int i = 0; i < score->PartCount(); ++i) {
            std::vector<int> lengths { 0 };
            for (const LNK& cell : score->StrandAt(i)) {
                if (CellHasMainBarline(&cell))
                    lengths.push_back(0);
                else if (CellHasNoteOrRest(&cell))
                    lengths.back() += CellDuration(&cell);
            }
            all.push_back(lengths);
        }
        return all;
    };
    const auto before = bars();
    const std::vector<Entered> music = Music(view);
    view->OnKeyDownNavigate(VK_HOME, 2);
    for (int step = 0; step < 60 && !view->Caret().AtEndOfPart(); ++step) {
        Key(view, Qt::Key_Space);
        Key(view, Qt::Key_Space, Qt::ShiftModifier);
        view->OnKeyDownNavigate(VK_RIGHT, 0);
    }
    const auto after = bars();
    EXPECT_EQ(after, before) << "no bar of full music changes its length";
    EXPECT_GT(beeps, 0) << "Space on a note beeps (adding to its chord is not here)";
    EXPECT_NE(Music(view), music) << "Shift+Space turned notes into rests";
    while (Enabled(cmd::EditUndo))
        Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Music(view), music) << "undo gives the music back";
    view->Document().SetModifiedFlag(false);
}

} // namespace

TEST_F(EditingStoryTests, LeftRightAndUpDownWalkTheColumnsOfAChordBeforeLeavingItsCell)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    Key(view, Qt::Key_Space);
    Key(view, Qt::Key_Space);
    Key(view, Qt::Key_Left); // into the gap after the second note
    Key(view, Qt::Key_Left); // on it
    CR& caret = view->Caret();
    ASSERT_TRUE(caret.HighlightsItems());
    ASSERT_EQ(caret.CellOffset(), 0);
    const int noteCell = caret.CellIndex();

    // The second note becomes a chord: the note, a displaced neighbour two
    // steps up and a unison beside it (columns 0, 1, 1).
    LNK* cell = caret.Cell();
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(CellHasNote(cell));
    ITM upper = cell->item;
    ItemSetScaleStep(&upper.word, (ItemScaleStep(&upper.word) + 2) % 7);
    ItemInfoSetOffset(&upper.info, 10);
    ITM unison = cell->item;
    ItemInfoSetOffset(&unison.info, 10);
    CellAddItem(cell, upper);
    CellAddItem(cell, unison);
    ASSERT_EQ(caret.ItemCount(), 3);
    ASSERT_NE(caret.StaveStepAt(1), caret.StaveStepAt(0));
    ASSERT_EQ(caret.StaveStepAt(2), caret.StaveStepAt(0));
    caret.RefreshIndex(true);
    ASSERT_EQ(caret.DisplayWord(), 0);
    const int step = caret.StepOffset();

    // Right: into the second column, the item nearest the caret's step.
    Key(view, Qt::Key_Right);
    EXPECT_EQ(caret.CellIndex(), noteCell);
    EXPECT_EQ(caret.DisplayWord(), 2);
    // Up: the other item at the same step, towards the head; the step stays.
    Key(view, Qt::Key_Up);
    EXPECT_EQ(caret.DisplayWord(), 0);
    EXPECT_EQ(caret.StepOffset(), step);
    // Down: back to the unison.
    Key(view, Qt::Key_Down);
    EXPECT_EQ(caret.DisplayWord(), 2);
    EXPECT_EQ(caret.StepOffset(), step);
    // Left: back to the first column, then out of the cell.
    Key(view, Qt::Key_Left);
    EXPECT_EQ(caret.CellIndex(), noteCell);
    EXPECT_EQ(caret.DisplayWord(), 0);
    Key(view, Qt::Key_Left);
    EXPECT_NE(caret.CellIndex(), noteCell) << "in the gap after the first note";
    EXPECT_EQ(beeps, 0);

    // With groups highlighted the columns are not walked: Right goes onto
    // the chord, into the gap after it, and on.
    ASSERT_TRUE(app->Router().Dispatch(cmd::CaretModeCompound));
    PumpPosted();
    Key(view, Qt::Key_Right);
    EXPECT_EQ(caret.CellIndex(), noteCell);
    EXPECT_EQ(caret.CellOffset(), 0);
    Key(view, Qt::Key_Right);
    EXPECT_EQ(caret.CellIndex(), noteCell);
    EXPECT_GT(caret.CellOffset(), 0);
    Key(view, Qt::Key_Right);
    EXPECT_NE(caret.CellIndex(), noteCell);
}

TEST_F(EditingStoryTests, RightAtTheEndOfThePartAddsSpaceAsOneUndoableStep)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    Key(view, Qt::Key_Space);
    Key(view, Qt::Key_Space);
    ASSERT_TRUE(view->Caret().AtEndOfPart());
    const std::vector<Entered> music = Music(view);
    const std::string typing = UndoText(view);
    const int cells = static_cast<int>(view->GetScore()->StrandAt(0).Count());

    Key(view, Qt::Key_Right);
    EXPECT_EQ(beeps, 0) << "space was added, so the move is no failure";
    EXPECT_EQ(UndoText(view), "&Undo spacing\tCtrl+Z") << "the space is its own undo step";
    EXPECT_EQ(Music(view), music) << "no note or rest comes with the space";

    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(UndoText(view), typing);
    EXPECT_EQ(static_cast<int>(view->GetScore()->StrandAt(0).Count()), cells);
    EXPECT_EQ(Music(view), music);
}

TEST_F(EditingStoryTests, SpaceOnANoteBuildsAChordAndTheDotKeysDotIt)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    // Ctrl+Space enters B and keeps the caret on it; two steps up and Space
    // puts D into the same cell.
    Key(view, Qt::Key_Space, Qt::ControlModifier);
    const int noteCell = view->Caret().CellIndex();
    ASSERT_TRUE(CellHasNote(view->Caret().Cell()));
    Key(view, Qt::Key_Up);
    Key(view, Qt::Key_Up);
    Key(view, Qt::Key_Space);
    const LNK& chord = view->GetScore()->StrandAt(0).CellAt(noteCell);
    ASSERT_EQ(CellPitchedCount(&chord), 2);
    EXPECT_EQ(ItemScaleStep(&CellItemAt(&chord, 0)->word), 2) << "D on top";
    EXPECT_EQ(ItemScaleStep(&CellItemAt(&chord, 1)->word), 7) << "B below";
    EXPECT_EQ(view->Caret().CellIndex(), noteCell) << "the caret stays on the chord";
    EXPECT_EQ(Music(view).size(), 1u);
    EXPECT_EQ(beeps, 0);
    // The same step again beeps and changes nothing.
    Key(view, Qt::Key_Space);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(CellPitchedCount(&view->GetScore()->StrandAt(0).CellAt(noteCell)), 2);

    // To the end of the part; the apostrophe dots the chord, the double
    // quote gives it two dots; all of it one "typing" step.
    Key(view, Qt::Key_End, Qt::ControlModifier);
    Char(view, '\'');
    EXPECT_EQ(ItemDots(&CellItemAt(&view->GetScore()->StrandAt(0).CellAt(noteCell), 0)->word), 1);
    EXPECT_EQ(ItemDots(&CellItemAt(&view->GetScore()->StrandAt(0).CellAt(noteCell), 1)->word), 1)
        << "every head of the chord";
    QTest::keyClick(view, '"', Qt::ShiftModifier); // Shift and the quote key, as typed
    PumpPosted();
    EXPECT_EQ(ItemDots(&CellItemAt(&view->GetScore()->StrandAt(0).CellAt(noteCell), 0)->word), 2);
    EXPECT_TRUE(view->Caret().AtEndOfPart());
    EXPECT_EQ(UndoText(view), "&Undo typing\tCtrl+Z");
    // The next note goes in after the double-dotted chord and is drawn to its right.
    Key(view, Qt::Key_Space);
    const int next = NthCell(view, 0, 1, CellHasNoteOrRest);
    EXPECT_LT(DrawnPoint(view, 0, noteCell).x(), DrawnPoint(view, 0, next).x());

    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Music(view).empty());
    Key(view, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_EQ(Music(view).size(), 2u);
    EXPECT_EQ(CellPitchedCount(&view->GetScore()->StrandAt(0).CellAt(noteCell)), 2);
    view->Document().SetModifiedFlag(false);
}

TEST_F(EditingStoryTests, DeleteSpaceWithABlockTakesOutTheBlocksExcessSpace)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 3; ++i)
        Key(view, Qt::Key_Space);
    Key(view, Qt::Key_Left); // in the gap after the last note
    Key(view, Qt::Key_Left); // on it
    const int third = NthCell(view, 0, 2, CellHasNoteOrRest);
    ASSERT_EQ(view->Caret().CellIndex(), third);
    auto positionOf = [view](int cell) {
        STATE at(view->GetScore(), 0);
        at.MoveToCell(cell, 0);
        return at.TimePosition();
    };
    const int packed = positionOf(third);
    const int packedX = DrawnPoint(view, 0, third).x();
    Trigger(32785);
    Trigger(32785);
    ASSERT_EQ(positionOf(third), packed + 2);
    EXPECT_GT(DrawnPoint(view, 0, third).x(), packedX) << "the widened gap is drawn";

    // A block from the second note over the widened gap; Item > Spacing >
    // Delete compresses it.
    const int second = NthCell(view, 0, 1, CellHasNoteOrRest);
    for (int guard = 0; guard < 20 && !(view->Caret().CellIndex() == second && view->Caret().CellOffset() == 0);
         ++guard)
        Key(view, Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_EQ(view->Caret().CellIndex(), second);
    ASSERT_TRUE(view->IsBlockSelected());
    ASSERT_TRUE(Enabled(32784));
    const int before = beeps;
    Trigger(32784);
    EXPECT_EQ(beeps, before);
    EXPECT_EQ(positionOf(third), packed) << "the excess space is gone";
    EXPECT_EQ(DrawnPoint(view, 0, third).x(), packedX);
    EXPECT_TRUE(view->IsBlockSelected()) << "the block stays selected";
    EXPECT_EQ(UndoText(view), "&Undo spacing\tCtrl+Z");
    EXPECT_EQ(Music(view).size(), 3u);

    // Again: nothing left to take out, still no beep and nothing moves.
    Trigger(32784);
    EXPECT_EQ(positionOf(third), packed);

    // The spacing steps in a row undo together, back to the typed notes;
    // redo brings the compressed state.
    view->Caret().EndBlock();
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(UndoText(view), "&Undo typing\tCtrl+Z");
    EXPECT_EQ(positionOf(third), packed);
    EXPECT_EQ(Music(view).size(), 3u);
    Key(view, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(positionOf(third), packed);
    EXPECT_EQ(UndoText(view), "&Undo spacing\tCtrl+Z");
    view->Document().SetModifiedFlag(false);
}

void PutCaretOn(CSxwView* view, int cell)
{
    CaretPosition place = view->Caret().SavedPosition();
    place.strand = 0;
    place.cell = cell;
    place.offset = 0;
    view->Caret().GoTo(place);
}

TEST_F(EditingStoryTests, AltLeftAndRightPullACellOfMarksBetweenItsNeighbours)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    Key(view, Qt::Key_Space);
    Key(view, Qt::Key_Space);
    // A "p" alone in a cell, 4 units after the first note.
    Score* score = view->GetScore();
    Strand& strand = score->StrandAt(0);
    const int first = NthCell(view, 0, 0, CellHasNoteOrRest);
    const int second = NthCell(view, 0, 1, CellHasNoteOrRest);
    const int gap = CellStoredDuration(&strand.CellAt(second));
    ASSERT_GT(gap, 6);
    LNK mark(NOTE(0xF00015F2u));
    mark.SetDuration(4);
    strand.CellAt(second).SetDuration(gap - 4);
    strand.InsertAt(second, mark);
    score->RebuildBarIndex(0);
    score->RebuildLineTable();
    const int markCell = second;
    auto positionOf = [view](int cell) { // the score object changes with undo
        STATE at(view->GetScore(), 0);
        at.MoveToCell(cell, 0);
        return at.TimePosition();
    };
    const int firstAt = positionOf(first);
    const int noteAt = positionOf(markCell + 1);
    PutCaretOn(view, markCell);
    ASSERT_EQ(positionOf(markCell), firstAt + 4);

    Key(view, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(positionOf(markCell), firstAt + 3) << "one unit earlier";
    EXPECT_EQ(positionOf(markCell + 1), noteAt) << "the next note keeps its place";
    EXPECT_EQ(view->Caret().CellIndex(), markCell) << "the caret stays on the mark";
    EXPECT_EQ(UndoText(view), "&Undo spacing\tCtrl+Z");
    Key(view, Qt::Key_Right, Qt::AltModifier);
    Key(view, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(positionOf(markCell), firstAt + 5);
    EXPECT_EQ(beeps, 0);
    // Never onto the first note: at one unit after it the pull beeps.
    for (int i = 0; i < 4; ++i)
        Key(view, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(positionOf(markCell), firstAt + 1);
    EXPECT_EQ(beeps, 0);
    Key(view, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(positionOf(markCell), firstAt + 1);
    EXPECT_EQ(beeps, 1);

    // A note is not pulled.
    PutCaretOn(view, first);
    Key(view, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(positionOf(first), firstAt);
    EXPECT_EQ(beeps, 2);

    // Undo puts the mark back where it was.
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(positionOf(markCell), firstAt + 4);
    EXPECT_EQ(Music(view).size(), 2u);
    view->Document().SetModifiedFlag(false);
}

// Pixels of the view's picture that are neither grey nor white: the
// highlight colour, within a box around a point.
int ColouredPixelsNear(CSxwView* view, QPoint at, int half)
{
    view->viewport()->repaint();
    PumpPosted();
    const QImage& image = view->Surface();
    int n = 0;
    for (int y = std::max(0, at.y() - half); y < std::min(image.height(), at.y() + half); ++y)
        for (int x = std::max(0, at.x() - half); x < std::min(image.width(), at.x() + half); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() != c.green() || c.green() != c.blue())
                ++n;
        }
    return n;
}

TEST_F(EditingStoryTests, TheCaretMarksTheItemItStandsOnAndTheMarkFollowsIt)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    view->parentWidget()->resize(900, 500);
    frame->activateWindow();
    view->setFocus(); // the caret shows while its view has the focus
    PumpPosted();
    ASSERT_GT(view->Caret().ShowCount(), 0);
    Key(view, Qt::Key_Space);
    Key(view, Qt::Key_Space);
    const int first = NthCell(view, 0, 0, CellHasNoteOrRest);
    const int second = NthCell(view, 0, 1, CellHasNoteOrRest);
    const QPoint firstAt = DrawnPoint(view, 0, first);
    const QPoint secondAt = DrawnPoint(view, 0, second);
    const int half = std::max(4, (secondAt.x() - firstAt.x()) / 3);
    // At the end of the part no note is marked.
    ASSERT_TRUE(view->Caret().AtEndOfPart());
    EXPECT_EQ(ColouredPixelsNear(view, secondAt, half), 0);
    EXPECT_EQ(ColouredPixelsNear(view, firstAt, half), 0);

    // In the gap after the second note nothing is marked; on it the note is
    // drawn in the highlight colour.
    Key(view, Qt::Key_Left);
    ASSERT_EQ(view->Caret().CellIndex(), second);
    ASSERT_GT(view->Caret().CellOffset(), 0);
    EXPECT_EQ(ColouredPixelsNear(view, secondAt, half), 0);
    Key(view, Qt::Key_Left);
    ASSERT_EQ(view->Caret().CellIndex(), second);
    EXPECT_GT(ColouredPixelsNear(view, secondAt, half), 0);
    EXPECT_EQ(ColouredPixelsNear(view, firstAt, half), 0);
    // The marker follows the caret to the first note.
    while (view->Caret().CellIndex() != first || view->Caret().CellOffset() > 0)
        Key(view, Qt::Key_Left);
    EXPECT_GT(ColouredPixelsNear(view, firstAt, half), 0);
    EXPECT_EQ(ColouredPixelsNear(view, secondAt, half), 0);
}

TEST_F(EditingStoryTests, TheCaretSnapsOntoTheNearestHeadOfAChord)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    Key(view, Qt::Key_Space, Qt::ControlModifier); // B, the caret stays on it
    Key(view, Qt::Key_Up);
    Key(view, Qt::Key_Up);
    Key(view, Qt::Key_Space); // D joins: the chord D over B
    CR& caret = view->Caret();
    ASSERT_EQ(CellPitchedCount(caret.Cell()), 2);
    // B highlighted, the caret three steps above D: a strict snap refuses
    // (B is not at the caret's step), a plain one takes B and its step.
    caret.SetItemIndex(1);
    caret.SetStep(5);
    EXPECT_FALSE(caret.SnapToItem(true));
    EXPECT_EQ(caret.StepOffset(), 5);
    EXPECT_TRUE(caret.SnapToItem(false));
    EXPECT_EQ(caret.StepOffset(), 0);
    EXPECT_EQ(caret.DisplayWord(), 1);
    // The pitch snap follows the highlighted head, D.
    caret.SetItemIndex(0);
    caret.SetStep(-3);
    EXPECT_TRUE(caret.SnapToPitch());
    EXPECT_EQ(caret.StepOffset(), 2);
    EXPECT_EQ(ItemScaleStep(&CellItemAt(caret.Cell(), caret.DisplayWord())->word), 2);
    // In the gap after the chord there is nothing to snap onto.
    Key(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_FALSE(caret.SnapToItem(false));
    EXPECT_FALSE(caret.SnapToPitch());
    view->Document().SetModifiedFlag(false);
}

// The height stored with the strand's first hairpin start; INT_MIN when none.
int HairpinStartHeight(const CSxwView* view)
{
    for (const LNK& cell : view->GetScore()->StrandAt(0)) {
        if (!CellHasHairpinStart(&cell))
            continue;
        for (const CPT* node = &cell; node != nullptr; node = node->next)
            if (ItemIsHairpin(&node->item.word))
                return InfoHighHalf(&node->item.info);
    }
    return std::numeric_limits<int>::min();
}

TEST_F(EditingStoryTests, AHairpinUnderTheMusicFollowsANoteAddedBelowIt)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 3; ++i)
        Key(view, Qt::Key_Space);
    // A hairpin below the three notes, at the height they give it now.
    BLOC range(view->Caret());
    range.Start().MoveToStart(0);
    range.Start().MoveToCell(NthCell(view, 0, 0, CellHasNoteOrRest), 0);
    range.End() = range.Start();
    range.End().MoveToCell(NthCell(view, 0, 2, CellHasNoteOrRest), 0);
    range.ScopeCurrentStrandOnly();
    ASSERT_TRUE(range.CreateHairpin(1, 4, 2, 0));
    view->GetScore()->RebuildBarIndex(0);
    STATE placeAt(view->GetScore(), 0);
    placeAt.MoveToCell(NthCell(view, 0, 0, CellHasNoteOrRest) - 1, 0);
    while (!placeAt.HasHairpinStart() && !placeAt.AtEndOfPart())
        placeAt.StepForward(MoveCurrentStrandOnly);
    ASSERT_TRUE(placeAt.HasHairpinStart());
    const auto [low, high] = placeAt.StaveExtent(StaveGaps());
    ASSERT_TRUE(placeAt.PlaceHairpin(0, low, high, 0));
    const int before = HairpinStartHeight(view);
    ASSERT_NE(before, std::numeric_limits<int>::min());

    // Eight steps under the second note, Space: the chord reaches far below
    // the stave and the hairpin goes down with it.
    const int second = NthCell(view, 0, 1, CellHasNoteOrRest);
    while (view->Caret().CellIndex() != second || view->Caret().CellOffset() > 0)
        Key(view, Qt::Key_Left);
    for (int i = 0; i < 10; ++i)
        Key(view, Qt::Key_Down);
    Key(view, Qt::Key_Space);
    ASSERT_EQ(CellPitchedCount(&view->GetScore()->StrandAt(0).CellAt(second)), 2);
    EXPECT_LT(HairpinStartHeight(view), before) << "the hairpin moved below the new note";
    view->Document().SetModifiedFlag(false);
}

TEST_F(EditingStoryTests, CtrlShiftDownAndUpWalkBetweenAStrandAndItsLyricLines)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    Key(view, Qt::Key_Space);
    // One strand and no lyric line: nowhere to go, a beep each way.
    Key(view, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(beeps, 1);
    Key(view, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(view->LyricLineWanted(), -1);

    // Two lyric lines below the stave: Down asks for the upper one.
    Score* score = view->GetScore();
    const auto part = static_cast<std::int16_t>(score->Parts().Id(0));
    const std::int16_t second = score->Parts().LyricLineMap().Add(part, 2);
    const std::int16_t first = score->Parts().LyricLineMap().Add(part, 1);
    ASSERT_NE(first, second);
    Key(view, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(view->LyricLineWanted(), first) << "the line nearest the stave first";
    EXPECT_EQ(view->Caret().CurrentStrand(), 0);
}
