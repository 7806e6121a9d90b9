// Drawing through the recording device context: which calls each operation
// makes and where.
#include "fontlib/font_sx.h"
#include "fontlib/tests/fontlib_test_support.h"

#include "platform/gdi/cdc.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

namespace {

// The integers of a logged call in order (up to the state in brackets).
std::vector<int> Numbers(const std::string& call)
{
    std::vector<int> out;
    const std::string args = call.substr(0, call.find(" ["));
    for (std::size_t i = 0; i < args.size();) {
        const bool negative
            = args[i] == '-' && i + 1 < args.size() && std::isdigit(static_cast<unsigned char>(args[i + 1]));
        if (std::isdigit(static_cast<unsigned char>(args[i])) || negative) {
            char* end = nullptr;
            out.push_back(static_cast<int>(std::strtol(args.c_str() + i, &end, 10)));
            i = static_cast<std::size_t>(end - args.c_str());
            if (i < args.size() && args[i] == 'x' && out.back() == 0) // a hexadecimal raster operation
                break;
        } else {
            ++i;
        }
    }
    return out;
}

// The destination rectangle of a logged StretchBlt.
CRect BltRect(const std::string& call)
{
    const std::vector<int> n = Numbers(call);
    return n.size() >= 4 ? CRect(n[0], n[1], n[0] + n[2], n[1] + n[3]) : CRect();
}

// Where the bitmap font puts `code` at `at` for its own cell.
CRect Placed(const MSFONT& font, UINT code, POINT at)
{
    CRect r = font.mfSymbolRect(code, 0);
    r.OffsetRect(at.x, at.y);
    return r;
}

class MsFontDrawTests : public ::testing::Test {
protected:
    fonttest::SystemFontScope scope_;
    RecordingDC rec_ = CreateRecordingDC();
    CDC* dc_ = rec_.dc.get();
    std::vector<std::string> Blits() const { return rec_.log->CallsStartingWith("StretchBlt("); }
    std::vector<std::string> Texts() const { return rec_.log->CallsStartingWith("TextOut("); }
};

TEST_F(MsFontDrawTests, TrueTypeSymbolIsItsCharacterMovedToTheReference)
{
    // given a TrueType font at size 10 and a DC with opaque text
    MSFONTSTD font(fonttest::TrueTypeSpec(10));
    dc_->SetBkMode(OPAQUE);
    CFont* before = dc_->GetCurrentFont();
    for (const UINT code : { 2u, 4u, 75u }) {
        rec_.log->Clear();
        // do
        const int right = font.mfBlitSymbol(dc_, code, 0, { 100, 200 }, nullptr, kSymbolBlitRop);
        // check: one character at the pen position the metric gives, in the music face
        CPoint o;
        CSize s;
        font.mfSymbolGetInfo(code, 0, o, s);
        const CFontSx face(1, 10, 400);
        const SXWSYMBOLMETRIC m = face.Metric(code);
        const std::vector<std::string> texts = Texts();
        ASSERT_EQ(texts.size(), 1u) << code;
        const std::vector<int> n = Numbers(texts[0]);
        EXPECT_EQ(n[0], 100 + m.glyphOriginX - m.originX) << code;
        EXPECT_EQ(n[1], 200 + m.glyphOriginY - m.originY) << code;
        EXPECT_NE(texts[0].find("font=\"Scorix6\",-81,400,symbol"), std::string::npos) << texts[0];
        EXPECT_NE(texts[0].find("align=left|baseline bk=transparent"), std::string::npos) << texts[0];
        EXPECT_EQ(right, s.cx - o.x) << code;
    }
    EXPECT_NE(Texts()[0].find("\"\\x8A\""), std::string::npos) << "segno is character 138";
    // the background mode and font come back; the alignment stays
    EXPECT_EQ(dc_->GetBkMode(), OPAQUE);
    EXPECT_EQ(dc_->GetCurrentFont(), before);
    EXPECT_EQ(dc_->GetTextAlign(), TA_LEFT | TA_BASELINE);
}

TEST_F(MsFontDrawTests, SymbolCodesPastTheTableDrawNothing)
{
    MSFONTSTD std(fonttest::TrueTypeSpec(10));
    MSFONTSYSTEM system;
    for (MSFONT* font : { static_cast<MSFONT*>(&std), static_cast<MSFONT*>(&system) }) {
        EXPECT_EQ(font->mfBlitSymbol(dc_, 158, 0, { 0, 0 }, nullptr, kSymbolBlitRop), 0);
        EXPECT_EQ(font->mfBlitSymbol(dc_, 0xFFFFFFFFu, 0, { 0, 0 }, nullptr, kSymbolBlitRop), 0);
        const char high[] = { char(200), char(255), 0 };
        EXPECT_EQ(font->mfBlitSymbolArray(dc_, high, 0, { 0, 0 }, nullptr, kSymbolBlitRop), 0);
        EXPECT_EQ(font->mfBlitSymbolArrayExplicitly(dc_, high, 0, 0, { 0, 0 }, nullptr, kSymbolBlitRop), 0);
        // and nothing at all without a DC
        EXPECT_EQ(font->mfBlitSymbol(nullptr, 4, 0, { 0, 0 }, nullptr, kSymbolBlitRop), 0);
        EXPECT_EQ(
            font->mfBlitEntireNote(nullptr, MUSICFONTNOTESPEC { 10, 1, 4, 9, 25, 0 }, { 0, 0 }, 0, 0), 0);
    }
    EXPECT_TRUE(rec_.log->Calls().empty()) << rec_.log->Text();
}

TEST_F(MsFontDrawTests, FaceOfAnotherIdDrawsNothing)
{
    MUSICFONTFAMILYSPEC spec = fonttest::TrueTypeSpec(10);
    spec.fontId = 0;
    MSFONTSTD font(spec);
    EXPECT_EQ(font.mfBlitSymbol(dc_, 4, 0, { 5, 5 }, nullptr, kSymbolBlitRop), 0);
    EXPECT_EQ(font.mfBlitSymbolArray(dc_, "\x04\x04", 0, { 5, 5 }, nullptr, kSymbolBlitRop), 0);
    EXPECT_EQ(font.mfFontCellWidth(), 0);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(MsFontDrawTests, TrueTypeArrayIsOneTextOfMappedCharacters)
{
    // given "C", the triangle and "7" with a code past the table among them
    MSFONTSTD font(fonttest::TrueTypeSpec(10));
    const char codes[] = { char(122), char(130), char(200), char(117), 0 };
    // do
    const int width = font.mfBlitSymbolArray(dc_, codes, 0, { 20, 40 }, nullptr, kSymbolBlitRop);
    // check: the characters 212, 222, 207 as one text, placed by the first symbol's metric
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("\"\\xD4\\xDE\\xCF\""), std::string::npos) << texts[0];
    const CFontSx face(1, 10, 400);
    const SXWSYMBOLMETRIC m = face.Metric(122);
    EXPECT_EQ(Numbers(texts[0])[0], 20 + m.glyphOriginX - m.originX);
    EXPECT_EQ(Numbers(texts[0])[1], 40 + m.glyphOriginY - m.originY);
    EXPECT_EQ(width, 3 * 41); // the recording DC advances (81 + 1) / 2 per character
}

TEST_F(MsFontDrawTests, ArrayAdvanceIsTheBlitsAdvanceWithoutDrawing)
{
    // given the TrueType font and codes of each set, one past the table
    MSFONTSTD font(fonttest::TrueTypeSpec(10));
    for (UINT set : { 0u, 1u, 2u }) {
        for (const char* codes : { "z", "\x82\x75", "\xC8" }) {
            rec_.log->Clear();
            // do
            const int advance = font.mfSymbolArrayAdvance(dc_, codes, set);
            // check: no text drawn, the blit's own advance
            EXPECT_TRUE(Texts().empty());
            EXPECT_EQ(advance, font.mfBlitSymbolArray(dc_, codes, set, { 0, 0 }, nullptr, kSymbolBlitRop));
        }
    }
    EXPECT_EQ(font.mfSymbolArrayAdvance(dc_, "\xC8", 0), 0) << "a code past the table";
    EXPECT_GT(font.mfSymbolArrayAdvance(dc_, "z", 0), 0);
}

TEST_F(MsFontDrawTests, SystemSymbolIsItsBitmapStretchedToTheTargetCell)
{
    // given the bitmap font at its own cell, a doubled cell and the cue set
    MSFONTSYSTEM own;
    MSFONTSYSTEM big(MUSICFONTSPEC { 0, 4 });
    const CPoint o = own.mfSymbolOrigin(20, 0);
    const CSize s = own.mfSymbolSize(20, 0);
    dc_->SetTextColor(RGB(255, 0, 0));
    // do
    const int r1 = own.mfBlitSymbol(dc_, 20, 0, { 50, 60 }, nullptr, kSymbolBlitRop);
    const int r2 = big.mfBlitSymbol(dc_, 20, 0, { 50, 60 }, nullptr, kSymbolBlitRop);
    const int r3 = own.mfBlitSymbol(dc_, 20, 2, { 50, 60 }, nullptr, kSymbolBlitRop);
    // check: the reference point lands on the point, sizes follow the cell rules
    const std::vector<std::string> blits = Blits();
    ASSERT_EQ(blits.size(), 3u);
    EXPECT_EQ(BltRect(blits[0]), CRect(50 - o.x, 60 - o.y, 50 - o.x + s.cx, 60 - o.y + s.cy));
    EXPECT_NE(blits[0].find("0x00B8074A"), std::string::npos);
    EXPECT_NE(blits[0].find("colour=#000000"), std::string::npos) << "ink drawn with black text colour";
    EXPECT_EQ(r1, s.cx - o.x);
    const CRect b2 = BltRect(blits[1]);
    EXPECT_EQ(b2.Width(), 2 * s.cx);
    EXPECT_EQ(b2.Height(), ScaleCellOdd(s.cy, 4, 2));
    EXPECT_EQ(b2.top, 60 - ScaleCellOdd(o.y, 4, 2));
    EXPECT_EQ(r2, 2 * (s.cx - o.x));
    const CRect b3 = BltRect(blits[2]); // cue: cell 6 * 3 / 4 by 2 * 3 / 4
    EXPECT_EQ(b3.Width(), s.cx * 4 / 6);
    EXPECT_EQ(b3.Height(), ScaleCellOdd(s.cy, 1, 2));
    EXPECT_EQ(r3, s.cx * 4 / 6 - o.x * 4 / 6);
    EXPECT_EQ(dc_->GetTextColor(), RGB(255, 0, 0));
}

TEST_F(MsFontDrawTests, SystemClipSkipsSymbolsOutsideIt)
{
    MSFONTSYSTEM font;
    const CRect inside = Placed(font, 4, { 50, 60 });
    const CRect away(0, 0, 10, 10);
    EXPECT_EQ(font.mfBlitSymbol(dc_, 4, 0, { 50, 60 }, &away, kSymbolBlitRop), font.mfSymbolSize(4, 0).cx);
    EXPECT_TRUE(Blits().empty());
    font.mfBlitSymbol(dc_, 4, 0, { 50, 60 }, &inside, kSymbolBlitRop);
    EXPECT_EQ(Blits().size(), 1u);
}

TEST_F(MsFontDrawTests, ExplicitArrayAdvancesByWidthAndGapAndUnderlinesTheMark)
{
    // given "A", "1", "C" with the "1" marked
    MSFONTSYSTEM font;
    ASSERT_EQ(font.mfFontActivate(dc_), 1);
    const char codes[] = { char(120), char(111), char(122), char(111), 0 };
    const int gap = font.mfChdCharGap();
    auto w = [&](UINT code) { return font.mfSymbolWidth(code, 0) - font.mfSymbolOrigin(code, 0).x; };
    // do
    const int total
        = font.mfBlitSymbolArrayExplicitly(dc_, codes, 0, 111, { 10, 30 }, nullptr, kSymbolBlitRop);
    font.mfFontDeactivate();
    // check: each symbol where the previous one ended plus a gap (two after "1")
    const std::vector<std::string> blits = Blits();
    ASSERT_EQ(blits.size(), 4u);
    const int x1 = 10 + w(120) + gap, x2 = x1 + w(111) + 2 * gap, x3 = x2 + w(122) + gap;
    EXPECT_EQ(BltRect(blits[0]), Placed(font, 120, { 10, 30 }));
    EXPECT_EQ(BltRect(blits[1]), Placed(font, 111, { x1, 30 }));
    EXPECT_EQ(BltRect(blits[2]), Placed(font, 122, { x2, 30 }));
    EXPECT_EQ(BltRect(blits[3]), Placed(font, 111, { x3, 30 }));
    EXPECT_EQ(total, x3 + w(111) + 2 * gap - 10);
    // only the first marked symbol is underlined, gap + 2 below the line
    const auto lines = rec_.log->CallsStartingWith("LineTo(");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(rec_.log->CallsStartingWith("MoveTo(")[0],
        "MoveTo(" + std::to_string(x1) + "," + std::to_string(30 + gap + 2) + ")");
    EXPECT_EQ(Numbers(lines[0])[0], x1 + w(111));
    // the plain array of the bitmap font is the same drawing
    rec_.log->Clear();
    EXPECT_EQ(font.mfBlitSymbolArray(dc_, codes, 0, { 10, 30 }, nullptr, kSymbolBlitRop), total);
}

TEST_F(MsFontDrawTests, EntireNotePlacesHeadStemFlagAndDot)
{
    MSFONTSYSTEM font; // target cell 6 by 2
    struct Case {
        MUSICFONTNOTESPEC spec;
        UINT align;
        POINT head, stemFrom, stemTo;
    };
    const Case cases[] = {
        // stem -20: head 20 above the point, stem down to it on the head's left side
        { { -20, 1, 4, 13, 25, 0 }, 0, { 100, 80 }, { 100, 80 }, { 100, 100 } },
        // stem 20 centred: head 20 below, stem up from the head's right side
        { { 20, 1, 4, 9, 25, 0 }, 1, { 97, 120 }, { 102, 120 }, { 102, 100 } },
        // head distance (2 + 20) / 2 - 2 = 9 with align 4
        { { 20, 1, 4, 9, 0, 0 }, 4, { 100, 109 }, { 105, 109 }, { 105, 89 } },
        // one cell with align 8
        { { 20, 1, 4, 0, 0, 0 }, 8, { 100, 102 }, { 105, 102 }, { 105, 82 } },
    };
    for (const Case& c : cases) {
        rec_.log->Clear();
        // do
        EXPECT_EQ(font.mfBlitEntireNote(dc_, c.spec, { 100, 100 }, kSymbolBlitRop, c.align), 1);
        // check
        const std::vector<std::string> blits = Blits();
        ASSERT_EQ(blits.size(), 1u + (c.spec.flagCode != 0) + (c.spec.dotCode != 0));
        EXPECT_EQ(BltRect(blits[0]), Placed(font, 4, c.head));
        const auto moves = rec_.log->CallsStartingWith("MoveTo(");
        const auto lines = rec_.log->CallsStartingWith("LineTo(");
        ASSERT_EQ(lines.size(), 1u); // stem thickness 1
        EXPECT_EQ(Numbers(moves[0]), (std::vector<int> { c.stemFrom.x, c.stemFrom.y }));
        EXPECT_EQ(Numbers(lines[0])[0], c.stemTo.x);
        EXPECT_EQ(Numbers(lines[0])[1], c.stemTo.y);
        if (c.spec.flagCode != 0) {
            EXPECT_EQ(BltRect(blits[1]), Placed(font, c.spec.flagCode, c.stemTo));
        }
        if (c.spec.dotCode != 0) {
            EXPECT_EQ(BltRect(blits.back()), Placed(font, 25, { c.head.x + 8, c.head.y }));
        }
    }
}

TEST_F(MsFontDrawTests, KeySetRaisesEachAccidentalByItsOffset)
{
    MSFONTSYSTEM font;
    const MUSICFONTKEYSPEC key { 27, { 4, 1, 5, 2, -1, 3, 0 } };
    const int w = font.mfSymbolWidth(27, 0) - font.mfSymbolOrigin(27, 0).x;
    // do: three sharps, then all of them with an end past the seven
    const int three = font.mfBlitKeySet(dc_, key, 0, 3, { 10, 100 }, kSymbolBlitRop);
    const std::vector<std::string> blits = Blits();
    const int all = font.mfBlitKeySet(dc_, key, -2, 12, { 10, 100 }, kSymbolBlitRop);
    // check
    ASSERT_EQ(blits.size(), 3u);
    EXPECT_EQ(BltRect(blits[0]), Placed(font, 27, { 10, 100 - 8 }));
    EXPECT_EQ(BltRect(blits[1]), Placed(font, 27, { 10 + w, 100 - 2 }));
    EXPECT_EQ(BltRect(blits[2]), Placed(font, 27, { 10 + 2 * w, 100 - 10 }));
    EXPECT_EQ(three, 3 * w);
    EXPECT_EQ(all, 7 * w);
    EXPECT_EQ(Blits().size(), 10u);
}

TEST_F(MsFontDrawTests, NumbersDrawLeadingDigitsOnly)
{
    MSFONTSYSTEM font;
    EXPECT_EQ(font.mfBlitNumber(dc_, "12a3", 0, 6, { 10, 20 }), 2);
    EXPECT_EQ(font.mfBlitNumber(dc_, "12a3", 1, 6, { 10, 20 }), 2);
    EXPECT_EQ(font.mfBlitNumber(dc_, nullptr, 0, 6, { 10, 20 }), 0);
    EXPECT_EQ(font.mfBlitInteger(dc_, -5, 0, 6, { 10, 20 }), 0);
    EXPECT_EQ(font.mfBlitInteger(dc_, 307, 0, 6, { 10, 20 }), 3);
    const std::vector<std::string> blits = Blits();
    ASSERT_EQ(blits.size(), 7u);
    EXPECT_EQ(BltRect(blits[0]), Placed(font, 38, { 10, 20 }));
    EXPECT_EQ(BltRect(blits[1]), Placed(font, 39, { 16, 20 }));
    EXPECT_EQ(BltRect(blits[2]), Placed(font, 48, { 10, 20 })); // small digits with style 1
    EXPECT_EQ(BltRect(blits[6]), Placed(font, 44, { 22, 20 }));
}

TEST_F(MsFontDrawTests, OrnamentAccidentalsStandOnAndHangFromTheMainSymbol)
{
    // given a mordent with a small sharp above and a small flat below
    MSFONTSYSTEM font;
    EXPECT_EQ(font.mfBlitOrnament(dc_, 90, 97, 95, 0, { 60, 80 }), 0);
    const std::vector<std::string> blits = Blits();
    ASSERT_EQ(blits.size(), 3u);
    const CRect main = BltRect(blits[0]), above = BltRect(blits[1]), below = BltRect(blits[2]);
    EXPECT_EQ(main, Placed(font, 90, { 60, 80 }));
    EXPECT_EQ(above.bottom, main.top);
    EXPECT_EQ(below.top, main.bottom);
    EXPECT_LE(std::abs((above.left + above.right) - (main.left + main.right)), 1);
    EXPECT_LE(std::abs((below.left + below.right) - (main.left + main.right)), 1);
}

TEST_F(MsFontDrawTests, TempoMarksDrawTheNoteAndTheSpeed)
{
    const MUSICFONTTEMPOSPEC tempo { { 8, 1, 4, 0, 0, 0 }, 120 };
    // the bitmap font: the note at the cue cell, " =120" 2 cue cells right, centred on the point
    MSFONTSYSTEM system;
    EXPECT_EQ(system.mfBlitTempo(dc_, tempo, { 40, 50 }, kSymbolBlitRop), 1);
    EXPECT_EQ(system.mfFontCellArea(), CSize(6, 2)); // target cell restored
    std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].substr(0, texts[0].find(" [")), "TextOut(48,46,\" =120\")"); // text height 8
    EXPECT_NE(texts[0].find("font=\"Arial\",-8,400"), std::string::npos) << texts[0];
    EXPECT_EQ(Blits().size(), 1u);
    // the TrueType font: " = 120" at (x + 3/4 cell, y + one cell)
    rec_.log->Clear();
    MSFONTSTD std(fonttest::TrueTypeSpec(10));
    const int cw = std.mfFontCellWidth();
    EXPECT_EQ(std.mfBlitTempo(dc_, tempo, { 40, 50 }, kSymbolBlitRop), 1);
    texts = Texts();
    ASSERT_EQ(texts.size(), 2u); // the note head, then the speed
    EXPECT_EQ(texts[1].substr(0, texts[1].find(" [")),
        "TextOut(" + std::to_string(40 + cw * 3 / 4) + ",60,\" = 120\")");
    EXPECT_NE(texts[1].find("font=\"Arial\",-40,400"), std::string::npos) << texts[1];
}

TEST_F(MsFontDrawTests, VectorFiguresUseTheCurrentPen)
{
    MSFONTSYSTEM font; // cell 6 by 2
    const CSize s157 = font.mfSymbolSize(157, 0);
    const int a = 2 * s157.cx / 3, b = 20 - 1 + s157.cy - font.mfSymbolOrigin(157, 0).y;
    // a cross
    EXPECT_EQ(font.mfBlitSymbolVector(dc_, 2, 0, { 10, 20 }, nullptr, 0), a);
    std::vector<std::string> calls = rec_.log->Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(Numbers(calls[0]), (std::vector<int> { 10, b }));
    EXPECT_EQ(Numbers(calls[1]).at(0), 10 + a);
    EXPECT_EQ(Numbers(calls[1]).at(1), b - s157.cy + 1);
    // the arrow: down 2 cells, left one cell, then the two barbs
    rec_.log->Clear();
    EXPECT_EQ(font.mfBlitSymbolVector(dc_, 1, 0, { 10, 20 }, nullptr, 0), 0);
    calls = rec_.log->Calls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(Numbers(calls[1]).at(1), 24);
    EXPECT_EQ(Numbers(calls[2]).at(0), 4);
    // with a circle of radius 2 for a small cell
    rec_.log->Clear();
    font.mfBlitSymbolVector(dc_, 5, 0, { 10, 20 }, nullptr, 0);
    EXPECT_EQ(rec_.log->CallsStartingWith("Ellipse(").size(), 1u);
    EXPECT_EQ(Numbers(rec_.log->CallsStartingWith("Ellipse(")[0]), (std::vector<int> { 8, 18, 12, 22 }));
    // a width only, and nothing for other kinds
    rec_.log->Clear();
    EXPECT_EQ(font.mfBlitSymbolVector(dc_, 4, 0, { 10, 20 }, nullptr, 0), 2 * font.mfSymbolWidth(47, 0) / 3);
    EXPECT_EQ(font.mfBlitSymbolVector(dc_, 9, 0, { 10, 20 }, nullptr, 0), 0);
    EXPECT_TRUE(rec_.log->Calls().empty());
}

TEST_F(MsFontDrawTests, LinesWithWidthStartByTheirAlignment)
{
    struct Case {
        int width;
        UINT align;
        std::vector<int> xs;
    };
    const Case cases[] = { { 3, 1, { 9, 10, 11 } }, { 2, 2, { 8, 9 } }, { 3, 0, { 10, 11, 12 } },
        { 0, 1, { 10 } }, { -4, 0, { 10 } } };
    for (const Case& c : cases) {
        rec_.log->Clear();
        EXPECT_EQ(MSFONT::mfDrawLineWithWidth(dc_, { 10, 5 }, { 10, 25 }, c.width, c.align), 1);
        const auto moves = rec_.log->CallsStartingWith("MoveTo(");
        ASSERT_EQ(moves.size(), c.xs.size()) << c.width;
        for (std::size_t i = 0; i < moves.size(); ++i)
            EXPECT_EQ(Numbers(moves[i]), (std::vector<int> { c.xs[i], 5 }));
    }
    EXPECT_EQ(MSFONT::mfDrawLineWithWidth(nullptr, { 0, 0 }, { 1, 1 }, 1, 0), 0);
}

} // namespace
