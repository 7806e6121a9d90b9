/*
 * Drives one shared output and a set of inputs by mode. SetMode closes everything, then Open and
 * OpenInputs bind the devices to the callback of the new mode. A played message is echoed through
 * Thru and Send, then goes either to the chord collector, which posts to the window, or into the
 * capture buffer. StartPlayIn creates and configures the buffer that Synchronise and
 * SendForAnalysis work on, so it comes before them; StopPlayIn leaves that buffer in place.
 */
#include "notation/midi/midi_in_out.h"

#include "midilib/play_in.h"
#include "notation/midi/midi_step_entry.h"
#include "platform/midi/midi_in.h"
#include "platform/midi/midi_out.h"

#include <algorithm>
#include <chrono>
#include <thread>

CMidiInOut::CMidiInOut(CMetronome& metronome, bool thruOff)
    : metronome_(metronome)
    , inputCount_(std::min(MidiIn::DeviceCount(), kMaxInputs))
    , thruOff_(thruOff)
{
}

CMidiInOut::~CMidiInOut()
{
    // The inputs go first, because their callbacks append to the capture buffer and send to the
    // output.
    CloseInputs();
    SimpleMidiDelete(&capture_);
    CloseOutput();
}

EditResult CMidiInOut::SetMode(TargetHandle window, UINT mode)
{
    // Both states are read before closing, which clears them. The window and mode change only
    // after the inputs are closed, since the chord sink reads both on the input thread.
    const bool hadInputs = inputsOpen_;
    const bool hadOutput = OutputOpen();
    CloseInputs();
    CloseOutput();
    window_ = std::move(window);
    mode_ = mode;
    if (mode == 0)
        return EditResult();
    return Open(hadInputs, hadOutput);
}

EditResult CMidiInOut::Open(bool inputs, bool output)
{
    EditResult result;
    if (!inputs)
        CloseInputs();
    else if (!inputsOpen_)
        result = OpenInputs();
    EditResult out;
    if (output)
        out = OpenOutput();
    else
        CloseOutput();
    // The output is tried even when the inputs failed; if both fail, the input's error is the one
    // returned.
    return result.IsOk() ? out : result;
}

void CMidiInOut::NewCapture()
{
    SimpleMidiDelete(&capture_);
    capture_ = SimpleMidiCreate();
    // The recording's mark (its first note) and the metronome's first downbeat
    // must be read on the same clock for the synchronisation to hold.
    SimpleMidiSetClock(capture_, &metronome_.TimeSource());
}

EditResult CMidiInOut::OpenInputs()
{
    MidiInCallback callback;
    if (mode_ == kMidiModeStepEntry) {
        callback = [this](DWORD message, DWORD) { StepEntryInput(message); };
    } else if (mode_ == kMidiModePlayIn) {
        NewCapture();
        callback = [this](DWORD message, DWORD ms) { PlayInInput(message, ms); };
    } else {
        return EditResult(false);
    }
    // Notes left over from an earlier mode cannot leak into the next chord, because the collector
    // is replaced before the devices open.
    chords_ = std::make_unique<MidiChordCollector>([this](std::uint32_t low, std::uint32_t high) {
        PostMessage(window_, mode_, static_cast<WPARAM>(low), static_cast<LPARAM>(high));
    });
    inputCount_ = std::min(MidiIn::DeviceCount(), kMaxInputs);
    MidiResult failure = kMidiOk;
    bool all = true;
    // A device that fails to open does not stop the rest from being tried, and only the first
    // error is kept for the result.
    for (int i = 0; i < inputCount_; ++i) {
        const MidiResult r = MidiIn::Open(i, callback, inputs_[static_cast<std::size_t>(i)]);
        if (r != kMidiOk) {
            all = false;
            if (failure == kMidiOk)
                failure = r;
        }
    }
    inputsOpen_ = all;
    for (auto& input : inputs_) {
        if (input == nullptr)
            continue;
        const MidiResult r = input->Start();
        if (r != kMidiOk && failure == kMidiOk)
            failure = r;
    }
    return EditResult().FromMidiInError(failure);
}

void CMidiInOut::CloseInputs()
{
    // Goes through the slots themselves and not by inputsOpen_, so devices are also closed after
    // an opening that only partly succeeded.
    for (auto& input : inputs_) {
        if (input == nullptr)
            continue;
        input->Stop();
        input->Reset();
        input->Close();
        input.reset();
    }
    inputsOpen_ = false;
}

bool CMidiInOut::OutputOpen() const
{
    std::lock_guard lock(outputMutex_);
    return output_ != nullptr;
}

EditResult CMidiInOut::OpenOutput()
{
    // The mutex is not recursive: OpenOutput, CloseOutput, OutputOpen and Send each take it, so
    // none may call another while holding it.
    std::lock_guard lock(outputMutex_);
    if (output_ != nullptr)
        return EditResult();
    return EditResult().FromMidiOutError(MidiOut::Open(MidiOutDevices::kMapper, output_));
}

void CMidiInOut::CloseOutput()
{
    std::lock_guard lock(outputMutex_);
    if (output_ == nullptr)
        return;
    output_->Reset();
    output_->Close();
    output_.reset();
}

EditResult CMidiInOut::Send(std::uint32_t message)
{
    std::lock_guard lock(outputMutex_);
    // A closed output counts as success, so callers can play notes without checking first.
    if (output_ == nullptr)
        return EditResult();
    return EditResult().FromMidiOutError(output_->ShortMsg(message));
}

// For example, 0x05643C02 first sends program 5 on channel 2 (0x05C2), then the note-on 0x643C92:
// key 60, velocity 100. A negative value has bit 31 set and goes straight to the note-on. The two
// sends lock separately, so a thru message may fall between them.
EditResult CMidiInOut::NoteOn(std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    const std::uint32_t channel = u & 0xF;
    if (v >= 0) {
        EditResult r = ProgramChange(static_cast<int>(channel), static_cast<int>((u >> 24) & 0xFF));
        if (!r.IsOk())
            return r;
    }
    return Send((0x90u | channel) | (u & 0x00FFFF00u));
}

EditResult CMidiInOut::NoteOff(std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    // Keeps only channel and key, so the release velocity is 0 whatever the packed value holds.
    return Send((0x80u | (u & 0xF)) | (u & 0x0000FF00u));
}

EditResult CMidiInOut::ProgramChange(int channel, int program)
{
    // Values out of range are dropped and reported as success.
    if (channel < 0 || channel >= 16 || program < 0 || program >= 128)
        return EditResult();
    return Send(0xC0u | static_cast<std::uint32_t>(channel) | (static_cast<std::uint32_t>(program) << 8));
}

EditResult CMidiInOut::PlayTimedNote(std::int32_t v, int ms)
{
    EditResult r = NoteOn(v);
    // The wait happens even when the note-on failed, so the timing of a sequence of notes holds.
    if (sleep_)
        sleep_(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    if (r.IsOk())
        r = NoteOff(v);
    return r;
}

EditResult CMidiInOut::PlayTimedChord(const std::int32_t* keys, int count, int ms)
{
    EditResult r;
    for (int i = 0; i < count && r.IsOk(); ++i)
        r = NoteOn(keys[i]);
    if (sleep_)
        sleep_(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    // Every key is released, including those after a failed note-on, so that nothing started is
    // left sounding. Errors here are ignored; the result is that of the note-ons.
    for (int i = 0; i < count; ++i)
        NoteOff(keys[i]);
    return r;
}

void CMidiInOut::SetStrandSound(int transposition, int program)
{
    // Atomic, because Thru reads it on the input thread while this runs on the user-interface
    // thread.
    transposition_ = transposition;
    for (int channel = 0; channel < 16; ++channel)
        ProgramChange(channel, program);
}

void CMidiInOut::HandleMidiShort(std::uint32_t message)
{
    const std::uint32_t status = message & 0xF0;
    // Key and velocity sit in the same bits as in NoteOn's packed value, so the message is passed
    // on unchanged; its top byte then acts as the program number.
    const auto v = static_cast<std::int32_t>(message);
    if (status == 0x90)
        NoteOn(v);
    else if (status == 0x80)
        NoteOff(v);
}

// --- Input callbacks (MIDI input thread) -------------------------------------------------------

void CMidiInOut::Thru(std::uint32_t message)
{
    // The message is this function's own copy, so transposing it leaves the caller's key as played
    // for the chord or the recording.
    if (MidiThruMessage(message, transposition_.load()))
        Send(message);
}

void CMidiInOut::StepEntryInput(std::uint32_t message)
{
    // Shift is read once so that the echo and the chord agree: a chord that will become a rest is
    // not sounded while Shift is held.
    const bool shift = shiftHeld_ && shiftHeld_();
    if (OutputOpen() && !thruOff_ && !shift)
        Thru(message);
    chords_->Feed(message, shift);
}

void CMidiInOut::PlayInInput(std::uint32_t message, std::uint32_t ms)
{
    // Unlike step entry, play-in echoes regardless of thruOff_ and Shift.
    if (OutputOpen())
        Thru(message);
    const std::uint32_t status = message & 0xFF;
    // Lets channel messages through and keeps system messages (0xF0 and above) out of the
    // recording.
    if (status >= 0x80 && status <= 0xEF && capture_ != nullptr)
        SimpleMidiAppend(capture_, message, ms);
}

// --- Play-in ---------------------------------------------------------------------------------

bool CMidiInOut::CaptureExists() const
{
    return capture_ != nullptr && SimpleMidiMusicExists(capture_) != 0;
}

EditResult CMidiInOut::StartPlayIn(TargetHandle metronomeWindow, KEY key, const TIMESIG& time, const TEMPO& tempo,
    int variant, int subTicks, const MetronomePreferences& preferences)
{
    // The lower bounds of 1 keep the divisions below from dividing by zero. With equal beat
    // lengths at 120 per minute, a beat comes to 500000 microseconds, passed to the metronome as
    // 500 ms.
    const int beatLength = std::max(1, TimeSigBeatLength(time));
    const int tempoBeat = std::max(1, TempoBeatLength(tempo));
    const int bpm = std::max(1, static_cast<int>(tempo.perMinute));
    // Milliseconds of one beat of the time signature's denominator at the tempo.
    const long long microsPerBeat = 60000000LL * beatLength / (static_cast<long long>(tempoBeat) * bpm);
    metronome_.SetFrameWindow(window_);
    metronome_.Setup(std::move(metronomeWindow), static_cast<int>(microsPerBeat / 1000), time.numerator,
        subTicks, preferences);
    if (variant == 1) {
        metronome_.Vary(1, 1);
    } else if (variant == 2) {
        // Clicks are grouped in threes if possible, else in twos: 9 gives 3, 4 gives 2, and 5
        // gives 1. PlayInSession::EffectiveClicks follows the same rule, and the two must stay in
        // step.
        const int group = time.numerator % 3 == 0 ? 3 : (time.numerator % 2 == 0 ? 2 : 1);
        metronome_.Vary(2, group);
    }
    EditResult result = SetMode(window_, kMidiModePlayIn);
    if (!inputsOpen_) {
        // No input reopened: still start from an empty recording.
        NewCapture();
    }
    // These settings come after SetMode because opening the inputs for play-in replaces the
    // buffer, and anything set earlier would be lost.
    SimpleMidiDivisionSet(capture_, 96);
    SimpleMidiTempoSet(capture_, static_cast<int>(60000000LL * 16 / (static_cast<long long>(tempoBeat) * bpm)));
    int numerator = 4;
    int power = 2;
    TimeSigForMidi(time, &numerator, &power);
    SimpleMidiTimeSet(capture_, numerator, power);
    SimpleMidiKeySet(capture_, key, 0);
    metronome_.Start();
    return result;
}

EditResult CMidiInOut::StopPlayIn()
{
    metronome_.Stop();
    // Opening for step entry creates no new capture, so the recording survives for the import.
    return SetMode(window_, kMidiModeStepEntry);
}

void CMidiInOut::Synchronise()
{
    // The 64-bit clock value is handed over as two 32-bit halves, low half first.
    const auto counter = static_cast<std::uint64_t>(metronome_.FirstDownbeat());
    SimpleMidiSynchronise(capture_, static_cast<DWORD>(counter & 0xFFFFFFFFu), static_cast<DWORD>(counter >> 32),
        metronome_.ClicksPerBar());
}

void* CMidiInOut::SendForAnalysis(void* importModule, MessageTarget* progressWindow)
{
    return SimpleMidiSendForAnalysis(capture_, importModule, progressWindow);
}
