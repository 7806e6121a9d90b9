/*
 * Builds mixer devices from a plain description and serves them from memory. The service's
 * constructor turns each mixer spec into a shared MemoryMixerState, numbering its lines and
 * controls and copying the start values; OpenMixer wraps that state in a handle. Handles on the
 * same device read and write the same values, and a write runs the registered listeners before it
 * returns. Auxiliary volumes live apart, in the service itself, and changing one notifies no
 * listener. Nothing here locks.
 */
#include "platform/audio/memory/memory_mixer_service.h"

#include "platform/audio/mixer_device.h"
#include "platform/audio/mixer_listener.h"

#include <algorithm>

namespace sx::audio {

namespace {

MemoryControlSpec Control(uint32_t type, const char* name, uint32_t value)
{
    MemoryControlSpec c;
    c.controlType = type;
    c.name = name;
    c.value = value;
    // A mute control is a switch, so its range is cut to 0..1; other types keep the default
    // maximum of 65535.
    if (type == kMixerControlMute)
        c.maximum = 1;
    return c;
}

MemoryLineSpec Source(const char* name, uint32_t componentType)
{
    MemoryLineSpec line;
    line.name = name;
    line.componentType = componentType;
    line.controls = { Control(kMixerControlVolume, "Volume", 49152), Control(kMixerControlMute, "Mute", 0) };
    return line;
}

} // namespace

MemoryMixerSetup MemoryMixerSetup::Standard()
{
    MemoryMixerSpec mixer;
    mixer.caps.manufacturerId = 0;
    mixer.caps.productId = 1;
    mixer.caps.driverVersion = 0x0100;
    mixer.caps.productName = "In-memory mixer";

    MemoryLineSpec master;
    master.name = "Master";
    master.componentType = kLineDestinationSpeakers;
    master.controls
        = { Control(kMixerControlVolume, "Master Volume", 49152), Control(kMixerControlMute, "Mute", 0),
              Control(kMixerControlBass, "Bass", 32768), Control(kMixerControlTreble, "Treble", 32768) };
    master.sources = { Source("PCM", kLineSourceWaveOut), Source("Synth", kLineSourceSynthesizer),
        Source("CD", kLineSourceCompactDisc), Source("Line", kLineSourceLine) };

    MemoryLineSpec capture;
    capture.name = "Capture";
    capture.componentType = kLineDestinationWaveIn;
    capture.controls = { Control(kMixerControlVolume, "Capture Volume", 49152) };
    capture.sources = { Source("Mic", kLineSourceMicrophone), Source("Line", kLineSourceLine) };

    mixer.destinations = { master, capture };
    // The service's constructor replaces this count with the size of the destinations list.
    mixer.caps.destinations = 2;

    MemoryMixerSetup setup;
    setup.mixers.push_back(mixer);
    setup.auxDeviceCount = 6;
    const char* names[] = { "Wave", "MIDI", "CD", "Line", "", "Master" };
    // Device 4 is left out although it lies within the count of 6, so the aux calls pass their
    // range check for it, find no entry and return false.
    for (int device : { 0, 1, 2, 3, 5 }) {
        MemoryAuxSpec aux;
        aux.device = device;
        aux.caps.productName = names[device];
        aux.volume = MakeVolumeWord(49152, 49152);
        setup.aux.push_back(aux);
    }
    return setup;
}

// One mixer device's lines and values, shared by every handle opened on it.
struct MemoryMixerState {
    struct Line {
        MixerLine line;
        bool failLineRequest = false;
        bool failControlRequest = false;
        std::vector<MixerControl> controls;
    };
    MixerCaps caps;
    std::vector<Line> destinations;
    std::vector<std::vector<Line>> sources; // per destination
    std::vector<uint32_t> values; // by control id - 1
    // Points into the controls vectors of the lines above, which therefore must not grow or move
    // once the service has built the state.
    std::vector<MixerControl*> controlsById;
    // Each slot is the address of a handle's listener_ member, so a later SetListener takes effect
    // without registering again.
    std::vector<MixerListener**> listeners; // one slot per open handle
    int openCount = 0;

    const Line* FindLine(uint32_t lineId) const
    {
        for (size_t d = 0; d < destinations.size(); ++d) {
            if (destinations[d].line.lineId == lineId)
                return &destinations[d];
            for (const Line& s : sources[d])
                if (s.line.lineId == lineId)
                    return &s;
        }
        return nullptr;
    }
};

namespace {

// One open handle. Its lifetime is what OpenCount measures: construction adds to the count and
// registers the listener slot, destruction undoes both. It shares ownership of the state, so the
// state outlives the service if a handle does.
class MemoryMixerDevice : public MixerDevice {
public:
    explicit MemoryMixerDevice(std::shared_ptr<MemoryMixerState> state)
        : state_(std::move(state))
        , s_(*state_)
    {
        ++s_.openCount;
        s_.listeners.push_back(&listener_);
    }
    ~MemoryMixerDevice() override
    {
        --s_.openCount;
        s_.listeners.erase(
            std::remove(s_.listeners.begin(), s_.listeners.end(), &listener_), s_.listeners.end());
    }

    MixerCaps Caps() const override { return s_.caps; }

    bool DestinationLine(uint32_t destination, MixerLine& line) const override
    {
        if (destination >= s_.destinations.size() || s_.destinations[destination].failLineRequest)
            return false;
        line = s_.destinations[destination].line;
        return true;
    }

    bool SourceLine(uint32_t destination, uint32_t source, MixerLine& line) const override
    {
        // The destination test comes first because the source test uses that index to reach into
        // sources.
        if (destination >= s_.destinations.size() || source >= s_.sources[destination].size())
            return false;
        const auto& entry = s_.sources[destination][source];
        if (entry.failLineRequest)
            return false;
        line = entry.line;
        return true;
    }

    bool LineControls(uint32_t lineId, std::vector<MixerControl>& controls) const override
    {
        const auto* line = s_.FindLine(lineId);
        if (line == nullptr || line->failControlRequest)
            return false;
        controls = line->controls;
        return true;
    }

    // Looks at the id range only: a control on a line whose listing fails can still be read by id.
    bool ControlValue(uint32_t controlId, uint32_t& value) const override
    {
        if (controlId == 0 || controlId > s_.values.size())
            return false;
        value = s_.values[controlId - 1];
        return true;
    }

    // Out-of-range values are clamped, not refused: 5 on a mute control with range 0..1 is stored
    // as 1. The value is stored before the listeners run, so one that reads it back sees the new
    // value. The handle that made the change is told too, even if the value stayed the same.
    bool SetControlValue(uint32_t controlId, uint32_t value) override
    {
        if (controlId == 0 || controlId > s_.values.size())
            return false;
        const MixerControl& c = *s_.controlsById[controlId - 1];
        s_.values[controlId - 1] = std::clamp(value, c.minimum, c.maximum);
        // Copy first: a listener may open or close handles.
        const auto listeners = s_.listeners;
        for (MixerListener** slot : listeners)
            if (*slot != nullptr)
                (*slot)->ControlChanged(controlId);
        return true;
    }

    void SetListener(MixerListener* listener) override { listener_ = listener; }

private:
    std::shared_ptr<MemoryMixerState> state_;
    // Declared after state_ because it is initialised from it.
    MemoryMixerState& s_;
    MixerListener* listener_ = nullptr;
};

} // namespace

MemoryMixerService::MemoryMixerService(MemoryMixerSetup setup)
    : auxDeviceCount_(std::max(0, setup.auxDeviceCount))
    , aux_(std::move(setup.aux))
{
    for (const MemoryMixerSpec& spec : setup.mixers) {
        auto state = std::make_shared<MemoryMixerState>();
        state->caps = spec.caps;
        state->caps.destinations = static_cast<uint32_t>(spec.destinations.size());
        // Collects the control specs of the whole mixer in id order, so that specs[id - 1] gives
        // the start value in the second pass.
        std::vector<MemoryControlSpec> specs;
        auto makeLine = [&](const MemoryLineSpec& ls, uint32_t d, uint32_t s, uint32_t connections) {
            MemoryMixerState::Line line;
            line.line.destination = d;
            line.line.source = s;
            // Destination in the high 16 bits, source in the low 16: source 0 of destination 1 is
            // 0x00010000, and destination 1 itself is 0x0001FFFF. Ids stay distinct while source
            // indexes are below 0xFFFF.
            line.line.lineId = (d << 16) | (s == MixerLine::kNoSource ? 0xFFFFu : s);
            line.line.componentType = ls.componentType;
            line.line.connections = connections;
            line.line.controls = static_cast<uint32_t>(ls.controls.size());
            line.line.name = ls.name;
            line.line.shortName = ls.name.substr(0, 15);
            line.failLineRequest = ls.failLineRequest;
            line.failControlRequest = ls.failControlRequest;
            for (const MemoryControlSpec& cs : ls.controls) {
                MixerControl c;
                c.controlType = cs.controlType;
                c.minimum = cs.minimum;
                // std::clamp needs minimum <= maximum, so a spec with minimum 10 and maximum 5
                // gets 10 for both.
                c.maximum = std::max(cs.minimum, cs.maximum);
                c.name = cs.name;
                c.shortName = cs.name.substr(0, 15);
                // Ids start at 1 and run on across lines: in the standard setup Master has 1 to 4,
                // PCM 5 and 6, and Capture Volume is 13. Zero is never given out, and the value
                // calls reject it.
                c.controlId = static_cast<uint32_t>(specs.size() + 1);
                specs.push_back(cs);
                line.controls.push_back(c);
            }
            return line;
        };
        for (uint32_t d = 0; d < spec.destinations.size(); ++d) {
            const MemoryLineSpec& dest = spec.destinations[d];
            state->destinations.push_back(
                makeLine(dest, d, MixerLine::kNoSource, static_cast<uint32_t>(dest.sources.size())));
            state->sources.emplace_back();
            for (uint32_t s = 0; s < dest.sources.size(); ++s)
                state->sources.back().push_back(makeLine(dest.sources[s], d, s, 0));
        }
        state->values.resize(specs.size());
        state->controlsById.resize(specs.size());
        // A separate pass once every line is in place: pointers taken while the vectors were still
        // growing could be left dangling.
        auto index = [&](MemoryMixerState::Line& line) {
            for (MixerControl& c : line.controls) {
                state->controlsById[c.controlId - 1] = &c;
                state->values[c.controlId - 1]
                    = std::clamp(specs[c.controlId - 1].value, c.minimum, c.maximum);
            }
        };
        for (size_t d = 0; d < state->destinations.size(); ++d) {
            index(state->destinations[d]);
            for (MemoryMixerState::Line& s : state->sources[d])
                index(s);
        }
        // Moves only the shared pointer; the state itself stays put, so the pointers in
        // controlsById remain valid.
        mixers_.push_back(std::move(state));
    }
}

MemoryMixerService::~MemoryMixerService() = default;

int MemoryMixerService::MixerDeviceCount() const
{
    return static_cast<int>(mixers_.size());
}

std::unique_ptr<MixerDevice> MemoryMixerService::OpenMixer(int id)
{
    if (id < 0 || id >= MixerDeviceCount())
        return nullptr;
    return std::make_unique<MemoryMixerDevice>(mixers_[static_cast<size_t>(id)]);
}

int MemoryMixerService::OpenCount(int id) const
{
    if (id < 0 || id >= MixerDeviceCount())
        return 0;
    return mixers_[static_cast<size_t>(id)]->openCount;
}

int MemoryMixerService::AuxDeviceCount() const
{
    return auxDeviceCount_;
}

bool MemoryMixerService::GetAuxCaps(int device, AuxCaps& caps) const
{
    if (device < 0 || device >= auxDeviceCount_)
        return false;
    // If a setup lists a device twice, the first entry wins; caps is left untouched on failure.
    for (const MemoryAuxSpec& a : aux_)
        if (a.device == device) {
            caps = a.caps;
            return true;
        }
    return false;
}

bool MemoryMixerService::AuxVolume(int device, uint32_t& word) const
{
    if (device < 0 || device >= auxDeviceCount_)
        return false;
    for (const MemoryAuxSpec& a : aux_)
        if (a.device == device) {
            word = a.volume;
            return true;
        }
    return false;
}

bool MemoryMixerService::SetAuxVolume(int device, uint32_t word)
{
    if (device < 0 || device >= auxDeviceCount_)
        return false;
    // The word is stored as given, without clamping, in the first matching entry, which is the one
    // AuxVolume reads.
    for (MemoryAuxSpec& a : aux_)
        if (a.device == device) {
            a.volume = word;
            return true;
        }
    return false;
}

} // namespace sx::audio
