// WaveMetronomeSounds: the play-in metronome's clicks outside MIDI mode,
// played through the program's wave output (platform/audio: ALSA, or the
// clocked null or WAV-file device that SX_WAVE_OUT names). A sound file is
// read once and kept; the beep is a short tone made here. The metronome's
// worker asks for a click with a sent message, so the device is only used on
// the user-interface thread, as it requires; a click still sounding is cut
// by the next one. A file that cannot be read, or a device that cannot be
// opened, leaves that click silent.
#pragma once

#include "notation/midi/metronome.h"
#include "platform/audio/wave_out.h"
#include "platform/core/message_target.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class WaveMetronomeSounds final : public MetronomeSounds, public MessageTarget {
public:
    // Opens the device on the first click. Null: the device SX_WAVE_OUT
    // names (automatic: ALSA when it opens, else the null device).
    explicit WaveMetronomeSounds(std::unique_ptr<sx::audio::WaveOut> device = nullptr);
    ~WaveMetronomeSounds() override;
    WaveMetronomeSounds(const WaveMetronomeSounds&) = delete;
    WaveMetronomeSounds& operator=(const WaveMetronomeSounds&) = delete;

    // MetronomeSounds: from any thread.
    void Beep() override;
    void PlayFile(const std::string& path) override;

    // Clicks handed to the device so far (user-interface thread).
    int ClicksPlayed() const { return clicksPlayed_; }

    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    struct Sound {
        sx::audio::PcmFormat format;
        std::vector<std::uint8_t> pcm;
    };
    const Sound* Find(const std::string& path);
    void Play(const Sound& sound);

    std::unique_ptr<sx::audio::WaveOut> device_;
    sx::audio::WaveHeader header_;
    sx::audio::PcmFormat openFormat_;
    Sound beep_;
    std::map<std::string, Sound> files_; // path → sound; empty PCM: unreadable
    int clicksPlayed_ = 0;
};
