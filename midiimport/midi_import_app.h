// CMidiImportApp: the module's one application object. It owns the format
// name, the two records of analysis settings (MIDI files, played-in music)
// with their storage in the profile, and the progress target.
//
// Settings live in the profile of company "Halden Software", program
// "sxmidiin": section "rhythm resolution" (files) and "input resolution"
// (play-in), values "swing", "triplets" and "quantisation beat".
//
// Thread-safety: the settings are read at start-up and written by the
// configuration dialog on the user-interface thread; an analysis copies the
// record it uses when it starts.
#pragma once

#include "midiimport/import_settings.h"
#include "midiimport/sxmidiin.h"

#include <memory>

class Profile;

namespace midiimport {

class CMidiImportApp {
public:
    CMidiImportApp();
    ~CMidiImportApp();

    // The module's instance; created (and its settings read) on first use.
    static CMidiImportApp& Instance();

    // Reads both settings records from `profile` (the module's own profile
    // when null). Absent or unreadable values give the defaults.
    void LoadSettings(Profile* profile = nullptr);
    // Writes both records; false when the profile could not be written.
    bool SaveSettings(Profile* profile = nullptr);

    const char* FormatName() const { return "MIDI"; }
    // Mode 1: the play-in record; any other value: the file record.
    ImportSettings& SettingsFor(int mode) { return mode == 1 ? playIn_ : file_; }

    // Stores the progress target and passes it to the notifier (which resets).
    void SetProgressTarget(MessageTarget* window, UINT message);
    MessageTarget* ProgressWindow() const { return window_; }

    static constexpr const char* kCompany = "Halden Software";
    static constexpr const char* kProgram = "sxmidiin";

private:
    Profile& OwnProfile();

    MessageTarget* window_ = nullptr;
    UINT message_ = 0;
    ImportSettings file_;
    ImportSettings playIn_;
    std::unique_ptr<Profile> profile_;
};

} // namespace midiimport
