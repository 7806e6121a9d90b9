// Rhythm edits as a user meets them on the real main window: notes turned
// into rests and back and bars padded with rests (F12, Shift+F12,
// Ctrl+Shift+F12 and the menus), notes merged and split (M, #, \, `),
// multiplets removed (Shift+M) and merged away, beams joined and broken by
// hand (J) and the default beaming restored (Ctrl+J) with the beams drawn;
// every edit undone with Ctrl+Z.
#include "notation/cursor/tests/strand_builder.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/dialogs/piano_keyboard_bar.h"
#include "notation/dialogs/rhythm_dialogs.h"
#include "notation/dialogs/spin_button.h"
#include "notation/dialogs/small_option_dialogs.h"
#include "notation/score/caret_position.h"
#include "notation/score/score.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/res/command_ids.h"
#include "notation/shell/frame_midi_port.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/shell_messages.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/midi/capture/midi_inject_device.h"
#include "platform/midi/midi_in_devices.h"
#include "platform/ui/command_actions.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/testing/qt_test_app.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QToolBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The strand's music, one token per cell: n<step>/<value> for a note (a '.'
// per dot, '~' tied from the note before, '=' beamed on to the next), r/<value>
// for a shown rest, g for a ghost rest, | for a bar line, [ and ] for a
// multiplet's start and end; a chord lists its notes joined by '+'.
std::string RhythmSummary(const Score& score, int strandIndex = 0)
{
    std::ostringstream out;
    const Strand& strand = score.StrandAt(strandIndex);
    for (const LNK& cell : strand) {
        if (CellHasStartOfPart(&cell) || CellHasEndOfPart(&cell))
            continue;
        std::string token;
        if (CellHasMultipletStart(&cell))
            token = "[";
        else if (CellHasMultipletEnd(&cell))
            token = "]";
        else if (CellHasBarline(&cell))
            token = "|";
        else if (CellHasGhostRest(&cell))
            token = "g";
        const bool marked = !token.empty();
        for (const CPT* node = &cell; node != nullptr && !marked; node = node->next) {
            const NOTE& w = node->item.word;
            if (ItemIsZombie(&w) || !ItemHasDuration(&w))
                continue;
            std::string one = ItemIsNote(&w) ? "n" + std::to_string(ItemScaleStep(&w)) : "r";
            one += "/" + std::to_string(ItemValue(&w)) + std::string(static_cast<std::size_t>(ItemDots(&w)), '.');
            if (ItemIsNote(&w) && field::tie.Get(w.w) != 0)
                one += "~";
            token += (token.empty() ? "" : "+") + one;
        }
        if (token.empty())
            continue;
        if (CellTjn(&cell) != 0)
            token += "=";
        out << token << " ";
    }
    return out.str();
}

class RhythmStoryTests : public StoryFixture {
protected:
    RhythmStoryTests()
        : StoryFixture("rhythm_story")
    {
    }
    void SetUp() override
    {
        savedScope = CurrentCommandScope();
        StoryFixture::SetUp();
    }
    void TearDown() override
    {
        StoryFixture::TearDown();
        CurrentCommandScope() = savedScope;
    }
    int AnswerDialog(QDialog& dialog) override
    {
        if (answer)
            return answer(dialog);
        if (auto* scope = dynamic_cast<ScopeDlg*>(&dialog); scope != nullptr) {
            ++scopeDialogs;
            if (acceptScope)
                scope->accept();
            else
                scope->reject();
            return scope->result();
        }
        return StoryFixture::AnswerDialog(dialog);
    }

    void Char(char c, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(view, c, mods);
        PumpPosted();
    }
    std::string Music() { return RhythmSummary(*view->GetScore()); }

    // Opens a one-part treble score in 4/4 whose strand holds what `music`
    // builds between the part's start and end cells.
    void OpenScore(const std::function<void(testmusic::StrandBuilder&)>& music)
    {
        OpenScoreFile(WriteStrandScore("rhythm.sx", music), 1000, 500, true);
    }

    std::function<int(QDialog&)> answer; // answers every dialog while set
    bool acceptScope = true;
    int scopeDialogs = 0;
    CommandScope savedScope;
};

using testmusic::kCrotchet;
using testmusic::kMinim;
using testmusic::kQuaver;

void FourCrotchets(testmusic::StrandBuilder& b)
{
    b.Note(1, kCrotchet).Note(2, kCrotchet).Note(3, kCrotchet).Note(4, kCrotchet);
}

TEST_F(RhythmStoryTests, NotesBecomeRestsAndBackAndGhostRestsArePadded)
{
    OpenScore([](testmusic::StrandBuilder& b) {
        FourCrotchets(b);
        Bar(b);
        GhostBar(b);
    });
    const std::string original = "n1/3 n2/3 n3/3 n4/3 | g | ";
    ASSERT_EQ(Music(), original);

    // Shift+F12 on the second crotchet: a crotchet rest, nothing else moves.
    CaretAt(TimedCell(1));
    Key(Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(Music(), "n1/3 r/3 n3/3 n4/3 | g | ");
    EXPECT_EQ(UndoLabel(), "&Undo rest(s)\tCtrl+Z");
    // F12 on the rest: the caret's pitch at the crotchet's value.
    CaretAt(TimedCell(1), 0, 0);
    Key(Qt::Key_F12);
    const std::string back = Music();
    EXPECT_EQ(back.substr(0, 5), "n1/3 ");
    EXPECT_EQ(back.find("r/3"), std::string::npos) << back;
    EXPECT_NE(back.find(" n"), std::string::npos);
    Undo();
    EXPECT_EQ(Music(), "n1/3 r/3 n3/3 n4/3 | g | ");
    Undo();
    EXPECT_EQ(Music(), original);

    // The menu entry does the same; on a rest it beeps and changes nothing.
    CaretAt(TimedCell(0));
    Trigger(cmd::NoteConvertToRest);
    EXPECT_EQ(Music(), "r/3 n2/3 n3/3 n4/3 | g | ");
    beeps = 0;
    CaretAt(TimedCell(0));
    Trigger(cmd::NoteConvertToNote);
    EXPECT_EQ(beeps, 0) << "a shown rest at the caret takes a note";
    Undo();
    Undo();
    EXPECT_EQ(Music(), original);

    // Ctrl+Shift+F12 in the empty bar: its ghost rest becomes a shown rest.
    CaretAt(TimedCell(4));
    Key(Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Music(), "n1/3 n2/3 n3/3 n4/3 | r/1 | ");
    beeps = 0;
    Key(Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(beeps, 1) << "no ghost rest left in the bar";
    EXPECT_EQ(Music(), "n1/3 n2/3 n3/3 n4/3 | r/1 | ");
    Undo();
    EXPECT_EQ(Music(), original);
}

TEST_F(RhythmStoryTests, ChordsBecomeOneRestAndAGhostBarTakesANoteOnlyWithABlock)
{
    OpenScore([](testmusic::StrandBuilder& b) {
        b.Cell({ testmusic::StrandBuilder::Item(testmusic::NoteWord(1, kMinim)),
            testmusic::StrandBuilder::Item(testmusic::NoteWord(3, kMinim)),
            testmusic::StrandBuilder::Item(testmusic::NoteWord(5, kMinim)) });
        b.Rest(kMinim);
        Bar(b);
        GhostBar(b);
    });
    ASSERT_EQ(Music(), "n1/2+n3/2+n5/2 r/2 | g | ");
    CaretAt(TimedCell(0));
    Key(Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(Music(), "r/2 r/2 | g | ") << "one rest, no zombies left";
    const Strand& strand = view->GetScore()->StrandAt(0);
    for (const LNK& cell : strand)
        for (const CPT* node = &cell; node != nullptr; node = node->next)
            EXPECT_FALSE(ItemIsZombie(&node->item.word));
    Undo();
    EXPECT_EQ(Music(), "n1/2+n3/2+n5/2 r/2 | g | ");

    // A block over both bars: F12 fills the ghost rest only, the shown rest stays.
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(view->IsBlockSelected());
    Key(Qt::Key_F12);
    const std::string filled = Music();
    EXPECT_EQ(filled.substr(0, filled.find('|')), "n1/2+n3/2+n5/2 r/2 ");
    EXPECT_EQ(filled.find('g'), std::string::npos) << filled;
    EXPECT_NE(filled.find("/1 |"), std::string::npos) << "a semibreve note where the ghost rest stood: " << filled;
}

TEST_F(RhythmStoryTests, NotesAreMergedAndSplitAndRefusalsChangeNothing)
{
    OpenScore([](testmusic::StrandBuilder& b) {
        FourCrotchets(b);
        Bar(b);
        NOTE dotted = testmusic::NoteWord(5, kCrotchet);
        ItemSetDots(&dotted, 1);
        b.Cell({ testmusic::StrandBuilder::Item(dotted) }).Note(6, kQuaver).Note(7, kMinim);
        Bar(b);
    });
    const std::string original = "n1/3 n2/3 n3/3 n4/3 | n5/3. n6/4 n7/2 | ";
    ASSERT_EQ(Music(), original);

    // M in the gap after the first crotchet: one minim of its pitch.
    CaretAt(TimedCell(0), 1);
    Char('m');
    EXPECT_EQ(Music(), "n1/2 n3/3 n4/3 | n5/3. n6/4 n7/2 | ");
    EXPECT_EQ(UndoLabel(), "&Undo rhythm edit\tCtrl+Z");
    // # splits it evenly again.
    CaretAt(TimedCell(0));
    Char('#', Qt::ShiftModifier);
    EXPECT_EQ(Music(), "n1/3 n1/3 n3/3 n4/3 | n5/3. n6/4 n7/2 | ");
    Undo();
    Undo();
    EXPECT_EQ(Music(), original);

    // Refused with a beep: at the start of a note, across a bar line, a sum
    // with no single value (dotted crotchet + minim is 56... allowed; quaver
    // + minim is 40, not a note value).
    struct Refusal {
        int timed;
        int offset;
        const char* what;
    };
    for (const Refusal& r : { Refusal { 1, 0, "caret at the start of a note" },
             Refusal { 3, 1, "the next note is in the next bar" }, Refusal { 5, 1, "quaver + minim" } }) {
        SCOPED_TRACE(r.what);
        beeps = 0;
        CaretAt(TimedCell(r.timed), r.offset);
        Char('m');
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(Music(), original);
    }
    // Dotted crotchet + quaver: a minim.
    CaretAt(TimedCell(4), 1);
    Char('m');
    EXPECT_EQ(Music(), "n1/3 n2/3 n3/3 n4/3 | n5/2 n7/2 | ");
    Undo();

    // The dotted crotchet split three ways; the new quavers are beamed by the
    // bar's default pattern.
    struct SplitCase {
        char key;
        UINT menu;
        const char* bar;
    };
    for (const SplitCase& s : { SplitCase { '#', cmd::NoteSplit, "n5/4= n5/4= n5/4= n6/4 n7/2 | " },
             SplitCase { '\\', cmd::NoteSplitShortLong, "n5/4 n5/3 n6/4 n7/2 | " },
             SplitCase { '`', cmd::NoteSplitLongShort, "n5/3 n5/4= n6/4 n7/2 | " } }) {
        SCOPED_TRACE(s.key);
        CaretAt(TimedCell(4));
        Char(s.key, s.key == '#' ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(Music(), "n1/3 n2/3 n3/3 n4/3 | " + std::string(s.bar));
        Undo();
        EXPECT_EQ(Music(), original);
        CaretAt(TimedCell(4));
        Trigger(s.menu);
        EXPECT_EQ(Music(), "n1/3 n2/3 n3/3 n4/3 | " + std::string(s.bar)) << "from the menu";
        Undo();
        EXPECT_EQ(Music(), original);
    }
    // Split refuses the gap inside a cell.
    beeps = 0;
    CaretAt(TimedCell(0), 1);
    Char('#', Qt::ShiftModifier);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(Music(), original);
}

TEST_F(RhythmStoryTests, MultipletsAreRemovedOrMergedAwayIntoTheirRealLength)
{
    OpenScore([](testmusic::StrandBuilder& b) {
        b.MultipletStart(3, 2, kQuaver).Note(4, kQuaver, 0).Note(5, kQuaver, 5).Note(6, kQuaver, 5);
        b.MultipletEnd(3, 2, kQuaver, 6).Note(5, kCrotchet).Note(4, kMinim);
        Bar(b);
    });
    const std::string original = "[ n4/4 n5/4 n6/4 ] n5/3 n4/2 | ";
    ASSERT_EQ(Music(), original);

    // Shift+M inside the triplet: one crotchet of the first note's pitch.
    CaretAt(TimedCell(1));
    Key(Qt::Key_M, Qt::ShiftModifier);
    EXPECT_EQ(Music(), "n4/3 n5/3 n4/2 | ");
    EXPECT_EQ(UndoLabel(), "&Undo rhythm edit\tCtrl+Z");
    Undo();
    EXPECT_EQ(Music(), original);
    // Outside every multiplet it beeps.
    beeps = 0;
    CaretAt(TimedCell(3));
    Trigger(cmd::NoteRemoveMultiplet);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(Music(), original);

    // Merging the triplet's notes: a crotchet inside it, then one cell left,
    // which becomes a plain crotchet.
    CaretAt(TimedCell(0), 1);
    Char('m');
    EXPECT_EQ(Music(), "[ n4/3 n6/4 ] n5/3 n4/2 | ");
    CaretAt(TimedCell(0), 1);
    Char('m');
    EXPECT_EQ(Music(), "n4/3 n5/3 n4/2 | ");
    Undo();
    Undo();
    EXPECT_EQ(Music(), original);

    // A triplet made with Ctrl+3 on the crotchet goes again with Shift+M.
    CaretAt(TimedCell(3));
    Key(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(Music(), "[ n4/4= n5/4= n6/4 ] [ n5/4= n5/4= n5/4 ] n4/2 | ") << "the bar beamed by default";
    CaretAt(TimedCell(3));
    Key(Qt::Key_M, Qt::ShiftModifier);
    EXPECT_EQ(Music(), "[ n4/4= n5/4= n6/4 ] n5/3 n4/2 | ");
    Undo();
    Undo();
    EXPECT_EQ(Music(), original);
}

TEST_F(RhythmStoryTests, BeamsAreJoinedAndBrokenByHandAndTheDefaultComesBack)
{
    OpenScore([](testmusic::StrandBuilder& b) {
        for (int k = 0; k < 8; ++k)
            b.Note(1 + k % 4, kQuaver);
        Bar(b);
    });
    const std::string unbeamed = "n1/4 n2/4 n3/4 n4/4 n1/4 n2/4 n3/4 n4/4 | ";
    ASSERT_EQ(Music(), unbeamed);
    const QImage plain = Drawn();

    // J at the start of the first quaver joins it to the second, drawn.
    CaretAt(TimedCell(0));
    Char('j');
    EXPECT_EQ(Music(), "n1/4= n2/4 n3/4 n4/4 n1/4 n2/4 n3/4 n4/4 | ");
    EXPECT_EQ(UndoLabel(), "&Undo join tails\tCtrl+Z");
    const QImage joined = Drawn();
    EXPECT_NE(joined, plain) << "the beam is drawn";
    // SX_RHYTHM_PNG_DIR keeps what the view drew, for looking at.
    if (const char* dir = std::getenv("SX_RHYTHM_PNG_DIR")) {
        plain.save(QString::fromUtf8(dir) + QStringLiteral("/unbeamed.png"));
        joined.save(QString::fromUtf8(dir) + QStringLiteral("/joined.png"));
    }
    Undo();
    EXPECT_EQ(Music(), unbeamed);
    EXPECT_EQ(Drawn(), plain) << "undo takes the drawn beam away";
    // J again breaks it (consecutive steps of one label are one undo step).
    CaretAt(TimedCell(0));
    Char('j');
    CaretAt(TimedCell(0));
    Char('j');
    EXPECT_EQ(Music(), unbeamed);
    Undo();
    EXPECT_EQ(Music(), unbeamed);

    // The gap after the third quaver: the third and fourth join, and the
    // group takes in the second when it is joined to the third already.
    CaretAt(TimedCell(2), 1);
    Char('j');
    EXPECT_EQ(Music(), "n1/4 n2/4 n3/4= n4/4 n1/4 n2/4 n3/4 n4/4 | ");
    Undo();

    // Ctrl+J beams the bar by the default pattern; a second time it beeps.
    CaretAt(TimedCell(0));
    Key(Qt::Key_J, Qt::ControlModifier);
    const std::string beamed = Music();
    EXPECT_EQ(beamed, "n1/4= n2/4= n3/4= n4/4 n1/4= n2/4= n3/4= n4/4 | ");
    EXPECT_NE(Drawn(), plain);
    beeps = 0;
    Key(Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(Music(), beamed);
    // J inside the beamed group breaks the beams around the caret.
    CaretAt(TimedCell(1));
    Char('j');
    EXPECT_EQ(Music(), "n1/4 n2/4 n3/4= n4/4 n1/4= n2/4= n3/4= n4/4 | ")
        << "the joins of the note before the caret and of its own note go";
    Undo();
    EXPECT_EQ(Music(), unbeamed);
    EXPECT_EQ(Drawn(), plain);
}

TEST_F(RhythmStoryTests, BeatsAreInsertedAndDeletedWithTheMusicRenotatedAcrossBarLines)
{
    OpenScore([](testmusic::StrandBuilder& b) {
        FourCrotchets(b);
        Bar(b);
        b.Note(5, kCrotchet).Note(6, kCrotchet).Note(7, kMinim);
        Bar(b);
    });
    const std::string original = "n1/3 n2/3 n3/3 n4/3 | n5/3 n6/3 n7/2 | ";
    ASSERT_EQ(Music(), original);
    CurrentCommandScope() = CommandScope { 0x2000, 0 };

    // A quaver rest before the second crotchet: everything after it moves a
    // quaver later; the notes that now cross the bar lines are cut there,
    // each later piece tied from the one before.
    Char('4'); // the entry note: a quaver
    CaretAt(TimedCell(1));
    Trigger(cmd::EditBeatInsert);
    EXPECT_EQ(scopeDialogs, 1);
    EXPECT_TRUE(messages.empty());
    const std::string inserted = Music();
    EXPECT_EQ(inserted, "n1/3 r/4 n2/3 n3/3 n4/4 | n4/4~ n5/3 n6/3 n7/3. | n7/4~ g g | ")
        << "the fourth crotchet and the minim tied over the bar lines, a bar added for the minim's end";
    EXPECT_EQ(UndoLabel(), "&Undo insert\tCtrl+Z");
    Undo();
    EXPECT_EQ(Music(), original);

    // Delete beat on the second crotchet pulls the music a crotchet earlier.
    CaretAt(TimedCell(1));
    Trigger(cmd::EditBeatDelete);
    const std::string deleted = Music();
    EXPECT_EQ(deleted.substr(0, deleted.find('|')), "n1/3 n3/3 n4/3 n5/3 ") << deleted;
    EXPECT_EQ(UndoLabel(), "&Undo delete\tCtrl+Z");
    Undo();
    EXPECT_EQ(Music(), original);

    // The current bar only: the bar's own music moves, the next bar stays.
    CurrentCommandScope() = CommandScope { 0x2000, 2 };
    CaretAt(TimedCell(1));
    Trigger(cmd::EditBeatDelete);
    const std::string barOnly = Music();
    EXPECT_EQ(barOnly.substr(barOnly.find('|')), "| n5/3 n6/3 n7/2 | ") << barOnly;
    EXPECT_EQ(barOnly.substr(0, 15), "n1/3 n3/3 n4/3 ") << barOnly;
    Undo();

    // A minim does not fit before the last crotchet: 15054, nothing changes.
    Char('2');
    CaretAt(TimedCell(3));
    Trigger(cmd::EditBeatInsert);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The note or rest is too long to go\nat the chosen point in the bar.");
    EXPECT_EQ(Music(), original);
    // Cancel in the scope dialog: no change, no beep, the choice kept.
    messages.clear();
    beeps = 0;
    acceptScope = false;
    Char('4');
    CaretAt(TimedCell(1));
    Trigger(cmd::EditBeatInsert);
    EXPECT_EQ(Music(), original);
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(CurrentCommandScope().extent, 2);
}

TEST_F(RhythmStoryTests, BeatsCannotBeInsertedOrDeletedInsideAMultiplet)
{
    OpenScore([](testmusic::StrandBuilder& b) {
        b.MultipletStart(3, 2, kQuaver).Note(4, kQuaver, 0).Note(5, kQuaver, 5).Note(6, kQuaver, 5);
        b.MultipletEnd(3, 2, kQuaver, 6).Note(5, kCrotchet).Note(4, kMinim);
        Bar(b);
    });
    const std::string original = Music();
    CurrentCommandScope() = CommandScope { 0x2000, 0 };
    Char('4');
    for (UINT id : { cmd::EditBeatInsert, cmd::EditBeatDelete }) {
        messages.clear();
        CaretAt(TimedCell(1));
        Trigger(id);
        ASSERT_EQ(messages.size(), 1u) << id;
        EXPECT_EQ(messages[0], "You cannot insert or delete beats within a multiplet.");
        EXPECT_EQ(Music(), original);
    }
}

// Keys played on a MIDI keyboard come in through the platform's MIDI input
// (an injecting input device standing in for the sequencer port), are
// collected into one chord by the frame's MIDI port and entered at the caret
// of the view that has the focus: over a shown rest, into a note's chord and
// at the end of the music; each chord one "typing" step.
TEST_F(RhythmStoryTests, ChordsPlayedOnTheMidiKeyboardAreEnteredThroughTheMidiInput)
{
    OpenScore([](testmusic::StrandBuilder& b) {
        b.Note(1, kCrotchet).Rest(kCrotchet).Note(5, kMinim);
        Bar(b);
    });
    ASSERT_EQ(Music(), "n1/3 r/3 n5/2 | ");
    frame->activateWindow();
    view->setFocus();
    ASSERT_TRUE(PumpUntil([&] { return view->hasFocus(); })) << "the score window has the keyboard";

    auto keyboard = std::make_shared<MidiInjectDevice>();
    MidiInDevices::SetOverride({ keyboard });
    struct Restore {
        ~Restore() { MidiInDevices::SetOverride({}); }
    } restore;
    BasicMidiPort port;
    port.SetThruOff(true);
    port.SetNotifyTarget(frame, WM_SX_MIDICHORD);
    ASSERT_TRUE(port.Connect(true, false).IsOk());
    ASSERT_TRUE(port.IsInputOpen());
    const auto play = [&](std::initializer_list<int> keys) {
        const std::string before = Music();
        for (int k : keys)
            keyboard->Inject(static_cast<DWORD>(0x90 | (k << 8) | (100 << 16)));
        keyboard->Inject(static_cast<DWORD>(0x80 | (*keys.begin() << 8)));
        PumpUntil([&] { return Music() != before; }, 3000);
        PumpPosted();
    };

    // C, E and G (from middle C) on the crotchet rest: a three-note crotchet chord.
    CaretAt(TimedCell(1));
    play({ 60, 64, 67 });
    EXPECT_EQ(Music(), "n1/3 n5/3+n3/3+n1/3 n5/2 | ") << "the heads arranged from the top";
    EXPECT_EQ(UndoLabel(), "&Undo typing\tCtrl+Z");
    // E onto the first crotchet: it joins the chord.
    CaretAt(TimedCell(0));
    play({ 64 });
    EXPECT_EQ(Music(), "n3/3+n1/3 n5/3+n3/3+n1/3 n5/2 | ");
    Undo();
    Undo();
    EXPECT_EQ(Music(), "n1/3 r/3 n5/2 | ");

    // A bar of a shown whole-bar rest (Shift+R at the end of the music): the
    // chord played on it takes its place as typed notes do, the rest of the
    // bar shown rests; one "typing" step.
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_R, Qt::ShiftModifier);
    const std::string wholeBar = Music();
    ASSERT_NE(wholeBar, "n1/3 r/3 n5/2 | ");
    CaretAt(TimedCell(3));
    ASSERT_TRUE(view->Caret().HasWholeBarVisibleRest()) << Music();
    const int beepsBefore = beeps;
    play({ 60, 64, 67 });
    EXPECT_EQ(Music(), "n1/3 r/3 n5/2 | n5/3+n3/3+n1/3 r/3 r/2 | ");
    EXPECT_EQ(beeps, beepsBefore);
    EXPECT_EQ(UndoLabel(), "&Undo typing\tCtrl+Z");
    Undo();
    EXPECT_EQ(Music(), wholeBar);
    port.Connect(false, false);
}

// With a block the keys played join the chords of the block's notes (the
// rest stays) and a rest turns its notes into rests; keys the stave cannot
// show are dropped with the "outside the range" warning while the others are
// entered, as one undoable step.
TEST_F(RhythmStoryTests, MidiChordsJoinTheBlocksChordsAndKeysOffTheStaveAreDroppedWithAWarning)
{
    OpenScore([](testmusic::StrandBuilder& b) {
        b.Note(1, kCrotchet).Note(2, kCrotchet).Rest(kMinim);
        Bar(b);
    });
    const std::string original = "n1/3 n2/3 r/2 | ";
    ASSERT_EQ(Music(), original);
    frame->activateWindow();
    view->setFocus();
    ASSERT_TRUE(PumpUntil([&] { return view->hasFocus(); })) << "the score window has the keyboard";
    const auto keys = [](std::initializer_list<int> played) {
        std::uint32_t words[2] = { 0xFFFFFFFFu, 0xFFFFFFFFu };
        int i = 0;
        for (int k : played) {
            std::uint32_t& w = words[i / 4];
            w = (w & ~(0xFFu << (8 * (i % 4)))) | (static_cast<std::uint32_t>(k) << (8 * (i % 4)));
            ++i;
        }
        return std::pair<std::uint32_t, std::uint32_t>(words[0], words[1]);
    };
    const auto send = [&](std::pair<std::uint32_t, std::uint32_t> w) {
        view->ViewMessage(WM_SX_MIDICHORD, w.first, static_cast<LPARAM>(w.second));
        PumpPosted();
    };
    const auto warned = [this] {
        for (const std::string& w : messages)
            if (w.find("outside the range which will currently fit on the stave") != std::string::npos)
                return true;
        return false;
    };

    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(view->IsBlockSelected());
    send(keys({ 67 })); // G above middle C
    EXPECT_EQ(Music(), "n5/3+n1/3 n5/3+n2/3 r/2 | ");
    EXPECT_EQ(UndoLabel(), "&Undo typing\tCtrl+Z");
    EXPECT_TRUE(view->IsBlockSelected()) << "the block stays";
    Undo();
    EXPECT_EQ(Music(), original);

    // Both words 0: the block's notes become rests.
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    send({ 0u, 0u });
    EXPECT_EQ(Music(), "r/3 r/3 r/2 | ");
    Undo();
    EXPECT_EQ(Music(), original);
    EXPECT_FALSE(warned());

    // The lowest A of a piano with the G: the G is entered on the rest as a
    // typed note is (a crotchet, the entry value, the rest of the minim a
    // rest), the A is dropped with the warning, and the entry is one undo
    // step.
    Key(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_FALSE(view->IsBlockSelected());
    CaretAt(TimedCell(2));
    send(keys({ 21, 67 }));
    EXPECT_EQ(Music(), "n1/3 n2/3 n5/3 r/3 | ") << "the G in place of the rest, the A dropped";
    EXPECT_TRUE(warned());
    EXPECT_EQ(UndoLabel(), "&Undo typing\tCtrl+Z");
    Undo();
    EXPECT_EQ(Music(), original);

    // Only keys off the stave: nothing is entered, the warning again.
    messages.clear();
    CaretAt(TimedCell(2));
    send(keys({ 21, 108 }));
    EXPECT_EQ(Music(), original);
    EXPECT_TRUE(warned());
}

// The "Note" bar's two buttons change the entry note with the mouse: the
// left button flattens (button 0) or shortens (button 1) it, the right one
// sharpens or lengthens it; the buttons show the accidental and the value.
// The piano bar takes the clef at the caret.
TEST_F(RhythmStoryTests, TheNoteBarButtonsChangeTheEntryNoteAndThePianoFollowsTheCaretsClef)
{
    OpenScore([](testmusic::StrandBuilder& b) { FourCrotchets(b); Bar(b); });
    QToolBar* bar = frame->Bar(0xE804);
    ASSERT_NE(bar, nullptr);
    ASSERT_GE(bar->actions().size(), 2);
    QWidget* accidental = bar->widgetForAction(bar->actions()[0]);
    QWidget* value = bar->widgetForAction(bar->actions()[1]);
    ASSERT_NE(accidental, nullptr);
    ASSERT_NE(value, nullptr);
    const NOTE saved = frame->EntryNote();
    NOTE crotchet = saved;
    ItemSetValue(&crotchet, 3);
    ItemSetAccidental(&crotchet, 0);
    frame->SetEntryNote(crotchet);
    const auto click = [&](QWidget* button, Qt::MouseButton which) {
        QTest::mouseClick(button, which, Qt::NoModifier, button->rect().center());
        PumpPosted();
        app->Actions().IdleUpdate();
    };
    const auto valueNow = [&] {
        const NOTE n = frame->EntryNote();
        return ItemValue(&n);
    };
    const auto accidentalNow = [&] {
        const NOTE n = frame->EntryNote();
        return ItemAccidental(&n);
    };
    click(value, Qt::LeftButton);
    EXPECT_EQ(valueNow(), 4) << "shorter: a quaver";
    EXPECT_EQ(bar->actions()[1]->text().toStdString(), "1/8");
    click(value, Qt::RightButton);
    click(value, Qt::RightButton);
    EXPECT_EQ(valueNow(), 2) << "longer twice: a minim";
    EXPECT_EQ(bar->actions()[1]->text().toStdString(), "1/2");
    click(accidental, Qt::LeftButton);
    EXPECT_EQ(accidentalNow(), 2) << "flattened";
    EXPECT_EQ(bar->actions()[0]->text().toStdString(), "Note b");
    click(accidental, Qt::RightButton);
    click(accidental, Qt::RightButton);
    EXPECT_EQ(accidentalNow(), 1) << "sharpened";
    EXPECT_EQ(bar->actions()[0]->text().toStdString(), "Note #");
    // At the shortest value a further shortening only beeps.
    NOTE shortest = frame->EntryNote();
    ItemSetValue(&shortest, 7);
    frame->SetEntryNote(shortest);
    const int beepsBefore = beeps;
    click(value, Qt::LeftButton);
    EXPECT_EQ(valueNow(), 7);
    EXPECT_EQ(beeps, beepsBefore + 1);
    frame->SetEntryNote(saved);
    EXPECT_EQ(Music(), "n1/3 n2/3 n3/3 n4/3 | ") << "the score is not touched";

    PianoKeyboardBar* piano = frame->PianoBar();
    ASSERT_NE(piano, nullptr);
    piano->SetClef(ClefFromCode(kClefBass));
    CaretAt(TimedCell(1));
    app->Actions().IdleUpdate();
    EXPECT_EQ(piano->Clef().code, kClefTreble) << "the piano shows the treble clef of the caret";
}

// # on a grace note splits it in two: a copy goes in before it and the two
// become a beamed group of semiquaver grace notes; Ctrl+Z takes it back.
TEST_F(RhythmStoryTests, AGraceNoteSplitsIntoTwoJoinedGraceNotes)
{
    OpenScore([](testmusic::StrandBuilder& b) { FourCrotchets(b); Bar(b); });
    const int second = TimedCell(1);
    CaretAt(second, 0, 2);
    Key(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier); // an acciaccatura before the second note
    const auto graces = [&] {
        std::vector<const ITM*> found;
        for (const LNK& cell : view->GetScore()->StrandAt(0))
            if (const ITM* g = CellFindItem(&cell, ItemIsGrace))
                found.push_back(g);
        return found;
    };
    ASSERT_EQ(graces().size(), 1u);
    const NOTE pitch = graces()[0]->word;
    const std::string music = Music();

    CaretAt(second); // the grace cell
    Char('#', Qt::ShiftModifier);
    const std::vector<const ITM*> split = graces();
    ASSERT_EQ(split.size(), 2u);
    for (const ITM* g : split) {
        EXPECT_EQ(ItemScaleStep(&g->word), ItemScaleStep(&pitch));
        EXPECT_EQ(ItemOctave(&g->word), ItemOctave(&pitch));
        EXPECT_EQ(field::typ.Get(g->word.w), 5u) << "a group of semiquavers";
    }
    EXPECT_EQ(field::tjn.Get(split[0]->word.w), 1u) << "the first joined to the second";
    EXPECT_EQ(field::tjn.Get(split[1]->word.w), 0u);
    EXPECT_EQ(Music(), music) << "the timed music is untouched";
    EXPECT_EQ(UndoLabel(), "&Undo rhythm edit\tCtrl+Z");
    Undo();
    EXPECT_EQ(graces().size(), 1u);
}

// The on-screen piano of the "Piano keyboard" bar: a click on a key enters
// that pitch at the caret (over the empty bar's ghost rest, then into the
// note's chord with the caret kept on it by Ctrl); Shift+click enters a rest;
// over a block the key's pitch joins the block's chords.
TEST_F(RhythmStoryTests, KeysClickedOnThePianoBarAreEnteredAtTheCaret)
{
    OpenScore([](testmusic::StrandBuilder& b) { GhostBar(b); });
    ASSERT_EQ(Music(), "g | ");
    PianoKeyboardBar* piano = frame->PianoBar();
    ASSERT_NE(piano, nullptr);
    ASSERT_NE(piano->Keyboard(), nullptr);
    piano->SetClef(ClefFromCode(kClefTreble));
    frame->resize(1200, 800);
    PumpPosted();
    EXPECT_TRUE(piano->isVisible()) << "the piano bar is shown";
    EXPECT_GE(piano->Keyboard()->width(), 200) << "a wide frame shows the piano's keys";
    const auto click = [&](int semitonesFromMiddleC, Qt::KeyboardModifiers mods) {
        // White keys only: C D E F G A B.
        static constexpr int kWhite[12] = { 0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6 };
        const int octave = semitonesFromMiddleC >= 0 ? semitonesFromMiddleC / 12 : -1;
        const int white = kWhite[semitonesFromMiddleC - 12 * octave] + 7 * octave;
        const int key = piano->ReferenceC() + 1 + white; // the pressed key, counted from 1
        const int x = (key - 1) * piano->WhiteWidth() + piano->WhiteWidth() / 2;
        // A narrow frame squeezes the keyboard; the key must be on it.
        QWidget* keys = piano->Keyboard();
        if (keys->width() <= x)
            keys->resize(x + piano->WhiteWidth(), std::max(keys->height(), 34));
        const int y = keys->height() - 3;
        QTest::mouseClick(piano->Keyboard(), Qt::LeftButton, mods, QPoint(x, y));
        PumpPosted();
    };
    CaretAt(TimedCell(0));
    click(0, Qt::NoModifier); // middle C
    const std::string entered = Music();
    EXPECT_EQ(entered.substr(0, 2), "n1") << "middle C entered over the ghost rest: " << entered;
    EXPECT_EQ(UndoLabel(), "&Undo typing\tCtrl+Z");
    EXPECT_TRUE(view->hasFocus() || QApplication::focusWidget() == nullptr) << "the focus goes back to the score";

    // E with Ctrl on the C: it joins the chord and the caret stays there.
    CaretAt(TimedCell(0));
    click(4, Qt::ControlModifier);
    EXPECT_EQ(Music().substr(0, 10), "n3/3+n1/3 ") << Music();
    Undo();
    Undo();
    EXPECT_EQ(Music(), "g | ");

    // Shift: a rest of the entry value.
    CaretAt(TimedCell(0));
    click(0, Qt::ShiftModifier);
    EXPECT_EQ(Music().substr(0, 2), "r/") << Music();
    Undo();

    // Over a block: the key's pitch joins the block's note, one step.
    CaretAt(TimedCell(0));
    click(0, Qt::NoModifier);
    const std::string single = Music();
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(view->IsBlockSelected());
    const int beepsBefore = beeps;
    click(4, Qt::NoModifier);
    EXPECT_EQ(beeps, beepsBefore) << "no beep";
    EXPECT_EQ(Music().substr(0, 10), "n3/3+n1/3 ") << Music();
    Undo();
    EXPECT_EQ(Music(), single);
}

// The menu entries of the commands the keys reach above: each does the
// same from its menu, and with a block the commands that need a caret are
// disabled.
TEST_F(RhythmStoryTests, TheMenuEntriesDoWhatTheKeysDo)
{
    OpenScore([](testmusic::StrandBuilder& b) {
        for (int k = 0; k < 4; ++k)
            b.Note(1 + k, kQuaver);
        b.Note(5, kMinim);
        Bar(b);
        GhostBar(b);
    });
    const std::string original = "n1/4 n2/4 n3/4 n4/4 n5/2 | g | ";
    ASSERT_EQ(Music(), original);
    struct MenuCase {
        UINT id;
        int timed;
        int offset;
        const char* after;
    };
    for (const MenuCase& m : { MenuCase { cmd::NoteMerge, 0, 1, "n1/3 n3/4 n4/4 n5/2 | g | " },
             MenuCase { cmd::TailJoin, 0, 0, "n1/4= n2/4 n3/4 n4/4 n5/2 | g | " },
             MenuCase { cmd::BarTailsJoin, 0, 0, "n1/4= n2/4= n3/4= n4/4 n5/2 | g | " },
             MenuCase { cmd::BarPad, 5, 0, "n1/4 n2/4 n3/4 n4/4 n5/2 | r/1 | " } }) {
        SCOPED_TRACE(m.id);
        CaretAt(TimedCell(m.timed), m.offset);
        Trigger(m.id);
        EXPECT_EQ(Music(), m.after);
        Undo();
        EXPECT_EQ(Music(), original);
    }
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(view->IsBlockSelected());
    for (UINT id : { cmd::NoteMerge, cmd::NoteSplit, cmd::NoteSplitShortLong, cmd::NoteSplitLongShort,
             cmd::TailJoin, cmd::EditBeatInsert })
        EXPECT_FALSE(app->Router().IsEnabled(id)) << id;
    for (UINT id : { cmd::NoteConvertToNote, cmd::NoteConvertToRest, cmd::NoteRemoveMultiplet, cmd::BarPad,
             cmd::BarTailsJoin })
        EXPECT_TRUE(app->Router().IsEnabled(id)) << id;
}

} // namespace

TEST_F(RhythmStoryTests, ReBarringStepsOutOfATripletTheNewBarLineFallsInside)
{
    // 4/4: a crotchet, a minim triplet over beats 2 and 3, a crotchet; then
    // four crotchets. Score > Time signature... 2/4: the new bar line after
    // beat 2 falls inside the triplet, which becomes one minim of its first
    // note tied across it, without a question (undo brings the triplet
    // back); the other music only moves into its new bars.
    OpenScore([](testmusic::StrandBuilder& b) {
        b.Note(1, kCrotchet).MultipletStart(3, 2, kCrotchet).Note(2, kCrotchet, 0).Note(3, kCrotchet, 10);
        b.Note(4, kCrotchet, 11).MultipletEnd(3, 2, kCrotchet, 11).Note(5, kCrotchet);
        Bar(b);
        b.Note(1, kCrotchet).Note(2, kCrotchet).Note(3, kCrotchet).Note(4, kCrotchet);
        Bar(b);
    });
    const std::string original = "n1/3 [ n2/3 n3/3 n4/3 ] n5/3 | n1/3 n2/3 n3/3 n4/3 | ";
    ASSERT_EQ(Music(), original);
    Key(Qt::Key_Home, Qt::ControlModifier);
    answer = [](QDialog& d) {
        auto* time = dynamic_cast<CResetTimeSignatureDlg*>(&d);
        EXPECT_NE(time, nullptr);
        if (time == nullptr)
            return static_cast<int>(QDialog::Rejected);
        if (auto* upper = dynamic_cast<QAbstractButton*>(FindControl(&d, CResetTimeSignatureDlg::kUpper)))
            upper->click();
        if (auto* spin = dynamic_cast<SpinButton*>(FindControl(&d, CTimeSignatureDlg::kNumeratorSpin)))
            spin->Step(-2);
        d.accept();
        return d.result();
    };
    beeps = 0;
    Trigger(cmd::ScoreTimeSignature); // a question would be answered No
    answer = nullptr;
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(view->GetScore()->TuneSettings().TimeSig().numerator, 2);
    EXPECT_EQ(Music(), "n1/3 n2/3 | n2/3~ n5/3 | n1/3 n2/3 | n3/3 n4/3 | ");
    Undo();
    EXPECT_EQ(Music(), original);
}
