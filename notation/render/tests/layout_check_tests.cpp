// The layout self-check's reading of drawn marks: a two-stave system built
// by hand on a probe, with one fault at a time.
#include "notation/render/layout_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Two staves of a system at 300 dpi: stave lines x 100..1100, bar lines at
// 400, 700 and 1100 in both, a note of each strand in its first bar.
void CleanSystem(LayoutProbe& probe)
{
    probe.SetPage(0);
    probe.SetLine(0);
    for (int stave = 0; stave < 2; ++stave) {
        const int top = 100 + stave * 200;
        probe.Open(DrawnKind::kStave, stave);
        probe.Add(CRect(100, top, 1100, top + 40));
        probe.Close();
        probe.Open(DrawnKind::kSignature, stave, stave);
        probe.Add(CRect(110, top - 10, 160, top + 50));
        probe.Close();
        // The strand equals the stave and the cell is 3, so a mark that a case adds with cell 3 on
        // the same stave belongs to this note's chord, and one with another cell does not.
        probe.Open(DrawnKind::kNote, stave, stave, 3);
        probe.Add(CRect(200, top - 30, 215, top + 20));
        probe.Close();
        // Strokes are given by left edge and width: 398 + 2 = 400, 698 + 2 = 700 and 1096 + 4 =
        // 1100, so the closing bar line ends exactly where the stave lines do.
        for (const int x : { 398, 698, 1096 })
            probe.AddBarStroke(stave, x, x == 1096 ? 4 : 2);
    }
}

void Mark(LayoutProbe& probe, DrawnKind kind, int stave, CRect box, int strand = -1, int cell = -1)
{
    // The box has to come between Open and Close: a mark closed with nothing drawn in it is
    // dropped by the probe.
    probe.Open(kind, stave, strand, cell);
    probe.Add(box);
    probe.Close();
}

// A flat drawn as one symbol in a box: its ink is its stem and its bowl.
void Flat(LayoutProbe& probe, int stave, CRect box, int strand, int cell)
{
    probe.Open(DrawnKind::kAccidental, stave, strand, cell);
    probe.Add(box);
    // Called while the mark is still open. The mark keeps its whole box; only InkBoxes then gives
    // two parts for it instead of one, which leaves the corner above the bowl free for another
    // sign.
    probe.ShapeAsFlat(1);
    probe.Close();
}

// A mark a case draws over the clean system: on `stave`, of the cell `cell`
// of the stave's own strand (-1: of no cell); a flat's ink is its stem and
// its bowl.
struct Added {
    DrawnKind kind;
    CRect box;
    int cell = -1;
    // -1 stands for no stave, as for the page number.
    int stave = 0;
    bool flat = false;
};

Added FlatSign(CRect box, int cell)
{
    return { DrawnKind::kAccidental, box, cell, 0, true };
}

void Draw(LayoutProbe& probe, const Added& mark)
{
    // Strand and stave share one number, as in CleanSystem. A mark without a cell gets no strand
    // either, so it is part of no chord.
    const int strand = mark.cell < 0 ? -1 : mark.stave;
    if (mark.flat)
        Flat(probe, mark.stave, mark.box, strand, mark.cell);
    else
        Mark(probe, mark.kind, mark.stave, mark.box, strand, mark.cell);
}

struct FaultCase {
    const char* name;
    std::vector<Added> marks; // none and no `spoil`: a clean system
    int faults;
    // Compared only when `faults` is above 0. With 0 it is not read, and a fault of whatever kind
    // fails the case.
    LayoutFault::Kind kind;
    std::function<void(LayoutProbe&)> spoil = {}; // anything else the case changes, before its marks
};

// Each case draws over its own clean system and expects an exact number of faults, so a collision
// reported twice or under two kinds fails just as a missed one does.
TEST(LayoutCheck, FindsEachKindOfFaultAndNothingInACleanSystem)
{
    using enum DrawnKind;
    using enum LayoutFault::Kind;
    // Flats are judged by their ink, in the proportions of the ink test below: stem 6 of 20 px
    // wide, bowl from 18 of 40 px down. With the lower flat at x 170 its stem ends near 174, left
    // of the upper bowl from 176, and its own bowl starts near 106, under the upper box's end at
    // 105: clear. With the lower flat at 176 its stem stands inside the upper bowl, 170..182: a
    // fault. Other accidentals are judged by their boxes, where a shared edge counts: 166..180
    // touches 180..195, but 165..179 is clear of 182..196.
    const FaultCase cases[] = {
        { "clean", {}, 0, kOverlap },
        { "bar line of the lower stave 45 px right", {}, 1, kBarlinesApart,
            [](LayoutProbe& p) { p.AddBarStroke(1, 445, 2); } },
        { "a chord of the same cell touching is no fault", { { kNote, CRect(205, 90, 220, 130), 3 } }, 0,
            kOverlap },
        { "a dynamic over the note", { { kSymbol, CRect(195, 95, 225, 110), 3 } }, 1, kOverlap },
        { "a stave name over the clef", { { kStaveName, CRect(60, 290, 150, 320), -1, 1 } }, 1, kOverlap },
        { "a tie past the stave's end", { { kTie, CRect(1050, 90, 1130, 100), 9 } }, 1, kPastStaveEnd },
        { "two accidentals of a chord touching",
            { { kAccidental, CRect(180, 95, 195, 125), 3 }, { kAccidental, CRect(166, 100, 180, 130), 3 } },
            1, kAccidentalTouches },
        { "two accidentals of a chord a gap apart, clear of their heads",
            { { kAccidental, CRect(182, 95, 196, 125), 3 }, { kAccidental, CRect(165, 100, 179, 130), 3 } },
            0, kAccidentalTouches },
        { "an accidental over its own head", { { kAccidental, CRect(190, 95, 206, 125), 3 } }, 1,
            kAccidentalTouches },
        { "two flats of a chord a fourth apart: boxes meet, the lower stem under the upper bowl is clear",
            { FlatSign(CRect(176, 80, 188, 105), 3), FlatSign(CRect(170, 95, 182, 120), 3) }, 0,
            kAccidentalTouches },
        { "two signs with the same boxes that are not flats touch",
            { { kAccidental, CRect(176, 80, 188, 105), 3 }, { kAccidental, CRect(170, 95, 182, 120), 3 } }, 1,
            kAccidentalTouches },
        { "a flat's bowl on the stem of the flat below",
            { FlatSign(CRect(170, 80, 182, 105), 3), FlatSign(CRect(176, 95, 188, 120), 3) }, 1,
            kAccidentalTouches },
        { "an accidental over a ledger line of its own chord",
            { { kLedger, CRect(190, 118, 218, 120), 3 }, { kAccidental, CRect(180, 110, 195, 125), 3 } }, 1,
            kAccidentalTouches },
        { "an accidental beside its chord's stem, the ledger lines of a lower note below it",
            { { kStem, CRect(214, 60, 216, 150), 3 }, { kLedger, CRect(196, 150, 219, 152), 3 },
                { kAccidental, CRect(185, 95, 197, 120), 3 } },
            0, kAccidentalTouches },
        { "a dynamic over another note's stem",
            { { kStem, CRect(500, 60, 502, 120), 6 }, { kSymbol, CRect(490, 100, 520, 112), 7 } }, 1,
            kOverlap },
        { "an accidental touching the bar line before it",
            { { kBarline, CRect(398, 100, 400, 140) }, { kAccidental, CRect(400, 95, 412, 125), 5 } }, 1,
            kAccidentalTouches },
        { "a semibreve set on the bar line", { { kNote, CRect(688, 95, 708, 110), 5 } }, 1, kOverlap },
        { "a semibreve of the lower stave just right of its bar line",
            { { kNote, CRect(697, 295, 717, 310), 5, 1 } }, 0, kOverlap },
        { "an accidental touching the note of the cell before",
            { { kAccidental, CRect(215, 95, 228, 125), 4 } }, 1, kAccidentalTouches },
        { "a tie that stops at the end", { { kTie, CRect(1050, 90, 1100, 100), 9 } }, 0, kPastStaveEnd },
        { "two syllables of one lyric line touching (words run together)",
            { { kLyric, CRect(300, 160, 330, 180), 5 }, { kLyric, CRect(330, 160, 380, 180), 6 } }, 1,
            kLyricsTouch },
        { "two syllables apart, hyphens between them, another line below",
            { { kLyric, CRect(300, 160, 330, 180), 5 }, { kLyricLine, CRect(332, 168, 338, 170), 6 },
                { kLyric, CRect(340, 160, 380, 180), 6 }, { kLyric, CRect(310, 185, 360, 205), 5 } },
            0, kLyricsTouch },
        { "a stave name above the page's top edge", { { kStaveName, CRect(20, -12, 60, 8) } }, 1,
            kOutsidePage, [](LayoutProbe& p) { p.SetPageSize(1240, 1754); } },
        { "everything inside the page", {}, 0, kOutsidePage,
            [](LayoutProbe& p) { p.SetPageSize(1240, 1754); } },
        { "a low note of the lower stave over the page number",
            { { kNote, CRect(600, 340, 615, 420), -1, 1 }, { kPageText, CRect(590, 410, 640, 440), -1, -1 } }, 1,
            kOverPageText },
        { "the page number clear under the low note",
            { { kNote, CRect(600, 340, 615, 420), -1, 1 }, { kPageText, CRect(590, 440, 640, 470), -1, -1 } }, 0,
            kOverPageText },
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutProbe probe;
        CleanSystem(probe);
        // Most cases leave `spoil` empty, and calling an empty std::function throws.
        if (c.spoil)
            c.spoil(probe);
        for (const Added& mark : c.marks)
            Draw(probe, mark);
        const auto faults = FindLayoutFaults(probe, {});
        // A case without faults ends here, since there is no faults[0] to look at.
        if (c.faults == 0) {
            EXPECT_TRUE(faults.empty()) << DescribeFaults(faults);
            continue;
        }
        // ASSERT, not EXPECT: the lines below index faults[0]. A wrong count therefore ends the
        // whole test, and the cases after it are not run.
        ASSERT_EQ(faults.size(), static_cast<std::size_t>(c.faults)) << DescribeFaults(faults);
        EXPECT_EQ(faults[0].kind, c.kind) << DescribeFaults(faults);
        EXPECT_EQ(faults[0].page, 0);
        EXPECT_EQ(faults[0].line, 0);
        EXPECT_FALSE(faults[0].description.empty());
    }
}

TEST(LayoutCheck, StavesOfOneSystemEndTogetherAndStopAtTheirClosingBarLine)
{
    LayoutProbe probe;
    CleanSystem(probe);
    // The lower stave's lines drawn 40 px longer than the upper one's, past
    // its closing bar line.
    Mark(probe, DrawnKind::kStave, 1, CRect(100, 300, 1140, 340));
    // The one long stave breaks two rules at once: it ends at 1140 where its neighbour ends at
    // 1100, and it runs 40 px past its own closing bar line. Each kind is therefore filtered out
    // and counted by itself.
    const auto faults = FindLayoutFaults(probe, {});
    const auto ends = FaultsOfKind(faults, { LayoutFault::Kind::kStaveEndsApart });
    ASSERT_EQ(ends.size(), 1u) << DescribeFaults(faults);
    // The uneven ends are reported on the upper stave although the lower one was lengthened; the
    // run past the bar line is reported on the stave that has it.
    EXPECT_EQ(ends[0].stave, 0);
    const auto past = FaultsOfKind(faults, { LayoutFault::Kind::kStavePastFinalBar });
    ASSERT_EQ(past.size(), 1u) << DescribeFaults(faults);
    EXPECT_EQ(past[0].stave, 1);
}

TEST(LayoutCheck, AStaveWithoutBarLinesBesideOneWithThemIsReported)
{
    LayoutProbe probe;
    probe.SetLine(2);
    Mark(probe, DrawnKind::kStave, 0, CRect(100, 100, 1100, 140));
    Mark(probe, DrawnKind::kStave, 1, CRect(100, 300, 1100, 340));
    probe.AddBarStroke(0, 500, 2);
    probe.AddBarStroke(0, 1096, 4);
    const auto faults = FindLayoutFaults(probe, {});
    // The upper stave has two bar lines that the lower one lacks, yet a stave with none at all
    // gives a single fault, not one for each bar line missing.
    ASSERT_EQ(faults.size(), 1u) << DescribeFaults(faults);
    EXPECT_EQ(faults[0].kind, LayoutFault::Kind::kMissingBarlines);
    EXPECT_EQ(faults[0].stave, 1);
    EXPECT_NE(faults[0].description.find("system 3, stave 2"), std::string::npos) << faults[0].description;
}

TEST(LayoutCheck, TheToleranceIsOnePixelAt300DpiOnTheDevice)
{
    LayoutProbe probe;
    CleanSystem(probe);
    probe.AddBarStroke(1, 549, 2); // a bar line only in the lower stave
    probe.AddBarStroke(0, 551, 2); // and the upper one 2 px right of it
    // Left at its defaults, which have to mean 300 dpi for the next check to hold.
    LayoutCheckOptions at300;
    // The strokes at 549 and 551 are 2 px apart, over the tolerance of 1. They count as one
    // misplaced pair, so one fault is expected and not one for each stave.
    EXPECT_EQ(FaultsOfKind(FindLayoutFaults(probe, at300), { LayoutFault::Kind::kBarlinesApart }).size(), 1u);
    LayoutCheckOptions at600;
    at600.dpi = 600; // 2 px at 600 dpi are one at 300
    // All kinds are checked here, not just the bar lines, so the clean system itself must also
    // stay without faults at the finer resolution.
    EXPECT_TRUE(FindLayoutFaults(probe, at600).empty()) << DescribeFaults(FindLayoutFaults(probe, at600));
}

TEST(LayoutCheck, AFlatsInkIsItsStemAndTheBowlAtItsFoot)
{
    LayoutProbe probe;
    probe.SetLine(0);
    Flat(probe, 0, CRect(100, 0, 120, 40), 0, 1);
    Mark(probe, DrawnKind::kAccidental, 0, CRect(130, 0, 150, 40), 0, 2);
    ASSERT_EQ(probe.Marks().size(), 2u);
    // Room for two boxes, the most a mark gives in this test; the return value tells how many were
    // filled. After the second call only ink[0] is fresh, and ink[1] still holds the flat's bowl.
    CRect ink[2];
    ASSERT_EQ(InkBoxes(probe.Marks()[0], ink), 2);
    EXPECT_EQ(probe.Marks()[0].box, CRect(100, 0, 120, 40));
    EXPECT_EQ(ink[0], CRect(100, 0, 106, 40)) << "the stem, the height of the sign";
    EXPECT_EQ(ink[1], CRect(100, 18, 120, 40)) << "the bowl, the width of the sign";
    ASSERT_EQ(InkBoxes(probe.Marks()[1], ink), 1);
    EXPECT_EQ(ink[0], CRect(130, 0, 150, 40)) << "any other sign is its box";
}

TEST(LayoutCheck, ProbeMarksTakeTheBoxOfWhatWasDrawnInsideThem)
{
    LayoutProbe probe;
    probe.SetPage(1);
    probe.SetLine(4);
    probe.Open(DrawnKind::kNote, 0, 0, 7);
    probe.Add(CRect(10, 10, 20, 20));
    // Were the tie's box to leak into the note around it, the note would reach from y 0 and out to
    // x 60.
    probe.Open(DrawnKind::kTie, 0, 0, 7); // nested: its own box
    probe.Add(CRect(20, 0, 60, 5));
    probe.Close();
    probe.Add(CRect(15, 5, 18, 40));
    // Between the two HoldPrimitives calls an added box is ignored, so the 500 x 500 one must not
    // widen the note that is still open.
    probe.HoldPrimitives(true);
    probe.Add(CRect(0, 0, 500, 500)); // held: a symbol gives its own box
    probe.HoldPrimitives(false);
    probe.Close();
    probe.Open(DrawnKind::kText, 0); // nothing drawn: dropped
    probe.Close();
    ASSERT_EQ(probe.Marks().size(), 2u);
    // Marks are stored in the order they are closed, not opened, so the nested tie comes before
    // its note.
    EXPECT_EQ(probe.Marks()[0].kind, DrawnKind::kTie);
    EXPECT_EQ(probe.Marks()[1].kind, DrawnKind::kNote);
    // The union of the note's own two boxes, (10,10,20,20) and (15,5,18,40).
    EXPECT_EQ(probe.Marks()[1].box, CRect(10, 5, 20, 40));
    EXPECT_EQ(probe.Marks()[1].page, 1);
    EXPECT_EQ(probe.Marks()[1].line, 4);
}

} // namespace
