/*
 * Writes a 44-byte PCM header with empty sizes, then the samples, and fills the sizes in at the
 * end. The calls run Open(), Write() as often as needed, then Finish(). A failed write is
 * remembered in a flag, so Write() reports nothing and Finish() returns the outcome for the whole
 * file.
 */
#include "platform/midi/fluidsynth/wav_writer.h"

#include <algorithm>

namespace {
// Stores the low byte first, as WAV requires, whatever the machine's own byte order.
void Put16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v)
{
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}
} // namespace

WavWriter::~WavWriter() = default; // the safe file drops what was not finished

bool WavWriter::Open(const std::string& path, int sampleRate, int channels)
{
    if (file_.IsOpen() || path.empty() || sampleRate <= 0 || channels <= 0)
        return false;
    if (!file_.Open(path))
        return false;
    channels_ = channels;
    dataBytes_ = 0;
    failed_ = false;
    std::uint8_t header[44] = { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' };
    Put32(header + 16, 16);
    Put16(header + 20, 1); // PCM
    Put16(header + 22, static_cast<std::uint32_t>(channels));
    Put32(header + 24, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second and, below, bytes per frame: 44100 Hz stereo gives 176400 and 4.
    Put32(header + 28, static_cast<std::uint32_t>(sampleRate * channels * 2));
    Put16(header + 32, static_cast<std::uint32_t>(channels * 2));
    Put16(header + 34, 16);
    header[36] = 'd', header[37] = 'a', header[38] = 't', header[39] = 'a';
    if (!file_.Write(header, sizeof header))
        failed_ = true;
    return true;
}

void WavWriter::Write(const std::int16_t* samples, std::size_t frames)
{
    if (!file_.IsOpen() || failed_ || frames == 0)
        return;
    const std::size_t count = frames * static_cast<std::size_t>(channels_);
    std::uint8_t buffer[4096];
    std::size_t done = 0;
    while (done < count) {
        // The buffer takes 2048 samples, so 1024 stereo frames fit in one pass.
        const std::size_t n = std::min<std::size_t>(count - done, sizeof buffer / 2);
        for (std::size_t i = 0; i < n; ++i)
            Put16(buffer + 2 * i, static_cast<std::uint16_t>(samples[done + i]));
        if (!file_.Write(buffer, n * 2)) {
            failed_ = true;
            return;
        }
        done += n;
    }
    dataBytes_ += count * 2;
}

bool WavWriter::Finish()
{
    if (!file_.IsOpen())
        return false;
    // Both sizes are 32-bit, and the one at offset 4 also counts 36 header bytes. One second of
    // 44100 Hz stereo stores 176436 there and 176400 at offset 40.
    bool ok = !failed_ && dataBytes_ <= 0xFFFFFFFFull - 36;
    if (ok) {
        std::uint8_t size[4];
        Put32(size, static_cast<std::uint32_t>(36 + dataBytes_));
        ok = file_.WriteAt(4, size, 4);
        Put32(size, static_cast<std::uint32_t>(dataBytes_));
        ok = ok && file_.WriteAt(40, size, 4);
    }
    ok = ok && file_.Commit();
    file_.Discard();
    return ok;
}
