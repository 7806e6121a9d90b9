/*
 * Turns the fields of an item word into glyph numbers by adding an offset to a base or by a short
 * lookup. NoteGlyphSet joins the head, flag and dot choices for one note. Beside these stand the
 * length arithmetic for dots and the velocity lookup, for which DynamicVelocity supplies the
 * default table.
 */
#include "notation/model/item_glyphs.h"

#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

namespace {
constexpr std::uint8_t kDefaultVelocities[9] = { 4, 19, 34, 49, 64, 85, 106, 126, 48 };
} // namespace

int NoteHeadGlyph(const NOTE* word, int shape)
{
    if (field::scl.Get(word->w) == 0)
        return static_cast<int>(field::typ.Get(word->w)) + 17;
    const int h = ItemHeadValue(word);
    // The cross exists only for head value 3; with shape 1 a smaller value gets its plain head, h
    // + 1.
    if (shape == 1 && h == 3)
        return 107;
    if (shape & 2)
        return h + 5;
    return h + 1;
}

int GraceGlyph(const NOTE* word, int stemUp)
{
    const int typ = static_cast<int>(field::typ.Get(word->w));
    if (typ == 0)
        return stemUp ? 102 : 142;
    if (typ >= 3)
        return 101;
    return typ == 2 ? 100 : 99;
}

int FlagGlyph(int count, int direction, bool secondSet)
{
    if (count < 1 || count > 4)
        return 0;
    const int b = direction == 1 ? 0 : 4;
    return (secondSet ? 142 : 8) + count + b;
}

int SymbolGlyph(const NOTE* word)
{
    static constexpr int kSymbols[] = { 65, 83, 84, 85, 86 };
    const std::uint32_t code = ItemCode(word);
    // The difference indexes the array, so these codes must stay consecutive.
    if (code >= kBreakSymbol && code <= kPedalOff)
        return kSymbols[code - kBreakSymbol];
    if (ItemIsPlaybackControl(word))
        return 157;
    // The music font keeps its dynamics in level order (66 ppp ... 73 fff,
    // 74 fz), not in the order of their codes.
    if (ItemIsDynamic(word))
        return 66 + DynamicLevel(word);
    return 0;
}

int OrnamentGlyph(const NOTE* word)
{
    switch (field::orn.Get(word->w)) {
    case 0:
    case 1:
        return 108;
    case 2:
        return 90;
    case 3:
        return 91;
    case 4:
        return 92;
    case 5:
        return 93;
    default:
        return 0;
    }
}

std::array<int, 6> NoteGlyphSet(const NOTE* word, int stemUp, int scale, int shape)
{
    std::array<int, 6> set {};
    set[0] = stemUp ? 7 * scale : -7 * scale;
    set[1] = ItemHasStem(word) ? 1 : 0;
    set[2] = NoteHeadGlyph(word, shape);
    const int beams = ItemBeamCount(word);
    // FlagGlyph takes exactly 1 as stem up, while set[0] accepts any nonzero stemUp; pass 0 or 1
    // to keep stem and flag in agreement.
    set[3] = beams > 0 ? FlagGlyph(beams, stemUp, false) : 0;
    const unsigned dots = field::dot.Get(word->w);
    set[4] = dots == 1 ? 25 : (dots == 2 ? 26 : 0);
    set[5] = 0;
    return set;
}

int DottedToBase(int length)
{
    // Two dots make 7/4 of the base and one dot 3/2, so 7 gives 4 and 12 gives 8. Sevens are
    // tested first: 21 divides by both and is taken as a double-dotted 12.
    if (length % 7 == 0)
        return length * 4 / 7;
    if (length % 3 == 0)
        return length * 2 / 3;
    if (length % 2 == 0)
        return length / 2;
    return 0;
}

int DynamicVelocity(const NOTE* word)
{
    return DynamicVelocityFrom(word, kDefaultVelocities);
}

int DynamicVelocityFrom(const NOTE* word, const std::uint8_t* table)
{
    const int level = DynamicLevel(word);
    if (level >= 0 && level <= 8)
        return table[level];
    return table[4];
}
