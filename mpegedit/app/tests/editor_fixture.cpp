/*
 * Runs a VantrimEditor with no window or sound hardware. Start builds the clocked wave devices and
 * the editor on one manual clock, and Run advances that clock and hands out timers and messages,
 * so playback moves on only when a test asks. The host logs the editor's requests and answers them
 * from values set beforehand. Start has to come before Open, RunUntilStopped and FrameOffset,
 * which use the editor it makes.
 */
#include "editor_fixture.h"

#include "../../tests/audio_fixtures.h"
#include "mpegedit/app/codec_library_path.h"
#include "mpegedit/frame_saver.h"

namespace vantrim::testing {

void ScriptedHost::Redraw(int level)
{
    redraws.push_back(level);
    if (editor != nullptr)
        for (int c = 0; c < 2; ++c)
            maxLevel[c] = std::max(maxLevel[c], editor->Meter().Level(c));
}

bool ScriptedHost::ShowMessage(const std::string& text, const std::string& caption, MessageStyle style)
{
    messages.push_back({ text, caption, style });
    return style != MessageStyle::Question || answerYes;
}

std::string ScriptedHost::AskFileName(FileDialogKind kind)
{
    dialogs.push_back(kind);
    // With no name left the answer is empty, which the editor takes as a cancelled dialog; the
    // request is still logged.
    if (fileNames.empty())
        return {};
    std::string name = fileNames.front();
    fileNames.pop_front();
    return name;
}

bool ScriptedHost::RunGainDialog(mpegedit::EditRegion& selection)
{
    selection.gainStart = gainStart;
    selection.gainEnd = gainEnd;
    return gainOk;
}

void ScriptedHost::RunSaveProgress(mpegedit::FrameSaver& saver)
{
    saver.Finish();
}

EditorFixture::EditorFixture()
{
    SetCodecLibraryFolder(SX_BINARY_DIR "/lib");
    settingsPath = Scratch("vantrim.ini");
}

EditorFixture::~EditorFixture()
{
    // The editor was given references to the host and both devices, and it goes before the codec
    // folder changes under it.
    editor.reset();
    SetCodecLibraryFolder("");
}

std::string EditorFixture::Scratch(const std::string& stem)
{
    return mpegedit::testaudio::ScratchPath(stem);
}

std::string ConstantFrameFile()
{
    static std::string made;
    if (!made.empty())
        return made;
    const std::string wav = mpegedit::testaudio::ScratchPath("noise.wav");
    const std::string mp3 = mpegedit::testaudio::ScratchPath("noise48.mp3");
    if (!mpegedit::testaudio::RequireTool("sox") || !mpegedit::testaudio::RequireTool("lame"))
        return {};
    if (mpegedit::testaudio::Run("sox -q -n -r 48000 -c 2 -b 16 '" + wav + "' synth 3 pinknoise vol 0.8") != 0
        || mpegedit::testaudio::Run("lame --quiet -b 128 '" + wav + "' '" + mp3 + "'") != 0) {
        ADD_FAILURE() << "could not make " << mp3;
        return {};
    }
    // Set only after both tools succeeded, so a failed attempt is tried again at the next call.
    made = mp3;
    return made;
}

std::tm FixedLocalTime()
{
    std::tm when {};
    when.tm_year = 2001 - 1900;
    when.tm_mon = 10;
    when.tm_mday = 22;
    when.tm_hour = 19;
    when.tm_min = 5;
    when.tm_sec = 9;
    return when;
}

void EditorFixture::Start(const std::string& commandLine, const std::string& outWav, const std::string& inWav)
{
    // A second Start replaces both devices, so the old editor that refers to them has to go first.
    editor.reset();
    waveOut = std::make_unique<sx::audio::ClockedWaveOut>(clock, outWav);
    waveIn = std::make_unique<sx::audio::ClockedWaveIn>(clock, inWav);
    editor = std::make_unique<VantrimEditor>(host, *waveOut, *waveIn, settingsPath, FixedLocalTime);
    host.editor = editor.get();
    editor->Startup(commandLine);
}

void EditorFixture::Open(const std::string& path)
{
    ASSERT_TRUE(editor->OpenFile(path)) << path;
}

void EditorFixture::Run(int ms)
{
    // Rounds up to whole steps: Run(25) advances 30 ms. Messages posted by a timer are delivered
    // in the same step.
    for (int t = 0; t < ms; t += 10) {
        clock.AdvanceMs(10);
        dispatcher.DispatchTimers();
        dispatcher.DispatchPending();
    }
}

bool EditorFixture::RunUntilStopped(int limitMs)
{
    for (int t = 0; t < limitMs; t += 10) {
        Run(10);
        if (!editor->GetPlayer().IsPlaying() && !editor->Document().Playing())
            return true;
    }
    return false;
}

int32_t FrameOffsetIn(const std::string& path, int32_t first, int index)
{
    const auto bytes = mpegedit::testaudio::ReadBytes(path);
    const auto frames = mpegedit::testaudio::WalkFrames(bytes, static_cast<size_t>(first));
    EXPECT_LT(static_cast<size_t>(index), frames.size());
    // An index past the last frame fails the test and gives -1 instead of reading outside the
    // list.
    return index < static_cast<int>(frames.size())
        ? static_cast<int32_t>(frames[static_cast<size_t>(index)].offset)
        : -1;
}

int32_t EditorFixture::FrameOffset(int index)
{
    return FrameOffsetIn(editor->Document().FileName(), editor->Document().FirstFrame(), index);
}

} // namespace vantrim::testing
