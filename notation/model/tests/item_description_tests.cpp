// Item descriptions, kind names, properties texts, glyph codes and velocities.
#include "chain_fixture.h"

#include "notation/model/item_description.h"
#include "notation/model/item_glyphs.h"
#include "notation/model/item_words.h"
#include "notation/model/tempo.h"

#include <gtest/gtest.h>

#include <limits>

using namespace testchain;

namespace {
// Level 7 is the highest that fits: it fills bits 25 to 27, and a level of 8 would spill into bit
// 28.
constexpr std::uint32_t Hide(int level)
{
    return static_cast<std::uint32_t>(level) << 25;
}
// Bits are ORed onto the new bar-line word, so a case can add fields but can't clear one the base
// word already sets.
NOTE BarlineWord(std::uint32_t bits)
{
    return NOTE(kNewBarlineWord | bits);
}
} // namespace

TEST(ItemDescriptionTests, Descriptions)
{
    struct Case {
        NOTE word;
        const char* text;
    };
    const NOTE tiedDottedDo = With(Note(1, 4, kCrotchet, 0, 1), field::tie, 1);
    // Same word as the whole-bar rest further down the table except for the hide level, so level 7
    // alone turns the text into the ghost form.
    const NOTE ghostWholeBar(0x01000003u | (4u << 16) | Hide(7));
    // Texts are compared to the space. The dot and tie columns keep their width when empty:
    // "Crotchet .  do4 t" becomes "Crotchet    do4 t" without the dot. Hide level 2 only adds
    // parentheses, while level 7 also names the ghost. Jump code 7 adds nothing to a bar line,
    // code 14 adds {Segno}, and a word of no known kind falls back to its eight hex digits.
    const Case cases[] = {
        { NOTE(tiedDottedDo.w | Hide(2)), "(Crotchet .  do4 t)" },
        { With(Note(1, 4), field::tie, 1), "Crotchet    do4 t" },
        { With(Note(3, 2, kQuaver, 2), field::tjn, 1), "Quaver   -me2j " },
        { ghostWholeBar, "(Whole-bar-ghost)" },
        { NOTE(0x01000003u | (4u << 16)), "Whole-bar-rest" },
        { NOTE(Rest(kQuaver).w | Hide(7)), "(Quaver    Ghost  )" },
        { NOTE(kKeyChangeZero + 3), "Key change(3)" },
        { NOTE(kTimeNumeratorZero + 2), "Time change numerator (2)" },
        { BarlineWord((1u << 7) | 1u | (1u << 2) | (3u << 4) | (14u << 8)),
            "Extra BAR double ||: +pagefeed {Segno}" },
        { BarlineWord(7u << 8), "BAR standard |" },
        { NOTE(kHairpinFirst | (1u << 10) | (2u << 8)), "Hairpin end <>" },
        { NOTE(kMuteStrand), "Mute strand" },
        { NOTE(0xF0007F05u), "TEXT" },
        { NOTE(kZombie), "(Zombie)" },
        { NOTE(0xF0004321u), "f0004321" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemDescription(&c.word), c.text) << std::hex << c.word.w;
}

TEST(ItemDescriptionTests, KindNamesAndPropertiesTexts)
{
    // A key change is stored as a signed distance from kKeyChangeZero, so +3 reads as sharps, -1
    // as flats in the singular, and a distance of 0 has the text "null".
    const NOTE keyUp(kKeyChangeZero + 3);
    const NOTE keyDown(kKeyChangeZero - 1);
    const NOTE keyNone(kKeyChangeZero);
    EXPECT_EQ(ItemDurationText(&keyUp), "3 more sharps");
    EXPECT_EQ(ItemDurationText(&keyDown), "1 more flat");
    EXPECT_EQ(ItemDurationText(&keyNone), "null");
    const NOTE dotted = Note(1, 4, kQuaver, 0, 2);
    EXPECT_EQ(ItemDurationText(&dotted), "double dotted quaver (eighth note)");
    const NOTE repeatStart = BarlineWord(1u << 2);
    EXPECT_EQ(ItemDurationText(&repeatStart), "standard ||:");

    // The octave text is one higher than the octave passed to Note, so 3 reads as 4.
    // ItemDescription prints the number as passed (do4 for octave 4).
    const NOTE sharpSo = Note(5, 3, kCrotchet, 1);
    EXPECT_EQ(ItemPitchText(&sharpSo), "sharpened 5th degree of major scale;");
    EXPECT_EQ(ItemOctaveText(&sharpSo), "Octave: 4;");
    EXPECT_EQ(ItemKindName(&sharpSo), "Note");

    // The word is that of a plain grace note; bit 28 of the info word makes it an appoggiatura.
    // Only the word's address is passed, so the word must sit inside a whole ITM.
    const ITM appoggiatura = Item(NOTE(0x20000024u), kDefaultInfoWord1 | (1u << 28));
    EXPECT_EQ(ItemNameWithAppoggiatura(&appoggiatura.word), "Appoggiatura");
    const NOTE marker(kBarMarker);
    EXPECT_EQ(ItemKindName(&marker), "Item: f0001400");
    const NOTE ornament(0xD000000Du);
    EXPECT_EQ(ItemKindName(&ornament), "Reiteration 2");

    // The mark's number is w2 plus the second argument, counted from 0 for A. Each full 26 adds a
    // letter: 25 + 1 = 26 gives the letter A twice, and 52 + 0 gives it three times.
    ItemInfo mark { 0, 25 };
    EXPECT_EQ(RehearsalMarkText(&mark, 1), "AA");
    mark.w2 = 52;
    EXPECT_EQ(RehearsalMarkText(&mark, 0), "AAA");
    // The first letter comes from the file unchecked: a huge one neither
    // overflows nor builds millions of letters.
    mark.w2 = 1023;
    // 1023 + 77 = 1100, which is 42 * 26 + 8: letter 8 counted from A is I, written 42 + 1 = 43
    // times. Larger arguments stop at this same text.
    EXPECT_EQ(RehearsalMarkText(&mark, 77), std::string(43, 'I'));
    EXPECT_EQ(RehearsalMarkText(&mark, 1000000), std::string(43, 'I'));
    // Adding 1023 to the largest int would overflow, so the limit has to act before the sum is
    // formed.
    EXPECT_EQ(RehearsalMarkText(&mark, std::numeric_limits<int>::max()), std::string(43, 'I'));
    // The sum is negative here (1023 - 2000), which yields no letters.
    EXPECT_EQ(RehearsalMarkText(&mark, -2000), "");

    // Start values that no successful call would leave behind, so the checks show which outputs a
    // refused code writes.
    std::string text = "kept";
    char glyph = 'x';
    int flag = 5;
    // A refused code leaves the text alone but still sets the glyph to 0, so a caller can't rely
    // on its old glyph surviving.
    EXPECT_FALSE(JumpMarkText(7, &text, &glyph, &flag));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(glyph, 0);
    EXPECT_TRUE(JumpMarkText(10, &text, &glyph, &flag));
    // The text ends in a space because the rest of the mark comes separately, as the glyph.
    EXPECT_EQ(text, "D.S. al ");
    EXPECT_EQ(glyph, 'L');
}

TEST(ItemDescriptionTests, GlyphCodesAndVelocities)
{
    const NOTE minim = Note(1, 4, 2);
    const NOTE crotchet = Note(1, 4);
    EXPECT_EQ(NoteHeadGlyph(&minim, 1), 3);
    // The head depends on the second argument too: one crotchet gives 107 for 1 and 8 for 2.
    EXPECT_EQ(NoteHeadGlyph(&crotchet, 1), 107);
    EXPECT_EQ(NoteHeadGlyph(&crotchet, 2), 8);
    const NOTE rest = Rest(5);
    EXPECT_EQ(NoteHeadGlyph(&rest, 0), 22);
    EXPECT_EQ(FlagGlyph(2, 0, true), 148);
    EXPECT_EQ(FlagGlyph(5, 1, false), 0);

    const NOTE mf(kDynamicMf);
    const NOTE diminuendo(kHairpinFirst | (1u << 8) | (4u << 4));
    const NOTE fz(kDynamicFz);
    EXPECT_EQ(DynamicVelocity(&mf), 64);
    EXPECT_EQ(DynamicVelocity(&diminuendo), 64);
    EXPECT_EQ(DynamicVelocity(&fz), 48);
    // Each entry is its index plus 1, so a result names the entry read. The table needs all nine,
    // since fz reads the last one (index 8). A crotchet is no dynamic and falls back to index 4,
    // the level of mf.
    const std::uint8_t table[9] = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    EXPECT_EQ(DynamicVelocityFrom(&fz, table), 9);
    EXPECT_EQ(DynamicVelocityFrom(&crotchet, table), 5);
    // Dynamics draw the font's glyph of their level: 66 ppp ... 73 fff, 74 fz.
    for (int level = 0; level <= 8; ++level) {
        // Starting from a zero word makes DynamicFromLevel supply everything SymbolGlyph needs.
        NOTE dynamic(0u);
        DynamicFromLevel(&dynamic, level);
        EXPECT_EQ(SymbolGlyph(&dynamic), 66 + level) << level;
    }
    // 70 - 66 = 4 ties the mf constant to level 4 of the loop above.
    EXPECT_EQ(SymbolGlyph(&mf), 70);

    // Lengths in 64ths: 24 = 16 + 8 is a dotted crotchet and 28 = 16 + 8 + 4 a double dotted one,
    // so both come down to 16. No dotted value lasts 5, which gives 0.
    EXPECT_EQ(DottedToBase(24), 16);
    EXPECT_EQ(DottedToBase(28), 16);
    EXPECT_EQ(DottedToBase(5), 0);

    // A tempo mark of a dotted quaver beat at 120 per minute.
    const TEMPO tempo = TempoInit(Note(1, 4, kQuaver, 0, 1), 120);
    const TempoMarkDrawing drawing = TempoMarkSymbols(tempo, 2);
    // All six slots are compared, so the closing 0 is part of the expected result.
    const std::array<int, 6> expected { 14, 1, 4, 9, 25, 0 };
    EXPECT_EQ(drawing.note, expected);
    // The rate stays per dotted quaver, as given; it isn't converted to crotchets, which would be
    // 120 * 12 / 16 = 90.
    EXPECT_EQ(drawing.perMinute, 120u);
    EXPECT_EQ(drawing.kind, 2);
}
