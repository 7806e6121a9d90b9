/*
 * Packs up to three instruments' keys and marks into two words, eight bits per key and four per
 * mark code. Set fills them from arrays, FromBytes from stored bytes. Key and MarkCode both test
 * KeyByte, so an instrument with no key borrows instrument 1's key and mark together.
 */
#include "notation/score/percussion_entry.h"

int PercussionMarkCode(char c)
{
    switch (c) {
    case '+':
        return 1;
    case 'o':
        return 2;
    case 'm':
        return 3;
    case 'r':
        return 4;
    default:
        return 0;
    }
}

int PercussionMarkValue(int code)
{
    return code == 1 ? 2048 : code == 2 ? 1024 : 0;
}

void PercussionEntry::Set(const int* keyValues, const char* markChars, int n)
{
    *this = PercussionEntry {};
    // A zero or negative n skips the loop and leaves the default entry.
    const int count = n < 3 ? n : 3;
    for (int k = 0; k < count; ++k) {
        const std::uint32_t key = keyValues ? static_cast<std::uint32_t>(keyValues[k]) & 0xFFu : 0u;
        const std::uint32_t code
            = markChars ? static_cast<std::uint32_t>(PercussionMarkCode(markChars[k])) : 0u;
        // The field is cleared first because byte 0 starts at 128: OR-ing in key 60 alone would
        // give 188.
        keys = (keys & ~(0xFFu << (8 * k))) | (key << (8 * k));
        marks = (marks & ~(0xFu << (4 * k))) | (code << (4 * k));
    }
}

int PercussionEntry::KeyByte(int k) const
{
    if (k < 0 || k > 2)
        return kNoPercussionKey;
    return static_cast<int>((keys >> (8 * k)) & 0xFFu);
}

int PercussionEntry::Key(int k) const
{
    if (k == 0)
        return KeyByte(0);
    if (k == 1 || k == 2) {
        const int key = KeyByte(k);
        return key != 0 ? key : KeyByte(0);
    }
    return kNoPercussionKey;
}

int PercussionEntry::MarkCode(int k) const
{
    if (k < 0 || k > 2)
        return 0;
    // The key byte decides, so a mark stored beside a zero key is ignored.
    const int source = (k > 0 && KeyByte(k) == 0) ? 0 : k;
    return static_cast<int>((marks >> (4 * source)) & 0xFu);
}

int PercussionEntry::MarkValue(int k) const
{
    if (k < 0 || k > 2)
        return 0;
    return PercussionMarkValue(MarkCode(k));
}

std::array<std::uint8_t, 8> PercussionEntry::ToBytes() const
{
    std::array<std::uint8_t, 8> bytes {};
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>((keys >> (8 * i)) & 0xFFu);
        bytes[4 + i] = static_cast<std::uint8_t>((marks >> (4 * i)) & 0xFu);
    }
    return bytes;
}

void PercussionEntry::FromBytes(const std::uint8_t* bytes)
{
    keys = 0;
    std::uint32_t low = 0;
    for (int i = 0; i < 4; ++i) {
        keys |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
        // Without the mask, a byte of 0x12 would spill into the next instrument's code.
        low |= static_cast<std::uint32_t>(bytes[4 + i] & 0xFu) << (4 * i);
    }
    marks = (marks & 0xFFFF0000u) | low;
}
