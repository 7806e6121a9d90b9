/*
 * Draws small notation pictures into a recording device context and checks the GDI calls it logs
 * as text, so an expected line, symbol or fill is found by its call name, coordinates and the pen
 * or font logged after them. The log keeps growing, so tests clear it between drawings whose calls
 * they count separately. The key letters and note value specs are also checked as plain values.
 * One test paints into a real image through the raster back end, where colours and line ends show
 * as pixels.
 */
#include "notation/model/timesig.h"
#include "notation/render/symbol_pictures.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/raster/raster_dc.h"
#include "render_test_support.h"

#include <QImage>

#include <cstring>

#include <gtest/gtest.h>

namespace {
using namespace rendertest;

// GoogleTest builds a new fixture for each test, so calls logged by one test are not seen by
// another.
class SymbolPicturesTests : public ::testing::Test {
protected:
    SystemFontScope font;
    FakeRenderServices services;
    RecordingDC rec = CreateRecordingDC();
    // The item only borrows the raw device context pointer; the fixture's recording owns it and
    // outlives the drawing call.
    OwnerDrawItem Item(const CRect& rect) { return { rec.dc.get(), rect }; }
    // Symbols and digits reach the log as StretchBlt calls, so the number of entries is the number
    // of signs drawn. The result is returned by value and stays valid after the log is cleared.
    std::vector<std::string> Blits() const { return rec.log->CallsStartingWith("StretchBlt("); }
};

TEST_F(SymbolPicturesTests, KeySignaturePictureNamesBothKeys)
{
    // do: F sharp major (D sharp minor), in an item 80 wide
    EXPECT_EQ(DrawKeySignaturePicture(6, 4, 20, Item(CRect(0, 0, 80, 30)), true), 1);

    // check: six key accidentals, then the name "F# / D#m" in pieces at the
    // bottom, each letter's sharp in a room of its own between the letter and
    // the next piece, so that it never stands over the "/" or the "m"
    const auto texts = rec.log->CallsStartingWith("DrawText(");
    // An ASSERT, because the checks below index four entries and would read past the end of a
    // shorter list.
    ASSERT_EQ(texts.size(), 4u);
    // The x coordinate starts right after the bracket, and stoi stops at the comma behind it.
    const auto left = [](const std::string& call) { return std::stoi(call.substr(call.find('(') + 1)); };
    // Reads the third number, which follows the second comma: a call beginning "DrawText(1,2,30,4"
    // gives 30.
    const auto right = [](const std::string& call) {
        const std::size_t comma = call.find(',', call.find(',', call.find(',') + 1) + 1);
        return std::stoi(call.substr(call.find(',', call.find(',') + 1) + 1, comma));
    };
    // The quotes belong to the search text, so "F" matches only a call that draws that letter
    // alone.
    const char* pieces[] = { "\"F\"", "\" / \"", "\"D\"", "\"m\"" };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NE(texts[i].find(pieces[i]), std::string::npos) << texts[i];
        EXPECT_NE(texts[i].find("[font=\"Helv\",8,700 colour=#030201"), std::string::npos) << texts[i];
    }
    const auto blits = Blits();
    // Six accidentals of the signature plus one sharp for each key name make 8, so entries 6 and 7
    // are the name's sharps, major key first.
    ASSERT_EQ(blits.size(), 8u);
    const int signWidth = 4;
    EXPECT_GE(left(blits[6]), left(texts[0]) + 1) << "the major key's sharp follows its letter";
    EXPECT_LE(left(blits[6]) + signWidth, left(texts[1])) << "and ends before the slash";
    EXPECT_GE(left(blits[7]), left(texts[2]) + 1) << "the minor key's sharp follows its letter";
    EXPECT_LE(left(blits[7]) + signWidth, left(texts[3])) << "and ends before the m";
    EXPECT_LE(right(texts[3]), 80) << "the name stays inside the item";
    // Cutting at the first space drops the x coordinates, which must differ, and compares only
    // what the log holds behind them.
    EXPECT_EQ(blits[6].substr(blits[6].find(' ')), blits[0].substr(blits[0].find(' ')))
        << "letters take the key's sharp in button text";
    // The erase covers the whole item with one borderless fill; a second one could paint over
    // finished work.
    EXPECT_EQ(rec.log->CallsStartingWith("Rectangle(0,0,80,30) [pen=null brush=solid,#C0B0A0]").size(), 1u);

    // C major and A minor: no accidentals, the "m" beside the A.
    rec.log->Clear();
    DrawKeySignaturePicture(0, 4, 20, Item(CRect(0, 0, 80, 30)), false);
    EXPECT_TRUE(Blits().empty());
    const auto plain = rec.log->CallsStartingWith("DrawText(");
    // The name is still split into four pieces without accidentals, so index 2 stays the minor
    // key's letter and index 3 the "m".
    ASSERT_EQ(plain.size(), 4u);
    EXPECT_NE(plain[2].find("\"A\""), std::string::npos) << plain[2];
    EXPECT_NE(plain[3].find("\"m\""), std::string::npos) << plain[3];
    EXPECT_TRUE(rec.log->CallsStartingWith("Rectangle(").empty()) << "no erase asked";

    EXPECT_EQ(DrawKeySignaturePicture(0, 0, 0, OwnerDrawItem {}, true), 0) << "no device context";
}

TEST(KeyLettersTests, LettersAndAccidentalsOfEveryKind)
{
    // Only characters 0 and 5 of the text are compared, the major and the minor letter; the rest
    // is there for the reader. In the other fields '+' means sharp, '-' flat and a space no
    // accidental.
    const struct {
        int fifths;
        const char* text;
        char majorAccidental;
        char minorAccidental;
    } cases[] = {
        { -7, "C  / A  m", '-', '-' }, { -4, "A  / Fm", '-', ' ' }, { 0, "C  / Am", ' ', ' ' },
        { 3, "A  / F  m", ' ', '+' }, { 5, "B  / G  m", ' ', '+' },
        { 9, "C  / A  m", '+', '+' }, // clamped to seven sharps
    };
    for (const auto& c : cases) {
        const KeyLetters k = KeyLettersOf(c.fifths);
        EXPECT_EQ(k.major, c.text[0]) << c.fifths;
        EXPECT_EQ(k.minor, c.text[5]) << c.fifths;
        EXPECT_EQ(k.majorAccidental, c.majorAccidental) << c.fifths;
        EXPECT_EQ(k.minorAccidental, c.minorAccidental) << c.fifths;
    }
}

TEST_F(SymbolPicturesTests, ClefPictureWithAndWithoutStave)
{
    // do
    EXPECT_EQ(DrawClefPicture(2, Item(CRect(0, 0, 48, 24)), true), 1);

    // check: five stave lines 4 apart around y 12, the left edge line, then the bass clef
    const auto lines = rec.log->CallsStartingWith("LineTo(");
    // Five stave lines and the edge line. In an item 24 high the middle is y 12, so the staves lie
    // at 4, 8, 12, 16 and 20.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "LineTo(36,4) [pen=solid,1,#030201]");
    EXPECT_EQ(lines[4], "LineTo(36,20) [pen=solid,1,#030201]");
    EXPECT_EQ(lines[5], "LineTo(12,20) [pen=solid,1,#030201]");
    EXPECT_EQ(Blits().size(), 1u);

    rec.log->Clear();
    EXPECT_EQ(DrawClefPicture(0, Item(CRect(0, 0, 48, 24)), false), 1);
    EXPECT_TRUE(Blits().empty()) << "no clef, no symbol";
    // The log is not cleared after the previous picture, so the check below covers both: clef 0
    // without a stave, and the refused clef 5, which draws no line although a stave was asked for.
    EXPECT_EQ(DrawClefPicture(5, Item(CRect(0, 0, 48, 24)), true), 0);
    EXPECT_TRUE(rec.log->CallsStartingWith("LineTo(").empty());
}

TEST_F(SymbolPicturesTests, TimeSignaturePictures)
{
    // The x of each digit blit of a time signature drawn at (10, 20).
    const auto digitsX = [this](int numerator, int denominator) {
        // Clearing here makes each call return only its own digits, whatever was drawn before.
        rec.log->Clear();
        DrawTimeSignaturePicture(
            TIMESIG { numerator, denominator, 16 }, false, Item(CRect(0, 0, 40, 40)), 10, 20);
        // Numerator digits come first, then the denominator's: 11 over 3 gives two numerator
        // positions and the denominator at index 2.
        std::vector<int> xs;
        for (const std::string& call : Blits())
            xs.push_back(std::stoi(call.substr(11)));
        return xs;
    };
    const std::vector<int> plain = digitsX(3, 4);
    const std::vector<int> over12 = digitsX(3, 11);
    const std::vector<int> under12 = digitsX(11, 3);
    const std::vector<int> under4 = digitsX(4, 3);
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(under4.size(), 2u);
    ASSERT_EQ(over12.size(), 3u);
    ASSERT_EQ(under12.size(), 3u);
    EXPECT_EQ(over12[2] - over12[1], 6) << "digits 6 apart";
    EXPECT_EQ(over12[0] - plain[0], 3) << "a one-digit numerator over two digits moves right by half a digit";
    EXPECT_EQ(under12[2] - under4[1], 3) << "and so does a one-digit denominator";
    EXPECT_EQ(under12[0], over12[1]) << "the two-digit number stays";

    // Common and cut time as signs only when asked.
    rec.log->Clear();
    // Common time as a sign is a single blit, while 2/2 with signs switched off below takes two,
    // one for each digit.
    DrawTimeSignaturePicture(TIMESIG { 4, 4, 64 }, true, Item(CRect(0, 0, 40, 40)), 10, 20);
    EXPECT_EQ(Blits().size(), 1u);
    rec.log->Clear();
    DrawTimeSignaturePicture(TIMESIG { 2, 2, 64 }, false, Item(CRect(0, 0, 40, 40)), 10, 20);
    EXPECT_EQ(Blits().size(), 2u);
}

TEST_F(SymbolPicturesTests, NoteValueAndOrnamentPictures)
{
    RECT rect {};
    for (const int outside : { -1, 8, 9 }) {
        EXPECT_EQ(DrawNoteValuePicture(outside, Item(CRect(0, 0, 20, 20)), 5, 5, &rect), 0) << outside;
        // The log is not cleared inside this loop, so a blit from an earlier refused value would
        // fail here too.
        EXPECT_TRUE(Blits().empty());
    }
    // The values are notes, not the dynamics the font keeps at 66..74: a
    // semibreve is its head alone, a crotchet adds a stem, a semiquaver its
    // flags; the rectangle reaches up to the stem's end.
    const struct {
        int value;
        int head;
        bool stem;
        int flag;
    } kValues[] = { { 0, 1, false, 0 }, { 1, 2, false, 0 }, { 3, 4, true, 0 }, { 5, 4, true, 10 } };
    for (const auto& v : kValues) {
        SCOPED_TRACE(v.value);
        rec.log->Clear();
        EXPECT_EQ(DrawNoteValuePicture(v.value, Item(CRect(0, 0, 24, 24)), 10, 17, &rect), 1);
        const MUSICFONTNOTESPEC spec = NoteValuePictureSpec(v.value);
        EXPECT_EQ(spec.headCode, v.head);
        EXPECT_EQ(spec.stemFlag != 0, v.stem);
        EXPECT_EQ(spec.flagCode, v.flag);
        EXPECT_FALSE(Blits().empty());
        EXPECT_LT(rect.left, rect.right);
        EXPECT_LE(rect.left, 10);
        // Device y grows downwards, so a stem reaching 11 pixels up from 17 puts the top at 6 or
        // less; a head alone stays below that.
        if (v.stem)
            EXPECT_LE(rect.top, 17 - 11);
        else
            EXPECT_GT(rect.top, 17 - 11);
    }
    // The spec falls back to the head of value 3 for an unknown value, whereas the drawing
    // function returns 0 for one.
    EXPECT_EQ(NoteValuePictureSpec(42).headCode, NoteValuePictureSpec(3).headCode);

    // The accidental above a turn (kind 4) with a stored sharp; a mordent
    // (kind 3) shows none above.
    rec.log->Clear();
    const std::uint32_t turn = 4 | (1 << 4) | (1 << 7);
    EXPECT_EQ(DrawOrnamentAccidentalPicture(turn, 3, true, Item(CRect(0, 0, 20, 20))), 1);
    EXPECT_EQ(Blits().size(), 1u);
    rec.log->Clear();
    // Bit 4 is set as for the turn, so this shows that a stored accidental alone does not make a
    // mordent draw one above.
    EXPECT_EQ(DrawOrnamentAccidentalPicture(3 | (1 << 4), 3, true, Item(CRect(0, 0, 20, 20))), 1);
    EXPECT_TRUE(Blits().empty());
    EXPECT_EQ(rec.log->CallsStartingWith("Rectangle(").size(), 1u) << "the background is always filled";

    // The neighbour steps wrap: above 7 is 1, below 1 is 7.
    static int seen[2];
    // The lambda captures nothing, and it can write to the array only because that is static.
    const auto resolve = [](std::uint32_t, int step, bool above) {
        seen[above ? 0 : 1] = step;
        return 0;
    };
    DrawOrnamentAccidentalPicture(turn, 7, true, Item(CRect(0, 0, 20, 20)), resolve);
    DrawOrnamentAccidentalPicture(turn, 1, false, Item(CRect(0, 0, 20, 20)), resolve);
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[1], 7);
}

TEST_F(SymbolPicturesTests, TextSampleAndThickLines)
{
    EXPECT_EQ(DrawTextSample(nullptr, LOGFONT {}, Item(CRect(0, 0, 5, 5))), 0);
    EXPECT_EQ(DrawTextSample("", LOGFONT {}, Item(CRect(0, 0, 5, 5))), 0);
    LOGFONT f {};
    f.lfHeight = -12;
    std::strcpy(f.lfFaceName, "Arial");
    EXPECT_EQ(DrawTextSample("Title", f, Item(CRect(0, 0, 5, 5))), 1);
    // Using at(0) throws when nothing was logged, which fails the test instead of reading an empty
    // list.
    EXPECT_EQ(rec.log->CallsStartingWith("TextOut(").at(0),
        "TextOut(0,0,\"Title\") [font=\"Arial\",-12,0 colour=#030201 align=left|top bk=transparent]");

    // The cases fit a start offset of count * placement / 8: 4 lines at placement 8 begin 4 above
    // y 20, at 4 they begin 2 above, at 0 on it.
    const struct {
        int count;
        int placement;
        const char* first;
        std::size_t lines;
    } slants[] = {
        { 4, 8, "LineTo(10,16)", 4 }, // the band above: from 20 - 4
        { 4, 4, "LineTo(10,18)", 4 }, // centred
        { 4, 0, "LineTo(10,20)", 4 }, // below
        { 0, 0, "LineTo(10,20)", 1 }, // at least one line
    };
    for (const auto& s : slants) {
        rec.log->Clear();
        DrawThickSlantedLine(*rec.dc, 0, 10, 10, 20, s.count, s.placement);
        const auto lines = rec.log->CallsStartingWith("LineTo(");
        ASSERT_EQ(lines.size(), s.lines);
        EXPECT_EQ(lines[0].substr(0, lines[0].find(' ')), s.first) << s.placement;
    }
    rec.log->Clear();
    // Three lines centre on y 10 as 9, 10 and 11; two lines cannot centre and begin at x 10
    // itself. Together they make the five entries checked below.
    DrawThickHorizontalLine(*rec.dc, 10, 0, 5, 3);
    DrawThickVerticalLine(*rec.dc, 10, 0, 5, 2);
    const auto lines = rec.log->CallsStartingWith("LineTo(");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].substr(0, 11), "LineTo(5,9)");
    EXPECT_EQ(lines[2].substr(0, 12), "LineTo(5,11)");
    EXPECT_EQ(lines[3].substr(0, 12), "LineTo(10,5)") << "2 lines from x - 0";
}

TEST_F(SymbolPicturesTests, ClefPictureOnTheRasterBackEnd)
{
    // given
    QImage image(48, 24, QImage::Format_RGB32);
    // White is neither of the two colours accepted below, so a pixel the picture fails to paint is
    // noticed.
    image.fill(Qt::white);
    // The context paints into the image through a pointer, so the image is declared first and
    // destroyed last.
    std::unique_ptr<CDC> dc = CreateRasterDC(&image);

    // do
    ASSERT_EQ(DrawClefPicture(1, { dc.get(), CRect(0, 0, 48, 24) }, true), 1);

    // check: button-face background, stave lines in button text, the clef's
    // pixels in button text too, and nothing outside the picture's colours
    EXPECT_EQ(dc->GetPixel(40, 2), kButtonFace);
    EXPECT_EQ(dc->GetPixel(30, 4), kButtonText) << "top stave line";
    EXPECT_EQ(dc->GetPixel(30, 20), kButtonText) << "bottom stave line";
    EXPECT_EQ(dc->GetPixel(36, 4), kButtonFace) << "a line leaves out its end pixel";
    int clefPixels = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 13; x < 36; ++x) {
            // Starting at x 13 skips the edge line at 12, and stopping before 36 stays within the
            // stave lines.
            const COLORREF c = dc->GetPixel(x, y);
            ASSERT_TRUE(c == kButtonFace || c == kButtonText) << x << "," << y;
            // Rows 4, 8, 12, 16 and 20 hold stave lines in the same colour, so only text-coloured
            // pixels between them count as the clef.
            clefPixels += (c == kButtonText && (y - 4) % 4 != 0) ? 1 : 0;
        }
    EXPECT_GT(clefPixels, 0) << "the treble clef shows between the lines";
}

} // namespace
