// ChannelClaims: the MIDI channels the parts of a score's other staves play
// on, and the instrument each channel carries, so that a part given an
// instrument can be offered a channel of its own and give that channel the
// instrument's voice without taking the voice away from another instrument.
// A part without an instrument claims nothing: it plays with whatever voice
// its channel has. Channel 10 (index 9) is the percussion channel and is
// never offered. Plain value.
#pragma once

#include <array>
#include <string>

class PartTable;

struct ChannelClaims {
    std::array<bool, 16> used {}; // some part of another stave plays on the channel
    std::array<std::string, 16> instrument {}; // the name of the first such part with an instrument

    // Whether a part with `instrument` may play on `channel` with its own
    // voice: no part of another stave with a different instrument plays there.
    bool Free(int channel, const std::string& instrument) const;
    // The channel for a part of `instrument` now on `current`: `current`
    // while it is free for the instrument, else the lowest channel no other
    // stave uses, else the lowest one that carries the same instrument,
    // else `current`.
    int Propose(int current, const std::string& instrument) const;
};

// The claims of every part that does not lie on the stave of part `part`.
ChannelClaims ChannelClaimsBesides(const PartTable& parts, int part);
