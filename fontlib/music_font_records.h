// The records a music font object is built from and the records its
// whole-note, tempo and key-signature drawings take.
//
// All fields are 32-bit, in the order the notation program fills them.
#pragma once

#include <cstdint>

// A music font family: font id (0 the bitmap system font, 1 the TrueType
// music font), size (the cell height in device units: one pitch step), width
// scale in thousandths (0 = natural; only its low 16 bits are used) and the
// cue ratio (the score drawer always passes 3/4).
struct MUSICFONTFAMILYSPEC {
    std::int32_t fontId = 0;
    std::int32_t size = 0;
    std::int32_t widthScale = 0;
    std::int32_t cueNum = 3;
    std::int32_t cueDen = 4;
};

// A music font: the first two fields of MUSICFONTFAMILYSPEC.
struct MUSICFONTSPEC {
    std::int32_t fontId = 0;
    std::int32_t size = 0;
};

// A note drawn from parts. stemLength > 0 draws the stem up from the head,
// zero or less down (device units); codes are symbol codes, 0 for none.
struct MUSICFONTNOTESPEC {
    std::int32_t stemLength = 0;
    std::int32_t stemFlag = 0;
    std::int32_t headCode = 0;
    std::int32_t flagCode = 0;
    std::int32_t dotCode = 0;
    std::int32_t set = 0;
};

// A tempo mark: the beat note and the beats per minute.
struct MUSICFONTTEMPOSPEC {
    MUSICFONTNOTESPEC note;
    std::int32_t beatsPerMinute = 0;
};

// A key signature: the accidental's symbol code and the vertical offset of
// each accidental in cell heights upwards from the reference point.
struct MUSICFONTKEYSPEC {
    static constexpr int kMaxAccidentals = 7;
    std::int32_t accidentalCode = 0;
    std::int32_t offsets[kMaxAccidentals] = {};
};
static_assert(sizeof(MUSICFONTKEYSPEC) == 32, "a key set is 32 bytes");
