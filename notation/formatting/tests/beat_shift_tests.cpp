// Beat insertion and deletion on one strand: the music after the change moves
// across bar lines that keep their times, up to the end marker.
#include "notation/formatting/beat_shift.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

#include "ghost_rests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testmusic;

namespace {

// 4/4: C D E F | G (minim, with a lyric) A (minim) | [empty bar when asked]
// then the end marker, a bar line and the end.
Strand ShiftMusic(bool emptyBar)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kCrotchet).Note(2, kCrotchet).Note(3, kCrotchet).Note(4, kCrotchet);
    b.Bar(kTreble, 0, Time(4, 4));
    b.Cell({ StrandBuilder::Item(NoteWord(5, kMinim)), ITM { NOTE(0x50000004u), ItemInfo {} } });
    b.Note(6, kMinim);
    if (emptyBar)
        b.Bar(kTreble, 0, Time(4, 4)).Cell({ StrandBuilder::Item(Ghost(64)) });
    b.Special(kEndMarker).Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    return b.Build();
}

TimeCursor InFirstBar(Strand& s)
{
    TimeCursor c(&s, 0);
    c.Rewind();
    c.MoveToIndex(3);
    return c;
}

// One line per timed, bar-line or end-marker cell: "time:what".
std::vector<std::string> Layout(const Strand& s)
{
    std::vector<std::string> out;
    const std::vector<int> pos = CellPositions(s);
    for (int i = 0; i < s.Count(); ++i) {
        const LNK& c = s.CellAt(i);
        const std::string at = std::to_string(pos[static_cast<std::size_t>(i)]) + ":";
        if (CellHasMainBarline(&c))
            out.push_back(at + "|");
        else if (CellHasEndMarker(&c))
            out.push_back(at + "end");
        else if (CellDuration(&c) > 0) {
            const NOTE w = CellNoteOrRestWord(&c);
            std::string what = ItemIsGhostRest(&w) || w.w == kNullItem ? "-" : std::to_string(field::scl.Get(w.w));
            what += "/" + std::to_string(CellDuration(&c));
            if (ItemIsNote(&w) && field::tie.Get(w.w))
                what += "~";
            if (CellLyric(&c, 1))
                what += "L";
            out.push_back(at + what);
        }
    }
    return out;
}

// Timed cells follow each other without gap or overlap up to the end marker.
void ExpectContinuousTime(const Strand& s)
{
    const std::vector<int> pos = CellPositions(s);
    int expected = 0;
    for (int i = 0; i < s.Count(); ++i) {
        const LNK& c = s.CellAt(i);
        if (CellHasEndMarker(&c)) {
            EXPECT_EQ(pos[static_cast<std::size_t>(i)], expected) << "end marker";
            return;
        }
        if (CellDuration(&c) > 0) {
            EXPECT_EQ(pos[static_cast<std::size_t>(i)], expected) << "cell " << i;
            expected += CellDuration(&c);
        }
    }
    ADD_FAILURE() << "no end marker";
}

using Lines = std::vector<std::string>;

} // namespace

TEST(BeatShiftTests, DeletingABeatPullsTheMusicBackAcrossTheBarLine)
{
    Strand s = ShiftMusic(true);
    TimeCursor c = InFirstBar(s);

    EditResult r = ShiftBeatsForDelete(&c, 16, 32);

    EXPECT_TRUE(r.IsOk());
    EXPECT_EQ(Layout(s),
        (Lines { "0:1/16", "16:3/16", "32:4/16", "48:5/16L", "64:|", "64:5/16~", "80:6/32", "112:-/16",
            "128:|", "128:-/32", "160:-/16", "176:-/16", "192:end", "192:|" }));
    ExpectContinuousTime(s);
}

TEST(BeatShiftTests, InsertingABeatPushesTheMusicOnToTheEndMarker)
{
    Strand s = ShiftMusic(true);
    TimeCursor c = InFirstBar(s);

    EditResult r = ShiftBeatsForInsert(&c, NoteWord(1, kCrotchet), 16);

    EXPECT_TRUE(r.IsOk());
    EXPECT_EQ(Layout(s),
        (Lines { "0:1/16", "16:-/16", "32:2/16", "48:3/16", "64:|", "64:4/16", "80:5/32L", "112:6/16",
            "128:|", "128:6/16~", "144:-/48", "192:end", "192:|" }));
    ExpectContinuousTime(s);
}

TEST(BeatShiftTests, InsertingInsideANoteTiesItsTwoParts)
{
    Strand s = ShiftMusic(true);
    TimeCursor c = InFirstBar(s);

    ASSERT_TRUE(ShiftBeatsForInsert(&c, NoteWord(1, kQuaver), 8).IsOk());

    const Lines l = Layout(s);
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[0], "0:1/8");
    EXPECT_EQ(l[1], "8:-/8");
    EXPECT_EQ(l[2], "16:1/8~") << "the later part carries the tie from the earlier";
    ExpectContinuousTime(s);

    // A note tied from the note before keeps that tie on its first part.
    Strand t = ShiftMusic(true);
    int second = -1;
    for (int i = 0, timed = 0; i < t.Count() && second < 0; ++i)
        if (CellDuration(&t.CellAt(i)) > 0 && ++timed == 2)
            second = i;
    ASSERT_GT(second, 0);
    NOTE* d = &t.CellAt(second).item.word;
    ASSERT_TRUE(ItemIsNote(d));
    ItemSetScaleStep(d, 1);
    ItemSetTie(d, 1);
    TimeCursor e = InFirstBar(t);
    ASSERT_TRUE(ShiftBeatsForInsert(&e, NoteWord(1, kQuaver), 24).IsOk());
    const Lines tl = Layout(t);
    ASSERT_GE(tl.size(), 4u);
    EXPECT_EQ(Lines(tl.begin(), tl.begin() + 4), (Lines { "0:1/16", "16:1/8~", "24:-/8", "32:1/8~" }));
    ExpectContinuousTime(t);
}

TEST(BeatShiftTests, SpansThatDoNotFitTheBarChangeNothing)
{
    struct Case {
        const char* what;
        bool insert;
        int a;
        int b;
        NOTE value;
    };
    const Case cases[] = {
        { "delete past the bar's end", false, 48, 80, NOTE() },
        { "empty delete", false, 16, 16, NOTE() },
        { "insert past the bar's end", true, 56, 0, NoteWord(1, kCrotchet) },
        { "insert of no time", true, 0, 0, NOTE(kNullItem) },
    };
    for (const Case& k : cases) {
        Strand s = ShiftMusic(true);
        const Lines before = Layout(s);
        TimeCursor c = InFirstBar(s);
        EditResult r = k.insert ? ShiftBeatsForInsert(&c, k.value, k.a) : ShiftBeatsForDelete(&c, k.a, k.b);
        EXPECT_TRUE(r.IsOk()) << k.what;
        EXPECT_EQ(Layout(s), before) << k.what;
    }
}

TEST(BeatShiftTests, MusicThatWouldPassTheEndMarkerIsRefusedUnchanged)
{
    // Notes, and a ghost rest carrying a marking (a pedal mark), may not be lost.
    StrandBuilder withMark(kTreble, 0, Time(4, 4));
    withMark.Clef(kClefTreble).Note(1, kMinim).Cell({ StrandBuilder::Item(Ghost(16)), ITM { NOTE(kPedal), ItemInfo {} } });
    withMark.Cell({ StrandBuilder::Item(Ghost(16)) });
    withMark.Special(kEndMarker).Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    Strand strands[] = { ShiftMusic(false), withMark.Build() };
    for (Strand& s : strands) {
        const Lines before = Layout(s);
        TimeCursor c(&s, 0);
        c.Rewind();
        c.MoveToIndex(2);

        EditResult r = ShiftBeatsForInsert(&c, NoteWord(1, kMinim), 0);

        EXPECT_FALSE(r.IsOk());
        EXPECT_EQ(Layout(s), before);
    }
}

TEST(BeatShiftTests, StepByTimeCountsBarLinesAsNothingAndStopsAtTheEnds)
{
    Strand s = ShiftMusic(false);
    TimeCursor c(&s, 0);
    c.Rewind();
    c.MoveToIndex(2); // C at 0

    EXPECT_EQ(StepByTime(&c, 20, 1), 32);
    EXPECT_EQ(c.Index(), 4);
    EXPECT_EQ(StepByTime(&c, 40, 1), 64) << "leaving the bar line counts 0: F, then G's minim";
    EXPECT_EQ(c.Index(), 8);
    EXPECT_EQ(StepByTime(&c, 1000, -1), 96);
    EXPECT_EQ(c.Index(), 0);
    EXPECT_EQ(StepByTime(&c, 1000, 1), 128);
    EXPECT_EQ(c.Index(), s.Count() - 1);
}

TEST(BeatShiftTests, AShortBarIsFilledBeforeItsBeatsAreDeleted)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kCrotchet).Note(2, kCrotchet).Bar(kTreble, 0, Time(4, 4));
    b.Note(3, kMinim).Note(4, kMinim).Bar(kTreble, 0, Time(4, 4)).Cell({ StrandBuilder::Item(Ghost(64)) });
    b.Special(kEndMarker).Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    Strand s = b.Build();
    TimeCursor c = InFirstBar(s);

    ASSERT_TRUE(ShiftBeatsForDelete(&c, 32, 48).IsOk());

    const Lines l = Layout(s);
    const Lines head(l.begin(), l.begin() + std::min<std::size_t>(l.size(), 7));
    EXPECT_EQ(head, (Lines { "0:1/16", "16:2/16", "32:-/16", "48:3/16", "64:|", "64:3/16~", "80:4/32" }));
    EXPECT_EQ(l.back(), "192:|") << "the first bar grew by 32: the end moved on by it";
    ExpectContinuousTime(s);
}

namespace {

// 4/4: C D E F | a triplet of quavers, G (crotchet), A (minim) | end marker.
Strand TripletMusic()
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kCrotchet).Note(2, kCrotchet).Note(3, kCrotchet).Note(4, kCrotchet);
    b.Bar(kTreble, 0, Time(4, 4));
    b.MultipletStart(3, 2, kQuaver).Note(7, kQuaver, 0).Note(1, kQuaver, 5).Note(2, kQuaver, 5);
    b.MultipletEnd(3, 2, kQuaver, 6).Note(5, kCrotchet).Note(6, kMinim);
    b.Special(kEndMarker).Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    return b.Build();
}

} // namespace

TEST(BeatShiftTests, AMultipletMovesWholeInItsBarAndIsSteppedOutOfWhenCut)
{
    // Deleting the first beat pulls the triplet back into bar 1 whole: its
    // quavers keep their values and its end stays before the bar line.
    Strand s = TripletMusic();
    TimeCursor c = InFirstBar(s);
    ASSERT_TRUE(ShiftBeatsForDelete(&c, 0, 16).IsOk());
    std::vector<int> tripletTimes;
    int quavers = 0;
    const std::vector<int> pos = CellPositions(s);
    int endMarker = -1;
    int barAfter = -1;
    for (int i = 0; i < s.Count(); ++i) {
        const LNK& cell = s.CellAt(i);
        if (CellHasMultipletStart(&cell))
            tripletTimes.push_back(pos[static_cast<std::size_t>(i)]);
        if (CellHasMultipletEnd(&cell)) {
            tripletTimes.push_back(pos[static_cast<std::size_t>(i)]);
            endMarker = i;
        }
        if (CellHasMainBarline(&cell) && barAfter < 0 && endMarker >= 0)
            barAfter = i;
        if (CellHasNote(&cell) && ItemValue(&cell.item.word) == kQuaver)
            ++quavers;
    }
    EXPECT_EQ(tripletTimes, (std::vector<int> { 48, 64 }));
    EXPECT_EQ(quavers, 3);
    EXPECT_GT(barAfter, endMarker) << "the triplet closes before the bar line";

    // A quaver inserted at the start of bar 1 pushes a triplet that ends
    // the bar across its bar line: the triplet is stepped out of, it becomes
    // one crotchet (its first note) cut at the bar line into tied quavers;
    // no multiplet is left.
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kCrotchet).Note(2, kCrotchet).Note(3, kCrotchet);
    b.MultipletStart(3, 2, kQuaver).Note(7, kQuaver, 0).Note(1, kQuaver, 5).Note(2, kQuaver, 5).MultipletEnd(
        3, 2, kQuaver, 6);
    b.Bar(kTreble, 0, Time(4, 4)).Cell({ StrandBuilder::Item(Ghost(64)) });
    b.Special(kEndMarker).Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    Strand t = b.Build();
    TimeCursor d = InFirstBar(t);
    ASSERT_TRUE(ShiftBeatsForInsert(&d, NoteWord(1, kQuaver), 0).IsOk());
    const Lines l = Layout(t);
    EXPECT_EQ(Lines(l.begin() + 3, l.begin() + 7), (Lines { "40:3/16", "56:7/8", "64:|", "64:7/8~" }));
    for (int i = 0; i < t.Count(); ++i)
        EXPECT_FALSE(CellHasMultipletBoundary(&t.CellAt(i))) << "cell " << i;
    ExpectContinuousTime(t);

    // Deleting a quaver from the middle of a triplet steps out of it too:
    // what is left of its crotchet is its first note as a quaver.
    Strand u = TripletMusic();
    TimeCursor e(&u, 0);
    e.Rewind();
    e.MoveToIndex(8);
    ASSERT_TRUE(ShiftBeatsForDelete(&e, 8, 16).IsOk());
    const Lines m = Layout(u);
    EXPECT_EQ(Lines(m.begin() + 4, m.begin() + 8), (Lines { "64:|", "64:7/8", "72:5/16", "88:6/32" }));
    ExpectContinuousTime(u);
}
