// Choice of the mixer back end.
#pragma once

#include "platform/audio/mixer_service.h"

#include <memory>
#include <string>
#include <string_view>

namespace sx::audio {

enum class MixerBackend {
    Automatic, // the sound card's mixer when one opens, otherwise the in-memory mixer
    Alsa, // the sound card's mixer only (may give null)
    Memory, // the in-memory mixer
};

// Reads a back-end name as a setting holds it: "alsa", "memory" or anything
// else (including empty) for Automatic. Case-insensitive.
MixerBackend MixerBackendFromName(std::string_view name);

// Creates the mixer service. alsaCard names the ALSA mixer to attach ("default",
// "hw:0"). Automatic never gives null: with no usable card it falls back to
// the in-memory mixer with its standard layout. Alsa gives null when the card
// cannot be opened. Call from the thread that will use the service.
std::unique_ptr<MixerService> CreateMixerService(
    MixerBackend backend, const std::string& alsaCard = "default");

} // namespace sx::audio
