// The standard MIDI file writer: chunk tags, big-endian values, variable-length
// deltas and the track length patch, written to a temporary file that replaces
// the target when the stream closes cleanly.
#include "midilib/midi_file.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

CMidiFile::~CMidiFile()
{
    Finish();
}

int CMidiFile::Open(const char* name)
{
    if (name == nullptr || *name == '\0' || file_ != nullptr)
        return 0;
    std::string temp = std::string(name) + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return 0;
    std::FILE* f = fdopen(fd, "wb");
    if (f == nullptr) {
        close(fd);
        unlink(temp.c_str());
        return 0;
    }
    // mkstemp creates the file private to the user; give it the permissions a new file would get.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    file_ = f;
    target_ = name;
    temp_ = std::move(temp);
    failed_ = false;
    trackPos_ = 0;
    return 1;
}

bool CMidiFile::Finish()
{
    if (file_ == nullptr)
        return false;
    bool ok = !failed_;
    if (std::fflush(file_) != 0)
        ok = false;
    if (ok && fsync(fileno(file_)) != 0)
        ok = false;
    if (std::fclose(file_) != 0)
        ok = false;
    file_ = nullptr;
    if (ok && std::rename(temp_.c_str(), target_.c_str()) != 0)
        ok = false;
    if (!ok) {
        unlink(temp_.c_str());
        failed_ = true;
    }
    temp_.clear();
    return ok;
}

void CMidiFile::Close()
{
    Finish();
}

void CMidiFile::WriteRaw(const void* data, std::size_t n)
{
    if (file_ == nullptr) {
        failed_ = true;
        return;
    }
    if (failed_)
        return;
    if (std::fwrite(data, 1, n, file_) != n)
        failed_ = true;
}

void CMidiFile::WriteByte(std::uint8_t b)
{
    WriteRaw(&b, 1);
}

void CMidiFile::Write32(std::uint32_t v)
{
    const std::uint8_t b[4] = { static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
        static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v) };
    WriteRaw(b, 4);
}

void CMidiFile::Write16(std::uint16_t v)
{
    const std::uint8_t b[2] = { static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v) };
    WriteRaw(b, 2);
}

void CMidiFile::WriteVarLen(std::uint32_t v)
{
    v &= 0x0FFFFFFF; // four 7-bit groups at most
    std::uint8_t groups[4];
    int n = 0;
    do {
        groups[n++] = static_cast<std::uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v != 0);
    std::uint8_t out[4];
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<std::uint8_t>(groups[n - 1 - i] | (i < n - 1 ? 0x80 : 0));
    WriteRaw(out, static_cast<std::size_t>(n));
}

int CMidiFile::WriteTrackTag()
{
    WriteRaw("MTrk", 4);
    return 4;
}

int CMidiFile::WriteHeaderTag()
{
    WriteRaw("MThd", 4);
    return 4;
}

void CMidiFile::WritePendingDelta()
{
    WriteVarLen(pendingTicks);
}

int CMidiFile::WriteBytes(const std::uint8_t* data, int count)
{
    if (count <= 0)
        return 0;
    WriteRaw(data, static_cast<std::size_t>(count));
    return count;
}

int CMidiFile::WriteMeta(int type, std::uint32_t length, const std::uint8_t* data)
{
    WriteByte(0xFF);
    WriteByte(static_cast<std::uint8_t>(type));
    WriteVarLen(length);
    if (length > 0)
        WriteRaw(data, length);
    return static_cast<int>(length);
}

int CMidiFile::TrackStart()
{
    WriteTrackTag();
    trackPos_ = (file_ != nullptr && !failed_) ? std::ftell(file_) : 0;
    if (trackPos_ < 0) {
        trackPos_ = 0;
        failed_ = true;
    }
    Write32(0); // length placeholder
    ResetTiming();
    return failed_ ? 0 : 1;
}

int CMidiFile::TrackEnd()
{
    CMidiStream::TrackEnd();
    if (file_ != nullptr && !failed_ && trackPos_ > 0) {
        const long end = std::ftell(file_);
        if (end < trackPos_ + 4 || std::fseek(file_, trackPos_, SEEK_SET) != 0) {
            failed_ = true;
        } else {
            Write32(static_cast<std::uint32_t>(end - trackPos_ - 4));
            if (std::fseek(file_, 0, SEEK_END) != 0)
                failed_ = true;
        }
    }
    trackPos_ = 0;
    runningStatus = 0;
    return failed_ ? 0 : 1;
}
