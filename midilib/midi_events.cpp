// Channel selection, controllers, program changes and meta events.
#include "midilib/midi_output.h"

#include <cstring>

namespace {
// All eight text functions end here and differ only in the meta type they pass. The bytes go out
// as given, with no character conversion and without the terminating zero.
int TextEvent(CMidiStream* stream, int type, const char* text)
{
    if (stream == nullptr || text == nullptr || *text == '\0')
        return 0;
    // Keeps 28 bits, the most that four 7-bit groups of a variable-length number can carry.
    const std::size_t length = std::strlen(text) & 0x0FFFFFFF;
    stream->EmitMeta(type, static_cast<std::uint32_t>(length), reinterpret_cast<const std::uint8_t*>(text));
    return 1;
}
} // namespace

unsigned char MidiOutputToChannel(CMidiStream* stream, int channel)
{
    if (stream == nullptr)
        return 0;
    // Only the low byte is tested: 0x105 selects channel 5, while 16 leaves the current channel as
    // it was. Holding the channel to 0-15 matters because it is ORed into the low half of status
    // bytes.
    if ((channel & 0xFF) <= 15)
        stream->channel = static_cast<std::uint8_t>(channel & 0xFF);
    return stream->channel;
}

int MidiOutputControlChange(CMidiStream* stream, int controller, int value)
{
    if (stream == nullptr)
        return 0;
    // The casts only drop higher bits, so callers must keep both numbers within 0-127 for valid
    // data bytes.
    stream->EmitChannel(static_cast<std::uint8_t>(0xB0 | stream->channel),
        static_cast<std::uint8_t>(controller), static_cast<std::uint8_t>(value), 2, true);
    return 1;
}

int MidiOutputChannelVolumeMSB(CMidiStream* stream, int value)
{
    return MidiOutputControlChange(stream, 7, value);
}
int MidiOutputChannelVolumeLSB(CMidiStream* stream, int value)
{
    // The fine half of a controller sits 32 above its coarse half: 7 + 32 = 39, and likewise 10 +
    // 32 = 42 for pan.
    return MidiOutputControlChange(stream, 39, value);
}
int MidiOutputChannelPanMSB(CMidiStream* stream, int value)
{
    return MidiOutputControlChange(stream, 10, value);
}
int MidiOutputChannelPanLSB(CMidiStream* stream, int value)
{
    return MidiOutputControlChange(stream, 42, value);
}

int MidiOutputPrgChange(CMidiStream* stream, int program)
{
    if (stream == nullptr || (program & 0x80) != 0)
        return 0;
    // A program change has one data byte; the 0 merely fills the unused second place.
    stream->EmitChannel(
        static_cast<std::uint8_t>(0xC0 | stream->channel), static_cast<std::uint8_t>(program), 0, 1, true);
    return 1;
}

int MidiOutputTempo(CMidiStream* stream, int microsecondsPerCrotchet, int write)
{
    if (stream == nullptr)
        return 0;
    const auto value = static_cast<std::uint32_t>(microsecondsPerCrotchet);
    if ((write & 0xFF) != 0) {
        // High byte first: 500000 is 0x07A120 and becomes 07 A1 20.
        const std::uint8_t data[3] = { static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value) };
        stream->EmitMeta(0x51, 3, data);
    }
    // Set after the event, so the stream still holds the old tempo while the event is emitted.
    stream->tempo = value;
    return 1;
}

int MidiOutputSxwTempo(CMidiStream* stream, int beatLength, int beatsPerMinute, int write)
{
    // Two 16-bit factors cannot overflow the unsigned 32-bit product. A crotchet beat (16) at 120
    // per minute gives 1920, and 960000000 / 1920 = 500000 microseconds per crotchet.
    const std::uint32_t product = static_cast<std::uint32_t>(static_cast<std::uint16_t>(beatLength))
        * static_cast<std::uint16_t>(beatsPerMinute);
    if (stream == nullptr || product == 0)
        return 0;
    return MidiOutputTempo(stream, static_cast<int>(960000000u / product), write);
}

int MidiOutputTimeSig(CMidiStream* stream, int numerator, int denominatorPower, int beatLength)
{
    if (stream == nullptr)
        return 0;
    // MIDI counts 24 clocks to a crotchet of 16 64ths, hence the factor 3/2: a dotted crotchet of
    // 24 gives 36.
    const std::uint32_t clocks = static_cast<std::uint16_t>(beatLength) * 3u / 2u;
    const std::uint8_t data[4] = { static_cast<std::uint8_t>(numerator),
        static_cast<std::uint8_t>(denominatorPower), static_cast<std::uint8_t>(clocks), 8 };
    stream->EmitMeta(0x58, 4, data);
    return 1;
}

int MidiOutputKeySig(CMidiStream* stream, int sharpsOrFlats, int minor)
{
    if (stream == nullptr)
        return 0;
    // Flats are negative and keep their two's complement byte: -3 becomes 0xFD.
    const std::uint8_t data[2]
        = { static_cast<std::uint8_t>(sharpsOrFlats), static_cast<std::uint8_t>(minor != 0 ? 1 : 0) };
    stream->EmitMeta(0x59, 2, data);
    return 1;
}

int MidiOutputText(CMidiStream* stream, const char* text)
{
    return TextEvent(stream, 1, text);
}
int MidiOutputCopyright(CMidiStream* stream, const char* text)
{
    return TextEvent(stream, 2, text);
}
int MidiOutputTrackName(CMidiStream* stream, const char* text)
{
    return TextEvent(stream, 3, text);
}
int MidiOutputInstrument(CMidiStream* stream, const char* text)
{
    return TextEvent(stream, 4, text);
}
int MidiOutputLyric(CMidiStream* stream, const char* text)
{
    return TextEvent(stream, 5, text);
}
int MidiOutputMarker(CMidiStream* stream, const char* text)
{
    return TextEvent(stream, 6, text);
}
int MidiOutputCuePoint(CMidiStream* stream, const char* text)
{
    return TextEvent(stream, 7, text);
}
int MidiOutputProprietaryText(CMidiStream* stream, const char* text)
{
    return TextEvent(stream, 127, text);
}

int MidiOutputMarkMidi(CMidiStream* stream)
{
    if (stream == nullptr)
        return 0;
    const std::uint8_t data[3] = { 0x00, 0x00, 0x41 };
    stream->EmitMeta(0x7F, 3, data);
    return 1;
}
