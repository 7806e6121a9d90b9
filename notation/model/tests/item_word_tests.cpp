// Item words: durations, makers and information records.
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/itm.h"

#include <gtest/gtest.h>

namespace {
NOTE Word(std::uint32_t w)
{
    return NOTE(w);
}

// A kind-0 word with the given value and dots.
NOTE Timed(unsigned typ, unsigned dot, unsigned kind = 0, unsigned scl = 1)
{
    // Timed(3, 1) gives 3 + 8 + 0x20 = 0x2B, a dotted crotchet on degree 1. Passing scl 0 makes a
    // rest.
    std::uint32_t w = (kind << 28) | typ | (dot << 3) | (scl << 5);
    return NOTE(w);
}
} // namespace

TEST(ItemWordTests, DurationOfEveryKind)
{
    struct Case {
        const char* what;
        NOTE word;
        int duration;
    };
    // An undotted item lasts 128 >> typ units, so a hemidemisemiquaver is 1. One dot adds a half,
    // two add three quarters: 8 + 4 + 2 = 14 for the quaver. Forms that would need half a unit,
    // and kinds that take no time, give 0. A whole-bar rest multiplies instead: its beats, from
    // bit 16, times the beat value, so 6/8 is 6 * 8 = 48 and 4/4 is 4 * 16 = 64.
    const Case cases[] = {
        { "breve", Timed(0, 0), 128 },
        { "crotchet", Timed(3, 0), 16 },
        { "dotted crotchet", Timed(3, 1), 24 },
        { "double-dotted quaver", Timed(4, 2), 14 },
        { "double-dotted breve", Timed(0, 2), 224 },
        { "hemidemisemiquaver", Timed(7, 0), 1 },
        { "dotted hemidemisemiquaver (invalid)", Timed(7, 1), 0 },
        { "double-dotted demisemiquaver (invalid)", Timed(6, 2), 0 },
        { "rest", Timed(2, 0, 0, 0), 32 },
        { "ghost rest", Word(0x0E000003), 16 },
        { "timed chord symbol", Timed(3, 0, 4), 16 },
        { "chord name (dot 3)", Timed(3, 3, 4), 0 },
        { "grace note", Timed(3, 0, 2), 0 },
        { "lyric", Word(0x50000000), 0 },
        { "bar line", Word(0xE0000000), 0 },
        { "special", Word(kTempoMarking), 0 },
        { "whole-bar rest 6/8", Word(0x01060004 | (3 << 3)), 48 },
        { "whole-bar rest 4/4", Word(0x01040003 | (3 << 3)), 64 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemDuration(&c.word), c.duration) << c.what;
}

TEST(ItemWordTests, SetDurationAcceptsOnlyNoteForms)
{
    struct Case {
        int d;
        bool ok;
        unsigned typ;
        unsigned dot;
    };
    // A length is accepted when it equals a value with zero, one or two dots: 96 is 64 + 32, 28 is
    // 16 + 8 + 4. 5 and 200 fit no such sum, and 224, the double-dotted breve, is the upper limit.
    const Case cases[] = {
        { 0, false, 0, 0 },
        { 225, false, 0, 0 },
        { 5, false, 0, 0 },
        { 96, true, 1, 1 },
        { 224, true, 0, 2 },
        { 3, true, 6, 1 },
        { 1, true, 7, 0 },
        { 128, true, 0, 0 },
        { 28, true, 3, 2 },
        { 12, true, 4, 1 },
        { -16, false, 0, 0 },
        { 200, false, 0, 0 },
    };
    for (const Case& c : cases) {
        // A tied note with `wbr` set: the edit keeps the note but clears `wbr`.
        NOTE w(0x01002063u);
        const NOTE before = w;
        EXPECT_EQ(ItemSetDuration(&w, c.d), c.ok) << c.d;
        // A refused length must leave the whole word as it was, `wbr` included, so a caller can
        // try a length without saving the word first.
        if (!c.ok) {
            EXPECT_EQ(w, before) << c.d;
            continue;
        }
        EXPECT_EQ(field::typ.Get(w.w), c.typ) << c.d;
        EXPECT_EQ(field::dot.Get(w.w), c.dot) << c.d;
        // With `wbr` left set, the word would still be measured as beats times value and the new
        // length would not read back.
        EXPECT_EQ(field::wbr.Get(w.w), 0u) << c.d;
        EXPECT_EQ(field::tie.Get(w.w), 1u) << c.d;
        EXPECT_EQ(ItemDuration(&w), c.d) << c.d;
    }
}

TEST(ItemWordTests, SetDurationRebuildsGhostRest)
{
    NOTE ghost(0x0E00E003u); // ghost crotchet rest with tie, tjn and tdr bits
    ASSERT_TRUE(ItemSetDuration(&ghost, 48));
    // 48 is a dotted minim: value 2 with one dot. Unlike a note, which keeps its tie, the ghost
    // rest is rebuilt from its hide bits and the new length alone, so the 0xE000 bits are gone.
    EXPECT_EQ(ghost.w, 0x0E000000u | 2u | (1u << 3));
    EXPECT_TRUE(ItemIsGhostRest(&ghost));
}

TEST(ItemWordTests, DotExtraSignalsInvalidForms)
{
    const NOTE hemi = Timed(7, 0);
    const NOTE semi = Timed(5, 0);
    // The result is what the dots add: a semiquaver of 4 units gains 2 + 1 = 3 with two dots. If
    // the last dot would be under one unit, or there are more than two dots, the result is minus
    // the dot count, so callers must test the sign before adding it.
    EXPECT_EQ(DotExtra(&hemi, 1), -1);
    EXPECT_EQ(DotExtra(&semi, 2), 3);
    const NOTE demi = Timed(6, 0);
    EXPECT_EQ(DotExtra(&demi, 2), -2);
    EXPECT_EQ(DotExtra(&semi, 3), -3);
}

TEST(ItemWordTests, GracePlayDuration)
{
    NOTE grace = Timed(5, 0, 2);
    // The playing length is kept apart from the written one. ItemDuration stays 0, so a grace
    // takes no time in the bar, and code that needs the sounding length has to ask for it.
    GraceSetPlayDuration(&grace, 4);
    EXPECT_EQ(ItemDuration(&grace), 0);
    EXPECT_EQ(ItemDurationOrGracePlay(&grace), 4);
    EXPECT_EQ(GracePlayDuration(&grace), 4);
}

TEST(ItemWordTests, NewItemHasDefaultInformation)
{
    // A default item is the null item, not a zero word, and its info word is not zero either.
    const ITM item;
    EXPECT_EQ(item.word.w, kNullItem);
    EXPECT_EQ(item.info.w1, 0x00400000u);
    EXPECT_EQ(item.info.w2, 0u);
    ITM fromWord;
    ItmFromWord(&fromWord, NOTE(1, 4));
    EXPECT_EQ(fromWord.info, ItemInfo {});
    EXPECT_EQ(ItmInfo(nullptr), nullptr);
    EXPECT_EQ(ItemInfoOf(static_cast<const NOTE*>(nullptr)), nullptr);
    // Just the word's address goes in and its neighbouring record comes out, so a NOTE passed here
    // has to be the one inside an ITM.
    EXPECT_EQ(ItemInfoOf(&fromWord.word), &fromWord.info);
}

TEST(ItemWordTests, InfoInitLimitsStemLengthAndSetsDirection)
{
    // The record starts dirty to show that ItemInfoInit overwrites it whole: flip, the style bits
    // and the second word all come out zero.
    ItemInfo info { 0xF0800000u, 0x12345678u }; // flip, sty1-3 set, word 2 used
    ItemInfoInit(&info, -3, 1, 200, 5);
    EXPECT_EQ(infofield::tLen.Get(info.w1), 63u);
    EXPECT_EQ(infofield::tDrn.Get(info.w1), 0u); // stem up
    EXPECT_EQ(infofield::drAc.Get(info.w1), 1u);
    EXPECT_EQ(ItemInfoOffset(&info), -3);
    EXPECT_EQ(infofield::flip.Get(info.w1), 0u);
    EXPECT_EQ(info.w1 & 0xF0000000u, 0u);
    EXPECT_EQ(info.w2, 0u);
    // Lengths are limited at both ends, 200 to 63 and -5 to 0. The direction is stored inverted:
    // argument 1 gives tDrn 0, argument 0 gives 1.
    ItemInfoInit(&info, 0, 0, -5, 0);
    EXPECT_EQ(infofield::tLen.Get(info.w1), 0u);
    EXPECT_EQ(infofield::tDrn.Get(info.w1), 1u);
}

TEST(ItemWordTests, HiddenSpecialItemKeepsItsCode)
{
    const NOTE hiddenEndMarker(0xFE001401u);
    EXPECT_EQ(ItemCode(&hiddenEndMarker), kEndMarker);
    EXPECT_TRUE(ItemIsEndMarker(&hiddenEndMarker));
}

TEST(ItemWordTests, KeyAndTimeChangeMakers)
{
    // The new key comes first, the old one second: -3 - 2 = -5. The low byte holds 9, which is -5
    // + 14, so it must be read through ItemKeyChangeAmount and not as a signed byte.
    const NOTE key = ItemMakeKeyChange(-3, 2);
    EXPECT_EQ(key.w, 0xF0001509u);
    EXPECT_EQ(ItemKeyChangeAmount(&key), -5);
    const NOTE note(1, 4);
    // A word that is no key change also gives 0, so 0 alone does not prove that the item is one.
    EXPECT_EQ(ItemKeyChangeAmount(&note), 0);

    TIMESIG x4, x8, sixEight;
    TimeSigInit(x4, 3, 4);
    TimeSigInit(x8, 3, 8);
    TimeSigInit(sixEight, 6, 8);
    // The argument order matters: swapping the two signatures turns 0xA5 into 0xA3.
    EXPECT_EQ(ItemMakeTimeDenominatorChange(x8, x4).w, 0xF00015A5u);
    EXPECT_EQ(ItemMakeTimeDenominatorChange(x4, x8).w, 0xF00015A3u);
    EXPECT_EQ(ItemMakeTimeNumeratorChange(sixEight, x8).w, 0xF0001560u);
}

TEST(ItemWordTests, ClefItemsRoundTrip)
{
    struct Case {
        int code;
        std::uint32_t item;
        std::uint32_t change;
    };
    // A change word is its clef item plus 0x159C: 0x10 gives 0x15AC, 0x15 gives 0x15B1. The table
    // lists alto before tenor, but their words run the other way.
    const Case cases[] = {
        { kClefTreble, 0xF0000010u, 0xF00015ACu },
        { kClefBass, 0xF0000011u, 0xF00015ADu },
        { kClefAlto, 0xF0000013u, 0xF00015AFu },
        { kClefTenor, 0xF0000012u, 0xF00015AEu },
        { kClefSoprano, 0xF0000014u, 0xF00015B0u },
        { kClefPercussion, 0xF0000015u, 0xF00015B1u },
    };
    for (const Case& c : cases) {
        NOTE item, change;
        ItemSetClef(&item, ClefFromCode(c.code));
        ItemMakeClefChange(&change, ClefFromCode(c.code));
        EXPECT_EQ(item.w, c.item) << c.code;
        EXPECT_EQ(change.w, c.change) << c.code;
        EXPECT_EQ(ItemClef(&item), c.code);
        EXPECT_EQ(ItemClef(&change), c.code);
    }
    NOTE none;
    // Codes 0 and 9 both give the null clef item, which reads back as 0, so an unknown code does
    // not survive the round trip.
    ItemSetClef(&none, ClefFromCode(0));
    EXPECT_EQ(none.w, kNullClefItem);
    EXPECT_EQ(ItemClef(&none), 0);
    ItemSetClef(&none, ClefFromCode(9));
    EXPECT_EQ(none.w, kNullClefItem);
}

TEST(ItemWordTests, DynamicLevelsMapBothWays)
{
    // The codes do not rise with the level: levels 4 to 7 run backwards from 0xF7 to 0xF4, so
    // level 5 is 0xF6. Adding the level to a base code would go wrong there.
    const std::uint32_t codes[9] = { 0xF00015F0, 0xF00015F1, 0xF00015F2, 0xF00015F3, 0xF00015F7, 0xF00015F6,
        0xF00015F5, 0xF00015F4, 0xF00015F8 };
    for (int level = 0; level <= 8; ++level) {
        NOTE w;
        DynamicFromLevel(&w, level);
        EXPECT_EQ(w.w, codes[level]);
        EXPECT_EQ(DynamicLevel(&w), level);
    }
    // Level 9 is out of range and the target word must stay untouched, so a caller cannot count on
    // the output being set.
    NOTE unchanged(0x1234u);
    DynamicFromLevel(&unchanged, 9);
    EXPECT_EQ(unchanged.w, 0x1234u);
    const NOTE hairpin(0xF0002450u); // end, level 5
    EXPECT_EQ(DynamicLevel(&hairpin), 5);
    // 255 marks an item without a level; 0 could not, being a real level.
    const NOTE note(1, 4);
    EXPECT_EQ(DynamicLevel(&note), 255);
}

TEST(ItemWordTests, WholeBarRestAndBarlineMakers)
{
    TIMESIG sixEight;
    TimeSigInit(sixEight, 6, 8);
    // The flag picks a whole-bar rest (true) or a repeat bar (false). The rest takes beats and
    // beat value from the signature: 6 beats of value 4.
    const NOTE rest = ItemMakeWholeBarRest(sixEight, true);
    EXPECT_TRUE(ItemIsWholeBarRest(&rest));
    EXPECT_EQ(field::typ.Get(rest.w), 4u);
    EXPECT_EQ(field::bts.Get(rest.w), 6u);
    EXPECT_EQ(ItemDuration(&rest), 48);
    const NOTE repeat = ItemMakeWholeBarRest(sixEight, false);
    EXPECT_TRUE(ItemIsRepeatBar(&repeat));
    EXPECT_EQ(ItemMakeBarline(true).w, 0xE0000000u);
    EXPECT_EQ(ItemMakeBarline(false).w, 0xE0000080u);
}

TEST(ItemWordTests, SetOctaveLeavesChordSymbolAlone)
{
    NOTE chord(0x40000023u | (1u << 8)); // chord symbol on degree 1
    const NOTE before = chord;
    // Nonzero means refused, 0 means done. In a chord symbol the bits from bit 8 hold something
    // other than an octave, so the word must not change.
    EXPECT_NE(ItemSetOctave(&chord, 5), 0);
    EXPECT_EQ(chord, before);
    NOTE note(1, 4);
    // 13 is accepted but does not arrive as 13: the field reads 5, which is 13 - 8.
    EXPECT_EQ(ItemSetOctave(&note, 13), 0);
    EXPECT_EQ(field::oct.Get(note.w), 5u);
}
