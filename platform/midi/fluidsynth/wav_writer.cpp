#include "platform/midi/fluidsynth/wav_writer.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {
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

WavWriter::~WavWriter()
{
    if (file_ != nullptr) {
        std::fclose(file_);
        unlink(temp_.c_str());
    }
}

bool WavWriter::Open(const std::string& path, int sampleRate, int channels)
{
    if (file_ != nullptr || path.empty() || sampleRate <= 0 || channels <= 0)
        return false;
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    file_ = fdopen(fd, "wb");
    if (file_ == nullptr) {
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    target_ = path;
    temp_ = std::move(temp);
    channels_ = channels;
    dataBytes_ = 0;
    failed_ = false;
    std::uint8_t header[44] = { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' };
    Put32(header + 16, 16);
    Put16(header + 20, 1); // PCM
    Put16(header + 22, static_cast<std::uint32_t>(channels));
    Put32(header + 24, static_cast<std::uint32_t>(sampleRate));
    Put32(header + 28, static_cast<std::uint32_t>(sampleRate * channels * 2));
    Put16(header + 32, static_cast<std::uint32_t>(channels * 2));
    Put16(header + 34, 16);
    header[36] = 'd', header[37] = 'a', header[38] = 't', header[39] = 'a';
    if (std::fwrite(header, 1, sizeof header, file_) != sizeof header)
        failed_ = true;
    return true;
}

void WavWriter::Write(const std::int16_t* samples, std::size_t frames)
{
    if (file_ == nullptr || failed_ || frames == 0)
        return;
    const std::size_t count = frames * static_cast<std::size_t>(channels_);
    std::uint8_t buffer[4096];
    std::size_t done = 0;
    while (done < count) {
        const std::size_t n = std::min<std::size_t>(count - done, sizeof buffer / 2);
        for (std::size_t i = 0; i < n; ++i)
            Put16(buffer + 2 * i, static_cast<std::uint16_t>(samples[done + i]));
        if (std::fwrite(buffer, 1, n * 2, file_) != n * 2) {
            failed_ = true;
            return;
        }
        done += n;
    }
    dataBytes_ += count * 2;
}

bool WavWriter::Finish()
{
    if (file_ == nullptr)
        return false;
    bool ok = !failed_ && dataBytes_ <= 0xFFFFFFFFull - 36;
    if (ok) {
        std::uint8_t size[4];
        Put32(size, static_cast<std::uint32_t>(36 + dataBytes_));
        ok = std::fseek(file_, 4, SEEK_SET) == 0 && std::fwrite(size, 1, 4, file_) == 4;
        Put32(size, static_cast<std::uint32_t>(dataBytes_));
        ok = ok && std::fseek(file_, 40, SEEK_SET) == 0 && std::fwrite(size, 1, 4, file_) == 4;
        ok = ok && std::fflush(file_) == 0;
    }
    if (std::fclose(file_) != 0)
        ok = false;
    file_ = nullptr;
    if (ok && std::rename(temp_.c_str(), target_.c_str()) != 0)
        ok = false;
    if (!ok)
        unlink(temp_.c_str());
    return ok;
}
