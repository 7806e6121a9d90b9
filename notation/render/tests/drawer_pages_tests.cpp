// Pages, systems, staves and the music of a score drawn whole: on the raster
// back end (the main road of a view's paint) and on the recording back end.
#include "drawer_fixture.h"
#include "multi_line_music.h"

#include "notation/cursor/bloc.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/model/item_words.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/raster/raster_dc.h"

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {
using namespace rendertest;
using namespace testmusic;

// One part on one stave: a bar of four crotchets (E F G A), a bar with a
// minim rest and a minim, the end of the part.
std::vector<Strand> TwoBars()
{
    const CLEF treble = ClefFromCode(kClefTreble);
    const TIMESIG t44 = Time(4, 4);
    StrandBuilder a(treble);
    a.Clef(kClefTreble).Note(3, kCrotchet).Note(4, kCrotchet).Note(5, kCrotchet).Note(6, kCrotchet);
    a.Bar(treble, 0, t44).Rest(kMinim).Note(1, kMinim).Bar(treble, 0, t44).End(treble, 0, t44);
    return { a.Build() };
}

class PageDrawingTests : public DrawerTests {
protected:
    void UseScore(std::unique_ptr<Score> music) { UseScoreOnOnePage(std::move(music)); }
    int CountColour(const QImage& image, COLORREF colour, int top, int bottom) const
    {
        const QRgb want = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
        int n = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFFu) == (want & 0xFFFFFFu) ? 1 : 0;
        return n;
    }
    COLORREF PenColour(int entry) const { return drawer->Colours().Pen(entry)->Value().lopnColor; }
};

TEST_F(PageDrawingTests, ScoreDrawsStavesSignaturesNotesRestsAndBarLinesOnARaster)
{
    // given: a laid-out one-stave score drawn on an image of its page
    UseScore(MakeScore(TwoBars(), { 0 }));
    ASSERT_GE(score->LineCount(), 1);
    EndPass();
    const PageMetrics& m = drawer->Metrics();
    QImage image(m.PageWidth(), m.PageDepth(), QImage::Format_RGB32);
    image.fill(Qt::white);
    std::unique_ptr<CDC> dc = CreateRasterDC(&image);
    drawer->SetDC(dc.get());
    ASSERT_NE(drawer->BeginDraw(nullptr, kDrawNormal, 0xFFFFFFFFu, 0xFFFFFFFFu), 0);
    const COLORREF staveColour = PenColour(kColourStave);
    const COLORREF musicColour = PenColour(kColourMusic);

    // do
    EXPECT_EQ(drawer->DrawClip(), 1);
    drawer->EndDraw();
    drawer->SetDC(nullptr);

    // check: five stave lines in the Stave colour across the stave column,
    // music (clef, key, heads, rests, bar lines) in the Music colour on them
    const int top = m.LineY(0, 0);
    const int depth = m.StaveDepth(0);
    const QRgb stave = qRgb(GetRValue(staveColour), GetGValue(staveColour), GetBValue(staveColour));
    int lines = 0;
    for (int y = top - 1; y <= top + depth + 1; ++y) {
        int n = 0;
        for (int x = m.LeftMargin(); x < m.RightEdge(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFFu) == (stave & 0xFFFFFFu) ? 1 : 0;
        lines += n > m.StaveWidth() / 2 ? 1 : 0;
    }
    EXPECT_EQ(lines, 5 * std::max(drawer->LineThickness(), 1));
    EXPECT_GT(CountColour(image, musicColour, top - 8 * UnitY(), top + depth + 8 * UnitY()), 20);
    EXPECT_EQ(CountColour(image, musicColour, top + depth + 20 * UnitY(), m.PageDepth()), 0)
        << "nothing below the system";
}

TEST_F(PageDrawingTests, ItemsOfTheWalkInOrder)
{
    // given: the score drawn on the recording DC
    UseScore(MakeScore(TwoBars(), { 0 }));

    // do
    ASSERT_EQ(drawer->DrawClip(), 1);

    // check: 5 stave lines; clef, 4 crotchet heads, a minim rest, a minim
    // head as symbols; three bar lines (two with strokes, one at the end)
    const PageMetrics& m = drawer->Metrics();
    const auto segments = Segments(view.rec.log->Calls());
    const int staveLines
        = static_cast<int>(std::count_if(segments.begin(), segments.end(), [&](const Segment& l) {
              return l.Horizontal() && l.x1 == m.LeftMargin() && l.x2 == m.RightEdge()
                  && l.y1 >= m.LineY(0, 0) && l.y1 <= m.LineY(0, 0) + m.StaveDepth(0);
          }));
    EXPECT_EQ(staveLines, 5 * std::max(drawer->LineThickness(), 1)) << "the first system";
    const int barLines = static_cast<int>(std::count_if(segments.begin(), segments.end(),
        [&](const Segment& l) { return l.Vertical() && std::min(l.y1, l.y2) == m.LineY(0, 0); }));
    EXPECT_GE(barLines, 2) << "the strokes of two bar lines reach from the top line";
    const auto blits = Blits(Calls("StretchBlt("));
    EXPECT_GE(blits.size(), 7u) << view.rec.log->Text();
    EXPECT_TRUE(std::is_sorted(blits.begin() + 1, blits.end(), [](const BlitAt& a, const BlitAt& b) {
        return a.x < b.x;
    })) << "the cells in time order, left to right";
}

TEST_F(PageDrawingTests, TheViewsCurrentPartIsDrawnLastOnTheScreenOnly)
{
    // given: two parts on one stave, a high note in the first and a low one in the second
    const CLEF treble = ClefFromCode(kClefTreble);
    const auto part = [&](int octave) {
        StrandBuilder a(treble);
        a.Clef(kClefTreble).Cell({ StrandBuilder::Item(NoteWord(1, kMinim, octave)) });
        a.Bar(treble, 0, Time(4, 4)).End(treble, 0, Time(4, 4));
        return a.Build();
    };
    std::unique_ptr<Score> two = MakeScore({ part(5), part(3) }, { 0, 0 });
    two->Structure().RecountStaveStrands();
    UseScore(std::move(two));
    // The y of every symbol the music of the line draws (clefs and heads only), in order.
    const auto blitYs = [&](int current, int table) {
        view.strand = current;
        Bind(0x80000001u, 0u);
        drawer->SetColourTable(table);
        drawer->DrawMusic(0, 0, 0);
        std::vector<int> ys;
        for (const BlitAt& b : Blits(Calls("StretchBlt(")))
            ys.push_back(b.y);
        return ys;
    };
    // do
    const std::vector<int> natural = blitYs(-1, 0);
    const std::vector<int> screen = blitYs(0, 0);
    const std::vector<int> printer = blitYs(0, 1);
    // check: in part order the low note comes last; on the screen the current first part is drawn
    // after the other, so its high note comes last; the printer keeps the part order
    ASSERT_EQ(natural.size(), 4u) << "a clef and a head per part";
    EXPECT_GT(natural.back(), natural[1]) << "the second part's head is the lower";
    ASSERT_EQ(screen.size(), natural.size());
    EXPECT_EQ(screen.back(), natural[1]);
    EXPECT_EQ(screen.front(), natural[2]);
    EXPECT_EQ(printer, natural);
}

TEST_F(PageDrawingTests, AnOctavePartShowsItsOctaveAtTheLineStartInConcertPitchOnly)
{
    // given: one part; its octave value and the pitch the score shows vary
    UseScore(MakeScore(TwoBars(), { 0 }));
    // The symbols the line's start draws (no item of the line: the DrawMask has only its page bit).
    const auto lineStart = [&](int octave, bool written) {
        score->Parts().SetPart2Value(0, octave);
        if (written)
            score->EditModeSet(ScoreMusic::kEditWrittenPitch);
        else
            score->EditModeClear(ScoreMusic::kEditWrittenPitch);
        Bind(0x80000000u, 0u);
        drawer->DrawLines(0, 0, true);
        return Blits(Calls("StretchBlt("));
    };
    // do
    const auto plain = lineStart(0, false);
    const auto up = lineStart(1, false);
    const auto down = lineStart(-1, false);
    const auto twoUp = lineStart(2, false);
    const auto written = lineStart(1, true);
    // check: "8" over the stave for an octave up, under it for one down, "15" for two octaves;
    // nothing while the written pitch shows
    ASSERT_FALSE(plain.empty()) << "the clef";
    ASSERT_EQ(up.size(), plain.size() + 1);
    ASSERT_EQ(down.size(), plain.size() + 1);
    EXPECT_EQ(twoUp.size(), plain.size() + 2);
    EXPECT_EQ(written.size(), plain.size());
    EXPECT_EQ(down.back().y - up.back().y, 14 * UnitY()) << "6 units over and 8 under the middle line";
    EXPECT_EQ(up.back().x, down.back().x);
}

TEST_F(PageDrawingTests, StaveKindsNamesAndTheOpeningLine)
{
    // given: a one-line percussion stave and a chord-symbol stave, both named
    score->Structure().AssignStavesAndParts(ScoreStructure(2));
    score->Structure().SetStaveKindCode(0, '1');
    score->Structure().SetStaveKindCode(1, 'C');
    score->Structure().SetStaveName(0, "Drums");
    score->Structure().SetStaveName(1, "Chords");
    Bind();
    const int top = drawer->Metrics().LineY(0, 0);

    // do
    drawer->DrawSystemStaves(0, 1, top, 0);

    // check: one line for '1', none for 'C', a name for each
    const auto names = Calls("DrawText(");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(names[0].find("Drums"), std::string::npos);
    EXPECT_NE(names[1].find("Chords"), std::string::npos);
    const auto segments = Segments(view.rec.log->Calls());
    const auto horizontal
        = std::count_if(segments.begin(), segments.end(), [](const Segment& l) { return l.Horizontal(); });
    EXPECT_EQ(horizontal, std::max(drawer->LineThickness(), 1)) << "one line of the one-line stave";

    // A single five-line stave gets no opening line; a single chord stave does.
    score->Structure().AssignStavesAndParts(ScoreStructure(1));
    Bind();
    EXPECT_EQ(drawer->DrawSystemStartLine(drawer->Metrics().LeftMargin(), top), 0);
    score->Structure().SetStaveKindCode(0, 'C');
    Bind();
    EXPECT_EQ(drawer->DrawSystemStartLine(drawer->Metrics().LeftMargin(), top), 1);
}

TEST_F(PageDrawingTests, BracedPairHasOneNameBetweenItsStaves)
{
    score->Structure().AssignStavesAndParts(ScoreStructure(2));
    score->Structure().AddStaveFlags(0, kStaveBrace | kStaveGroupContinues);
    score->Structure().AddStaveFlags(1, kStaveBrace);
    score->Structure().SetStaveName(0, "Piano");
    score->Structure().SetStaveName(1, "Piano left");
    Bind();
    const PageMetrics& m = drawer->Metrics();
    const int systemTop = m.LineY(0, 0);

    drawer->DrawSystemStaves(0, 1, systemTop, 0);

    const auto names = Calls("DrawText(");
    ASSERT_EQ(names.size(), 1u) << "the lower stave continues the group";
    int left = 0;
    int y0 = 0;
    int right = 0;
    int y1 = 0;
    ASSERT_EQ(std::sscanf(names[0].c_str(), "DrawText(%d,%d,%d,%d,", &left, &y0, &right, &y1), 4);
    const int middle = systemTop + (m.PlanStaveOffset(1) + m.StaveDepth(1)) / 2;
    EXPECT_LE(std::abs((y0 + y1) / 2 - middle), 1) << names[0];
    EXPECT_FALSE(Calls("PolyBezier(").empty()) << "the brace";
}

TEST_F(PageDrawingTests, SeparatorsGuidesAndHeadersFollowTheDevice)
{
    // given: two pages, a title and a footer, every guide switched on
    score->SetTextBlock("Title", nullptr, kTextBlockTitle, 0);
    score->SetTextBlock("Foot", nullptr, kTextBlockFooter, 1);
    Bind();
    DisplayOptions options = drawer->Options();
    options.delineation = 0x1F;
    drawer->SetOptions(options);
    const int depth = drawer->Metrics().PageDepth();
    drawer->Area().rect = CRect(-10, -10, drawer->Metrics().PageWidth() + 10, 2 * depth + 10);

    drawer->DrawClip();

    // check: one separator (under page 0, none under the last page), the title
    const COLORREF separator = drawer->Colours().Pen(kColourPageBreak)->Value().lopnColor;
    char hex[8];
    std::snprintf(
        hex, sizeof hex, "#%02X%02X%02X", GetRValue(separator), GetGValue(separator), GetBValue(separator));
    int separators = 0;
    for (const std::string& c : Calls("LineTo("))
        separators += c.find(hex) != std::string::npos ? 1 : 0;
    EXPECT_EQ(separators, 1);
    const auto texts = Calls("DrawText(");
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                  [](const std::string& t) { return t.find("\"Title\"") != std::string::npos; }),
        1);
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                  [](const std::string& t) { return t.find("\"Foot\"") != std::string::npos; }),
        1);

    // On the printer drawer: the title on page 0, the footer of the
    // following pages on page 1, no guides.
    drawer->SetColourTable(1);
    view.rec.log->Clear();
    drawer->DrawPage(0);
    drawer->DrawPage(1);
    const auto printed = Calls("DrawText(");
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_NE(printed[0].find("\"Title\""), std::string::npos);
    EXPECT_NE(printed[1].find("\"Foot\""), std::string::npos);
}

TEST_F(PageDrawingTests, ClipBelowTheLastPageShowsOnlyBackground)
{
    Bind();
    const int depth = drawer->Metrics().PageDepth();
    drawer->Area().rect = CRect(0, 2 * depth + 5, 100, 2 * depth + 50);

    EXPECT_EQ(drawer->DrawClip(), 1);

    EXPECT_EQ(Calls("FillRect(").size(), 1u) << "the background below the pages";
    EXPECT_TRUE(Calls("LineTo(").empty()) << "no edge, guide or stave";
}

TEST_F(PageDrawingTests, SelectionPassInvertsWithoutRedrawingTheMusic)
{
    // given: the view's selection is the whole part, the mask asks for the
    // selection pass alone
    UseScore(MakeScore(TwoBars(), { 0 }));
    BLOC selection { STATE(score.get(), 0) };
    selection.SpanWholePart(0);
    view.selection = &selection;
    Bind(0x40000000u, 0);
    drawer->Metrics().SetLineCount(score->LineCount());
    drawer->Metrics().SetPageCount(1);

    // do
    drawer->DrawMusic(0, 0, 0);

    // check
    EXPECT_EQ(Calls("InvertRect(").size(), 1u);
    EXPECT_TRUE(Calls("StretchBlt(").empty()) << "no music drawn";
    view.selection = nullptr;
}

TEST_F(PageDrawingTests, PlayMarkerIsAThinBarAcrossTheSystemThatASecondCallTakesAway)
{
    // given: the play position at the third note of the first line, on the view
    UseScore(MakeScore(TwoBars(), { 0 }));
    EndPass();
    STATE at(score.get(), 0);
    at.MoveToCell(4, MoveCurrentStrandOnly);
    const PageMetrics& m = drawer->Metrics();
    const int unitX = UnitX();
    view.rec.log->Clear();

    // do
    ASSERT_EQ(drawer->InvertPlayMarker(at), 1);
    ASSERT_EQ(drawer->InvertPlayMarker(at), 1);

    // check: one rectangle a third of a note wide, a third of a note right of the note, from the
    // space above the system to the space below it; the second call inverts the same rectangle
    const auto inverted = Calls("InvertRect(");
    ASSERT_EQ(inverted.size(), 2u);
    EXPECT_EQ(inverted[0], inverted[1]);
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(std::sscanf(inverted[0].c_str(), "InvertRect(%d,%d,%d,%d", &left, &top, &right, &bottom), 4);
    EXPECT_EQ(right - left, unitX / 3);
    const int lineTop = m.LineY(0, 0);
    EXPECT_EQ(top, lineTop - m.StaveSpace(0, 1));
    EXPECT_EQ(bottom, lineTop + m.LineDepth(0) + m.StaveSpace(0, 0));
    drawer->AcquireDC();
    drawer->BeginDraw(nullptr, kDrawNormal, 0xFFFFFFFFu, 0xFFFFFFFFu);
    const DrawPosition note = drawer->CursorItemPosition(at, DrawPosition { 0, m.StaveCentreY(0, 0, 0), 0 });
    const CPoint noteAt = drawer->JustifiedPosition(note);
    drawer->EndDraw();
    drawer->ReleaseDC();
    EXPECT_EQ(left, noteAt.x + unitX / 3);
}

TEST_F(PageDrawingTests, ErasedRangeGetsItsStavesBack)
{
    // given: the whole part as a range, drawn in erase mode on the view
    UseScore(MakeScore(TwoBars(), { 0 }));
    EndPass();
    EXPECT_EQ(drawer->DrawRange(nullptr, kDrawErase, 0), 0);
    BLOC range { STATE(score.get(), 0) };
    range.SpanWholePart(0);
    view.rec.log->Clear();

    // do
    ASSERT_EQ(drawer->DrawRange(&range, kDrawErase | 0x10, 0), 1);

    // check: the music blitted in the Background colour, then stave lines
    // drawn over it in the Stave colour
    const auto calls = view.rec.log->Calls();
    const auto firstBlit = std::find_if(
        calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("StretchBlt(", 0) == 0; });
    ASSERT_NE(firstBlit, calls.end());
    const COLORREF background = SchemeColour(kColourBackground, 0);
    const COLORREF stave = SchemeColour(kColourStave, 0);
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", GetRValue(background), GetGValue(background),
        GetBValue(background));
    EXPECT_NE(firstBlit->find(std::string("brush=solid,") + hex), std::string::npos) << *firstBlit;
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", GetRValue(stave), GetGValue(stave), GetBValue(stave));
    const auto lastBlit = std::find_if(
        calls.rbegin(), calls.rend(), [](const std::string& c) { return c.rfind("StretchBlt(", 0) == 0; });
    const auto staveLine = std::find_if(calls.rbegin(), lastBlit,
        [&](const std::string& c) { return c.rfind("LineTo(", 0) == 0 && c.find(hex) != std::string::npos; });
    EXPECT_NE(staveLine, lastBlit) << "stave lines after the erased music";
}

// The box of a recorded DrawText call; a failure (and an empty box) for a
// call that does not read as one.
CRect TextBox(const std::string& call)
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    if (std::sscanf(call.c_str(), "DrawText(%d,%d,%d,%d,", &left, &top, &right, &bottom) != 4) {
        ADD_FAILURE() << "not a text box: " << call;
        return CRect();
    }
    return CRect(left, top, right, bottom);
}

} // namespace

TEST_F(PageDrawingTests, NamesEndBeforeTheStaveStart)
{
    // given: names short and far too long for the margin
    score->Structure().AssignStavesAndParts(ScoreStructure(2));
    score->Structure().SetStaveName(0, "Flute");
    score->Structure().SetStaveName(1, "Honky tonk Piano with a very long name indeed for the margin");
    Bind();
    const PageMetrics& m = drawer->Metrics();
    drawer->DrawSystemStaves(0, 1, m.LineY(0, 0), 0);
    // check: every name is drawn, right-aligned, ending left of the staves
    const auto names = Calls("DrawText(");
    ASSERT_EQ(names.size(), 2u);
    for (const std::string& call : names) {
        const CRect box = TextBox(call);
        EXPECT_LT(box.right, m.LeftMargin()) << call;
        EXPECT_GE(box.left, 0) << call;
    }
}

TEST_F(PageDrawingTests, FirstSystemIsIndentedForFullNamesAndLaterOnesForShortNames)
{
    // given: a name margin of 12 note widths for the full names and of 4
    // for the short ones
    score->Structure().AssignStavesAndParts(ScoreStructure(2));
    score->Structure().SetStaveName(0, "Violin I");
    score->Structure().SetStaveName(1, "Violoncello");
    Bind();
    PageMetrics& m = drawer->Metrics();
    const int x = m.UnitX();
    m.SetNameColumn(12 * x, 0);
    m.SetShortNameWidth(4 * x);

    // check: the staves of the first line start 12 units in, those of the
    // later lines 4, with that much less room; music follows the indent
    EXPECT_EQ(m.LineLeft(0), m.LeftMargin() + 12 * x);
    EXPECT_EQ(m.LineLeft(1), m.LeftMargin() + 4 * x);
    EXPECT_EQ(m.LineAvailableWidth(0) + 12 * x, m.StaveWidth() - m.LineMarginWidth(0));
    EXPECT_EQ(drawer->PositionXInLine(0, m.FirstPositionOfLine(0)),
        m.LineLeft(0) + m.LineMarginWidth(0));

    // do: draw the first system
    drawer->DrawSystemStaves(0, 1, m.LineY(0, 0), 0);
    // check: both full names drawn in the name margin, clear of the brace
    // or bracket before the staves
    const auto names = Calls("DrawText(");
    ASSERT_EQ(names.size(), 2u);
    for (const std::string& call : names) {
        const CRect box = TextBox(call);
        EXPECT_LE(box.right, m.LineLeft(0) - m.NameGap()) << call;
        EXPECT_GE(box.left, m.LeftMargin()) << call;
    }

    // check: without names shown no line is indented
    score->Structure().SetHideStaveLabels(true);
    EXPECT_EQ(m.LineLeft(0), m.LeftMargin());
    EXPECT_EQ(m.LineLeft(1), m.LeftMargin());
}

TEST_F(PageDrawingTests, ALineDrawsTheSameWhateverLinesThePassDrewBeforeIt)
{
    // given: a score of four lines; each line drawn alone in a pass of its own
    UseScore(FourLines());
    const int lines = score->LineCount();
    ASSERT_GE(lines, 4);
    std::vector<std::vector<std::string>> alone;
    for (int n = 0; n < lines; ++n) {
        Bind();
        drawer->Metrics().SetLineCount(lines);
        drawer->Metrics().SetPageCount(1);
        drawer->DrawLines(n, n, true);
        alone.push_back(view.rec.log->CallsStartingWith(""));
        ASSERT_FALSE(alone.back().empty());
    }

    // do: one pass draws the lines backwards, then forwards again
    Bind();
    drawer->Metrics().SetLineCount(lines);
    drawer->Metrics().SetPageCount(1);
    std::vector<int> order;
    for (int n = lines - 1; n >= 0; --n)
        order.push_back(n);
    for (int n = 0; n < lines; ++n)
        order.push_back(n);

    // check: every line's calls are those it made alone
    for (const int n : order) {
        view.rec.log->Clear();
        drawer->DrawLines(n, n, true);
        EXPECT_EQ(view.rec.log->CallsStartingWith(""), alone[static_cast<std::size_t>(n)]) << "line " << n;
    }
}

namespace {

// One stave of four lines of a bar each, crotchets near the stave; the
// last line's bar ends on a C two octaves under the stave.
std::unique_ptr<Score> LinesEndingLow()
{
    const CLEF treble = ClefFromCode(kClefTreble);
    const TIMESIG t44 = Time(4, 4);
    StrandBuilder b(treble);
    b.Clef(kClefTreble);
    for (int bar = 1; bar <= 4; ++bar) {
        b.Note(7, kCrotchet).Note(1, kCrotchet).Note(2, kCrotchet);
        if (bar == 4)
            b.Cell({ StrandBuilder::Item(NoteWord(1, kCrotchet, 2)) });
        else
            b.Note(3, kCrotchet);
        b.Bar(treble, 0, t44, bar < 4 ? 0x10 : 0);
    }
    b.End(treble, 0, t44);
    return MakeScore({ b.Build() }, { 0 });
}

} // namespace

// A full page whose last system's low notes reach below the page's foot:
// the systems move up into the room their gaps and the top area hold
// beyond their music, so nothing of the last one comes down to the page
// number, and no system meets the one above it or the top area.
TEST_F(PageDrawingTests, TheLastSystemsLowNotesStayAboveThePageFoot)
{
    UseScore(LinesEndingLow());
    PageMetrics& m = drawer->Metrics();
    ASSERT_EQ(score->LineCount(), 4);
    m.SetPageDepth(m.DepthForLines(4, 0));
    m.ComputePagePlan();
    m.SetLineCount(4);
    m.SetPageCount(1);
    ASSERT_EQ(m.SystemsOnPage(0), 4);
    ASSERT_EQ(m.FreeDepth(0), 0);

    drawer->PlaceSystemsOfPage(0);

    const std::vector<CScoreDrawer::SystemReach> reach = drawer->MeasureSystemReach(0, 3);
    ASSERT_EQ(reach.size(), 4u);
    const int bottomLine = m.StaveDepth(0);
    ASSERT_GT(m.LineY(3, 0) - m.LineShift(3) + bottomLine + reach[3].below, m.PageDepth()) << "the low C reaches past the foot";
    EXPECT_LE(m.LineY(3, 0) + bottomLine + reach[3].below, m.PageDepth() - m.FooterDepth(0));
    EXPECT_GE(m.LineY(0, 0) - reach[0].above, m.TopArea(0));
    for (int n = 1; n < 4; ++n) {
        EXPECT_GT(m.LineY(n, 0) - reach[static_cast<std::size_t>(n)].above,
            m.LineY(n - 1, 0) + bottomLine + reach[static_cast<std::size_t>(n - 1)].below)
            << "system " << n << " clear of the one above";
    }
}
