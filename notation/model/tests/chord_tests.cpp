// Chord words, chord tones, key changes of chord roots and chord name spelling.
#include "chain_fixture.h"

#include "notation/model/app_services.h"
#include "notation/model/chord_name.h"
#include "notation/model/chord_record.h"
#include "notation/model/chord_word.h"
#include "notation/model/pitch.h"

#include <gtest/gtest.h>

#include <vector>

using namespace testchain;

namespace {

// Chord name word on degree 1 (C in C major) with the given structure.
NOTE C(int n3, int n5, int n67, int n9 = 0, int n11 = 0, int n13 = 0, int sus = 0)
{
    // Degree 1 without an accidental, then the structure codes. As the spellings below show, n3 is
    // 0 major or 1 minor; n5 is 1 perfect, 2 flat, 3 sharp; n67 is 1 minor seventh, 2 major
    // seventh, 3 sixth; n9 is 1 plain, 2 flat, 3 sharp; sus is 1 for sus2, 2 for sus4, 3 for root
    // and fifth alone. So C(1, 1, 1, 3) is Cm7#9.
    return ChordWordMake(1, 0, n3, n5, n67, n9, n11, n13, sus);
}

std::string Text(NOTE word, ChordStyle style = kDefaultChordStyle, KEY key = 0)
{
    return ChordNameString(&word, key, style, false);
}

std::vector<int> Symbols(NOTE word, ChordStyle style = kDefaultChordStyle)
{
    std::vector<int> out;
    // The last argument true asks for symbol codes instead of readable text. Codes such as 130
    // exceed 127, so without the unsigned cast they would come out negative where char is signed.
    for (const char c : ChordNameString(&word, 0, style, true))
        out.push_back(static_cast<unsigned char>(c));
    return out;
}

} // namespace

TEST(ChordWordTests, MakeCompareAndNormalise)
{
    EXPECT_EQ(ChordWordMake(5, 0, 0, 1, 1, 0, 0, 0, 0).w, 0x400102B8u);
    // Clears the two dots bits (0x18), then sets value 3 and the tie in bit 13, so the two words
    // differ while their names stay equal.
    const NOTE timed((ChordWordMake(5, 0, 0, 1, 1, 0, 0, 0, 0).w & ~0x18u) | 3u | (1u << 13));
    const NOTE name = ChordWordMake(5, 0, 0, 1, 1, 0, 0, 0, 0);
    EXPECT_TRUE(ChordWordEquals(&timed, &name)) << "value, dots and tie are not part of the name";

    // A sixth beside a ninth is kept as a thirteenth: n67 goes from 3 to 0 and n13 becomes 1. The
    // thirteenth alone below goes the other way and ends as a sixth, n67 = 3.
    const NOTE sixNine = ChordWordNormalise(C(0, 1, 3, 1));
    EXPECT_EQ(field::n13.Get(sixNine.w), 1u);
    EXPECT_EQ(field::n67.Get(sixNine.w), 0u);
    const NOTE thirteenth = ChordWordNormalise(C(0, 1, 0, 0, 0, 1));
    EXPECT_EQ(field::n13.Get(thirteenth.w), 0u);
    EXPECT_EQ(field::n67.Get(thirteenth.w), 3u);

    EXPECT_TRUE(ChordIsDominantSeventh(&name));
    // n67 = 3 over a minor third and flat fifth counts as a diminished seventh, so the top
    // extension is 7; in the major chord below the same code is a 6.
    const NOTE dim7 = C(1, 2, 3);
    EXPECT_TRUE(ChordIsDiminishedSeventhChord(&dim7));
    EXPECT_EQ(ChordTopExtension(&dim7), 7);
    EXPECT_EQ(ChordNextExtension(&dim7, 0), 5);
    const NOTE sixth = C(0, 1, 3);
    EXPECT_EQ(ChordNextExtension(&sixth, 5), 6);
}

TEST(ChordWordTests, ChordTones)
{
    NOTE tones[8];
    const NOTE ninth = C(0, 1, 1, 1);
    ASSERT_EQ(ChordTones(&ninth, tones, 8), 5);
    // root C, E, G, B flat, D above: semitones from the root
    const int expected[] = { 0, 4, 7, 10, 14 };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ItemSemitoneDistance(&tones[i], &tones[0]), expected[i]) << i;
    EXPECT_EQ(ChordTones(&ninth, tones, 3), 3);
    const NOTE power = C(0, 1, 0, 0, 0, 0, 3);
    EXPECT_EQ(ChordTones(&power, tones, 8), 2);
    const NOTE noRoot = ChordWordMake(0, 0, 0, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(ChordTonesPlaced(&noRoot, tones, 8, 0), 0) << "a chord-symbol rest plays nothing";

    // Placed: the root lies between the A below and the G above in the
    // octave two below middle C (C3 for a C chord).
    const NOTE g7 = ChordWordMake(5, 0, 0, 1, 1, 0, 0, 0, 0);
    ASSERT_EQ(ChordTonesPlaced(&g7, tones, 8, 0), 4);
    EXPECT_EQ(ItemMidiKey(&tones[0], ClefFromCode(kClefTreble), 0), 55); // G3, the top of A2..G3
    const NOTE c = C(0, 1, 0);
    ASSERT_EQ(ChordTonesPlaced(&c, tones, 8, 0), 3);
    EXPECT_EQ(ItemMidiKey(&tones[0], ClefFromCode(kClefTreble), 0), 48); // C3
}

TEST(ChordWordTests, ChangeKeyKeepsLetterAndPitch)
{
    NOTE g = ChordWordMake(5, 0, 0, 1, 0, 0, 0, 0, 0);
    ChordWordChangeKey(&g, 1, 0);
    EXPECT_EQ(field::scl.Get(g.w), 1u);
    EXPECT_EQ(field::acc.Get(g.w), 0u);
    // F natural is degree 4 in C, but degree 7 of G major is F sharp, so the new word needs
    // accidental 2, flattened, to keep the same pitch.
    NOTE f = ChordWordMake(4, 0, 0, 1, 0, 0, 0, 0, 0);
    ChordWordChangeKey(&f, 1, 0);
    EXPECT_EQ(field::scl.Get(f.w), 7u);
    EXPECT_EQ(field::acc.Get(f.w), 2u);

    ChordRecord record = ChordRecordInit(ChordWordMake(5, 0, 1, 1, 1, 0, 0, 0, 0), 0); // Gm7 in C
    ChordRecordChangeKey(record, -1);
    EXPECT_EQ(record.key, -1);
    EXPECT_EQ(field::scl.Get(record.word.w), 2u); // G is degree 2 of F major
    EXPECT_EQ(Text(record.word, kDefaultChordStyle, record.key), "Gm7");
    // The two words hold degrees 2 and 5 in keys -1 and 0, yet both spell Gm7, so they count as
    // the same name.
    EXPECT_TRUE(ChordRecordSameName(record, ChordRecordInit(ChordWordMake(5, 0, 1, 1, 1, 0, 0, 0, 0), 0)));
}

TEST(ChordNameTests, DefaultChordCode)
{
    const NOTE plain(kDefaultChordWord);
    const std::string code = ChordCode(&plain, 0, kDefaultChordStyle);
    EXPECT_EQ(code, "C  .   . . .   ");
    EXPECT_EQ(Symbols(plain), (std::vector<int> { 122 }));
}

TEST(ChordNameTests, SpellingsInTheDefaultStyle)
{
    struct Case {
        NOTE word;
        const char* text;
    };
    // With no seventh, a ninth or eleventh is written as add. A sharp fifth is + on the major
    // triad and the dominant seventh but #5 in the ninth chord. The literals are split after \xB0
    // and \xA4 because a hex escape takes in all hex digits that follow, the 7 too.
    const Case cases[] = {
        { C(0, 1, 1), "C7" },
        { C(1, 1, 1), "Cm7" },
        { C(0, 1, 3), "C6" },
        { C(1, 1, 3), "Cm6" },
        { C(0, 1, 1, 1), "C9" },
        { C(0, 1, 1, 1, 1), "C11" },
        { C(0, 1, 1, 0, 0, 1), "C13" },
        { C(0, 1, 0, 0, 1), "Cadd11" },
        { C(0, 1, 0, 1), "Cadd9" },
        { C(1, 2, 3),
            "C\xB0"
            "7" },
        { C(1, 2, 1),
            "C\xA4"
            "7" },
        { C(0, 3, 0), "C+" },
        { C(0, 3, 1), "C7+" },
        { C(0, 3, 1, 1), "C9#5" },
        { C(0, 2, 1), "C7b5" },
        { C(0, 2, 0), "C" },
        { C(1, 3, 1), "C7#5" },
        { C(1, 3, 0), "C" },
        // A seventh chord with an altered ninth: the seven, then the ninth.
        { C(0, 1, 1, 3), "C7#9" },
        { C(0, 1, 1, 2), "C7b9" },
        { C(1, 1, 1, 3), "Cm7#9" },
        { C(1, 1, 1, 2), "Cm7b9" },
        { C(0, 1, 2, 3), "C^7#9" },
        { C(1, 2, 1, 2), "C\xA4" "7b9" },
        { C(0, 1, 1, 2, 0, 1), "C13b9" },
        { C(0, 1, 0, 0, 0, 0, 2), "Csus4" },
        { C(0, 1, 0, 0, 0, 0, 1), "Csus2" },
        { C(0, 1, 0, 0, 0, 0, 3), "C5" },
        { ChordWordMake(7, 2, 0, 1, 0, 0, 0, 0, 0), "Bb" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.word), c.text) << std::hex << c.word.w;
    // Each code stands for one sign: 122 is the C, 130 the major seventh sign, 117 the 7.
    EXPECT_EQ(Symbols(C(0, 1, 2)), (std::vector<int> { 122, 130, 117 }));
    EXPECT_EQ(Symbols(C(1, 2, 3)), (std::vector<int> { 122, 128, 117 }));
    EXPECT_EQ(Symbols(ChordWordMake(7, 2, 0, 1, 0, 0, 0, 0, 0)), (std::vector<int> { 121, 140 }));
}

TEST(ChordNameTests, StyleOptions)
{
    const ChordStyle d = kDefaultChordStyle;
    EXPECT_EQ(Text(C(0, 1, 2), d | 0x10000u), "Cmaj7");
    // The four bits under 0xF0000 hold one choice, so they are cleared before 2 is put in; this
    // choice leaves out the 7.
    EXPECT_EQ(Symbols(C(0, 1, 2), (d & ~0xF0000u) | 0x20000u), (std::vector<int> { 122, 130 }));
    EXPECT_EQ(Text(C(1, 2, 1), d | 0x10000000u), "Cm7b5");
    EXPECT_EQ(Symbols(C(1, 2, 3), d | 0x200u), (std::vector<int> { 122, 128 }));
    EXPECT_EQ(Text(C(1, 2, 3), d | 0x100u), "Cdim7");
    EXPECT_EQ(Text(C(0, 3, 0), (d & ~0xFu) | 1u), "Caug");
}

TEST(ChordNameTests, NormalisedSpellingDecidesSameName)
{
    const NOTE sus2 = C(0, 1, 0, 0, 0, 0, 1);
    // The ninth is the suspended second an octave higher, so adding it changes neither the code
    // nor the name.
    const NOTE sus2WithNinth = C(0, 1, 0, 1, 0, 0, 1);
    EXPECT_EQ(ChordCode(&sus2, 0, kDefaultChordStyle), ChordCode(&sus2WithNinth, 0, kDefaultChordStyle));
    EXPECT_TRUE(ChordRecordSameName(ChordRecordInit(sus2, 0), ChordRecordInit(sus2WithNinth, 0)));
    // Equal words in different keys: degree 1 is C in key 0 and G in key 1.
    EXPECT_FALSE(ChordRecordSameName(ChordRecordInit(C(0, 1, 0), 0), ChordRecordInit(C(0, 1, 0), 1)));

    // Sort keys order roots first, then alterations (flat before natural).
    const NOTE bFlat = ChordWordMake(7, 2, 0, 1, 0, 0, 0, 0, 0);
    const NOTE b = ChordWordMake(7, 0, 0, 1, 0, 0, 0, 0, 0);
    const NOTE cMinor = C(1, 1, 0);
    EXPECT_LT(ChordSortKey(&bFlat, 0, kDefaultChordStyle), ChordSortKey(&b, 0, kDefaultChordStyle));
    EXPECT_LT(ChordSortKey(&b, 0, kDefaultChordStyle), ChordSortKey(&cMinor, 0, kDefaultChordStyle));
    EXPECT_EQ(ChordSortKey(&cMinor, 0, kDefaultChordStyle).size(), 11u);
}

namespace {

// A painter that records the calls; every symbol is 10 wide and 20 high.
struct RecordingPainter : ChordGlyphPainter {
    RECT SymbolStringRect(const std::uint8_t* glyphs, int) override
    {
        const auto n
            = static_cast<LONG>(std::char_traits<char>::length(reinterpret_cast<const char*>(glyphs)));
        // The top lies 15 above the origin and the bottom 5 below it, which is what shifts the
        // drawing origin in the centring test.
        return RECT { 0, -15, 10 * n, 5 };
    }
    void FillRect(const RECT& target, COLORREF colour) override
    {
        filled = target;
        background = colour;
        ++calls;
    }
    void BlitSymbols(
        const std::uint8_t* glyphs, int, int underline, POINT at, const RECT&, COLORREF text) override
    {
        drawn = reinterpret_cast<const char*>(glyphs);
        origin = at;
        underlined = underline;
        colour = text;
        // Takes the running call number, so 2 shows that one call, the fill, came before the
        // symbols.
        order = ++calls;
    }
    RECT filled {};
    COLORREF background = 0, colour = 0;
    std::string drawn;
    POINT origin {};
    int underlined = 0, calls = 0, order = 0;
};

struct FontServices : AppServices {
    bool SystemSymbolStringRect(const std::uint8_t* glyphs, int, RECT* rect) override
    {
        const auto n
            = static_cast<LONG>(std::char_traits<char>::length(reinterpret_cast<const char*>(glyphs)));
        *rect = RECT { 0, 0, 7 * n, 12 };
        return true;
    }
    int SystemFontCellWidth() override { return 10; }
};

} // namespace

TEST(ChordNameTests, DrawingCentresTheSymbols)
{
    // given a 100 x 40 target at (10, 20) and a two-symbol name (C7)
    RecordingPainter painter;
    const NOTE c7 = C(0, 1, 1);
    // do
    ChordNameDraw(&c7, 0, kDefaultChordStyle, painter, RECT { 10, 20, 110, 60 }, 0xFF, 0xEE, 1, 117);
    // check: background first, then the symbols centred (20 x 20 box)
    EXPECT_EQ(painter.filled.left, 10);
    EXPECT_EQ(painter.background, 0xEEu);
    EXPECT_EQ(painter.order, 2);
    EXPECT_EQ(painter.drawn, std::string("\x7A\x75"));
    // The target's centre is (60, 40), so the 20 x 20 box starts at (50, 30); as its top is at
    // -15, the origin goes to 30 + 15 = 45.
    EXPECT_EQ(painter.origin.x, 50);
    EXPECT_EQ(painter.origin.y, 45);
    EXPECT_EQ(painter.underlined, 117);
    EXPECT_EQ(painter.colour, 0xFFu);
}

TEST(ChordNameTests, WidthsRoundUp)
{
    const NOTE c7 = C(0, 1, 1); // two symbols
    // Without a music font every symbol counts one note width.
    EXPECT_EQ(ChordNameWidth(&c7, 0, kDefaultChordStyle, 0), 2);
    EXPECT_EQ(ChordNameWidthTenths(&c7, 0, kDefaultChordStyle, 0), 20);
    FontServices fonts;
    AppServices* previous = InstallAppServices(&fonts);
    EXPECT_EQ(ChordNameWidth(&c7, 0, kDefaultChordStyle, 0), 2); // 14 / 10 up
    // Two symbols of 7 are 14 over a cell width of 10, that is 1.4 cells or 14 tenths, with no
    // rounding up to whole cells.
    EXPECT_EQ(ChordNameWidthTenths(&c7, 0, kDefaultChordStyle, 0), 14);
    // Puts the earlier services back before the local fonts object goes out of scope.
    InstallAppServices(previous);
}
