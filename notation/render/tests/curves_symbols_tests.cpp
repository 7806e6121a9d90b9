#include "drawer_fixture.h"

#include "midilib/c2_vect.h"
#include "notation/cursor/beam_line.h"
#include "notation/cursor/hairpin_words.h"
#include "notation/cursor/mplt_info.h"
#include "notation/cursor/state.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/model/byte_buffer.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/render/device_caps.h"
#include "notation/render/device_metrics.h"
#include "notation/cursor/multiplet_geometry.h"
#include "notation/render/print_image.h"
#include "notation/render/tie_geometry.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <set>
#include <tuple>
#include <utility>

namespace {
using namespace rendertest;
using namespace testmusic;

// The four points of each recorded PolyBezier.
std::vector<std::array<POINT, 4>> Beziers(const std::vector<std::string>& calls)
{
    std::vector<std::array<POINT, 4>> out;
    for (const std::string& c : calls) {
        std::array<POINT, 4> p {};
        if (std::sscanf(c.c_str(), "PolyBezier(%d,%d %d,%d %d,%d %d,%d)", &p[0].x, &p[0].y, &p[1].x, &p[1].y,
                &p[2].x, &p[2].y, &p[3].x, &p[3].y)
            == 8)
            out.push_back(p);
    }
    return out;
}

class CurvesTests : public DrawerTests {
protected:
    std::vector<std::string> All() const { return view.rec.log->Calls(); }
    // The symbol blits (the bitmap system font stretches its glyphs), with their y.
    std::vector<int> SymbolBlitYs() const
    {
        std::vector<int> ys;
        for (const std::string& c : All()) {
            int x = 0;
            int y = 0;
            if (std::sscanf(c.c_str(), "StretchBlt(%d,%d,", &x, &y) == 2
                || std::sscanf(c.c_str(), "BitBlt(%d,%d,", &x, &y) == 2)
                ys.push_back(y);
        }
        return ys;
    }
    STATE At(int cell) const
    {
        STATE c(score.get(), 0);
        c.MoveToCell(cell, MoveCurrentStrandOnly);
        return c;
    }
};

// start, clef, C G D C | E F, end (one stave, 4/4)
std::unique_ptr<Score> CurvesTwoBars()
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder a(treble);
    a.Clef(kClefTreble).Note(1, kCrotchet).Note(5, kCrotchet).Note(2, kCrotchet).Note(1, kCrotchet);
    a.Bar(treble, 0, Time(4, 4)).Note(3, kMinim).Note(4, kMinim).End(treble, 0, Time(4, 4));
    return MakeScore({ a.Build() }, { 0 });
}

// ---- Hairpins ----------------------------------------------------------------------------

TEST_F(CurvesTests, HairpinWedgesOpenTowardsTheirWideEnd)
{
    const int v = UnitY();
    // a crescendo shorter than one and a half units is not drawn
    EXPECT_FALSE(drawer->DrawHairpinWedge(
        DrawPosition { 100, 100, 0 }, DrawPosition { 100 + 3 * UnitX() / 2 - 1, 100, 0 }, true));
    EXPECT_TRUE(All().empty());

    ASSERT_TRUE(drawer->DrawHairpinWedge(DrawPosition { 100, 100, 0 }, DrawPosition { 160, 100, 0 }, true));
    std::set<Segment> opening;
    for (const Segment& s : Segments(All()))
        opening.insert(s);
    EXPECT_EQ(opening, (std::set<Segment> { { 100, 100, 160, 100 - v }, { 100, 100, 160, 100 + v } }));

    view.rec.log->Clear();
    ASSERT_TRUE(drawer->DrawHairpinWedge(DrawPosition { 100, 100, 0 }, DrawPosition { 160, 100, 0 }, false));
    std::set<Segment> closing;
    for (const Segment& s : Segments(All()))
        closing.insert(s);
    EXPECT_EQ(closing, (std::set<Segment> { { 100, 100 - v, 160, 100 }, { 100, 100 + v, 160, 100 } }));
}

TEST_F(CurvesTests, HairpinDynamicsAreDroppedWhenTheyLeaveTooShortAWedge)
{
    const unsigned mf = 70; // a dynamic symbol of the font
    // given: a long crescendo with both dynamics
    drawer->DrawSingleHairpin(DrawPosition { 100, 100, 0 }, DrawPosition { 400, 100, 0 }, true, mf, mf);
    std::vector<std::string> calls = All();
    EXPECT_EQ(SymbolBlitYs().size(), 2u);
    std::vector<Segment> wedge = Segments(calls);
    ASSERT_EQ(wedge.size(), 2u);
    EXPECT_GT(wedge[0].x1, 100 + UnitX() / 3) << "the wedge begins right of the start dynamic";
    EXPECT_LT(wedge[0].x2, 400);
    const std::vector<int> raised = SymbolBlitYs();
    drawer->DrawSymbol(mf, 0, DrawPosition { 100, 100, 0 });
    const std::vector<int> plain = SymbolBlitYs();
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(raised[0], plain[2] + UnitY()) << "dynamics sit one unit lower";

    // do: the same over a stretch that leaves less than three units
    view.rec.log->Clear();
    drawer->DrawSingleHairpin(
        DrawPosition { 100, 100, 0 }, DrawPosition { 100 + 4 * UnitX(), 100, 0 }, true, mf, mf);
    EXPECT_TRUE(SymbolBlitYs().empty());
    wedge = Segments(All());
    ASSERT_EQ(wedge.size(), 2u);
    EXPECT_EQ(wedge[0].x1, 100);
    EXPECT_EQ(wedge[0].x2, 100 + 4 * UnitX()) << "the wedge spans the full stretch";
}

TEST_F(CurvesTests, HairpinsBetweenTheirItems)
{
    // given: C G D C with a "<>" hairpin from the first to the last note,
    // placed at the stave's middle line (height 0)
    auto build = [](int shape, int height = 0) {
        const CLEF treble = ClefFromCode(kClefTreble);
        StrandBuilder a(treble);
        a.Clef(kClefTreble);
        ItemInfo middleLine;
        InfoSetHighHalf(&middleLine, height);
        a.Cell({ StrandBuilder::Item(NoteWord(1, kCrotchet)), ITM { ItemMakeHairpin(shape, 0), middleLine } });
        a.Note(5, kCrotchet).Note(2, kCrotchet);
        a.Cell({ StrandBuilder::Item(NoteWord(1, kCrotchet)), ITM { ItemMakeHairpin(shape, 1), middleLine } });
        a.Bar(treble, 0, Time(4, 4)).End(treble, 0, Time(4, 4));
        return MakeScore({ a.Build() }, { 0 });
    };
    UseScore(build(2));
    const DrawPosition end { 400, 200, 0 };
    // do
    ASSERT_TRUE(drawer->DrawHairpinAtEnd(At(2), At(5), end));
    // check: two wedges whose wide ends meet half way (48 positions, tenths
    // of a note width, from the start), under the stave: a hairpin stored at
    // the middle line is moved below the bottom line and the notes' stems,
    // a space clear of them with room for its dynamics
    const int start = 400 - drawer->Metrics().PositionsToX(48);
    const int middle = start + drawer->Metrics().PositionsToX(48) / 2;
    std::set<Segment> lines;
    for (const Segment& s : Segments(All()))
        lines.insert(s);
    ASSERT_FALSE(lines.empty());
    const int y = lines.begin()->y1;
    EXPECT_GE(y - 200, (4 + 2 + 3) * UnitY()) << "below the stave and a space clear of it";
    EXPECT_EQ(lines,
        (std::set<Segment> { { start, y, middle, y - UnitY() }, { start, y, middle, y + UnitY() },
            { middle, y - UnitY(), 400, y }, { middle, y + UnitY(), 400, y } }));

    // a plain crescendo is one opening wedge, at the same cleared height
    UseScore(build(0));
    ASSERT_TRUE(drawer->DrawHairpinAtEnd(At(2), At(5), end));
    lines.clear();
    for (const Segment& s : Segments(All()))
        lines.insert(s);
    EXPECT_EQ(lines, (std::set<Segment> { { start, y, 400, y - UnitY() }, { start, y, 400, y + UnitY() } }));

    // the stored height holds where it already stands clear: far below the
    // stave, or above it; just under the stave it is cleared like the
    // middle line
    const struct {
        int height;
        int expectedY;
    } cases[] = {
        { -8, y },
        { -30, 200 + 15 * UnitY() },
        { 24, 200 - 12 * UnitY() },
    };
    for (const auto& c : cases) {
        UseScore(build(0, c.height));
        ASSERT_TRUE(drawer->DrawHairpinAtEnd(At(2), At(5), end));
        lines.clear();
        for (const Segment& s : Segments(All()))
            lines.insert(s);
        const int at = c.expectedY;
        EXPECT_EQ(lines, (std::set<Segment> { { start, at, 400, at - UnitY() }, { start, at, 400, at + UnitY() } }))
            << "height " << c.height;
    }

    // the caret's redraw follows the music-window option
    view.rec.log->Clear();
    EXPECT_FALSE(drawer->DrawHairpinAtCursor(At(2), DrawPosition { start, 200, 0 }));
    EXPECT_TRUE(All().empty());
    DisplayOptions options = drawer->Options();
    options.musicWindowOptions |= 4;
    drawer->SetOptions(options);
    EXPECT_TRUE(drawer->DrawHairpinAtCursor(At(2), DrawPosition { start, 200, 0 }));
    EXPECT_FALSE(Segments(All()).empty());
}

// ---- Ties and bows ---------------------------------------------------------------------------

TEST_F(CurvesTests, BowsBulgeToTheirSide)
{
    drawer->DrawBow(DrawPosition { 100, 100, 0 }, DrawPosition { 200, 100, 0 }, -10, 1, 15, 1);
    auto above = Beziers(All());
    ASSERT_FALSE(above.empty());
    EXPECT_LT(above[0][1].y, 100);
    view.rec.log->Clear();
    drawer->DrawBow(DrawPosition { 100, 100, 0 }, DrawPosition { 200, 100, 0 }, 10, 0, 15, 1);
    auto below = Beziers(All());
    ASSERT_FALSE(below.empty());
    EXPECT_GT(below[0][1].y, 100);
}

TEST(TieGeometryTests, TrimsAndHeightsOfOuterAndInnerTies)
{
    const int u = 6;
    const int v = 2;
    ItemHandleContext context;
    context.clef = ClefFromCode(kClefTreble);
    auto note = [](int scl, bool above) {
        NOTE w = NoteWord(scl, kCrotchet);
        w.w = field::tdr.Set(w.w, above ? 1u : 0u);
        return CPT(ITM { w, ItemInfo {} });
    };
    CPT c = note(1, true);
    CPT e = note(3, true);
    CPT cBelow = note(1, false);
    const ItemHandle hc(ItemRef(&c), context);
    const ItemHandle he(ItemRef(&e), context);
    const ItemHandle hcBelow(ItemRef(&cBelow), context);
    const DrawPosition from { 0, 50, 0 };

    // far apart, different pitches, above: full height, moved up, trimmed U + U/6 and U/6
    TieGeometry g = TieBowGeometry(hc, he, from, DrawPosition { 60, 50, 0 }, false, u, v);
    EXPECT_EQ(g.height, 2 * v);
    EXPECT_EQ(g.side, 1);
    EXPECT_EQ(g.start.offset, u + u / 6);
    EXPECT_EQ(g.end.offset, -(u / 6));
    EXPECT_EQ(g.start.y, 50 - 2 * v);
    EXPECT_EQ(g.end.y, 50 - 2 * v);

    // two units apart, same pitch, below: 2/3 high, centred with U/2 offsets, moved down
    g = TieBowGeometry(hc, hcBelow, from, DrawPosition { 2 * u, 50, 0 }, false, u, v);
    EXPECT_EQ(g.height, 2 * v * 2 / 3);
    EXPECT_EQ(g.side, 0);
    EXPECT_EQ(g.start.offset, u / 2 + u / 6);
    EXPECT_EQ(g.end.offset, u / 2 - u / 6 - 1);
    EXPECT_EQ(g.start.y, 50 + 2 * v);

    // an inner tie keeps its y
    g = TieBowGeometry(hc, he, from, DrawPosition { 60, 50, 0 }, true, u, v);
    EXPECT_EQ(g.start.y, 50);
    EXPECT_EQ(g.start.offset, u + 2 * (u / 6) - 1);
    EXPECT_EQ(g.end.offset, -2 * (u / 6));
}

TEST(TieGeometryTests, TheOuterNotesOfATiedChordAndTheirPartners)
{
    ItemHandleContext context;
    context.clef = ClefFromCode(kClefTreble);
    auto tied = [](int scl) {
        NOTE w = NoteWord(scl, kCrotchet);
        w.w = field::tie.Set(w.w, 1);
        return ITM { w, ItemInfo {} };
    };
    // given: a chord C E G, all tied, and an earlier chord C G
    LNK later(tied(1));
    later.AppendItem(tied(3));
    later.AppendItem(tied(5));
    LNK earlier(ITM { NoteWord(1, kCrotchet), ItemInfo {} });
    earlier.AppendItem(ITM { NoteWord(5, kCrotchet), ItemInfo {} });
    const ItemHandle chord(ItemRef(&later), context);
    // do
    const TiedChordReport r = TiedChordExtremes(chord);
    // check
    EXPECT_EQ(r.flags, 0xF0u);
    ASSERT_TRUE(r.top.IsValid());
    EXPECT_EQ(field::scl.Get(r.top.Word()->w), 5u);
    EXPECT_EQ(field::scl.Get(r.bottom.Word()->w), 1u);
    const ItemHandle before(ItemRef(&earlier), context);
    EXPECT_TRUE(FindTiedPartner(r.top, before).IsValid());
    ItemRef middle(later.next);
    EXPECT_FALSE(FindTiedPartner(middle, before).IsValid()) << "no E before";
    LNK single(tied(2));
    EXPECT_EQ(TiedChordExtremes(ItemHandle(ItemRef(&single), context)).flags, 0u);
}

TEST_F(CurvesTests, ATieIsDrawnFromTheEarlierNote)
{
    // given: C, then a C tied from it (both crotchets, stems down), on one line
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder a(treble);
    NOTE tied = NoteWord(1, kCrotchet);
    tied.w = field::tie.Set(tied.w, 1);
    a.Clef(kClefTreble).Note(1, kCrotchet).Cell({ StrandBuilder::Item(tied) });
    a.Bar(treble, 0, Time(4, 4)).End(treble, 0, Time(4, 4));
    UseScore(MakeScore({ a.Build() }, { 0 }));
    drawer->SetLineContextAt(0, 0, 200);
    STATE later = At(3);
    // do
    EXPECT_FALSE(drawer->DrawTies(later, DrawPosition { 300, 200, 0 })) << "one line: one bow";
    // check: a low, short bow below the heads from 16 units back
    const auto curves = Beziers(All());
    ASSERT_FALSE(curves.empty());
    const int left = std::min(curves[0][0].x, curves[0][3].x);
    const int right = std::max(curves[0][0].x, curves[0][3].x);
    // 16 positions back is 1.6 note widths; the bow runs between the two heads.
    EXPECT_NEAR(left, 300 - 16 * UnitX() / 10 + UnitX() / 2, UnitX());
    EXPECT_NEAR(right, 300, UnitX() / 2 + 1);
    EXPECT_LT(left, right);
    EXPECT_GT(curves[0][1].y, curves[0][0].y) << "below";

    view.rec.log->Clear();
    STATE untied = At(2);
    EXPECT_FALSE(drawer->DrawTies(untied, DrawPosition { 300, 200, 0 }));
    EXPECT_TRUE(Beziers(All()).empty());
}

// A tie bit on a note whose note before it is a rest (shown or ghost) draws
// no bow across the rest.
TEST_F(CurvesTests, NoTieIsDrawnAcrossARest)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    NOTE tied = NoteWord(1, kCrotchet);
    tied.w = field::tie.Set(tied.w, 1);
    NOTE ghost = RestWord(kCrotchet);
    ghost.w = field::hid.Set(ghost.w, 7);
    for (const NOTE between : { RestWord(kCrotchet), ghost }) {
        StrandBuilder a(treble);
        a.Clef(kClefTreble).Note(1, kCrotchet).Cell({ StrandBuilder::Item(between) }).Cell({ StrandBuilder::Item(tied) });
        a.Bar(treble, 0, Time(4, 4)).End(treble, 0, Time(4, 4));
        UseScore(MakeScore({ a.Build() }, { 0 }));
        drawer->SetLineContextAt(0, 0, 200);
        view.rec.log->Clear();
        STATE later = At(4);
        EXPECT_FALSE(drawer->DrawTies(later, DrawPosition { 300, 200, 0 }));
        EXPECT_TRUE(Beziers(All()).empty()) << "no bow over the rest";
    }
}

TEST_F(CurvesTests, NoteHeadDotsAndAccidentalFollowTheirMaskBitsAndTheStaveKind)
{
    // given: a dotted C sharp with its accidental in the first column, as a crotchet and as a breve
    const CLEF treble = ClefFromCode(kClefTreble);
    const auto noteOf = [&](int value, char staveKind) {
        NOTE w = NoteWord(1, value, 5);
        w.w = field::dot.Set(field::acc.Set(w.w, 1), 1);
        ItemInfo info {};
        info.w1 = infofield::drAc.Set(0u, 1);
        StrandBuilder a(treble);
        a.Clef(kClefTreble).Cell({ ITM { w, info } }).Bar(treble, 0, Time(4, 4)).End(treble, 0, Time(4, 4));
        UseScore(MakeScore({ a.Build() }, { 0 }));
        score->Structure().SetStaveKindCode(0, staveKind);
    };
    const DrawPosition p { 300, 200, 0 };
    // The x of each symbol drawn for the note with the given DrawMask bits.
    const auto drawn = [&](std::uint32_t mask) {
        Bind(mask, 0u);
        drawer->SetLineContextAt(0, 0, 200);
        STATE at = At(2);
        ItemHandle item = at.MakeState();
        EXPECT_TRUE(item.ref.StepTo(ItemIsNote));
        drawer->DrawNoteOrRest(item, p);
        std::vector<int> xs;
        for (const BlitAt& b : Blits(Calls("StretchBlt(")))
            xs.push_back(b.x);
        return xs;
    };
    noteOf(kCrotchet, '5');
    const std::vector<int> head = drawn(0x1);
    const std::vector<int> dots = drawn(0x2);
    const std::vector<int> sign = drawn(0x10);
    // check: each part alone draws only itself: the sign left of the head, the dot right of it
    ASSERT_EQ(head.size(), 1u);
    ASSERT_EQ(dots.size(), 1u);
    ASSERT_EQ(sign.size(), 1u);
    EXPECT_LT(sign[0], head[0]);
    EXPECT_GT(dots[0], head[0]);
    EXPECT_EQ(drawn(0x13).size(), 3u);
    // A breve's dot stands two head widths right, other values' one and a half.
    const int w = drawer->SymbolWidth(4, 0);
    noteOf(0, '5');
    const std::vector<int> breveDots = drawn(0x2);
    ASSERT_EQ(breveDots.size(), 1u);
    EXPECT_EQ(breveDots[0] - dots[0], 2 * w - 3 * w / 2);
    // No accidental on a percussion stave, even with its column set.
    for (const char kind : { '1', 'P' }) {
        noteOf(kCrotchet, kind);
        EXPECT_TRUE(drawn(0x10).empty()) << kind;
    }
}

TEST_F(CurvesTests, RehearsalMarkIsALetterInABox)
{
    UseScore(CurvesTwoBars());
    drawer->SetLineContextAt(0, 0, 200);
    CPT mark(ITM { NOTE(0xF0000020u), ItemInfo {} });
    mark.item.info.w2 = 27; // the 28th mark
    STATE at = At(3);
    ItemHandle item = at.MakeState();
    item.ref = ItemRef(&mark);
    ASSERT_EQ(drawer->DrawRehearsalMark(at, item, DrawPosition { 300, 200, 0 }), 1);
    const auto texts = Calls("DrawText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("\"BB\""), std::string::npos) << texts[0];
    EXPECT_EQ(Calls("Rectangle").size(), static_cast<std::size_t>(std::max(drawer->LineThickness(), 1)));
}

// ---- Item symbols ---------------------------------------------------------------------------

TEST_F(CurvesTests, PlacedSymbolsWithoutASymbolDrawNothing)
{
    CPT none(ITM { NOTE(kStartOfPart), ItemInfo {} });
    CPT dynamic(ITM { NOTE(kDynamicMf), ItemInfo {} });
    ItemHandleContext context;
    EXPECT_EQ(drawer->DrawPlacedSymbol(ItemHandle(ItemRef(&none), context), DrawPosition { 100, 100, 0 }), 0);
    EXPECT_TRUE(SymbolBlitYs().empty());
    EXPECT_EQ(
        drawer->DrawPlacedSymbol(ItemHandle(ItemRef(&dynamic), context), DrawPosition { 100, 100, 0 }), 1);
    EXPECT_EQ(SymbolBlitYs().size(), 1u);
}

TEST_F(CurvesTests, ABarsRestOfOneBarShowsOnlyItsNumber)
{
    UseScore(CurvesTwoBars());
    const DrawPosition p { 200, 100, 0 };
    ASSERT_EQ(drawer->DrawBarsRest(At(2), At(3), p), 1);
    EXPECT_TRUE(Calls("FillRect").empty());
    EXPECT_EQ(SymbolBlitYs().size(), 1u) << "the number 1";
    view.rec.log->Clear();
    ASSERT_EQ(drawer->DrawBarsRest(At(2), At(7), p), 1);
    ASSERT_EQ(Calls("FillRect").size(), 1u) << "two bars: the bar is drawn";
    // The number stands over the middle of the bar (positions count in
    // tenths of a note width).
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    ASSERT_EQ(std::sscanf(Calls("FillRect")[0].c_str(), "FillRect(%d,%d,%d,%d", &left, &top, &right, &bottom), 4);
    int digitX = 0;
    int digitY = 0;
    bool found = false;
    for (const std::string& c : All())
        found = found || std::sscanf(c.c_str(), "StretchBlt(%d,%d,", &digitX, &digitY) == 2
            || std::sscanf(c.c_str(), "BitBlt(%d,%d,", &digitX, &digitY) == 2;
    ASSERT_TRUE(found);
    EXPECT_GE(digitX, left);
    EXPECT_LE(digitX, right);
    EXPECT_NEAR(digitX, (left + right) / 2, UnitX()) << "bar " << left << ".." << right;
}

TEST_F(CurvesTests, PhraseMarkOfTwoNotesIsOneCurveOnItsSide)
{
    UseScore(CurvesTwoBars());
    Strand& strand = score->StrandAt(0);
    LNK* first = strand.CellAtChecked(2);
    LNK* last = strand.CellAtChecked(3);
    first->word = cellfield::mPhrd.Set(cellfield::mPhr.Set(first->word, 1), 1);
    last->word = cellfield::mPhrd.Set(cellfield::mPhr.Set(last->word, 2), 1);
    const STATE s = At(2);
    const STATE t = At(3);
    EXPECT_FALSE(drawer->DrawPhraseMarkAt(s, t, DrawPosition { 300, 200, 0 })) << "one line";
    const auto curves = Beziers(All());
    ASSERT_FALSE(curves.empty());
    EXPECT_EQ(std::min(curves[0][0].x, curves[0][3].x), 300 - 16 * UnitX() / 10 + UnitX() / 2);
    EXPECT_EQ(std::max(curves[0][0].x, curves[0][3].x), 300 + UnitX() / 2);
    EXPECT_LT(curves[0][1].y, std::min(curves[0][0].y, curves[0][3].y)) << "above the notes";
}

// ---- Multiplets --------------------------------------------------------------------------------

std::unique_ptr<Score> Triplet(int kind)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder a(treble);
    a.Clef(kClefTreble)
        .MultipletStart(3, 2, kQuaver)
        .Note(1, kQuaver, 0)
        .Note(2, kQuaver, 5)
        .Note(3, kQuaver, 5);
    a.MultipletEnd(3, 2, kQuaver, 6).Note(3, kMinim).Bar(treble, 0, Time(4, 4)).End(treble, 0, Time(4, 4));
    Strand s = a.Build();
    LNK* end = s.CellAtChecked(6);
    end->item.info.w2 = (end->item.info.w2 & ~0x60u) | (static_cast<std::uint32_t>(kind) << 5);
    return MakeScore({ s }, { 0 });
}

TEST_F(CurvesTests, MultipletGeometrySpansItsNotes)
{
    UseScore(Triplet(1));
    const STATE end = At(6);
    MultipletGeometry g;
    ASSERT_TRUE(MultipletBracketGeometry(end, &g));
    EXPECT_EQ(g.number, 3);
    EXPECT_EQ(g.kind, 1);
    EXPECT_EQ(g.side, 1);
    EXPECT_EQ(g.start.x, At(3).TimePosition() - end.TimePosition());
    EXPECT_EQ(g.end.x, At(5).TimePosition() - end.TimePosition());
    EXPECT_FALSE(MultipletBracketGeometry(At(8), &g)) << "outside a multiplet";
}

TEST_F(CurvesTests, MultipletBracketKinds)
{
    const DrawPosition p { 400, 200, 0 };
    // kind 0: the number only
    UseScore(Triplet(0));
    ASSERT_TRUE(drawer->DrawMultipletBracket(At(6), p));
    EXPECT_EQ(SymbolBlitYs().size(), 1u) << "the digit 3";
    EXPECT_TRUE(Segments(All()).empty());
    EXPECT_FALSE(drawer->DrawMultipletBracket(At(5), p)) << "not the end cell";

    // kind 1 above: two sloped lines and hooks turned down towards the notes
    UseScore(Triplet(1));
    ASSERT_TRUE(drawer->DrawMultipletBracket(At(6), p));
    const std::vector<Segment> lines = Segments(All());
    ASSERT_GE(lines.size(), 4u);
    int hooks = 0;
    for (const Segment& s : lines)
        if (s.x1 == s.x2 && s.y1 != s.y2) { // a bracket arm shorter than its number can shrink to a point
            ++hooks;
            EXPECT_EQ(std::abs(s.y2 - s.y1), 2 * UnitY());
            EXPECT_GT(std::max(s.y1, s.y2), std::min(s.y1, s.y2));
        }
    EXPECT_EQ(hooks, 2);

    // kind 2: a short bow over the number
    UseScore(Triplet(2));
    ASSERT_TRUE(drawer->DrawMultipletBracket(At(6), p));
    EXPECT_FALSE(Beziers(All()).empty());
}

// A multiplet's number shows while one of its notes shows: a note hidden
// on one side only (hide level 1 or 2) still counts, one hidden everywhere
// (level 3) does not.
TEST_F(CurvesTests, AMultipletNumberShowsWhileOneOfItsNotesShows)
{
    for (const std::uint32_t level : { 0u, 1u, 2u, 3u }) {
        std::unique_ptr<Score> s = Triplet(1);
        for (int cell = 3; cell <= 5; ++cell) {
            LNK* c = s->StrandAt(0).CellAtChecked(cell);
            ASSERT_TRUE(ItemIsNote(&c->item.word)) << cell;
            c->item.word.w = field::hid.Set(c->item.word.w, level);
        }
        UseScore(std::move(s));
        if (level < 3)
            EXPECT_EQ(drawer->MultipletNumberClass(At(6)), 2) << level;
        else
            EXPECT_NE(drawer->MultipletNumberClass(At(6)), 2) << "every note hidden";
    }
}

// ---- Beams -------------------------------------------------------------------------------------

std::unique_ptr<Score> Beamed(std::vector<int> values)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder a(treble);
    a.Clef(kClefTreble);
    for (std::size_t i = 0; i < values.size(); ++i) {
        NOTE w = NoteWord(static_cast<int>(i % 5) + 1, values[i]);
        w.w = field::tjn.Set(w.w, i + 1 < values.size() ? 1u : 0u);
        a.Cell({ StrandBuilder::Item(w) });
    }
    a.Bar(treble, 0, Time(4, 4)).End(treble, 0, Time(4, 4));
    return MakeScore({ a.Build() }, { 0 });
}

// The two long edges of every filled band (a sloped beam is one polygon:
// "Polygon(x,y x,y x,y x,y)").
std::vector<Segment> BandEdges(const std::vector<std::string>& calls)
{
    std::vector<Segment> out;
    for (const std::string& c : calls) {
        POINT p[4] {};
        if (std::sscanf(c.c_str(), "Polygon(%d,%d %d,%d %d,%d %d,%d)", &p[0].x, &p[0].y, &p[1].x, &p[1].y, &p[2].x,
                &p[2].y, &p[3].x, &p[3].y)
            != 8)
            continue;
        out.push_back(Segment { p[0].x, p[0].y, p[1].x, p[1].y });
        out.push_back(Segment { p[3].x, p[3].y, p[2].x, p[2].y });
    }
    return out;
}

// Slanted segments and bands (beams), not the upright stems.
std::vector<Segment> BeamSegments(const std::vector<std::string>& calls)
{
    std::vector<Segment> out = BandEdges(calls);
    for (const Segment& s : Segments(calls))
        if (s.x1 != s.x2)
            out.push_back(s);
    return out;
}

TEST_F(CurvesTests, BeamGroups)
{
    UseScore(Beamed({ kQuaver, kQuaver, kQuaver, kQuaver }));
    STATE first = At(2);
    STATE last = At(5);
    const DrawPosition bar { 0, 200, 0 };
    EXPECT_EQ(drawer->DrawBeamGroup(first, first, bar), 0) << "one cell";
    EXPECT_TRUE(All().empty());

    ASSERT_EQ(drawer->DrawBeamGroup(first, last, bar), 1);
    const std::vector<Segment> quavers = BeamSegments(All());
    ASSERT_FALSE(quavers.empty());
    const int spanX = quavers[0].x2 - quavers[0].x1;
    for (const Segment& s : quavers)
        EXPECT_EQ(s.x2 - s.x1, spanX) << "only the primary beam";

    // a semiquaver between quavers adds one stub
    UseScore(Beamed({ kQuaver, 5, kQuaver }));
    first = At(2);
    last = At(4);
    ASSERT_EQ(drawer->DrawBeamGroup(first, last, bar), 1);
    const std::vector<Segment> mixed = BeamSegments(All());
    std::set<int> spans;
    for (const Segment& s : mixed)
        spans.insert(std::abs(s.x2 - s.x1));
    EXPECT_EQ(spans.size(), 2u) << "the primary beam and a shorter stub";
}

// A stub (a note with more beams than both neighbours) points into its
// group: right from the group's first note, left from its last.
TEST_F(CurvesTests, BeamStubsPointIntoTheirGroup)
{
    // The group's ends point in by their join, whatever their time in the bar
    // says: the semiquaver after a quaver stands on the beat (time 8), where
    // a stub of an inner note would point right, out of the group.
    const std::vector<int> groups[] = { { 5, kQuaver, 5 }, { kQuaver, 5 }, { 5, kQuaver } };
    for (const std::vector<int>& values : groups) {
        SCOPED_TRACE(values.front() == 5 ? "semiquaver first" : "quaver first");
        UseScore(Beamed(values));
        view.rec.log->Clear();
        STATE first = At(2);
        STATE last = At(1 + static_cast<int>(values.size()));
        ASSERT_EQ(drawer->DrawBeamGroup(first, last, DrawPosition { 0, 200, 0 }), 1);
        const std::vector<Segment> lines = BeamSegments(All());
        // The primary beam is the widest band; every stub stays within its
        // ends (a secondary end stands a pixel left of the primary's).
        int left = INT_MAX;
        int right = INT_MIN;
        int widest = 0;
        for (const Segment& s : lines)
            widest = std::max(widest, std::abs(s.x2 - s.x1));
        for (const Segment& s : lines)
            if (std::abs(s.x2 - s.x1) == widest) {
                left = std::min({ left, s.x1, s.x2 });
                right = std::max({ right, s.x1, s.x2 });
            }
        int stubs = 0;
        for (const Segment& s : lines) {
            if (std::abs(s.x2 - s.x1) == widest)
                continue;
            ++stubs;
            EXPECT_GE(std::min(s.x1, s.x2), left - 1) << "a stub left of the group";
            EXPECT_LE(std::max(s.x1, s.x2), right) << "a stub right of the group";
        }
        EXPECT_EQ(stubs, 2 * static_cast<int>(std::count(values.begin(), values.end(), 5)))
            << "two edges of each semiquaver's stub";
    }
}

// The inner stems of a group end on the line between the end stems, whatever
// length the inner notes store.
TEST_F(CurvesTests, InnerStemsMeetTheBeam)
{
    for (const bool up : { true, false }) {
        SCOPED_TRACE(up ? "stems up" : "stems down");
        std::unique_ptr<Score> s = Beamed({ kQuaver, kQuaver, kQuaver, kQuaver });
        // Ends 7 steps long; the inner notes store lengths that miss the beam.
        const int stored[] = { 7, 0, 12, 7 };
        for (int i = 0; i < 4; ++i) {
            ItemInfo& info = s->StrandAt(0).CellAtChecked(2 + i)->item.info;
            info.w1 = infofield::tDrn.Set(infofield::tLen.Set(info.w1, stored[i]), up ? 0u : 1u);
        }
        UseScore(std::move(s));
        STATE first = At(2);
        STATE last = At(5);
        ASSERT_EQ(drawer->DrawBeamGroup(first, last, DrawPosition { 0, 200, 0 }), 1);
        std::vector<Segment> lines = Segments(All());
        for (const Segment& edge : BandEdges(All()))
            lines.push_back(edge);
        std::vector<Segment> beams;
        std::vector<Segment> stems;
        for (const Segment& g : lines)
            (g.Vertical() ? stems : beams).push_back(g);
        ASSERT_FALSE(beams.empty());
        ASSERT_GE(stems.size(), 4u) << "a stem for every note";
        // The edge of the beam band that faces away from the heads: the line
        // through the stem tips.
        const auto beamY = [&](int x) {
            int best = up ? INT_MAX : INT_MIN;
            for (const Segment& b : beams) {
                if (b.x1 == b.x2)
                    continue;
                const int y = b.y1 + (b.y2 - b.y1) * (x - b.x1) / (b.x2 - b.x1);
                best = up ? std::min(best, y) : std::max(best, y);
            }
            return best;
        };
        for (const Segment& stem : stems) {
            const int tip = up ? std::min(stem.y1, stem.y2) : std::max(stem.y1, stem.y2);
            EXPECT_LE(std::abs(tip - beamY(stem.x1)), 1) << "stem at x " << stem.x1;
        }
    }
}

TEST_F(CurvesTests, SpanMarkersAreForTheScreenOnly)
{
    CPT marker(ITM { NOTE(0xF0000101u), ItemInfo {} });
    ItemHandleContext context;
    const ItemHandle item(ItemRef(&marker), context);
    EXPECT_EQ(drawer->DrawSpanMarker(item, DrawPosition { 100, 200, 0 }), 1);
    EXPECT_EQ(Calls("Polyline").size(), 1u);
    view.rec.log->Clear();
    drawer->SetColourTable(1); // the printer's drawer
    EXPECT_EQ(drawer->DrawSpanMarker(item, DrawPosition { 100, 200, 0 }), 0);
    EXPECT_TRUE(All().empty());
}

TEST_F(CurvesTests, GraceNotes)
{
    ItemHandleContext context;
    context.clef = ClefFromCode(kClefTreble);
    NOTE w = NoteWord(1, kQuaver);
    w.w = field::ctg.Set(w.w, 2);
    // a plain grace note is one symbol: head, stem and flag together
    CPT plain(ITM { w, ItemInfo {} });
    EXPECT_EQ(drawer->DrawGraceNote(ItemHandle(ItemRef(&plain), context), DrawPosition { 100, 200, 0 }), 1);
    EXPECT_EQ(SymbolBlitYs().size(), 1u);
    // one marked sty1 has a head of its own and a separate stem
    view.rec.log->Clear();
    CPT styled(ITM { w, ItemInfo {} });
    styled.item.info.w1 = infofield::sty1.Set(infofield::tLen.Set(styled.item.info.w1, 5), 1);
    EXPECT_EQ(drawer->DrawGraceNote(ItemHandle(ItemRef(&styled), context), DrawPosition { 100, 200, 0 }), 1);
    EXPECT_GE(SymbolBlitYs().size(), 1u);
    EXPECT_GT(All().size(), SymbolBlitYs().size()) << "the stem is drawn too";

    // The font's complete grace quaver has its stem down: one with its stem
    // up is a head with its own stem and flag; in a beamed run of grace
    // notes the head alone (the beam drawing gives it its stem).
    CPT up(ITM { w, ItemInfo {} });
    up.item.info.w1 = infofield::tDrn.Set(infofield::tLen.Set(up.item.info.w1, 5), 0);
    view.rec.log->Clear();
    EXPECT_EQ(drawer->DrawGraceNote(ItemHandle(ItemRef(&up), context), DrawPosition { 100, 200, 0 }), 1);
    const std::size_t alone = All().size();
    EXPECT_GT(alone, SymbolBlitYs().size()) << "a stem of its own";
    ItemHandleContext joined = context;
    joined.tailJoin = 1;
    view.rec.log->Clear();
    EXPECT_EQ(drawer->DrawGraceNote(ItemHandle(ItemRef(&up), joined), DrawPosition { 100, 200, 0 }), 1);
    EXPECT_EQ(SymbolBlitYs().size(), 1u) << "the head";
    EXPECT_LT(All().size(), alone) << "no stem or flag of its own";
}

TEST_F(CurvesTests, BeamEndsFollowTheStemSide)
{
    const DrawPosition a { 100, 300, 0 };
    const DrawPosition b { 160, 300, 0 };
    const C2Vect from(0, 0);
    const C2Vect to(60, 0);
    BeamLine line;
    line.span = 1;
    auto leftEnds = [&] {
        std::set<int> xs;
        for (const Segment& s : BeamSegments(All()))
            xs.insert(std::min(s.x1, s.x2));
        return xs;
    };
    auto tops = [&] {
        std::set<int> ys;
        for (const Segment& s : BeamSegments(All()))
            ys.insert(s.y1);
        return ys;
    };
    // stems up: the primary beam one pixel further right than a secondary one, both below the tips
    line.startStemUp = 1;
    drawer->DrawPrimaryBeam(line, a, b);
    const std::set<int> primaryUp = leftEnds();
    const std::set<int> primaryUpY = tops();
    view.rec.log->Clear();
    ASSERT_EQ(drawer->DrawBeamSegment(2, a, b, from, to, false, false, line), 1);
    const std::set<int> secondaryUp = leftEnds();
    ASSERT_EQ(primaryUp.size(), 1u);
    ASSERT_EQ(secondaryUp.size(), 1u);
    EXPECT_EQ(*primaryUp.begin(), 100 + drawer->SymbolWidth(4, 0));
    EXPECT_EQ(*secondaryUp.begin(), *primaryUp.begin() - 1);
    EXPECT_GE(*primaryUpY.begin(), 300) << "below the line through the tips";
    EXPECT_GT(*tops().begin(), *primaryUpY.begin()) << "the second level nearer the heads";

    // stems down: at the stems' x, above the tips, the second level higher still
    line.startStemUp = 0;
    view.rec.log->Clear();
    drawer->DrawPrimaryBeam(line, a, b);
    EXPECT_EQ(leftEnds(), (std::set<int> { 100 }));
    const std::set<int> primaryDownY = tops();
    EXPECT_LE(*primaryDownY.rbegin(), 300);
    view.rec.log->Clear();
    drawer->DrawBeamSegment(2, a, b, from, to, false, false, line);
    EXPECT_LT(*tops().rbegin(), *primaryDownY.begin());

    // no direction, or tips at one x: nothing
    line.startStemUp = 5;
    view.rec.log->Clear();
    EXPECT_EQ(drawer->DrawBeamSegment(2, a, b, from, to, false, false, line), 0);
    line.startStemUp = 1;
    EXPECT_EQ(drawer->DrawBeamSegment(2, a, a, from, to, false, false, line), 0);
    EXPECT_TRUE(All().empty());
}

TEST_F(CurvesTests, ChordSymbolSlashes)
{
    ItemHandleContext context;
    NOTE w = NoteWord(1, kCrotchet);
    w.w = field::ctg.Set(w.w, 4);
    CPT chord(ITM { w, ItemInfo {} });
    chord.item.info.w2 = infofield::sStyle2.Set(chord.item.info.w2, 1); // slash only
    // an ordinary stave: the slash symbol, no note
    context.staveType = '5';
    ASSERT_EQ(drawer->DrawChordSymbol(ItemHandle(ItemRef(&chord), context), DrawPosition { 100, 200, 0 }), 1);
    EXPECT_EQ(SymbolBlitYs().size(), 1u);
    EXPECT_TRUE(Segments(All()).empty());
    // a rhythm-slash stave: the slash note with its stem instead of the symbol
    view.rec.log->Clear();
    context.staveType = 'C';
    context.staveFlags = 0x200;
    ASSERT_EQ(drawer->DrawChordSymbol(ItemHandle(ItemRef(&chord), context), DrawPosition { 100, 200, 0 }), 1);
    EXPECT_EQ(SymbolBlitYs().size(), 1u) << "the slash head";
    EXPECT_GT(All().size(), 1u) << "and its stem";
}

// ---- Lyrics --------------------------------------------------------------------------------------

namespace {
// A syllable's text as the score keeps it: a text object of its store.
std::uint32_t SyllableObject(Score& score, const char* text)
{
    ByteBuffer buffer;
    buffer.Append(text, static_cast<std::uint32_t>(std::strlen(text) + 1));
    return score.Texts().Objects().Add(buffer);
}
// Three minims, the first and the third with a lyric item each.
std::unique_ptr<Score> LyricsUnderFirstAndThirdMinim(const ITM& first, const ITM& third)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder a(treble);
    a.Clef(kClefTreble);
    a.Cell({ StrandBuilder::Item(NoteWord(1, kMinim)), first });
    a.Note(2, kMinim);
    a.Cell({ StrandBuilder::Item(NoteWord(3, kMinim)), third });
    a.Bar(treble, 0, Time(4, 4)).End(treble, 0, Time(4, 4));
    return MakeScore({ a.Build() }, { 0 });
}
} // namespace

TEST_F(CurvesTests, ASyllableBeingEditedIsLeftToTheEditorOnScreenOnly)
{
    UseScore(CurvesTwoBars());
    const std::uint32_t id = SyllableObject(*score, "la");
    NOTE w(0x50000000u);
    w.w = field::edt.Set(w.w, 1);
    ItemInfo info;
    info.w1 = 0;
    info.w2 = static_cast<std::uint32_t>(id);
    CPT lyric(ITM { w, info });
    ItemHandleContext context;
    const ItemHandle item(ItemRef(&lyric), context);
    EXPECT_EQ(drawer->DrawLyricSyllable(item, 0, DrawPosition { 100, 100, 0 }), 0);
    EXPECT_TRUE(Calls("TextOut").empty());
    drawer->SetColourTable(1);
    EXPECT_EQ(drawer->DrawLyricSyllable(item, 0, DrawPosition { 100, 100, 0 }), 1);
    const auto texts = Calls("TextOut");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("\"la\""), std::string::npos);
}

TEST_F(CurvesTests, HyphensJoinASyllableToThePreviousOne)
{
    // given: "la" under the first note and "lo", continuing the word, two notes later
    const ITM first { NOTE(0x50000000u), ItemInfo { 0u, 0u } };
    const ITM continuing { NOTE(field::lsy.Set(0x50000000u, 1)), ItemInfo { 0u, 0u } };
    UseScore(LyricsUnderFirstAndThirdMinim(first, continuing));
    Strand& strand = score->StrandAt(0);
    strand.CellAtChecked(2)->next->item.info.w2
        = SyllableObject(*score, "la");
    strand.CellAtChecked(4)->next->item.info.w2
        = SyllableObject(*score, "lo");
    drawer->SetLineContextAt(0, 0, 200);
    STATE at = At(4);
    ItemHandle item = at.MakeState();
    ASSERT_TRUE(item.ref.StepTo(ItemIsLyric));
    const int x = 400;
    // do
    ASSERT_EQ(drawer->DrawLyric(at, item, DrawPosition { x, 200, 0 }), 1);
    // check: the syllable and, between the two syllables, its hyphens
    std::vector<int> hyphens;
    bool syllable = false;
    for (const std::string& c : Calls("TextOut")) {
        int hx = 0;
        int hy = 0;
        std::sscanf(c.c_str(), "TextOut(%d,%d,", &hx, &hy);
        if (c.find("\"-\"") != std::string::npos)
            hyphens.push_back(hx);
        else if (c.find("\"lo\"") != std::string::npos)
            syllable = hx == x;
    }
    EXPECT_TRUE(syllable);
    ASSERT_FALSE(hyphens.empty());
    for (int hx : hyphens) {
        EXPECT_GT(hx, x - 64 * UnitX());
        EXPECT_LT(hx, x);
    }
    EXPECT_TRUE(std::is_sorted(hyphens.begin(), hyphens.end()));
}

TEST_F(CurvesTests, ExtenderRunsFromThePreviousSyllableToPastItsNote)
{
    // given: a syllable under the first note and an extender under the third; once the syllable
    // is short, once so long that it reaches past the extender's note
    const ITM syllable { NOTE(0x50000000u), ItemInfo { 0u, 0u } };
    const ITM extender { NOTE(field::hld.Set(0x50000000u, 1)), ItemInfo { 0u, 0u } };
    const int x = 400;
    for (const char* text : { "la", "lalalalalalalalalalalalalalalalalalala" }) {
        UseScore(LyricsUnderFirstAndThirdMinim(syllable, extender));
        score->StrandAt(0).CellAtChecked(2)->next->item.info.w2 = SyllableObject(*score, text);
        drawer->SetLineContextAt(0, 0, 200);
        view.rec.log->Clear();
        STATE at = At(4);
        ItemHandle item = at.MakeState();
        ASSERT_TRUE(item.ref.StepTo(ItemIsLyric));
        // do
        const int drawn = drawer->DrawLyric(at, item, DrawPosition { x, 200, 0 });
        // check: the short syllable's line ends a note width past the extender's note, right of
        // the syllable; the long syllable leaves no room for a line
        std::vector<std::pair<int, int>> runs;
        int fromX = 0;
        for (const std::string& c : All()) {
            int cx = 0;
            int cy = 0;
            if (std::sscanf(c.c_str(), "MoveTo(%d,%d)", &cx, &cy) == 2)
                fromX = cx;
            else if (std::sscanf(c.c_str(), "LineTo(%d,%d)", &cx, &cy) == 2)
                runs.emplace_back(fromX, cx);
        }
        if (std::strlen(text) == 2) {
            EXPECT_EQ(drawn, 1);
            ASSERT_FALSE(runs.empty());
            EXPECT_EQ(runs.front().second, x + UnitX());
            const int syllableX = x - (At(4).TimePosition() - At(2).TimePosition()) * UnitX() / 10;
            EXPECT_GT(runs.front().first, syllableX) << "starts after the syllable";
            EXPECT_LT(runs.front().first, x) << "starts before the extender's note";
        } else {
            EXPECT_EQ(drawn, 0);
            EXPECT_TRUE(runs.empty());
        }
        EXPECT_TRUE(Calls("TextOut").empty()) << "an extender writes no text";
    }
}

// ---- Copy print image ------------------------------------------------------------------------------

class FakeImageHost : public PrintImageHost {
public:
    void HideCaret() override { calls.push_back("hide"); }
    void ShowCaret() override { calls.push_back("show"); }
    void SaveEditorState() override { calls.push_back("save"); }
    void RestoreEditorState() override { calls.push_back("restore"); }
    int ChoosePage(int pageCount) override
    {
        offered = pageCount;
        return chosen;
    }
    int PageCount() const override { return 3; }
    void SetStatusText(const std::string& text) override { calls.push_back("status " + text); }
    void BeginWaitCursor() override { }
    void EndWaitCursor() override { }
    std::unique_ptr<MonoDibSection> RenderPage(int page, int fontSize) override
    {
        rendered = page;
        size = fontSize;
        if (!makeImage)
            return nullptr;
        RecordingDC dc = CreateRecordingDC();
        return std::make_unique<MonoDibSection>(*dc.dc, 40, 10);
    }
    bool SetClipboardBitmap(const std::vector<std::uint8_t>& packed) override
    {
        clipboard = packed;
        return clipboardWorks;
    }

    std::vector<std::string> calls;
    int chosen = 2;
    int offered = 0;
    int rendered = -1;
    int size = 0;
    bool makeImage = true;
    bool clipboardWorks = true;
    std::vector<std::uint8_t> clipboard;
};

TEST(PrintImageTests, CopyPrintImage)
{
    // cancelled: nothing rendered, no message, caret back
    FakeImageHost cancelled;
    cancelled.chosen = 0;
    EditResult r = CopyPrintImage(cancelled);
    EXPECT_FALSE(r.IsOk());
    EXPECT_EQ(r.MessageId(), 0);
    EXPECT_EQ(cancelled.rendered, -1);
    EXPECT_EQ(cancelled.calls, (std::vector<std::string> { "hide", "save", "restore", "show" }));

    // the chosen page (1-based) is rendered 0-based at font size 16 and copied
    FakeImageHost host;
    r = CopyPrintImage(host);
    EXPECT_TRUE(r.IsOk());
    EXPECT_EQ(host.offered, 3);
    EXPECT_EQ(host.rendered, 1);
    EXPECT_EQ(host.size, 16);
    EXPECT_EQ(host.clipboard.size(), 48u + 8u * 10u) << "header and ten rows of 64 bits";
    EXPECT_EQ(host.calls.back(), "show");

    // no bitmap: message 15028
    FakeImageHost noBitmap;
    noBitmap.makeImage = false;
    r = CopyPrintImage(noBitmap);
    EXPECT_FALSE(r.IsOk());
    EXPECT_EQ(r.MessageId(), 15028);

    // a clipboard failure fails silently
    FakeImageHost noClipboard;
    noClipboard.clipboardWorks = false;
    r = CopyPrintImage(noClipboard);
    EXPECT_FALSE(r.IsOk());
    EXPECT_EQ(r.MessageId(), 0);
}

TEST(PrintImageTests, RenderPageImageHasTheLayoutDrawersPageSize)
{
    EnsureGuiApplication();
    SystemFontScope font;
    FakeRenderServices services;
    Score score;
    const PageMetrics plan(&score, 300, 400, 1, 1);
    RecordingDC reference = CreateRecordingDC();
    const DeviceMetrics printer { kRasterCapsFull, 850, 1100, 216, 279, 100, 100, 1, 1 };
    const CDeviceCaps caps = CDeviceCaps::FromContext(&printer, true);
    const CSize page = CScoreDrawer(nullptr, plan, caps, 16).Metrics().PageSize();
    ASSERT_GT(page.cx, 0);
    // do
    std::unique_ptr<MonoDibSection> image = RenderPageImage(nullptr, plan, caps, *reference.dc, 0, 16);
    // check: a page-sized picture with white paper (bits set) where nothing is drawn
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), page.cx);
    EXPECT_EQ(image->Height(), page.cy);
    const std::vector<std::uint8_t> packed = image->PackForClipboard();
    ASSERT_GT(packed.size(), 48u);
    EXPECT_EQ(packed[48], 0xFF) << "the bottom row's first pixels are white";

    // a page too large for a bitmap gives none
    const PageMetrics huge(&score, 40000, 400, 1, 1);
    EXPECT_EQ(RenderPageImage(nullptr, huge, caps, *reference.dc, 0, 16), nullptr);
}

} // namespace

// ---- Stems, tremolo strokes and long notes ---------------------------------------------------

TEST_F(CurvesTests, LongNotesHaveNoStemAndStrokesOnlyFromTheirTremoloCount)
{
    // The stem pass writes a stem length (tLen) on every note, a semibreve
    // too: read as tremolo strokes it hung a ladder of seven strokes under
    // each one. Strokes are the reiteration count (sty4) alone.
    const struct {
        int typ;
        int stemLength;
        int tremolo;
        bool stem;
        int strokes;
    } cases[] = {
        { 1, 7, 0, false, 0 }, // a semibreve as the stem pass leaves it
        { 0, 8, 0, false, 0 }, // a breve
        { 1, 7, 2, false, 2 }, // a semibreve with two tremolo strokes
        { 3, 7, 0, true, 0 }, // a crotchet: its stem, no strokes
        { 3, 7, 3, true, 3 }, // a crotchet with three strokes through its stem
    };
    ItemHandleContext context;
    context.staveType = '5';
    for (const auto& c : cases) {
        CPT note(ITM { NoteWord(5, c.typ), ItemInfo {} });
        ItemInfoInit(&note.item.info, 0, 1, c.stemLength, 0);
        ItemInfoSetSty4(&note.item.info, c.tremolo);
        view.rec.log->Clear();
        drawer->DrawStemParts(ItemHandle(ItemRef(&note), context), DrawPosition { 300, 300, 0 });
        const auto segments = Segments(All());
        const auto vertical
            = std::count_if(segments.begin(), segments.end(), [](const Segment& s) { return s.Vertical(); });
        // A stroke is one filled band, or adjacent one-pixel lines where it
        // is that thin: count the runs of line starts one pixel apart.
        std::vector<int> starts;
        for (const Segment& s : segments)
            if (!s.Vertical()) // level when the unit is too small to slant
                starts.push_back(s.y1);
        std::sort(starts.begin(), starts.end());
        int strokes = static_cast<int>(Calls("Polygon(").size());
        for (std::size_t i = 0; i < starts.size(); ++i)
            strokes += (i == 0 || starts[i] - starts[i - 1] > 1) ? 1 : 0;
        EXPECT_EQ(vertical > 0, c.stem) << "typ " << c.typ;
        EXPECT_EQ(strokes, c.strokes) << "typ " << c.typ << " tremolo " << c.tremolo;
        EXPECT_TRUE(Calls("StretchBlt(").empty() && Calls("BitBlt(").empty()) << "no flag on typ " << c.typ;
    }
}

TEST_F(CurvesTests, ASlopedBandIsOneFilledShape)
{
    // given: a beam four pixels thick rising over 100 pixels
    drawer->DrawSlantedLineAt(DrawPosition { 100, 200, 0 }, DrawPosition { 200, 180, 0 }, 4, 0);
    // check: one polygon with the band's four corners, no stripes of lines
    const auto polygons = Calls("Polygon(");
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_NE(polygons[0].find("100,200"), std::string::npos) << polygons[0];
    EXPECT_NE(polygons[0].find("200,180"), std::string::npos) << polygons[0];
    EXPECT_NE(polygons[0].find("200,183"), std::string::npos) << polygons[0];
    EXPECT_NE(polygons[0].find("100,203"), std::string::npos) << polygons[0];
    EXPECT_TRUE(Calls("LineTo(").empty());
    // a level band and a one-pixel line stay lines
    view.rec.log->Clear();
    drawer->DrawSlantedLineAt(DrawPosition { 100, 200, 0 }, DrawPosition { 200, 200, 0 }, 4, 0);
    drawer->DrawSlantedLineAt(DrawPosition { 100, 200, 0 }, DrawPosition { 200, 180, 0 }, 1, 0);
    EXPECT_TRUE(Calls("Polygon(").empty());
    EXPECT_EQ(Calls("LineTo(").size(), 5u);
}

TEST_F(CurvesTests, MarksStandClearOfTheStaveAndTheNotes)
{
    // given: C4 (below the stave, stem up), G4, D4, C4 in the treble clef
    UseScore(CurvesTwoBars());
    const STATE at = At(2);
    // (stored step, reach up, reach down, above) -> where the anchor goes
    const struct {
        int stored;
        bool above;
        int expected;
    } cases[] = {
        { 0, false, -7 - 1 - 3 }, // on the middle line: under the low C's head (step -6), half a space clear
        { -20, false, -20 }, // far below already: kept
        { 0, true, 4 + 2 + 1 }, // a chord name or tempo: over the top line
        { 12, false, 12 }, // a dynamic placed over the stave stays there
        { -3, true, 4 + 2 + 1 }, // a chord name just under the top line goes over it
    };
    for (const auto& c : cases)
        EXPECT_EQ(drawer->ClearMarkStep(at, at.TimePosition(), c.stored, 3, 1, c.above), c.expected)
            << "stored " << c.stored << (c.above ? " above" : " below");
    // a hairpin over the whole bar clears its lowest note too
    STATE last = At(5);
    EXPECT_LE(drawer->ClearMarkStep(at, last.TimePosition(), 0, 3, 2, false), -7 - 1 - 3);
}

TEST(StaveNameTests, LaterSystemsTakeTheUsualShortNames)
{
    const std::pair<const char*, const char*> cases[] = {
        { "Violin I", "Vln. I" },
        { "Violin 2", "Vln. 2" },
        { "Viola", "Vla." },
        { "Violoncello", "Vc." },
        { "Soprano", "S." },
        { "Alto", "A." },
        // the words before the instrument tell its staves apart
        { "Honky tonk Piano", "Honky tonk Pno." },
        { "Acoustic Guitar", "Ac. Gtr." },
        { "Lead guitar", "Lead Gtr." },
        { "Bass guitar", "B. Gtr." },
        { "Solo", "Solo" },
        // no usual short form: each long word cut after its first vowels and
        // up to two consonants
        { "Whistling kettle", "Whist. kett." },
        { "Arpeggio", "Arp." },
        { "Vocals", "Voc." },
        { "Backing vocals", "Back. voc." },
        { "Harmony 2", "Harm. 2" },
        { "Foundation line", "Found. line" },
        { "Ground line", "Ground line" },
        { "Chord-Hi", "Chord-Hi" },
        { "   ", "" },
    };
    for (const auto& [full, shortName] : cases)
        EXPECT_EQ(ShortStaveName(full), shortName) << full;
}

TEST_F(CurvesTests, RestsOfTwoStrandsOnOneStaveMoveApart)
{
    // given: two strands on one stave, a crotchet rest in each at the same
    // time; and the same rest alone on a stave
    const CLEF treble = ClefFromCode(kClefTreble);
    const auto strand = [&] {
        StrandBuilder a(treble);
        a.Clef(kClefTreble).Rest(kCrotchet);
        a.Bar(treble, 0, Time(4, 4)).End(treble, 0, Time(4, 4));
        return a.Build();
    };
    const auto restY = [&](int part) {
        STATE at(score.get(), part);
        at.MoveToCell(2, MoveCurrentStrandOnly);
        view.rec.log->Clear();
        drawer->SetLineContextAt(0, 0, 200);
        drawer->DrawItem(at, ItemRef::OfCell(at.Cell()), DrawPosition { 300, 200, 0 });
        const auto ys = SymbolBlitYs();
        return ys.empty() ? -1 : ys.front();
    };
    UseScore(MakeScore({ strand() }, { 0 }));
    const int alone = restY(0);
    ASSERT_GE(alone, 0);
    std::unique_ptr<Score> two = MakeScore({ strand(), strand() }, { 0, 0 });
    two->Structure().RecountStaveStrands();
    UseScore(std::move(two));
    // check: the first strand's rest two spaces up, the second's two down
    EXPECT_EQ(restY(0), alone - 4 * UnitY());
    EXPECT_EQ(restY(1), alone + 4 * UnitY());
}
