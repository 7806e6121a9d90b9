// Random hands on the editor (tools/monkey): for each seed a short, fixed
// number of steps on the real main window with the real MIDI importer. The
// program must survive every step (the sanitizer build reports any memory
// fault) and every score file the run saved must open again.
//
// Longer runs by hand: tools/monkey.sh (SX_MONKEY_SEEDS="1-50",
// SX_MONKEY_STEPS=2000); the log of each seed is written to the test's
// folder and, when SX_MONKEY_LOGS names a folder, copied there.
#include "midiimport/testing/track_bytes.h"
#include "notation/score/score.h"
#include "notation/document/score_creation.h"
#include "notation/formatting/opcode.h"
#include "notation/res/command_ids.h"
#include "notation/shell/import_modules.h"
#include "notation/shell/main_frame.h"
#include "platform/midi/capture/midi_capture_device.h"
#include "platform/midi/midi_out_devices.h"
#include "story_fixture.h"
#include "tools/monkey/monkey.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The seeds: SX_MONKEY_SEEDS ("3", "1-20" or "1,5,9"), else 1 to 3.
std::vector<std::uint32_t> MonkeySeeds()
{
    std::vector<std::uint32_t> seeds;
    const char* text = std::getenv("SX_MONKEY_SEEDS");
    if (text == nullptr || *text == '\0')
        return { 1, 2, 3 };
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        const auto dash = part.find('-');
        const unsigned long first = std::strtoul(part.c_str(), nullptr, 10);
        const unsigned long last = dash == std::string::npos ? first : std::strtoul(part.c_str() + dash + 1, nullptr, 10);
        for (unsigned long s = first; s <= last && seeds.size() < 100000; ++s)
            seeds.push_back(static_cast<std::uint32_t>(s));
    }
    return seeds;
}

int MonkeySteps()
{
    const char* text = std::getenv("SX_MONKEY_STEPS");
    const int steps = text != nullptr ? std::atoi(text) : 0;
    return steps > 0 ? steps : 150;
}

// A two-voice MIDI file for the import dialog to pick: a melody over a bass.
void WriteMidi(const std::filesystem::path& path)
{
    midiimport::testing::TrackBytes track;
    for (int i = 0; i < 8; ++i) {
        track.On(0, 0, 60 + i, 0x50).On(0, 1, 48 - (i % 4), 0x40);
        track.Off(480, 0, 60 + i).Off(0, 1, 48 - (i % 4));
    }
    track.End();
    WriteBytes(path, midiimport::testing::Smf(0, 480, { track }));
}

class MonkeyTests : public StoryFixture, public ::testing::WithParamInterface<std::uint32_t> {
protected:
    MonkeyTests()
        : StoryFixture("monkey")
    {
    }
    CMainFrame* StartApplication() override { return StartWithBuildImporters(); }
    int AnswerDialog(QDialog& dialog) override
    {
        return monkey_ ? monkey_->AnswerDialog(dialog) : StoryFixture::AnswerDialog(dialog);
    }
    int AnswerMessage(MessageBoxRequest& request) override
    {
        messages.push_back(request.text);
        return monkey_ ? monkey_->AnswerMessage(request) : boxAnswer;
    }

    std::ofstream log_;
    std::unique_ptr<Monkey> monkey_;
};

TEST_P(MonkeyTests, RandomHandsLeaveTheEditorWhole)
{
    ASSERT_NE(frame, nullptr);
    const std::uint32_t seed = GetParam();
    const int steps = MonkeySteps();
    WriteMidi(root / "monkey.mid");
    auto capture = std::make_shared<MidiCaptureDevice>();
    const auto previous = MidiOutDevices::SetMapperOverride(capture);
    const std::filesystem::path logPath = root / ("monkey-" + std::to_string(seed) + ".log");
    log_.open(logPath);
    monkey_ = std::make_unique<Monkey>(seed, *frame, root, log_);
    // A score to work on first, as a user starts.
    acceptNewScore = true;
    Trigger(cmd::FileNew);
    for (int i = 0; i < steps; ++i)
        monkey_->Step(i);
    log_ << "end" << std::endl;
    if (const char* keep = std::getenv("SX_MONKEY_LOGS"); keep != nullptr && *keep != '\0') {
        std::error_code ec;
        std::filesystem::copy_file(logPath, std::filesystem::path(keep) / logPath.filename(),
            std::filesystem::copy_options::overwrite_existing, ec);
    }

    // Every score the run saved opens again.
    for (const std::filesystem::path& saved : monkey_->SavedScores()) {
        if (!std::filesystem::exists(saved))
            continue;
        ScoreCreationRequest request;
        request.mode = kCreateOpenFile;
        request.path = saved.string();
        std::unique_ptr<Score> score;
        try {
            score = CreateScore(request);
        } catch (const OPCODE&) {
        }
        ASSERT_NE(score, nullptr) << saved << " (seed " << seed << ", log " << logPath << ")";
        EXPECT_EQ(score->Status() & ScoreLayout::kStatusUnusable, 0u) << saved;
        if (ScorePageLayout* layout = score->PageLayout())
            layout->DeleteMusicFont();
    }
    // The run ends with the music stopped and every window unchanged, so
    // the program closes without questions.
    // The capture device goes only when the playback thread has let go of
    // it (its end sends the last note-offs).
    if (frame->IsPlaying() != 0)
        frame->StopPlayback();
    QElapsedTimer clock;
    clock.start();
    while ((frame->IsPlaying() != 0 || capture->OpenPorts() != 0) && clock.elapsed() < 30000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        PumpPosted();
    }
    EXPECT_EQ(capture->OpenPorts(), 0) << "the music stopped";
    monkey_.reset();
    MidiOutDevices::SetMapperOverride(previous);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTests, ::testing::ValuesIn(MonkeySeeds()));

} // namespace
