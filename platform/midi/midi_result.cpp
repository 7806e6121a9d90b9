/*
 * Turns result codes into sentences. Output and input share one table, and the input side replaces
 * only the text for kMidiErrInvalidParam; the message functions put the device prefix in front.
 */
#include "platform/midi/midi_result.h"

namespace {
std::string CommonText(MidiResult code)
{
    switch (code) {
    case kMidiOk:
        return "The operation completed successfully.";
    case kMidiErrUnspecified:
        return "An unspecified error occurred.";
    case kMidiErrBadDeviceId:
        return "The device number is out of range.";
    case kMidiErrAllocated:
        return "The device is already in use by another client.";
    case kMidiErrInvalidHandle:
        return "The device is not open.";
    case kMidiErrNoDriver:
        return "No driver is installed for the device.";
    case kMidiErrNoMemory:
        return "There is not enough memory to open the device.";
    case kMidiErrInvalidParam:
        return "An invalid message was passed to the device.";
    case kMidiErrNotReady:
        return "The device is busy.";
    case kMidiErrNoDevice:
        // Lower case without a subject, because it completes the prefix: "MIDI output device: not
        // available."
        return "not available.";
    case kMidiErrNoSoundFont:
        return "The built-in synthesizer could not load its General MIDI SoundFont.";
    case kMidiErrNoAudio:
        return "The built-in synthesizer found no audio output.";
    case kMidiErrWavFile:
        return "The built-in synthesizer could not write its WAV file.";
    case kMidiErrNoSequencer:
        return "The ALSA sequencer is not available.";
    case kMidiErrSendFailed:
        return "The message could not be delivered to the device.";
    default:
        // Codes with no case keep their number in the text, so 999 gives "Unknown error 999." A
        // new code needs its own case above, or it ends up here.
        return "Unknown error " + std::to_string(code) + ".";
    }
}
} // namespace

std::string MidiOutErrorText(MidiResult code)
{
    return CommonText(code);
}

std::string MidiInErrorText(MidiResult code)
{
    // Checked before the shared table, whose text for this code speaks of a message passed to the
    // device.
    if (code == kMidiErrInvalidParam)
        return "An invalid parameter was passed to the input device.";
    return CommonText(code);
}

std::string MidiOutErrorMessage(MidiResult code)
{
    return "MIDI output device: " + MidiOutErrorText(code);
}
std::string MidiInErrorMessage(MidiResult code)
{
    return "MIDI input device: " + MidiInErrorText(code);
}
