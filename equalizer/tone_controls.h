// Finding the bass and treble controls in a mixer tree.
#pragma once

#include "platform/audio/mixer_types.h"

#include <optional>

namespace zudivada {

class TAudioMixer;

// Where a tone control lies: destination index, connection index (-1 = the
// destination line itself) and control index within that line.
struct ToneControlRef {
    int destination = 0;
    int connection = -1;
    int control = 0;
    bool operator==(const ToneControlRef&) const = default;
};

// The remembered bass and treble controls; each is absent until found.
struct ToneControlRefs {
    std::optional<ToneControlRef> bass;
    std::optional<ToneControlRef> treble;
};

// Walks the mixer's tree (each destination in order: its own controls, then
// each connection's) and remembers every bass and every treble control; for
// each kind the last match wins. An empty result when the mixer is closed.
ToneControlRefs FindToneControls(const TAudioMixer& mixer);

// The control a reference names, or null when the mixer is closed or any
// index is out of range.
const sx::audio::MixerControl* ResolveToneControl(const TAudioMixer& mixer, const ToneControlRef& ref);

} // namespace zudivada
