// The PARTS:, PART: and PART_2: lines of the score header.
#include "notation/document/internal/text_fields.h"
#include "notation/score/part_table.h"
#include "notation/document/token_reader.h"

#include <cstdio>

// The count is padded to two places: 5 parts give "PARTS:", four spaces, " 5", a space and the
// line end.
std::string PartTable::WritePartsHeader() const
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s    %2d \r\n", "PARTS:", count_);
    return buffer;
}

// Builds two lines for part i, PART: and then PART_2:, with the fields in the order ReadPartLine
// and ReadPart2Line take them.
std::string PartTable::WritePartHeader(int i) const
{
    const Part& part = At(i);
    char buffer[128];
    // Only the low byte of the clef code is written, as a signed number: a low byte of 0xFF
    // appears as -1. The clef's extra half is not written.
    std::snprintf(buffer, sizeof buffer, "%s      %2d  %d  %2d  %2d  %1d %2d ", "PART:", part.staveId,
        static_cast<int>(static_cast<std::int8_t>(part.clef.code & 0xFF)), part.transposition.key,
        part.transposition.shift, static_cast<int>(part.flags), static_cast<int>(part.midiChannel));
    std::string line = buffer;
    // The name is appended to the string, not printed into the buffer, so the 128 characters do
    // not limit its length.
    line += part.name;
    line += "\r\n";
    std::snprintf(buffer, sizeof buffer, "%s      %2d\r\n", "PART_2:", part.part2Value);
    line += buffer;
    return line;
}

// The number goes to countRead even when it is refused, so a caller can report it. The table's
// count and the counters change only on success.
PartLineResult PartTable::ReadPartsLine(
    TokenReader& tokens, PartLineCounters& counters, std::int32_t* countRead)
{
    std::int32_t n = 0;
    const bool read = tokens.ReadInt(n);
    if (countRead != nullptr)
        *countRead = n;
    if (!read || n < 0)
        return PartLineResult::kFailed;
    if (n > kMaxParts)
        return PartLineResult::kTooMany;
    count_ = n;
    counters = PartLineCounters {};
    return PartLineResult::kOk;
}

// Fields are stored as they are read: a failure part way leaves the earlier ones changed, while
// the counter still points at the same part.
PartLineResult PartTable::ReadPartLine(TokenReader& tokens, PartLineCounters& counters)
{
    Part* part = Slot(counters.part);
    if (part == nullptr)
        return PartLineResult::kFailed;
    std::int32_t value = 0;
    if (!tokens.ReadInt(value))
        return PartLineResult::kFailed;
    part->staveId = value;
    if (!tokens.ReadInt(value))
        return PartLineResult::kFailed;
    // One number carries both halves: 0x00020003 gives code 3 and extra 2.
    part->clef.code = static_cast<std::int16_t>(value & 0xFFFF);
    part->clef.extra = static_cast<std::int16_t>((static_cast<std::uint32_t>(value) >> 16) & 0xFFFF);
    if (!tokens.ReadInt(value))
        return PartLineResult::kFailed;
    part->transposition.key = value;
    if (!tokens.ReadInt(value))
        return PartLineResult::kFailed;
    part->transposition.shift = value;
    if (!tokens.ReadInt(value))
        return PartLineResult::kFailed;
    part->flags = static_cast<std::uint32_t>(value);
    if (!tokens.ReadInt(value))
        return PartLineResult::kFailed;
    part->midiChannel = static_cast<std::uint8_t>(value & 0xFF);
    std::string name;
    tokens.ReadRestOfLine(name);
    part->name = std::string(text_fields::Trim(name));
    // The id is the part's index in reading order; the counter moves on only after a complete
    // line.
    part->id = counters.part++;
    return PartLineResult::kOk;
}

PartLineResult PartTable::ReadPart2Line(TokenReader& tokens, PartLineCounters& counters)
{
    // PART_2: lines have their own counter, so the third one belongs to the third part wherever it
    // stands among the PART: lines.
    Part* part = Slot(counters.part2);
    if (part == nullptr)
        return PartLineResult::kFailed;
    std::int32_t value = 0;
    if (!tokens.ReadInt(value))
        return PartLineResult::kFailed;
    part->part2Value = value;
    ++counters.part2;
    return PartLineResult::kOk;
}
