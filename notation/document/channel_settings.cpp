/*
 * Keeps patch, volume, pan and mute for each channel. Setters ignore a number that IsChannel
 * rejects, and getters answer it with the value the constructor fills in, so callers need no range
 * check of their own.
 */
#include "notation/score/channel_settings.h"

#include "notation/document/score_services.h"

namespace {
std::size_t Index(int c)
{
    // The mask keeps the index within 0 to 255, but would turn -1 into 255, so callers test
    // IsChannel first.
    return static_cast<std::size_t>(c & 0xFF);
}
} // namespace

ChannelSettings::ChannelSettings()
{
    patch_.fill(kNoPatch);
    volume_.fill(127);
    pan_.fill(64);
    mute_.fill(0);
}

int ChannelSettings::Patch(int c) const
{
    return IsChannel(c) ? patch_[Index(c)] : kNoPatch;
}

void ChannelSettings::SetPatch(int c, int v)
{
    // Only the low eight bits are stored: 300 would become 44.
    if (IsChannel(c))
        patch_[Index(c)] = static_cast<std::uint8_t>(v);
}

int ChannelSettings::Volume(int c) const
{
    return IsChannel(c) ? volume_[Index(c)] : 127;
}

void ChannelSettings::SetVolume(int c, int v)
{
    if (IsChannel(c))
        volume_[Index(c)] = static_cast<std::uint8_t>(v);
}

int ChannelSettings::Pan(int c) const
{
    return IsChannel(c) ? pan_[Index(c)] : 64;
}

void ChannelSettings::SetPan(int c, int v)
{
    if (IsChannel(c))
        pan_[Index(c)] = static_cast<std::uint8_t>(v);
}

std::int32_t ChannelSettings::Mute(int c) const
{
    return IsChannel(c) ? mute_[Index(c)] : 0;
}

void ChannelSettings::SetMute(int c, std::int32_t v)
{
    if (IsChannel(c))
        mute_[Index(c)] = v;
}

void ChannelSettings::SetAllVolumes(int v)
{
    volume_.fill(static_cast<std::uint8_t>(v));
}

void ChannelSettings::SetAllMutes(std::int32_t v)
{
    mute_.fill(v);
}

std::string ChannelSettings::PatchName(int c) const
{
    const int patch = Patch(c);
    // Patch values above 127 yield an empty name without asking the services.
    if (!IsChannel(c) || patch > 127)
        return std::string();
    return CurrentScoreServices().MidiPatchName(patch);
}
