// The editing commands on scores of several staves, as a musician meets them
// on the real main window: what a mouse drag selects, what the menus offer,
// ties, the caret in an empty lower stave, Combine strands, octave moves in
// a chord, and the repaint after every edit in every window of the score.
#include "notation/commands/command_table.h"
#include "notation/cursor/bloc.h"
#include "notation/score/caret_position.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/dialogs/bar_page_part_dialogs.h"
#include "notation/dialogs/clef_key_selectors.h"
#include "notation/score/line_table.h"
#include "notation/score/stave_entry.h"
#include "notation/model/clef.h"
#include "notation/dialogs/template_combo_box.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/control_id.h"
#include "notation/cursor/strand_scope.h"
#include "notation/score/score.h"
#include "notation/score/score_structure.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/item_info.h"
#include "notation/model/lnk.h"
#include "notation/midi/midi_generator.h"
#include "notation/midi/tests/midi_file_reader.h"
#include "midilib/midi_output.h"
#include "notation/render/score_drawer.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/score_doc_template.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

class CommandStoryTests : public StoryFixture {
protected:
    CommandStoryTests()
        : StoryFixture("commands")
    {
    }

    int AnswerDialog(QDialog& dialog) override
    {
        if (auto* newScore = dynamic_cast<CNewScoreDlg*>(&dialog); newScore != nullptr && acceptNewScore) {
            if (auto* box = FindControlAs<QComboBox>(&dialog, CNewScoreDlg::kTemplateCombo)) {
                offeredTemplates.clear();
                for (int i = 0; i < box->count(); ++i)
                    offeredTemplates.push_back(box->itemText(i).toStdString());
                const int wanted = box->findText(QString::fromStdString(templateName + ".sxt"));
                box->setCurrentIndex(wanted >= 0 ? wanted : box->findText(TemplateComboBox::kNoneText));
            }
            return AcceptNewScore(dialog, staves);
        }
        if (dynamic_cast<CCopyPrinterImageDlg*>(&dialog) != nullptr) {
            ++pageDialogs;
            if (printImagePage.isEmpty())
                return QDialog::Rejected;
            return AnswerShown(dialog, [this](QDialog& d) {
                auto* edit = FindControlAs<QLineEdit>(&d, CCopyPrinterImageDlg::kEdit);
                ASSERT_NE(edit, nullptr);
                edit->setText(printImagePage);
                d.accept();
            });
        }
        if (answerDialog)
            return answerDialog(dialog);
        return StoryFixture::AnswerDialog(dialog);
    }

    std::function<int(QDialog&)> answerDialog; // the answer to other dialogs while set

    // The page typed into the "Copy printer image" dialog before OK; empty:
    // the dialog is cancelled.
    QString printImagePage;
    int pageDialogs = 0;

    // File > New with `n` staves, the window sized and given the keyboard.
    CSxwView* NewScore(int n)
    {
        staves = QString::number(n);
        view = SizedNewScore(1000, 700, true);
        return view;
    }

    // What the view's window shows now, the caret as it is, without
    // repainting anything the view has not asked to repaint itself.
    static QImage Shown(CSxwView* target)
    {
        PumpPosted();
        return target->viewport()->grab().toImage();
    }

    // The device point of a time position on a stave, `step` steps above
    // its middle line.
    static QPoint StavePoint(CSxwView* target, int stave, int position, int step = 0)
    {
        CPoint p = target->Drawer().PositionToPoint(stave, position, step);
        POINT device { p.x, p.y };
        target->Drawer().LogicalToDevice(&device, 1);
        return QPoint(device.x, device.y);
    }

    // The time position of the n-th note or rest (from 0) of a strand.
    static int NoteTime(CSxwView* target, int strand, int n)
    {
        const Strand& cells = target->GetScore()->StrandAt(strand);
        for (int k = 0; k < cells.Count(); ++k) {
            if (CellHasNoteOrRest(&cells.CellAt(k)) && !CellHasGhostRest(&cells.CellAt(k)) && n-- == 0) {
                STATE at(target->GetScore(), strand);
                at.MoveToCell(k, 0);
                return at.TimePosition();
            }
        }
        ADD_FAILURE() << "strand " << strand << " has no note " << n;
        return 0;
    }

    // Crotchets typed with Space on every stave from the first, `notes` on each.
    void TypeOnEveryStave(int count, int notes)
    {
        Key(Qt::Key_3);
        for (int s = 0; s < count; ++s) {
            if (s > 0)
                Key(Qt::Key_Down, Qt::ControlModifier);
            Key(Qt::Key_End, Qt::ControlModifier);
            for (int i = 0; i < notes; ++i)
                Key(Qt::Key_Space);
        }
        for (int s = 1; s < count; ++s)
            Key(Qt::Key_Up, Qt::ControlModifier);
        Key(Qt::Key_Home, Qt::ControlModifier);
    }

    static int CountItems(const Score& score, int strand, int (*test)(const NOTE*))
    {
        int n = 0;
        for (const LNK& cell : score.StrandAt(strand))
            for (const CPT* node = &cell; node != nullptr; node = node->next)
                n += test(&node->item.word) != 0 ? 1 : 0;
        return n;
    }

    QString staves;
    std::string templateName = TemplateComboBox::kNoneText; // the template File > New picks
    std::vector<std::string> offeredTemplates; // the New Score dialog's list when last shown
};

// ---- Repaint ---------------------------------------------------------------------------------------

TEST_F(CommandStoryTests, AnEditIsDrawnAtOnceInEveryWindowOfTheScore)
{
    CSxwView* first = NewScore(2);
    ASSERT_NE(first, nullptr);
    // A second window on the same score.
    auto* docs = dynamic_cast<SxwDocTemplate*>(app->DocTemplate());
    ASSERT_NE(docs, nullptr);
    CSxwView* second = docs->AddView(first->Document());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    frame->MdiArea()->tileSubWindows();
    for (QMdiSubWindow* w : frame->MdiArea()->subWindowList())
        if (w->widget() == first)
            frame->MdiArea()->setActiveSubWindow(w);
    PumpPosted();
    ASSERT_EQ(ActiveView(), first);
    first->setFocus();
    const QImage before = Shown(first);
    const QImage otherBefore = Shown(second);

    // The first note: drawn in both windows without a refresh.
    Key(first, Qt::Key_Space);
    const QImage shown = Shown(first);
    const QImage otherShown = Shown(second);
    EXPECT_NE(shown, before) << "the note shows";
    EXPECT_NE(otherShown, otherBefore) << "the note shows in the other window";
    first->Redraw();
    second->Redraw();
    EXPECT_EQ(Shown(first), shown) << "a refresh (F5) draws nothing more";
    EXPECT_EQ(Shown(second), otherShown) << "nor in the other window";

    // With the caret hidden (its marker repaints the whole picture when it
    // comes and goes) the invalidated lines alone must show the next note.
    static_cast<EditView*>(first)->HideCaret();
    const QImage hiddenBefore = Shown(first);
    Key(first, Qt::Key_Space);
    const QImage hiddenShown = Shown(first);
    const QImage otherHidden = Shown(second);
    EXPECT_NE(hiddenShown, hiddenBefore) << "the second note shows";
    first->Redraw();
    second->Redraw();
    EXPECT_EQ(Shown(first), hiddenShown) << "a refresh draws nothing more";
    EXPECT_EQ(Shown(second), otherHidden);
    static_cast<EditView*>(first)->ShowCaret();

    // Undo takes it away in both at once as well.
    Undo(first);
    const QImage undone = Shown(first);
    const QImage otherUndone = Shown(second);
    first->Redraw();
    second->Redraw();
    EXPECT_EQ(Shown(first), undone);
    EXPECT_EQ(Shown(second), otherUndone);
}

// ---- Selection -------------------------------------------------------------------------------------

TEST_F(CommandStoryTests, AMouseDragSelectsTheStavesItCovers)
{
    CSxwView* v = NewScore(2);
    ASSERT_NE(v, nullptr);
    TypeOnEveryStave(2, 4);
    const int from = NoteTime(v, 0, 0);
    const int to = NoteTime(v, 0, 2);

    // Within the upper stave: that stave alone, and a phrase mark and a
    // hairpin can be made on it at once.
    Drag(v, StavePoint(v, 0, from, 2), StavePoint(v, 0, to + 20, -2));
    ASSERT_TRUE(v->IsBlockSelected());
    {
        const StrandScope scope(v->Selection());
        EXPECT_TRUE(scope.Includes(0));
        EXPECT_FALSE(scope.Includes(1)) << "the lower stave is not in the block";
    }
    EXPECT_TRUE(Enabled(cmd::PhraseMark));
    triggerCheck = TriggerCheck::kRouterEnabled;
    Trigger(cmd::PhraseMark);
    EXPECT_EQ(UndoLabel(), "&Undo phrase mark\tCtrl+Z");
    EXPECT_TRUE(messages.empty());

    // From the upper stave down into the lower one: both staves.
    Drag(v, StavePoint(v, 0, from, 2), StavePoint(v, 1, to + 20, -2));
    ASSERT_TRUE(v->IsBlockSelected());
    {
        const StrandScope scope(v->Selection());
        EXPECT_TRUE(scope.Includes(0));
        EXPECT_TRUE(scope.Includes(1));
    }

    // Within the lower stave, then Select all staves (F9) widens the block.
    Drag(v, StavePoint(v, 1, from, 2), StavePoint(v, 1, to + 20, -2));
    ASSERT_TRUE(v->IsBlockSelected());
    EXPECT_FALSE(StrandScope(v->Selection()).Includes(0));
    EXPECT_TRUE(StrandScope(v->Selection()).Includes(1));
    Trigger(cmd::EditSelectStaves);
    ASSERT_TRUE(v->IsBlockSelected());
    EXPECT_TRUE(StrandScope(v->Selection()).Includes(0)) << "F9 takes in every stave";
    v->Document().SetModifiedFlag(false);
}

// ---- Menus -----------------------------------------------------------------------------------------

TEST_F(CommandStoryTests, DynamicsHairpinsAndSymbolsAreInTheMenus)
{
    CSxwView* v = NewScore(2);
    ASSERT_NE(v, nullptr);
    QMenu* menu = nullptr;
    for (QAction* top : frame->menuBar()->actions())
        if (FindAction(top->menu() != nullptr ? top->menu()->actions() : QList<QAction*>(), cmd::DynamicP))
            menu = top->menu();
    ASSERT_NE(menu, nullptr) << "a menu holds the dynamics";
    const struct {
        UINT id;
        const char* text;
    } entries[] = {
        { cmd::DynamicFz, "fz" },
        { cmd::DynamicP, "p\tP" },
        { cmd::DynamicFf, "ff\tShift+F" },
        { cmd::HairpinCrescendo, "&Crescendo" },
        { cmd::HairpinDiminuendo, "&Diminuendo" },
        { cmd::HairpinSwell, "&Swell <>" },
        { cmd::HairpinFade, "&Fade ><" },
        { cmd::SymbolPedal, "&Pedal" },
        { cmd::SymbolPedalOff, "Pedal &off" },
        { cmd::SymbolBowUp, "&Up bow" },
        { cmd::SymbolBowDown, "&Down bow" },
        { cmd::SymbolBreak, "&Break //" },
        { cmd::SymbolTempo, "&Tempo" },
    };
    for (const auto& e : entries) {
        QAction* a = FindAction(frame->menuBar()->actions(), e.id);
        ASSERT_NE(a, nullptr) << e.text;
        EXPECT_EQ(a->text().toStdString(), e.text);
    }

    // p from the menu on the first note, then a crescendo over a block.
    Key(Qt::Key_3);
    for (int i = 0; i < 4; ++i)
        Key(Qt::Key_Space);
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Right);
    triggerCheck = TriggerCheck::kRouterEnabled;
    Trigger(cmd::DynamicP);
    EXPECT_EQ(CountItems(*v->GetScore(), 0, ItemIsDynamic), 1) << "the p is entered";
    // A drag over the first three notes of the upper stave.
    Drag(v, StavePoint(v, 0, NoteTime(v, 0, 0), 2), StavePoint(v, 0, NoteTime(v, 0, 2) + 20, -2));
    ASSERT_TRUE(v->IsBlockSelected());
    Trigger(cmd::HairpinCrescendo);
    EXPECT_GE(CountItems(*v->GetScore(), 0, ItemIsHairpin), 1) << "the crescendo is entered";
    EXPECT_TRUE(messages.empty());

    // The bars' menu names the hairpin bar with its ampersand as it stands.
    QToolBar* hairpins = frame->Bar(0xE808);
    ASSERT_NE(hairpins, nullptr);
    QMenu* bars = frame->createPopupMenu();
    ASSERT_NE(bars, nullptr);
    bool named = false;
    for (QAction* a : bars->actions())
        if (a == hairpins->toggleViewAction())
            named = a->text() == QStringLiteral("Cresc && Dim");
    delete bars;
    EXPECT_TRUE(named) << hairpins->toggleViewAction()->text().toStdString();
    v->Document().SetModifiedFlag(false);
}

// Symbol > Tempo from the menu with the caret in a lower stave of a
// four-stave score: the marking goes into every stave at the caret's time;
// Ctrl+Z takes it out of every stave (the notes stay), Ctrl+Y brings it back
// in every stave, and a second marking where one stands changes nothing and
// beeps.
TEST_F(CommandStoryTests, ATempoMarkingGoesIntoEveryStaveAndIsUndoneInEvery)
{
    CSxwView* v = NewScore(4);
    ASSERT_NE(v, nullptr);
    TypeOnEveryStave(4, 4);
    const auto count = [v](int (*test)(const NOTE*)) {
        std::vector<int> n;
        for (int s = 0; s < 4; ++s)
            n.push_back(CountItems(*v->GetScore(), s, test));
        return n;
    };
    const std::vector<int> none(4, 0);
    const std::vector<int> one(4, 1);
    const std::vector<int> notes = count(ItemIsNote);
    ASSERT_EQ(notes, std::vector<int>(4, 4));
    triggerCheck = TriggerCheck::kRouterEnabled;
    for (const int stave : { 2, 0, 3 }) {
        SCOPED_TRACE(stave);
        // The caret on the stave's third note.
        CaretPosition at;
        at.strand = stave;
        const Strand& cells = v->GetScore()->StrandAt(stave);
        for (int k = 0, n = 0; k < cells.Count(); ++k)
            if (CellHasNote(&cells.CellAt(k)) && n++ == 2)
                at.cell = k;
        v->CaretGoTo(at);
        Trigger(cmd::SymbolTempo);
        EXPECT_EQ(count(ItemIsTempoMarking), one) << "the marking in every stave";
        EXPECT_EQ(UndoLabel(), "&Undo typing\tCtrl+Z");
        const int beepsBefore = beeps;
        Trigger(cmd::SymbolTempo);
        EXPECT_EQ(count(ItemIsTempoMarking), one);
        EXPECT_EQ(beeps, beepsBefore + 1) << "a second marking at one place beeps";
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(count(ItemIsTempoMarking), none) << "undone in every stave";
        EXPECT_EQ(count(ItemIsNote), notes);
        Key(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(count(ItemIsTempoMarking), one) << "redone in every stave";
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(count(ItemIsTempoMarking), none);
    }
    EXPECT_TRUE(messages.empty());
    v->Document().SetModifiedFlag(false);
}

// ---- Ties ------------------------------------------------------------------------------------------

TEST_F(CommandStoryTests, TieAfterTheLastNoteTiesTheNextNoteEnteredAndOnANoteItSaysWhere)
{
    CSxwView* v = NewScore(2);
    ASSERT_NE(v, nullptr);
    Key(Qt::Key_2);
    Key(Qt::Key_Space);
    // T before the second note exists: the next note takes the tie.
    Key(Qt::Key_T);
    Key(Qt::Key_Space);
    const Strand& upper = v->GetScore()->StrandAt(0);
    std::vector<int> notes;
    for (int k = 0; k < upper.Count(); ++k)
        if (CellHasNote(&upper.CellAt(k)))
            notes.push_back(k);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(CellFindFirst(&upper.CellAt(notes[0]), ItemIsTied), 0);
    EXPECT_NE(CellFindFirst(&upper.CellAt(notes[1]), ItemIsTied), 0) << "tied from the first note";
    EXPECT_EQ(UndoLabel(), "&Undo typing\tCtrl+Z");
    // The two tied notes sound as one, held over both.
    {
        const std::string path = (std::filesystem::temp_directory_path()
            / ("sx_typedtie_" + std::to_string(::getpid()) + ".mid")).string();
        CMidiFile* file = MidiOutputFileCreate(path.c_str());
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(GenerateMidi(*v->GetScore(), file, "Test", -1, nullptr).IsOk());
        EXPECT_EQ(MidiOutputFileDelete(file), 1);
        const midireader::File f = midireader::Read(path);
        std::filesystem::remove(path);
        ASSERT_GE(f.tracks.size(), 2u);
        const auto ons = f.NoteOns(1);
        ASSERT_EQ(ons.size(), 1u) << "one note-on for the tied pair";
        std::uint32_t off = 0;
        for (const auto& e : f.tracks[1])
            if (e.IsNoteOff() && e.data[0] == ons[0].key && off == 0)
                off = e.tick;
        const NOTE firstNote = CellMainItemWord(&upper.CellAt(notes[0]));
        const auto firstTicks = static_cast<std::uint32_t>(ItemDuration(&firstNote) * f.division / 16);
        EXPECT_GT(off, firstTicks) << "held into the second note";
    }
    // A note entered after T pressed twice is not tied.
    Key(Qt::Key_T);
    Key(Qt::Key_T);
    Key(Qt::Key_Space);
    const Strand& again = v->GetScore()->StrandAt(0);
    int tied = 0;
    for (const LNK& cell : again)
        tied += CellHasNote(&cell) && CellFindFirst(&cell, ItemIsTied) != 0 ? 1 : 0;
    EXPECT_EQ(tied, 1);

    // On the start of a note the tie has no place: the program says where
    // a tie is set from, and nothing is tied.
    v->CaretGoTo(CaretPosition { 0, notes[0], 0, 0 });
    Key(Qt::Key_T);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("just after the first note"), std::string::npos) << messages[0];
    tied = 0;
    for (const LNK& cell : again)
        tied += CellHasNote(&cell) && CellFindFirst(&cell, ItemIsTied) != 0 ? 1 : 0;
    EXPECT_EQ(tied, 1) << "nothing more is tied";
    v->Document().SetModifiedFlag(false);
}

// ---- The caret in an empty lower stave ---------------------------------------------------------------

TEST_F(CommandStoryTests, EndInAnEmptyLowerStaveStopsWhereTheNextNoteIsEntered)
{
    CSxwView* v = NewScore(2);
    ASSERT_NE(v, nullptr);
    Key(Qt::Key_3);
    for (int i = 0; i < 6; ++i)
        Key(Qt::Key_Space);
    Key(Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(v->Caret().StaveIndex(), 1);
    Key(Qt::Key_End);
    Key(Qt::Key_Space);
    EXPECT_TRUE(messages.empty());
    const Strand& lower = v->GetScore()->StrandAt(1);
    int notes = 0;
    for (const LNK& cell : lower)
        notes += CellHasNote(&cell) ? 1 : 0;
    ASSERT_EQ(notes, 1) << "the note is entered";
    EXPECT_EQ(NoteTime(v, 1, 0), NoteTime(v, 0, 0)) << "at the start of the lower stave's first bar";
    // End again: after the note just entered, where the next one goes.
    Key(Qt::Key_End);
    Key(Qt::Key_Space);
    EXPECT_EQ(NoteTime(v, 1, 1), NoteTime(v, 0, 1));
    EXPECT_TRUE(messages.empty());
    v->Document().SetModifiedFlag(false);
}

// ---- Octave up on a chord ----------------------------------------------------------------------------

TEST_F(CommandStoryTests, OctaveUpMovesTheHighlightedNoteOfAChordAndItsTrillFollows)
{
    CSxwView* v = NewScore(1);
    ASSERT_NE(v, nullptr);
    Key(Qt::Key_3);
    Key(Qt::Key_Space);
    Key(Qt::Key_Space);
    // A third added to the first note: a chord of two notes, then a trill.
    v->CaretGoTo(CaretPosition { 0, NoteCell(v, 0), 0, 0 });
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    Key(Qt::Key_Space);
    const int chordCell = NoteCell(v, 0);
    ASSERT_EQ(CellPitchedCount(&v->GetScore()->StrandAt(0).CellAt(chordCell)), 2);
    v->CaretGoTo(CaretPosition { 0, chordCell, 0, 2 });
    triggerCheck = TriggerCheck::kRouterEnabled;
    Trigger(cmd::OrnamentTrill);
    const auto trillHeight = [v, chordCell] {
        const ITM* trill = CellFindItem(&v->GetScore()->StrandAt(0).CellAt(chordCell), ItemIsOrnament);
        return trill != nullptr ? InfoHighHalf(&trill->info) : -9999;
    };
    const int trillBefore = trillHeight();
    ASSERT_NE(trillBefore, -9999) << "the trill is entered";
    const auto chordWords = [v, chordCell] {
        std::vector<std::uint32_t> words;
        for (const CPT* node = &v->GetScore()->StrandAt(0).CellAt(chordCell); node != nullptr; node = node->next)
            if (ItemIsNote(&node->item.word))
                words.push_back(node->item.word.w);
        std::sort(words.begin(), words.end());
        return words;
    };
    const std::vector<std::uint32_t> before = chordWords();

    // The item caret on the upper note of the chord: Shift+O moves it alone.
    Trigger(cmd::CaretModeSimple);
    v->CaretGoTo(CaretPosition { 0, chordCell, 0, 2 });
    ASSERT_TRUE(v->Caret().HighlightsItems());
    Key(Qt::Key_O, Qt::ShiftModifier);
    const std::vector<std::uint32_t> after = chordWords();
    ASSERT_EQ(after.size(), before.size());
    int moved = 0;
    for (const std::uint32_t w : before)
        moved += std::find(after.begin(), after.end(), w) == after.end() ? 1 : 0;
    EXPECT_EQ(moved, 1) << "one note of the chord moved";
    EXPECT_NE(trillHeight(), trillBefore) << "the trill keeps its distance above the chord";
    EXPECT_TRUE(messages.empty());
    Undo(v);
    EXPECT_EQ(chordWords(), before);

    // The group caret moves the whole chord.
    Trigger(cmd::CaretModeCompound);
    v->CaretGoTo(CaretPosition { 0, chordCell, 0, 2 });
    Key(Qt::Key_O, Qt::ShiftModifier);
    moved = 0;
    for (const std::uint32_t w : before) {
        const std::vector<std::uint32_t> now = chordWords();
        moved += std::find(now.begin(), now.end(), w) == now.end() ? 1 : 0;
    }
    EXPECT_EQ(moved, 2);
    v->Document().SetModifiedFlag(false);
}

// ---- Combine strands -------------------------------------------------------------------------------

TEST_F(CommandStoryTests, CombineStrandsIsEnabledOnlyWhereAStaveCanJoinTheCaretsStave)
{
    CSxwView* one = NewScore(1);
    ASSERT_NE(one, nullptr);
    EXPECT_FALSE(Enabled(cmd::ScoreCombine)) << "one stave: nothing to combine with";

    CSxwView* v = NewScore(2);
    ASSERT_NE(v, nullptr);
    TypeOnEveryStave(2, 2);
    ASSERT_EQ(v->Caret().StaveIndex(), 0);
    ASSERT_EQ(v->Caret().SavedPosition().stepOffset, 0);
    EXPECT_FALSE(Enabled(cmd::ScoreCombine)) << "the middle of the first stave";
    Key(Qt::Key_Up);
    EXPECT_FALSE(Enabled(cmd::ScoreCombine)) << "above the first stave's middle";
    Key(Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(v->Caret().StaveIndex(), 1);
    Key(Qt::Key_End, Qt::ControlModifier);
    while (v->Caret().SavedPosition().stepOffset >= 0 && v->Caret().SavedPosition().stepOffset < 20)
        Key(Qt::Key_Down);
    ASSERT_LT(v->Caret().SavedPosition().stepOffset, 0);
    EXPECT_FALSE(Enabled(cmd::ScoreCombine)) << "below the last stave's middle";
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    ASSERT_GT(v->Caret().SavedPosition().stepOffset, 0);
    ASSERT_TRUE(Enabled(cmd::ScoreCombine)) << "above the lower stave's middle: joined with the upper";
    triggerCheck = TriggerCheck::kRouterEnabled;
    Trigger(cmd::ScoreCombine);
    EXPECT_EQ(v->GetScore()->Structure().StaveCount(), 1);
    EXPECT_EQ(v->GetScore()->PartCount(), 2) << "both strands on one stave";
    EXPECT_TRUE(messages.empty());
    one->Document().SetModifiedFlag(false);
    v->Document().SetModifiedFlag(false);
}

// A hymn's soprano and alto typed on two staves and combined on one stave:
// the alto rests while the soprano sings, both rest at one time, and the
// soprano rests over the alto's notes; where both sing, the alto meets the
// soprano a second below, at a unison, and further down. Combined, the
// soprano's stems point up and the alto's down, whatever their pitch.
// Printed, nothing is drawn over a note or a rest of the other voice: the
// alto's head at a second or a unison stands right of the soprano's.
TEST_F(CommandStoryTests, TwoVoicesCombinedOnOneStaveKeepTheirNotesAndRestsClearOfEachOther)
{
    CSxwView* v = NewScore(2);
    ASSERT_NE(v, nullptr);
    Key(Qt::Key_3);
    // Soprano: a line climbing from the middle line, a rest in bar 2, both
    // voices resting on the last beat of bar 3.
    Key(Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 12; ++i) {
        if (i == 5 || i == 11)
            Key(Qt::Key_Space, Qt::ShiftModifier);
        else
            Key(Qt::Key_Space);
        if (i % 3 == 2)
            Key(Qt::Key_Up);
    }
    // The second voice, typed on the lower stave from its first bar, resting
    // on beats 2 and 4: a step below the soprano's first note, then up to
    // meet it, then down a fourth.
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_Home, Qt::ControlModifier);
    const int startStep = v->Caret().SavedPosition().stepOffset;
    for (int i = 0; i < startStep + 1; ++i)
        Key(Qt::Key_Down);
    for (int i = 0; i < 12; ++i) {
        if (i == 4) {
            Key(Qt::Key_Up);
            Key(Qt::Key_Up);
        } else if (i == 8) {
            for (int k = 0; k < 3; ++k)
                Key(Qt::Key_Down);
        }
        Key(Qt::Key_Space, i % 2 == 1 ? Qt::ShiftModifier : Qt::NoModifier);
    }
    // Combined with the upper stave, as the Combine command's own story does.
    while (v->Caret().SavedPosition().stepOffset >= 0 && v->Caret().SavedPosition().stepOffset < 20)
        Key(Qt::Key_Down);
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    for (int i = 0; i < 20 && v->Caret().SavedPosition().stepOffset <= 0; ++i)
        Key(Qt::Key_Up);
    ASSERT_TRUE(Enabled(cmd::ScoreCombine));
    triggerCheck = TriggerCheck::kRouterEnabled;
    Trigger(cmd::ScoreCombine);
    ASSERT_EQ(v->GetScore()->Structure().StaveCount(), 1);
    ASSERT_EQ(v->GetScore()->PartCount(), 2);
    int rests = 0;
    for (int s = 0; s < 2; ++s)
        for (const LNK& cell : v->GetScore()->StrandAt(s))
            rests += CellHasVisibleRest(&cell) != 0 ? 1 : 0;
    ASSERT_GE(rests, 8) << "both voices hold their rests";

    // The stems of each voice, and the times where the voices' heads meet.
    std::map<int, int> sopranoSteps; // time -> step
    int meet = 0;
    for (int s = 0; s < 2; ++s) {
        STATE c(v->GetScore(), s);
        c.MoveToStart(s);
        for (int k = 0; k < v->GetScore()->StrandAt(s).Count(); ++k) {
            c.MoveToCell(k, MoveCurrentStrandOnly);
            if (!c.HasPitchedNote())
                continue;
            EXPECT_EQ(c.StemUp(), s == 0 ? 1 : 0) << "strand " << s << ", cell " << k;
            const int step = c.CellStaveStepSum();
            if (s == 0) {
                sopranoSteps[c.TimePosition()] = step;
            } else if (const auto found = sopranoSteps.find(c.TimePosition()); found != sopranoSteps.end()) {
                meet += std::abs(found->second - step) <= 1 ? 1 : 0;
            }
        }
    }
    ASSERT_GE(meet, 3) << "the alto meets the soprano at seconds and a unison";
    // Both voices flattened where they first meet: B flat over A flat, the
    // alto's sign left of the soprano's.
    for (int s = 0; s < 2; ++s) {
        int first = -1;
        for (int k = 0; k < v->GetScore()->StrandAt(s).Count() && first < 0; ++k)
            if (CellHasNote(&v->GetScore()->StrandAt(s).CellAt(k)))
                first = k;
        ASSERT_GE(first, 0);
        v->CaretGoTo(CaretPosition { s, first, 0, 0 });
        Char(v, '-');
        EXPECT_NE(ItemInfoDrAc(&CellItemAt(&v->GetScore()->StrandAt(s).CellAt(first), 0)->info), 0)
            << "strand " << s << " shows its flat";
    }

    const PrintedPages printed = PrintAndMeasure(v, "two-voices");
    ASSERT_FALSE(printed.images.empty()) << printed.problem;
    EXPECT_EQ(printed.Report(), "");
    v->Document().SetModifiedFlag(false);
}

// ---- The command table -----------------------------------------------------------------------------

// Every editing command of the table tried on a four-stave score with the
// caret in each stave and with a block dragged over two staves: it changes
// the score, or it is disabled, or it tells the user (a message, a beep, a
// dialog or a popup menu). Never does an enabled command run and leave
// everything as it was without a word.
TEST_F(CommandStoryTests, EveryCommandWorksOrIsDisabledOrSaysWhyOnAFourStaveScore)
{
    CSxwView* v = NewScore(4);
    ASSERT_NE(v, nullptr);
    TypeOnEveryStave(4, 6);
    ASSERT_EQ(v->GetScore()->PartCount(), 4);
    const auto fingerprint = [v] {
        std::vector<std::uint8_t> bytes;
        v->GetScore()->WriteScoreFile(bytes);
        return bytes;
    };

    std::vector<UINT> ids;
    for (const EditCommandEntry& e : EditCommandTable())
        ids.push_back(static_cast<UINT>(e.id));
    for (const DirectCommandEntry& e : DirectCommandTable())
        if (e.kind == DirectCommand::kAccidentalStep || e.kind == DirectCommand::kArticulation
            || e.kind == DirectCommand::kDynamic || e.kind == DirectCommand::kHairpin
            || e.kind == DirectCommand::kSymbol)
            ids.push_back(static_cast<UINT>(e.id));

    // The situations: the caret on the second note of each stave, and a
    // block from the first to the third note of the upper two staves.
    const auto place = [&](int situation) {
        if (v->IsBlockSelected())
            Key(v, Qt::Key_Escape);
        if (situation < 4) {
            CaretPosition at;
            at.strand = situation;
            const Strand& cells = v->GetScore()->StrandAt(situation);
            int notes = 0;
            for (int k = 0; k < cells.Count(); ++k)
                if (CellHasNote(&cells.CellAt(k)) && notes++ == 1)
                    at.cell = k;
            at.stepOffset = 1; // a step above the note: Enter has it to move
            v->CaretGoTo(at);
            return;
        }
        const int from = NoteTime(v, 0, 0);
        const int to = NoteTime(v, 0, 2);
        Drag(v, StavePoint(v, 0, from, 2), StavePoint(v, 1, to + 20, -2));
    };
    const char* situationNames[] = { "caret in stave 1", "caret in stave 2", "caret in stave 3",
        "caret in stave 4", "block over staves 1 and 2" };

    std::vector<std::string> silent;
    int worked = 0;
    int disabled = 0;
    int told = 0;
    for (int situation = 0; situation < 5; ++situation) {
        for (const UINT id : ids) {
            place(situation);
            if (situation == 4 && !v->IsBlockSelected()) {
                ADD_FAILURE() << "the drag made no block";
                return;
            }
            if (!app->Router().IsEnabled(id)) {
                ++disabled;
                continue;
            }
            const std::vector<std::uint8_t> before = fingerprint();
            const std::size_t messagesBefore = messages.size();
            const int beepsBefore = beeps;
            const int dialogsBefore = modalDialogs;
            const std::string undoBefore = UndoText(v);
            const UndoStore& undo = v->Document().Undo();
            const int undoIndexBefore = undo.CurrentIndex();
            const Score* newestStepBefore = undo.EntryAt(0).score.get();
            app->Router().Dispatch(id);
            PumpPosted();
            bool popup = false;
            if (QWidget* shown = QApplication::activePopupWidget()) {
                popup = true;
                shown->close();
                PumpPosted();
            }
            if (ActiveView() != v) {
                ADD_FAILURE() << id << " left the score's window";
                return;
            }
            // A new undo step (also one with the label of the step before
            // it) is taken back, so that every command meets the same score.
            const bool stepTaken = UndoText(v) != undoBefore || undo.CurrentIndex() != undoIndexBefore
                || undo.EntryAt(0).score.get() != newestStepBefore;
            const bool changed = fingerprint() != before || stepTaken;
            if (changed) {
                ++worked;
                if (stepTaken)
                    Undo(v);
                continue;
            }
            if (messages.size() != messagesBefore || beeps != beepsBefore || modalDialogs != dialogsBefore || popup) {
                ++told;
                continue;
            }
            silent.push_back(std::to_string(id) + " (" + situationNames[situation] + ")");
        }
    }
    std::string list;
    for (const std::string& s : silent)
        list += s + "\n";
    EXPECT_TRUE(silent.empty()) << "enabled, ran, changed nothing and said nothing:\n" << list;
    EXPECT_GT(worked, 0);
    EXPECT_GT(disabled, 0);
    EXPECT_GT(told, 0);
    v->Document().SetModifiedFlag(false);
}

// ---- Pictures -------------------------------------------------------------------------------------

TEST_F(CommandStoryTests, CopyImagePutsWhatTheWindowShowsOnTheClipboard)
{
    // given: a two-stave score with notes in both staves, its whole window on the
    // screen, and the clipboard holding a text
    frame->resize(1400, 1100);
    CSxwView* v = NewScore(2);
    ASSERT_NE(v, nullptr);
    TypeOnEveryStave(2, 4);
    ASSERT_EQ(v->viewport()->visibleRegion().boundingRect(), v->viewport()->rect());
    const QImage shown = Shown(v);
    const auto ink = [](const QImage& image) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        return dark;
    };
    ClipboardWriter text;
    text.SetText("not a picture");
    ASSERT_TRUE(text.Commit());

    // do: Ctrl+Shift+C (Edit > Copy image)
    ASSERT_TRUE(Enabled(cmd::EditImageCopy));
    Key(v, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);

    // check: the clipboard holds the window's picture with the staves and notes in it
    const QImage copied = ClipboardGetImage();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), v->viewport()->size());
    EXPECT_GT(ink(copied), ink(shown) * 9 / 10) << "the music is in the picture";
    EXPECT_LT(ink(copied), ink(shown) * 11 / 10);

    // do / check: from the menu too
    ClipboardWriter again;
    again.SetText("not a picture");
    ASSERT_TRUE(again.Commit());
    Trigger(cmd::EditImageCopy);
    EXPECT_EQ(ClipboardGetImage().size(), v->viewport()->size());
    v->Document().SetModifiedFlag(false);
}

TEST_F(CommandStoryTests, CopyPrintImagePutsTheChosenPrintedPageOnTheClipboard)
{
    // given: a two-stave score with notes, zoomed in on the screen, and the
    // clipboard holding a text
    CSxwView* v = NewScore(2);
    ASSERT_NE(v, nullptr);
    TypeOnEveryStave(2, 4);
    Trigger(cmd::ViewZoomIn);
    const auto holdText = [] {
        ClipboardWriter text;
        text.SetText("not a picture");
        return text.Commit();
    };
    ASSERT_TRUE(holdText());

    // do: Ctrl+Alt+C, the page dialog cancelled
    ASSERT_TRUE(Enabled(cmd::EditPrintImageCopy));
    Key(v, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    // check: asked, nothing copied, nothing said
    EXPECT_EQ(pageDialogs, 1);
    EXPECT_TRUE(ClipboardGetImage().isNull());
    std::string text;
    EXPECT_TRUE(ClipboardGetText(text));
    EXPECT_EQ(text, "not a picture");
    EXPECT_TRUE(messages.empty());

    // do: Edit > Copy print image..., page 1
    printImagePage = "1";
    Trigger(cmd::EditPrintImageCopy);
    // check: a picture of the printer's page (its size at the image's music
    // size, whatever the window's zoom) with white paper and the music in
    // black
    EXPECT_EQ(pageDialogs, 2);
    EXPECT_TRUE(messages.empty());
    const QImage copied = ClipboardGetImage();
    ASSERT_FALSE(copied.isNull());
    const PrinterPageLayout* layout = PrinterLayoutOf(v->GetScore());
    ASSERT_NE(layout, nullptr);
    const CSize page = CScoreDrawer(nullptr, layout->Metrics(), layout->Printer(), 16).Metrics().PageSize();
    EXPECT_EQ(copied.width(), (page.cx + 31) / 32 * 32);
    EXPECT_EQ(copied.height(), page.cy);
    int dark = 0;
    for (int y = 0; y < copied.height(); ++y)
        for (int x = 0; x < copied.width(); ++x)
            dark += qGray(copied.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, page.cx) << "stave lines and notes";
    EXPECT_LT(dark, page.cx * page.cy / 10) << "mostly paper";
    EXPECT_EQ(qGray(copied.pixel(0, 0)), 255) << "the page's corner is paper";
    EXPECT_EQ(qGray(copied.pixel(copied.width() - 1, copied.height() / 2)), 255) << "and its right edge";
    v->Document().SetModifiedFlag(false);
}

// ---- Templates -------------------------------------------------------------------------------------

TEST_F(CommandStoryTests, FileNewOffersTheShippedStaveSetsAndThePianoHasABraceAndABassClef)
{
    namespace fs = std::filesystem;
    // What the build puts in its data folder is what an installation ships.
    const fs::path shipped = fs::path(SX_BINARY_DIR) / "share" / "scorix32" / "templates";
    const fs::path folder = app->FolderPath(2);
    ASSERT_FALSE(folder.empty());
    const char* names[] = { "Piano", "Voice and piano", "SATB choir", "String quartet", "Lead sheet" };
    for (const char* name : names) {
        const fs::path file = shipped / (std::string(name) + ".sxt");
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        fs::copy_file(file, folder / file.filename(), fs::copy_options::overwrite_existing);
    }

    struct Expected {
        const char* name;
        int staves;
        std::vector<int> clefs;
        char firstKind;
    };
    const Expected cases[] = {
        { "Piano", 2, { kClefTreble, kClefBass }, '5' },
        { "Voice and piano", 3, { kClefTreble, kClefTreble, kClefBass }, '5' },
        { "SATB choir", 4, { kClefTreble, kClefTreble, kClefTreble, kClefBass }, '5' },
        { "String quartet", 4, { kClefTreble, kClefTreble, kClefAlto, kClefBass }, '5' },
        { "Lead sheet", 2, {}, 'C' },
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.name);
        templateName = c.name;
        staves.clear();
        CSxwView* v = view = SizedNewScore(1000, 700, true);
        ASSERT_NE(v, nullptr);
        for (const char* name : names)
            EXPECT_NE(std::find(offeredTemplates.begin(), offeredTemplates.end(), std::string(name) + ".sxt"),
                offeredTemplates.end())
                << name << " is offered";
        const Score& score = *v->GetScore();
        const ScoreStructure& structure = score.Structure();
        ASSERT_EQ(structure.StaveCount(), c.staves);
        EXPECT_EQ(structure.StaveKind(0), c.firstKind);
        for (std::size_t k = 0; k < c.clefs.size(); ++k) {
            STATE at(v->GetScore(), static_cast<int>(k));
            at.MoveToCell(score.StrandAt(static_cast<int>(k)).Count() - 1, MoveCurrentStrandOnly);
            EXPECT_EQ(ClefCode(at.ClefAt(MoveBackward)), c.clefs[k]) << "stave " << k;
        }
        if (std::string(c.name) == "Piano") {
            EXPECT_NE(structure.StaveFlags(0) & kStaveBrace, 0u) << "a brace over the grand stave";
            EXPECT_NE(structure.StaveFlags(1) & kStaveBrace, 0u);
            // The user writes into the new piano score at once, in both
            // hands: Space where the caret stands first (before the clef and
            // signatures, the stave empty), then in the lower stave after
            // Ctrl+End.
            Key(Qt::Key_Space);
            Key(Qt::Key_Down, Qt::ControlModifier);
            Key(Qt::Key_End, Qt::ControlModifier);
            Key(Qt::Key_Space);
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(CountItems(score, 0, ItemIsNote), 1) << "the right hand's note";
            EXPECT_EQ(CountItems(score, 1, ItemIsNote), 1) << "the left hand's note";
        }
        v->Document().SetModifiedFlag(false);
    }
}

// ---- Block scope, keys and the caret after typing --------------------------------------------------

// Whether the pixels of `drawn` differ from `plain` within stave `stave`'s
// band between two time positions: a block's highlight shows there.
bool HighlightedOn(CSxwView* v, const QImage& plain, const QImage& drawn, int stave, int from, int to)
{
    CPoint top = v->Drawer().PositionToPoint(stave, from, 6);
    CPoint bottom = v->Drawer().PositionToPoint(stave, to, -6);
    POINT corners[2] = { { top.x, top.y }, { bottom.x, bottom.y } };
    v->Drawer().LogicalToDevice(corners, 2);
    int differing = 0;
    for (int y = std::max(0, static_cast<int>(corners[0].y)); y < std::min(drawn.height(), static_cast<int>(corners[1].y)); ++y)
        for (int x = std::max(0, static_cast<int>(corners[0].x)); x < std::min(drawn.width(), static_cast<int>(corners[1].x)); ++x)
            differing += plain.pixel(x, y) != drawn.pixel(x, y) ? 1 : 0;
    return differing > 20;
}

int PhraseMarks(const Score& score, int strand)
{
    int n = 0;
    for (const LNK& cell : score.StrandAt(strand))
        n += CellIsPhraseFirst(&cell) != 0 ? 1 : 0;
    return n;
}

// The block's staves are the ones its menu entries name: a drag over one
// stave makes a block of that stave ("Block in one strand" checked), and
// with blocks in one strand chosen a drag stays on the stave where it began
// even when the mouse ends on another. Shift+arrows select whole notes.
// A phrase mark and a crescendo go on a passage selected by the mouse or
// by the keys.
TEST_F(CommandStoryTests, ABlockActsOnTheStavesItsMenuEntriesShow)
{
    CSxwView* v = NewScore(4);
    ASSERT_NE(v, nullptr);
    TypeOnEveryStave(4, 6);
    const auto checked = [this](UINT id) {
        CCmdUI ui(id);
        app->Router().Update(ui);
        return ui.Check() == 1;
    };
    const int from = NoteTime(v, 0, 0);
    const int to = NoteTime(v, 0, 2);
    const QImage plain = Drawn();
    EXPECT_TRUE(checked(cmd::EditSelectStaves)) << "blocks in all strands at first";
    EXPECT_TRUE(checked(cmd::EditSelectAllStrands));
    EXPECT_FALSE(checked(cmd::EditSelectOneStrand));

    // A drag over the top stave: that stave alone, as the entries say.
    Drag(v, StavePoint(v, 0, from, 2), StavePoint(v, 0, to + 20, -2));
    ASSERT_TRUE(v->IsBlockSelected());
    QImage drawn = Drawn();
    EXPECT_TRUE(HighlightedOn(v, plain, drawn, 0, from, to));
    EXPECT_FALSE(HighlightedOn(v, plain, drawn, 1, from, to));
    EXPECT_TRUE(checked(cmd::EditSelectOneStrand)) << "the block is in one strand";
    EXPECT_FALSE(checked(cmd::EditSelectStaves));
    EXPECT_FALSE(checked(cmd::EditSelectAllStrands));
    for (const UINT id : { cmd::PhraseMark, cmd::HairpinCrescendo, cmd::NoteStaccato, cmd::EditCut, cmd::EditCopy })
        EXPECT_TRUE(Enabled(id)) << id;
    Key(Qt::Key_L);
    EXPECT_EQ(PhraseMarks(*v->GetScore(), 0), 1) << "L puts a phrase mark over the dragged notes";
    Key(Qt::Key_Escape);
    EXPECT_TRUE(checked(cmd::EditSelectStaves)) << "without a block the scope chosen shows again";

    // Blocks in one strand (the edit-modes bar): a drag from the second
    // stave down into the third keeps to the second.
    Button(0xE809, cmd::EditSelectOneStrand);
    EXPECT_TRUE(checked(cmd::EditSelectOneStrand));
    EXPECT_FALSE(checked(cmd::EditSelectStaves));
    Drag(v, StavePoint(v, 1, from, 2), StavePoint(v, 2, to + 20, -2));
    ASSERT_TRUE(v->IsBlockSelected());
    {
        const StrandScope scope(v->Selection());
        EXPECT_TRUE(scope.Includes(1));
        EXPECT_FALSE(scope.Includes(2)) << "the stave where the drag began only";
        EXPECT_FALSE(scope.Includes(0));
    }
    drawn = Drawn();
    EXPECT_TRUE(HighlightedOn(v, plain, drawn, 1, from, to));
    EXPECT_FALSE(HighlightedOn(v, plain, drawn, 2, from, to));
    for (const UINT id : { cmd::PhraseMark, cmd::HairpinCrescendo, cmd::EditCut, cmd::EditCopy })
        EXPECT_TRUE(Enabled(id)) << id;
    triggerCheck = TriggerCheck::kRouterEnabled;
    Trigger(cmd::HairpinCrescendo);
    triggerCheck = TriggerCheck::kNone;
    EXPECT_GE(CountItems(*v->GetScore(), 1, ItemIsHairpin), 1) << "the crescendo in the second stave";
    EXPECT_EQ(CountItems(*v->GetScore(), 2, ItemIsHairpin), 0) << "none in the third";
    Key(Qt::Key_Escape);

    // Shift+Right twice from the start of the top stave: a block of the
    // first two notes, highlighted, and L marks them.
    Key(Qt::Key_Up, Qt::ControlModifier);
    ASSERT_EQ(v->Caret().StaveIndex(), 0);
    Key(Qt::Key_Home, Qt::ControlModifier);
    const int beepsBefore = beeps;
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(v->IsBlockSelected());
    EXPECT_LE(v->Selection().Start().TimePosition(), from);
    EXPECT_EQ(v->Selection().End().TimePosition(), to) << "two whole notes";
    EXPECT_EQ(beeps, beepsBefore) << "the presses moved: no beep";
    EXPECT_TRUE(HighlightedOn(v, plain, Drawn(), 0, from, to));
    Key(Qt::Key_Escape);
    const int beforeKeys = PhraseMarks(*v->GetScore(), 0);
    // Ctrl+Shift+Right to the bar line from the fourth note (the second bar).
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Right, Qt::ControlModifier);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(v->IsBlockSelected());
    EXPECT_TRUE(Enabled(cmd::PhraseMark));
    Key(Qt::Key_L);
    EXPECT_EQ(PhraseMarks(*v->GetScore(), 0), beforeKeys + 1) << "L on a block made by Ctrl+Shift+Right";
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    Button(0xE809, cmd::EditSelectAllStrands);
    EXPECT_TRUE(checked(cmd::EditSelectStaves));
    v->Document().SetModifiedFlag(false);
}

// Where typing leaves the caret (the gap after the note just typed) a
// fermata and a staccato go on that note; a rehearsal mark goes on a bar
// line, at a bar's first note or over the first bar, and is disabled
// elsewhere.
TEST_F(CommandStoryTests, MarksGoWhereTheCaretStandsOrTheirCommandsAreDisabled)
{
    CSxwView* v = NewScore(1);
    ASSERT_NE(v, nullptr);
    Key(Qt::Key_Home, Qt::ControlModifier);
    Notes(Qt::Key_3, { 0, 1, 2, 3, 2, 1 });
    Key(Qt::Key_Left); // back into the gap after the last note
    ASSERT_GT(v->Caret().CellOffset(), 0);
    const int last = NoteCell(5);
    ASSERT_EQ(v->Caret().CellIndex(), last);
    const QImage unmarked = Drawn();
    triggerCheck = TriggerCheck::kRouterEnabled;
    Trigger(cmd::NotePause);
    Trigger(cmd::NoteStaccato);
    EXPECT_EQ(CellAccents(&v->GetScore()->StrandAt(0).CellAt(last)), 0x101) << "a fermata and a staccato on the note";
    EXPECT_NE(Drawn(), unmarked) << "and drawn";
    EXPECT_EQ(beeps, 0);

    // A rehearsal mark: over the first bar from the start of the piece.
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_TRUE(Enabled(cmd::BarlineRehearsalMark));
    const QImage beforeMark = Drawn();
    Trigger(cmd::BarlineRehearsalMark);
    EXPECT_EQ(CountItems(*v->GetScore(), 0, ItemIsRehearsalMark), 1) << "A over bar 1";
    EXPECT_NE(Drawn(), beforeMark);
    // Inside a bar it is disabled; at the first note of the second bar it
    // goes on that bar's bar line.
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    EXPECT_FALSE(Enabled(cmd::BarlineRehearsalMark)) << "no bar line at the caret";
    const int secondBar = NoteCell(4);
    Key(Qt::Key_Home, Qt::ControlModifier);
    for (int guard = 0; guard < 40 && v->Caret().CellIndex() < secondBar; ++guard)
        Key(Qt::Key_Right);
    ASSERT_EQ(v->Caret().CellIndex(), secondBar);
    ASSERT_EQ(v->Caret().CellOffset(), 0);
    Trigger(cmd::BarlineRehearsalMark);
    EXPECT_EQ(CountItems(*v->GetScore(), 0, ItemIsRehearsalMark), 2);
    EXPECT_TRUE(CellHasRehearsalMark(&v->GetScore()->StrandAt(0).CellAt(secondBar - 1))) << "on the bar line";
    EXPECT_EQ(beeps, 0);
    v->Document().SetModifiedFlag(false);
    triggerCheck = TriggerCheck::kNone;
}

} // namespace

