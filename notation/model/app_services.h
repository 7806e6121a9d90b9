// Application-wide accessors: how the core reaches what belongs to the
// application as a whole (the application object and its settings, the main
// frame, folders, the score file version, message boxes, beeps, the optional
// warnings and a few dialogs).
//
// The application installs one AppServices object at start-up
// (InstallAppServices); tests install recording fakes. With nothing installed
// the accessors answer with neutral values (no objects, empty folders, version
// 25) and the reporting calls show nothing. The installed pointer and the
// progress window are process-wide and safe to read from any thread; the
// services themselves are called on the user-interface thread unless a
// method says otherwise.
#pragma once

#include "platform/core/geometry.h"

#include <cstdint>
#include <string>

class CSxwApp;
class CMainFrame;
class AppSettings;
class DisplayOptions;
struct TIMESIG;

// A modal file dialog to run (filter in the "text|pattern|...||" form).
struct FileDialogRequest {
    void* parent = nullptr;
    bool open = true; // open dialog, else save dialog
    std::string filter;
    std::string defaultExtension;
    std::string initialPath;
    std::uint32_t flags = 0; // the dialog's option flags
};

// Message-box styles and answers used by the core.
inline constexpr unsigned kMbOk = 0x0000;
inline constexpr unsigned kMbYesNoCancel = 0x0003;
inline constexpr unsigned kMbYesNo = 0x0004;
inline constexpr unsigned kMbIconQuestion = 0x0020;
inline constexpr unsigned kMbIconWarning = 0x0030;
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

class AppServices {
public:
    virtual ~AppServices() = default;

    // The application object, main frame (of the calling thread; null on
    // threads without one), settings and display-options template.
    virtual CSxwApp* Application() { return nullptr; }
    virtual CMainFrame* MainFrame() { return nullptr; }
    virtual AppSettings* Settings() { return nullptr; }
    virtual DisplayOptions* DisplayOptionsTemplate() { return nullptr; }
    // Folder text of a numbered slot (1 help, 2 templates, 3 score files,
    // 4 MIDI files, 5 data, 7 temporary folder, other numbers the program folder).
    virtual std::string FolderPath(int /*slot*/) { return std::string(); }
    // The score file format version the application writes.
    virtual std::uint16_t ScoreFileVersion() { return 25; }
    virtual std::uint32_t CreateMode() { return 0; }

    // Sounds the default beep.
    virtual void Beep() { }
    // Shows a message box with the text and style; returns the button pressed.
    virtual int MessageBox(const std::string& /*text*/, unsigned /*style*/, int /*helpContext*/)
    {
        return kIdOk;
    }
    // The optional-warning dialog for a bit of the OptionalWarnings setting
    // (nothing shown while the bit is clear; a null text shows the bit's own
    // text). Returns the check-box state.
    virtual int ShowOptionalWarning(std::uint32_t /*bit*/, const char* /*text*/) { return 0; }
    // The optional yes/no question: leaves `answer` as the caller set it when
    // the bit is clear, otherwise stores the button pressed (6 Yes, 7 No).
    virtual void ShowOptionalQuestion(int* /*answer*/, std::uint32_t /*bit*/, const char* /*text*/) { }
    // The MIDI device error texts of a result code.
    virtual std::string MidiInErrorText(std::uint32_t /*code*/) { return std::string(); }
    virtual std::string MidiOutErrorText(std::uint32_t /*code*/) { return std::string(); }
    // Runs a file dialog; the chosen full path, or empty when cancelled.
    virtual std::string RunFileDialog(const FileDialogRequest& /*request*/) { return std::string(); }
    // The bounding rectangle of a zero-ended string of music-font symbol codes
    // at a symbol size, as chord names are drawn, in the units of
    // SystemFontCellWidth (only its width is read); false (rect untouched)
    // when no music font is loaded. Used by the chord-name widths, which the
    // spacing passes also ask on an import worker thread: implementations
    // must be safe to call from any thread (read-only font metrics).
    virtual bool SystemSymbolStringRect(const std::uint8_t* /*glyphs*/, int /*size*/, RECT* /*rect*/)
    {
        return false;
    }
    // The width of one font cell (one note width) in the units of
    // SystemSymbolStringRect; 0 when no music font is loaded.
    virtual int SystemFontCellWidth() { return 0; }
    // Runs the "Time signature" (reset clear) or "Reset time signature"
    // (reset set) dialog on `value`; true when OK was pressed.
    virtual bool RunTimeSignatureDialog(
        void* /*parent*/, bool /*reset*/, const char* /*title*/, TIMESIG& /*value*/)
    {
        return false;
    }
};

// Installs the services (null removes them); returns the previous ones. The
// caller keeps ownership and keeps the object alive while installed.
AppServices* InstallAppServices(AppServices* services);
// The installed services, or null.
AppServices* InstalledAppServices();

// --- Accessors --------------------------------------------------------------------
CSxwApp* AppObject();
CMainFrame* MainFrameObject();
AppSettings* GlobalOptions();
DisplayOptions* AppDisplayOptions();
std::string AppFolderPath(int slot);
// The slot's folder, a slash unless it already ends in one, then the name when
// given; an empty folder gives the name alone.
std::string FolderFilePath(int slot, const char* name);
// The same for a folder text given directly.
std::string FolderJoin(const std::string& folder, const char* name);
// 25, or what the installed application says.
std::uint16_t AppScoreFileVersion();
// The window that receives progress reports (null until the main frame sets it).
void* ProgressWindow();
void SetProgressWindow(void* window);
// The lenient header flag (1 from start to exit).
int LenientHeaderFlag();
// Percussion set files: an open (file must exist) or save dialog; the chosen
// path, or empty when cancelled.
std::string PercussionMapFileDialog(void* parent, const char* initialPath, bool open);
// Template files: a save dialog; the chosen path, or empty when cancelled.
std::string TemplateFileDialog(void* parent, const char* initialPath);
