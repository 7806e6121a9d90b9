// Records that describe a mixer, its lines and controls, and an auxiliary
// volume device. They keep the classic numbering of control and line kinds so
// that code written against a sound card's mixer tree finds the same values
// on every back end.
#pragma once

#include <cstdint>
#include <string>

namespace sx::audio {

// Control kinds (the value of MixerControl::controlType).
inline constexpr uint32_t kMixerControlVolume = 0x50030001;
inline constexpr uint32_t kMixerControlBass = 0x50030002;
inline constexpr uint32_t kMixerControlTreble = 0x50030003;
inline constexpr uint32_t kMixerControlMute = 0x20010002;

// Line kinds (the value of MixerLine::componentType).
inline constexpr uint32_t kLineDestinationSpeakers = 0x00000004;
inline constexpr uint32_t kLineDestinationWaveIn = 0x00000007;
inline constexpr uint32_t kLineSourceLine = 0x00001002;
inline constexpr uint32_t kLineSourceMicrophone = 0x00001003;
inline constexpr uint32_t kLineSourceSynthesizer = 0x00001004;
inline constexpr uint32_t kLineSourceCompactDisc = 0x00001005;
inline constexpr uint32_t kLineSourceAnalog = 0x0000100A;
inline constexpr uint32_t kLineSourceWaveOut = 0x00001008;

// Identity of a mixer device.
struct MixerCaps {
    uint16_t manufacturerId = 0;
    uint16_t productId = 0;
    uint32_t driverVersion = 0;
    std::string productName;
    uint32_t destinations = 0;
};

// One line: a destination (source == kNoSource) or a source connected to a
// destination. lineId is unique within the open mixer.
struct MixerLine {
    static constexpr uint32_t kNoSource = 0xFFFFFFFFu;
    uint32_t destination = 0;
    uint32_t source = kNoSource;
    uint32_t lineId = 0;
    uint32_t componentType = 0;
    uint32_t channels = 2;
    uint32_t connections = 0; // sources of a destination; 0 for a source
    uint32_t controls = 0;
    std::string shortName;
    std::string name;
};

// One control of a line. Values run from minimum to maximum (0..65535 for
// volumes and tone controls, 0..1 for switches).
struct MixerControl {
    uint32_t controlId = 0;
    uint32_t controlType = 0;
    uint32_t minimum = 0;
    uint32_t maximum = 65535;
    std::string shortName;
    std::string name;
};

// Identity of an auxiliary volume device.
struct AuxCaps {
    uint16_t manufacturerId = 0;
    uint16_t productId = 0;
    uint32_t driverVersion = 0;
    std::string productName;
    bool separateLeftRight = true;
};

// A stereo volume word: low 16 bits left, high 16 bits right, 0..65535 each.
inline constexpr uint16_t VolumeWordLeft(uint32_t word)
{
    return static_cast<uint16_t>(word & 0xFFFFu);
}
inline constexpr uint16_t VolumeWordRight(uint32_t word)
{
    return static_cast<uint16_t>(word >> 16);
}
inline constexpr uint32_t MakeVolumeWord(uint16_t left, uint16_t right)
{
    return static_cast<uint32_t>(left) | (static_cast<uint32_t>(right) << 16);
}

} // namespace sx::audio
