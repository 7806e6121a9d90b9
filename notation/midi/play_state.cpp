/*
 * Computes the velocity a note is played with. NoteVelocity takes the muted, ramp or fixed value
 * and adds a pending accent, while the dynamics helpers turn marks into levels looked up in the
 * tune settings.
 */
#include "notation/midi/play_state.h"

#include "notation/model/note.h"

#include <algorithm>

int DynamicsRamp::Velocity() const
{
    if (shape == 0 || shape == 1) {
        // Holds the end velocity once the ramp is over. From 40 to 80 over length 4, elapsed 1
        // gives (80 + 120) / 4 = 50.
        const int e = std::min(elapsed, length);
        const int numerator = e * endVelocity + (length - e) * startVelocity;
        return length == 0 ? numerator : numerator / length;
    }
    if (elapsed < middle) {
        return middle == 0 ? middleVelocity
                           : (elapsed * middleVelocity + (middle - elapsed) * startVelocity) / middle;
    }
    // The second leg runs from the middle to the end; if the middle leaves no room for it, the end
    // velocity applies at once.
    const int rest = length - middle;
    const int e = std::min(elapsed - middle, rest);
    return rest <= 0 ? endVelocity : (e * endVelocity + (rest - e) * middleVelocity) / rest;
}

int PlayState::NoteVelocity(const TuneSettings& tune) const
{
    int v = muted ? 0 : (ramp.Running() ? ramp.Velocity() : velocity);
    if (accentPending)
        v = std::min(127, tune.AccentedVelocity(v));
    return std::clamp(v, 0, 127);
}

namespace playdynamics {

int LevelVelocity(int level, const TuneSettings& tune)
{
    return tune.DynamicsByte(std::clamp(level, 0, 7));
}

int DynamicVelocity(std::uint32_t code, const TuneSettings& tune)
{
    // ppp, pp, p, mp, fff, ff, f, mf as the items are numbered.
    static constexpr int kLevelOfItem[] = { 0, 1, 2, 3, 7, 6, 5, 4 };
    if (code >= kDynamicFirst && code < kDynamicFirst + 8)
        return LevelVelocity(kLevelOfItem[code - kDynamicFirst], tune);
    // Codes outside the eight items get level 4, the same as mf.
    return LevelVelocity(4, tune);
}

} // namespace playdynamics
