/*
 * Finds a MIDI channel for a part without changing the voice of an instrument on another stave.
 * ChannelClaimsBesides copies the other staves' channels and instrument names into a
 * ChannelClaims, and Propose then chooses from that copy alone, testing names through Free.
 */
#include "notation/document/channel_claims.h"

#include "notation/score/instrument_record.h"
#include "notation/document/internal/text_fields.h"
#include "notation/score/part_table.h"

namespace {

constexpr int kPercussionChannel = 9;

bool Melodic(int channel)
{
    return channel >= 0 && channel < 16 && channel != kPercussionChannel;
}

} // namespace

bool ChannelClaims::Free(int channel, const std::string& name) const
{
    if (channel < 0 || channel >= 16)
        return false;
    const std::string& held = instrument[static_cast<std::size_t>(channel)];
    return held.empty() || text_fields::EqualsNoCase(held, name);
}

int ChannelClaims::Propose(int current, const std::string& name) const
{
    if (Melodic(current) && Free(current, name))
        return current;
    for (int c = 0; c < 16; ++c)
        if (Melodic(c) && !used[static_cast<std::size_t>(c)])
            return c;
    // Free also accepts channels whose parts have no instrument, so the test for a non-empty name
    // limits this pass to channels that already carry the same one.
    for (int c = 0; c < 16; ++c)
        if (Melodic(c) && !instrument[static_cast<std::size_t>(c)].empty() && Free(c, name))
            return c;
    return current;
}

ChannelClaims ChannelClaimsBesides(const PartTable& parts, int part)
{
    ChannelClaims claims;
    if (part < 0 || part >= parts.Count())
        return claims;
    const std::int32_t stave = parts.StaveId(part);
    for (int i = 0; i < parts.Count(); ++i) {
        const int channel = parts.MidiChannel(i);
        // Parts on the same stave are passed over, the given part included, so they never block
        // its choice.
        if (parts.StaveId(i) == stave || channel < 0 || channel >= 16)
            continue;
        const auto c = static_cast<std::size_t>(channel);
        claims.used[c] = true;
        if (claims.instrument[c].empty() && parts.Clef(i).code != kClefUnset && !parts.Name(i).empty())
            claims.instrument[c] = parts.Name(i);
    }
    return claims;
}
