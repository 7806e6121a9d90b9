// ChannelSettings: the settings of the 16 MIDI channels a score plays on:
// program (0..127; 128 = no program change), volume (0..127), pan (0..127,
// 64 centre) and mute (non-zero: played at volume 0). A channel number is
// taken modulo 256 and must then be 0..15: getters of any other channel give
// the defaults, setters ignore it. Plain value; thread-safe to copy.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class ChannelSettings {
public:
    static constexpr int kChannels = 16;
    static constexpr std::uint8_t kNoPatch = 128;

    // Every channel: patch 128, volume 127, pan 64, not muted.
    ChannelSettings();
    bool operator==(const ChannelSettings&) const = default;

    static bool IsChannel(int c) { return (c & 0xFF) < kChannels; }

    int Patch(int c) const;
    void SetPatch(int c, int v);
    int Volume(int c) const;
    void SetVolume(int c, int v);
    int Pan(int c) const;
    void SetPan(int c, int v);
    std::int32_t Mute(int c) const;
    void SetMute(int c, std::int32_t v);
    void SetAllVolumes(int v);
    void SetAllMutes(std::int32_t v);
    // The program name of the channel's patch (through the score services);
    // empty for "no program change" or an invalid channel.
    std::string PatchName(int c) const;

private:
    std::array<std::uint8_t, kChannels> patch_ {};
    std::array<std::uint8_t, kChannels> volume_ {};
    std::array<std::uint8_t, kChannels> pan_ {};
    std::array<std::int32_t, kChannels> mute_ {};
};
