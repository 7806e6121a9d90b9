// Short messages and ALSA sequencer events convert into each other without loss.
#include "platform/midi/alsa/alsa_seq_events.h"

#include <gtest/gtest.h>

namespace {

TEST(AlsaSeqEventsTests, ChannelAndRealTimeMessagesRoundTrip)
{
    const DWORD messages[] = {
        0x403C90, // note on
        0x203C85, // note off with velocity
        0x7F3CA2, // key pressure
        0x6407BB, // controller 7 on channel 11
        0x0005C9, // program 5 on channel 9
        0x0030DF, // channel pressure
        0x4000E0, // pitch bend centre
        0x7F7FE1, // highest bend
        0x0000E2, // lowest bend
        0xF8, 0xFA, 0xFC, 0xFF, // clock, start, stop, reset
    };
    for (DWORD message : messages) {
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        ASSERT_TRUE(ShortMessageToSeqEvent(message, ev)) << std::hex << message;
        DWORD back = 0;
        ASSERT_TRUE(SeqEventToShortMessage(ev, back)) << std::hex << message;
        EXPECT_EQ(back, message) << std::hex << message;
    }
}

TEST(AlsaSeqEventsTests, OtherMessagesAndEventsAreRefused)
{
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    EXPECT_FALSE(ShortMessageToSeqEvent(0xF0, ev)); // system exclusive
    EXPECT_FALSE(ShortMessageToSeqEvent(0x00F3, ev)); // song select
    ev.type = SND_SEQ_EVENT_PORT_SUBSCRIBED;
    DWORD message = 0;
    EXPECT_FALSE(SeqEventToShortMessage(ev, message));
}

} // namespace
