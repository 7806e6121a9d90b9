// FramePlayIn: the main frame's play-in: "&Play in new piece" and
// "&Re-import played-in piece" open the play-in wizard; its recording goes
// through the frame's MIDI input and output object for play-in (with the
// metronome, whose beep and sound-file clicks play through the wave
// output), and Finish hands the recording to the MIDI importer, which
// imports it like a file. The recording stays for a re-import.
//
// While the wizard is open the frame's own MIDI connection is closed, so
// that play-in has the devices; it is connected again afterwards.
//
// The metronome and the recording's time stamps run on one clock: the
// system's, or one a test moves by hand (UseClock).
//
// User-interface thread only.
#pragma once

#include "notation/midi/metronome.h"
#include "notation/midi/midi_in_out.h"
#include "notation/shell/metronome_sounds.h"
#include "platform/ui/command_table.h"

#include <cstdint>
#include <memory>

class CMainFrame;
class CSxwApp;
class PlayInWizard;

class FramePlayIn {
public:
    FramePlayIn(CSxwApp& app, CMainFrame& frame);
    ~FramePlayIn();
    FramePlayIn(const FramePlayIn&) = delete;
    FramePlayIn& operator=(const FramePlayIn&) = delete;

    // File > Play in new piece / Re-import played-in piece.
    void BindCommands(CommandTable& table);
    // Runs the wizard (modal); on Finish starts the import. True when an
    // import started.
    bool Run(bool reimport);
    // A metronome click (WM_SX_MIDISHORT) while play-in has the output;
    // false when play-in is not active (the frame plays it itself).
    bool HandleMidiShort(std::uint32_t message);

    bool Active() const { return wizard_ != nullptr; }
    CMetronome& Metronome() { return *metronome_; }
    WaveMetronomeSounds& Sounds() { return sounds_; }
    // Runs the metronome and the recording on `clock` from now on (tests give
    // a ManualClock, which must then outlive this object or be replaced).
    // Drops an earlier recording. False, changing nothing, while the wizard
    // is open.
    bool UseClock(Clock& clock);

private:
    void Build(Clock& clock);
    void TearDown();

    CSxwApp& app_;
    CMainFrame& frame_;
    WaveMetronomeSounds sounds_; // before the metronome, which clicks through it
    std::unique_ptr<CMetronome> metronome_;
    std::unique_ptr<CMidiInOut> io_;
    PlayInWizard* wizard_ = nullptr;
};
