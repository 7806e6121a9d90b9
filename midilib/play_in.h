// The play-in capture buffer: channel messages played on a MIDI keyboard,
// recorded with their time stamps, adjusted to the bar and beat of the play-in
// metronome and handed to the MIDI import module as a one-track document.
//
// The recorder creates the buffer, sets division, tempo, time and key, lets the
// MIDI input callback append messages (on the input thread, without a lock: the
// recorder does nothing else with the buffer while recording runs), then
// synchronises it and hands it over. Handles are created and deleted here.
#pragma once

#include "platform/core/export.h"
#include "platform/core/geometry.h"

class CSimpleMidi;
class Clock;
class MessageTarget;

// A new capture buffer: division 96, tempo 500000, key C major, 4/4. Null when memory runs out.
SX_EXTERN_C SX_EXPORT CSimpleMidi* SimpleMidiCreate();

// Deletes *p when it is not null and sets *p to null.
SX_EXTERN_C SX_EXPORT void SimpleMidiDelete(CSimpleMidi** p);

// Settings: ticks per crotchet; microseconds per crotchet (a value of 0 or less is ignored); key as
// sharps or flats and mode (1 minor), low bytes kept; time as numerator and log2 of the denominator.
SX_EXTERN_C SX_EXPORT void SimpleMidiDivisionSet(CSimpleMidi* h, int ticksPerCrotchet);
SX_EXTERN_C SX_EXPORT void SimpleMidiTempoSet(CSimpleMidi* h, int microsecondsPerCrotchet);
SX_EXTERN_C SX_EXPORT void SimpleMidiKeySet(CSimpleMidi* h, int sharpsOrFlats, int mode);
SX_EXTERN_C SX_EXPORT void SimpleMidiTimeSet(CSimpleMidi* h, int numerator, int denominatorPower);

// The clock whose counter marks the first played note (null: the system clock). Tests only; the
// metronome's counter values given to SimpleMidiSynchronise must come from the same clock.
SX_EXTERN_C SX_EXPORT void SimpleMidiSetClock(CSimpleMidi* h, Clock* clock);

// Ticks of `milliseconds`: ms x 1000 x division / tempo, truncated.
SX_EXTERN_C SX_EXPORT unsigned SimpleMidiTicks(CSimpleMidi* h, unsigned milliseconds);

// Appends a channel message stamped in milliseconds since input start, as a delta in ticks from the
// previous event (a stamp earlier than the previous one gives delta 0). The first note-on with
// non-zero velocity reads the high-resolution counter into the synchronisation mark.
SX_EXTERN_C SX_EXPORT void SimpleMidiAppend(CSimpleMidi* h, DWORD message, DWORD milliseconds);

// 1 when any event is a note-on with non-zero velocity, else 0.
SX_EXTERN_C SX_EXPORT int SimpleMidiMusicExists(CSimpleMidi* h);

// Ticks of one beat (the denominator's note value; with the low byte of compound non-zero, three
// beats when the numerator is a multiple of 3, else two when it is even) and of one bar.
SX_EXTERN_C SX_EXPORT int SimpleMidiBeatTicks(CSimpleMidi* h, int compound);
SX_EXTERN_C SX_EXPORT int SimpleMidiBarTicks(CSimpleMidi* h);

// Places the first sounding note at its distance from the metronome beat read at counter value
// (counterHigh:counterLow), within one bar; then, when grouping is non-zero, moves it to the nearest
// beat when within a quarter beat. Returns 1 when anything was adjusted, else 0.
SX_EXTERN_C SX_EXPORT int SimpleMidiSynchronise(
    CSimpleMidi* h, DWORD counterLow, DWORD counterHigh, int grouping);

// Moves the first sounding note to the nearest (compound) beat when it lies within a quarter beat of
// it, gathering the deltas of the events before it; a start on a later bar line becomes 0. Returns the
// ticks moved onto the first note (the shift plus the gathered deltas).
SX_EXTERN_C SX_EXPORT int SimpleMidiSynchroniseToBeat(CSimpleMidi* h, int compound);

// Hands the recording to the MIDI import module `importModule` (a library handle from
// platform/dynlib): a new one-track document with tempo, time, key and every captured event, built
// through the module's sxMidiImport* functions looked up by name. Returns the document handle, or
// null when the module has no "sxMidiImportNew" or it fails. The buffer keeps its events.
SX_EXTERN_C SX_EXPORT void* SimpleMidiSendForAnalysis(
    CSimpleMidi* h, void* importModule, MessageTarget* window);
