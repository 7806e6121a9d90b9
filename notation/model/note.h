// The 32-bit item word NOTE, its bit fields and the special item codes.
//
// Every score item is one 32-bit word whose top four bits (`ctg`) give its
// kind; the fields below are read and written with masks and shifts only.
// Bit 0 is the least significant bit. Plain value type, no state.
#pragma once

#include <cstdint>

// One bit field of a 32-bit word: `width` bits starting at bit `shift`.
struct BitField {
    unsigned shift;
    unsigned width;

    constexpr std::uint32_t Mask() const
    {
        return ((width >= 32) ? 0xFFFFFFFFu : ((1u << width) - 1u)) << shift;
    }
    constexpr std::uint32_t Get(std::uint32_t w) const { return (w & Mask()) >> shift; }
    constexpr std::uint32_t Set(std::uint32_t w, std::uint32_t v) const
    {
        return (w & ~Mask()) | ((v << shift) & Mask());
    }
};

// Field layout of the item word (the labels are the system's own field names).
namespace field {
inline constexpr BitField typ { 0, 3 }; // note value 0 breve .. 7 hemidemisemiquaver
inline constexpr BitField dot { 3, 2 }; // 0 none, 1 dotted, 2 double dotted, 3 whole-bar / chord name
inline constexpr BitField scl { 5, 3 }; // scale step 1-7, 0 = rest
inline constexpr BitField oct { 8, 3 }; // octave 0-7 (notes)
inline constexpr BitField vrt { 8, 5 }; // rests: signed 5-bit vertical offset in stave spaces
inline constexpr BitField acc { 11, 2 }; // 0 as in scale, 1 sharpened, 2 flattened
inline constexpr BitField tie { 13, 1 };
inline constexpr BitField tjn { 14, 1 }; // tail join (beaming), not a tie
inline constexpr BitField tdr { 15, 1 }; // tie direction: 1 above
inline constexpr BitField res { 16, 8 };
inline constexpr BitField bts { 16, 6 }; // whole-bar items: number of beats
inline constexpr BitField vlu { 16, 5 }; // grace notes: playing duration - 1
inline constexpr BitField wbr { 24, 1 }; // whole-bar flag (kind 0)
inline constexpr BitField hid { 25, 3 }; // hide level; 7 = ghost
inline constexpr BitField ctg { 28, 4 }; // kind

// Lyric words (kind 5)
inline constexpr BitField lsy { 0, 1 };
inline constexpr BitField hld { 1, 1 };
inline constexpr BitField lyl { 2, 6 };
inline constexpr BitField edt { 13, 1 };
inline constexpr BitField bld { 14, 1 };
inline constexpr BitField ita { 15, 1 };

// Ornaments (kind 13)
inline constexpr BitField orn { 0, 4 };
inline constexpr BitField acc1 { 4, 3 };
inline constexpr BitField acv1 { 7, 1 };
inline constexpr BitField acc2 { 8, 3 };
inline constexpr BitField acv2 { 11, 1 };
inline constexpr BitField xxx { 23, 1 };

// Bar lines (kind 14)
inline constexpr BitField sty { 0, 2 };
inline constexpr BitField rpb { 2, 1 };
inline constexpr BitField rpe { 3, 1 };
inline constexpr BitField lnf { 4, 2 };
inline constexpr BitField rst { 6, 1 };
inline constexpr BitField xtr { 7, 1 };
inline constexpr BitField drn { 8, 4 };

// Chord words (kind 4), beyond the note fields
inline constexpr BitField n3 { 8, 1 };
inline constexpr BitField n5 { 9, 2 };
inline constexpr BitField n67 { 16, 2 };
inline constexpr BitField n9 { 18, 2 };
inline constexpr BitField n11 { 20, 1 };
inline constexpr BitField n13 { 21, 1 };
inline constexpr BitField sus { 22, 2 };
} // namespace field

// Item kinds (`ctg`).
enum ItemKind : unsigned {
    kKindNote = 0,
    kKindGrace = 2,
    kKindChordWord = 4,
    kKindLyric = 5,
    kKindOrnament = 13,
    kKindBarline = 14,
    kKindSpecial = 15,
};

// Special item codes (word AND kCodeMask).
inline constexpr std::uint32_t kCodeMask = 0xF1FFFFFFu;
inline constexpr std::uint32_t kNullItem = 0xF0000000u;
inline constexpr std::uint32_t kStartOfList = 0xF0000001u;
inline constexpr std::uint32_t kEndOfList = 0xF0000002u;
inline constexpr std::uint32_t kStartOfPart = 0xF0000004u;
inline constexpr std::uint32_t kEndOfPart = 0xF0000005u;
inline constexpr std::uint32_t kZombie = 0xF0000006u;
inline constexpr std::uint32_t kZombieFirst = 0xF0000007u;
inline constexpr std::uint32_t kZombieSecond = 0xF0000008u;
inline constexpr std::uint32_t kTimeSignatureItem = 0xF0000009u;
inline constexpr std::uint32_t kTrebleClefItem = 0xF0000010u;
inline constexpr std::uint32_t kBassClefItem = 0xF0000011u;
inline constexpr std::uint32_t kTenorClefItem = 0xF0000012u;
inline constexpr std::uint32_t kAltoClefItem = 0xF0000013u;
inline constexpr std::uint32_t kSopranoClefItem = 0xF0000014u;
inline constexpr std::uint32_t kPercussionClefItem = 0xF0000015u;
inline constexpr std::uint32_t kNullClefItem = 0xF0000016u;
inline constexpr std::uint32_t kTempoMarking = 0xF0000017u;
inline constexpr std::uint32_t kKeySignatureItem = 0xF0000018u;
inline constexpr std::uint32_t kRestartTimeSignature = 0xF0000019u;
inline constexpr std::uint32_t kRehearsalMark = 0xF0000020u;
inline constexpr std::uint32_t kShiftSettingFirst = 0xF0000090u;
inline constexpr std::uint32_t kShiftSettingZero = 0xF0000093u;
inline constexpr std::uint32_t kShiftSettingLast = 0xF0000096u;
inline constexpr std::uint32_t kMultipletStart = 0xF0000101u;
inline constexpr std::uint32_t kMultipletEnd = 0xF0000102u;
inline constexpr std::uint32_t kBarsRestStart = 0xF0000103u;
inline constexpr std::uint32_t kBarsRestEnd = 0xF0000104u;
inline constexpr std::uint32_t kDiacritical = 0xF0000200u;
inline constexpr std::uint32_t kBreakSymbol = 0xF0001001u;
inline constexpr std::uint32_t kDownBow = 0xF0001002u;
inline constexpr std::uint32_t kUpBow = 0xF0001003u;
inline constexpr std::uint32_t kPedal = 0xF0001004u;
inline constexpr std::uint32_t kPedalOff = 0xF0001005u;
inline constexpr std::uint32_t kBarMarker = 0xF0001400u;
inline constexpr std::uint32_t kEndMarker = 0xF0001401u;
inline constexpr std::uint32_t kMiscMarker = 0xF0001402u;
inline constexpr std::uint32_t kObsoleteCode1 = 0xF0001601u;
inline constexpr std::uint32_t kObsoleteCode2 = 0xF0001602u;
inline constexpr std::uint32_t kKeyChangeFirst = 0xF0001500u;
inline constexpr std::uint32_t kKeyChangeZero = 0xF000150Eu;
inline constexpr std::uint32_t kKeyChangeLast = 0xF000151Cu;
inline constexpr std::uint32_t kTimeNumeratorFirst = 0xF000151Eu;
inline constexpr std::uint32_t kTimeNumeratorZero = 0xF000155Du;
inline constexpr std::uint32_t kTimeNumeratorLast = 0xF000159Cu;
inline constexpr std::uint32_t kTimeDenominatorFirst = 0xF000159Du;
inline constexpr std::uint32_t kTimeDenominatorZero = 0xF00015A4u;
inline constexpr std::uint32_t kTimeDenominatorLast = 0xF00015ABu;
inline constexpr std::uint32_t kClefChangeTreble = 0xF00015ACu;
inline constexpr std::uint32_t kClefChangeBass = 0xF00015ADu;
inline constexpr std::uint32_t kClefChangeTenor = 0xF00015AEu;
inline constexpr std::uint32_t kClefChangeAlto = 0xF00015AFu;
inline constexpr std::uint32_t kClefChangeSoprano = 0xF00015B0u;
inline constexpr std::uint32_t kClefChangePercussion = 0xF00015B1u;
inline constexpr std::uint32_t kClefChangeNone = 0xF00015B2u;
inline constexpr std::uint32_t kTempoChange = 0xF00015C0u;
inline constexpr std::uint32_t kDynamicFirst = 0xF00015F0u; // ppp
inline constexpr std::uint32_t kDynamicMf = 0xF00015F7u;
inline constexpr std::uint32_t kDynamicFz = 0xF00015F8u;
inline constexpr std::uint32_t kHairpinFirst = 0xF0002000u;
inline constexpr std::uint32_t kHairpinLast = 0xF00027FFu;
inline constexpr std::uint32_t kMuteStrand = 0xF0003000u;
inline constexpr std::uint32_t kUnmuteStrand = 0xF0003001u;
inline constexpr std::uint32_t kTextFirst = 0xF0007F00u;
inline constexpr std::uint32_t kTextLast = 0xF0007FDFu;
inline constexpr std::uint32_t kNewLyricWord = 0x50000000u;
inline constexpr std::uint32_t kNewBarlineWord = 0xE0000000u;

// The item word. A default word is the null item 0xF0000000 (an unset slot).
struct NOTE {
    std::uint32_t w = kNullItem;

    constexpr NOTE() = default;
    constexpr explicit NOTE(std::uint32_t value)
        : w(value)
    {
    }
    // A crotchet note word with the given scale step and octave and every
    // other field 0 (scl 0 gives a crotchet rest).
    constexpr NOTE(int scl, int oct)
        : w(3u | ((static_cast<std::uint32_t>(scl) & 7u) << 5)
            | ((static_cast<std::uint32_t>(oct) & 7u) << 8))
    {
    }

    constexpr bool operator==(const NOTE&) const = default;
};
static_assert(sizeof(NOTE) == 4);

// Kind (`ctg`) of a word.
constexpr unsigned WordKind(std::uint32_t w)
{
    return w >> 28;
}
// The item code: the word with its `hid` bits masked out.
inline std::uint32_t ItemCode(const NOTE* word)
{
    return word->w & kCodeMask;
}
// True when low <= code <= high (unsigned compare).
inline int ItemCodeInRange(const NOTE* word, std::uint32_t low, std::uint32_t high)
{
    const std::uint32_t c = word->w & kCodeMask;
    return c >= low && c <= high;
}
