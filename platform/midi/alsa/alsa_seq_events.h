// Conversion between short MIDI messages (status in the low byte, then the data
// bytes) and ALSA sequencer events.
#pragma once

#include "platform/core/geometry.h"

#include <alsa/asoundlib.h>

// Fills the type and data of `ev` for a channel message or a one-byte system real-time message.
// Returns false for anything else (system exclusive, system common, meta markers).
bool ShortMessageToSeqEvent(DWORD message, snd_seq_event_t& ev);

// The short message of a channel or real-time event; false for any other event (system exclusive,
// port announcements, ...).
bool SeqEventToShortMessage(const snd_seq_event_t& ev, DWORD& message);
