/*
 * Keeps two settings records in step with two profile sections and remembers where progress is
 * reported. Instance builds the object and loads its settings once; a later load or save uses the
 * caller's profile or, without one, a profile created on first need and kept.
 */
#include "midiimport/midi_import_app.h"

#include "midiimport/progress_notifier.h"
#include "platform/profile/profile.h"

namespace midiimport {

namespace {

constexpr const char* kFileSection = "rhythm resolution";
constexpr const char* kPlayInSection = "input resolution";

void ReadRecord(Profile& p, const char* section, ImportSettings& s, int swing, int triplets, int beat)
{
    s = ImportSettings {};
    s.swing = p.GetProfileInt(section, "swing", swing) != 0 ? 1 : 0;
    s.triplets = p.GetProfileInt(section, "triplets", triplets) != 0 ? 1 : 0;
    // The low byte is taken before the range is applied: 261 becomes 5, while -1 becomes 255 and
    // then 7.
    int code = p.GetProfileInt(section, "quantisation beat", beat) & 0xFF;
    if (code < 3) {
        code = 3;
    }
    if (code > 7) {
        code = 7;
    }
    s.quantisationBeat = static_cast<std::uint8_t>(code);
}

bool WriteRecord(Profile& p, const char* section, const ImportSettings& s)
{
    bool ok = p.WriteProfileInt(section, "swing", s.swing ? 1 : 0);
    // The write stands to the left of && so that an earlier failure does not skip it.
    ok = p.WriteProfileInt(section, "triplets", s.triplets ? 1 : 0) && ok;
    ok = p.WriteProfileInt(section, "quantisation beat", s.quantisationBeat) && ok;
    return ok;
}

} // namespace

CMidiImportApp::CMidiImportApp() = default;
CMidiImportApp::~CMidiImportApp() = default;

CMidiImportApp& CMidiImportApp::Instance()
{
    static CMidiImportApp app;
    // Runs once, after app is constructed. LoadSettings must not call Instance, which would
    // re-enter this initialisation.
    static const bool loaded = [] {
        app.LoadSettings();
        return true;
    }();
    (void)loaded;
    return app;
}

Profile& CMidiImportApp::OwnProfile()
{
    if (!profile_) {
        profile_ = std::make_unique<Profile>(kCompany, kProgram);
    }
    return *profile_;
}

void CMidiImportApp::LoadSettings(Profile* profile)
{
    Profile& p = profile ? *profile : OwnProfile();
    ReadRecord(p, kFileSection, file_, 1, 1, 7);
    ReadRecord(p, kPlayInSection, playIn_, 0, 0, 5);
}

bool CMidiImportApp::SaveSettings(Profile* profile)
{
    Profile& p = profile ? *profile : OwnProfile();
    bool ok = WriteRecord(p, kFileSection, file_);
    ok = WriteRecord(p, kPlayInSection, playIn_) && ok;
    return ok;
}

void CMidiImportApp::SetProgressTarget(MessageTarget* window, UINT message)
{
    window_ = window;
    message_ = message;
    Progress().SetTarget(window, message);
}

} // namespace midiimport
