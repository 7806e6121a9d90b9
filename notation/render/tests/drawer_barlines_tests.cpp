// Bar lines, the item dispatch and the visibility of hidden items.
#include "drawer_fixture.h"

#include "fontlib/msfont.h"
#include "notation/cursor/state.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/model/cell_edits.h"
#include "notation/model/item_fields.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <tuple>

namespace {
using namespace rendertest;
using namespace testmusic;

constexpr std::uint32_t kLineBreak = 0x10;
constexpr std::uint32_t kRepeatStart = 0x4;
constexpr std::uint32_t kHidden = 7u << 25;

// Two lines: four crotchets, a bar line that breaks the line and starts a
// repeat, with a change to the bass clef in its cell; four crotchets, a
// final bar line.
std::vector<Strand> TwoLines()
{
    const CLEF treble = ClefFromCode(kClefTreble);
    const TIMESIG t44 = Time(4, 4);
    StrandBuilder a(treble);
    a.Clef(kClefTreble).Note(3, kCrotchet).Note(4, kCrotchet).Note(5, kCrotchet).Note(6, kCrotchet);
    a.Cell({ ITM { BarWord(kLineBreak | kRepeatStart), StrandBuilder::StoredContext(treble, 0, t44) },
        StrandBuilder::Item(NOTE(kClefChangeBass)) });
    a.Note(3, kCrotchet).Note(4, kCrotchet).Note(5, kCrotchet).Note(6, kCrotchet);
    a.Bar(ClefFromCode(kClefBass), 0, t44, 3).End(ClefFromCode(kClefBass), 0, t44);
    return { a.Build() };
}

class BarlineTests : public DrawerTests {
protected:
    void UseScore(std::unique_ptr<Score> music) { UseScoreOnOnePage(std::move(music)); }
    int Scaled(int v) const { return std::max(v, 1); }
};

TEST_F(BarlineTests, StrokesByShape)
{
    const MSFONT& f = *drawer->MusicFont();
    const int x = UnitX();
    const int thick = Scaled(f.mfThickBarThickness());
    const int thin = Scaled(f.mfThinBarThickness());
    const int gap = Scaled(f.mfBarGap());
    const struct {
        std::uint32_t word;
        int index;
        bool exists;
        int offset, width;
    } cases[] = {
        { kNewBarlineWord, 0, true, x, thin },
        { kNewBarlineWord, 1, false, 0, 0 },
        { kNewBarlineWord | 1, 1, true, x - thin - gap, thin }, // double
        { kNewBarlineWord | 3, 0, true, x, thick }, // final: thick at the unit
        { kNewBarlineWord | 3, 1, true, x - thick - gap, thin }, // and thin before it
        { kNewBarlineWord | kRepeatStart, 1, true, thick, thick },
        { kNewBarlineWord | 0xC, 2, true, x - thick - gap, thin },
        { kNewBarlineWord | 0xC, 3, false, 0, 0 },
    };
    for (const auto& c : cases) {
        int offset = 0;
        int width = 0;
        ASSERT_EQ(drawer->BarStroke(c.word, c.index, &offset, &width), c.exists) << std::hex << c.word;
        if (c.exists) {
            EXPECT_EQ(offset, c.offset) << std::hex << c.word << " stroke " << c.index;
            EXPECT_EQ(width, c.width) << std::hex << c.word << " stroke " << c.index;
        }
    }
}

TEST_F(BarlineTests, RepeatDotsSitAroundTheMiddleByLineCount)
{
    // given: a five-line and a four-line stave
    score->Structure().AssignStavesAndParts(ScoreStructure(2));
    score->Structure().SetStaveKindCode(1, '4');
    Bind();
    const PageMetrics& m = drawer->Metrics();
    const CPoint dotOrigin = drawer->SymbolOrigin(25, 0);
    for (const int stave : { 0, 1 }) {
        view.rec.log->Clear();
        const int top = 100;
        ASSERT_EQ(drawer->DrawBarline(kNewBarlineWord | 0x8, stave, DrawPosition { 300, top, 0 }), 1);
        const auto dots = Blits(Calls("StretchBlt("));
        ASSERT_EQ(dots.size(), 2u);
        const int middle = top + m.StaveDepth(stave) / 2;
        const int k = stave == 0 ? 1 : 2;
        EXPECT_EQ(dots[0].y + dotOrigin.y, middle - k * UnitY()) << "stave " << stave;
        EXPECT_EQ(dots[1].y + dotOrigin.y, middle + k * UnitY()) << "stave " << stave;
    }
}

// Two quavers joined to the next line's two quavers across the bar line
// that breaks the line (as an imported group may be): each line draws its
// piece of the group over its own notes (the whole group drawn at the
// break put its beam over the next line's notes' places).
TEST_F(BarlineTests, ABeamCutByALineBreakStaysOnEachLine)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    const TIMESIG t44 = Time(4, 4);
    StrandBuilder a(treble);
    a.Clef(kClefTreble).Note(3, kCrotchet).Note(4, kCrotchet).Note(5, kCrotchet).Note(6, kQuaver).Note(5, kQuaver);
    a.Cell({ ITM { BarWord(kLineBreak), StrandBuilder::StoredContext(treble, 0, t44) } });
    a.Note(4, kQuaver).Note(3, kQuaver).Note(3, kCrotchet).Note(4, kCrotchet).Note(5, kCrotchet);
    a.Bar(treble, 0, t44, 3).End(treble, 0, t44);
    Strand strand = a.Build();
    for (const int cell : { 5, 6, 8 }) // cells 5, 6 | 8, 9: one group over the break
        CellSetTjn(&strand.CellAt(cell), 1);
    UseScore(MakeScore({ std::move(strand) }, { 0 }));
    ASSERT_EQ(score->LineCount(), 2);
    const PageMetrics& m = drawer->Metrics();

    drawer->DrawClip();

    // Beams are filled bands (polygons): every corner within its line's stave.
    int beamsOnLine[2] = { 0, 0 };
    for (const std::string& c : Calls("Polygon(")) {
        std::vector<std::pair<int, int>> corners;
        const char* at = c.c_str() + std::strlen("Polygon(");
        int x = 0;
        int y = 0;
        int used = 0;
        while (std::sscanf(at, "%d,%d%n", &x, &y, &used) == 2) {
            corners.emplace_back(x, y);
            at += used;
            while (*at == ' ')
                ++at;
        }
        ASSERT_FALSE(corners.empty()) << c;
        const int line = corners.front().second < m.LineY(1, 0) - 4 * UnitY() ? 0 : 1;
        ++beamsOnLine[line];
        // The first line's piece hangs over its last beat, the second's
        // over the line's first notes.
        const int middle = (m.LineLeft(line) + m.RightEdge()) / 2;
        for (const auto& [cx, cy] : corners) {
            EXPECT_LE(cx, line == 0 ? m.RightEdge() : middle) << "line " << line << ": " << c;
            EXPECT_GE(cx, line == 0 ? middle : m.LineLeft(line)) << "line " << line << ": " << c;
        }
    }
    EXPECT_EQ(beamsOnLine[0], 1) << "the group's piece on the first line";
    EXPECT_EQ(beamsOnLine[1], 1) << "its piece on the second";
}

TEST_F(BarlineTests, StartRepeatAtABreakSplitsAndTheClefChangeStaysOnItsLine)
{
    // given: the two-line score
    UseScore(MakeScore(TwoLines(), { 0 }));
    ASSERT_EQ(score->LineCount(), 2);
    const PageMetrics& m = drawer->Metrics();
    const CSize smallClef = drawer->SymbolSize(104, 0);

    // do
    drawer->DrawClip();

    // check: line 0 ends in a double bar; line 1 opens with a start repeat
    // (two strokes and two dots) and ends with a final bar
    std::set<std::tuple<int, int, int, int>> strokes[2];
    for (const Segment& s : Segments(view.rec.log->Calls())) {
        if (!s.Vertical())
            continue;
        for (int line = 0; line < 2; ++line) {
            const int top = m.LineY(line, 0);
            if (std::min(s.y1, s.y2) == top && std::max(s.y1, s.y2) == top + m.StaveDepth(0))
                strokes[line].insert({ s.x1, s.y1, s.x2, s.y2 });
        }
    }
    const int stroke = std::max(drawer->ThinBarThickness(), 1);
    EXPECT_EQ(strokes[0].size(), static_cast<std::size_t>(2 * stroke)) << "a double bar closes line 0";
    // Each stroke is one filled band, not pen lines side by side (which
    // paged devices print at a weight that depends on where they stand).
    int bands = 0;
    for (const std::string& c : Calls("FillSolidRect(")) {
        int l = 0, t = 0, r = 0, b = 0;
        if (std::sscanf(c.c_str(), "FillSolidRect(%d,%d,%d,%d", &l, &t, &r, &b) == 4 && t == m.LineY(0, 0)
            && b == t + m.StaveDepth(0)) {
            EXPECT_EQ(r - l, stroke) << c;
            ++bands;
        }
    }
    EXPECT_EQ(bands, 2) << "the double bar's two strokes";
    EXPECT_GE(strokes[1].size(), static_cast<std::size_t>(4)) << "start repeat and final bar";
    const CSize dot = drawer->SymbolSize(25, 0);
    int dotsOnLine1 = 0;
    int smallClefs = 0;
    for (const std::string& c : Calls("StretchBlt(")) {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        std::sscanf(c.c_str(), "StretchBlt(%d,%d,%d,%d,", &x, &y, &w, &h);
        if (w == dot.cx && h == dot.cy && y > m.LineY(1, 0) - 4 && y < m.LineY(1, 0) + m.StaveDepth(0))
            ++dotsOnLine1;
        if (w == smallClef.cx && h == smallClef.cy) {
            ++smallClefs;
            EXPECT_LT(y, m.LineY(1, 0) - m.LineSpace(1)) << "drawn at the end of the line it closes";
        }
    }
    EXPECT_EQ(dotsOnLine1 % 2, 0);
    EXPECT_GE(dotsOnLine1, 2);
    EXPECT_EQ(smallClefs, 1);
}

TEST_F(BarlineTests, EndingAcrossLinesShowsOnTheLinesBetween)
{
    // given: an ending that opens on line 0 and closes on line 2 (above the
    // stave, 3 units high, number 1, hooks at both ends)
    const CLEF treble = ClefFromCode(kClefTreble);
    const TIMESIG t44 = Time(4, 4);
    ItemInfo opens = StrandBuilder::StoredContext(treble, 0, t44);
    BarInfoSetBracketStart(&opens, 1, 1);
    ItemInfo breaks = StrandBuilder::StoredContext(treble, 0, t44);
    ItemInfo closes = StrandBuilder::StoredContext(treble, 0, t44);
    BarInfoSetBracketEnd(&closes, 1, 1, 1, 3, 1);
    StrandBuilder a(treble);
    a.Clef(kClefTreble).Note(3, kCrotchet).Note(3, kCrotchet).Note(3, kCrotchet).Note(3, kCrotchet);
    a.Cell({ ITM { BarWord(), opens } })
        .Note(3, kCrotchet)
        .Note(3, kCrotchet)
        .Note(3, kCrotchet)
        .Note(3, kCrotchet);
    a.Cell({ ITM { BarWord(kLineBreak), breaks } }).Note(3, kCrotchet).Note(3, kCrotchet);
    a.Note(3, kCrotchet).Note(3, kCrotchet).Cell({ ITM { BarWord(kLineBreak), breaks } });
    a.Note(3, kCrotchet).Note(3, kCrotchet).Note(3, kCrotchet).Note(3, kCrotchet);
    a.Cell({ ITM { BarWord(), closes } }).End(treble, 0, t44);
    UseScore(MakeScore({ a.Build() }, { 0 }));
    ASSERT_EQ(score->LineCount(), 3);
    const PageMetrics& m = drawer->Metrics();

    // do: only the middle line
    drawer->DrawLines(1, 1, true);

    // check: a bracket line on line 1, at the bracket's height above its stave
    const int bracketY = m.LineY(1, 0) - UnitY() - 3 * UnitY();
    const auto segments = Segments(view.rec.log->Calls());
    EXPECT_TRUE(std::any_of(segments.begin(), segments.end(), [&](const Segment& s) {
        return s.Horizontal() && std::abs(s.y1 - bracketY) <= std::max(drawer->ThinBarThickness(), 1);
    })) << view.rec.log->Text();
}

TEST_F(BarlineTests, BarNumbersStandOverTheFirstStaveWithLinesOnly)
{
    // given: two staves, each part with a bar line that shows its number; once two five-line
    // staves, once a chord-symbol stave (no lines) over a five-line stave
    const CLEF treble = ClefFromCode(kClefTreble);
    const TIMESIG t44 = Time(4, 4);
    const auto part = [&] {
        ItemInfo numbered = StrandBuilder::StoredContext(treble, 0, t44);
        BarInfoSetNumberedOn(&numbered);
        StrandBuilder a(treble);
        a.Clef(kClefTreble).Note(3, kCrotchet).Cell({ ITM { BarWord(), numbered } }).End(treble, 0, t44);
        return a.Build();
    };
    const struct {
        char upper;
        int numbered; // the stave that shows the number
    } cases[] = { { '5', 0 }, { 'C', 1 } };
    for (const auto& c : cases) {
        UseScore(MakeScore({ part(), part() }, { 0, 1 }));
        score->Structure().SetStaveKindCode(0, c.upper);
        for (int stave = 0; stave < 2; ++stave) {
            // do: the bar line's cell with only the bar numbers and markings of the DrawMask
            Bind(0x4000000u, 0u);
            STATE at(score.get(), stave);
            at.MoveToCell(3, MoveCurrentStrandOnly);
            ASSERT_TRUE(at.AtBarline());
            drawer->SetLineContext(0, stave);
            drawer->DrawCellItems(at, DrawPosition { 400, drawer->Line().staveCentreY, 0 });
            // check
            EXPECT_EQ(!Calls("StretchBlt(").empty(), stave == c.numbered) << c.upper << " stave " << stave;
        }
    }
}

// A one-part score with a hidden bar line that shows its number, a ghost
// rest and an item of no known kind.
class DispatchTests : public BarlineTests {
protected:
    void SetUp() override
    {
        BarlineTests::SetUp();
        const CLEF treble = ClefFromCode(kClefTreble);
        const TIMESIG t44 = Time(4, 4);
        StrandBuilder a(treble);
        ItemInfo numbered = StrandBuilder::StoredContext(treble, 0, t44);
        BarInfoSetNumberedOn(&numbered);
        a.Clef(kClefTreble).Note(3, kCrotchet).Note(3, kCrotchet).Note(3, kCrotchet).Note(3, kCrotchet);
        a.Cell({ ITM { BarWord(kHidden), numbered } });
        a.Cell({ StrandBuilder::Item(NOTE(kHidden | 1u)) });
        a.Cell({ StrandBuilder::Item(NOTE(0xF0000300u)) });
        a.End(treble, 0, t44);
        UseScore(MakeScore({ a.Build() }, { 0 }));
        cursor = STATE(score.get(), 0);
        cursor.MoveToCell(6, MoveCurrentStrandOnly);
    }
    void Show(int override)
    {
        DisplayOptions options = drawer->Options();
        options.showOverride = static_cast<std::uint8_t>(override);
        drawer->SetOptions(options);
    }
    int DrawCell(int index)
    {
        cursor.MoveToCell(index, MoveCurrentStrandOnly);
        drawer->SetLineContext(0, 0);
        return drawer->DrawCellItems(cursor, DrawPosition { 400, drawer->Line().staveCentreY, 0 });
    }
    STATE cursor;
};

TEST_F(DispatchTests, HiddenBarLineShowsItsNumberButNotItsStrokes)
{
    Show(0);
    view.rec.log->Clear();
    EXPECT_EQ(DrawCell(6), 1);
    const auto segments = Segments(view.rec.log->Calls());
    EXPECT_TRUE(
        std::none_of(segments.begin(), segments.end(), [](const Segment& s) { return s.Vertical(); }));
    EXPECT_FALSE(Calls("StretchBlt(").empty()) << "the bar number";

    EXPECT_EQ(drawer->Colours().ItemFilter(0), 0xFFFFFFFFu) << "the filter is reset after the item";
}

TEST_F(DispatchTests, GhostRestsFollowTheDisplayOptions)
{
    Show(0);
    view.rec.log->Clear();
    DrawCell(7);
    EXPECT_TRUE(Calls("StretchBlt(").empty()) << "hidden everywhere";
    Show(2);
    DrawCell(7);
    EXPECT_EQ(Calls("StretchBlt(").size(), 1u) << "shown in the ghost colour";
}

TEST_F(DispatchTests, UnknownItemsAreNotHandled)
{
    view.rec.log->Clear();
    EXPECT_EQ(DrawCell(8), 0);
    EXPECT_TRUE(view.rec.log->Calls().empty());
}

TEST_F(DispatchTests, HiddenItemsByMode)
{
    // Mode 255 shows every hidden item, mode 0 none; code 0 is never hidden.
    EXPECT_EQ(drawer->HiddenVisibility(0, 0, 0, 0, 0), 2);
    EXPECT_EQ(drawer->HiddenVisibility(7, 0, 0, 0, 255), 1);
    EXPECT_EQ(drawer->HiddenVisibility(7, 0, 0, 0, 0), 0);
    // Mode 1: only on the view's current strand.
    view.strand = 0;
    EXPECT_EQ(drawer->HiddenVisibility(7, 0, 0, 0, 1), 1);
    view.strand = 1;
    EXPECT_EQ(drawer->HiddenVisibility(7, 0, 0, 0, 1), 0);
}

// A beamed group's number shows when any note of the group shows, not only
// its first: the group is found from its end.
TEST_F(BarlineTests, BeamGroupNumberShowsWhenALaterNoteOfTheGroupShows)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    const TIMESIG t44 = Time(4, 4);
    const auto group = [&](bool lastHidden) {
        StrandBuilder a(treble);
        a.Clef(kClefTreble);
        a.Cell({ StrandBuilder::Item(NOTE(NoteWord(3, kQuaver).w | kHidden | (1u << 14))) }); // 2 joins on
        a.Cell({ StrandBuilder::Item(NOTE(NoteWord(4, kQuaver).w | kHidden | (1u << 14))) }); // 3 joins on
        a.Cell({ StrandBuilder::Item(NOTE(NoteWord(5, kQuaver).w | (lastHidden ? kHidden : 0u))) }); // 4 ends
        a.Note(3, kCrotchet).Note(3, kMinim).End(treble, 0, t44);
        return a.Build();
    };
    for (const bool lastHidden : { false, true }) {
        UseScore(MakeScore({ group(lastHidden) }, { 0 }));
        STATE first(score.get(), 0);
        first.MoveToCell(2, MoveCurrentStrandOnly);
        ASSERT_EQ(first.TailJoinState(), 1);
        if (lastHidden)
            EXPECT_NE(drawer->GroupNumberClass(first), 2) << "every note hidden: the hidden class";
        else
            EXPECT_EQ(drawer->GroupNumberClass(first), 2) << "the group's last note shows";
        STATE single(score.get(), 0);
        single.MoveToCell(5, MoveCurrentStrandOnly);
        EXPECT_EQ(drawer->GroupNumberClass(single), 2) << "a shown note outside any group";
    }
}

} // namespace
