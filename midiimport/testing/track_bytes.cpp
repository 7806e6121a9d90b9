/*
 * Builds MIDI file images in memory. The TrackBytes calls append delta times and events to one
 * byte vector and return the object, so calls chain in the order of the music. Smf then wraps the
 * finished vectors in header and track chunks, and Riff can wrap that result again. Event values
 * are not checked and no end event is added, so a test can also build malformed tracks.
 */
#include "midiimport/testing/track_bytes.h"

namespace midiimport::testing {

namespace {
// Splits the value into groups of seven bits, lowest first, then writes them in reverse; every
// byte but the last written has its top bit set. 200 becomes 0x81 0x48. Five bytes hold any 32-bit
// value.
void PutVarLen(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    std::uint8_t tmp[5];
    int n = 0;
    tmp[n++] = v & 0x7F;
    while ((v >>= 7) != 0) {
        tmp[n++] = static_cast<std::uint8_t>((v & 0x7F) | 0x80);
    }
    while (n > 0) {
        out.push_back(tmp[--n]);
    }
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> s));
    }
}
// RIFF sizes are little-endian, unlike the lengths in the MIDI chunks.
void Put32LE(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int s = 0; s <= 24; s += 8) {
        out.push_back(static_cast<std::uint8_t>(v >> s));
    }
}
} // namespace

// Keeps the low eight bits of each value.
TrackBytes& TrackBytes::Raw(std::initializer_list<int> b)
{
    for (int x : b) {
        bytes.push_back(static_cast<std::uint8_t>(x));
    }
    return *this;
}

TrackBytes& TrackBytes::Delta(std::uint32_t d)
{
    PutVarLen(bytes, d);
    return *this;
}

// The status byte is written every time, never left to running status. A channel above 15 would
// spill into the message kind.
TrackBytes& TrackBytes::On(std::uint32_t d, int channel, int key, int velocity)
{
    Delta(d);
    return Raw({ 0x90 | channel, key, velocity });
}

TrackBytes& TrackBytes::Off(std::uint32_t d, int channel, int key, int velocity)
{
    Delta(d);
    return Raw({ 0x80 | channel, key, velocity });
}

TrackBytes& TrackBytes::Meta(std::uint32_t d, int type, const std::vector<std::uint8_t>& data)
{
    Delta(d);
    Raw({ 0xFF, type });
    PutVarLen(bytes, static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
}

TrackBytes& TrackBytes::Text(std::uint32_t d, int type, const std::string& text)
{
    return Meta(d, type, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// The denominator is given as a power of two: 6/8 is numerator 6, power 3.
TrackBytes& TrackBytes::TimeSig(std::uint32_t d, int numerator, int power)
{
    return Meta(d, 0x58, { std::uint8_t(numerator), std::uint8_t(power), 24, 8 });
}

// Flats are negative and stored in two's complement: -2 becomes 0xFE.
TrackBytes& TrackBytes::KeySig(std::uint32_t d, int sharps, int minor)
{
    return Meta(d, 0x59, { std::uint8_t(sharps), std::uint8_t(minor) });
}

// Only the low 24 bits are stored: 500000 gives 07 A1 20.
TrackBytes& TrackBytes::Tempo(std::uint32_t d, std::uint32_t us)
{
    return Meta(d, 0x51, { std::uint8_t(us >> 16), std::uint8_t(us >> 8), std::uint8_t(us) });
}

TrackBytes& TrackBytes::Program(std::uint32_t d, int channel, int program)
{
    Delta(d);
    return Raw({ 0xC0 | channel, program });
}

TrackBytes& TrackBytes::End(std::uint32_t d)
{
    return Meta(d, 0x2F, {});
}

// The length is the delta of the note-off, so a following event counts its delta from the end of
// the note.
TrackBytes& TrackBytes::Note(std::uint32_t d, int channel, int key, std::uint32_t length, int velocity)
{
    On(d, channel, key, velocity);
    return Off(length, channel, key);
}

std::vector<std::uint8_t> Smf(
    int format, int division, const std::vector<TrackBytes>& tracks, const SmfOptions& options)
{
    std::vector<std::uint8_t> out = { 'M', 'T', 'h', 'd' };
    Put32(out, options.headerLength);
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(format));
    // The announced count can differ from the chunks written below, which always follow the tracks
    // given.
    const int n = options.announcedTracks < 0 ? static_cast<int>(tracks.size()) : options.announcedTracks;
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    out.push_back(static_cast<std::uint8_t>(n));
    out.push_back(static_cast<std::uint8_t>(division >> 8));
    out.push_back(static_cast<std::uint8_t>(division));
    for (int i = 0; i < options.extraHeaderBytes; ++i) {
        out.push_back(0);
    }
    for (const TrackBytes& t : tracks) {
        out.insert(out.end(), { 'M', 'T', 'r', 'k' });
        // Added in 64 bits so that a negative delta can shorten the stated length; the bytes
        // written stay complete.
        Put32(out, static_cast<std::uint32_t>(std::int64_t(t.bytes.size()) + options.chunkLengthDelta));
        out.insert(out.end(), t.bytes.begin(), t.bytes.end());
    }
    return out;
}

std::vector<std::uint8_t> Riff(const std::vector<std::uint8_t>& smf, bool dataFirst)
{
    std::vector<std::uint8_t> body = { 'R', 'M', 'I', 'D' };
    auto chunk = [&](const char* id, const std::vector<std::uint8_t>& data) {
        body.insert(body.end(), id, id + 4);
        Put32LE(body, static_cast<std::uint32_t>(data.size()));
        body.insert(body.end(), data.begin(), data.end());
        // The pad byte keeps chunks at even offsets. It is left out of the chunk's own size but
        // counts in the RIFF size, taken from the whole body.
        if (data.size() & 1) {
            body.push_back(0);
        }
    };
    if (!dataFirst) {
        chunk("LIST", { 'I', 'N', 'F', 'O', 'x' }); // odd length: padded
    }
    chunk("data", smf);
    std::vector<std::uint8_t> out = { 'R', 'I', 'F', 'F' };
    Put32LE(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

} // namespace midiimport::testing
