// FrameMidiPort: what the main frame needs of its MIDI input and output
// connection: connect input and output as the show options allow, note on
// and off for the echo of entered notes and the metronome's messages, MIDI
// thru, and where played chords are posted. The full connection (chord
// collection, play-in capture, note echo with transposition) belongs to the
// MIDI host; BasicMidiPort is the connection the frame uses until then:
// the default output device and the input device chosen under Options >
// MIDI devices (the first one until then), with MIDI thru.
//
// Use on the user-interface thread; the input callback runs on the MIDI
// input thread and only forwards to the output (which is thread-safe).
#pragma once

#include "notation/model/edit_result.h"
#include "notation/midi/midi_step_entry.h"
#include "platform/core/message_target.h"

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>

class MidiIn;
class MidiOut;

class FrameMidiPort {
public:
    virtual ~FrameMidiPort() = default;

    // Opens or closes input and output so that they match the flags; the
    // result carries the first failure (messages 12008 / 12009).
    virtual EditResult Connect(bool input, bool output) = 0;
    virtual bool IsInputOpen() const = 0;
    virtual bool IsOutputOpen() const = 0;
    // Opens the output on the default device when it is closed.
    virtual EditResult OpenOutput() = 0;
    // Resets and closes the output when it is open.
    virtual void CloseOutput() = 0;
    // Note on (first a program change to the top byte's program when bit 31
    // is clear) / note off on the message's channel.
    virtual EditResult NoteOn(std::uint32_t message) = 0;
    virtual EditResult NoteOff(std::uint32_t message) = 0;
    virtual void SetThruOff(bool off) = 0;
    // Where played chords are posted (the frame, WM_SX_MIDICHORD).
    virtual void SetNotifyTarget(MessageTarget* target, UINT message) = 0;
    // Transposition (semitones subtracted from the keys of the notes MIDI
    // thru echoes: a keyboard plays the caret's part at written pitch) and,
    // when its low byte is 0 to 127, a program change on all 16 channels.
    // Entered notes and metronome clicks are sent as they are.
    virtual void SetPart(int transposition, int program) = 0;
    // Whether the system has a MIDI output device at all.
    virtual bool HasOutputDevice() const = 0;
    // Where the input thread reads whether Shift is held (null: never).
    virtual void SetShiftState(const std::atomic<bool>* /*held*/) { }
};

class BasicMidiPort final : public FrameMidiPort {
public:
    BasicMidiPort();
    ~BasicMidiPort() override;

    EditResult Connect(bool input, bool output) override;
    bool IsInputOpen() const override { return input_ != nullptr; }
    bool IsOutputOpen() const override;
    EditResult OpenOutput() override;
    void CloseOutput() override;
    EditResult NoteOn(std::uint32_t message) override;
    EditResult NoteOff(std::uint32_t message) override;
    void SetThruOff(bool off) override { thruOff_ = off; }
    void SetNotifyTarget(MessageTarget* target, UINT message) override;
    void SetPart(int transposition, int program) override;
    bool HasOutputDevice() const override;
    void SetShiftState(const std::atomic<bool>* held) override { shiftHeld_ = held; }

private:
    EditResult OpenInput();
    void CloseInput();
    void Send(std::uint32_t message);
    // MIDI thru of one message: note keys lowered by the transposition (a
    // note taken out of 0..127 is not sent).
    void Thru(std::uint32_t message);
    // A program change on every channel.
    static void SendProgram(MidiOut& out, int program);
    // The output, opened now when it was asked for and not opened yet (the
    // synthesizer loads its sound font only when something first plays).
    // A device that is not ready gets ready in the background: until then
    // nothing sounds and the window goes on (loading the sound font takes
    // seconds, during which no key and no painting would be served).
    std::shared_ptr<MidiOut> Output();

    std::unique_ptr<MidiIn> input_;
    mutable std::mutex outMutex_;
    std::shared_ptr<MidiOut> output_;
    bool outputWanted_ = false; // under outMutex_
    std::future<void> preparing_; // the default device getting ready; under outMutex_
    int pendingProgram_ = -1; // under outMutex_: the part's voice, for an output not opened yet
    std::atomic<bool> thruOff_ { false };
    std::atomic<int> transposition_ { 0 };
    const std::atomic<bool>* shiftHeld_ = nullptr; // the frame's, which outlives the input
    TargetHandle notify_;
    UINT notifyMessage_ = 0;
    // Fed on the input thread; posts each complete chord to notify_.
    MidiChordCollector chords_ { [this](std::uint32_t low, std::uint32_t high) {
        if (notifyMessage_ != 0)
            PostMessage(notify_, notifyMessage_, static_cast<WPARAM>(low), static_cast<LPARAM>(high));
    } };
};
