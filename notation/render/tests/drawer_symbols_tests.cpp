// Symbol primitives, positions, signatures, numbers and line primitives of
// the score drawer, checked on the recorded calls.
#include "drawer_fixture.h"

#include "fontlib/msfont.h"
#include "notation/model/text_ref.h"

namespace {
using namespace rendertest;

using SymbolTests = DrawerTests;

TEST_F(SymbolTests, ItemOffsetsRoundHalvesAwayFromZero)
{
    // given: an x unit of 3 (offsets count in tenths of it)
    PageMetrics m = layout;
    drawer->Metrics().ScaledBy(m, 3, 2);
    const struct {
        int tenths, device;
    } cases[] = { { 15, 5 }, { -15, -5 }, { 10, 3 }, { 13, 4 }, { -13, -4 }, { 0, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(drawer->OffsetToDevice(c.tenths), c.device) << c.tenths;
}

TEST_F(SymbolTests, LedgerLinesRunFromTheHeadTowardsTheStave)
{
    const int u = UnitY();
    const DrawPosition head { 100, 100, 0 };
    EXPECT_FALSE(drawer->DrawLedgerLines(1, 0, false, head)) << "no count, no line";
    EXPECT_TRUE(Calls("LineTo(").empty());

    // A head in a space above the stave: the first line one unit below it.
    EXPECT_TRUE(drawer->DrawLedgerLines(1, 2, false, head));
    const auto moves = Calls("MoveTo(");
    ASSERT_EQ(moves.size(), 2u);
    const int x0 = 100 - UnitX() * 2 / 5;
    EXPECT_EQ(moves[0], "MoveTo(" + std::to_string(x0) + "," + std::to_string(100 + u) + ")");
    EXPECT_EQ(moves[1], "MoveTo(" + std::to_string(x0) + "," + std::to_string(100 + 3 * u) + ")");

    // Below the stave, from a head on a line: upwards, starting at the head.
    view.rec.log->Clear();
    drawer->DrawLedgerLines(-1, -1, true, head);
    EXPECT_EQ(Calls("MoveTo(").at(0), "MoveTo(" + std::to_string(x0) + ",100)");
}

TEST_F(SymbolTests, ArpeggioSegmentsAndRepeatMarks)
{
    const struct {
        int length, segments;
    } cases[] = { { 0, 1 }, { 3, 1 }, { 4, 2 }, { 8, 3 } };
    for (const auto& c : cases) {
        view.rec.log->Clear();
        EXPECT_EQ(drawer->DrawArpeggio(DrawPosition { 50, 50, 0 }, c.length), c.segments);
        const auto blits = Blits(Calls("StretchBlt("));
        ASSERT_EQ(static_cast<int>(blits.size()), c.segments) << c.length;
        if (c.segments > 1) {
            EXPECT_EQ(blits[1].y - blits[0].y, 4 * UnitY()) << "segments 4 units apart";
        }
    }

    view.rec.log->Clear();
    EXPECT_EQ(drawer->DrawRepeatMark(7, DrawPosition { 50, 50, 0 }), 0);
    EXPECT_EQ(drawer->DrawRepeatMark(0, DrawPosition { 50, 50, 0 }), 0);
    EXPECT_TRUE(view.rec.log->Calls().empty()) << "kinds without a text draw nothing";

    // "D.S." ends at the position and stands above it, upright text.
    EXPECT_EQ(drawer->DrawRepeatMark(6, DrawPosition { 50, 50, 0 }), 1);
    const auto texts = Calls("TextOut(");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("\"D.S.\""), std::string::npos) << texts[0];
    int x = 0;
    int y = 0;
    ASSERT_EQ(std::sscanf(texts[0].c_str(), "TextOut(%d,%d,", &x, &y), 2);
    EXPECT_LT(x, 50);
    EXPECT_LT(y, 50);
    // The coda sign comes first and the text follows it, to the right.
    view.rec.log->Clear();
    drawer->DrawRepeatMark(1, DrawPosition { 50, 50, 0 });
    const auto coda = Blits(Calls("StretchBlt("));
    ASSERT_EQ(coda.size(), 1u);
    ASSERT_EQ(Calls("TextOut(").size(), 1u);
    std::sscanf(Calls("TextOut(")[0].c_str(), "TextOut(%d,%d,", &x, &y);
    EXPECT_GT(coda[0].x, 50) << "kind 1 moves right of the position";
    EXPECT_GT(x, coda[0].x);
}

TEST_F(SymbolTests, FermataAboveIsKeptOutOfTheStave)
{
    // given: a note inside the stave whose fermata offset would put it on the stave
    NoteContext note;
    note.markBits = 1u << 10; // code 63
    note.markOffsets[10] = -UnitY();
    const int centre = 200;
    const int top = centre - drawer->Metrics().StaveDepth(0) / 2;
    ASSERT_EQ(drawer->DrawMarks(note, DrawPosition { 100, centre, 0 }, 0, centre), 1);
    const auto blits = Blits(Calls("StretchBlt("));
    ASSERT_EQ(blits.size(), 1u);
    // check: the symbol's reference point is one unit above the top line
    const CPoint origin = drawer->SymbolOrigin(63, 0);
    EXPECT_EQ(blits[0].y + origin.y, top - UnitY());

    view.rec.log->Clear();
    EXPECT_EQ(drawer->DrawMarks(NoteContext {}, DrawPosition { 100, centre, 0 }, 0, centre), 0);
    EXPECT_TRUE(view.rec.log->Calls().empty());
}

TEST_F(SymbolTests, TextOfAMissingFontHasNoRectangle)
{
    TextRef ref;
    ref.stringId = 1;
    ref.fontId = 200;
    EXPECT_TRUE(drawer->TextRect(ref, 0, 10, 10).IsRectEmpty());
    EXPECT_FALSE(drawer->DrawTextRef(ref, 0, 10, 10));
    ref.stringId = 0;
    EXPECT_TRUE(drawer->DrawTextRef(ref, 0, 10, 10)) << "nothing to draw is no failure";
}

TEST_F(SymbolTests, KeyChangesCancelThenSet)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    const DrawPosition at { 100, 300, 0 };

    // 3 sharps -> 1 sharp: naturals at the second and third sharp, then one sharp
    EXPECT_EQ(drawer->DrawKeyChange(treble, 1, 3, at), KeyChangeSymbolCount(3, 1));
    auto blits = Blits(Calls("StretchBlt("));
    ASSERT_EQ(blits.size(), 3u);
    EXPECT_LT(blits[0].x, blits[1].x);
    EXPECT_LT(blits[1].x, blits[2].x) << "the new sharp right of the naturals";
    // The naturals stand on the second and third sharps' places.
    const KeySignatureLayoutRecord sharps = KeySignatureLayout(treble, 1, 1);
    EXPECT_EQ(blits[1].y - blits[0].y, -(sharps.positions[2] - sharps.positions[1]) * UnitY());

    // 2 flats -> 2 sharps: two naturals, then two sharps
    view.rec.log->Clear();
    drawer->DrawKeyChange(treble, 2, -2, at);
    EXPECT_EQ(Blits(Calls("StretchBlt(")).size(), 4u);

    // nothing for a key of 0 from 0, or for a clef without key signatures
    view.rec.log->Clear();
    EXPECT_EQ(drawer->DrawKeyChange(treble, 0, 0, at), 0);
    EXPECT_EQ(drawer->DrawKeyChange(ClefFromCode(kClefPercussion), 3, 0, at), 0);
    EXPECT_TRUE(Calls("StretchBlt(").empty());
}

TEST_F(SymbolTests, TimeSignaturesAndNumbers)
{
    const DrawPosition at { 100, 300, 0 };
    TIMESIG ts;
    TimeSigInit(ts, 12, 8);
    EXPECT_EQ(drawer->DrawTimeSignature(ts, at, true), 2) << "the sign is only for 4/4 and 2/2";
    auto blits = Blits(Calls("StretchBlt("));
    ASSERT_EQ(blits.size(), 3u) << "1, 2 over 8";
    EXPECT_EQ(blits[1].x - blits[0].x, UnitX()) << "digits one unit apart";
    EXPECT_EQ(blits[2].x - blits[0].x, UnitX() / 2) << "the shorter number moves right by half a unit";
    EXPECT_LT(blits[0].y, blits[2].y) << "numerator above";

    view.rec.log->Clear();
    TimeSigInit(ts, 4, 4);
    EXPECT_EQ(drawer->DrawTimeSignature(ts, at, true), 1);
    EXPECT_EQ(Blits(Calls("StretchBlt(")).size(), 1u) << "common time sign only";

    view.rec.log->Clear();
    int width = 0;
    EXPECT_EQ(drawer->DrawNumber(-5, 1, 7, at, &width), 2) << "minus sign and digit";
    EXPECT_EQ(width, 14);
    EXPECT_EQ(CScoreDrawer::NumberWidth(-5, 7, &width), 2) << "counts the minus sign it draws";
    EXPECT_EQ(width, 14);
    EXPECT_EQ(CScoreDrawer::NumberWidth(123, 7, &width), 3);
    EXPECT_EQ(width, 21);
}

TEST_F(SymbolTests, ClefsAndTheirOctaveMark)
{
    const DrawPosition at { 100, 300, 0 };
    EXPECT_EQ(drawer->DrawClef(ClefFromCode(kClefSoprano), 0, at), 0);
    EXPECT_EQ(drawer->DrawClef(CLEF {}, 0, at), 0);
    EXPECT_TRUE(Calls("StretchBlt(").empty());

    CLEF bass = ClefFromCode(kClefBass);
    bass.extra = -1;
    EXPECT_EQ(drawer->DrawClef(bass, 0, at), 1);
    const auto below = Blits(Calls("StretchBlt("));
    ASSERT_EQ(below.size(), 2u);
    EXPECT_GT(below[1].y, below[0].y) << "an octave down puts the 8 under the clef";

    view.rec.log->Clear();
    bass.extra = 1;
    drawer->DrawClef(bass, 0, at);
    const auto above = Blits(Calls("StretchBlt("));
    ASSERT_EQ(above.size(), 2u);
    EXPECT_LT(above[1].y, above[0].y);
}

TEST_F(SymbolTests, GuidesAndPageSurroundingsStayInTheClip)
{
    const int width = drawer->Metrics().PageWidth();
    // A clip left of the page's right edge: no background, no edge.
    drawer->Area().rect = CRect(0, 0, width - 10, 100);
    EXPECT_EQ(drawer->PaintRightOfPage(), 0);
    EXPECT_TRUE(view.rec.log->Calls().empty());

    // A guide is cut to the page width and the clip.
    drawer->Area().rect = CRect(-50, 0, width + 50, 100);
    EXPECT_EQ(drawer->DrawGuide(40, 2), 1);
    EXPECT_EQ(Calls("MoveTo(").at(0), "MoveTo(0,40)");
    EXPECT_EQ(Calls("LineTo(").at(0).rfind("LineTo(" + std::to_string(width) + ",40)", 0), 0u);
    EXPECT_EQ(drawer->DrawGuide(140, 2), 0) << "outside the clip's extent";
    EXPECT_EQ(drawer->DrawGuide(40, 3), 0) << "unknown kind";

    // Unknown group kinds draw nothing.
    view.rec.log->Clear();
    EXPECT_EQ(drawer->DrawGroupMark(100, 0, 6, 0, 0), 0);
    EXPECT_EQ(drawer->DrawGroupMark(100, 0, 0, 0, 0), 0);
    EXPECT_TRUE(view.rec.log->Calls().empty());
    EXPECT_EQ(drawer->DrawGroupMark(100, 0, 4, 0, 0), 1);
    EXPECT_FALSE(Calls("PolyBezier(").empty()) << "a brace";

    // Thickness 0 still draws one line.
    view.rec.log->Clear();
    drawer->DrawHLine(10, 0, 20, 0);
    EXPECT_EQ(Calls("LineTo(").size(), 1u);
}

} // namespace
