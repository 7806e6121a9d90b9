// FluidSynthDevice: the built-in software synthesizer (output device 0).
//
// It plays General MIDI through FluidSynth with the SoundFont at the standard
// Debian path, either on the machine's audio (FluidSynth's PulseAudio or ALSA
// driver) or, when the settings name a WAV file, into that file: then every
// message is applied at its time on the settings' clock and the audio between
// messages is rendered block by block, so a run on a hand-moved clock gives the
// same file every time. The SoundFont is loaded at the first open and kept for
// the life of the device. One open at a time; a second open gets
// kMidiErrAllocated. Thread-safe.
#pragma once

#include "platform/core/clock.h"
#include "platform/midi/midi_out_device.h"

#include <memory>
#include <mutex>
#include <string>

// Settings of the built-in synthesizer.
struct SynthSettings {
    // The General MIDI SoundFont.
    std::string soundFont = "/usr/share/sounds/sf2/default-GM.sf2";
    // FluidSynth audio driver name; empty tries "pulseaudio", then "alsa".
    std::string audioDriver;
    // When not empty, the synthesizer renders into this WAV file (16-bit stereo) instead of the audio.
    // Each open writes the file anew; it is complete when the device is closed.
    std::string wavPath;
    // Time of the messages in WAV mode; null means the system clock.
    const Clock* clock = nullptr;
    // Audio rendered after the close in WAV mode, so that released notes fade out.
    int tailMs = 1000;
    int sampleRate = 44100;
    double gain = 0.4;

    // The defaults with the environment's overrides: SX_SYNTH_SOUNDFONT, SX_SYNTH_AUDIO_DRIVER and
    // SX_SYNTH_WAV (a WAV file to render into).
    static SynthSettings FromEnvironment();
};

class FluidSynthDevice final : public MidiOutDevice {
public:
    explicit FluidSynthDevice(SynthSettings settings = SynthSettings::FromEnvironment());
    ~FluidSynthDevice() override;

    // "Built-in synthesizer".
    std::string Name() const override;

    // Loads the SoundFont (first time), then starts the audio driver or the WAV file. Fails with
    // kMidiErrNoSoundFont, kMidiErrNoAudio, kMidiErrWavFile or kMidiErrAllocated.
    MidiResult Open(std::unique_ptr<MidiOutPort>& port) override;
    // True once the settings' SoundFont is loaded; false while it is loading.
    bool IsReady() const override;
    // Loads the settings' SoundFont (when it is not loaded yet).
    void Prepare() override;

    // Settings for later opens. Thread-safe.
    void SetSettings(const SynthSettings& settings);
    SynthSettings Settings() const;

    // True when the settings' SoundFont file exists and can be read. Thread-safe.
    bool SoundFontPresent() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};
