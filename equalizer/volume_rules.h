// The panel's arithmetic: balance rule, volume words, hints and tone scaling.
#pragma once

#include <cstdint>
#include <string>

namespace zudivada {

// The five volume sources, in the order of their bars on the panel.
enum class VolumeSource { Master = 0, Wave = 1, Midi = 2, Cd = 3, Line = 4 };
inline constexpr int kVolumeSourceCount = 5;

// Volume bars run -15 (top, loudest) to 0; balance bars 1..11 with 6 the centre.
inline constexpr int kVolumeTop = -15;
inline constexpr int kBalanceCentre = 6;

// The auxiliary device number a source addresses: master 5, wave 0, MIDI 1,
// CD 2, line 3.
int AuxDeviceOf(VolumeSource source);

// The volume word written for volume bar position V (-15..0) and balance bar
// position b (1..11); positions outside their ranges are clamped. With
// L = -V the right factor shrinks for b below 6 and the left factor for b
// above 6 (truncating percentages 12, 20, 40, 60, 80); a factor of 0 becomes
// 1; when both factors are 1 the word is 0, otherwise it is
// R * 4096 * 65536 + F * 4096 - 2 (high word right, low word left).
uint32_t BalanceVolumeWord(int volumePosition, int balancePosition);

// The hint of a volume bar after a change: the source's name followed by
// 100 - (V + 15) * 100 / 15 and "%" (UTF-8).
std::string VolumeHint(VolumeSource source, int volumePosition);

// The volume bar position for a volume word read from a device:
// -((left + right) / 8000), held inside the bar's range.
int VolumeBarPosition(uint32_t word);

// Tone bars run -15..0 like the volume bars. Position from a control value
// (value / -4000, truncating, held inside the range) and the value written
// for a position (position * -4000, 0..60000).
int ToneBarPosition(uint32_t value);
uint32_t ToneValue(int position);

} // namespace zudivada
