/*
 * Reads and writes the packed fields of an item: the word of a NOTE and the words w1 and w2 of an
 * ItemInfo record. Getters extract a field and convert it to the caller's units; setters convert
 * back, replace that field in the old word and store the result. Some setters return their
 * argument so that calls can be chained, while others report whether a field changed or a value
 * was accepted. Nothing is kept between calls.
 */
#include "notation/model/item_fields.h"

#include "notation/model/internal/item_bits.h"
#include "notation/model/item_tests.h"

#include <cstdlib>

using namespace itembits;

int ItemScaleStep(const NOTE* word)
{
    return static_cast<int>(Scl(word->w));
}
int ItemOctave(const NOTE* word)
{
    return ItemIsChordSymbol(word) ? 2 : static_cast<int>(Oct(word->w));
}
int ItemAccidental(const NOTE* word)
{
    return static_cast<int>(Acc(word->w));
}

int ItemAccidentalSign(const NOTE* word)
{
    const unsigned acc = Acc(word->w);
    return acc == 1 ? 1 : (acc == 2 ? -1 : 0);
}

int ItemHide(const NOTE* word)
{
    return static_cast<int>(Hid(word->w));
}
int ItemTjn(const NOTE* word)
{
    return static_cast<int>(field::tjn.Get(word->w));
}

int ItemValueWithDots(const NOTE* word)
{
    const int typ = static_cast<int>(Typ(word->w));
    // Field values 0 and 3 both take the default branch and add nothing; typ 2 with one dot gives
    // 3.
    switch (Dot(word->w)) {
    case 1:
        return static_cast<std::int16_t>(typ + 1);
    case 2:
        return static_cast<std::int16_t>(typ + 2);
    default:
        return typ;
    }
}

int ItemHeadValue(const NOTE* word)
{
    // Values from 4 up share head value 3; with scl 0 the typ passes through unchanged, so 5 stays
    // 5.
    return (Scl(word->w) != 0 && Typ(word->w) >= 4) ? 3 : static_cast<int>(Typ(word->w));
}

// Typ 4 gives one flag and each further value one more, so typ 6 gives 3. Unlike ItemBeamCount,
// this does not look at scl and leaves chord words out.
int ItemFlagCount(const NOTE* word)
{
    const unsigned k = Kind(word->w);
    if ((k == kKindNote || k == kKindGrace) && Typ(word->w) >= 4)
        return static_cast<int>(Typ(word->w)) - 3;
    return 0;
}

int ItemBeamCount(const NOTE* word)
{
    const unsigned k = Kind(word->w);
    if ((k == kKindNote || k == kKindGrace || k == kKindChordWord) && Scl(word->w) != 0 && Typ(word->w) >= 4)
        return static_cast<int>(Typ(word->w)) - 3;
    return 0;
}

int RestFlagCount(const NOTE* word)
{
    return (ItemIsRest(word) && Typ(word->w) >= 4) ? static_cast<int>(Typ(word->w)) - 3 : 0;
}

int GracePlayDuration(const NOTE* word)
{
    return static_cast<int>(field::vlu.Get(word->w)) + 1;
}

NOTE* GraceSetPlayDuration(NOTE* word, int d)
{
    // The field holds the duration less one. The mask keeps five bits: durations 1 to 32 become 0
    // to 31, and a d outside that range wraps, 33 being stored like 1.
    word->w = field::vlu.Set(word->w, static_cast<std::uint32_t>(d - 1) & 31u);
    return word;
}

NOTE* ItemSetDots(NOTE* word, int d)
{
    word->w = field::dot.Set(word->w, static_cast<std::uint32_t>(d) & 3u);
    return word;
}

int RestVertical(const NOTE* word)
{
    const int v = static_cast<int>(field::vrt.Get(word->w));
    // Raw 0 to 15 are the positions 0 to 30, and 16 to 31 the positions -32 to -2; raw 30 gives
    // (30 - 32) * 2 = -4.
    return (v <= 15 ? v : v - 32) * 2;
}

bool RestSetVertical(NOTE* word, int steps)
{
    // Limiting comes first because the field has room for -16 to 15 only; it also keeps std::abs
    // away from the smallest int.
    if (steps < -32)
        steps = -32;
    if (steps > 30)
        steps = 30;
    // The field counts pairs of steps, so an odd position is rounded away from zero: 3 is stored
    // as 2 and reads back as 4, -3 as raw 30 and reads back as -4.
    const int v = (std::abs(steps) + 1) / 2;
    const std::uint32_t raw = static_cast<std::uint32_t>(steps < 0 ? 32 - v : v);
    const std::uint32_t w = field::vrt.Set(word->w, raw);
    const bool changed = w != word->w;
    word->w = w;
    return changed;
}

bool RestMoveVertical(NOTE* word, int steps, bool inPlace)
{
    if (steps == 0)
        return false;
    // With inPlace false the change is made to the copy and dropped, so the call only tells
    // whether the move would have an effect. From 30, a move of 2 is cut back to 30 and gives
    // false.
    NOTE copy = *word;
    NOTE* target = inPlace ? word : &copy;
    return RestSetVertical(target, RestVertical(target) + steps);
}

int RestVrtAtLimit(const NOTE* word)
{
    const unsigned v = field::vrt.Get(word->w);
    return v == 15 || v == 16;
}

int ItemPlacedHeight(const NOTE* word)
{
    if (ItemIsText(word))
        return 111 - static_cast<int>(ItemCode(word) - kTextFirst);
    if (ItemIsRest(word))
        return 2 * RestVertical(word);
    if (ItemHasYpitch(word))
        return InfoHighHalf(ItemInfoOf(word));
    return 0;
}

ITM* ItmSetHeight(ITM* item, int height)
{
    if (ItemIsText(&item->word)) {
        // The code falls as the height rises: height 0 gives 0x7F6F, 111 gives the lower limit
        // 0x7F00 and -112 the upper limit 0x7FDF. The wider type keeps the subtraction from
        // overflowing.
        long long code = 0x7F6FLL - height;
        if (code < 0x7F00)
            code = 0x7F00;
        if (code > 0x7FDF)
            code = 0x7FDF;
        item->word.w = (item->word.w & 0xFFFF0000u) | static_cast<std::uint32_t>(code);
    } else if (ItemHasYpitch(&item->word)) {
        InfoSetHighHalf(&item->info, height);
    }
    return item;
}

std::uint32_t ItmLyricObject(const ITM* item)
{
    return ItemIsLyric(&item->word) ? item->info.w2 : 0;
}

int ItmNoteHeadShape(const ITM* item)
{
    const int s = static_cast<int>(infofield::sty2.Get(item->info.w1));
    // The two branches differ only for sty2 = 3, where both bits are set: typ 0 to 2 give the
    // diamond (2), typ 3 and up the cross (1). NoteHeadGlyph has a cross only for head value 3.
    if (Typ(item->word.w) <= 2)
        return (s & 2) ? 2 : s;
    if (s & 1)
        return 1;
    return (s & 2) ? 2 : s;
}

int TenthsToUnits(int value, int mode)
{
    const bool negative = value < 0;
    const long long magnitude = negative ? -static_cast<long long>(value) : value;
    long long units = magnitude / 10;
    const long long remainder = magnitude % 10;
    // An exact multiple gives the same result in each mode. Modes 1 and 3 treat both signs alike:
    // in mode 1, 15 gives 2 and -15 gives -2. In mode 4, 11 gives 2 but -11 gives -1.
    if (remainder != 0) {
        switch (mode) {
        case 1:
            if (remainder >= 5)
                ++units;
            break;
        case 3:
            ++units;
            break;
        case 4:
            if (!negative)
                ++units;
            break;
        case 5:
            if (negative)
                ++units;
            break;
        default:
            break;
        }
    }
    return static_cast<int>(negative ? -units : units);
}

int ItemInfoOffset(const ItemInfo* info)
{
    return static_cast<std::int16_t>(info->w1 & 0xFFFFu);
}

ItemInfo* ItemInfoSetOffset(ItemInfo* info, int n)
{
    info->w1 = infofield::nOffset.Set(info->w1, static_cast<std::uint32_t>(n));
    return info;
}
ItemInfo* ItemInfoMoveOffset(ItemInfo* info, int n)
{
    return ItemInfoSetOffset(info, n + ItemInfoOffset(info));
}
int ItemInfoOffsetRounded(const ItemInfo* info)
{
    return TenthsToUnits(ItemInfoOffset(info), 1);
}
int ItemInfoOffsetRoundedOut(const ItemInfo* info)
{
    return TenthsToUnits(ItemInfoOffset(info), 3);
}
int ItemInfoOffsetTruncated(const ItemInfo* info)
{
    // Mode 2 has no case of its own in TenthsToUnits and so takes the default, which drops the
    // remainder: 19 gives 1 and -19 gives -1.
    return TenthsToUnits(ItemInfoOffset(info), 2);
}

int ItemInfoSty1(const ItemInfo* info)
{
    return static_cast<int>(infofield::sty1.Get(info->w1));
}
ItemInfo* ItemInfoSetSty1(ItemInfo* info, int v)
{
    info->w1 = infofield::sty1.Set(info->w1, static_cast<std::uint32_t>(v) & 1u);
    return info;
}
int ItemInfoSty2(const ItemInfo* info)
{
    return static_cast<int>(infofield::sty2.Get(info->w1));
}
ItemInfo* ItemInfoSetSty2(ItemInfo* info, int v)
{
    info->w1 = infofield::sty2.Set(info->w1, static_cast<std::uint32_t>(v) & 3u);
    return info;
}
int ItemInfoSty3(const ItemInfo* info)
{
    return static_cast<int>(infofield::sty3.Get(info->w1));
}
ItemInfo* ItemInfoSetSty3(ItemInfo* info, int v)
{
    info->w1 = infofield::sty3.Set(info->w1, static_cast<std::uint32_t>(v) & 1u);
    return info;
}
int ItemInfoSty4(const ItemInfo* info)
{
    return static_cast<int>(infofield::sty4.Get(info->w2));
}
ItemInfo* ItemInfoSetSty4(ItemInfo* info, int v)
{
    info->w2 = infofield::sty4.Set(info->w2, static_cast<std::uint32_t>(v) & 3u);
    return info;
}

int ItemInfoTDrnClear(const ItemInfo* info)
{
    return infofield::tDrn.Get(info->w1) == 0;
}
ItemInfo* ItemInfoSetTDrnInverse(ItemInfo* info, int up)
{
    // The stored bit is the opposite of the argument, so ItemInfoTDrnClear gives the same flag
    // back. Pass 0 or 1, as the mask keeps one bit.
    info->w1 = infofield::tDrn.Set(info->w1, static_cast<std::uint32_t>(1 - up) & 1u);
    return info;
}
int ItemInfoTLen(const ItemInfo* info)
{
    return static_cast<int>(infofield::tLen.Get(info->w1));
}
bool ItemInfoSetTLen(ItemInfo* info, int n)
{
    if (n < 0 || n > 63)
        return false;
    info->w1 = infofield::tLen.Set(info->w1, static_cast<std::uint32_t>(n));
    return true;
}
int ItemInfoDrAc(const ItemInfo* info)
{
    return static_cast<int>(infofield::drAc.Get(info->w1));
}
ItemInfo* ItemInfoSetDrAc(ItemInfo* info, int v)
{
    info->w1 = infofield::drAc.Set(info->w1, static_cast<std::uint32_t>(v) & 15u);
    return info;
}
int ItemInfoDrAcColumn(const ItemInfo* info)
{
    return DrAcColumn(ItemInfoDrAc(info));
}

int BarInfoNumbered(const ItemInfo* info)
{
    return static_cast<int>(infofield::nNo.Get(info->w1));
}
ItemInfo* BarInfoSetNumbered(ItemInfo* info, int flag)
{
    info->w1 = infofield::nNo.Set(info->w1, flag ? 1u : 0u);
    return info;
}
ItemInfo* BarInfoSetNumberedOn(ItemInfo* info)
{
    return BarInfoSetNumbered(info, 1);
}
ItemInfo* BarInfoClearNumbered(ItemInfo* info)
{
    return BarInfoSetNumbered(info, 0);
}
ItemInfo* BarInfoSetAutoNumber(ItemInfo* info)
{
    info->w2 = infofield::autoNumber.Set(info->w2, 1);
    return info;
}
ItemInfo* BarInfoClearAutoNumber(ItemInfo* info)
{
    info->w2 = infofield::autoNumber.Set(info->w2, 0);
    return info;
}
int BarInfoShowsNumber(const ItemInfo* info)
{
    // The two flags are independent and live in different words, so clearing one still leaves the
    // number shown while the other is set.
    return infofield::nNo.Get(info->w1) || infofield::autoNumber.Get(info->w2);
}

bool BarInfoSetClef(ItemInfo* info, CLEF clef)
{
    const std::uint32_t w = infofield::clef.Set(info->w1, static_cast<std::uint32_t>(clef.code));
    const bool changed = w != info->w1;
    info->w1 = w;
    return changed;
}

bool BarInfoSetKey(ItemInfo* info, KEY key)
{
    // Adding 7 keeps the stored value non-negative for keys from -7 up: -3 is stored as 4, and
    // BarInfoGetContext subtracts the 7 again.
    const std::uint32_t w = infofield::key.Set(info->w1, static_cast<std::uint32_t>(key + 7));
    const bool changed = w != info->w1;
    info->w1 = w;
    return changed;
}

bool BarInfoSetTime(ItemInfo* info, const TIMESIG& ts)
{
    // The beat value takes the low three bits and the numerator less one the five above: numerator
    // 3 with beat value 2 gives 2 * 8 + 2 = 18. The mask leaves room for numerators 1 to 32.
    const std::uint32_t code
        = static_cast<std::uint32_t>((ts.numerator - 1) * 8 + TimeSigBeatValue(ts)) & 0xFFu;
    const std::uint32_t w = infofield::time.Set(info->w1, code);
    const bool changed = w != info->w1;
    info->w1 = w;
    return changed;
}

bool BarInfoSetContext(ItemInfo* info, CLEF clef, KEY key, const TIMESIG& ts)
{
    // The three setters run before their results are joined; with the calls written inside the ||,
    // the later stores would be skipped as soon as one reported a change.
    const bool a = BarInfoSetClef(info, clef);
    const bool b = BarInfoSetKey(info, key);
    const bool c = BarInfoSetTime(info, ts);
    return a || b || c;
}

void BarInfoGetContext(const ItemInfo* info, CLEF* clef, KEY* key, TIMESIG* ts)
{
    if (clef)
        *clef = ClefFromCode(static_cast<int>(infofield::clef.Get(info->w1)));
    if (key)
        *key = static_cast<KEY>(infofield::key.Get(info->w1)) - 7;
    if (ts)
        TimeSigFromCode(*ts, static_cast<int>(infofield::time.Get(info->w1)));
}

int BarInfoBrktE(const ItemInfo* info)
{
    return static_cast<int>(infofield::brktE.Get(info->w2));
}
int BarInfoBrktEAndBvE(const ItemInfo* info)
{
    return infofield::brktE.Get(info->w2) && infofield::bvE.Get(info->w2);
}
int BarInfoBRpt(const ItemInfo* info)
{
    return static_cast<int>(infofield::bRpt.Get(info->w2));
}
int BarInfoBDep(const ItemInfo* info)
{
    return static_cast<int>(infofield::bDep.Get(info->w2));
}

ItemInfo* BarInfoSetBracketEnd(ItemInfo* info, int on, int hook, int number, int depth, int location)
{
    // With on 0 all five fields become 0, so no old number, depth or location outlives the
    // bracket. With on set, a value too large loses its upper bits: a number of 9 is stored as 1.
    std::uint32_t w = info->w2;
    w = infofield::brktE.Set(w, on ? 1u : 0u);
    w = infofield::bvE.Set(w, (on && hook) ? 1u : 0u);
    w = infofield::bRpt.Set(w, on ? static_cast<std::uint32_t>(number) & 7u : 0u);
    w = infofield::bDep.Set(w, on ? static_cast<std::uint32_t>(depth) & 15u : 0u);
    w = infofield::bLoc.Set(w, on ? static_cast<std::uint32_t>(location) & 1u : 0u);
    info->w2 = w;
    return info;
}

ItemInfo* BarInfoSetBracketStart(ItemInfo* info, int on, int hook)
{
    info->w2 = infofield::brktS.Set(info->w2, on ? 1u : 0u);
    info->w2 = infofield::nVs.Set(info->w2, (on && hook) ? 1u : 0u);
    return info;
}

int SymbolInfoSStyle1(const ItemInfo* info)
{
    return static_cast<int>(infofield::sStyle1.Get(info->w2));
}
ItemInfo* SymbolInfoSetSStyle1(ItemInfo* info, int v)
{
    // Any nonzero v sets the flag, whereas ItemInfoSetSty1 keeps the low bit and would store 0 for
    // 2.
    info->w2 = infofield::sStyle1.Set(info->w2, v ? 1u : 0u);
    return info;
}
int SymbolInfoSStyle2(const ItemInfo* info)
{
    return static_cast<int>(infofield::sStyle2.Get(info->w2));
}
ItemInfo* SymbolInfoSetSStyle2(ItemInfo* info, int v)
{
    info->w2 = infofield::sStyle2.Set(info->w2, v ? 1u : 0u);
    return info;
}
