// The main frame's play-in: the wizard, the devices and the hand-over.
#include "notation/shell/frame_play_in.h"

#include "midiimport/sxmidiin.h"
#include "notation/midi/import_module.h"
#include "notation/res/command_ids.h"
#include "notation/shell/frame_imports.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/play_in_wizard.h"
#include "notation/shell/sxw_app.h"
#include "platform/dynlib/dynlib.h"
#include "platform/ui/message_box.h"

FramePlayIn::FramePlayIn(CSxwApp& app, CMainFrame& frame)
    : app_(app)
    , frame_(frame)
{
    Build(SystemClock());
}

FramePlayIn::~FramePlayIn()
{
    TearDown();
}

void FramePlayIn::Build(Clock& clock)
{
    // The metronome comes first because the input and output object is built on a reference to it.
    metronome_ = std::make_unique<CMetronome>(clock, &sounds_);
    io_ = std::make_unique<CMidiInOut>(*metronome_, app_.Settings().HasShowOption(AppSettings::kMidiThruOff));
    metronome_->SetFrameWindow(static_cast<MessageTarget&>(frame_).Handle());
}

void FramePlayIn::TearDown()
{
    // The reverse of Build: the clicks stop and the message target is cleared, then io_ goes
    // before the metronome it refers to.
    metronome_->Stop();
    io_->SetMode(TargetHandle(), 0);
    io_.reset();
    metronome_.reset();
}

bool FramePlayIn::UseClock(Clock& clock)
{
    // The open wizard holds a reference to *io_, which TearDown would destroy under it.
    if (Active())
        return false;
    TearDown();
    Build(clock);
    return true;
}

void FramePlayIn::BindCommands(CommandTable& table)
{
    const auto update = frame_.WithShortcut([this](CCmdUI& ui) {
        ui.Enable(!Active() && frame_.IsPlaying() == 0 && frame_.Imports().Running() == 0
            && !app_.ImportModules().MidiImporterPath().empty());
    });
    table.On(cmd::FilePlayIn, [this](UINT) { Run(false); }, update);
    table.On(cmd::FilePlayInReimport, [this](UINT) { Run(true); }, update);
}

bool FramePlayIn::Run(bool reimport)
{
    if (Active())
        return false;
    const std::string importer = app_.ImportModules().MidiImporterPath();
    // The importer's options for played-in music, from page 5.
    auto configure = [importer](QWidget* owner) {
        // If the module does not load or does not export sxImportConfigure, the button does
        // nothing.
        DynamicLibrary library;
        if (!library.Load(importer))
            return;
        if (auto fn = library.Function<SxImportConfigureFn>("sxImportConfigure"))
            fn(owner, 1);
    };
    // Play-in takes the devices from the frame's own connection.
    frame_.Midi().Connect(false, false);
    io_->SetMode(static_cast<MessageTarget&>(frame_).Handle(), kMidiModeStepEntry);
    const EditResult opened = io_->Open(true, !app_.Settings().HasShowOption(AppSettings::kMidiOutputOff));
    // A device that fails to open is reported, but the wizard still opens.
    if (!opened.IsOk())
        opened.Report();
    PlayInWizard wizard(*io_, app_.Settings(), reimport, importer.empty() ? std::function<void(QWidget*)>() : configure, &frame_);
    // From here Active() is true: HandleMidiShort passes clicks to io_ while the modal loop runs,
    // and a second Run is refused. The pointer is cleared right after the loop because the wizard
    // is a local.
    wizard_ = &wizard;
    const int answer = RunModal(wizard);
    wizard_ = nullptr;
    // On Finish and on cancel alike, play-in gives up the devices before the frame connects to
    // them again.
    io_->Open(false, false);
    frame_.ConnectMidiAsAllowed(true);
    if (answer != QDialog::Accepted)
        return false;
    return frame_.Imports().StartPlayIn([this](CImportModule& module) -> void* {
        // Without a recording, null tells StartPlayIn that there is nothing to import. Otherwise
        // Synchronise runs before the recording is handed to the module.
        if (!io_->CaptureExists())
            return nullptr;
        io_->Synchronise();
        return io_->SendForAnalysis(module.LibraryHandle(), &frame_);
    });
}

bool FramePlayIn::HandleMidiShort(std::uint32_t message)
{
    if (!Active())
        return false;
    io_->HandleMidiShort(message);
    return true;
}
