// Playback of MIDI buffers: create a buffer, fill it with the MidiOutput
// functions (midi_output.h), play it on the default MIDI output device, follow
// its time, abort it, and delete it when the owner receives WM_SX_PLAYDONE.
//
// The playback thread owns the output device while it plays and posts
// WM_SX_PLAYDONE (0x8008, both parameters 0) to the owner after the natural end
// and after an abort or stop, never when the device could not be opened. Call
// these functions from the thread that owns the buffer (the user-interface
// thread); only the playback thread sends to the device.
#pragma once

#include "midilib/midi_buffer.h"
#include "platform/core/export.h"

class Clock;
class MessageTarget;

namespace sxw320 {
// Posted to a buffer's owner when its playback has ended.
inline constexpr unsigned int kPlayDoneMessage = 0x8008;
} // namespace sxw320

// A new buffer whose division is ticksPerCrotchet (0 means 96) and whose player posts its end message
// to `owner` (may be null). Null when memory runs out.
SX_EXTERN_C SX_EXPORT CMidiBuffer* MidiBufferCreate(MessageTarget* owner, int ticksPerCrotchet);

// Deletes *p (stopping playback first and waiting for the playback thread) and sets *p to null.
SX_EXTERN_C SX_EXPORT void MidiBufferDelete(CMidiBuffer** p);

// Plays the buffer from startMs (-1: 0) until stopMs (-1: the end). When the low byte of prepare is
// non-zero the events are sorted first. Opens the default output device: its error code is returned
// and nothing starts when it fails; 0 when playback started. Controllers and programs before the
// start position are sent first. A buffer that is still playing gives kMidiErrNotReady (67).
SX_EXTERN_C SX_EXPORT int MidiBufferPlay(CMidiBuffer* buffer, int startMs, int stopMs, int prepare);

// Milliseconds of music now; -1 for a null buffer or before playback has started.
SX_EXTERN_C SX_EXPORT int MidiBufferPlaybackTime(CMidiBuffer* buffer);

// Ends playback at once; the playback thread then silences the device, closes it and posts
// WM_SX_PLAYDONE.
SX_EXTERN_C SX_EXPORT void MidiBufferPlaybackAbort(CMidiBuffer* buffer);

// Ends playback at the playback thread's next wake-up (its next event).
SX_EXTERN_C SX_EXPORT void MidiBufferStop(CMidiBuffer* buffer);

// Makes `clock` (null: the system clock) the clock of the buffer's playback. Call before
// MidiBufferPlay; the clock must outlive the buffer. Tests drive playback with a clock moved by hand.
SX_EXTERN_C SX_EXPORT void MidiBufferSetClock(CMidiBuffer* buffer, Clock* clock);
