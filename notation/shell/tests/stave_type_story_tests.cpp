// Score > Stave... and Score > Instrument... on a percussion stave as a user
// meets them on the real main window: the stave type dialog changes the
// stave's kind as one undoable edit, and the percussion assignment dialog
// edits the stave's instrument map.
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/dialogs/chord_selector.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/dialogs/percussion_dialogs.h"
#include "notation/dialogs/stave_type_dialog.h"
#include "notation/score/percussion_map.h"
#include "notation/score/score.h"
#include "notation/score/score_structure.h"
#include "notation/model/app_services.h"
#include "notation/model/app_settings.h"
#include "notation/model/cell_tests.h"
#include "notation/model/chord_word.h"
#include "notation/model/item_fields.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"
#include "notation/model/item_words.h"
#include "notation/model/chord_word.h"
#include "notation/model/value_pair.h"
#include "notation/render/layout_probe.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class StaveTypeStoryTests : public StoryFixture {
protected:
    StaveTypeStoryTests()
        : StoryFixture("stave-types")
    {
        acceptNewScore = true;
        triggerCheck = TriggerCheck::kActionEnabled;
    }
    int AnswerDialog(QDialog& dialog) override
    {
        if (dynamic_cast<CNewScoreDlg*>(&dialog) != nullptr)
            return Accept(dialog);
        if (answer) {
            auto run = std::move(answer);
            answer = {};
            return run(dialog);
        }
        return static_cast<int>(QDialog::Rejected);
    }
    // Questions are answered Yes, warnings OK; saving at the close: No.
    int AnswerMessage(MessageBoxRequest& r) override
    {
        messages.push_back(r.text);
        return AnswerYesOrOk(r);
    }

    CSxwView* NewScoreWithNotes()
    {
        FindMenuAction(frame->menuBar()->actions(), cmd::FileNew)->trigger();
        PumpPosted();
        auto* view = dynamic_cast<CSxwView*>(frame->ActiveScoreView());
        if (view != nullptr)
            for (int i = 0; i < 4; ++i) {
                QTest::keyClick(view, Qt::Key_Space);
                PumpPosted();
            }
        return view;
    }
    // Picks the stave type's radio button with the mouse and presses OK (or
    // Cancel); `seen` tells that the stave type dialog came.
    void AnswerStaveType(int radio, bool ok, bool& seen)
    {
        answer = [radio, ok, &seen](QDialog& d) {
            auto* dialog = dynamic_cast<CStaveTypeDlg*>(&d);
            seen = dialog != nullptr;
            if (dialog == nullptr)
                return static_cast<int>(QDialog::Rejected);
            QTest::mouseClick(dialog->Radio(radio), Qt::LeftButton);
            if (ok)
                d.accept();
            else
                d.reject();
            return d.result();
        };
    }
    struct StaveState {
        char kind;
        int channel;
        int clef;
        int startClef;
        bool operator==(const StaveState&) const = default;
    };
    static StaveState StateOf(CSxwView* view)
    {
        Score* score = view->GetScore();
        STATE start(score, 0);
        return StaveState { score->Structure().StaveKind(0), score->Parts().MidiChannel(0),
            score->Parts().Clef(0).code, start.ClefAt(MoveForward).code };
    }
    static int AssignedPlaces(const PercussionMap* map)
    {
        int n = 0;
        for (int i = 0; map != nullptr && i < PercussionMap::kEntryCount; ++i)
            n += map->EntryAt(i).IsAssigned() ? 1 : 0;
        return n;
    }

    std::function<int(QDialog&)> answer;
};

TEST_F(StaveTypeStoryTests, StaveCommandChangesTheKindAsOneUndoableEdit)
{
    CSxwView* view = NewScoreWithNotes();
    ASSERT_NE(view, nullptr);
    const StaveState before = StateOf(view);
    ASSERT_EQ(before.kind, '5');
    ASSERT_EQ(before.startClef, kClefTreble);

    // Cancel after picking another kind: nothing changes, no warning.
    bool seen = false;
    AnswerStaveType(1, false, seen);
    Trigger(cmd::ScoreStaveType);
    EXPECT_TRUE(seen);
    EXPECT_EQ(StateOf(view), before);
    EXPECT_TRUE(messages.empty());

    // OK on "1 line percussion stave": the conversion question and the
    // no-assignment warning, then a percussion stave on channel 10.
    AnswerStaveType(1, true, seen);
    Trigger(cmd::ScoreStaveType);
    EXPECT_TRUE(seen);
    EXPECT_EQ(messages.size(), 2u);
    const StaveState percussion = StateOf(view);
    EXPECT_EQ(percussion.kind, '1');
    EXPECT_EQ(percussion.channel, 9);
    EXPECT_EQ(percussion.clef, kClefPercussion);
    EXPECT_EQ(percussion.startClef, kClefPercussion);

    // One undo step brings the standard stave back whole.
    Undo(view);
    EXPECT_EQ(StateOf(view), before);

    // OK on the stave's own kind keeps the part's channel and transposition.
    view->GetScore()->Parts().SetPartMidiChannel(0, 3);
    view->GetScore()->Parts().SetTransposition(0, ValuePair { 2, 0 });
    AnswerStaveType(0, true, seen);
    Trigger(cmd::ScoreStaveType);
    EXPECT_EQ(view->GetScore()->Parts().MidiChannel(0), 3);
    EXPECT_EQ(view->GetScore()->Parts().TranspositionKey(0), 2);

    // Back and forth: percussion to standard sets the treble clef again.
    AnswerStaveType(5, true, seen);
    Trigger(cmd::ScoreStaveType);
    EXPECT_EQ(StateOf(view).kind, 'P');
    AnswerStaveType(0, true, seen);
    Trigger(cmd::ScoreStaveType);
    const StaveState standard = StateOf(view);
    EXPECT_EQ(standard.kind, '5');
    EXPECT_EQ(standard.clef, kClefTreble);
    EXPECT_EQ(standard.startClef, kClefTreble);
}

// Notes on a stave that becomes a chord-symbol stave go with its name; a
// stave that becomes a percussion stave keeps its notes on the middle line.
TEST_F(StaveTypeStoryTests, StaveCommandConvertsTheMusicOfTheStave)
{
    CSxwView* view = NewScoreWithNotes();
    ASSERT_NE(view, nullptr);
    // Undo puts another score in the view: look it up each time.
    const auto structure = [view]() -> ScoreStructure& { return view->GetScore()->Structure(); };
    structure().SetStaveName(0, "Flute");
    const auto notes = [view] {
        int n = 0;
        for (const LNK& cell : view->GetScore()->StrandAt(0))
            n += CellHasNote(&cell) ? 1 : 0;
        return n;
    };
    ASSERT_EQ(notes(), 4);

    bool seen = false;
    AnswerStaveType(6, true, seen);
    Trigger(cmd::ScoreStaveType);
    EXPECT_EQ(structure().StaveKind(0), 'C');
    EXPECT_EQ(notes(), 0);
    EXPECT_EQ(structure().StaveName(0), "");
    EXPECT_EQ(StateOf(view).startClef, kClefNone);
    Undo(view);
    EXPECT_EQ(notes(), 4);
    EXPECT_EQ(structure().StaveName(0), "Flute");

    AnswerStaveType(3, true, seen);
    Trigger(cmd::ScoreStaveType);
    EXPECT_EQ(structure().StaveKind(0), '3');
    EXPECT_EQ(notes(), 4);
    EXPECT_EQ(structure().StaveName(0), "Flute");
}

// On a percussion stave the accidental commands alter the instrument's
// sound, and their menu entries say so; back on a standard stave they are
// the accidentals again.
TEST_F(StaveTypeStoryTests, AccidentalMenuEntriesSpeakOfSoundsOnAPercussionStave)
{
    CSxwView* view = NewScoreWithNotes();
    ASSERT_NE(view, nullptr);
    struct Row {
        UINT id;
        const char* standard;
        const char* percussion;
    };
    const Row rows[] = {
        { cmd::EntrySharpen, "&Sharpen\t+", "Modify &sound (+)\t+" },
        { cmd::EntryFlatten, "&Flatten\t-", "Modi&fy sound (-)\t-" },
        { cmd::NoteShowAccidental, "&Accidental\t@", "Modific&ation\t@" },
        { cmd::BarAccidentals, "&Accidentals\tCtrl+A", "Modific&ations\tCtrl+A" },
    };
    const auto menuText = [this](UINT id) {
        QAction* entry = FindAction(frame->menuBar()->actions(), id);
        EXPECT_NE(entry, nullptr) << id;
        CCmdUI ui(id, CCmdUI::Kind::MenuItem, entry != nullptr ? Cp1252FromQString(entry->text()) : std::string());
        app->Router().Update(ui);
        return ui.Text();
    };
    for (const Row& row : rows)
        EXPECT_EQ(menuText(row.id), row.standard);

    bool seen = false;
    AnswerStaveType(1, true, seen);
    Trigger(cmd::ScoreStaveType);
    ASSERT_EQ(StateOf(view).kind, '1');
    for (const Row& row : rows)
        EXPECT_EQ(menuText(row.id), row.percussion);

    Undo(view);
    ASSERT_EQ(StateOf(view).kind, '5');
    for (const Row& row : rows)
        EXPECT_EQ(menuText(row.id), row.standard);
}

TEST_F(StaveTypeStoryTests, InstrumentOnAPercussionStaveEditsItsAssignments)
{
    CSxwView* view = NewScoreWithNotes();
    ASSERT_NE(view, nullptr);
    bool seen = false;
    AnswerStaveType(5, true, seen);
    Trigger(cmd::ScoreStaveType);
    ASSERT_EQ(StateOf(view).kind, 'P');
    // Every place plays a snare drum.
    PercussionMap full;
    PercussionEntry snare;
    snare.keys = 38;
    for (int i = 0; i < PercussionMap::kEntryCount; ++i)
        full.SetEntryAt(i, snare);
    view->GetScore()->Structure().SetStavePercussionMap(0, &full);
    const auto map = [view] { return view->GetScore()->Structure().StavePercussionMap(0); };

    // Cancel after removing the current place's instrument: the map stays.
    bool ok = false;
    const std::function<int(QDialog&)> assign = [&seen, &ok](QDialog& d) {
        seen = dynamic_cast<CPercussionAssignDlg*>(&d) != nullptr;
        if (!seen)
            return static_cast<int>(QDialog::Rejected);
        QTest::mouseClick(FindControlAs<QPushButton>(&d, CPercussionAssignDlg::kRemove), Qt::LeftButton);
        if (ok)
            d.accept();
        else
            d.reject();
        return d.result();
    };
    seen = false;
    answer = assign;
    Trigger(cmd::ScoreInstrument);
    EXPECT_TRUE(seen);
    EXPECT_EQ(AssignedPlaces(map()), PercussionMap::kEntryCount);

    // OK: the stave loses that one assignment; undo gives it back.
    ok = true;
    answer = assign;
    const std::string undoBefore = view->Document().Document().MenuText(cmd::EditUndo);
    seen = false;
    Trigger(cmd::ScoreInstrument);
    EXPECT_TRUE(seen);
    EXPECT_EQ(AssignedPlaces(map()), PercussionMap::kEntryCount - 1);
    EXPECT_NE(view->Document().Document().MenuText(cmd::EditUndo), undoBefore);
    Undo(view);
    EXPECT_EQ(AssignedPlaces(map()), PercussionMap::kEntryCount);
}

// ")" turns the rhythm slashes of a chord-symbol stave on and off as an
// undoable edit; with the preferences hiding repeated chord symbols
// a repeat is hidden without rhythm and shown with it. Off a chord-symbol
// stave the key does nothing.
TEST_F(StaveTypeStoryTests, ChordRhythmKeyTogglesTheSlashesOfAChordSymbolStave)
{
    CSxwView* view = NewScoreWithNotes();
    ASSERT_NE(view, nullptr);
    const auto structure = [view]() -> ScoreStructure& { return view->GetScore()->Structure(); };
    const auto rhythmKey = [view] {
        QTest::keyClick(view, ')', Qt::ShiftModifier);
        PumpPosted();
    };
    const std::uint32_t flags = structure().StaveFlags(0);
    rhythmKey();
    EXPECT_EQ(structure().StaveFlags(0), flags) << "a standard stave has no chord rhythm";

    bool seen = false;
    AnswerStaveType(6, true, seen);
    Trigger(cmd::ScoreStaveType);
    ASSERT_EQ(structure().StaveKind(0), 'C');
    ASSERT_FALSE(structure().IsDoubleChordStave(0));
    // The same chord symbol (C major) on two cells of the stave's music.
    int placed = 0;
    for (LNK& cell : view->GetScore()->StrandAt(0)) {
        if (placed < 2 && CellStoredDuration(&cell) >= 0 && CellHasTimedItem(&cell)) {
            cell.AppendItem(ITM { ChordWordMake(1, 0, 0, 0, 0, 0, 0, 0, 0), ItemInfo {} });
            ++placed;
        }
    }
    const auto hiddenChords = [view] {
        int shown = 0;
        int hidden = 0;
        for (const LNK& cell : view->GetScore()->StrandAt(0))
            for (const CPT* p = &cell; p != nullptr; p = p->next)
                if (ItemIsChordSymbolWord(&p->item.word))
                    (field::hid.Get(p->item.word.w) == 7 ? hidden : shown) += 1;
        return std::pair<int, int> { shown, hidden };
    };
    const auto [chords, none] = hiddenChords();
    ASSERT_GE(chords + none, 2) << "the same chord entered again";

    AppSettings* options = GlobalOptions();
    ASSERT_NE(options, nullptr);
    const std::uint32_t show = options->ShowOptions();
    options->SetShowOptions(show | 0x8000u);
    rhythmKey();
    EXPECT_TRUE(structure().IsDoubleChordStave(0));
    EXPECT_EQ(hiddenChords().second, 0) << "with rhythm every symbol shows";
    rhythmKey();
    EXPECT_FALSE(structure().IsDoubleChordStave(0));
    EXPECT_GT(hiddenChords().second, 0) << "without rhythm the repeats hide";
    // Edits of one label in a row are one undo step: Undo goes back to the
    // standard stave.
    EXPECT_NE(view->Document().Document().MenuText(cmd::EditUndo).find("score format"), std::string::npos);
    Undo(view);
    EXPECT_EQ(structure().StaveKind(0), '5');
    EXPECT_FALSE(structure().IsDoubleChordStave(0));
    options->SetShowOptions(show);
}

// On a chord-symbol stave Space enters the current chord at the caret's
// root, Up moves the root a step, "/" repeats the last chord symbol, and
// Ctrl+Z takes the typing back.
TEST_F(StaveTypeStoryTests, SpaceOnAChordStaveEntersChordSymbolsAtTheCaretsRoot)
{
    FindMenuAction(frame->menuBar()->actions(), cmd::FileNew)->trigger();
    PumpPosted();
    auto* view = dynamic_cast<CSxwView*>(frame->ActiveScoreView());
    ASSERT_NE(view, nullptr);
    bool seen = false;
    AnswerStaveType(6, true, seen);
    Trigger(cmd::ScoreStaveType);
    ASSERT_EQ(view->GetScore()->Structure().StaveKind(0), 'C');

    const auto symbols = [view] {
        std::vector<NOTE> out;
        for (const LNK& cell : view->GetScore()->StrandAt(0))
            for (const CPT* node = &cell; node != nullptr; node = node->next)
                if (ItemIsChordSymbol(&node->item.word))
                    out.push_back(node->item.word);
        return out;
    };
    const auto key = [view](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(view, k, m);
        PumpPosted();
    };
    ASSERT_TRUE(symbols().empty());
    // New chord (F11): a minor chord chosen in the chord selector.
    bool selector = false;
    answer = [&selector](QDialog& d) {
        auto* chooser = dynamic_cast<CChordSelectorDlg*>(&d);
        selector = chooser != nullptr;
        if (chooser == nullptr)
            return static_cast<int>(QDialog::Rejected);
        chooser->Refresh(ChordWordMake(1, 0, 1, 1, 0, 0, 0, 0, 0));
        chooser->accept();
        return chooser->result();
    };
    key(Qt::Key_F11);
    EXPECT_TRUE(selector) << "F11 opens the chord selector";
    std::vector<NOTE> entered = symbols();
    ASSERT_EQ(entered.size(), 1u) << "the chosen chord is entered at once";
    EXPECT_EQ(ChordQuality(&entered[0]), 1) << "the chosen minor chord";
    key(Qt::Key_Space);
    entered = symbols();
    ASSERT_EQ(entered.size(), 2u) << "Space enters the current chord again";
    const int firstRoot = static_cast<int>(field::scl.Get(entered[1].w));
    EXPECT_NE(firstRoot, 0);
    EXPECT_GT(ItemDuration(&entered[1]), 0) << "a timed symbol";
    EXPECT_EQ(ChordQuality(&entered[1]), 1);

    key(Qt::Key_Up);
    key(Qt::Key_Space);
    entered = symbols();
    ASSERT_EQ(entered.size(), 3u);
    EXPECT_EQ(static_cast<int>(field::scl.Get(entered[2].w)), firstRoot % 7 + 1) << "one step up, one degree up";

    QTest::keyClick(view, '/');
    PumpPosted();
    entered = symbols();
    ASSERT_EQ(entered.size(), 4u) << "Chord repeat";
    EXPECT_TRUE(ChordWordEquals(&entered[3], &entered[2]));

    // The symbols are drawn one after the other.
    std::vector<int> cells;
    const Strand& strand = view->GetScore()->StrandAt(0);
    for (int i = 0; i < strand.Count(); ++i)
        if (CellHasChordSymbol(&strand.CellAt(i)))
            cells.push_back(i);
    ASSERT_EQ(cells.size(), 4u);
    STATE a(view->GetScore(), 0);
    a.MoveToCell(cells[1], MoveCurrentStrandOnly);
    STATE b(view->GetScore(), 0);
    b.MoveToCell(cells[2], MoveCurrentStrandOnly);
    EXPECT_LT(view->Drawer().PositionToPoint(0, a.TimePosition(), 0).x,
        view->Drawer().PositionToPoint(0, b.TimePosition(), 0).x);

    // Shift+Space: a rest after the chords; on a chord symbol, a rest of its
    // length in its place; Space on that rest, a chord there again.
    const auto rests = [view] {
        int n = 0;
        for (const LNK& cell : view->GetScore()->StrandAt(0))
            n += CellFindItem(&cell, ItemIsVisibleRestLike) != nullptr ? 1 : 0;
        return n;
    };
    ASSERT_EQ(rests(), 0);
    key(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(rests(), 1);
    EXPECT_EQ(symbols().size(), 4u);
    view->CaretGoTo(CaretPosition { 0, cells[1], 0, 0 });
    key(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(symbols().size(), 3u);
    EXPECT_EQ(rests(), 2);
    EXPECT_TRUE(CellFindItem(&view->GetScore()->StrandAt(0).CellAt(cells[1]), ItemIsVisibleRestLike) != nullptr);
    view->CaretGoTo(CaretPosition { 0, cells[1], 0, 0 });
    key(Qt::Key_Space);
    EXPECT_EQ(symbols().size(), 4u);
    EXPECT_EQ(rests(), 1);
    EXPECT_TRUE(CellHasChordSymbol(&view->GetScore()->StrandAt(0).CellAt(cells[1])));

    // Printed: four chord symbols and the rest after them, one mark each.
    LayoutProbe probe;
    PrintScorePage(view, 150, 0, &probe);
    int drawnRests = 0;
    for (const DrawnMark& m : probe.Marks())
        drawnRests += m.kind == DrawnKind::kRest && m.page == 0 ? 1 : 0;
    EXPECT_EQ(drawnRests, 1);
    // The page checker looks for stave lines, which a chord-symbol stave has none of.
    EXPECT_EQ(PrintAndMeasure(view, "chord-rests").Report({ { 1, "blank", 0, "a stave without lines" } }), "");

    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_LT(symbols().size(), 4u) << "undone";
}

} // namespace
