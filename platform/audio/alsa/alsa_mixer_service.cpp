/*
 * Presents an ALSA simple mixer as numbered destinations, source lines and controls, and as a
 * fixed list of auxiliary volume devices. The service keeps one mixer handle for the auxiliary
 * volumes, and a mixer device opened from it gets a handle of its own. A device builds its tables
 * once from the card's elements; after that a control id leads through the binding table to an
 * ALSA element, and levels are converted between the card's range and 0..65535. Changes come back
 * through ALSA's element callback, which runs while a handle's pending events are processed, and
 * are passed to the listener.
 */
#include "platform/audio/alsa/alsa_mixer_service.h"

#include "platform/audio/mixer_device.h"
#include "platform/audio/mixer_listener.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace sx::audio {

namespace {

void Silent(const char*, int, const char*, int, const char*, ...) { }

// Keeps ALSA's own error printing quiet while it lives: a machine without a
// card is normal here and is reported by the result. (The thread-local form
// of this switch is declared without C linkage in the installed header, so
// the process-wide handler is swapped and put back; UI thread only.)
class QuietAlsaErrors {
public:
    // The old handler is read in the initializer, before the body replaces it; the destructor puts
    // back exactly that one.
    QuietAlsaErrors()
        : previous_(snd_lib_error)
    {
        snd_lib_error_set_handler(&Silent);
    }
    ~QuietAlsaErrors() { snd_lib_error_set_handler(previous_); }
    QuietAlsaErrors(const QuietAlsaErrors&) = delete;
    QuietAlsaErrors& operator=(const QuietAlsaErrors&) = delete;

private:
    snd_lib_error_handler_t previous_;
};

// An attached, loaded simple-mixer handle; closed with its owner.
snd_mixer_t* OpenMixerHandle(const std::string& card)
{
    // Lives until the function returns, so the failure paths below are quiet as well.
    QuietAlsaErrors quiet;
    snd_mixer_t* handle = nullptr;
    if (snd_mixer_open(&handle, 0) < 0)
        return nullptr;
    // The order matters: a card is attached, the simple-element class registered, and then loading
    // creates the elements. If a step fails the handle is closed here, so the caller gets either a
    // loaded handle it must close or null with nothing to release.
    if (snd_mixer_attach(handle, card.c_str()) < 0 || snd_mixer_selem_register(handle, nullptr, nullptr) < 0
        || snd_mixer_load(handle) < 0) {
        snd_mixer_close(handle);
        return nullptr;
    }
    return handle;
}

snd_mixer_elem_t* FindElement(snd_mixer_t* handle, const char* name)
{
    // ALSA can have several elements of one name, told apart by index; index 0 is the one taken.
    // Inactive elements are passed over.
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(handle); e != nullptr; e = snd_mixer_elem_next(e))
        if (snd_mixer_selem_is_active(e) && snd_mixer_selem_get_index(e) == 0
            && std::strcmp(snd_mixer_selem_get_name(e), name) == 0)
            return e;
    return nullptr;
}

uint32_t ToUnit(long value, long min, long max)
{
    // An empty range gives 0 and avoids a division by zero.
    if (max <= min)
        return 0;
    value = std::clamp(value, min, max);
    // Adding half the range before dividing rounds to the nearest step: 15 in a range of 0..31
    // becomes (983025 + 15) / 31 = 31710. The product is formed in long long because it can exceed
    // a 32-bit long.
    return static_cast<uint32_t>(
        (static_cast<long long>(value - min) * 65535 + (max - min) / 2) / (max - min));
}

long FromUnit(uint32_t unit, long min, long max)
{
    if (max <= min)
        return min;
    // Values above full scale are capped here, so callers need not do it.
    unit = std::min<uint32_t>(unit, 65535);
    // The reverse of ToUnit with the same rounding: 31710 in a range of 0..31 gives (983010 +
    // 32767) / 65535 = 15, the step it came from.
    return min + static_cast<long>((static_cast<long long>(unit) * (max - min) + 32767) / 65535);
}

// Playback volume of one element as 0..65535 per side (a mono element gives
// the same value on both sides).
bool ReadPlayback(snd_mixer_elem_t* e, uint32_t& left, uint32_t& right)
{
    long min = 0, max = 0, l = 0, r = 0;
    if (!snd_mixer_selem_has_playback_volume(e)
        || snd_mixer_selem_get_playback_volume_range(e, &min, &max) < 0)
        return false;
    if (snd_mixer_selem_get_playback_volume(e, SND_MIXER_SCHN_FRONT_LEFT, &l) < 0)
        return false;
    // The right side starts as the left, so a mono element, a missing right channel or a failed
    // read of it yields the left value.
    r = l;
    if (!snd_mixer_selem_is_playback_mono(e)
        && snd_mixer_selem_has_playback_channel(e, SND_MIXER_SCHN_FRONT_RIGHT))
        snd_mixer_selem_get_playback_volume(e, SND_MIXER_SCHN_FRONT_RIGHT, &r);
    left = ToUnit(l, min, max);
    right = ToUnit(r, min, max);
    return true;
}

bool WritePlayback(snd_mixer_elem_t* e, uint32_t left, uint32_t right)
{
    long min = 0, max = 0;
    if (!snd_mixer_selem_has_playback_volume(e)
        || snd_mixer_selem_get_playback_volume_range(e, &min, &max) < 0)
        return false;
    // With a single channel the left value is written to all channels and the right one is
    // ignored.
    if (snd_mixer_selem_is_playback_mono(e)
        || !snd_mixer_selem_has_playback_channel(e, SND_MIXER_SCHN_FRONT_RIGHT))
        return snd_mixer_selem_set_playback_volume_all(e, FromUnit(left, min, max)) >= 0;
    // The right side is not written when the left write fails, and the result is true just when
    // both succeed.
    return snd_mixer_selem_set_playback_volume(e, SND_MIXER_SCHN_FRONT_LEFT, FromUnit(left, min, max)) >= 0
        && snd_mixer_selem_set_playback_volume(e, SND_MIXER_SCHN_FRONT_RIGHT, FromUnit(right, min, max)) >= 0;
}

bool NameIs(snd_mixer_elem_t* e, std::initializer_list<const char*> names)
{
    const char* name = snd_mixer_selem_get_name(e);
    // The comparison is exact and case-sensitive: "Line" does not match "Line Boost".
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return std::strcmp(name, n) == 0; });
}

const char* const kBassNames[] = { "Tone Control - Bass", "Bass" };
const char* const kTrebleNames[] = { "Tone Control - Treble", "Treble" };

bool IsBass(snd_mixer_elem_t* e)
{
    return NameIs(e, { kBassNames[0], kBassNames[1] });
}
bool IsTreble(snd_mixer_elem_t* e)
{
    return NameIs(e, { kTrebleNames[0], kTrebleNames[1] });
}

// Chooses the component type from the element's exact name; a name not listed, such as
// "Headphone", counts as an analog source.
uint32_t SourceKind(snd_mixer_elem_t* e)
{
    if (NameIs(e, { "PCM", "Wave" }))
        return kLineSourceWaveOut;
    if (NameIs(e, { "Synth", "MIDI" }))
        return kLineSourceSynthesizer;
    if (NameIs(e, { "CD" }))
        return kLineSourceCompactDisc;
    if (NameIs(e, { "Line" }))
        return kLineSourceLine;
    if (NameIs(e, { "Mic" }))
        return kLineSourceMicrophone;
    return kLineSourceAnalog;
}

// One opened mixer. It owns its handle and fills three tables in the constructor: lines_ holds the
// lines, destinations_ refers to them by index, and bindings_ ties control ids to ALSA elements.
// The tables do not change after Build, so ids stay valid for the object's life. Copying is ruled
// out because the destructor closes the handle and the elements' callbacks hold this object's
// address.
class AlsaMixerDevice : public MixerDevice {
public:
    explicit AlsaMixerDevice(snd_mixer_t* handle)
        : handle_(handle)
    {
        Build();
    }
    ~AlsaMixerDevice() override { snd_mixer_close(handle_); }
    AlsaMixerDevice(const AlsaMixerDevice&) = delete;
    AlsaMixerDevice& operator=(const AlsaMixerDevice&) = delete;

    MixerCaps Caps() const override { return caps_; }

    bool DestinationLine(uint32_t destination, MixerLine& line) const override
    {
        if (destination >= destinations_.size())
            return false;
        line = lines_[destinations_[destination].line].line;
        return true;
    }

    bool SourceLine(uint32_t destination, uint32_t source, MixerLine& line) const override
    {
        if (destination >= destinations_.size() || source >= destinations_[destination].sources.size())
            return false;
        line = lines_[destinations_[destination].sources[source]].line;
        return true;
    }

    bool LineControls(uint32_t lineId, std::vector<MixerControl>& controls) const override
    {
        for (const Line& l : lines_)
            if (l.line.lineId == lineId) {
                controls = l.controls;
                return true;
            }
        return false;
    }

    bool ControlValue(uint32_t controlId, uint32_t& value) const override
    {
        // Control ids count from 1, so id 1 is bindings_[0], and 0 is never a valid id.
        if (controlId == 0 || controlId > bindings_.size())
            return false;
        const Binding& b = bindings_[controlId - 1];
        // Pending events are taken in first so that the values read below are current. This can
        // run ElementChanged, so the listener may be called in the middle of a read.
        snd_mixer_handle_events(handle_);
        long min = 0, max = 0, v = 0;
        int on = 0;
        switch (b.kind) {
        case Kind::PlaybackVolume: {
            uint32_t l = 0, r = 0;
            if (!ReadPlayback(b.elem, l, r))
                return false;
            // A control has one value for both sides, their average: 65535 on the left and 0 on
            // the right read as 32767.
            value = (l + r) / 2;
            return true;
        }
        case Kind::CaptureVolume:
            if (snd_mixer_selem_get_capture_volume_range(b.elem, &min, &max) < 0
                || snd_mixer_selem_get_capture_volume(b.elem, SND_MIXER_SCHN_FRONT_LEFT, &v) < 0)
                return false;
            value = ToUnit(v, min, max);
            return true;
        case Kind::PlaybackSwitch:
            if (snd_mixer_selem_get_playback_switch(b.elem, SND_MIXER_SCHN_FRONT_LEFT, &on) < 0)
                return false;
            // ALSA's switch is on when sound passes, while this control is a mute, so the value is
            // inverted; SetControlValue inverts it back.
            value = on ? 0 : 1;
            return true;
        }
        return false;
    }

    bool SetControlValue(uint32_t controlId, uint32_t value) override
    {
        if (controlId == 0 || controlId > bindings_.size())
            return false;
        const Binding& b = bindings_[controlId - 1];
        long min = 0, max = 0;
        switch (b.kind) {
        case Kind::PlaybackVolume:
            // Both sides get the same level, so a write evens out any difference between left and
            // right.
            return WritePlayback(b.elem, std::min<uint32_t>(value, 65535), std::min<uint32_t>(value, 65535));
        case Kind::CaptureVolume:
            if (snd_mixer_selem_get_capture_volume_range(b.elem, &min, &max) < 0)
                return false;
            return snd_mixer_selem_set_capture_volume_all(b.elem, FromUnit(value, min, max)) >= 0;
        case Kind::PlaybackSwitch:
            return snd_mixer_selem_set_playback_switch_all(b.elem, value != 0 ? 0 : 1) >= 0;
        }
        return false;
    }

    void SetListener(MixerListener* listener) override { listener_ = listener; }

    std::vector<int> PollDescriptors() const override
    {
        std::vector<int> fds;
        const int count = snd_mixer_poll_descriptors_count(handle_);
        if (count <= 0)
            return fds;
        std::vector<pollfd> pfds(static_cast<size_t>(count));
        // The fill may return fewer entries than were counted, or a negative error; the loop takes
        // just the filled ones, and none after an error.
        const int got = snd_mixer_poll_descriptors(handle_, pfds.data(), static_cast<unsigned>(count));
        for (int i = 0; i < got; ++i)
            fds.push_back(pfds[static_cast<size_t>(i)].fd);
        return fds;
    }

    // Runs the element callbacks before it returns, so the listener is called on the caller's
    // thread.
    void HandleEvents() override { snd_mixer_handle_events(handle_); }

private:
    enum class Kind { PlaybackVolume, PlaybackSwitch, CaptureVolume };
    // The position in bindings_ plus one is the control id. The element belongs to the mixer
    // handle and is not freed here.
    struct Binding {
        snd_mixer_elem_t* elem;
        Kind kind;
    };
    struct Line {
        MixerLine line;
        std::vector<MixerControl> controls;
    };
    // Lines are referred to by index, not by pointer, because lines_ grows during Build and may
    // move its contents.
    struct Destination {
        size_t line = 0;
        std::vector<size_t> sources;
    };

    // Static because ALSA takes a plain function pointer; the device comes back through the
    // element's private pointer set in AddControl.
    static int ElementChanged(snd_mixer_elem_t* elem, unsigned int mask)
    {
        auto* self = static_cast<AlsaMixerDevice*>(snd_mixer_elem_get_callback_private(elem));
        // The removal mask has all bits set, so it must be compared as a whole and before the bit
        // tests below, which it would otherwise pass.
        if (self == nullptr || self->listener_ == nullptr || mask == SND_CTL_EVENT_MASK_REMOVE)
            return 0;
        // One element can serve several controls, such as a volume and a mute, and the event does
        // not say which one changed, so each control bound to it is reported.
        if (mask & SND_CTL_EVENT_MASK_VALUE)
            for (size_t i = 0; i < self->bindings_.size(); ++i)
                if (self->bindings_[i].elem == elem)
                    self->listener_->ControlChanged(static_cast<uint32_t>(i + 1));
        // A change of the element's description (its channels or ranges) changes the lines it serves.
        if (mask & SND_CTL_EVENT_MASK_INFO)
            for (const Line& line : self->lines_)
                if (self->LineUses(line, elem))
                    self->listener_->LineChanged(line.line.lineId);
        return 0;
    }

    bool LineUses(const Line& line, snd_mixer_elem_t* elem) const
    {
        for (const MixerControl& c : line.controls)
            if (c.controlId >= 1 && c.controlId <= bindings_.size() && bindings_[c.controlId - 1].elem == elem)
                return true;
        return false;
    }

    // Adds a control to a line and hooks the element's callback. The line is a reference into
    // lines_, so it must not be used after another NewLine, which may move the table.
    void AddControl(Line& line, snd_mixer_elem_t* e, Kind kind, uint32_t type, const std::string& name)
    {
        // The binding is added first, so the new table size is the control's id: the first control
        // gets 1.
        bindings_.push_back({ e, kind });
        MixerControl c;
        c.controlId = static_cast<uint32_t>(bindings_.size());
        c.controlType = type;
        c.maximum = type == kMixerControlMute ? 1 : 65535;
        c.name = name;
        c.shortName = name.substr(0, 15);
        line.controls.push_back(c);
        line.line.controls = static_cast<uint32_t>(line.controls.size());
        // An element with several controls is hooked more than once, with the same callback and
        // owner each time.
        snd_mixer_elem_set_callback(e, &AlsaMixerDevice::ElementChanged);
        snd_mixer_elem_set_callback_private(e, this);
    }

    size_t NewLine(uint32_t destination, uint32_t source, uint32_t componentType, const std::string& name)
    {
        Line line;
        line.line.destination = destination;
        line.line.source = source;
        // The destination sits in the upper 16 bits and the source in the lower: source 2 of
        // destination 1 is 0x10002, and the line of destination 0 itself is 0xFFFF.
        line.line.lineId = (destination << 16) | (source == MixerLine::kNoSource ? 0xFFFFu : source);
        line.line.componentType = componentType;
        line.line.name = name;
        line.line.shortName = name.substr(0, 15);
        lines_.push_back(line);
        return lines_.size() - 1;
    }

    // Fills the tables in one go. Destination 0 is made even without a "Master" element, in which
    // case its line has no master controls.
    void Build()
    {
        snd_mixer_elem_t* master = FindElement(handle_, "Master");
        Destination play;
        play.line = NewLine(0, MixerLine::kNoSource, kLineDestinationSpeakers, "Master");
        std::vector<snd_mixer_elem_t*> playSources, captureSources;
        snd_mixer_elem_t* captureMain = nullptr;
        // Sorts the active elements first. Bass and treble belong to the master line, not to
        // sources of their own. An element with both playback and capture volume enters both lists
        // and so gets two lines.
        for (snd_mixer_elem_t* e = snd_mixer_first_elem(handle_); e != nullptr; e = snd_mixer_elem_next(e)) {
            if (!snd_mixer_selem_is_active(e))
                continue;
            if (snd_mixer_selem_has_playback_volume(e) && e != master && !IsBass(e) && !IsTreble(e))
                playSources.push_back(e);
            if (snd_mixer_selem_has_capture_volume(e)) {
                // The first "Capture" element controls the capture destination itself; another of
                // that name becomes an ordinary source.
                if (captureMain == nullptr && NameIs(e, { "Capture" }))
                    captureMain = e;
                else
                    captureSources.push_back(e);
            }
        }
        if (master != nullptr && snd_mixer_selem_has_playback_volume(master))
            AddControl(lines_[play.line], master, Kind::PlaybackVolume, kMixerControlVolume, "Master Volume");
        if (master != nullptr && snd_mixer_selem_has_playback_switch(master))
            AddControl(lines_[play.line], master, Kind::PlaybackSwitch, kMixerControlMute, "Master Mute");
        // Tone controls take a second pass so that they come after the master volume and mute,
        // whatever order the card lists them in.
        for (snd_mixer_elem_t* e = snd_mixer_first_elem(handle_); e != nullptr; e = snd_mixer_elem_next(e)) {
            if (!snd_mixer_selem_is_active(e) || !snd_mixer_selem_has_playback_volume(e))
                continue;
            if (IsBass(e))
                AddControl(lines_[play.line], e, Kind::PlaybackVolume, kMixerControlBass, "Bass");
            else if (IsTreble(e))
                AddControl(lines_[play.line], e, Kind::PlaybackVolume, kMixerControlTreble, "Treble");
        }
        for (snd_mixer_elem_t* e : playSources) {
            const std::string name = snd_mixer_selem_get_name(e);
            // The number of sources so far is the next source's number, so sources count from 0
            // without gaps and match their position in play.sources, which SourceLine relies on.
            const size_t line = NewLine(0, static_cast<uint32_t>(play.sources.size()), SourceKind(e), name);
            AddControl(lines_[line], e, Kind::PlaybackVolume, kMixerControlVolume, name + " Volume");
            if (snd_mixer_selem_has_playback_switch(e))
                AddControl(lines_[line], e, Kind::PlaybackSwitch, kMixerControlMute, name + " Mute");
            play.sources.push_back(line);
        }
        // Set last, when the number of sources is known, and through the index because lines_ has
        // grown since the line was made.
        lines_[play.line].line.connections = static_cast<uint32_t>(play.sources.size());
        destinations_.push_back(play);

        // The capture destination exists just when something can capture. Added second, it sits at
        // index 1, the number its lines carry.
        if (captureMain != nullptr || !captureSources.empty()) {
            Destination cap;
            cap.line = NewLine(1, MixerLine::kNoSource, kLineDestinationWaveIn, "Capture");
            if (captureMain != nullptr)
                AddControl(lines_[cap.line], captureMain, Kind::CaptureVolume, kMixerControlVolume,
                    "Capture Volume");
            for (snd_mixer_elem_t* e : captureSources) {
                const std::string name = snd_mixer_selem_get_name(e);
                const size_t line
                    = NewLine(1, static_cast<uint32_t>(cap.sources.size()), SourceKind(e), name);
                AddControl(lines_[line], e, Kind::CaptureVolume, kMixerControlVolume, name + " Capture");
                cap.sources.push_back(line);
            }
            lines_[cap.line].line.connections = static_cast<uint32_t>(cap.sources.size());
            destinations_.push_back(cap);
        }
        caps_.productName = "ALSA mixer";
        caps_.destinations = static_cast<uint32_t>(destinations_.size());
    }

    snd_mixer_t* handle_;
    MixerCaps caps_;
    std::vector<Line> lines_;
    std::vector<Destination> destinations_;
    std::vector<Binding> bindings_;
    MixerListener* listener_ = nullptr;
};

// Auxiliary device number -> element names, in preference order.
const std::array<std::vector<const char*>, 6> kAuxElements = { {
    { "PCM", "Wave" },
    { "Synth", "MIDI" },
    { "CD" },
    { "Line" },
    {},
    { "Master" },
} };

// Answers the auxiliary volume calls on its own handle and opens mixer devices by card name, so
// closing a device does not disturb the service.
class AlsaMixerService : public MixerService {
public:
    AlsaMixerService(std::string card, snd_mixer_t* handle)
        : card_(std::move(card))
        , handle_(handle)
    {
    }
    ~AlsaMixerService() override { snd_mixer_close(handle_); }
    AlsaMixerService(const AlsaMixerService&) = delete;
    AlsaMixerService& operator=(const AlsaMixerService&) = delete;

    int MixerDeviceCount() const override { return 1; }

    std::unique_ptr<MixerDevice> OpenMixer(int id) override
    {
        if (id != 0)
            return nullptr;
        snd_mixer_t* handle = OpenMixerHandle(card_);
        if (handle == nullptr)
            return nullptr;
        return std::make_unique<AlsaMixerDevice>(handle);
    }

    // The count is the table's size, whatever the card has; a device without a matching element
    // shows up as false from the calls below.
    int AuxDeviceCount() const override { return static_cast<int>(kAuxElements.size()); }

    bool GetAuxCaps(int device, AuxCaps& caps) const override
    {
        snd_mixer_elem_t* e = AuxElement(device);
        if (e == nullptr)
            return false;
        caps = AuxCaps {};
        caps.productName = snd_mixer_selem_get_name(e);
        // A mono element has one level, so left and right cannot be set apart.
        caps.separateLeftRight = !snd_mixer_selem_is_playback_mono(e);
        return true;
    }

    bool AuxVolume(int device, uint32_t& word) const override
    {
        snd_mixer_elem_t* e = AuxElement(device);
        uint32_t l = 0, r = 0;
        if (e == nullptr || !ReadPlayback(e, l, r))
            return false;
        word = MakeVolumeWord(static_cast<uint16_t>(l), static_cast<uint16_t>(r));
        return true;
    }

    bool SetAuxVolume(int device, uint32_t word) override
    {
        snd_mixer_elem_t* e = AuxElement(device);
        return e != nullptr && WritePlayback(e, VolumeWordLeft(word), VolumeWordRight(word));
    }

private:
    // Looks the element up anew on each call, after taking in pending events so that its values
    // are current. Names are tried in the table's order, and one without playback volume is passed
    // over: device 1 takes "Synth" if it qualifies, otherwise "MIDI". Device 4 has no names and
    // always gives null.
    snd_mixer_elem_t* AuxElement(int device) const
    {
        if (device < 0 || device >= AuxDeviceCount())
            return nullptr;
        snd_mixer_handle_events(handle_);
        for (const char* name : kAuxElements[static_cast<size_t>(device)]) {
            snd_mixer_elem_t* e = FindElement(handle_, name);
            if (e != nullptr && snd_mixer_selem_has_playback_volume(e))
                return e;
        }
        return nullptr;
    }

    std::string card_;
    snd_mixer_t* handle_;
};

} // namespace

// Opening the handle doubles as the test that the card has a usable mixer; null means it has none.
// On success the service owns the handle and keeps the card's name for OpenMixer.
std::unique_ptr<MixerService> CreateAlsaMixerService(const std::string& card)
{
    snd_mixer_t* handle = OpenMixerHandle(card);
    if (handle == nullptr)
        return nullptr;
    return std::make_unique<AlsaMixerService>(card, handle);
}

} // namespace sx::audio
