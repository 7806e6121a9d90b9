// The optional warnings: messages the user may switch off for good, each with
// a bit of the OptionalWarnings preference. Pure functions; thread-safe.
#pragma once

#include <cstdint>
#include <string>

// The bit of an optional message: 12001 -> 0x01, 10002 -> 0x08, 15036 -> 0x10,
// 12010 -> 0x20, 15037 -> 0x40, 15039 -> 0x80; 0 for any other id.
std::uint32_t OptionalWarningBit(std::int32_t messageId);
// The text of an optional warning by bit (0x02 and 0x04 are the MIDI device
// messages with "not available."); empty for other bits.
std::string OptionalWarningText(std::uint32_t bit);
