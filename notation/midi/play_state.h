// The performance state the MIDI event generator carries along one strand:
// the dynamic level, a running hairpin, a pending "fz", the repeat pass, a
// pending grace-note cell and the mute switch. Plain values, copied with the
// cursor that carries them.
#pragma once

#include "notation/score/tune_settings.h"
#include "notation/model/lnk.h"

#include <cstdint>

// A hairpin's velocity ramp. Shape 4 is steady (no ramp); 0 and 1 a straight
// ramp; 2 and 3 a ramp to a middle level and back.
struct DynamicsRamp {
    static constexpr int kSteady = 4;
    int shape = kSteady;
    int startCell = 0;
    int endCell = 0;
    int startVelocity = 64;
    int endVelocity = 64;
    int middleVelocity = 64;
    int length = 0; // 64ths from the hairpin start to its end
    int middle = 0; // 64ths from the start to the middle point
    int elapsed = 0; // 64ths played since the start

    bool Running() const { return shape != kSteady; }
    // The velocity reached after `elapsed` 64ths (see the shapes above).
    int Velocity() const;
};

struct PlayState {
    DynamicsRamp ramp;
    int velocity = 64;
    bool accentPending = false;
    int pass = 1;
    bool gracePending = false;
    bool muted = false;

    // The velocity of a note played now: the ramp's or the steady one, 0
    // while muted, then raised by the accent increment of the dynamics table
    // when an "fz" is pending (at most 127).
    int NoteVelocity(const TuneSettings& tune) const;
};

namespace playdynamics {

// The velocity of a dynamic mark item (0xF00015F0..0xF00015F8, any other
// code: mf) from the score's dynamics table.
int DynamicVelocity(std::uint32_t code, const TuneSettings& tune);
// The velocity of a hairpin level 0 (ppp) .. 7 (fff).
int LevelVelocity(int level, const TuneSettings& tune);

} // namespace playdynamics
