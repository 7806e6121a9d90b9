// The editor's start, end, messages and redraw rules.
#include "mpegedit/app/process_priority.h"
#include "mpegedit/app/vantrim_editor.h"
#include "mpegedit/file_open.h"

namespace vantrim {

VantrimEditor::VantrimEditor(EditorHost& host, sx::audio::WaveOut& waveOut, sx::audio::WaveIn& waveIn,
    std::string settingsPath, std::function<std::tm()> localTime)
    : host_(host)
    , settingsPath_(std::move(settingsPath))
    , player_(document_, settings_, meter_, mpglib_, waveOut, host)
    , recorder_(document_, settings_, meter_, lame_, waveIn, host, std::move(localTime))
{
}

// Repeats the stops of Shutdown for an editor destroyed without it, but writes no settings.
// Messages are detached first, so that a late timer or audio message can't reach an object being
// taken down.
VantrimEditor::~VantrimEditor()
{
    DetachMessages();
    KillTimer(this, kPlayTimer);
    recorder_.RecordStop();
    player_.PlayStop();
}

void VantrimEditor::Startup(const std::string& commandLine)
{
    // Document reset level 3: everything, then the settings' defaults and file.
    document_.DocumentReset(2);
    settings_ = mpegedit::VantrimSettings {};
    settingsMissing_ = !settings_.Read(settingsPath_);

    // Takes the quotes off a quoted path, so "C:\My Music\a.mp3" is stored bare. RunCommandLine
    // acts on it later.
    std::string name = commandLine;
    if (!name.empty() && name.front() == '"')
        name.erase(0, 1);
    if (const size_t quote = name.rfind('"'); quote != std::string::npos)
        name.erase(quote, 1);
    commandLine_ = name;
}

// Clears the stored command line before acting on it, so a second call opens or records nothing.
// Returns the level asked for, which Redraw may still lower.
int VantrimEditor::RunCommandLine()
{
    int level = kRedrawEmpty;
    if (commandLine_ == "/r" || commandLine_ == "/R") {
        commandLine_.clear();
        if (recorder_.RecordStart(Handle())) {
            document_.DocumentReset(2);
            recorder_.RecordFileOpen();
            level = kRedrawRecording;
        }
    } else if (!commandLine_.empty()) {
        document_.SetFileName(commandLine_);
        commandLine_.clear();
        const bool opened = mpegedit::OpenByExtension(document_);
        MarkEditsSaved();
        if (opened) {
            host_.RebuildRegionMenu();
            level = kRedrawAll;
        } else {
            ShowOpenFailure();
        }
    }
    if (settings_.high_pri != 0)
        SetHighPriority(true);
    Redraw(level);
    return level;
}

void VantrimEditor::Shutdown()
{
    if (settings_.high_pri != 0)
        SetHighPriority(false);
    // The timer goes before the stop, since its message would call PlayStart again.
    KillTimer(this, kPlayTimer);
    recorder_.RecordStop();
    player_.PlayStop();
    mpglib_.Unload();
    if (document_.IsOpen()) {
        // The name must be taken before FileClose and before the settings are written; with no
        // open file the earlier recent name stays.
        settings_.file_recent = document_.FileName();
        document_.FileClose();
    }
    if (!settings_.Write(settingsPath_))
        host_.ShowMessage("Error writing file:\r\n" + settingsPath_, "Vantrim", MessageStyle::Warning);
}

LRESULT VantrimEditor::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TIMER && wParam == kPlayTimer) {
        // Killing the timer here makes SeekTo's delayed restart happen once instead of every
        // interval.
        KillTimer(this, kPlayTimer);
        player_.PlayStart(Handle());
        Redraw(kRedrawRegions);
        return 0;
    }
    if (msg == sx::audio::MM_WOM_DONE) {
        player_.PlayBufferDone(wParam, reinterpret_cast<sx::audio::WaveHeader*>(lParam));
        const int active = document_.Edits().Active();
        if (active == rememberedActive_) {
            Redraw(kRedrawPosition);
        } else {
            rememberedActive_ = active;
            Redraw(kRedrawRegions);
        }
        return 0;
    }
    if (msg == sx::audio::MM_WIM_DATA) {
        recorder_.RecordData(wParam, reinterpret_cast<sx::audio::WaveHeader*>(lParam));
        host_.RepaintGraph();
        return 0;
    }
    return 0;
}

// The recording level, -2, lies below both tests and passes unchanged. With no open file, level 3
// drops to 0, which also skips FollowActiveRegion.
void VantrimEditor::Redraw(int level)
{
    if (level >= kRedrawPosition && !document_.IsOpen())
        level = kRedrawEmpty;
    if (level >= kRedrawRegions && settings_.autoselect != 0)
        FollowActiveRegion();
    host_.Redraw(level);
}

// Picks the nearer of two neighbouring regions. With one ending at 1000 and the next starting at
// 2000, position 1600 picks the later (400 < 600) and 1400 the earlier; a tie keeps the earlier.
// Inside the later region the left side is zero or negative, so that one wins. With fewer than two
// regions nothing changes.
void VantrimEditor::FollowActiveRegion()
{
    auto& edits = document_.Edits();
    const int64_t position = CurrentPos();
    for (int i = 1; i < edits.Count(); ++i) {
        const auto& before = edits.Region(i - 1);
        const auto& region = edits.Region(i);
        if (before.start <= position && position <= region.end)
            edits.SetActive(region.start - position < position - before.end ? i : i - 1);
    }
}

int VantrimEditor::GraphFrames(int width) const
{
    // A zoom level of 0 or less counts as 4: a width of 800 then gives 400 frames.
    const int zoom = settings_.zoomlevel > 0 ? settings_.zoomlevel : 4;
    return std::max(width, 0) * 2 / zoom;
}

} // namespace vantrim
