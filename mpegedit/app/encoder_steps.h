// The arrow steps of the LAME encoder settings: bit rate, sample rate and
// channel mode.
#pragma once

namespace mpegedit {
struct VantrimSettings;
}

namespace vantrim {

// The next bit rate (bit/s) of 32, 40, 48, 56, 64, 80, 96, 112, 128, 160,
// 192, 224, 256, 320 kbit/s up or down, staying at the ends; a value not in
// the list goes to 320 kbit/s (up) or 32 kbit/s (down).
int LameBitrateStep(int bitrate, bool up);

// The next sample rate of 32000, 44100, 48000 Hz, as LameBitrateStep.
int LameSampleRateStep(int sampleRate, bool up);

// Steps enc1_mode through 0..3 (staying at the ends). Stepping from dual
// channel up to mono halves a bit rate above 40 kbit/s; stepping from mono
// down to dual channel doubles a bit rate below 320 kbit/s.
void LameModeStep(mpegedit::VantrimSettings& settings, bool up);

} // namespace vantrim
