// The built-in synthesizer on FluidSynth: SoundFont loading, the audio driver
// or WAV rendering, and the short messages turned into synthesizer calls.
#include "platform/midi/fluidsynth/fluid_synth_device.h"

#include "platform/midi/fluidsynth/wav_writer.h"
#include "platform/dynlib/dynlib.h"

#include <fluidsynth.h>

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

// FluidSynth is loaded when the synthesizer is first opened, not with the
// program: its library brings some forty more (sound servers, codecs, SDL)
// whose loading and relocation took a large part of every start of the
// program, also of one that only prints. Once loaded it stays for the
// process (its audio threads may outlive a port).
struct FluidApi {
    // Set only when the library and the functions below were all found; with it false, some
    // pointers may be null.
    bool loaded = false;
    decltype(&::new_fluid_settings) new_fluid_settings = nullptr;
    decltype(&::delete_fluid_settings) delete_fluid_settings = nullptr;
    decltype(&::fluid_settings_setnum) fluid_settings_setnum = nullptr;
    decltype(&::fluid_settings_setstr) fluid_settings_setstr = nullptr;
    decltype(&::new_fluid_synth) new_fluid_synth = nullptr;
    decltype(&::delete_fluid_synth) delete_fluid_synth = nullptr;
    decltype(&::fluid_synth_sfload) fluid_synth_sfload = nullptr;
    decltype(&::fluid_synth_noteoff) fluid_synth_noteoff = nullptr;
    decltype(&::fluid_synth_noteon) fluid_synth_noteon = nullptr;
    decltype(&::fluid_synth_key_pressure) fluid_synth_key_pressure = nullptr;
    decltype(&::fluid_synth_cc) fluid_synth_cc = nullptr;
    decltype(&::fluid_synth_program_change) fluid_synth_program_change = nullptr;
    decltype(&::fluid_synth_channel_pressure) fluid_synth_channel_pressure = nullptr;
    decltype(&::fluid_synth_pitch_bend) fluid_synth_pitch_bend = nullptr;
    decltype(&::fluid_synth_system_reset) fluid_synth_system_reset = nullptr;
    decltype(&::fluid_synth_all_notes_off) fluid_synth_all_notes_off = nullptr;
    decltype(&::fluid_synth_all_sounds_off) fluid_synth_all_sounds_off = nullptr;
    decltype(&::new_fluid_audio_driver) new_fluid_audio_driver = nullptr;
    decltype(&::delete_fluid_audio_driver) delete_fluid_audio_driver = nullptr;
    decltype(&::fluid_synth_write_s16) fluid_synth_write_s16 = nullptr;
};

// Looks up one function and casts it to the type of the member it fills. A missing function turns
// `ok` false, and later successes can't turn it back.
template<class F> void LoadFunction(void* library, const char* name, F& function, bool& ok)
{
    function = reinterpret_cast<F>(FindLibrarySymbol(library, name));
    ok = ok && function != nullptr;
}

// Loads the library on the first call and returns the same table afterwards. The static's
// initialization runs once even with several threads, and a failed load is remembered too, so it
// isn't tried again in this process.
const FluidApi& Fluid()
{
    static const FluidApi api = [] {
        FluidApi api;
        void* library = LoadSharedLibrary(SX_FLUIDSYNTH_LIBRARY); // never unloaded
        if (library == nullptr)
            return api;
        bool ok = true;
        LoadFunction(library, "new_fluid_settings", api.new_fluid_settings, ok);
        LoadFunction(library, "delete_fluid_settings", api.delete_fluid_settings, ok);
        LoadFunction(library, "fluid_settings_setnum", api.fluid_settings_setnum, ok);
        LoadFunction(library, "fluid_settings_setstr", api.fluid_settings_setstr, ok);
        LoadFunction(library, "new_fluid_synth", api.new_fluid_synth, ok);
        LoadFunction(library, "delete_fluid_synth", api.delete_fluid_synth, ok);
        LoadFunction(library, "fluid_synth_sfload", api.fluid_synth_sfload, ok);
        LoadFunction(library, "fluid_synth_noteoff", api.fluid_synth_noteoff, ok);
        LoadFunction(library, "fluid_synth_noteon", api.fluid_synth_noteon, ok);
        LoadFunction(library, "fluid_synth_key_pressure", api.fluid_synth_key_pressure, ok);
        LoadFunction(library, "fluid_synth_cc", api.fluid_synth_cc, ok);
        LoadFunction(library, "fluid_synth_program_change", api.fluid_synth_program_change, ok);
        LoadFunction(library, "fluid_synth_channel_pressure", api.fluid_synth_channel_pressure, ok);
        LoadFunction(library, "fluid_synth_pitch_bend", api.fluid_synth_pitch_bend, ok);
        LoadFunction(library, "fluid_synth_system_reset", api.fluid_synth_system_reset, ok);
        LoadFunction(library, "fluid_synth_all_notes_off", api.fluid_synth_all_notes_off, ok);
        LoadFunction(library, "fluid_synth_all_sounds_off", api.fluid_synth_all_sounds_off, ok);
        LoadFunction(library, "new_fluid_audio_driver", api.new_fluid_audio_driver, ok);
        LoadFunction(library, "delete_fluid_audio_driver", api.delete_fluid_audio_driver, ok);
        LoadFunction(library, "fluid_synth_write_s16", api.fluid_synth_write_s16, ok);
        api.loaded = ok;
        return api;
    }();
    return api;
}

} // namespace

struct FluidSynthDevice::State {
    // Held while settings change, while a port opens and at the end of its close. A port uses the
    // synth without it: as long as `open` is set, FluidSynthDevice::Open() returns before Load()
    // could replace the synth.
    std::mutex mutex;
    SynthSettings settings;
    fluid_settings_t* fluidSettings = nullptr;
    fluid_synth_t* synth = nullptr;
    // Path and rate the current synth was made with; they can differ from `settings` after
    // SetSettings().
    std::string loadedFont;
    int loadedRate = 0;
    bool open = false;

    // Device and port share the state, so this runs when the last of them lets go.
    ~State() { Unload(); }

    // Deletes the synth before the settings it was built from. The null checks also keep the
    // destruction of a never opened device from loading the library through Fluid().
    void Unload()
    {
        if (synth != nullptr)
            Fluid().delete_fluid_synth(synth);
        if (fluidSettings != nullptr)
            Fluid().delete_fluid_settings(fluidSettings);
        synth = nullptr;
        fluidSettings = nullptr;
        loadedFont.clear();
        loadedRate = 0;
    }

    // Creates the synthesizer and loads the SoundFont unless the loaded one fits the settings.
    MidiResult Load()
    {
        // A reopen with the same path and rate reuses the loaded synth. Changing 44100 to 48000,
        // for example, rebuilds it.
        if (synth != nullptr && loadedFont == settings.soundFont && loadedRate == settings.sampleRate)
            return kMidiOk;
        Unload();
        if (access(settings.soundFont.c_str(), R_OK) != 0)
            return kMidiErrNoSoundFont;
        if (!Fluid().loaded)
            return kMidiErrNoDriver;
        fluidSettings = Fluid().new_fluid_settings();
        if (fluidSettings == nullptr)
            return kMidiErrNoMemory;
        // The values go in before new_fluid_synth(), which reads them when it builds the synth.
        Fluid().fluid_settings_setnum(fluidSettings, "synth.sample-rate", settings.sampleRate);
        Fluid().fluid_settings_setnum(fluidSettings, "synth.gain", settings.gain);
        synth = Fluid().new_fluid_synth(fluidSettings);
        if (synth == nullptr) {
            Unload();
            return kMidiErrNoMemory;
        }
        // The final 1 makes FluidSynth reassign the channels' presets so that they come from the
        // new font.
        if (Fluid().fluid_synth_sfload(synth, settings.soundFont.c_str(), 1) == FLUID_FAILED) {
            Unload();
            return kMidiErrNoSoundFont;
        }
        loadedFont = settings.soundFont;
        loadedRate = settings.sampleRate;
        return kMidiOk;
    }
};

namespace {

// Plays into an audio driver or a WAV file; Open() passes just one of the two. With a driver,
// FluidSynth pulls audio on its own and RenderToNow() does nothing. With a file, Send(), Reset()
// and Close() render up to the present first.
class FluidSynthPort final : public MidiOutPort {
public:
    FluidSynthPort(std::shared_ptr<FluidSynthDevice::State> state, fluid_audio_driver_t* driver,
        std::unique_ptr<WavWriter> wav, const Clock* clock, int tailMs)
        : state_(std::move(state))
        , driver_(driver)
        , wav_(std::move(wav))
        , clock_(clock)
        , tailMs_(tailMs)
    {
        if (wav_ != nullptr)
            startTicks_ = clock_->NowTicks();
    }

    ~FluidSynthPort() override { Close(); }

    MidiResult Send(DWORD message) override
    {
        if (closed_)
            return kMidiErrInvalidHandle;
        // The audio before this message must be rendered with the old synth state, or the message
        // would sound too early in the file.
        RenderToNow(0);
        fluid_synth_t* synth = state_->synth;
        // The status is in the low byte, followed by two data bytes of 7 bits. For example,
        // 0x00403C90 gives status 0x90, channel 0, d1 60 and d2 64: a note-on for key 60 at
        // velocity 64.
        const int status = static_cast<int>(message & 0xFF);
        const int channel = status & 0x0F;
        const int d1 = static_cast<int>((message >> 8) & 0x7F);
        const int d2 = static_cast<int>((message >> 16) & 0x7F);
        switch (status & 0xF0) {
        case 0x80:
            Fluid().fluid_synth_noteoff(synth, channel, d1);
            break;
        case 0x90:
            if (d2 == 0)
                Fluid().fluid_synth_noteoff(synth, channel, d1);
            else
                Fluid().fluid_synth_noteon(synth, channel, d1, d2);
            break;
        case 0xA0:
            Fluid().fluid_synth_key_pressure(synth, channel, d1, d2);
            break;
        case 0xB0:
            Fluid().fluid_synth_cc(synth, channel, d1, d2);
            break;
        case 0xC0:
            Fluid().fluid_synth_program_change(synth, channel, d1);
            break;
        case 0xD0:
            Fluid().fluid_synth_channel_pressure(synth, channel, d1);
            break;
        case 0xE0:
            // d1 holds the low 7 bits and d2 the high 7, a range of 0 to 16383; d1 0 and d2 64
            // give 8192, the centre.
            Fluid().fluid_synth_pitch_bend(synth, channel, d1 | (d2 << 7));
            break;
        default:
            if (status == 0xFF)
                Fluid().fluid_synth_system_reset(synth);
            break; // other system messages mean nothing to the synthesizer
        }
        return kMidiOk;
    }

    MidiResult Reset() override
    {
        if (closed_)
            return kMidiErrInvalidHandle;
        RenderToNow(0);
        for (int channel = 0; channel < 16; ++channel) {
            // Controller 64 is the sustain pedal; it's lifted so that released notes aren't held
            // on.
            Fluid().fluid_synth_cc(state_->synth, channel, 64, 0);
            Fluid().fluid_synth_all_notes_off(state_->synth, channel);
        }
        return kMidiOk;
    }

    MidiResult Close() override
    {
        if (closed_)
            return kMidiOk;
        // Set first, so the destructor's call after an explicit Close() does nothing.
        closed_ = true;
        MidiResult result = kMidiOk;
        // The driver goes first because it pulls audio from the synth, which a later open may
        // rebuild once `open` is cleared.
        if (driver_ != nullptr)
            Fluid().delete_fluid_audio_driver(driver_);
        driver_ = nullptr;
        if (wav_ != nullptr) {
            // The tail is rendered before the sounds are cut below, so it still holds the decaying
            // notes.
            RenderToNow(tailMs_);
            if (!wav_->Finish())
                result = kMidiErrWavFile;
            wav_.reset();
        }
        // Clearing `open` last and under the lock hands a silent synth to the next open.
        std::lock_guard lock(state_->mutex);
        Fluid().fluid_synth_all_sounds_off(state_->synth, -1);
        state_->open = false;
        return result;
    }

private:
    // WAV mode: renders the audio from the last rendered frame up to the clock's time plus extraMs.
    void RenderToNow(int extraMs)
    {
        if (wav_ == nullptr)
            return;
        const std::int64_t rate = state_->loadedRate;
        const std::int64_t elapsed = clock_->NowTicks() - startTicks_;
        // The target counts from the start of the file, so rounding doesn't build up over many
        // messages. At 44100 Hz, half a second gives 22050 frames, written as 21 blocks of 1024
        // and one of 546; an extraMs of 1000 adds 44100.
        const std::int64_t target = elapsed * rate / clock_->TicksPerSecond() + extraMs * rate / 1000;
        std::int16_t block[2 * 1024];
        while (frames_ < target) {
            const int n = static_cast<int>(std::min<std::int64_t>(1024, target - frames_));
            // Both channels go into one buffer, left from index 0 and right from index 1 with a
            // step of 2, which interleaves them as Write() expects.
            Fluid().fluid_synth_write_s16(state_->synth, n, block, 0, 2, block, 1, 2);
            wav_->Write(block, static_cast<std::size_t>(n));
            frames_ += n;
        }
    }

    std::shared_ptr<FluidSynthDevice::State> state_;
    fluid_audio_driver_t* driver_ = nullptr;
    std::unique_ptr<WavWriter> wav_;
    const Clock* clock_ = nullptr;
    int tailMs_ = 0;
    std::int64_t startTicks_ = 0;
    std::int64_t frames_ = 0;
    bool closed_ = false;
};

} // namespace

// A variable that is set but empty counts as unset and keeps the default.
SynthSettings SynthSettings::FromEnvironment()
{
    SynthSettings settings;
    if (const char* v = std::getenv("SX_SYNTH_SOUNDFONT"); v != nullptr && *v != '\0')
        settings.soundFont = v;
    if (const char* v = std::getenv("SX_SYNTH_AUDIO_DRIVER"); v != nullptr && *v != '\0')
        settings.audioDriver = v;
    if (const char* v = std::getenv("SX_SYNTH_WAV"); v != nullptr && *v != '\0')
        settings.wavPath = v;
    return settings;
}

FluidSynthDevice::FluidSynthDevice(SynthSettings settings)
    : state_(std::make_shared<State>())
{
    state_->settings = std::move(settings);
}

FluidSynthDevice::~FluidSynthDevice() = default;

std::string FluidSynthDevice::Name() const
{
    return "Built-in synthesizer";
}

void FluidSynthDevice::SetSettings(const SynthSettings& settings)
{
    std::lock_guard lock(state_->mutex);
    state_->settings = settings;
}

SynthSettings FluidSynthDevice::Settings() const
{
    std::lock_guard lock(state_->mutex);
    return state_->settings;
}

bool FluidSynthDevice::SoundFontPresent() const
{
    const SynthSettings settings = Settings();
    return access(settings.soundFont.c_str(), R_OK) == 0;
}

MidiResult FluidSynthDevice::Open(std::unique_ptr<MidiOutPort>& port)
{
    // The old port may be this device's own: its Close() takes the same mutex, and must have
    // cleared `open` before the test below.
    port.reset();
    std::lock_guard lock(state_->mutex);
    if (state_->open)
        return kMidiErrAllocated;
    // Runs under the lock, so SetSettings() and Settings() wait while a SoundFont loads.
    const MidiResult loaded = state_->Load();
    if (loaded != kMidiOk)
        return loaded;
    // A reused synth may still carry programs and controllers from the last port.
    Fluid().fluid_synth_system_reset(state_->synth);
    const SynthSettings& settings = state_->settings;
    fluid_audio_driver_t* driver = nullptr;
    std::unique_ptr<WavWriter> wav;
    if (!settings.wavPath.empty()) {
        wav = std::make_unique<WavWriter>();
        // This and the audio failure return with `open` still false, so another open can be tried
        // with the synth already loaded.
        if (!wav->Open(settings.wavPath, state_->loadedRate, 2))
            return kMidiErrWavFile;
    } else {
        std::vector<std::string> drivers;
        if (!settings.audioDriver.empty())
            drivers.push_back(settings.audioDriver);
        else
            drivers = { "pulseaudio", "alsa" };
        // Tries the names in order and keeps the first driver that starts; the name must be in the
        // settings before new_fluid_audio_driver() reads it.
        for (const std::string& name : drivers) {
            Fluid().fluid_settings_setstr(state_->fluidSettings, "audio.driver", name.c_str());
            driver = Fluid().new_fluid_audio_driver(state_->fluidSettings, state_->synth);
            if (driver != nullptr)
                break;
        }
        if (driver == nullptr)
            return kMidiErrNoAudio;
    }
    const Clock* clock = settings.clock != nullptr ? settings.clock : &SystemClock();
    port = std::make_unique<FluidSynthPort>(state_, driver, std::move(wav), clock, settings.tailMs);
    state_->open = true;
    return kMidiOk;
}
