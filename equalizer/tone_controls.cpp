/*
 * Finds the bass and treble controls of a mixer by position and turns such a position back into a
 * control. References hold indexes instead of pointers into the tree. Resolving one walks the same
 * path again, with a null test at each step.
 */
#include "equalizer/tone_controls.h"

#include "equalizer/audio_mixer.h"

namespace zudivada {

namespace {
void Remember(ToneControlRefs& refs, const TMixerControls& controls, int d, int c)
{
    // The loop does not stop at a match, so a later one overwrites an earlier one: with bass at
    // items 1 and 4, the reference ends at 4.
    for (int k = 0; k < controls.Count(); ++k) {
        const uint32_t type = controls.Item(k)->controlType;
        if (type == sx::audio::kMixerControlBass)
            refs.bass = ToneControlRef { d, c, k };
        else if (type == sx::audio::kMixerControlTreble)
            refs.treble = ToneControlRef { d, c, k };
    }
}
} // namespace

ToneControlRefs FindToneControls(const TAudioMixer& mixer)
{
    ToneControlRefs refs;
    const TMixerDestinations* destinations = mixer.Destinations();
    if (destinations == nullptr)
        return refs;
    for (int d = 0; d < destinations->Count(); ++d) {
        const TMixerDestination* destination = destinations->Item(d);
        Remember(refs, destination->Controls(), d, -1);
        for (int c = 0; c < destination->Connections().Count(); ++c)
            Remember(refs, destination->Connections().Item(c)->Controls(), d, c);
    }
    return refs;
}

const sx::audio::MixerControl* ResolveToneControl(const TAudioMixer& mixer, const ToneControlRef& ref)
{
    const TMixerDestinations* destinations = mixer.Destinations();
    if (destinations == nullptr)
        return nullptr;
    const TMixerDestination* destination = destinations->Item(ref.destination);
    if (destination == nullptr)
        return nullptr;
    // -1 has to be handled before it could be used as an index: { 0, -1, 2 } is the third control
    // of the first destination itself.
    if (ref.connection == -1)
        return destination->Controls().Item(ref.control);
    const TMixerConnection* connection = destination->Connections().Item(ref.connection);
    return connection == nullptr ? nullptr : connection->Controls().Item(ref.control);
}

} // namespace zudivada
