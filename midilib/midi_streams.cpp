// Exported functions that create, delete and frame MIDI streams, and their clocks.
#include "midilib/midi_output.h"

#include "platform/midi/midi_out.h"

#include <cstring>
#include <new>

namespace {
// Gives null for a null stream and for one that is not a file, such as a CMidiBuffer, so callers
// need to test only one pointer.
CMidiFile* AsFile(CMidiStream* stream)
{
    return dynamic_cast<CMidiFile*>(stream);
}

// Turns a result into 0 once a file stream has failed; other streams pass the result through
// unchanged.
int FramingResult(CMidiStream* stream, int result)
{
    const CMidiFile* file = AsFile(stream);
    return (file != nullptr && file->Failed()) ? 0 : result;
}
} // namespace

namespace {
// Kept outside the stream because the stream is already deleted when its user asks for the reason.
// One per thread; a later success does not clear it.
thread_local std::string t_lastFileError;
} // namespace

CMidiFile* MidiOutputFileCreate(const char* name)
{
    auto* file = new (std::nothrow) CMidiFile;
    if (file == nullptr)
        return nullptr;
    // A null name skips Open and returns a stream without an opened file.
    if (name != nullptr && file->Open(name) == 0) {
        t_lastFileError = file->Reason();
        delete file;
        return nullptr;
    }
    return file;
}

// Finish runs before the delete because a destructor cannot return its outcome. A stream that is
// not a file is deleted too, but gives 0 and leaves the last error as it was.
int MidiOutputFileDelete(CMidiStream* stream)
{
    if (stream == nullptr)
        return 0;
    CMidiFile* file = AsFile(stream);
    const int ok = (file != nullptr && file->Finish()) ? 1 : 0;
    if (ok == 0 && file != nullptr)
        t_lastFileError = file->Reason();
    delete stream;
    return ok;
}

std::string MidiOutputFileLastError()
{
    return t_lastFileError;
}

void MidiStreamDelete(CMidiStream** p)
{
    if (p == nullptr)
        return;
    delete *p;
    *p = nullptr;
}

std::string MidiOutputProposedFilename(const char* name)
{
    if (name == nullptr)
        return {};
    const std::string path(name);
    const std::size_t slash = path.find_last_of('/');
    // The extension must lie in the last path component: "dir/song.abc" gives "dir/song.mid",
    // while "a.b/song" gives the empty string because its dot precedes the slash.
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < start)
        return {};
    return path.substr(0, dot + 1) + "mid";
}

int MidiOutputHeaderChunk(CMidiStream* stream, int format, int trackCount, int division)
{
    if (stream == nullptr)
        return 0;
    // Only the low 16 bits count, so 65536 also becomes 96. Zero must not reach stream->division,
    // because Advance divides by it.
    std::uint16_t d = static_cast<std::uint16_t>(division & 0xFFFF);
    if (d == 0)
        d = 96;
    stream->WriteHeaderTag();
    // The chunk length: three 16-bit fields follow.
    stream->Write32(6);
    stream->Write16(static_cast<std::uint16_t>(format));
    stream->Write16(static_cast<std::uint16_t>(trackCount));
    stream->Write16(d);
    stream->division = d;
    return FramingResult(stream, 1);
}

int MidiOutputTrackStart(CMidiStream* stream)
{
    return stream == nullptr ? 0 : stream->TrackStart();
}

int MidiOutputTrackEnd(CMidiStream* stream)
{
    return stream == nullptr ? 0 : stream->TrackEnd();
}

unsigned MidiOutputGetDeltaTime(CMidiStream* stream)
{
    return stream == nullptr ? 0 : stream->pendingTicks;
}

unsigned MidiOutputGetTimeNow(CMidiStream* stream)
{
    return stream == nullptr ? 0 : stream->elapsedTicks + stream->pendingTicks;
}

unsigned MidiOutputGetTimeNowMs(CMidiStream* stream)
{
    return stream == nullptr ? 0 : stream->NowMs();
}

int MidiTicksPerCrotchet(CMidiStream* stream)
{
    return stream == nullptr ? 96 : stream->division;
}
int MidiTicksPerQuaver(CMidiStream* stream)
{
    return MidiTicksPerCrotchet(stream) / 2;
}
int MidiTicksPerHDSQ(CMidiStream* stream)
{
    // Truncates: 96 gives 6, and a division below 16 gives 0.
    return MidiTicksPerCrotchet(stream) / 16;
}

unsigned MidiValueTicks(int value, unsigned short division)
{
    // A value of 16 is one crotchet: 8 at division 96 gives 48 ticks. Multiplying first keeps the
    // fraction until the final truncation.
    return static_cast<unsigned>(value) * division / 16u;
}

int MidiOutDeviceCount()
{
    return MidiOut::DeviceCount();
}
