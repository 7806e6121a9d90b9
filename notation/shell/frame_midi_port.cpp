#include "notation/shell/frame_midi_port.h"

#include "notation/shell/midi_devices_dialog.h"
#include "platform/midi/midi_in.h"
#include "platform/midi/midi_out.h"
#include "platform/midi/midi_out_devices.h"

#include <chrono>

BasicMidiPort::BasicMidiPort() = default;

BasicMidiPort::~BasicMidiPort()
{
    CloseInput();
    CloseOutput();
}

bool BasicMidiPort::HasOutputDevice() const
{
    return MidiOut::DeviceCount() > 0;
}

bool BasicMidiPort::IsOutputOpen() const
{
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
    if (output_ || !outputWanted_)
        return output_;
    const std::shared_ptr<MidiOutDevice> device = MidiOutDevices::Get(MidiOutDevices::kMapper);
    if (device != nullptr && !device->IsReady()) {
        const bool prepared = preparing_.valid() && preparing_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        if (!prepared) {
            if (!preparing_.valid())
                preparing_ = std::async(std::launch::async, [device] { device->Prepare(); });
            return nullptr;
        }
        // Prepared, and still not ready: the open below tells why.
        preparing_.get();
    }
    outputWanted_ = false;
    std::unique_ptr<MidiOut> out;
    const MidiResult r = MidiOut::Open(MidiOutDevices::kMapper, out);
    if (r != kMidiOk)
        return nullptr; // the caller reports the missing output
    output_ = std::move(out);
    return output_;
}

void BasicMidiPort::CloseOutput()
{
    std::shared_ptr<MidiOut> out;
    {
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
    MidiResult r = MidiIn::Open(
        chosen >= 0 && chosen < MidiIn::DeviceCount() ? chosen : 0,
        [this](DWORD message, DWORD) {
            // MIDI thru: what is played goes to the output at once.
            if (!thruOff_)
                Send(message);
            // Step entry: the keys played together go to the frame as a chord.
            chords_.Feed(message);
        },
        in);
    if (r == kMidiOk)
        r = in->Start();
    if (r != kMidiOk)
        return EditResult().FromMidiInError(r);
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
    if (output) {
        const EditResult r = OpenOutput();
        if (!r.IsOk() && result.IsOk())
            result = r;
    } else {
        CloseOutput();
    }
    return result;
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
    if ((message & 0x80000000u) == 0) {
        const MidiResult r = out->ShortMsg(0xC0 | channel | (((message >> 24) & 0x7F) << 8));
        if (r != kMidiOk)
            return EditResult().FromMidiOutError(r);
    }
    const int key = static_cast<int>((message >> 8) & 0x7F) - transposition_.load();
    if (key < 0 || key > 127)
        return EditResult(false);
    const MidiResult r
        = out->ShortMsg(0x90 | channel | (static_cast<DWORD>(key) << 8) | (message & 0x7F0000));
    return r == kMidiOk ? EditResult() : EditResult().FromMidiOutError(r);
}

EditResult BasicMidiPort::NoteOff(std::uint32_t message)
{
    const std::shared_ptr<MidiOut> out = Output();
    if (!out)
        return EditResult().FromMidiOutError(kMidiErrInvalidHandle);
    const int key = static_cast<int>((message >> 8) & 0x7F) - transposition_.load();
    if (key < 0 || key > 127)
        return EditResult(false);
    const MidiResult r = out->ShortMsg(0x80 | (message & 0x0F) | (static_cast<DWORD>(key) << 8));
    return r == kMidiOk ? EditResult() : EditResult().FromMidiOutError(r);
}

void BasicMidiPort::SetNotifyTarget(MessageTarget* target, UINT message)
{
    notify_ = target != nullptr ? target->Handle() : TargetHandle();
    notifyMessage_ = message;
}

void BasicMidiPort::SetPart(int transposition, int program)
{
    transposition_ = transposition;
    if ((program & 0xFF) <= 127)
        for (DWORD channel = 0; channel < 16; ++channel)
            Send(0xC0 | channel | (static_cast<DWORD>(program & 0x7F) << 8));
}
