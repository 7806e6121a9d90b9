// FrameImports: the main frame's running imports. An import loads one import
// module (CImportModule) and runs the MIDI host's worker on a thread of its
// own, with the "Importing music" progress dialog; the frame passes the
// worker's messages here (progress, uncertainties, the new scores, the end).
//
// Three starts: an import module's File > Import command (the module shows
// its own file dialog), a MIDI file opened by name (File > Open, the recent
// files, a dropped file, the command line), and, for runs nobody watches
// (the print and play switches), the same import done at once on the
// user-interface thread without dialogs, so that its score is open when the
// call returns.
//
// User-interface thread only. Closing the frame cancels what still runs and
// waits for the workers.
#pragma once

#include "platform/core/messages.h"
#include "platform/ui/command_table.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

class CImportModule;
class CMainFrame;
class CSxwApp;
class ImportProgressRouter;

class FrameImports {
public:
    FrameImports(CSxwApp& app, CMainFrame& frame);
    ~FrameImports();
    FrameImports(const FrameImports&) = delete;
    FrameImports& operator=(const FrameImports&) = delete;

    // File > Import 1 to 6: enabled for the modules found, each starting an
    // import through its module (while no other import runs).
    void BindCommands(CommandTable& table);

    // Starts an import through the module at `modulePath`; `file` empty: the
    // module's own file dialog. False when the module cannot be used
    // (message 15035) or another import runs.
    bool Start(const std::string& modulePath, const std::string& file);
    // Imports music played in: `handOver` gives the MIDI importer's new
    // document for the recording (null: nothing to import); the module then
    // analyses it on a worker with the progress dialog, as for a file.
    bool StartPlayIn(const std::function<void*(CImportModule& module)>& handOver);
    // Imports `file` through the MIDI importer at once, without dialogs or
    // messages (the print and play switches). True when a score was opened.
    bool ImportNow(const std::string& file);
    // Imports a MIDI file the user opened: on a worker with progress, or at
    // once while the program runs for the command line. False when there is
    // no MIDI importer or the import could not start.
    bool OpenMidiFile(const std::string& file, bool atOnce);

    // The frame's messages.
    LRESULT OnOpenScore(WPARAM mode, LPARAM score);
    LRESULT OnProgress(LPARAM record);
    void OnUncertainties(LPARAM module);
    void OnImportDone(LPARAM module);

    int Running() const { return static_cast<int>(workers_.size()); }
    // Answers "cancel" to every further progress message and waits until
    // every worker has ended.
    void CancelAndWait();

    // True for the file names the MIDI importer reads (".mid", ".midi",
    // ".rmi", ".kar", any case) and for files that begin as MIDI files do.
    static bool IsMidiFile(const std::string& path);

private:
    CSxwApp& app_;
    CMainFrame& frame_;
    std::unique_ptr<ImportProgressRouter> router_;
    std::map<CImportModule*, std::thread> workers_;
    std::string title_; // the title the next imported scores get, empty: untitled
    std::string sourceFile_; // the file they come from, empty: the module's choice
    bool atOnce_ = false;
    int opened_ = 0; // scores the running import opened
    bool cancelAll_ = false;
};
