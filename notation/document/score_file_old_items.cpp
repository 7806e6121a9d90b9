// Item records of score files of versions 13 to 24: the stored layouts, the
// fix-ups of the old layout and the steps from version to version.
#include "notation/document/internal/old_item_records.h"

#include "notation/model/item_tests.h"

#include <array>

namespace score_file {
namespace {

// Turns one stored item record of an old file into the word and info fields used now. ReadOldItem
// takes the raw fields off the reader, brings the item word of versions 13 to 17 into the later
// form, has FixUpOldRecord adjust records up to version 21 and ends with ConvertToCurrent. The
// order matters, since each step tests bits as the step before left them. Nothing is kept between
// records.
constexpr std::uint32_t kOldItemHidAll = 0x0E000000u; // bits 25-27
constexpr std::uint32_t kKindMask = 0xF0000000u;
constexpr std::uint32_t kCodeMask = 0xF17FFFFFu;
constexpr std::uint32_t kBarlineKind = 0xE0000000u;

std::uint32_t Kind(std::uint32_t word)
{
    return word >> 28;
}

// A kind-3 word becomes kind 0.
std::uint32_t Kind3ToKind0(std::uint32_t word)
{
    return Kind(word) == 3 ? (word & ~kKindMask) : word;
}

bool IsSpanMarker(std::uint32_t word)
{
    const NOTE note(word);
    return ItemIsSpanMarker(&note) != 0;
}

} // namespace

// k % 8 picks the style bits and k / 8 the group bits: k = 9 gives 0xE0000000 | 0x01 | 0x10 =
// 0xE0000011. A style above maxStyle or a group past 4 gives 0, which no valid k yields. maxStyle
// must lie in 0 to 5, the range of kStyle.
std::uint32_t OldBarlineWord(std::uint32_t k, int maxStyle)
{
    static constexpr std::array<std::uint32_t, 6> kStyle { 0x00, 0x01, 0x04, 0x0C, 0x08, 0x03 };
    static constexpr std::array<std::uint32_t, 5> kGroup { 0x00, 0x10, 0x90, 0x90, 0x80 };
    const std::uint32_t s = k % 8;
    const std::uint32_t g = k / 8;
    if (s > static_cast<std::uint32_t>(maxStyle) || g >= kGroup.size())
        return 0;
    return kBarlineKind | kStyle[s] | kGroup[g];
}

std::uint32_t Version13Word(std::uint16_t v)
{
    // Has to come before the plain range below, which would pass these values unchanged. 0x4518
    // becomes 0x0F000518, and ConvertToCurrent later moves the 5 in bits 8-13 to bits 16-21:
    // 0x0F050018.
    if ((v & 0x8000u) == 0 && ((v >> 5) & 7u) == 0 && ((v >> 3) & 3u) == 3) {
        std::uint32_t word = (v & 0x3FFFu) | 0x01000000u;
        if ((v & 0x4000u) != 0)
            word |= kOldItemHidAll;
        return word;
    }
    if (v > 0xFFDFu)
        return (v & 0x1Fu) | 0x0E000000u;
    if (v <= 0x7999u)
        return v & 0x7FFFu;
    if (v >= 0x8020u && v <= 0x8044u)
        return OldBarlineWord(v - 0x8020u, 4);
    // The special codes: 0x8000.. as a signed offset from 0xF0000000.
    const auto offset = static_cast<std::int16_t>(static_cast<std::uint16_t>(v - 0x8000u));
    return 0xF0000000u + static_cast<std::uint32_t>(static_cast<std::int32_t>(offset));
}

// The kind moves from bits 29-31 to 28-30, bit 28 moves to bit 24, and bits 16-27 are dropped.
// Kind 7 becomes 15 (0xF0000005 gives 0xF1000005); kind 1 becomes 0 with bits 25-27 set
// (0x20000063 gives 0x0E000003).
std::uint32_t Version14To17Word(std::uint32_t a)
{
    std::uint32_t word = a & 0xFFFFu;
    word |= ((a >> 28) & 1u) << 24;
    const std::uint32_t kind = (a >> 29) & 7u;
    word |= kind << 28;
    if (kind == 7) {
        word |= kKindMask;
    } else if (kind == 1) {
        word &= ~kKindMask;
        word |= kOldItemHidAll;
        word &= ~(0x3FE0u | 0x8000u); // bits 5-13 and 15
    }
    // Tests the stored value, since word has kind 15 by now. A zero result keeps that word:
    // 0xE0000026 has style 6 and stays 0xF0000026.
    if (a >= 0xE0000020u && a <= 0xE0000045u) {
        const std::uint32_t barline = OldBarlineWord(a - 0xE0000020u, 5);
        if (barline != 0)
            word = barline;
    }
    return word;
}

void FixUpOldRecord(ITM& item, int version, std::uint16_t& storedStep)
{
    std::uint32_t& word = item.word.w;
    std::uint32_t& first = item.info.w1;
    std::uint32_t& second = item.info.w2;
    if (word < 0x10000000u || Kind(word) == 3) {
        if (version <= 18) {
            // `flip` (bit 23) of the old layout was the accidental flag: it
            // becomes `drAc` 0 or 1.
            const std::uint32_t flag = (first >> 23) & 1u;
            first = (first & ~0x0F800000u) | (flag << 24);
        }
        if (version <= 14) {
            std::uint32_t length = ((first >> 16) & 0x3Fu) + 5;
            // The cap keeps the sum in its six bits; 60 + 5 would carry into bit 22.
            if (length >= 63)
                length = 63;
            first = (first & ~0x003F0000u) | (length << 16);
        }
    } else if (Kind(word) == 14) {
        if (version <= 17) {
            second |= 0x1000u; // `bLoc`: bracket above
            if ((word & 0x80u) != 0 && (second & 1u) != 0) {
                word |= kOldItemHidAll;
                second &= ~1u;
            }
        }
    } else if (version <= 21) {
        const std::uint32_t code = word & kCodeMask;
        if (code == 0xF0000101u || code == 0xF0000102u)
            second ^= 0x8u;
    }
    // The low half of w1 leaves the item here. From version 22 on this function is not called:
    // storedStep stays 0 and w1 stays as read.
    storedStep = static_cast<std::uint16_t>(first & 0xFFFFu);
    first &= 0xFFFF0000u;
}

void ConvertToCurrent(ITM& item, int version)
{
    std::uint32_t& word = item.word.w;
    if (version <= 21) {
        if (Kind(word) == 0 && (word & 0x01000000u) != 0) {
            word = (word & ~0x003F0000u) | (((word >> 8) & 0x3Fu) << 16);
            word &= ~(0x0000FF00u | 0x00C00000u);
        } else if (Kind(word) == 0 && ((word >> 5) & 7u) == 0) {
            word &= ~0x1F00u;
        } else if (IsSpanMarker(word)) {
            word |= kOldItemHidAll;
        }
    }
    if (version == 22 && IsSpanMarker(word))
        word |= kOldItemHidAll;
    // Comes after the kind-0 tests above, so a former kind-3 word does not lose its bits 8-12
    // there.
    if (version <= 23)
        word = Kind3ToKind0(word);
    if (version <= 24) {
        const std::uint32_t hid = word & kOldItemHidAll;
        const std::uint32_t code = word & 0xF1FFFFFFu;
        if (code == 0xF00015B1u)
            word = hid | 0xF00015C0u;
        else if (code == 0xF00015B0u)
            word = hid | 0xF00015B2u;
        // Finds work only in version 24; for earlier versions the step above has left no kind 3.
        word = Kind3ToKind0(word);
    }
}

// On false the bytes ran out and out is only partly filled. A version 13 record takes 8 bytes (2,
// 4, 2), a later one 12.
bool ReadOldItem(ByteReader& reader, int version, OldItem& out)
{
    ITM& item = out.item;
    if (version == kOldestReadableVersion) {
        std::uint16_t word = 0;
        std::uint16_t second = 0;
        if (!reader.ReadU16(word) || !reader.ReadU32(item.info.w1) || !reader.ReadU16(second))
            return false;
        item.word.w = Version13Word(word);
        item.info.w2 = second & 0x1FFFu;
    } else {
        std::uint32_t word = 0;
        if (!reader.ReadU32(word) || !reader.ReadU32(item.info.w1) || !reader.ReadU32(item.info.w2))
            return false;
        if (version <= 17)
            word = Version14To17Word(word);
        else if (version == 18)
            word &= ~0x00800000u;
        item.word.w = word;
    }
    // Read before ConvertToCurrent, which clears bit 23 in kind-0 words that have bit 24 set.
    out.continuesCell = (item.word.w & 0x00800000u) != 0;
    out.storedStep = 0;
    if (version <= 21)
        FixUpOldRecord(item, version, out.storedStep);
    ConvertToCurrent(item, version);
    return true;
}

} // namespace score_file
