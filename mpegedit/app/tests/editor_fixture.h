// The test bench of the editor: a scripted window, a manual clock, a queue
// dispatcher and the clocked wave devices (the output writes a WAV file, the
// input reads one).
#pragma once

#include "mpegedit/app/editor_host.h"
#include "mpegedit/app/vantrim_editor.h"
#include "platform/audio/clocked/clocked_wave_in.h"
#include "platform/audio/clocked/clocked_wave_out.h"
#include "platform/core/queue_message_dispatcher.h"

#include <gtest/gtest.h>

#include <ctime>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace vantrim::testing {

struct ShownMessage {
    std::string text;
    std::string caption;
    MessageStyle style;
};

// Three seconds of loud pink noise as MPEG-1 Layer III at 48000 Hz and
// 128 kbit/s: every frame is 384 bytes long (no padding), so frame arithmetic
// is exact, and the graph shows bars. Made once per process.
std::string ConstantFrameFile();

// The local time the editor's recorder is given: 2001-11-22 19:05:09.
std::tm FixedLocalTime();

// The offset of frame `index` of `path`, walking from `first`.
int32_t FrameOffsetIn(const std::string& path, int32_t first, int index);

// Records what the editor asks of its window and answers from a script.
class ScriptedHost : public EditorHost {
public:
    void Redraw(int level) override;
    void RepaintGraph() override { ++graphRepaints; }
    void RebuildRegionMenu() override { ++menuRebuilds; }
    bool ShowMessage(const std::string& text, const std::string& caption, MessageStyle style) override;
    void Beep() override { ++beeps; }
    std::string AskFileName(FileDialogKind kind) override;
    bool RunGainDialog(mpegedit::EditRegion& selection) override;
    void RunSaveProgress(mpegedit::FrameSaver& saver) override;
    void RunTagDialog() override { }
    void RunSettingsDialog() override { }
    void RunManual() override { }
    void CloseWindow() override { ++closes; }

    // Set by the test before the run.
    VantrimEditor* editor = nullptr;
    std::deque<std::string> fileNames; // answers of AskFileName, in order
    bool answerYes = true; // answer to questions
    int gainStart = 0, gainEnd = 0; // the gain dialog's result
    bool gainOk = true;

    std::vector<int> redraws;
    std::vector<ShownMessage> messages;
    std::vector<FileDialogKind> dialogs;
    int graphRepaints = 0, menuRebuilds = 0, beeps = 0, closes = 0;
    int maxLevel[2] = { 0, 0 }; // the level meter's highest values seen at redraws
};

class EditorFixture : public ::testing::Test {
protected:
    EditorFixture();
    ~EditorFixture() override;

    // A fresh scratch path.
    static std::string Scratch(const std::string& stem);
    // Makes the editor with a WAV output at `outWav` and a WAV input at
    // `inWav` ("" = null devices) and runs Startup with `commandLine`.
    void Start(
        const std::string& commandLine = "", const std::string& outWav = "", const std::string& inWav = "");
    // Opens a file as the Open command does.
    void Open(const std::string& path);
    // Moves the clock `ms` in 10 ms steps, delivering timers and messages.
    void Run(int ms);
    // Runs until playback has ended (at most `limitMs`); false when it did not.
    bool RunUntilStopped(int limitMs = 20000);
    // Offset of frame `index` of the open file (walking from the first frame).
    int32_t FrameOffset(int index);

    ManualClock clock;
    QueueMessageDispatcher dispatcher { clock };
    ScriptedHost host;
    std::string settingsPath;
    std::unique_ptr<sx::audio::ClockedWaveOut> waveOut;
    std::unique_ptr<sx::audio::ClockedWaveIn> waveIn;
    std::unique_ptr<VantrimEditor> editor;
};

} // namespace vantrim::testing
