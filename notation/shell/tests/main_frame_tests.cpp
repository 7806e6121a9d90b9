/*
 * Drives a complete application instance and checks how its main frame reacts to keys, routed
 * commands, window messages and stored settings. Most tests share one fixture, which starts the
 * application on a wiped profile, catches its dialogs and records the ids of a test command. Input
 * goes in as key events, sent messages or router dispatches; results are read back from the frame,
 * the recording MIDI port or the profile. Settings that start-up must see have to be in place
 * before InitInstance, and posted commands reach their handlers once the queue is pumped.
 */
#include "data/demo/demo_score.h"
#include "notation/render/colour_tables.h"
#include "notation/res/command_ids.h"
#include "notation/model/chord_record.h"
#include "notation/model/chord_word.h"
#include "notation/shell/frame_imports.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/shell_score_services.h"
#include "notation/shell/shell_messages.h"
#include "notation/shell/sxw_status_bar.h"
#include "platform/profile/profile.h"
#include "platform/ui/command_actions.h"
#include "platform/ui/control_id.h"
#include "platform/ui/menu_definition.h"
#include "platform/ui/message_box.h"
#include "platform/ui/virtual_keys.h"
#include "shell_test_support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>

#include <gtest/gtest.h>

#include <fstream>

namespace {
constexpr UINT kTestCommand = 40001;

// Members are destroyed in reverse order, so the dialog recorder is in place before the
// application starts and outlasts it.
class MainFrameTests : public ::testing::Test {
protected:
    // The profile is wiped before InitInstance so that settings stored by an earlier test cannot
    // shape this start-up. The handler for the test command is also registered first, and pumping
    // at the end clears whatever start-up posted before a test begins to count.
    void SetUp() override
    {
        ShellTestApp();
        ResetProfile();
        root = FreshFolder("frame");
        app = std::make_unique<TestApplication>(root);
        app->Commands().On(kTestCommand, [this](UINT id) { ran.push_back(id); });
        ASSERT_TRUE(app->InitInstance({}));
        frame = app->MainFrame();
        PumpPosted();
    }
    // GoogleTest calls this even after a fatal failure in SetUp, when there may be no application
    // yet, hence the null check.
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
        app.reset();
    }
    // Sends a key press to the frame's MDI area, as the keyboard would.
    bool Press(int key, Qt::KeyboardModifiers mods, const QString& text = QString())
    {
        QKeyEvent event(QEvent::KeyPress, key, mods, text);
        const bool accepted = QApplication::sendEvent(frame->MdiArea(), &event);
        // A bound key posts its command instead of running it, so the queue must be drained before
        // the caller looks at the recorded ids. The return value is the event's own result, taken
        // before that.
        PumpPosted();
        return accepted;
    }

    DialogRecorder dialogs;
    std::filesystem::path root;
    std::unique_ptr<TestApplication> app;
    CMainFrame* frame = nullptr;
    std::vector<UINT> ran;
};

TEST_F(MainFrameTests, KeysPassTheShortcutLayerFirst)
{
    // given: F3 and the character '~' bound to a test command
    frame->Shortcuts().Add(KEYSHORTCUT { VK_F1 + 2, 0, 0, kTestCommand });
    // The 1 in the third field binds a typed character, whereas the 0 above binds a virtual key.
    // VK_F1 + 2 is F3 because the function key codes are consecutive.
    frame->Shortcuts().Add(KEYSHORTCUT { '~', 0, 1, kTestCommand });

    // do / check: a bound key posts its command
    Press(Qt::Key_F3, Qt::NoModifier);
    EXPECT_EQ(ran, std::vector<UINT> { kTestCommand });
    // Shift is held here although the binding names no modifier: the match is made on the text
    // "~".
    Press(Qt::Key_AsciiTilde, Qt::ShiftModifier, QStringLiteral("~"));
    EXPECT_EQ(ran.size(), 2u) << "the character phase";

    // caret keys and bare Shift are not consumed
    ran.clear();
    // Shift is bound on purpose, so the refusal below comes from the rule about bare modifiers and
    // not from a missing binding.
    frame->Shortcuts().Add(KEYSHORTCUT { VK_SHIFT, kModShift, 0, kTestCommand });
    EXPECT_FALSE(frame->RunShortcutCommand(VK_LEFT, false, 0));
    EXPECT_FALSE(frame->RunShortcutCommand(VK_SHIFT, false, kModShift));

    // during a print preview no key is translated
    frame->MarkPreview(false);
    Press(Qt::Key_F3, Qt::NoModifier);
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(frame->TakePreviewMark());
    Press(Qt::Key_F3, Qt::NoModifier);
    EXPECT_EQ(ran, std::vector<UINT> { kTestCommand });
}

TEST_F(MainFrameTests, ANewScoreResetsTheEntryNoteAndChord)
{
    // given: a crotchet G and a chord on another root, chosen in B flat
    frame->SetEntryNote(NOTE(5, 4));
    frame->SetChordRecord(ChordRecordInit(ChordWordMake(5, 0, 0, 0, 1, 0, 0, 0, 0), -2));
    const ShellScoreServices services({}, [this] { return frame; });

    // do: a new score in D major and 3/8 hands over its start state
    NOTE quaver(3, 3);
    // The low three bits hold the note length, counted from the breve as 0, so 4 is a quaver.
    quaver.w = (quaver.w & ~7u) | 4u;
    // The 2 is the key as a count of sharps, D major; flats are negative, as in the -2 for B flat
    // above.
    services.SetEntryState(quaver, 2, 0);

    // check
    EXPECT_EQ(frame->EntryNote(), quaver);
    EXPECT_EQ(frame->ChordWord(), NOTE(kDefaultChordWord)) << "the plain chord on the first degree";
    EXPECT_EQ(frame->Chord().key, 2) << "chosen in the new score's key";
}

TEST_F(MainFrameTests, MenusShowTheShortcutInForce)
{
    // given: Ctrl+N rebound to F4
    ShortcutTable edited;
    // Emptying the table first leaves F4 as its sole binding, which is why Open shows no key
    // below.
    edited.Clear();
    edited.Add(KEYSHORTCUT { VK_F1 + 3, 0, 0, cmd::FileNew });
    frame->Shortcuts().Assign(edited);
    QMenu* file = FindMenuByTitlePrefix(frame->FrameMenus(), "&F");
    ASSERT_NE(file, nullptr);

    // do
    app->Actions().UpdateMenu(file);

    // check
    EXPECT_EQ(CommandText(file, cmd::FileNew), "&New...\tF4");
    EXPECT_EQ(CommandText(file, cmd::FileOpen), "&Open...") << "no key: no tab";
}

TEST_F(MainFrameTests, EntryNoteStepsAndBeepsAtItsLimits)
{
    EXPECT_EQ(frame->EntryNote(), NOTE(3, 3));
    // The accidental moves one step at a time between flat and sharp. From natural, one sharpen
    // succeeds and the next is refused with a beep; two flattens then pass through natural to
    // flat, and a third is refused.
    EXPECT_TRUE(frame->EntrySharpen(true));
    EXPECT_FALSE(frame->EntrySharpen(true));
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_TRUE(frame->EntryFlatten(true));
    EXPECT_TRUE(frame->EntryFlatten(true));
    EXPECT_FALSE(frame->EntryFlatten(true));
    EXPECT_EQ(dialogs.beeps, 2);
    // The command ids run in the same order as the length codes, so id minus EntryBreve gives 0 to
    // 7. The loop ends on the shortest length, which is why EntryShorter is refused next.
    for (UINT id = cmd::EntryBreve; id <= cmd::EntryHemidemisemiquaver; ++id) {
        ASSERT_TRUE(app->Router().Dispatch(id));
        EXPECT_EQ(frame->EntryNote().w & 7u, id - cmd::EntryBreve);
    }
    EXPECT_FALSE(frame->EntryShorter(true));
    EXPECT_EQ(dialogs.beeps, 3);
    EXPECT_TRUE(frame->EntryLonger(false));
    EXPECT_TRUE(frame->EntryFromNote(NOTE(5, 4), true));
    // Bits 5 to 7 hold the step, here the 5 of NOTE(5, 4). Bits 11 and 12 hold the accidental, and
    // their 0 replaces the flat left by the steps above.
    EXPECT_EQ((frame->EntryNote().w >> 5) & 7u, 5u);
    EXPECT_EQ((frame->EntryNote().w >> 11) & 3u, 0u) << "the accidental was taken";
}

TEST_F(MainFrameTests, PrivateMessagesAndMidi)
{
    RecordingMidiPort* midi = app->Midi();
    ASSERT_NE(midi, nullptr);
    EXPECT_TRUE(midi->output);
    EXPECT_EQ(midi->notifyMessage, WM_SX_MIDICHORD);
    EXPECT_EQ(SendMessage(frame, WM_SX_PROGRESS, 0, 0), 0) << "no progress window: no cancel";
    // The MIDI bytes are packed with the status lowest: 0x7F3C90 is note-on (0x90), note 0x3C,
    // velocity 0x7F. 0x3C80 is the matching note-off, and the status 0xB0 further down marks a
    // controller change. Both note messages return 1 and are passed on to the port.
    EXPECT_EQ(SendMessage(frame, WM_SX_MIDISHORT, 0x7F3C90, 0), 1);
    EXPECT_EQ(SendMessage(frame, WM_SX_MIDISHORT, 0x3C80, 0), 1);
    EXPECT_EQ(SendMessage(frame, WM_SX_MIDISHORT, 0x0740B0, 0), 0) << "a controller change is ignored";
    EXPECT_EQ(midi->sent, (std::vector<std::uint32_t> { 0x7F3C90, 0x3C80 }));

    // switching to another program closes the devices, coming back reopens them
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(midi->output);
    EXPECT_FALSE(midi->input);
    // Changed while the devices are closed, to show that reopening reads the preference afresh.
    app->Settings().SetShowOption(AppSettings::kMidiInputOff, true);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(midi->output);
    EXPECT_FALSE(midi->input) << "input is switched off in the preferences";
}

TEST_F(MainFrameTests, AnImportModuleThatCannotBeLoadedIsNamedAndNothingStarts)
{
    const std::string path = (root / "notes.txt").string();
    std::ofstream(path) << "not a module";
    // A second recorder starts empty, so messages caught since start-up do not count towards the
    // single one expected.
    DialogRecorder recorder;
    EXPECT_FALSE(frame->Imports().Start(path, std::string()));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_NE(recorder.messages[0].find("has faiiled to load " + path + " or recognise it as a valid import module"),
        std::string::npos)
        << recorder.messages[0];
    EXPECT_EQ(frame->Imports().Running(), 0);
}

TEST_F(MainFrameTests, MidiConnectionCommandsToggleOneSide)
{
    RecordingMidiPort* midi = app->Midi();
    ASSERT_TRUE(midi->input && midi->output);
    ASSERT_TRUE(app->Router().Dispatch(cmd::MidiConnectionIn));
    EXPECT_FALSE(midi->input);
    EXPECT_TRUE(midi->output);
    ASSERT_TRUE(app->Router().Dispatch(cmd::MidiConnectionIn));
    EXPECT_TRUE(midi->input);
    app->Settings().SetShowOption(AppSettings::kMidiOutputOff, true);
    // Changing the preference does not close a port that is already open; it makes the command
    // refuse, so output stays as it was.
    EXPECT_FALSE(app->Router().Dispatch(cmd::MidiConnectionOut))
        << "output is switched off in the preferences";
    EXPECT_TRUE(midi->output);
    frame->SetPlaying(1);
    EXPECT_FALSE(app->Router().IsEnabled(cmd::MidiConnectionIn)) << "not while music plays";
}

TEST_F(MainFrameTests, PlayCommandsNeedAnOutputDeviceAndPlayback)
{
    EXPECT_FALSE(app->Router().IsEnabled(cmd::MidiPlay)) << "nothing plays";
    frame->SetPlaying(1);
    frame->SetCloseAfterPlayback(true);
    EXPECT_TRUE(app->Router().IsEnabled(cmd::MidiPlay));
    // Dispatched during playback, the play command stops it and also drops the pending request to
    // close afterwards.
    EXPECT_TRUE(app->Router().Dispatch(cmd::MidiPlay));
    EXPECT_EQ(frame->IsPlaying(), 0u);
    EXPECT_FALSE(frame->CloseAfterPlayback());

    // without any MIDI output device the play commands stay disabled
    app->ExitInstance();
    app.reset();
    ResetProfile();
    app = std::make_unique<TestApplication>(FreshFolder("frame-nomidi"));
    app->midiHasOutput = false;
    ASSERT_TRUE(app->InitInstance({}));
    // The fixture's frame pointer belonged to the application just destroyed, so the new frame is
    // fetched from the new one.
    app->MainFrame()->SetPlaying(1);
    EXPECT_FALSE(app->Router().IsEnabled(cmd::MidiPlay));
    EXPECT_FALSE(app->Router().IsEnabled(cmd::MidiPlayAndTrack));
}

TEST_F(MainFrameTests, PlacementAndBarsAreKeptOnlyForANormalOrMaximisedWindow)
{
    // given: a stored placement, and the frame minimised
    frame->setGeometry(40, 50, 600, 400);
    ASSERT_TRUE(frame->SaveWindowPlacement());
    const std::string stored = GetProfileString("persistence", "FramePlacement", "");
    // The third number is the show state, followed by the minimised and maximised positions and
    // the normal rectangle. That rectangle is stored as edges, not as a size: 40 + 600 = 640 and
    // 50 + 400 = 450.
    EXPECT_EQ(stored, "44, 0, 1;  -1, -1;  -1, -1;  40, 50, 640, 450");
    // With the section removed and the geometry changed, anything written while closing minimised
    // would show up in the checks below.
    DefaultProfile()->DeleteProfileSection("ToolBar");
    frame->setGeometry(10, 10, 300, 200);
    frame->showMinimized();

    // do
    frame->close();

    // check: the earlier placement stays and no bar layout was stored
    EXPECT_EQ(GetProfileString("persistence", "FramePlacement", ""), stored);
    std::vector<std::uint8_t> bars;
    EXPECT_FALSE(GetProfileBinary("ToolBar", "State", bars));
}

TEST_F(MainFrameTests, PlacementTextRoundTrips)
{
    WindowPlacement p;
    p.showCmd = WindowPlacement::kShowMaximized;
    p.normal = RECT { 1, 2, 3, 4 };
    WindowPlacement back;
    ASSERT_TRUE(ParseWindowPlacement(FormatWindowPlacement(p), back));
    EXPECT_EQ(FormatWindowPlacement(back), FormatWindowPlacement(p));
    WindowPlacement partial;
    partial.normal = RECT { 9, 9, 9, 9 };
    // Fields are filled from left to right until the text runs out: show state 3, minimised
    // position 5, 6, and the rectangle keeps its 9s. Such a text still counts as parsed, while an
    // empty one does not.
    ASSERT_TRUE(ParseWindowPlacement("44, 0, 3;  5, 6", partial));
    EXPECT_EQ(partial.showCmd, 3);
    EXPECT_EQ(partial.minPosition.y, 6);
    EXPECT_EQ(partial.normal.left, 9) << "an incomplete text leaves the rest";
    EXPECT_FALSE(ParseWindowPlacement("", partial));
}

TEST_F(MainFrameTests, ToolBarsDialogTogglesOnlyOnOk)
{
    QToolBar* dynamics = frame->Bar(0xE807);
    ASSERT_NE(dynamics, nullptr);
    ASSERT_TRUE(dynamics->isVisible());
    bool accept = false;
    // The hook answers the modal dialog in place of a user. The box is cleared in both runs, so
    // the answer alone decides whether the bar is hidden; accept is captured by reference and can
    // change between them.
    SetModalHook([&](QDialog& dialog) {
        if (auto* box = FindControlAs<QCheckBox>(&dialog, 0xE807))
            box->setChecked(false);
        return static_cast<int>(accept ? QDialog::Accepted : QDialog::Rejected);
    });
    ASSERT_TRUE(app->Router().Dispatch(cmd::ViewToolbars));
    EXPECT_TRUE(dynamics->isVisible()) << "cancelled";
    accept = true;
    ASSERT_TRUE(app->Router().Dispatch(cmd::ViewToolbars));
    EXPECT_FALSE(dynamics->isVisible());
}

TEST_F(MainFrameTests, CloseAllStopsAtAWindowThatRefuses)
{
    // Ignoring the close event keeps the window open, as a document does when the user cancels.
    class Stubborn : public QWidget {
    protected:
        void closeEvent(QCloseEvent* e) override { e->ignore(); }
    };
    const std::string first = (root / "first.sx").string();
    const std::string second = (root / "second.sx").string();
    ASSERT_TRUE(WriteDemoScore(first) && WriteDemoScore(second));
    ASSERT_TRUE(app->OpenDocumentFile(first));
    frame->MdiArea()->addSubWindow(new Stubborn)->show();
    ASSERT_TRUE(app->OpenDocumentFile(second));
    ASSERT_EQ(frame->MdiArea()->subWindowList().size(), 3);
    frame->MdiArea()->activeSubWindow()->showMaximized();

    ASSERT_TRUE(app->Router().Dispatch(cmd::WindowCloseAll)); // returns: no endless loop

    // Bounds are checked instead of an exact count, so the test does not depend on the order in
    // which windows are closed.
    EXPECT_GE(frame->MdiArea()->subWindowList().size(), 1);
    EXPECT_LT(frame->MdiArea()->subWindowList().size(), 3);
}

TEST_F(MainFrameTests, CommandsOfLaterPartsArePresentButDisabled)
{
    EXPECT_FALSE(app->Router().IsEnabled(cmd::FileImport1));
    EXPECT_FALSE(app->Router().IsEnabled(cmd::NoteEnter)) << "no score view takes it yet";
    const std::string score = (root / "score.sx").string();
    ASSERT_TRUE(WriteDemoScore(score));
    ASSERT_TRUE(app->OpenDocumentFile(score));
    EXPECT_TRUE(app->Router().IsEnabled(cmd::NoteEnter)) << "the score view enters notes";
    EXPECT_TRUE(app->Router().IsEnabled(cmd::Delete)) << "the score view deletes";
    // An id of 0 means that no such edit command is left, and the check is skipped.
    if (const UINT unbuilt = UnbuiltEditCommand(); unbuilt != 0) {
        EXPECT_FALSE(app->Router().IsEnabled(unbuilt)) << unbuilt << " is not built yet";
    }
    EXPECT_TRUE(app->Router().IsEnabled(cmd::WindowTile));
}
// Runs without the fixture because the profile has to be filled before the application starts.
TEST(MainFrameColourTests, TheFrameLoadsTheScreenColourScheme)
{
    // given: a stored stave colour and an automatic ghost colour
    ShellTestApp();
    ResetProfile();
    DialogRecorder dialogs; // the tip of the day
    WriteProfileString("ScreenColourScheme", "Stave", "123456 0");
    WriteProfileString("ScreenColourScheme", "Ghost", "0 2");
    // A wrong colour is planted in the table to prove that start-up restores the defaults before
    // it reads the stored scheme.
    SetSchemeColourRef(kColourMusic, 0, ColourRef(0x010101));

    // do
    TestApplication app(FreshFolder("colours"));
    ASSERT_TRUE(app.InitInstance({}));

    // check: the start-up reset both tables, the frame read the screen scheme
    EXPECT_EQ(SchemeColourRef(kColourStave, 0), ColourRef(0x123456));
    EXPECT_EQ(SchemeColourRef(kColourGhost, 0).Kind(), ColourRef::kWindowText);
    EXPECT_EQ(SchemeColour(kColourMusic, 0), 0x7F7F00u) << "the defaults first";
    EXPECT_EQ(SchemeColour(kColourStave, 1), 0x000000u) << "the printer keeps its defaults";
    EXPECT_EQ(ColourEntryName(kColourGhost), "Hidden items");
    app.ExitInstance();
    // The colour tables outlive the application, so the screen table is reset for the tests that
    // follow.
    ResetColourTable(0);
}
} // namespace
