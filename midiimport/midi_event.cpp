/*
 * Makes MIDI events from given values and reads them from the bytes of a track. MessageLength
 * steers the reading: it gives the size of a message from its status byte, and 0 sends Read down
 * the path for a length-prefixed payload. Text, meta and system-exclusive content is owned by the
 * event as a CMidiData.
 */
#include "midiimport/midi_event.h"

#include <algorithm>
#include <vector>

namespace midiimport {

CMidiEvent::CMidiEvent(std::int32_t delta, std::uint8_t kind, int channel, std::uint8_t d1, std::uint8_t d2)
    : delta_(delta)
{
    // The masks keep the two halves apart: kind 0x90 on channel 3 gives 0x93, and channel 17 wraps
    // to 1.
    status_ = static_cast<std::uint8_t>((kind & 0xF0) | (channel & 0x0F));
    data1_ = d1;
    data2_ = d2;
}

CMidiEvent::CMidiEvent(std::int32_t delta, std::uint32_t shortMessage)
    : delta_(delta)
{
    SetShortMessage(shortMessage);
}

CMidiEvent::CMidiEvent(std::int32_t delta, std::uint8_t type, std::size_t length, const std::uint8_t* bytes)
    : delta_(delta)
{
    status_ = 0xFF;
    data1_ = type;
    // Null bytes give an empty payload, whatever the length says.
    SetPayload(std::make_unique<CMidiData>(bytes, bytes ? length : 0));
}

CMidiEvent::CMidiEvent(std::int32_t delta, std::uint8_t status, std::uint8_t d1, std::string_view text)
    : delta_(delta)
{
    status_ = status;
    data1_ = d1;
    SetPayload(std::make_unique<CMidiData>(text));
}

CMidiEvent CMidiEvent::Marker(std::int32_t delta, std::string_view text)
{
    return CMidiEvent(delta, 0xFF, kMetaSequencer, text);
}

// The delta stays, so the events after this one keep their times.
void CMidiEvent::MakePlaceholder()
{
    status_ = 0xFF;
    data1_ = kMetaSequencer;
    data2_ = 0;
    spare_ = 0;
    SetPayload(std::make_unique<CMidiData>(kMarkerDead));
}

int MessageLength(std::uint8_t status)
{
    if (status >= 0x80 && status < 0xF0) {
        std::uint8_t kind = status & 0xF0;
        return (kind == kProgramChange || kind == kChannelPressure) ? 2 : 3;
    }
    switch (status) {
    case 0xF1:
    case 0xF3:
        return 2;
    case 0xF2:
        return 3;
    case 0xF6:
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
        return 1;
    default:
        return 0;
    }
}

bool CMidiEvent::Read(ByteReader& in, std::uint8_t runningStatus)
{
    std::int64_t delta = in.ReadVarLen();
    if (delta < 0) {
        return false;
    }
    delta_ = static_cast<std::int32_t>(delta);
    payload_.reset();
    std::uint8_t first = 0;
    if (!in.ReadByte(first)) {
        return false;
    }
    // A first byte below 0x80 is already data 1. With running status 0x90, the bytes 00 3C 40 read
    // as delta 0, data 1 0x3C and data 2 0x40.
    bool running = first < 0x80;
    status_ = running ? runningStatus : first;
    data1_ = data2_ = spare_ = 0;
    int length = MessageLength(status_);
    if (length == 0) {
        if (status_ == 0xFF) {
            in.ReadByte(data1_);
        }
        std::int64_t n = in.ReadVarLen();
        if (n > 0) {
            // Cut before the buffer is made, so a huge stated length allocates no more than the
            // bytes left.
            std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(n), in.Remaining());
            std::vector<std::uint8_t> bytes(take);
            in.ReadBytes(bytes.data(), take);
            payload_ = std::make_unique<CMidiData>(bytes.data(), take);
        }
    } else if (running) {
        data1_ = first;
        if (length == 3) {
            in.ReadByte(data2_);
        }
    } else {
        if (length >= 2) {
            in.ReadByte(data1_);
        }
        if (length >= 3) {
            in.ReadByte(data2_);
        }
    }
    ClassifyMarker();
    return true;
}

} // namespace midiimport
