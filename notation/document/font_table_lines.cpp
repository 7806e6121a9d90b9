// The LOGFONTS: line of the score file header.
#include "notation/score/font_table.h"

#include "notation/document/hex_record_table.h"
#include "notation/document/internal/file_text.h"
#include "notation/document/score_file_keywords.h"

#include <algorithm>
#include <cstring>

namespace {
// A record holds the id and reference count (2 + 2 bytes), five 32-bit font numbers (20), the
// eight single bytes (8) and the face name (32), which makes 64.
constexpr std::size_t kRecordSize = 64;
// The old layout keeps the same fields in the same order but stores the five font numbers in 16
// bits each: 4 + 10 + 8 + 32 = 54.
constexpr std::size_t kOldRecordSize = 54;
constexpr int kLastOldLayoutVersion = 15;

// Stores the low 16 bits, low byte first, whatever the byte order of the machine; higher bits of v
// are dropped.
void Put16(std::uint8_t* at, std::uint32_t v)
{
    at[0] = static_cast<std::uint8_t>(v & 0xFF);
    at[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
// Going through an unsigned value keeps the bit pattern of negative numbers: a height of -12 is
// 0xFFFFFFF4 and is stored as F4 FF FF FF, which Get32 turns back into -12.
void Put32(std::uint8_t* at, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    Put16(at, v & 0xFFFF);
    Put16(at + 2, v >> 16);
}
std::uint16_t Get16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}
std::int32_t Get32(const std::uint8_t* at)
{
    return static_cast<std::int32_t>(Get16(at) | (static_cast<std::uint32_t>(Get16(at + 2)) << 16));
}

// The eight single bytes of a LOGFONT, from italic to pitch and family.
void PutBytes(std::uint8_t* at, const LOGFONT& f)
{
    const std::uint8_t bytes[8] = { f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision,
        f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily };
    std::memcpy(at, bytes, 8);
}
void GetBytes(const std::uint8_t* at, LOGFONT& f)
{
    f.lfItalic = at[0];
    f.lfUnderline = at[1];
    f.lfStrikeOut = at[2];
    f.lfCharSet = at[3];
    f.lfOutPrecision = at[4];
    f.lfClipPrecision = at[5];
    f.lfQuality = at[6];
    f.lfPitchAndFamily = at[7];
}
void GetFace(const std::uint8_t* at, LOGFONT& f)
{
    std::memcpy(f.lfFaceName, at, LF_FACESIZE);
    // A name from the file may fill the whole array without a terminator, so the last place is
    // forced to zero and at most 31 characters count.
    f.lfFaceName[LF_FACESIZE - 1] = '\0';
}
} // namespace

// Packs the entries into one block of 64-byte records in table order, then lets the hex table
// writer spell the block out after the keyword. The offsets here must match those of the newer
// layout in ReadLine.
void FontTable::WriteLine(std::vector<std::uint8_t>& out) const
{
    std::vector<std::uint8_t> records(entries_.size() * kRecordSize);
    std::uint8_t* at = records.data();
    for (const FontEntry& e : entries_) {
        Put16(at, e.id);
        Put16(at + 2, e.referenceCount);
        const LOGFONT& f = e.font;
        Put32(at + 4, f.lfHeight);
        Put32(at + 8, f.lfWidth);
        Put32(at + 12, f.lfEscapement);
        Put32(at + 16, f.lfOrientation);
        Put32(at + 20, f.lfWeight);
        PutBytes(at + 24, f);
        std::memcpy(at + 32, f.lfFaceName, LF_FACESIZE);
        at += kRecordSize;
    }
    file_text::Append(out, Keyword(HeaderSection::kLogFonts));
    file_text::Append(out, "     ");
    WriteHexRecordTable(out, records, kRecordSize, growBy_);
    file_text::Append(out, "\r\n");
}

// Replaces the entries by those of the line, with the record layout chosen by the file version,
// and then restores the order by id with one entry per id. The clean-up also runs when the table
// breaks off, so the entries read until then stay usable although the result is false.
bool FontTable::ReadLine(TokenReader& tokens, int version, bool* recordsMissing)
{
    entries_.clear();
    bool complete = false;
    if (version > kLastOldLayoutVersion) {
        // Any record size from 1 to 64 is accepted. The callback still gets 64 bytes, zero-filled
        // after the file's own, so the fixed offsets stay in range and fields that a short record
        // lacks read as 0.
        complete = ReadHexRecordTable(tokens, 1, kRecordSize, [this](std::span<const std::uint8_t> r) {
            FontEntry e;
            e.id = Get16(&r[0]);
            // This leaves the callback only: the record is skipped and the reading goes on with
            // the next one.
            if (e.id == kNoFont)
                return;
            e.referenceCount = Get16(&r[2]);
            e.font.lfHeight = Get32(&r[4]);
            e.font.lfWidth = Get32(&r[8]);
            e.font.lfEscapement = Get32(&r[12]);
            e.font.lfOrientation = Get32(&r[16]);
            e.font.lfWeight = Get32(&r[20]);
            GetBytes(&r[24], e.font);
            GetFace(&r[32], e.font);
            entries_.push_back(e);
        }, recordsMissing);
    } else {
        // Old records must have at least their 54 bytes; up to 64 are accepted, and whatever
        // follows byte 54 is not looked at.
        complete = ReadHexRecordTable(
            tokens, kOldRecordSize, kRecordSize, [this](std::span<const std::uint8_t> r) {
                FontEntry e;
                e.id = Get16(&r[0]);
                e.referenceCount = Get16(&r[2]);
                // The cast to a signed 16-bit type carries the sign into the wider field: 0xFFF4
                // becomes -12, where the plain unsigned value would give 65524.
                e.font.lfHeight = static_cast<std::int16_t>(Get16(&r[4]));
                e.font.lfWidth = static_cast<std::int16_t>(Get16(&r[6]));
                e.font.lfEscapement = static_cast<std::int16_t>(Get16(&r[8]));
                e.font.lfOrientation = static_cast<std::int16_t>(Get16(&r[10]));
                e.font.lfWeight = static_cast<std::int16_t>(Get16(&r[12]));
                GetBytes(&r[14], e.font);
                GetFace(&r[22], e.font);
                entries_.push_back(e);
            }, recordsMissing);
    }
    const auto byId = [](const FontEntry& a, const FontEntry& b) { return a.id < b.id; };
    // The sort must be stable because unique keeps the first entry of each run of equal ids. Ids
    // 3, 1, 3 become 1, 3, 3 and then 1, 3, where the 3 left is the one that came first in the
    // file.
    if (!std::is_sorted(entries_.begin(), entries_.end(), byId))
        std::stable_sort(entries_.begin(), entries_.end(), byId);
    entries_.erase(std::unique(entries_.begin(), entries_.end(),
                       [](const FontEntry& a, const FontEntry& b) { return a.id == b.id; }),
        entries_.end());
    return complete;
}
