// The editor behind the main window: the open document and its settings,
// playback and recording, and every button and menu command, seek, scroll
// and mouse action of the window. It receives the window timers and the wave
// devices' messages as a message target; it knows the window only through
// EditorHost. Plain C++ (no toolkit), used on the user-interface thread.
#pragma once

#include "mpegedit/app/editor_host.h"
#include "mpegedit/app/lame_enc_library.h"
#include "mpegedit/app/level_meter.h"
#include "mpegedit/app/mpglib_library.h"
#include "mpegedit/app/player.h"
#include "mpegedit/app/recorder.h"
#include "mpegedit/audio_document.h"
#include "mpegedit/frame_saver.h"
#include "mpegedit/vantrim_settings.h"
#include "platform/core/message_target.h"

#include <ctime>
#include <functional>
#include <string>

namespace vantrim {

// Command ids of the buttons and menus.
enum CommandId : int {
    kCmdSkipBackLong = 112, // "<<<"
    kCmdSkipBack = 113, // "<<"
    kCmdSkipForward = 114, // ">>"
    kCmdSkipForwardLong = 115, // ">>>"
    kCmdRegionPrevious = 116, // "I<"
    kCmdRegionNext = 117, // ">I"
    kCmdToSelectionStart = 118, // "I... <<"
    kCmdToSelectionEnd = 119, // ">> ...I"
    kCmdZoomIn = 120,
    kCmdZoomOut = 121,
    kCmdPlayAround = 123, // "...=>I  I=>..."
    kCmdPlayEnds = 124, // "I=>...=>I"
    kCmdRewind = 125,
    kCmdPlay = 126,
    kCmdStop = 127,
    kCmdRecord = 128,
    kCmdGain = 130,
    kCmdCut = 131,
    kCmdEdit = 132,
    kCmdSetBegin = 133,
    kCmdSetEnd = 134,
    kCmdOpen = 1010,
    kCmdClose = 1020,
    kCmdSaveNew = 1030,
    kCmdSaveSelection = 1040,
    kCmdSaveSplit = 1045,
    kCmdSaveProject = 1060,
    kCmdSaveProjectAs = 1070,
    kCmdQuit = 1080,
    kCmdRecent = 1090,
    kCmdRemoveRegion = 2010,
    kCmdRemoveSelection = 2020,
    kCmdSelectAll = 2030,
    kCmdUndoSelection = 2040,
    kCmdAutoselect = 2050,
    kCmdRegionEntry = 2100, // + region index
    kCmdTag = 3010,
    kCmdConfigure = 3020,
    kCmdBigTimer = 3030,
    kCmdMilliseconds = 3040,
    kCmdManual = 4010,
};

enum class ScrollAction { LineLeft, LineRight, PageLeft, PageRight, Thumb, EndScroll };
enum class MouseButton { Left, Right };

class VantrimEditor : public MessageTarget {
public:
    // The play timer: 100 ms after Play or a preview command, 150 ms after a
    // seek during playback.
    static constexpr UINT_PTR kPlayTimer = 1809;

    // `settingsPath` is the settings file; `localTime` dates recording names
    // (null: the system's local time).
    VantrimEditor(EditorHost& host, sx::audio::WaveOut& waveOut, sx::audio::WaveIn& waveIn,
        std::string settingsPath, std::function<std::tm()> localTime = nullptr);
    ~VantrimEditor() override;

    // ---- Start and end ------------------------------------------------------

    // Document reset level 3 (the settings' defaults, then the settings file)
    // and the command line: a leading '"' is skipped and the last '"' cut
    // off; what remains is the file to open, or "/r" to record at once.
    void Startup(const std::string& commandLine);
    // True when the settings file could not be read at start-up (the window
    // then shows the manual).
    bool SettingsMissing() const { return settingsMissing_; }
    // Runs the command line once the window exists: "/r" starts recording and
    // writing; a name opens that file (or shows the open failure). Returns the
    // level the window is first drawn at (3 file, 0 nothing, -2 recording).
    int RunCommandLine();
    // The end: recording and playback stop, the decoder library is freed, an
    // open file becomes the recent name and is closed, and the settings are
    // written (with the window rectangle the window stored unless it was
    // minimised). A settings file that cannot be written is reported.
    void Shutdown();

    // ---- Commands -----------------------------------------------------------

    // Runs a button or menu command. Commands other than Play, Stop, Rec,
    // Set begin while recording, Open, Quit, the recent entry, Configure and
    // Manual act only while a file with a valid header is open. Returns true
    // when the command was handled.
    bool Command(int id);
    // Moves the position to the frame at `offset` (within the first frame and
    // the audio end), stopping playback and resuming it there 150 ms later.
    void SeekTo(int64_t offset);
    // The position bar (range 0..1000).
    void Scroll(ScrollAction action, int thumb);
    // A press (or a move with the button held, `press` false) in the graph
    // control of `width` × `height` pixels at x, y.
    void Mouse(int x, int y, int width, int height, MouseButton button, bool press, bool control);
    // A file dropped on the window.
    void DropFile(const std::string& path);
    // Opens `path` by its extension as the Open command does after its dialog.
    bool OpenFile(const std::string& path);
    // True when the regions differ from those of the last open or save (an
    // audio file written from them, or a project or cue sheet).
    bool EditsUnsaved() const;
    // Before the open file is closed or replaced: when its regions are
    // unsaved, asks whether to discard them. True to go on.
    bool ConfirmDiscardEdits();

    // ---- Display ------------------------------------------------------------

    // Adjusts `level` (levels >= 1 count as 0 with no file open; with
    // autoselect on, level 2 and up make the active region follow the
    // position) and redraws the window.
    void Redraw(int level);
    // The graph's frame count for a control `width` pixels wide.
    int GraphFrames(int width) const;
    int Layer2GraphOffset() const { return layer2Offset_; }
    // The played position while playing, else the position.
    int32_t CurrentPos() const { return player_.CurrentPos(); }
    bool HasFile() const { return document_.IsOpen(); }
    bool HasValidFile() const { return document_.IsOpen() && document_.Header().IsValid(); }

    mpegedit::AudioDocument& Document() { return document_; }
    mpegedit::VantrimSettings& Settings() { return settings_; }
    const LevelMeter& Meter() const { return meter_; }
    Player& GetPlayer() { return player_; }
    Recorder& GetRecorder() { return recorder_; }

    // Messages: the play timer, MM_WOM_DONE and MM_WIM_DATA.
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    bool NeedsFile(int id) const;
    void CommandPlay();
    void CommandStop();
    void CommandRecord();
    void CommandSetBegin();
    void CommandRegionStep(int direction);
    void CommandPreview(int mode);
    void CommandCut();
    void CommandGain();
    void CommandOpen();
    void CommandRecent();
    void CommandSave(bool selectionOnly);
    void CommandSaveSplit();
    void CommandSaveProject(bool askName);
    void EndRecording();
    bool ReportSave(mpegedit::SaveResult result, const std::string& path);
    // Before saving [start, stop): when the file changes its format there,
    // says so and how much would be left out, and asks whether to save the
    // frames of the first format only. True to go on.
    bool ConfirmFormatChange(int32_t start, int32_t stop);
    // "File open failed!": the file, the project and why; the second form
    // tells the document's own failure and clears its names.
    void ShowOpenFailure(const std::string& file, const std::string& project, const std::string& reason);
    void ShowOpenFailure();
    void FollowActiveRegion();
    void MarkEditsSaved();
    bool Busy() const { return player_.IsPlaying() || recorder_.IsRecording(); }

    EditorHost& host_;
    std::string settingsPath_;
    mpegedit::VantrimSettings settings_;
    bool settingsMissing_ = false;
    std::string commandLine_;
    mpegedit::AudioDocument document_;
    LevelMeter meter_;
    MpglibLibrary mpglib_;
    LameEncLibrary lame_;
    Player player_;
    Recorder recorder_;
    int layer2Offset_ = 0;
    int rememberedActive_ = -1;
    std::vector<mpegedit::EditRegion> savedRegions_;
};

} // namespace vantrim
