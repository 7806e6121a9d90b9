// The standard MIDI file writer: chunk tags, big-endian values, variable-length
// deltas and the track length patch, written through the safe writer, which
// puts the file in place when the stream closes cleanly.
#include "midilib/midi_file.h"

// Closing here still puts a good file in place, but the result is lost; call Finish() first when
// it matters.
CMidiFile::~CMidiFile()
{
    Finish();
}

int CMidiFile::Open(const char* name)
{
    if (name == nullptr || *name == '\0' || output_.IsOpen())
        return 0;
    if (!output_.Open(name))
        return 0;
    // Clears what an earlier file left behind, so a failure there does not block this one.
    bytes_.clear();
    failed_ = false;
    trackPos_ = 0;
    return 1;
}

bool CMidiFile::Finish()
{
    if (!output_.IsOpen())
        return false;
    // Commit() runs only when the last flush succeeded, so a file with a failed write never
    // replaces the target.
    const bool ok = Flush() && output_.Commit();
    output_.Discard();
    bytes_.clear();
    bytes_.shrink_to_fit();
    if (!ok)
        failed_ = true;
    return ok;
}

void CMidiFile::Close()
{
    Finish();
}

bool CMidiFile::Flush()
{
    // A failure sticks: later bytes are dropped, not written after a gap.
    if (!failed_ && !bytes_.empty() && !output_.Write(bytes_))
        failed_ = true;
    bytes_.clear();
    return !failed_;
}

void CMidiFile::WriteRaw(const void* data, std::size_t n)
{
    // Writing with no file open counts as a failure, which TrackStart() and TrackEnd() then report
    // as 0.
    if (!output_.IsOpen()) {
        failed_ = true;
        return;
    }
    if (failed_)
        return;
    bytes_.append(static_cast<const char*>(data), n);
    if (bytes_.size() >= kBufferBytes)
        Flush();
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

// Splits off 7-bit groups from the low end, then writes them in reverse with 0x80 on all but the
// last. 480 gives the groups 60 and 03 and is written as 83 60; 0 still yields one byte.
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

// Leaves pendingTicks unchanged; clearing it is not done here.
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
    // The tag may still be in the buffer, so its bytes count too. After a 14-byte header chunk and
    // the 4-byte tag the position is 18.
    trackPos_ = output_.IsOpen() && !failed_ ? static_cast<std::size_t>(output_.Size()) + bytes_.size() : 0;
    Write32(0); // length placeholder
    ResetTiming();
    return failed_ ? 0 : 1;
}

int CMidiFile::TrackEnd()
{
    // Must come first, so that the end-of-track event is counted in the chunk length.
    CMidiStream::TrackEnd();
    // The placeholder and the track's tail must have left the buffer before the size is taken and
    // the length patched.
    if (Flush() && trackPos_ > 0) {
        const auto end = static_cast<std::size_t>(output_.Size());
        // The 4 bytes of the length field do not count: position 18 and end 26 give a length of 4.
        const std::uint32_t length = static_cast<std::uint32_t>(end - trackPos_ - 4);
        const std::uint8_t b[4] = { static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
            static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length) };
        if (end < trackPos_ + 4 || !output_.WriteAt(static_cast<std::int64_t>(trackPos_), b, 4))
            failed_ = true;
    }
    trackPos_ = 0;
    runningStatus = 0;
    return failed_ ? 0 : 1;
}
