// The destination lines of an open mixer.
#pragma once

#include "equalizer/mixer_connections.h"
#include "equalizer/mixer_controls.h"
#include "equalizer/pointer_list.h"
#include "platform/audio/mixer_types.h"

namespace sx::audio {
class MixerDevice;
}

namespace zudivada {

class TAudioMixer;

// One destination line: a copy of its line record, the owning mixer, its own
// controls and its connections.
class TMixerDestination {
public:
    TMixerDestination(
        TAudioMixer& mixer, const sx::audio::MixerDevice& device, const sx::audio::MixerLine& line);

    const sx::audio::MixerLine& Line() const { return line_; }
    TAudioMixer& Mixer() const { return mixer_; }
    const TMixerControls& Controls() const { return controls_; }
    const TMixerConnections& Connections() const { return connections_; }

private:
    sx::audio::MixerLine line_;
    TAudioMixer& mixer_;
    TMixerControls controls_;
    TMixerConnections connections_;
};

// The destinations of an open mixer in destination order; owns them. A
// destination whose line request fails is absent, so later indexes shift down.
class TMixerDestinations {
public:
    TMixerDestinations(TAudioMixer& mixer, const sx::audio::MixerDevice& device);

    int Count() const { return list_.Count(); }
    // Destination i, or null when i is out of range.
    const TMixerDestination* Item(int i) const { return list_.Item(i); }

private:
    TPointerList<TMixerDestination> list_ { &DeleteListItem<TMixerDestination> };
};

} // namespace zudivada
