// The fields of a 128-byte ID3v1 tag ("TAG", title 30, artist 30, album 30,
// year 4, comment 30, genre 1), as the tag dialog shows and rebuilds them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace mpegedit {

struct Id3v1Tag {
    std::string title;
    std::string artist;
    std::string album;
    std::string year;
    std::string comment;
    // The genre byte; a stored 0 reads as 255 (none).
    uint8_t genre = 255;

    // Reads the fields of a tag buffer (each text up to its first NUL byte).
    // Returns false, with empty fields, when the buffer does not start with
    // "TAG".
    bool Parse(const std::array<uint8_t, 128>& buffer);
    // A tag buffer rebuilt from zeros: "TAG", the texts cut to their field
    // sizes (30, 30, 30, 4, 30) and the genre byte (255 when it is 0).
    std::array<uint8_t, 128> Build() const;
};

} // namespace mpegedit
