// CSimpleMidi: the play-in capture buffer behind the SimpleMidi* functions.
#pragma once

#include "platform/core/clock.h"

#include <cstdint>
#include <vector>

struct CapturedEvent {
    std::uint32_t message = 0; // status in the low byte, then data 1 and data 2
    std::uint32_t delta = 0; // ticks since the previous event
};

class CSimpleMidi {
public:
    std::vector<CapturedEvent> events;
    std::uint32_t division = 96;
    std::int8_t sharpsOrFlats = 0;
    std::uint8_t mode = 0;
    std::uint8_t numerator = 4;
    std::uint8_t denominatorPower = 2;
    std::uint32_t tempo = 500000;
    std::uint32_t lastTick = 0;
    std::int64_t mark = 0; // counter value at the first sounding note-on
    bool markSet = false;
    Clock* clock = &SystemClock();

    // Index of the first note-on with non-zero velocity, or -1.
    int FirstSoundingNote() const;
};
