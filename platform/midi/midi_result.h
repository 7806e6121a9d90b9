// Result codes of the MIDI devices and the texts shown for them.
//
// Every device operation returns a MidiResult: 0 on success, otherwise a code
// whose text becomes the insert of the messages "MIDI output device: %1" and
// "MIDI input device: %1". The numbers of the classic multimedia codes are
// kept where one applies; the codes from 100 on are this layer's own.
#pragma once

#include <string>

using MidiResult = unsigned int;

inline constexpr MidiResult kMidiOk = 0;
inline constexpr MidiResult kMidiErrUnspecified = 1;
inline constexpr MidiResult kMidiErrBadDeviceId = 2;
inline constexpr MidiResult kMidiErrAllocated = 4;
inline constexpr MidiResult kMidiErrInvalidHandle = 5;
inline constexpr MidiResult kMidiErrNoDriver = 6;
inline constexpr MidiResult kMidiErrNoMemory = 7;
inline constexpr MidiResult kMidiErrInvalidParam = 11;
inline constexpr MidiResult kMidiErrNotReady = 67;
inline constexpr MidiResult kMidiErrNoDevice = 68;
inline constexpr MidiResult kMidiErrNoSoundFont = 100; // the synthesizer's SoundFont could not be loaded
inline constexpr MidiResult kMidiErrNoAudio = 101; // the synthesizer found no audio output
inline constexpr MidiResult kMidiErrWavFile = 102; // the synthesizer's WAV file could not be written
inline constexpr MidiResult kMidiErrNoSequencer = 103; // the ALSA sequencer is not available
inline constexpr MidiResult kMidiErrSendFailed = 104; // the message could not be delivered

// The text for an output result code (the %1 of "MIDI output device: %1"); the text of code 0 says
// that the operation succeeded. Thread-safe.
std::string MidiOutErrorText(MidiResult code);

// The text for an input result code (the %1 of "MIDI input device: %1"). Thread-safe.
std::string MidiInErrorText(MidiResult code);

// "MIDI output device: " resp. "MIDI input device: " followed by the code's text. Thread-safe.
std::string MidiOutErrorMessage(MidiResult code);
std::string MidiInErrorMessage(MidiResult code);
