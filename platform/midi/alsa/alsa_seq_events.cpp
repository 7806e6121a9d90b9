/*
 * Translates in both directions between a packed short message and a sequencer event. Channel
 * messages are told apart by the upper half of the status byte one way and by the event type the
 * other way; what remains is looked up in one shared table of real-time messages. Data values are
 * cut to 7 bits, and pitch bend moves between 0..16383 and ALSA's signed range centred on 0.
 */
#include "platform/midi/alsa/alsa_seq_events.h"

#include <cstring>

namespace {
// Masks each part so that a large value cannot spill into the next byte. Pack(0x90, 60, 100) gives
// 0x00643C90.
DWORD Pack(int status, int d1, int d2)
{
    return static_cast<DWORD>(status & 0xFF) | (static_cast<DWORD>(d1 & 0x7F) << 8)
        | (static_cast<DWORD>(d2 & 0x7F) << 16);
}

struct RealTime {
    int status;
    snd_seq_event_type_t type;
};
// Matched on the whole status byte, since in the 0xF0 group the low half selects the message and
// is not a channel.
constexpr RealTime kRealTime[]
    = { { 0xF8, SND_SEQ_EVENT_CLOCK }, { 0xFA, SND_SEQ_EVENT_START }, { 0xFB, SND_SEQ_EVENT_CONTINUE },
          { 0xFC, SND_SEQ_EVENT_STOP }, { 0xFE, SND_SEQ_EVENT_SENSING }, { 0xFF, SND_SEQ_EVENT_RESET } };
} // namespace

bool ShortMessageToSeqEvent(DWORD message, snd_seq_event_t& ev)
{
    const int status = static_cast<int>(message & 0xFF);
    const auto channel = static_cast<unsigned char>(status & 0x0F);
    const int d1 = static_cast<int>((message >> 8) & 0x7F);
    const int d2 = static_cast<int>((message >> 16) & 0x7F);
    // The setters fill in just the fields their event uses; clearing first keeps stale bytes out
    // of the rest.
    std::memset(&ev.data, 0, sizeof ev.data);
    switch (status & 0xF0) {
    case 0x80:
        snd_seq_ev_set_noteoff(&ev, channel, d1, d2);
        return true;
    case 0x90:
        snd_seq_ev_set_noteon(&ev, channel, d1, d2);
        return true;
    case 0xA0:
        snd_seq_ev_set_keypress(&ev, channel, d1, d2);
        return true;
    case 0xB0:
        snd_seq_ev_set_controller(&ev, channel, d1, d2);
        return true;
    case 0xC0:
        snd_seq_ev_set_pgmchange(&ev, channel, d1);
        return true;
    case 0xD0:
        snd_seq_ev_set_chanpress(&ev, channel, d1);
        return true;
    case 0xE0:
        // d1 holds the low 7 bits and d2 the high 7. The centre, d1 = 0 and d2 = 64, gives 8192 -
        // 8192 = 0; the extremes are -8192 and 8191.
        snd_seq_ev_set_pitchbend(&ev, channel, (d1 | (d2 << 7)) - 8192);
        return true;
    default:
        for (const RealTime& rt : kRealTime) {
            if (rt.status == status) {
                ev.type = rt.type;
                // The type was assigned directly, so the fixed-length flag that the channel
                // setters include has to be set here.
                snd_seq_ev_set_fixed(&ev);
                return true;
            }
        }
        return false;
    }
}

bool SeqEventToShortMessage(const snd_seq_event_t& ev, DWORD& message)
{
    // Both names refer to the same union; the event type decides which one may be read.
    const snd_seq_ev_note_t& note = ev.data.note;
    const snd_seq_ev_ctrl_t& control = ev.data.control;
    switch (ev.type) {
    case SND_SEQ_EVENT_NOTEOFF:
        message = Pack(0x80 | (note.channel & 0x0F), note.note, note.velocity);
        return true;
    case SND_SEQ_EVENT_NOTEON:
        message = Pack(0x90 | (note.channel & 0x0F), note.note, note.velocity);
        return true;
    case SND_SEQ_EVENT_KEYPRESS:
        message = Pack(0xA0 | (note.channel & 0x0F), note.note, note.velocity);
        return true;
    case SND_SEQ_EVENT_CONTROLLER:
        message = Pack(0xB0 | (control.channel & 0x0F), static_cast<int>(control.param), control.value);
        return true;
    case SND_SEQ_EVENT_PGMCHANGE:
        message = Pack(0xC0 | (control.channel & 0x0F), control.value, 0);
        return true;
    case SND_SEQ_EVENT_CHANPRESS:
        message = Pack(0xD0 | (control.channel & 0x0F), control.value, 0);
        return true;
    case SND_SEQ_EVENT_PITCHBEND: {
        // Undoes the offset: a bend of 0 becomes 8192, which splits into low 0 and high 64.
        const int bend = control.value + 8192;
        message = Pack(0xE0 | (control.channel & 0x0F), bend & 0x7F, (bend >> 7) & 0x7F);
        return true;
    }
    default:
        for (const RealTime& rt : kRealTime) {
            if (rt.type == ev.type) {
                message = static_cast<DWORD>(rt.status);
                return true;
            }
        }
        return false;
    }
}
