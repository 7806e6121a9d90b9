/*
 * Packs and unpacks the bit fields of item words and their information records, and converts
 * between `typ`/`dot` forms and durations. ItemDuration and ItemSetDuration are the two directions
 * of that conversion, and whole-bar words take a separate path through `bts`. Setters that return
 * a pointer hand back the one they were given, so calls can be chained. Nothing is allocated and
 * no pointer is checked for null. Change items store a signed difference as an offset from a fixed
 * code.
 */
#include "notation/model/item_words.h"

#include "notation/model/item_tests.h"

namespace {
// The two tables are inverses and must change together. Codes for levels 4 to 7 run backwards:
// level 4 has the code ending in F7, and entry 7 of kCodeLevels leads back to 4.
constexpr std::uint32_t kLevelCodes[9] = { 0xF00015F0u, 0xF00015F1u, 0xF00015F2u, 0xF00015F3u, 0xF00015F7u,
    0xF00015F6u, 0xF00015F5u, 0xF00015F4u, 0xF00015F8u };
constexpr int kCodeLevels[9] = { 0, 1, 2, 3, 7, 6, 5, 4, 8 };

// typ and dot of a legal duration; false when d has no note form.
bool DurationForm(int d, unsigned* typ, unsigned* dot)
{
    // The lower bound is essential: 0 would halve c down to 0 and pass as `typ` 8, and a negative
    // d would never end the loop. The upper bound is the longest form, 128 + 64 + 32 = 224.
    if (d < 1 || d > 224)
        return false;
    // Finds the largest power of two not above d, then compares ratios without fractions. For d =
    // 24, c stops at 16 with t = 3, and 2 * 24 = 3 * 16 gives one dot. For d = 7, c = 4 and 4 * 7
    // = 7 * 4 gives two. For d = 5 nothing matches.
    int c = 128;
    unsigned t = 0;
    while (c > d) {
        c /= 2;
        ++t;
    }
    if (d == c)
        *dot = 0;
    else if (2 * d == 3 * c)
        *dot = 1;
    else if (4 * d == 7 * c)
        *dot = 2;
    else
        return false;
    *typ = t;
    return true;
}
} // namespace

int ValueLength(int v)
{
    // The mask keeps the shift within 0..7, so a v of 8 acts as 0 and gives 128.
    return 1 << (7 - (v & 7));
}

int ItemUndottedLength(const NOTE* word)
{
    return ValueLength(static_cast<int>(field::typ.Get(word->w)));
}

// Negative results mark a dot form that cannot be expressed in whole units; ItemDuration turns
// them into 0. With `typ` 5 the length is 4, so two dots add 2 + 1 and the note lasts 7.
int DotExtra(const NOTE* word, int dots)
{
    const int length = ItemUndottedLength(word);
    switch (dots) {
    case 0:
        return 0;
    case 1:
        return (length % 2 != 0) ? -1 : length / 2;
    case 2:
        return (length % 4 != 0) ? -2 : length / 2 + length / 4;
    default:
        return -3;
    }
}

int WholeBarDuration(const NOTE* word)
{
    return static_cast<int>(field::bts.Get(word->w)) * ValueLength(static_cast<int>(field::typ.Get(word->w)));
}

int ItemDuration(const NOTE* word)
{
    if (!ItemHasDuration(word))
        return 0;
    // Must come before the dot handling: whole-bar words carry `dot` 3, for which DotExtra returns
    // -3 and the duration would be 0. The comparison limits this to words whose top four bits are
    // clear, so chord words never have `wbr` read.
    if (word->w < 0x10000000u && field::wbr.Get(word->w))
        return WholeBarDuration(word);
    const int extra = DotExtra(word, static_cast<int>(field::dot.Get(word->w)));
    if (extra < 0)
        return 0;
    return ItemUndottedLength(word) + extra;
}

int ItemDurationOrGracePlay(const NOTE* word)
{
    const int d = ItemDuration(word);
    // Grace notes are untimed and reach this point with 0. Adding 1 makes even `vlu` 0 last one
    // unit, while a note with an invalid dot form still returns 0.
    if (d == 0 && ItemIsGrace(word))
        return static_cast<int>(field::vlu.Get(word->w)) + 1;
    return d;
}

bool ItemSetDuration(NOTE* word, int d)
{
    unsigned typ = 0, dot = 0;
    if (!DurationForm(d, &typ, &dot))
        return false;
    // A ghost rest loses all its other fields here, while other words keep everything except the
    // three fields written below.
    std::uint32_t w = ItemIsGhostRest(word) ? 0x0E000000u : word->w;
    w = field::typ.Set(w, typ);
    w = field::dot.Set(w, dot);
    // A `wbr` left set would make ItemDuration use `bts` and ignore the new dots.
    w = field::wbr.Set(w, 0);
    word->w = w;
    return true;
}

int ItemValue(const NOTE* word)
{
    return static_cast<int>(field::typ.Get(word->w));
}
int ItemDots(const NOTE* word)
{
    return static_cast<int>(field::dot.Get(word->w));
}

NOTE* ItemSetValue(NOTE* word, int v)
{
    word->w = field::typ.Set(word->w, static_cast<std::uint32_t>(v) & 7u);
    return word;
}

NOTE* ItemSetValueAndDots(NOTE* word, int v, int d)
{
    word->w = field::dot.Set(
        field::typ.Set(word->w, static_cast<std::uint32_t>(v) & 7u), static_cast<std::uint32_t>(d) & 3u);
    return word;
}

int ItemSetOctave(NOTE* word, int o)
{
    // The return value signals refusal, not success: 1 means nothing was written.
    if (ItemIsChordSymbol(word))
        return 1;
    word->w = field::oct.Set(word->w, static_cast<std::uint32_t>(o) & 7u);
    return 0;
}

NOTE* ItemSetScaleStep(NOTE* word, int n)
{
    word->w = field::scl.Set(word->w, static_cast<std::uint32_t>(n) & 7u);
    return word;
}

int LyricLineOf(const NOTE* word)
{
    return static_cast<int>(field::lyl.Get(word->w));
}

NOTE* LyricSetLine(NOTE* word, int n)
{
    // The line number wraps at 64, so 64 is stored as 0.
    word->w = field::lyl.Set(word->w, static_cast<std::uint32_t>(n) & 63u);
    return word;
}

NOTE* LyricSetExtender(NOTE* word, bool on)
{
    word->w = field::hld.Set(word->w, on ? 1u : 0u);
    return word;
}

NOTE* LyricSetContinuation(NOTE* word, bool on)
{
    word->w = field::lsy.Set(word->w, on ? 1u : 0u);
    return word;
}

NOTE* BarlineSetBreakKind(NOTE* word, int n)
{
    word->w = field::lnf.Set(word->w, static_cast<std::uint32_t>(n) & 3u);
    return word;
}

int NoteIsTied(const NOTE* word)
{
    return static_cast<int>(field::tie.Get(word->w));
}

// Fields not written here keep their old contents, so a record that is not yet set up should go
// through ItemInfoInit. Only bit 0 of `stemUp` counts: 1 stores `tDrn` 0, and 2 stores `tDrn` 1
// just as 0 does.
ItemInfo* ItemInfoFill(ItemInfo* info, int offset, int stemUp, int stemLength, int accidentalFlag)
{
    std::uint32_t w = info->w1;
    w = infofield::nOffset.Set(w, static_cast<std::uint32_t>(offset));
    w = infofield::tDrn.Set(w, static_cast<std::uint32_t>(1 - (stemUp & 1)));
    // Clamps rather than masks, so 70 becomes 63 and -5 becomes 0.
    const int length = stemLength > 63 ? 63 : (stemLength <= 0 ? 0 : stemLength);
    w = infofield::tLen.Set(w, static_cast<std::uint32_t>(length));
    w = infofield::drAc.Set(w, accidentalFlag != 0 ? 1u : 0u);
    info->w1 = w;
    return info;
}

ItemInfo* ItemInfoInit(ItemInfo* info, int offset, int stemUp, int stemLength, int accidentalFlag)
{
    info->w1 &= ~(
        infofield::flip.Mask() | infofield::sty1.Mask() | infofield::sty2.Mask() | infofield::sty3.Mask());
    info->w2 = 0;
    return ItemInfoFill(info, offset, stemUp, stemLength, accidentalFlag);
}

ItemInfo* BarInfoInit(ItemInfo* info, int offset, int numbered)
{
    std::uint32_t w = info->w1;
    w = infofield::nOffset.Set(w, static_cast<std::uint32_t>(offset));
    w = infofield::nNo.Set(w, static_cast<std::uint32_t>(numbered) & 1u);
    w &= ~(infofield::clef.Mask() | infofield::key.Mask() | infofield::time.Mask());
    info->w1 = w;
    info->w2 = 0;
    return info;
}

ItemInfo* PlacedInfoMake(ItemInfo* info, int offset, int height)
{
    // Overwrites the whole first word. Without the mask a negative offset would spill ones into
    // the height; -1 must stay 0xFFFF in the low half.
    info->w1 = (static_cast<std::uint32_t>(offset) & 0xFFFFu) | (static_cast<std::uint32_t>(height) << 16);
    info->w2 = 0;
    return info;
}

ItemInfo* DiacriticalInfoInit(ItemInfo* info, int accents)
{
    info->w1 = 0;
    info->w2 = static_cast<std::uint32_t>(accents) & 0xFFFFu;
    return info;
}

int DiacriticalAccentBits(const ItemInfo* info)
{
    return static_cast<int>(infofield::nAccent.Get(info->w2));
}

ItemInfo* DiacriticalSetAccentBits(ItemInfo* info, int accents)
{
    // Replaces only the accent field, whereas DiacriticalInfoInit resets both words.
    info->w2 = infofield::nAccent.Set(info->w2, static_cast<std::uint32_t>(accents));
    return info;
}

NOTE ItemMakeWholeBarRest(const TIMESIG& ts, bool isRest)
{
    std::uint32_t w = 0;
    w = field::typ.Set(w, static_cast<std::uint32_t>(TimeSigBeatValue(ts)));
    // `dot` 3 is no valid note form; the length comes from `bts` and `typ` through `wbr`.
    // Numerator 3 with beat value 3 lasts 3 * 16 = 48.
    w = field::dot.Set(w, 3);
    w = field::scl.Set(w, isRest ? 0u : 1u);
    w = field::bts.Set(w, static_cast<std::uint32_t>(ts.numerator));
    w = field::wbr.Set(w, 1);
    return NOTE(w);
}

NOTE ItemMakeBarline(bool isMain)
{
    return NOTE(isMain ? kNewBarlineWord : kNewBarlineWord | 0x80u);
}

// Replaces the whole word, so nothing of its earlier contents survives.
NOTE* ItemSetClef(NOTE* word, CLEF clef)
{
    switch (clef.code) {
    case kClefTreble:
        word->w = kTrebleClefItem;
        break;
    case kClefBass:
        word->w = kBassClefItem;
        break;
    case kClefAlto:
        word->w = kAltoClefItem;
        break;
    case kClefTenor:
        word->w = kTenorClefItem;
        break;
    case kClefSoprano:
        word->w = kSopranoClefItem;
        break;
    case kClefPercussion:
        word->w = kPercussionClefItem;
        break;
    default:
        word->w = kNullClefItem;
        break;
    }
    return word;
}

NOTE* ItemMakeClefChange(NOTE* word, CLEF clef)
{
    switch (clef.code) {
    case kClefTreble:
        word->w = kClefChangeTreble;
        break;
    case kClefBass:
        word->w = kClefChangeBass;
        break;
    case kClefAlto:
        word->w = kClefChangeAlto;
        break;
    case kClefTenor:
        word->w = kClefChangeTenor;
        break;
    case kClefSoprano:
        word->w = kClefChangeSoprano;
        break;
    case kClefPercussion:
        word->w = kClefChangePercussion;
        break;
    default:
        word->w = kClefChangeNone;
        break;
    }
    return word;
}

// Clef items and clef-change items map to the same clef code, which undoes both ItemSetClef and
// ItemMakeClefChange for the six named clefs.
int ItemClef(const NOTE* word)
{
    switch (ItemCode(word)) {
    case kTrebleClefItem:
    case kClefChangeTreble:
        return kClefTreble;
    case kBassClefItem:
    case kClefChangeBass:
        return kClefBass;
    case kTenorClefItem:
    case kClefChangeTenor:
        return kClefTenor;
    case kAltoClefItem:
    case kClefChangeAlto:
        return kClefAlto;
    case kSopranoClefItem:
    case kClefChangeSoprano:
        return kClefSoprano;
    case kPercussionClefItem:
    case kClefChangePercussion:
        return kClefPercussion;
    default:
        return kClefNone;
    }
}

NOTE ItemMakeKeyChange(KEY newKey, KEY oldKey)
{
    // A negative difference relies on unsigned wrap-around: going from key 2 to -1 adds -3 and
    // yields the code three below kKeyChangeZero. ItemKeyChangeAmount reverses this.
    return NOTE(kKeyChangeZero + static_cast<std::uint32_t>(newKey - oldKey));
}

NOTE ItemMakeTimeNumeratorChange(const TIMESIG& newTs, const TIMESIG& oldTs)
{
    return NOTE(kTimeNumeratorZero + static_cast<std::uint32_t>(newTs.numerator - oldTs.numerator));
}

NOTE ItemMakeTimeDenominatorChange(const TIMESIG& newTs, const TIMESIG& oldTs)
{
    std::uint32_t n = static_cast<std::uint16_t>(newTs.denominator);
    const std::uint32_t o = static_cast<std::uint16_t>(oldTs.denominator);
    int e = 0;
    // With powers of two only one loop runs: 8 to 4 halves once for e = 1, and 2 to 4 doubles once
    // for e = -1. The zero test and the limit of 16 stop the search when a denominator is 0.
    while (n > o && e < 16) {
        n >>= 1;
        ++e;
    }
    while (n != 0 && n < o && e > -16) {
        n <<= 1;
        --e;
    }
    return NOTE(kTimeDenominatorZero + static_cast<std::uint32_t>(e));
}

NOTE* DynamicFromLevel(NOTE* word, int level)
{
    if (level >= 0 && level <= 8)
        word->w = kLevelCodes[level];
    return word;
}

int DynamicLevel(const NOTE* word)
{
    if (ItemIsDynamic(word))
        return kCodeLevels[ItemCode(word) - kDynamicFirst];
    if (ItemIsHairpin(word))
        return static_cast<int>((word->w >> 4) & 7u);
    // 255 lies outside 0..8, so passing it to DynamicFromLevel changes nothing.
    return 255;
}

int ItemKeyChangeAmount(const NOTE* word)
{
    if (WordKind(word->w) != kKindSpecial)
        return 0;
    // Every special item gets a difference here, so the caller must know that the word is a key
    // change.
    return static_cast<int>(ItemCode(word) - kKeyChangeZero);
}
