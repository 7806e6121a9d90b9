// Mixer service over ALSA's simple mixer. Only this folder includes ALSA.
#pragma once

#include "platform/audio/mixer_service.h"

#include <memory>
#include <string>

namespace sx::audio {

// Creates the ALSA mixer service for one card ("default", "hw:0"), or null
// when the card's mixer cannot be attached and loaded. The card is mixer
// device 0. Its destination 0 ("Master") holds the Master volume and switch
// and any bass and treble elements; the other playback elements (PCM, Synth,
// CD, Line, ...) are its sources. Destination 1 ("Capture") is present when
// the card has capture volumes. The auxiliary devices are the elements
// 0 "PCM", 1 "Synth", 2 "CD", 3 "Line" and 5 "Master" where the card has them
// (device 4 is never present). Volumes are scaled between 0..65535 and the
// element's own range.
std::unique_ptr<MixerService> CreateAlsaMixerService(const std::string& card);

} // namespace sx::audio
