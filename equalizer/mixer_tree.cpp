// Building the tree of destinations, connections and controls of an open mixer.
#include "equalizer/mixer_connections.h"
#include "equalizer/mixer_controls.h"
#include "equalizer/mixer_destinations.h"

#include "platform/audio/mixer_device.h"

#include <memory>

namespace zudivada {

using sx::audio::MixerDevice;
using sx::audio::MixerLine;

// Builds the block first and the pointer list second. On failure both stay empty, so Count() is 0
// rather than an error.
TMixerControls::TMixerControls(const MixerDevice& device, const MixerLine& line)
{
    block_.reserve(line.controls);
    if (!device.LineControls(line.lineId, block_)) {
        block_.clear();
        return;
    }
    // Addresses are taken only after LineControls has filled block_, because later growth would
    // move the records and leave list_ dangling.
    for (auto& record : block_)
        list_.Add(&record);
}

TMixerConnection::TMixerConnection(TAudioMixer& mixer, const MixerDevice& device, const MixerLine& line)
    : line_(line)
    , mixer_(mixer)
    , controls_(device, line_)
{
}

TMixerConnections::TMixerConnections(
    TAudioMixer& mixer, const MixerDevice& device, const MixerLine& destination)
    : mixer_(mixer)
{
    // Sources are requested by the device's own destination number, not by a list position, which
    // failed requests may have shifted.
    for (uint32_t s = 0; s < destination.connections; ++s) {
        MixerLine line;
        if (device.SourceLine(destination.destination, s, line))
            list_.Add(std::make_unique<TMixerConnection>(mixer, device, line).release());
    }
}

// line_ is declared before controls_ and connections_, so the copy is ready when they read it and
// the whole subtree is built here.
TMixerDestination::TMixerDestination(TAudioMixer& mixer, const MixerDevice& device, const MixerLine& line)
    : line_(line)
    , mixer_(mixer)
    , controls_(device, line_)
    , connections_(mixer, device, line_)
{
}

TMixerDestinations::TMixerDestinations(TAudioMixer& mixer, const MixerDevice& device)
{
    const uint32_t count = device.Caps().destinations;
    for (uint32_t d = 0; d < count; ++d) {
        MixerLine line;
        // release() gives up ownership before Add runs; Add frees the item itself if appending
        // throws.
        if (device.DestinationLine(d, line))
            list_.Add(std::make_unique<TMixerDestination>(mixer, device, line).release());
    }
}

} // namespace zudivada
