// What a user's hands may do to a score that plays: undo, edits, closing
// windows and imports while the music sounds; and the backup copies of
// several untitled scores.
#include "midiimport/testing/track_bytes.h"
#include "midilib/midi_output.h"
#include "notation/score/score.h"
#include "notation/document/score_creation.h"
#include "notation/score/score_page_layout.h"
#include "notation/res/command_ids.h"
#include "notation/shell/frame_imports.h"
#include "notation/shell/import_modules.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/midi/capture/midi_capture_device.h"
#include "platform/midi/midi_out_devices.h"
#include "story_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <fstream>

namespace {

using testmusic::StrandBuilder;

bool NoteOnHeard(const std::vector<CapturedMidi>& entries)
{
    for (const CapturedMidi& e : entries)
        if (e.kind == CapturedMidi::Kind::Message && (e.message & 0xF0) == 0x90 && ((e.message >> 16) & 0x7F) != 0)
            return true;
    return false;
}

// A one-track MIDI file: C D E F G as crotchets, 480 ticks a crotchet.
void WriteMelody(const std::filesystem::path& path)
{
    midiimport::testing::TrackBytes track;
    for (const int key : { 60, 62, 64, 65, 67 })
        track.Note(0, 0, key, 480, 0x50);
    track.End();
    WriteBytes(path, midiimport::testing::Smf(0, 480, { track }));
}

class ReliabilityStoryTests : public StoryFixture {
protected:
    ReliabilityStoryTests()
        : StoryFixture("reliability-story")
    {
    }
    // The program with the build's real MIDI importer.
    CMainFrame* StartApplication() override { return StartWithBuildImporters(); }
    // Events handled until the frame no longer plays, the output is closed
    // and the end of play reached the view (`score`, when given, is no
    // longer marked as playing).
    bool WaitForSilence(const MidiCaptureDevice& capture, const Score* score = nullptr)
    {
        const auto silent = [&] {
            return frame->IsPlaying() == 0 && capture.OpenPorts() == 0 && (score == nullptr || !score->IsPlaying());
        };
        QElapsedTimer clock;
        clock.start();
        while (!silent() && clock.elapsed() < 30000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            PumpPosted();
        }
        return silent();
    }
    // Forty bars of semibreves (80 s of music): it plays far longer than the test.
    void OpenLongScore()
    {
        const std::string path = WriteStrandScore("long.sx", [](StrandBuilder& b) {
            for (int bar = 0; bar < 40; ++bar) {
                b.Note(1 + bar % 7, 1);
                Bar(b);
            }
        });
        OpenScoreFile(path, 900, 500, true);
    }
};

// Play without tracking (Ctrl+F2) leaves the score to the playback: undo,
// redo and edits are disabled and change nothing; an import opens its own
// window and closing that window leaves the music playing; F2 stops it.
// Closing the playing window stops it too. Under the sanitizers nothing of
// this may touch a score that is gone.
TEST_F(ReliabilityStoryTests, WhileAScorePlaysNothingChangesOrReplacesIt)
{
    OpenLongScore();
    ASSERT_NE(view, nullptr);
    // One edit to undo: a note at the end.
    Key(view, Qt::Key_Space);
    ASSERT_TRUE(Enabled(cmd::EditUndo)) << UndoText(view);
    Score* const playing = view->GetScore();
    const int cells = playing->StrandAt(0).Count();

    auto capture = std::make_shared<MidiCaptureDevice>();
    const auto previous = MidiOutDevices::SetMapperOverride(capture);
    Key(view, Qt::Key_F2, Qt::ControlModifier);
    ASSERT_NE(frame->IsPlaying(), 0u);
    ASSERT_TRUE(capture->WaitUntil(NoteOnHeard, 20000));
    EXPECT_FALSE(view->CaretPlaying()) << "no tracking";

    EXPECT_FALSE(Enabled(cmd::EditUndo));
    EXPECT_FALSE(Enabled(cmd::EditRedo));
    Undo(view);
    Key(view, Qt::Key_Space);
    Key(view, Qt::Key_Delete);
    Char(view, '+');
    EXPECT_EQ(view->GetScore(), playing) << "undo did not exchange the score";
    EXPECT_EQ(view->GetScore()->StrandAt(0).Count(), cells) << "no edit went in";
    EXPECT_NE(frame->IsPlaying(), 0u);

    // An import while the music plays: a window of its own; closing it
    // leaves the playing window alone.
    const auto midi = root / "melody.mid";
    WriteMelody(midi);
    ASSERT_TRUE(app->OpenDocumentFile(midi.string()));
    ASSERT_TRUE(WaitForImports());
    PumpPosted();
    ASSERT_EQ(frame->MdiArea()->subWindowList().size(), 2);
    CSxwView* imported = ActiveView();
    ASSERT_NE(imported, nullptr);
    ASSERT_NE(imported, view);
    EXPECT_GT(imported->GetScore()->StrandAt(0).Count(), 5);
    imported->Document().SetModifiedFlag(false);
    Trigger(cmd::FileClose);
    PumpPosted();
    ASSERT_EQ(frame->MdiArea()->subWindowList().size(), 1);
    EXPECT_NE(frame->IsPlaying(), 0u);

    // F2 stops the music; undo is enabled again and undoes the note (the
    // score the playback held is exchanged for the step's).
    FocusView(view, 900, 500);
    Key(view, Qt::Key_F2);
    ASSERT_TRUE(WaitForSilence(*capture, playing));
    EXPECT_FALSE(view->GetScore()->IsPlaying());
    EXPECT_TRUE(Enabled(cmd::EditUndo));
    Undo(view);
    EXPECT_NE(view->GetScore(), playing) << "the note typed before playing is undone";

    // Playing again and closing the playing window: the playback ends with it.
    Key(view, Qt::Key_F2, Qt::ControlModifier);
    ASSERT_NE(frame->IsPlaying(), 0u);
    view->Document().SetModifiedFlag(false);
    Trigger(cmd::FileClose);
    PumpPosted();
    EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(WaitForSilence(*capture));
    view = nullptr;
    MidiOutDevices::SetMapperOverride(previous);
}

// Two untitled scores each keep their own backup copy: the second never
// writes over the first one's, and closing one leaves the other's in place.
TEST_F(ReliabilityStoryTests, EachUntitledScoreKeepsItsOwnBackup)
{
    CSxwView* first = FileNew();
    ASSERT_NE(first, nullptr);
    Key(first, Qt::Key_Space);
    CSxwView* second = FileNew();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(&first->Document(), &second->Document());
    Key(second, Qt::Key_Space);
    Key(second, Qt::Key_Space);
    // The minute timer's start writes every document's backup now.
    app->AutoSaveAll(1);
    const std::string firstBackup = first->GetScore()->BackupFileName();
    const std::string secondBackup = second->GetScore()->BackupFileName();
    ASSERT_FALSE(firstBackup.empty());
    ASSERT_FALSE(secondBackup.empty());
    EXPECT_NE(firstBackup, secondBackup);
    EXPECT_EQ(std::filesystem::path(firstBackup).parent_path(), std::filesystem::path(app->FolderPath(7)).parent_path());
    ASSERT_TRUE(std::filesystem::exists(firstBackup));
    ASSERT_TRUE(std::filesystem::exists(secondBackup));

    // The second window closes without saving: its backup goes, the first's stays.
    boxAnswer = kAnswerNo;
    FocusView(second, 900, 500);
    Trigger(cmd::FileClose);
    PumpPosted();
    EXPECT_FALSE(std::filesystem::exists(secondBackup));
    ASSERT_TRUE(std::filesystem::exists(firstBackup));
    ScoreCreationRequest request;
    request.mode = kCreateOpenFile;
    request.path = firstBackup;
    std::unique_ptr<Score> kept = CreateScore(request);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->StrandAt(0).Count(), first->GetScore()->StrandAt(0).Count()) << "the first score's music";
    if (ScorePageLayout* layout = kept->PageLayout())
        layout->DeleteMusicFont();
}

// A temporary folder that cannot be written (here a file stands where the
// folder should be) never shows a box: new scores and the minute timer go on
// without a backup, nothing waits for an answer.
using UnwritableBackupTests = ReliabilityStoryTests;

TEST_F(UnwritableBackupTests, NoBoxAtNewScoresAndNoBackup)
{
    ASSERT_NE(frame, nullptr);
    const std::filesystem::path temp = std::filesystem::path(app->FolderPath(7)).parent_path();
    ASSERT_FALSE(temp.empty());
    std::filesystem::remove_all(temp);
    std::ofstream(temp) << "not a folder";
    const int dialogsBefore = modalDialogs;
    CSxwView* first = FileNew();
    ASSERT_NE(first, nullptr);
    CSxwView* second = FileNew();
    ASSERT_NE(second, nullptr);
    app->AutoSaveAll(1);
    app->AutoSaveAll(2);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(modalDialogs - dialogsBefore, 2) << "the two New Score dialogs only";
    EXPECT_TRUE(first->GetScore()->BackupFileName().empty());
    Key(second, Qt::Key_Space);
    EXPECT_EQ(second->GetScore()->StrandAt(0).Count() > 0, true) << "editing goes on";
}

} // namespace
