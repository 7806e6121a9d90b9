// CImportModule: one import module loaded for one import. Created on the
// user-interface thread, used by the import worker thread while the import
// runs, deleted on the user-interface thread after the worker has posted
// WM_SX_IMPORTDONE as its last act; one thread at a time touches it.
//
// Every call looks its function up by name at the moment of the call; a
// module that lacks a function makes that call fail (0 / false). The
// document is closed (sxImportClose) before the library is unloaded.
#pragma once

#include "midiimport/sxmidiin.h"
#include "notation/cursor/mplt_info.h"
#include "notation/model/clef.h"
#include "notation/model/key.h"
#include "notation/model/tempo.h"
#include "notation/model/timesig.h"
#include "platform/dynlib/dynlib.h"

#include <memory>
#include <string>
#include <vector>

// What an import needs from the application: the MIDI-file folder setting
// (folder slot 4, "midiFiles"). Built-in answers until it installs its own.
class ImportHostServices {
public:
    virtual ~ImportHostServices() = default;
    // The folder the MIDI importer's file dialog starts in. Built in: empty
    // (the current directory stays).
    virtual std::string MidiFolder() const { return std::string(); }
    // Stores the folder the user went to. Built in: nothing.
    virtual void SetMidiFolder(const std::string& /*folder*/) const { }
};

ImportHostServices* InstallImportHostServices(ImportHostServices* services);
const ImportHostServices& CurrentImportHostServices();

class CImportModule {
public:
    static constexpr int kGuideStrand = -2;
    static constexpr int kNoStrand = -1;
    static constexpr UINT kProgressMessage = 0x8001;

    // Loads the library at `path` (null or unloadable: no module); `owner`
    // (the main frame) receives progress and hand-over messages.
    CImportModule(const char* path, MessageTarget* owner);
    ~CImportModule();
    CImportModule(const CImportModule&) = delete;
    CImportModule& operator=(const CImportModule&) = delete;

    bool IsLoaded() const { return library_.IsLoaded(); }
    // Loaded and sxImportVersion returns more than 0.
    bool IsUsable();
    void* LibraryHandle() const { return library_.Handle(); }
    const std::string& Path() const { return path_; }
    const std::string& FormatName() const { return formatName_; }
    MessageTarget* Owner() const { return owner_; }
    SXIMPORTDOC Document() const { return document_; }

    // Opens a document through the module's own file dialog (worker thread).
    bool Open();
    // Opens the named file without a dialog (worker thread, or the
    // user-interface thread for an import nobody watches). With
    // `moduleReports` the module sends its own progress and error messages
    // to the owner; without, it shows nothing.
    bool OpenFile(const std::string& file, bool moduleReports);
    // Adopts a document made elsewhere (the played-in music).
    void SetDocument(SXIMPORTDOC document) { document_ = document; }
    std::uint32_t Error();
    bool Initialise();
    int StrandCount();
    bool GetStartItems();
    bool GetGuideStrand();
    bool GetFirstStrand();
    bool GetNextStrand();
    bool GetFirstItem(IMPORTITEM* item);
    bool GetNextItem(IMPORTITEM* item);
    bool GetStartVoicing(IMPORTITEM* item);
    // Records (strand, bar count) when a strand is current; false otherwise.
    bool RecordUncertainty();

    // The reader's state for the strand being read (see the import worker).
    int strandIndex = kNoStrand;
    int barCount = 0;
    int timeInBar = 0;
    int barLength = 64;
    CLEF clef = ClefFromCode(kClefTreble);
    KEY key = 0;
    TIMESIG time;
    TEMPO tempo = TempoFromBeat(4, 120);
    TEMPO writtenTempo = TempoFromBeat(4, 120);
    MPLTINFO multiplet;
    bool multipletOpen = false;
    int multipletWritten = 0;
    bool afterFirstNote = false;
    std::vector<int> uncertainStrands;
    std::vector<int> uncertainBars;

private:
    template<class F> F Fn(const char* name) { return library_.Function<F>(name); }
    bool CallList(const char* name);
    bool CallItem(const char* name, IMPORTITEM* item);
    void ResetStrandReader();

    DynamicLibrary library_;
    std::string path_;
    std::string formatName_;
    MessageTarget* owner_ = nullptr;
    SXIMPORTDOC document_ = nullptr;
};
