/*
 * Turns a setting's text into a back-end choice and builds the matching mixer service. An explicit
 * ALSA choice returns whatever attaching the card gave, null included, without a probe. Automatic
 * also checks the card's auxiliary devices before settling on it.
 */
#include "platform/audio/mixer_factory.h"

#include "platform/audio/alsa/alsa_mixer_service.h"
#include "platform/audio/memory/memory_mixer_service.h"

#include <algorithm>
#include <cctype>

namespace sx::audio {

MixerBackend MixerBackendFromName(std::string_view name)
{
    std::string lower(name);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can yield.
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "alsa")
        return MixerBackend::Alsa;
    if (lower == "memory")
        return MixerBackend::Memory;
    return MixerBackend::Automatic;
}

namespace {
// A card is worth using when it offers at least one of the auxiliary volumes.
bool Usable(const MixerService& service)
{
    AuxCaps caps;
    for (int device = 0; device < service.AuxDeviceCount(); ++device)
        if (service.GetAuxCaps(device, caps))
            return true;
    return false;
}
} // namespace

std::unique_ptr<MixerService> CreateMixerService(MixerBackend backend, const std::string& alsaCard)
{
    if (backend == MixerBackend::Memory)
        return std::make_unique<MemoryMixerService>();
    auto alsa = CreateAlsaMixerService(alsaCard);
    if (backend == MixerBackend::Alsa)
        return alsa;
    // The null test must come first, because Usable works on the dereferenced service.
    if (alsa != nullptr && Usable(*alsa))
        return alsa;
    return std::make_unique<MemoryMixerService>();
}

} // namespace sx::audio
