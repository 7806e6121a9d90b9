// Dressing notes on the real main window: ornaments and grace notes from the
// Item menu and Ctrl+Alt+A, note heads and cue size from the "Note style"
// tool bar, the head flip, the stem keys and the tremolo strokes; each an
// undo step that Ctrl+Z takes back, and each seen in what the view draws.
#include "notation/cursor/tests/strand_builder.h"
#include "notation/commands/bars_rest_commands.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/dialogs/pitch_change_dialog.h"
#include "notation/score/score.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QAction>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kNsSemiquaver = 5;

class NoteStyleStoryTests : public StoryFixture {
protected:
    NoteStyleStoryTests()
        : StoryFixture("note_style_story")
    {
    }
    int AnswerDialog(QDialog& dialog) override
    {
        if (auto* pitch = dynamic_cast<CPitchChangeDlg*>(&dialog); pitch != nullptr) {
            ++pitchDialogs;
            shownChange = pitch->Change();
            if (acceptPitch)
                pitch->accept();
            else
                pitch->reject();
            return pitch->result();
        }
        return StoryFixture::AnswerDialog(dialog);
    }

    // One treble part in 4/4: a crotchet C, a crotchet D, the chord C-D-E
    // and four semiquaver Gs, then an empty bar.
    CSxwView* OpenScore() { return OpenScoreOf(nullptr); }
    // A score of one treble part in 4/4 whose music `music` builds (the
    // default music above when null).
    CSxwView* OpenScoreOf(void (*music)(testmusic::StrandBuilder&))
    {
        const std::string path = WriteStrandScore("notes.sx", [music](testmusic::StrandBuilder& b) {
            using testmusic::StrandBuilder;
            if (music != nullptr) {
                music(b);
                return;
            }
            // Stems up, seven steps long, as the stem pass leaves notes this
            // low; the chord's heads not yet arranged.
            const auto up = [](int scl, int typ) {
                ITM item = StrandBuilder::Item(testmusic::NoteWord(scl, typ));
                item.info.w1 = infofield::tDrn.Set(item.info.w1, 0);
                item.info.w1 = infofield::tLen.Set(item.info.w1, 7);
                return item;
            };
            b.Cell({ up(1, testmusic::kCrotchet) }).Cell({ up(2, testmusic::kCrotchet) });
            b.Cell({ up(3, testmusic::kCrotchet), up(2, testmusic::kCrotchet), up(1, testmusic::kCrotchet) });
            for (int k = 0; k < 4; ++k)
                b.Cell({ up(5, kNsSemiquaver) });
            Bar(b);
            GhostBar(b);
        });
        OpenScoreFile(path, 900, 500, false);
        return view;
    }

    static LNK* CellOf(CSxwView* view, int index) { return &view->GetScore()->StrandAt(0).CellAt(index); }
    // A click halfway between two cells, where the drawer puts them: the
    // caret stands inside the first one's time.
    void ClickBetween(CSxwView* view, int a, int b)
    {
        const auto at = [view](int index) {
            STATE cursor(view->GetScore(), 0);
            cursor.MoveToCell(index, 0);
            CPoint p = view->Drawer().PositionToPoint(0, cursor.TimePosition(), 0);
            POINT device { p.x, p.y };
            view->Drawer().LogicalToDevice(&device, 1);
            return QPoint(device.x, device.y);
        };
        const QPoint pa = at(a);
        const QPoint pb = at(b);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint((pa.x() + pb.x()) / 2, pa.y()));
        PumpPosted();
    }

    int pitchDialogs = 0;
    bool acceptPitch = false;
    PitchChange shownChange;
};

int NsOrnamentCount(const LNK* cell)
{
    int n = 0;
    for (const CPT* node = cell; node != nullptr; node = node->next)
        n += ItemIsOrnament(&node->item.word) ? 1 : 0;
    return n;
}

int NsOrnamentType(const LNK* cell)
{
    const ITM* item = CellFindItem(cell, ItemIsOrnament);
    return item != nullptr ? static_cast<int>(field::orn.Get(item->word.w)) : -1;
}

const ITM* NsGrace(const LNK* cell) { return CellFindItem(cell, ItemIsGrace); }

TEST_F(NoteStyleStoryTests, OrnamentsFromTheItemMenuReplaceEachOtherAndUndo)
{
    CSxwView* view = OpenScore();
    ASSERT_NE(view, nullptr);
    const int first = NoteCell(view, 0);
    CaretOn(view, first);
    const QImage plain = GrabView(view);

    Trigger(cmd::OrnamentTrill);
    ASSERT_EQ(NsOrnamentCount(CellOf(view, first)), 1);
    EXPECT_EQ(NsOrnamentType(CellOf(view, first)), 0);
    EXPECT_EQ(UndoText(view), "&Undo ornament\tCtrl+Z");
    EXPECT_NE(GrabView(view), plain) << "the trill is drawn";
    // It stands clear above the note and its upward stem (heights count
    // half stave steps; the stem is seven steps long).
    const ITM* trill = CellFindItem(CellOf(view, first), ItemIsOrnament);
    const int noteStep = view->Caret().MainNoteStep();
    EXPECT_GT(InfoHighHalf(&trill->info), 2 * (noteStep + 7));

    // A mordent takes the trill's place: one ornament, of the new type.
    Trigger(cmd::OrnamentMordent);
    EXPECT_EQ(NsOrnamentCount(CellOf(view, first)), 1);
    EXPECT_EQ(NsOrnamentType(CellOf(view, first)), 2);

    // Inside the note's time there is no note to dress: a beep, no change.
    ClickBetween(view, first, NoteCell(view, 1));
    ASSERT_EQ(view->Caret().CellIndex(), first);
    ASSERT_NE(view->Caret().CellOffset(), 0);
    const int before = beeps;
    Trigger(cmd::OrnamentTurn);
    EXPECT_EQ(beeps, before + 1);
    EXPECT_EQ(NsOrnamentType(CellOf(view, first)), 2);

    // The two ornament steps in a row are one undo step.
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(NsOrnamentCount(CellOf(view, first)), 0);
}

TEST_F(NoteStyleStoryTests, ATrillFollowsItsNotesStemWhenTheStemIsInverted)
{
    CSxwView* view = OpenScore();
    ASSERT_NE(view, nullptr);
    const int first = NoteCell(view, 0);
    CaretOn(view, first);
    Trigger(cmd::OrnamentTrill);
    const ITM* trill = CellFindItem(CellOf(view, first), ItemIsOrnament);
    ASSERT_NE(trill, nullptr);
    const int noteStep = view->Caret().MainNoteStep();
    const int overStem = InfoHighHalf(&trill->info);
    ASSERT_GT(overStem, 2 * (noteStep + 7));

    // I: the stem goes down, and the trill comes down to sit just over the
    // note head instead of floating where the stem's end was.
    CaretOn(view, first);
    Key(view, Qt::Key_I);
    trill = CellFindItem(CellOf(view, first), ItemIsOrnament);
    ASSERT_NE(trill, nullptr);
    const int overHead = InfoHighHalf(&trill->info);
    EXPECT_LT(overHead, 2 * (noteStep + 7));
    EXPECT_GT(overHead, 2 * noteStep);

    // Inverted back, it goes back over the stem.
    CaretOn(view, first);
    Key(view, Qt::Key_I);
    trill = CellFindItem(CellOf(view, first), ItemIsOrnament);
    ASSERT_NE(trill, nullptr);
    EXPECT_EQ(InfoHighHalf(&trill->info), overStem);
}

TEST_F(NoteStyleStoryTests, GraceNotesGatherIntoAGroupAndAnAppoggiaturaHalvesItsNote)
{
    CSxwView* view = OpenScore();
    ASSERT_NE(view, nullptr);
    const int second = NoteCell(view, 1);
    const int cells = view->GetScore()->StrandAt(0).Count();
    CaretOn(view, second);
    const QImage plain = GrabView(view);

    // Ctrl+Alt+A: an acciaccatura in a cell of its own before the note; the
    // caret stays on the note.
    Key(view, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(view->GetScore()->StrandAt(0).Count(), cells + 1);
    const ITM* single = NsGrace(CellOf(view, second));
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(field::typ.Get(single->word.w), 0u) << "a lone grace note is an acciaccatura";
    EXPECT_TRUE(CellHasNote(CellOf(view, second + 1)));
    EXPECT_EQ(view->Caret().CellIndex(), second + 1);
    EXPECT_EQ(UndoText(view), "&Undo ornament\tCtrl+Z");
    EXPECT_NE(GrabView(view), plain) << "the grace note is drawn";

    // A second one before the same note: a group of two semiquavers, the
    // first joined to the second.
    Key(view, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(view->GetScore()->StrandAt(0).Count(), cells + 2);
    const ITM* a = NsGrace(CellOf(view, second));
    const ITM* b = NsGrace(CellOf(view, second + 1));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(field::typ.Get(a->word.w), static_cast<unsigned>(kNsSemiquaver));
    EXPECT_EQ(field::typ.Get(b->word.w), static_cast<unsigned>(kNsSemiquaver));
    EXPECT_EQ(field::tjn.Get(a->word.w), 1u);
    EXPECT_EQ(field::tjn.Get(b->word.w), 0u);
    EXPECT_TRUE(CellHasNote(CellOf(view, second + 2)));

    // I on a grace note turns the stems of the grace notes, not the note's.
    CaretOn(view, second);
    const int noteStem = CellStemUp(CellOf(view, second + 2));
    const int graceStem = CellStemUp(CellOf(view, second));
    Key(view, Qt::Key_I);
    EXPECT_NE(CellStemUp(CellOf(view, second)), graceStem);
    EXPECT_NE(CellStemUp(CellOf(view, second + 1)), graceStem) << "the whole group";
    EXPECT_EQ(CellStemUp(CellOf(view, second + 2)), noteStem);
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(CellStemUp(CellOf(view, second)), graceStem);

    // Delete on the first grace note takes it away; the other stays before
    // the note, and Ctrl+Z brings it back.
    CaretOn(view, second);
    ASSERT_TRUE(CellHasGrace(CellOf(view, second)));
    Key(view, Qt::Key_Delete);
    EXPECT_EQ(view->GetScore()->StrandAt(0).Count(), cells + 1);
    EXPECT_NE(NsGrace(CellOf(view, second)), nullptr);
    EXPECT_TRUE(CellHasNote(CellOf(view, second + 1)));
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view->GetScore()->StrandAt(0).Count(), cells + 2);

    // Both grace notes go with one undo step (the same label in a row).
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view->GetScore()->StrandAt(0).Count(), cells);

    // The appoggiatura from the menu, with the caret in the gap before the
    // chord: a quaver before the crotchet chord.
    const int chord = NoteCell(view, 2);
    ClickBetween(view, second, chord);
    ASSERT_EQ(view->Caret().CellIndex(), second);
    ASSERT_NE(view->Caret().CellOffset(), 0);
    Trigger(cmd::NoteAppoggiatura);
    ASSERT_EQ(view->GetScore()->StrandAt(0).Count(), cells + 1);
    const ITM* app = NsGrace(CellOf(view, chord));
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(field::typ.Get(app->word.w), static_cast<unsigned>(testmusic::kQuaver));
    EXPECT_EQ(ItemInfoSty1(&app->info), 1) << "marked as an appoggiatura";
    EXPECT_TRUE(CellHasNote(CellOf(view, chord + 1)));

    // A second appoggiatura before the same chord is refused with a beep.
    const int before = beeps;
    CaretOn(view, chord);
    Trigger(cmd::NoteAppoggiatura);
    EXPECT_EQ(beeps, before + 1);
    EXPECT_EQ(view->GetScore()->StrandAt(0).Count(), cells + 1);
}

TEST_F(NoteStyleStoryTests, NoteHeadsAndCueSizeFromTheToolBarAndTheHeadFlip)
{
    CSxwView* view = OpenScore();
    ASSERT_NE(view, nullptr);
    const auto notes = [view](auto check) {
        for (const LNK& cell : view->GetScore()->StrandAt(0))
            for (const CPT* node = &cell; node != nullptr; node = node->next)
                if (ItemIsNote(&node->item.word))
                    check(node->item.info);
    };
    const int first = NoteCell(view, 0);
    const int chord = NoteCell(view, 2);
    const QImage plain = GrabView(view);

    // Diamond heads on every note of a block.
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    Key(view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(view->IsBlockSelected());
    Button(0xE80D, cmd::NoteHeadDiamond);
    int diamonds = 0;
    notes([&](const ItemInfo& info) { diamonds += ItemInfoSty2(&info) == 2 ? 1 : 0; });
    EXPECT_EQ(diamonds, 9);
    EXPECT_EQ(UndoText(view), "&Undo note style\tCtrl+Z");
    EXPECT_NE(GrabView(view), plain);

    // Cue toggle: all cue-sized with shorter stems, then all normal again
    // with stems of seven steps.
    const int stem = CellStemLength(CellOf(view, first));
    Button(0xE80D, cmd::NoteCueNote);
    int cue = 0;
    notes([&](const ItemInfo& info) { cue += ItemInfoSty1(&info); });
    EXPECT_EQ(cue, 9);
    EXPECT_EQ(CellStemLength(CellOf(view, first)), stem - 1);
    Button(0xE80D, cmd::NoteCueNote);
    cue = 0;
    notes([&](const ItemInfo& info) { cue += ItemInfoSty1(&info); });
    EXPECT_EQ(cue, 0);
    EXPECT_EQ(CellStemLength(CellOf(view, first)), 7);

    Key(view, Qt::Key_Z, Qt::ControlModifier);
    notes([&](const ItemInfo& info) { EXPECT_EQ(ItemInfoSty2(&info), 0); });

    // Shift+F5 on a single note flips its head, and back.
    view->Caret().EndBlock();
    CaretOn(view, first);
    const auto flipped = [view, first] { return infofield::flip.Get(CellOf(view, first)->item.info.w1); };
    const unsigned was = flipped();
    Key(view, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_NE(flipped(), was);
    EXPECT_EQ(UndoText(view), "&Undo note(s)\tCtrl+Z");
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(flipped(), was);

    // On the chord C-D-E (stem up) the caret's highlighted head flips
    // alone; over a block the heads are arranged by the rule: the D on the
    // other side of the stem, C and E not; once arranged the flip beeps.
    const auto sidesOf = [view, chord] {
        std::vector<unsigned> sides;
        for (const CPT* node = CellOf(view, chord); node != nullptr; node = node->next)
            if (ItemIsNote(&node->item.word))
                sides.push_back(infofield::flip.Get(node->item.info.w1));
        return sides;
    };
    CaretOn(view, chord);
    ASSERT_EQ(sidesOf(), (std::vector<unsigned> { 0, 0, 0 }));
    Key(view, Qt::Key_F5, Qt::ShiftModifier);
    std::vector<unsigned> one = sidesOf();
    EXPECT_EQ(one[0] + one[1] + one[2], 1u) << "one head flipped";
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    Key(view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    Key(view, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(sidesOf(), (std::vector<unsigned> { 0, 1, 0 })) << "E, D, C from the top";
    const int before = beeps;
    Key(view, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(beeps, before + 1);
}

TEST_F(NoteStyleStoryTests, StemKeysInvertAndRestoreAndTremoloStrokesFitTheBeams)
{
    CSxwView* view = OpenScore();
    ASSERT_NE(view, nullptr);
    const int first = NoteCell(view, 0);
    const auto stems = [view] {
        std::vector<int> up;
        for (const LNK& cell : view->GetScore()->StrandAt(0))
            if (CellHasNote(&cell))
                up.push_back(CellStemUp(&cell));
        return up;
    };
    const std::vector<int> defaults = stems();
    ASSERT_EQ(defaults.size(), 7u);

    // I inverts the note at the caret; Shift+I gives it back its default;
    // a second Shift+I has nothing to do and beeps.
    CaretOn(view, first);
    Key(view, Qt::Key_I);
    std::vector<int> now = stems();
    EXPECT_NE(now[0], defaults[0]);
    EXPECT_EQ(std::vector<int>(now.begin() + 1, now.end()), std::vector<int>(defaults.begin() + 1, defaults.end()));
    EXPECT_EQ(UndoText(view), "&Undo typing\tCtrl+Z");
    Key(view, Qt::Key_I, Qt::ShiftModifier);
    EXPECT_EQ(stems(), defaults);
    const int before = beeps;
    Key(view, Qt::Key_I, Qt::ShiftModifier);
    EXPECT_EQ(beeps, before + 1);

    // Ctrl+I inverts the whole bar and Ctrl+Z takes it back; Ctrl+Shift+I
    // sets an inverted bar back to its defaults.
    Key(view, Qt::Key_I, Qt::ControlModifier);
    now = stems();
    for (std::size_t k = 0; k < now.size(); ++k)
        EXPECT_NE(now[k], defaults[k]) << "note " << k;
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(stems(), defaults);
    Key(view, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(stems(), now);
    Key(view, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(stems(), defaults);

    // Three strokes on a semiquaver give two (its two beams leave room for
    // two); asking for three again still succeeds and leaves two; none
    // takes them off.
    const int semi = NoteCell(view, 3);
    CaretOn(view, semi);
    const auto strokes = [view, semi] { return ItemInfoSty4(&CellOf(view, semi)->item.info); };
    Trigger(cmd::OrnamentReiteration3);
    EXPECT_EQ(strokes(), 2);
    EXPECT_EQ(UndoText(view), "&Undo reiteration\tCtrl+Z");
    const int beepsBefore = beeps;
    Trigger(cmd::OrnamentReiteration3);
    EXPECT_EQ(strokes(), 2);
    EXPECT_EQ(beeps, beepsBefore);
    Trigger(cmd::OrnamentReiteration0);
    EXPECT_EQ(strokes(), 0);
    Trigger(cmd::OrnamentReiteration0);
    EXPECT_EQ(beeps, beepsBefore + 1) << "nothing left to take off";
}

int NsScaleStep(const LNK* cell, int k)
{
    for (const CPT* node = cell; node != nullptr; node = node->next)
        if (ItemIsNote(&node->item.word) && k-- == 0)
            return static_cast<int>(field::scl.Get(node->item.word.w));
    return -1;
}

TEST_F(NoteStyleStoryTests, PitchDialogEnterAndTheSpellingOfOneChordNote)
{
    const PitchChange remembered = RememberedPitchChange();
    RememberedPitchChange() = PitchChange(0, 4, 0, 0); // a fifth up
    CSxwView* view = OpenScore();
    ASSERT_NE(view, nullptr);
    const int first = NoteCell(view, 0);
    const int second = NoteCell(view, 1);

    // Item > Note > Pitch... on a block: the dialog opens on the remembered
    // fifth; OK moves every note up a fifth, C to G.
    Key(view, Qt::Key_Home, Qt::ControlModifier);
    Key(view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    acceptPitch = true;
    Trigger(cmd::NotePitch);
    EXPECT_EQ(pitchDialogs, 1);
    EXPECT_EQ(shownChange.TotalSteps(), 4);
    EXPECT_EQ(NsScaleStep(CellOf(view, first), 0), 5);
    EXPECT_EQ(NsScaleStep(CellOf(view, second), 0), 6);
    EXPECT_EQ(UndoText(view), "&Undo pitch change\tCtrl+Z");
    // Cancel changes nothing and adds no undo step; Ctrl+Z takes the fifth
    // back.
    acceptPitch = false;
    Trigger(cmd::NotePitch);
    EXPECT_EQ(NsScaleStep(CellOf(view, first), 0), 5);
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(NsScaleStep(CellOf(view, first), 0), 1);
    view->Caret().EndBlock();

    // Enter with the caret two lines above the first note: the note lands
    // on the caret's line.
    CaretOn(view, first);
    const int target = view->Caret().MainNoteStep() + 2;
    for (int guard = 0; guard < 20 && view->Caret().StepOffset() != target; ++guard)
        Key(view, view->Caret().StepOffset() < target ? Qt::Key_Up : Qt::Key_Down);
    ASSERT_EQ(view->Caret().CellIndex(), first);
    ASSERT_EQ(view->Caret().StepOffset(), target);
    Key(view, Qt::Key_Return);
    EXPECT_EQ(NsScaleStep(CellOf(view, first), 0), 3) << "C to E";
    EXPECT_EQ(UndoText(view), "&Undo typing\tCtrl+Z");
    // On its line already there is nothing to move.
    const int beepsBefore = beeps;
    Key(view, Qt::Key_Return);
    EXPECT_EQ(NsScaleStep(CellOf(view, first), 0), 3);
    EXPECT_EQ(beeps, beepsBefore);

    // Alt+Up and Alt+Down carry the caret's note with the caret, each step
    // a "pitch change"; Ctrl+Z takes a step back.
    Key(view, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(NsScaleStep(CellOf(view, first), 0), 4) << "E to F";
    EXPECT_EQ(UndoText(view), "&Undo pitch change\tCtrl+Z");
    Key(view, Qt::Key_Down, Qt::AltModifier);
    Key(view, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(NsScaleStep(CellOf(view, first), 0), 2) << "down to D";
    EXPECT_EQ(view->Caret().StepOffset(), view->Caret().MainNoteStep()) << "the caret stays on it";

    // Shift+E on the chord re-spells the highlighted note alone.
    const int chord = NoteCell(view, 2);
    CaretOn(view, chord);
    ASSERT_TRUE(view->Caret().HighlightsItems());
    // The highlight on the E (mi may be written as F flat).
    const auto highlighted = [view, chord] {
        const ITM* item = CellItemAt(CellOf(view, chord), view->Caret().DisplayWord());
        return item != nullptr ? static_cast<int>(field::scl.Get(item->word.w)) : -1;
    };
    for (int guard = 0; guard < 8 && highlighted() != 3; ++guard)
        Key(view, Qt::Key_Up);
    ASSERT_EQ(highlighted(), 3);
    const int chosen = view->Caret().DisplayWord();
    std::vector<std::uint32_t> before;
    for (const CPT* node = CellOf(view, chord); node != nullptr; node = node->next)
        before.push_back(node->item.word.w);
    Key(view, Qt::Key_E, Qt::ShiftModifier);
    int changed = 0;
    int k = 0;
    for (const CPT* node = CellOf(view, chord); node != nullptr; node = node->next, ++k)
        if (k < static_cast<int>(before.size()) && node->item.word.w != before[static_cast<std::size_t>(k)]) {
            ++changed;
            EXPECT_EQ(k, chosen) << "the highlighted note";
        }
    EXPECT_EQ(changed, 1);

    // Delete takes the highlighted note out of the chord; the others stay.
    const auto chordNotes = [view, chord] {
        int n = 0;
        for (const CPT* node = CellOf(view, chord); node != nullptr; node = node->next)
            n += ItemIsNote(&node->item.word) ? 1 : 0;
        return n;
    };
    ASSERT_EQ(chordNotes(), 3);
    Key(view, Qt::Key_Delete);
    EXPECT_EQ(chordNotes(), 2);
    EXPECT_TRUE(CellHasNote(CellOf(view, chord)));
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(chordNotes(), 3);
    RememberedPitchChange() = remembered;
}

// A crotchet rest, then three crotchets.
void NsMusicWithRest(testmusic::StrandBuilder& b)
{
    b.Rest(testmusic::kCrotchet);
    for (int k = 0; k < 3; ++k)
        b.Note(1 + k, testmusic::kCrotchet);
    b.Bar(ClefFromCode(kClefTreble), 0, testmusic::Time(4, 4));
}

TEST_F(NoteStyleStoryTests, EnterTakesARestToTheCaretsHeight)
{
    CSxwView* view = OpenScoreOf(NsMusicWithRest);
    ASSERT_NE(view, nullptr);
    const Strand& strand = view->GetScore()->StrandAt(0);
    int rest = -1;
    for (int i = 0; i < strand.Count() && rest < 0; ++i)
        if (CellHasRest(&strand.CellAt(i)) && !CellHasGhostRest(&strand.CellAt(i)))
            rest = i;
    ASSERT_GT(rest, 0);
    CaretOn(view, rest);
    const int start = view->Caret().StepOffset();
    const std::uint32_t before = field::vrt.Get(CellOf(view, rest)->item.word.w);
    for (int k = 0; k < 4; ++k)
        Key(view, Qt::Key_Up);
    ASSERT_EQ(view->Caret().StepOffset(), start + 4);
    Key(view, Qt::Key_Return);
    EXPECT_NE(field::vrt.Get(CellOf(view, rest)->item.word.w), before) << "the rest moved up";
    EXPECT_TRUE(CellHasRest(CellOf(view, rest)));
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field::vrt.Get(CellOf(view, rest)->item.word.w), before);
}

// Two bars of crotchets with a change to two sharps at the second, then
// four empty bars.
void NsMusicWithKeyChange(testmusic::StrandBuilder& b)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    const TIMESIG time = testmusic::Time(4, 4);
    for (int k = 0; k < 4; ++k)
        b.Note(1 + k, testmusic::kCrotchet);
    // The change stands in the bar line's cell, as the key command puts it.
    b.Cell({ ITM { testmusic::BarWord(), testmusic::StrandBuilder::StoredContext(treble, 0, time) },
        testmusic::StrandBuilder::Item(NOTE(kKeyChangeZero + 2)) });
    for (int k = 0; k < 4; ++k)
        b.Note(4 + k % 2, testmusic::kCrotchet);
    b.Bar(treble, 2, time);
    for (int bar = 0; bar < 4; ++bar) {
        NOTE ghost = testmusic::RestWord(1);
        ghost.w = field::hid.Set(ghost.w, 7);
        b.Cell({ testmusic::StrandBuilder::Item(ghost) });
        b.Bar(treble, 2, time);
    }
}

int NsCountItems(const CSxwView* view, ItemTest test)
{
    int n = 0;
    for (const LNK& cell : view->GetScore()->StrandAt(0))
        for (const CPT* node = &cell; node != nullptr; node = node->next)
            n += test(&node->item.word) ? 1 : 0;
    return n;
}

TEST_F(NoteStyleStoryTests, DeleteHandsAKeyChangeToTheSignatureDeletionAndRefusesInsideABarsRest)
{
    CSxwView* view = OpenScoreOf(NsMusicWithKeyChange);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(NsCountItems(view, ItemIsKeyChange), 1);
    const Strand& strand = view->GetScore()->StrandAt(0);
    int change = -1;
    for (int i = 0; i < strand.Count(); ++i)
        if (CellFindItem(&strand.CellAt(i), ItemIsKeyChange) != nullptr)
            change = i;
    ASSERT_GT(change, 0);
    const int lastBar = strand.Count() - 2;
    ASSERT_TRUE(CellHasBarline(&strand.CellAt(lastBar)));
    ASSERT_TRUE(CellHasBarline(&strand.CellAt(change)));
    const unsigned noSharps = infofield::key.Get(strand.CellAt(change).item.info.w1);
    ASSERT_NE(infofield::key.Get(strand.CellAt(lastBar).item.info.w1), noSharps);

    // Delete on the key change: asked whether to go on (yes), the change
    // goes and the key before it is in force to the end.
    CaretOn(view, change);
    ASSERT_TRUE(view->Caret().HighlightsItems());
    // The highlight on the key change (the item after the bar line).
    ASSERT_EQ(view->Caret().SetItemIndex(1), 1);
    PumpPosted();
    boxAnswer = kAnswerYes;
    messages.clear();
    Key(view, Qt::Key_Delete);
    EXPECT_EQ(messages.size(), 1u) << "the question about the notes after it";
    EXPECT_EQ(NsCountItems(view, ItemIsKeyChange), 0);
    const Strand& after = view->GetScore()->StrandAt(0);
    EXPECT_EQ(infofield::key.Get(after.CellAt(after.Count() - 2).item.info.w1), noSharps);
    EXPECT_EQ(NsCountItems(view, ItemIsNote), 8) << "no note is lost";
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(NsCountItems(view, ItemIsKeyChange), 1);

    // The bar line itself, named by the caret, is not deleted: a beep.
    CaretOn(view, change);
    ASSERT_EQ(view->Caret().SetItemIndex(0), 1);
    const int bars = NsCountItems(view, ItemIsMainBarline);
    const int beepsBefore = beeps;
    Key(view, Qt::Key_Delete);
    EXPECT_EQ(beeps, beepsBefore + 1);
    EXPECT_EQ(NsCountItems(view, ItemIsMainBarline), bars);
    EXPECT_EQ(NsCountItems(view, ItemIsKeyChange), 1);

    // The empty bars made one multi-bar rest (Ctrl+Shift+R over them);
    // Delete anywhere inside it beeps and changes nothing.
    CaretOn(view, NoteCell(view, 7) + 1);
    Key(view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    Key(view, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(NsCountItems(view, [](const NOTE* w) { return static_cast<int>((w->w & kCodeMask) == kBarsRestStart); }), 1);
    view->Caret().EndBlock();
    Key(view, Qt::Key_End, Qt::ControlModifier);
    int inside = 0;
    for (int guard = 0; guard < 40 && !view->Caret().AtStartOfPart(); ++guard) {
        Key(view, Qt::Key_Left);
        if (!InsideBarsRest(*view->GetScore(), 0, view->Caret().CellIndex()))
            continue;
        ++inside;
        const int cells = view->GetScore()->StrandAt(0).Count();
        const int before = beeps;
        Key(view, Qt::Key_Delete);
        EXPECT_EQ(beeps, before + 1);
        EXPECT_EQ(view->GetScore()->StrandAt(0).Count(), cells);
        EXPECT_EQ(NsCountItems(view, [](const NOTE* w) { return static_cast<int>((w->w & kCodeMask) == kBarsRestStart); }), 1);
    }
    EXPECT_GT(inside, 0) << "the caret stood inside the multi-bar rest";
}

} // namespace
