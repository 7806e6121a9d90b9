/*
 * Turns click requests into a synchronous message to this object, whose handler picks the stored
 * beep or a cached file and hands it to the wave device. All clicks share one wave header, so each
 * play must take it back from the device before filling it again. The device reads the samples in
 * place, from the beep or the file cache, and cached files are never dropped while the object
 * lives.
 */
#include "notation/shell/metronome_sounds.h"

#include "platform/audio/clocked/wav_file.h"
#include "platform/audio/wave_factory.h"

#include <cmath>
#include <numbers>

namespace {

constexpr UINT kPlayClick = 0x8401; // wParam 0 beep, 1 file (lParam: the path)
// A sound file larger than this is not a click and is not played.
constexpr std::int64_t kMaxClickBytes = 4 * 1024 * 1024;

// 60 ms of 880 Hz with a quick decay, 22050 Hz mono 16-bit.
std::vector<std::uint8_t> BeepTone(const sx::audio::PcmFormat& format)
{
    // At 22050 Hz this is 1323 samples, or 2646 bytes. Only the rate is taken from the format; one
    // 16-bit channel is assumed.
    const int count = static_cast<int>(format.sampleRate) * 60 / 1000;
    std::vector<std::uint8_t> pcm;
    pcm.reserve(static_cast<std::size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / format.sampleRate;
        // The amplitude starts at half scale, so the cast to 16 bits cannot overflow, and falls to
        // about 9 percent by the end (exp(-2.4)).
        const double v = 0.5 * std::exp(-t * 40.0) * std::sin(2.0 * std::numbers::pi * 880.0 * t);
        const auto sample = static_cast<std::int16_t>(v * 32767.0);
        // Low byte first, as 16-bit PCM is laid out.
        pcm.push_back(static_cast<std::uint8_t>(sample & 0xFF));
        pcm.push_back(static_cast<std::uint8_t>((sample >> 8) & 0xFF));
    }
    return pcm;
}

} // namespace

WaveMetronomeSounds::WaveMetronomeSounds(std::unique_ptr<sx::audio::WaveOut> device)
    : device_(std::move(device))
{
    beep_.format = sx::audio::PcmFormat { 1, 22050, 16 };
    beep_.pcm = BeepTone(beep_.format);
}

WaveMetronomeSounds::~WaveMetronomeSounds()
{
    if (device_ != nullptr) {
        // Closed here, in the destructor's body, because the sample buffers are destroyed before
        // device_ is.
        device_->Close();
        device_->Unprepare(&header_);
    }
}

void WaveMetronomeSounds::Beep()
{
    SendMessage(Handle(), kPlayClick, 0, 0);
}

void WaveMetronomeSounds::PlayFile(const std::string& path)
{
    // The sender waits, so the path outlives the message.
    SendMessage(Handle(), kPlayClick, 1, reinterpret_cast<LPARAM>(&path));
}

LRESULT WaveMetronomeSounds::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != kPlayClick)
        return 0;
    const Sound* sound = &beep_;
    // The pointer is good only while the sender waits; Find copies the path when it needs a key.
    if (wParam == 1)
        sound = Find(*reinterpret_cast<const std::string*>(lParam));
    if (sound != nullptr)
        Play(*sound);
    return 0;
}

const WaveMetronomeSounds::Sound* WaveMetronomeSounds::Find(const std::string& path)
{
    // A file that failed is cached too, with empty PCM, so it is not tried again on every beat. A
    // file changed on disk later is not noticed.
    auto it = files_.find(path);
    if (it == files_.end()) {
        Sound sound;
        sx::audio::WavReader reader;
        if (reader.Open(path) && reader.DataSize() > 0 && reader.DataSize() <= kMaxClickBytes) {
            sound.format = reader.Format();
            sound.pcm.resize(static_cast<std::size_t>(reader.DataSize()));
            std::size_t got = 0;
            // A read may return less than asked for; zero ends the loop and keeps what was read.
            while (got < sound.pcm.size()) {
                const std::size_t n = reader.Read(std::span(sound.pcm).subspan(got));
                if (n == 0)
                    break;
                got += n;
            }
            // Cuts to whole sample frames: 1023 bytes with 4-byte frames become 1020. The max
            // avoids dividing by zero when the block size is 0.
            sound.pcm.resize(got - got % std::max<std::uint32_t>(1, sound.format.BlockAlign()));
        }
        it = files_.emplace(path, std::move(sound)).first;
    }
    // Map entries do not move when others are added, so the pointer stays valid.
    return it->second.pcm.empty() ? nullptr : &it->second;
}

void WaveMetronomeSounds::Play(const Sound& sound)
{
    if (device_ == nullptr)
        device_ = sx::audio::CreateWaveOut(sx::audio::WaveDeviceSpecFromEnvironment("SX_WAVE_OUT"));
    if (device_ == nullptr)
        return;
    // The click before is cut; its header comes back at once.
    device_->Reset();
    device_->Unprepare(&header_);
    // Reopened only when the format changes, so repeated beeps use the same open device.
    if (!device_->IsOpen() || !(openFormat_ == sound.format)) {
        device_->Close();
        if (device_->Open(sound.format, Handle()) != sx::audio::kWaveOk)
            return;
        openFormat_ = sound.format;
    }
    header_ = sx::audio::WaveHeader {};
    header_.data = const_cast<std::uint8_t*>(sound.pcm.data());
    header_.bufferLength = static_cast<std::uint32_t>(sound.pcm.size());
    if (device_->Prepare(&header_) != sx::audio::kWaveOk || device_->Write(&header_) != sx::audio::kWaveOk)
        return;
    // Reached only when the device took the buffer; failed clicks are not counted.
    ++clicksPlayed_;
}
