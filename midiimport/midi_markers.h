// The proprietary marker events the analysis writes into the tracks.
//
// A marker is a sequencer-specific meta event (FF 7F) whose payload is ASCII
// text beginning with "QKSX" and a three-letter tag: a bar line ("QKSXBAR"),
// a note-off or note-on inserted where a note is cut at a bar line
// ("QKSXEVT 90 3c"), a key, time or tempo signature placed by the analysis
// ("QKSXMTA 59 fd 00", "QKSXMTA 58 03 02 18 08", "QKSXMTA 51 07 a1 20") and a
// placeholder for an event taken out ("QKSXZZZ").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace midiimport {

inline constexpr std::string_view kMarkerBar = "QKSXBAR";
inline constexpr std::string_view kMarkerEvent = "QKSXEVT";
inline constexpr std::string_view kMarkerMeta = "QKSXMTA";
inline constexpr std::string_view kMarkerDead = "QKSXZZZ";

// What a marker's text says (see CMidiMessage::MarkerKind).
enum class MarkerKind : std::uint8_t {
    None, // not a marker (no FF 7F event)
    Other, // FF 7F with some other text
    Bar,
    NoteEvent, // "QKSXEVT" with a note-off or note-on status
    KeySig,
    TimeSig,
    Tempo,
    OtherMeta, // "QKSXMTA" with an unknown type
    Dead,
};

// Marker texts as written: "%s %2x %02x", "%s %02x %02x %02x" and
// "%s %02x %02x %02x %02x %02x".
std::string NoteMarkerText(std::uint8_t status, std::uint8_t key);
std::string KeyMarkerText(int sharps, int minor);
std::string TimeMarkerText(int numerator, int power, int clocks, int n32);

// Reads up to `max` blank-separated hexadecimal numbers after the first seven
// characters of `text` into `out` (as sscanf with " %x %x ..." would: reading
// stops at the first missing number; numbers not read stay 0). Returns how
// many were read.
int ReadMarkerNumbers(std::string_view text, unsigned* out, int max);

} // namespace midiimport
