// The source lines connected to a mixer destination.
#pragma once

#include "equalizer/mixer_controls.h"
#include "equalizer/pointer_list.h"
#include "platform/audio/mixer_types.h"

namespace sx::audio {
class MixerDevice;
}

namespace zudivada {

class TAudioMixer;

// One source line: a copy of its line record, the owning mixer and its controls.
class TMixerConnection {
public:
    TMixerConnection(
        TAudioMixer& mixer, const sx::audio::MixerDevice& device, const sx::audio::MixerLine& line);

    const sx::audio::MixerLine& Line() const { return line_; }
    TAudioMixer& Mixer() const { return mixer_; }
    const TMixerControls& Controls() const { return controls_; }

private:
    sx::audio::MixerLine line_;
    TAudioMixer& mixer_;
    TMixerControls controls_;
};

// The sources of one destination, in source order; owns them. A source whose
// line request fails is left out, so later ones shift down.
class TMixerConnections {
public:
    TMixerConnections(
        TAudioMixer& mixer, const sx::audio::MixerDevice& device, const sx::audio::MixerLine& destination);

    int Count() const { return list_.Count(); }
    // Connection i, or null when i is out of range.
    const TMixerConnection* Item(int i) const { return list_.Item(i); }
    TAudioMixer& Mixer() const { return mixer_; }

private:
    TAudioMixer& mixer_;
    TPointerList<TMixerConnection> list_ { &DeleteListItem<TMixerConnection> };
};

} // namespace zudivada
