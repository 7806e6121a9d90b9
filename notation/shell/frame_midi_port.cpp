/*
 * Links the frame to one MIDI input and one MIDI output. Opening the output just records a wish;
 * Output() opens the device when a message first needs it, and callers send through the shared
 * pointer it returns. The input's callback echoes each message through the same output, unless
 * thru is off or Shift is held, and feeds the chord collector. The output, the wish and the
 * waiting program are shared between threads under outMutex_; the thru flag and the transposition
 * are atomics.
 */
#include "notation/shell/frame_midi_port.h"

#include "notation/shell/midi_devices_dialog.h"
#include "platform/midi/midi_in.h"
#include "platform/midi/midi_out.h"

BasicMidiPort::BasicMidiPort() = default;

BasicMidiPort::~BasicMidiPort()
{
    // Input first: its callback sends through Output(), so the source of thru messages is closed
    // before the output it uses.
    CloseInput();
    CloseOutput();
}

bool BasicMidiPort::HasOutputDevice() const
{
    return MidiOut::DeviceCount() > 0;
}

bool BasicMidiPort::IsOutputOpen() const
{
    // An output that is wanted but not yet opened counts as open. After a failed open the wish is
    // gone, and this returns false.
    std::lock_guard lock(outMutex_);
    return output_ != nullptr || outputWanted_;
}

EditResult BasicMidiPort::OpenOutput()
{
    // The device opens when the first message goes out.
    std::lock_guard lock(outMutex_);
    if (!output_)
        outputWanted_ = true;
    return EditResult();
}

std::shared_ptr<MidiOut> BasicMidiPort::Output()
{
    std::lock_guard lock(outMutex_);
    // Null here means that nobody asked for an output, so a message sent after CloseOutput() does
    // not reopen the device.
    if (output_ || !outputWanted_)
        return output_;
    // The wish is cleared before the attempt, so a failed open is not tried again with each
    // message; OpenOutput() has to ask anew.
    outputWanted_ = false;
    std::unique_ptr<MidiOut> out;
    const MidiResult r = MidiOut::Open(MidiOutDevices::kMapper, out);
    if (r != kMidiOk)
        return nullptr; // the caller reports the missing output
    output_ = std::move(out);
    // The part's voice goes out before the caller gets the output, so the first note already
    // sounds with it.
    if (pendingProgram_ >= 0)
        SendProgram(*output_, pendingProgram_);
    pendingProgram_ = -1;
    return output_;
}

void BasicMidiPort::CloseOutput()
{
    std::shared_ptr<MidiOut> out;
    {
        // The pointer is taken out under the lock, but Reset and Close run after it is released. A
        // sender that already holds a copy keeps the object alive.
        std::lock_guard lock(outMutex_);
        outputWanted_ = false;
        out.swap(output_);
    }
    if (out) {
        out->Reset();
        out->Close();
    }
}

EditResult BasicMidiPort::OpenInput()
{
    if (input_)
        return EditResult();
    if (MidiIn::DeviceCount() <= 0)
        return EditResult().FromMidiInError(kMidiErrNoDevice);
    std::unique_ptr<MidiIn> in;
    const int chosen = ChosenMidiInputDevice();
    // A chosen index that no longer exists falls back to device 0: with one device left, a choice
    // of 2 opens 0.
    MidiResult r = MidiIn::Open(
        chosen >= 0 && chosen < MidiIn::DeviceCount() ? chosen : 0,
        [this](DWORD message, DWORD) {
            // MIDI thru: what is played goes to the output at once, its notes
            // lowered by the caret's part's transposition; nothing while
            // Shift is held.
            const bool shift = shiftHeld_ != nullptr && shiftHeld_->load();
            if (!thruOff_ && !shift)
                Thru(message);
            // Step entry: the keys played together go to the frame as a
            // chord (with Shift held, as a rest).
            chords_.Feed(message, shift);
        },
        in);
    if (r == kMidiOk)
        r = in->Start();
    if (r != kMidiOk)
        return EditResult().FromMidiInError(r);
    // Kept only once both Open and Start have succeeded, so a set input_ means a started input.
    input_ = std::move(in);
    return EditResult();
}

void BasicMidiPort::CloseInput()
{
    if (!input_)
        return;
    input_->Stop();
    input_->Close();
    input_.reset();
}

EditResult BasicMidiPort::Connect(bool input, bool output)
{
    EditResult result;
    if (input) {
        const EditResult r = OpenInput();
        if (!r.IsOk())
            result = r;
    } else {
        CloseInput();
    }
    // The output is handled even when the input failed; its own error is returned only if the
    // input had none.
    if (output) {
        const EditResult r = OpenOutput();
        if (!r.IsOk() && result.IsOk())
            result = r;
    } else {
        CloseOutput();
    }
    return result;
}

void BasicMidiPort::Thru(std::uint32_t message)
{
    if (MidiThruMessage(message, transposition_.load()))
        Send(message);
}

void BasicMidiPort::Send(std::uint32_t message)
{
    const std::shared_ptr<MidiOut> out = Output();
    if (out)
        out->ShortMsg(message);
}

EditResult BasicMidiPort::NoteOn(std::uint32_t message)
{
    const std::shared_ptr<MidiOut> out = Output();
    if (!out)
        return EditResult().FromMidiOutError(kMidiErrInvalidHandle);
    const DWORD channel = message & 0x0F;
    // Example: 0x05643C02 has bit 31 clear, so 0x5C2 (program 5 on channel 2) goes first, then
    // 0x643C92 (key 60, velocity 100).
    if ((message & 0x80000000u) == 0) {
        const MidiResult r = out->ShortMsg(0xC0 | channel | (((message >> 24) & 0x7F) << 8));
        if (r != kMidiOk)
            return EditResult().FromMidiOutError(r);
    }
    const MidiResult r = out->ShortMsg(0x90 | channel | (message & 0x7F7F00));
    return r == kMidiOk ? EditResult() : EditResult().FromMidiOutError(r);
}

EditResult BasicMidiPort::NoteOff(std::uint32_t message)
{
    const std::shared_ptr<MidiOut> out = Output();
    if (!out)
        return EditResult().FromMidiOutError(kMidiErrInvalidHandle);
    // Channel and key are kept and the velocity becomes 0: 0x643C02 is sent as 0x3C82.
    const MidiResult r = out->ShortMsg(0x80 | (message & 0x0F) | (message & 0x7F00));
    return r == kMidiOk ? EditResult() : EditResult().FromMidiOutError(r);
}

void BasicMidiPort::SetNotifyTarget(MessageTarget* target, UINT message)
{
    notify_ = target != nullptr ? target->Handle() : TargetHandle();
    notifyMessage_ = message;
}

void BasicMidiPort::SetPart(int transposition, int program)
{
    // Stored before the program is checked, so a program of -1 (low byte 255) still changes the
    // transposition and leaves the voices alone.
    transposition_ = transposition;
    if ((program & 0xFF) > 127)
        return;
    std::shared_ptr<MidiOut> out;
    {
        // An output not opened yet takes the voice when it opens: choosing
        // a part plays nothing, so it does not load the synthesizer.
        std::lock_guard lock(outMutex_);
        if (!output_) {
            pendingProgram_ = program & 0x7F;
            return;
        }
        // Copied under the lock and used after it, so the 16 program changes do not hold up the
        // input thread at the mutex.
        out = output_;
    }
    SendProgram(*out, program & 0x7F);
}

void BasicMidiPort::SendProgram(MidiOut& out, int program)
{
    for (DWORD channel = 0; channel < 16; ++channel)
        out.ShortMsg(0xC0 | channel | (static_cast<DWORD>(program) << 8));
}
