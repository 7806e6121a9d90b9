// MIDI streams and the MidiOutput event functions of the MIDI library.
//
// A stream is either a standard MIDI file being written (MidiOutputFileCreate)
// or a playback buffer (MidiBufferCreate, midi_playback.h). The score's MIDI
// generator drives both through the same calls: header chunk (files), then per
// track MidiOutputTrackStart, the events, MidiOutputTrackEnd; then the stream is
// deleted. Durations cross this interface in 64ths of a semibreve and become
// ticks as value x division / 16. Every function takes the stream first; a null
// stream makes a function do nothing and return 0 (MidiTicksPer* give their
// defaults). A stream is used by one thread at a time.
#pragma once

#include "midilib/midi_chord_record.h"
#include "midilib/midi_file.h"
#include "midilib/midi_stream.h"
#include "platform/core/export.h"

#include <string>

class QWidget;

// --- Streams and files ---------------------------------------------------------------------------

// Creates a file stream (division 96, tempo 500000, channel 0) and, when name is not null, creates
// the file for writing (through the suite's safe writer: links followed, what is no regular file
// refused, the file replaced only on a clean close). Returns null when the file cannot be created
// (MidiOutputFileLastError() then says why) or memory runs out.
SX_EXTERN_C SX_EXPORT CMidiFile* MidiOutputFileCreate(const char* name);

// Closes the stream's file and deletes the stream; null is ignored. Returns 1 when the file was
// completely written and now stands under its name, 0 when a write, the close or the rename failed
// (the previous file of that name is then left as it was) or the stream is null or has no file.
SX_EXTERN_C SX_EXPORT int MidiOutputFileDelete(CMidiStream* stream);

// The cause of the calling thread's last failed MidiOutputFileCreate or MidiOutputFileDelete ("No
// space left on device", "it is a device, not a regular file"); empty when the system gave none.
SX_EXPORT std::string MidiOutputFileLastError();

// Deletes *p (a file or a buffer; a playing buffer is stopped first) and sets *p to null.
SX_EXTERN_C SX_EXPORT void MidiStreamDelete(CMidiStream** p);

// The name proposed for a MIDI file made from name: name with the extension of its last path
// component replaced by "mid" (a dot in a folder name is not an extension); empty when name is empty
// or its last component has no ".".
SX_EXTERN_C SX_EXPORT std::string MidiOutputProposedFilename(const char* name);

// Runs the save dialog for a MIDI file ("MIDI files (*.mid)" and "All files (*.*)", default extension
// "mid", asks before overwriting) starting on MidiOutputProposedFilename(name). Returns the chosen full
// path, or an empty string when the user cancels or no application object exists. UI thread only.
SX_EXTERN_C SX_EXPORT std::string MidiOutputGetFilename(QWidget* parent, const char* name);

// Writes "MThd", length 6, format, track count and division (each 16-bit big-endian) and makes the
// division the stream's; a division of 0 (low 16 bits) means 96. On a buffer only the division is set.
// Returns 1; 0 for a null stream or a file whose writes failed.
SX_EXTERN_C SX_EXPORT int MidiOutputHeaderChunk(
    CMidiStream* stream, int format, int trackCount, int division);

// Starts a track: on a file "MTrk" and a length placeholder; on every stream the timing is reset
// (tempo 500000). Returns 1; 0 for a null stream or a file whose writes failed.
SX_EXTERN_C SX_EXPORT int MidiOutputTrackStart(CMidiStream* stream);

// Ends a track with the end-of-track event FF 2F 00 at the pending delta; on a file the chunk length
// is patched. The running status is cleared. Returns 1; 0 for a null stream or a failed file.
SX_EXTERN_C SX_EXPORT int MidiOutputTrackEnd(CMidiStream* stream);

// Time: the pending delta in ticks; elapsed plus pending ticks; elapsed plus pending time in
// milliseconds, rounded half up.
SX_EXTERN_C SX_EXPORT unsigned MidiOutputGetDeltaTime(CMidiStream* stream);
SX_EXTERN_C SX_EXPORT unsigned MidiOutputGetTimeNow(CMidiStream* stream);
SX_EXTERN_C SX_EXPORT unsigned MidiOutputGetTimeNowMs(CMidiStream* stream);

// Ticks per crotchet (96 for a null stream), per quaver (/ 2) and per hemidemisemiquaver (/ 16).
SX_EXTERN_C SX_EXPORT int MidiTicksPerCrotchet(CMidiStream* stream);
SX_EXTERN_C SX_EXPORT int MidiTicksPerQuaver(CMidiStream* stream);
SX_EXTERN_C SX_EXPORT int MidiTicksPerHDSQ(CMidiStream* stream);

// Ticks of a duration in 64ths: value x division / 16, unsigned.
SX_EXTERN_C SX_EXPORT unsigned MidiValueTicks(int value, unsigned short division);

// The number of MIDI output devices of the system (see platform/midi).
SX_EXTERN_C SX_EXPORT int MidiOutDeviceCount();

// --- Channel events ------------------------------------------------------------------------------

// Makes the low byte of channel the current channel when it is at most 15; returns the current channel.
SX_EXTERN_C SX_EXPORT unsigned char MidiOutputToChannel(CMidiStream* stream, int channel);

// Controller change B0|channel, controller, value, always with its status byte. Returns 1.
SX_EXTERN_C SX_EXPORT int MidiOutputControlChange(CMidiStream* stream, int controller, int value);
SX_EXTERN_C SX_EXPORT int MidiOutputChannelVolumeMSB(CMidiStream* stream, int value); // controller 7
SX_EXTERN_C SX_EXPORT int MidiOutputChannelVolumeLSB(CMidiStream* stream, int value); // controller 39
SX_EXTERN_C SX_EXPORT int MidiOutputChannelPanMSB(CMidiStream* stream, int value); // controller 10
SX_EXTERN_C SX_EXPORT int MidiOutputChannelPanLSB(CMidiStream* stream, int value); // controller 42

// Program change C0|channel, program; nothing (result 0) when bit 0x80 of program is set.
SX_EXTERN_C SX_EXPORT int MidiOutputPrgChange(CMidiStream* stream, int program);

// --- Notes and time ------------------------------------------------------------------------------

// Emits a chord: note-ons (spread for an arpeggio), note-offs after the sounding length, repeated
// parts and trill pieces, and leaves the silent rest of its length pending. Returns 1, or 0 for a chord
// without notes (nothing emitted).
SX_EXTERN_C SX_EXPORT int MidiOutputChord(CMidiStream* stream, MidiChordSpec spec);

// Adds the chord record's length in ticks to the pending delta. Returns 1.
SX_EXTERN_C SX_EXPORT int MidiOutputRest(CMidiStream* stream, MidiChordSpec spec);

// Sounding ticks of a note of the given length under the articulation flags (a null stream uses the
// default percentages).
SX_EXTERN_C SX_EXPORT unsigned MidiTicksSound(CMidiStream* stream, unsigned ticks, unsigned articulation);

// --- Meta events ---------------------------------------------------------------------------------

// Tempo in microseconds per crotchet: FF 51 03 and the 24-bit value when the low byte of write is
// non-zero; the stream's tempo changes in every case (later ticks convert with it). Returns 1.
SX_EXTERN_C SX_EXPORT int MidiOutputTempo(CMidiStream* stream, int microsecondsPerCrotchet, int write);

// MidiOutputTempo(960000000 / (beatLength x beatsPerMinute)), both 16-bit unsigned, the beat length in
// 64ths. A zero factor changes nothing and returns 0.
SX_EXTERN_C SX_EXPORT int MidiOutputSxwTempo(
    CMidiStream* stream, int beatLength, int beatsPerMinute, int write);

// FF 58 04 numerator, denominator power, clocks per click (beat length x 3 / 2), 8. Returns 1.
SX_EXTERN_C SX_EXPORT int MidiOutputTimeSig(
    CMidiStream* stream, int numerator, int denominatorPower, int beatLength);

// FF 59 02 sharps-or-flats (low byte), 1 for minor else 0. Returns 1.
SX_EXTERN_C SX_EXPORT int MidiOutputKeySig(CMidiStream* stream, int sharpsOrFlats, int minor);

// Text meta events of types 1 to 7 and 127. A null or empty text emits nothing and returns 0.
SX_EXTERN_C SX_EXPORT int MidiOutputText(CMidiStream* stream, const char* text);
SX_EXTERN_C SX_EXPORT int MidiOutputCopyright(CMidiStream* stream, const char* text);
SX_EXTERN_C SX_EXPORT int MidiOutputTrackName(CMidiStream* stream, const char* text);
SX_EXTERN_C SX_EXPORT int MidiOutputInstrument(CMidiStream* stream, const char* text);
SX_EXTERN_C SX_EXPORT int MidiOutputLyric(CMidiStream* stream, const char* text);
SX_EXTERN_C SX_EXPORT int MidiOutputMarker(CMidiStream* stream, const char* text);
SX_EXTERN_C SX_EXPORT int MidiOutputCuePoint(CMidiStream* stream, const char* text);
SX_EXTERN_C SX_EXPORT int MidiOutputProprietaryText(CMidiStream* stream, const char* text);

// The sequencer-specific mark FF 7F 03 00 00 41. Returns 1.
SX_EXTERN_C SX_EXPORT int MidiOutputMarkMidi(CMidiStream* stream);
