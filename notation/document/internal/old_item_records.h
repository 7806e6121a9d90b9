// The item records of score files of versions 13 to 24 and their conversion
// to the current item layout. A stored record is read in the layout of its
// version and then passes through one step per later format change, so that
// nothing beyond the reader ever sees an old layout.
//
// Stored records: version 13 a 16-bit word and a 6-byte info (32-bit first
// word, 16-bit second word); versions 14 to 24 a 32-bit word and an 8-byte
// info. Pure functions; thread-safe.
#pragma once

#include "notation/document/internal/score_file_format.h"
#include "notation/model/byte_reader.h"
#include "notation/model/itm.h"

#include <cstddef>
#include <cstdint>

namespace score_file {

// The last version whose bodies are plain sequences of item records.
inline constexpr int kLastRecordFramedVersion = 20;

// One converted record and what its cell needs of the stored one.
struct OldItem {
    ITM item; // in the current layout
    // The low 16 bits of the first info word after the fix-ups of the old
    // layout, before they were cleared (the stored step of record-framed
    // bodies).
    std::uint16_t storedStep = 0;
    // Bit 23 of the word as read (before the version steps): set on a
    // record that continues the current cell in record-framed bodies.
    bool continuesCell = false;
};

// Reads one stored record of a version 13 to 24 and converts it; false on a
// short read (nothing is valid then).
bool ReadOldItem(ByteReader& reader, int version, OldItem& out);

// The word conversions of the reading step.
std::uint32_t Version13Word(std::uint16_t stored);
std::uint32_t Version14To17Word(std::uint32_t stored);
// A bar-line code of the old layouts: k = code - base, s = k % 8, g = k / 8
// turned into a bar-line word; `maxStyle` is 4 for version 13 and 5 for
// versions 14 to 17. 0 when s is beyond maxStyle or g beyond 4.
std::uint32_t OldBarlineWord(std::uint32_t k, int maxStyle);
// The fix-ups of a record read in its old layout (versions 13 to 21),
// nOffset included.
void FixUpOldRecord(ITM& item, int version, std::uint16_t& storedStep);
// The version steps from `version` (13..24) to the current layout.
void ConvertToCurrent(ITM& item, int version);

} // namespace score_file
