// CMidiEvent: a MIDI message with its delta time, as it stands in a track.
#pragma once

#include "midiimport/byte_reader.h"
#include "midiimport/midi_message.h"

#include <cstdint>
#include <string_view>

namespace midiimport {

class CMidiEvent : public CMidiMessage {
public:
    CMidiEvent() = default;
    // A channel message: status = kind with the channel's low four bits.
    CMidiEvent(std::int32_t delta, std::uint8_t kind, int channel, std::uint8_t d1, std::uint8_t d2);
    // From a short message (status in the low byte).
    CMidiEvent(std::int32_t delta, std::uint32_t shortMessage);
    // A meta event of `type` with `length` bytes.
    CMidiEvent(std::int32_t delta, std::uint8_t type, std::size_t length, const std::uint8_t* bytes);
    // An event with a text payload (status, data 1 and the text).
    CMidiEvent(std::int32_t delta, std::uint8_t status, std::uint8_t d1, std::string_view text);
    // A marker (FF 7F) with `text`.
    static CMidiEvent Marker(std::int32_t delta, std::string_view text);

    std::int32_t Delta() const { return delta_; }
    void SetDelta(std::int32_t d) { delta_ = d; }

    // Turns the event into the placeholder "QKSXZZZ" keeping its delta.
    void MakePlaceholder();

    // Reads one event: the delta as a variable-length quantity, then the
    // message, with `runningStatus` standing in when the first byte is a data
    // byte. A meta or system-exclusive payload takes at most the bytes left
    // before the reader's limit. False when the delta or the first byte of the
    // message cannot be read.
    bool Read(ByteReader& in, std::uint8_t runningStatus);

protected:
    std::int32_t delta_ = 0;
};

// Length of a message by its status byte, status included; 0 when a payload
// follows (meta, system exclusive and undefined statuses).
int MessageLength(std::uint8_t status);

} // namespace midiimport
