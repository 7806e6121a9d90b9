// CMidiInOut: the main frame's own MIDI connections: one output (entered
// notes, chords and metronome clicks) and every MIDI input (at most 8),
// whose messages feed step entry (chords of up to 8 keys posted to the frame
// as WM_SX_MIDICHORD) or play-in recording (channel messages appended with
// their time stamps to the MIDI library's capture buffer). Input is echoed
// to the output (MIDI thru) with a transposition. It is also the host side of
// the play-in hand-over: it sets up the capture buffer, synchronises it with
// the metronome and passes it to the MIDI importer.
//
// Threads: the public functions run on the user-interface thread; the input
// callbacks run on the MIDI input thread (one message at a time) and only
// post messages, send to the output and append to the capture buffer. Mode
// changes close the inputs first, so no callback runs while they happen. The
// output is guarded by a mutex because both threads send to it.
#pragma once

#include "notation/midi/metronome.h"
#include "notation/model/edit_result.h"
#include "notation/model/key.h"
#include "notation/model/tempo.h"
#include "notation/model/timesig.h"
#include "platform/core/message_target.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class CSimpleMidi;
class MidiChordCollector;
class MidiIn;
class MidiOut;

inline constexpr UINT WM_SX_MIDICHORD = 0x8005;
inline constexpr UINT kMidiModeStepEntry = 0x8005;
inline constexpr UINT kMidiModePlayIn = 0x8006;

class CMidiInOut {
public:
    static constexpr int kMaxInputs = 8;

    // `metronome` is the frame's metronome (it must outlive this object);
    // thruOff: the preference that turns MIDI thru off.
    CMidiInOut(CMetronome& metronome, bool thruOff);
    ~CMidiInOut();
    CMidiInOut(const CMidiInOut&) = delete;
    CMidiInOut& operator=(const CMidiInOut&) = delete;

    // Closes what is open, stores the window and mode, then (mode non-zero)
    // reopens what was open before. The first failure.
    EditResult SetMode(TargetHandle window, UINT mode);
    // inputs: open (with the current mode's callback) or close all inputs;
    // output: open or close the output (the default device). The first
    // failure (12008 input, 12009 output).
    EditResult Open(bool inputs, bool output);
    bool InputsOpen() const { return inputsOpen_; }
    bool OutputOpen() const;
    UINT Mode() const { return mode_; }

    // Note on of a packed value (channel bits 0-3, key 8-15, velocity 16-23;
    // when v >= 0, a program change to bits 24-31 first); note off; program
    // change (channel < 16, program < 128). Sent only when the output is open.
    EditResult NoteOn(std::int32_t v);
    EditResult NoteOff(std::int32_t v);
    EditResult ProgramChange(int channel, int program);
    // Note on, wait ms (the calling thread sleeps), note off.
    EditResult PlayTimedNote(std::int32_t v, int ms);
    // Note on for each key until one fails, wait ms, note off for all.
    EditResult PlayTimedChord(const std::int32_t* keys, int count, int ms);
    // Stores the transposition and sends the program change on all 16 channels.
    void SetStrandSound(int transposition, int program);
    // WM_SX_MIDISHORT from the metronome: 0x9n note on, 0x8n note off.
    void HandleMidiShort(std::uint32_t message);

    // --- Play-in ---------------------------------------------------------------------
    bool CaptureExists() const;
    // Sets up and starts the metronome for `metronomeWindow` (variant 1
    // subdivide, 2 compound), switches to play-in mode (a fresh capture
    // buffer) and sets its division, tempo, time and key.
    EditResult StartPlayIn(TargetHandle metronomeWindow, KEY key, const TIMESIG& time, const TEMPO& tempo,
        int variant, int subTicks, const MetronomePreferences& preferences);
    // Stops the metronome and returns to step entry.
    EditResult StopPlayIn();
    // Synchronises the capture buffer with the metronome's first downbeat.
    void Synchronise();
    // Hands the recording to the MIDI importer (a library handle); the module
    // reports its progress to `progressWindow`. Its new document handle, null
    // on failure.
    void* SendForAnalysis(void* importModule, MessageTarget* progressWindow);
    CSimpleMidi* Capture() const { return capture_; }

    // --- Test and platform hooks -----------------------------------------------------
    // Whether Shift is held now (the application installs the keyboard's state;
    // built in: never).
    void SetShiftQuery(std::function<bool()> query) { shiftHeld_ = std::move(query); }
    // How PlayTimed* wait (built in: the thread sleeps).
    void SetSleeper(std::function<void(int)> sleeper) { sleep_ = std::move(sleeper); }

private:
    // Replaces the capture buffer with an empty one on the metronome's clock.
    void NewCapture();
    EditResult OpenInputs();
    void CloseInputs();
    EditResult OpenOutput();
    void CloseOutput();
    EditResult Send(std::uint32_t message);
    void Thru(std::uint32_t message);
    void StepEntryInput(std::uint32_t message);
    void PlayInInput(std::uint32_t message, std::uint32_t ms);

    CMetronome& metronome_;
    TargetHandle window_;
    UINT mode_ = 0;
    int inputCount_ = 0;
    bool inputsOpen_ = false;
    std::array<std::unique_ptr<MidiIn>, kMaxInputs> inputs_;
    CSimpleMidi* capture_ = nullptr;
    mutable std::mutex outputMutex_;
    std::unique_ptr<MidiOut> output_;
    bool thruOff_ = false;
    std::atomic<int> transposition_ { 0 };
    // The chord being collected by step entry (input thread only; a fresh
    // one each time the inputs open).
    std::unique_ptr<MidiChordCollector> chords_;
    std::function<bool()> shiftHeld_;
    std::function<void(int)> sleep_;
};
