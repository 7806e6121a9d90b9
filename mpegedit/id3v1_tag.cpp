/*
 * Converts a 128-byte tag block to text fields and back, with one table of member pointers,
 * offsets and sizes driving both directions, so that reading and writing agree on where each text
 * lies.
 */
#include "mpegedit/id3v1_tag.h"

#include <algorithm>
#include <cstring>

namespace mpegedit {

namespace {

struct Field {
    std::string Id3v1Tag::*text;
    size_t at;
    size_t size;
};

constexpr Field kFields[] = {
    { &Id3v1Tag::title, 3, 30 },
    { &Id3v1Tag::artist, 33, 30 },
    { &Id3v1Tag::album, 63, 30 },
    { &Id3v1Tag::year, 93, 4 },
    { &Id3v1Tag::comment, 97, 30 },
};

} // namespace

bool Id3v1Tag::Parse(const std::array<uint8_t, 128>& buffer)
{
    *this = Id3v1Tag {};
    if (std::memcmp(buffer.data(), "TAG", 3) != 0)
        return false;
    for (const Field& field : kFields) {
        const auto* begin = reinterpret_cast<const char*>(buffer.data() + field.at);
        this->*field.text = std::string(begin, std::find(begin, begin + field.size, '\0'));
    }
    genre = buffer[127] == 0 ? 255 : buffer[127];
    return true;
}

std::array<uint8_t, 128> Id3v1Tag::Build() const
{
    std::array<uint8_t, 128> buffer {};
    std::memcpy(buffer.data(), "TAG", 3);
    for (const Field& field : kFields) {
        const std::string& text = this->*field.text;
        // A text that fills its field gets no NUL after it, and Parse then stops at the field's
        // size; a shorter one is ended by the zeros the buffer starts with.
        std::memcpy(buffer.data() + field.at, text.data(), std::min(text.size(), field.size));
    }
    buffer[127] = genre == 0 ? 255 : genre;
    return buffer;
}

} // namespace mpegedit
