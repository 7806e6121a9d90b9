// Visiting the events of all strands in time order, the named seeks, and the
// score cursor's tempo, bar numbers, bar index and line table.
#include "notation/cursor/state.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_words.h"
#include "notation/model/tests/test_clefs.h"
#include "score_builder.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {


// Notes of the given values in one bar of 4/4, closed by a bar line; the
// part ends after `bars` such bars.
Strand Bars(std::initializer_list<int> values, int bars = 1)
{
    // Cell 0 is the start and 1 the clef; then come the notes of each bar with its bar line, and
    // the end. With one note per bar, bar line k is cell 3 + 2k, which several tests below use.
    // The values 1, 2 and 3 last 64, 32 and 16 units.
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    for (int bar = 0; bar < bars; ++bar) {
        for (int v : values)
            b.Note(1, v);
        b.Bar(kTreble, 0, Time(4, 4));
    }
    b.End(kTreble, 0, Time(4, 4));
    return b.Build();
}

// An upbeat crotchet, then full bars of four crotchets.
Strand WithUpbeat(int fullBars)
{
    // The upbeat is cell 2 and its bar line cell 3. A full bar then takes five cells, so the next
    // bar lines are at 8, 13 and so on.
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(5, kCrotchet).Bar(kTreble, 0, Time(4, 4));
    for (int bar = 0; bar < fullBars; ++bar)
        b.Note(1, kCrotchet)
            .Note(2, kCrotchet)
            .Note(3, kCrotchet)
            .Note(4, kCrotchet)
            .Bar(kTreble, 0, Time(4, 4));
    b.End(kTreble, 0, Time(4, 4));
    return b.Build();
}

ITM TempoChange(int beatsPerMinute)
{
    // The info starts at zero and both fields share w2, so the second Set must work on the result
    // of the first; starting again from zero would lose the type.
    ITM item { NOTE(kTempoChange), ItemInfo { 0, 0 } };
    item.info.w2 = infofield::tempoTyp.Set(item.info.w2, 3);
    item.info.w2 = infofield::permin.Set(item.info.w2, static_cast<std::uint32_t>(beatsPerMinute));
    return item;
}

} // namespace

TEST(StateEventsTests, EventsAtOneMomentAreVisitedInStrandOrder)
{
    // Strand 0: start, clef, two minims; strand 1: start, clef, four crotchets.
    auto score = MakeScore({ Bars({ 2, 2 }), Bars({ 3, 3, 3, 3 }) }, { 0, 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);
    struct Event {
        int strand, cell, time;
        bool operator==(const Event&) const = default;
    };
    const auto here = [&] { return Event { s.CurrentStrand(), s.CellIndex(), s.TimePosition() }; };
    std::vector<Event> seen { here() };
    for (int i = 0; i < 8; ++i) {
        s.StepEvent(MoveForward);
        seen.push_back(here());
    }

    // Time comes first, then strand, then cell. At time 0 strand 0 already stands on its minim, so
    // strand 1 follows with its cells 0, 1 and 2. At 32 the second minim of strand 0 precedes the
    // third crotchet of strand 1.
    const std::vector<Event> expected { { 0, 2, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 1, 2, 0 }, { 1, 3, 16 },
        { 0, 3, 32 }, { 1, 4, 32 }, { 1, 5, 48 }, { 0, 4, 64 } };
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].strand, expected[i].strand) << "event " << i;
        EXPECT_EQ(seen[i].cell, expected[i].cell) << "event " << i;
        EXPECT_EQ(seen[i].time, expected[i].time) << "event " << i;
    }
    // Going back must give the same events in reverse. Here i runs from 8 to 4, so the loop ends
    // at event 3, cell 2 of strand 1. The rest of that moment is listed apart, because the way
    // back goes on past the starting cell to cells 1 and 0 of strand 0.
    for (std::size_t i = seen.size() - 1; i > 3; --i) {
        s.StepEvent(MoveBackward);
        EXPECT_TRUE(here() == seen[i - 1])
            << "back to event " << i - 1 << ": " << here().strand << "," << here().cell << "," << here().time;
    }
    // The cells of the first moment, back in reverse strand order, down to the start of strand 0.
    const std::vector<Event> first { { 1, 1, 0 }, { 1, 0, 0 }, { 0, 2, 0 }, { 0, 1, 0 }, { 0, 0, 0 } };
    for (const Event& e : first) {
        s.StepEvent(MoveBackward);
        EXPECT_TRUE(here() == e) << "expected " << e.strand << "," << e.cell << " got " << here().strand << ","
                                 << here().cell;
    }
    EXPECT_EQ(s.StepEvent(MoveBackward), 0);
    EXPECT_TRUE(here() == first.back()) << "nothing before the start of strand 0";
}

TEST(StateEventsTests, StepToNextEventOnOneStrandAndAtTheEnd)
{
    auto score = MakeScore({ Bars({ 1 }) }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);

    // The semibreve lasts 64 units, so the step to its bar line gives 64. At the end of the part
    // nothing follows and the result is -1, a value that no length of time can have.
    EXPECT_EQ(s.StepToNextEvent(false), 64);
    EXPECT_EQ(s.CellIndex(), 3);
    s.StepToNextEvent(false);
    EXPECT_TRUE(s.AtEndOfPart());
    EXPECT_EQ(s.StepToNextEvent(false), -1);
}

TEST(StateEventsTests, TheStaveFlagKeepsOtherStavesOut)
{
    auto score = MakeScore({ Bars({ 2, 2 }), Bars({ 3, 3, 3, 3 }), Bars({ 1 }) }, { 0, 1, 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);
    for (int i = 0; i < 5; ++i) {
        ASSERT_GE(s.StepToNextEvent(true), 0);
        EXPECT_NE(s.CurrentStrand(), 1) << "step " << i;
    }
}

TEST(StateEventsTests, CompareWithCellOrdersByCellThenStrand)
{
    auto score = MakeScore({ Bars({ 1 }), Bars({ 1 }), Bars({ 1 }) }, { 0, 0, 0 });
    STATE s(score.get(), 1);
    s.MoveToCell(2, 0);

    // The sign tells how the cursor stands to the given cell: 0 on it, positive after it, negative
    // before it. The cursor is in the middle strand, so at cell 2 it comes after strand 0 and
    // before strand 2.
    EXPECT_EQ(s.CompareWithCell(1, 2), 0);
    EXPECT_EQ(s.CompareWithCell(0, 2), 1) << "strand 0 at the same cell comes first";
    EXPECT_EQ(s.CompareWithCell(2, 2), -1);
    EXPECT_EQ(s.CompareWithCell(1, 4), -2);
}

TEST(StateEventsTests, RepeatWithoutStartMarkGoesToTheFirstFullBar)
{
    auto score = MakeScore({ WithUpbeat(2) }, { 0 });
    STATE s(score.get(), 0);
    // Cell 9 is the first note of the second full bar. The bar line at 8 is nearer, yet without a
    // start mark the search goes back to the one at 3 and stops there, leaving the upbeat out of
    // the repeat.
    s.MoveToCell(9, 0);

    EXPECT_TRUE(s.SeekRepeatStart(MoveBackward, false));
    EXPECT_EQ(s.CellIndex(), 3) << "the bar line after the upbeat";
    EXPECT_TRUE(s.AtMainBarline());
    STATE t(score.get(), 0);
    t.MoveToCell(4, 0);
    EXPECT_FALSE(t.SeekRepeatStart(MoveForward, false));
}

TEST(StateEventsTests, NeighbourNoteCells)
{
    auto score = MakeScore({ Bars({ 3, 3, 2 }) }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0);

    // The queries give an index and leave the cursor alone: the second one finds 2, the neighbour
    // of cell 3, which shows that the first did not move to 4. MoveToFound does move.
    EXPECT_EQ(s.NeighbourNoteCell(MoveForward, 0), 4);
    EXPECT_EQ(s.NeighbourNoteCell(MoveBackward, 0), 2);
    EXPECT_TRUE(s.MoveToFound(MoveForward, 0));
    EXPECT_EQ(s.CellIndex(), 4);
    s.MoveToCell(5, 0); // the bar line
    EXPECT_EQ(s.NeighbourNoteCell(MoveForward, 0), -1) << "not on a note";
}

TEST(StateTimingTests, TempoInForceLooksBackAndForwardFromTheCell)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble)
        .Note(1, kCrotchet)
        .Cell({ TempoChange(90) })
        .Note(2, kCrotchet)
        .Bar(kTreble, 0, Time(4, 4))
        .End();
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);
    const std::uint32_t start = s.StartTempo().perMinute;
    s.MoveToCell(2, 0);
    EXPECT_EQ(s.TempoAt(MoveBackward).perMinute, start);
    s.MoveToCell(3, 0); // the tempo change
    EXPECT_EQ(s.TempoAt(MoveBackward).perMinute, start) << "the cell itself does not count looking back";
    // Looking forward counts the cell at the position itself, so on the tempo change the two
    // directions disagree: the start tempo before it, 90 from it on.
    EXPECT_EQ(s.TempoAt(MoveForward).perMinute, 90u);
    s.MoveToCell(4, 0);
    EXPECT_EQ(s.TempoAt(MoveBackward).perMinute, 90u);
}

TEST(StateTimingTests, BarNumbersCountedAndShown)
{
    auto plain = MakeScore({ Bars({ 1 }, 3) }, { 0 });
    STATE s(plain.get(), 0);
    s.MoveToCell(3, 0); // the first bar line
    // Bars are counted from 0 and a bar line stands between two of them. Looking back gives bar 0,
    // which it closes, and looking forward gives bar 1, which it opens.
    EXPECT_EQ(s.BarNumberAt(MoveBackward), 0);
    EXPECT_EQ(s.BarNumberAt(MoveForward), 1);
    s.MoveToCell(1, 0);
    EXPECT_TRUE(s.AtPieceStart());
    s.MoveToCell(2, 0);
    EXPECT_FALSE(s.AtPieceStart()) << "looking forward over the first note";
    // Without an upbeat the shown number is the counted one plus 1. With an upbeat, as in the
    // second score, the upbeat bar shows 0 and the first full bar still shows 1.
    EXPECT_EQ(s.DisplayBarNumber(), 1) << "the first full bar";
    EXPECT_EQ(s.UpbeatLength(), 0);

    auto upbeat = MakeScore({ WithUpbeat(1) }, { 0 });
    STATE u(upbeat.get(), 0);
    EXPECT_EQ(u.UpbeatLength(), 16);
    u.MoveToCell(2, 0);
    EXPECT_EQ(u.DisplayBarNumber(), 0) << "the upbeat bar";
    u.MoveToCell(4, 0);
    EXPECT_EQ(u.DisplayBarNumber(), 1);
}

TEST(StateTimingTests, UpbeatOfTheScoreNeedsEveryPartToAgree)
{
    auto agree = MakeScore({ WithUpbeat(1), WithUpbeat(2), Bars({ 1 }) }, { 0, 0, 0 });
    EXPECT_EQ(STATE(agree.get(), 0).UpbeatLength(), 16) << "a full first bar is ignored";
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(5, kMinim).Bar(kTreble, 0, Time(4, 4)).End();
    // The first bars are 16 and 32 units long. Neither is a full 64 that could be ignored, and
    // they disagree, so the score has no common upbeat.
    auto differ = MakeScore({ WithUpbeat(1), b.Build() }, { 0, 0 });
    EXPECT_EQ(STATE(differ.get(), 0).UpbeatLength(), 0);
    // A first bar still being written: no bar line closes it yet.
    StrandBuilder typing(kTreble, 0, Time(4, 4));
    typing.Clef(kClefTreble).Note(5, kCrotchet).End(kTreble, 0, Time(4, 4));
    auto unfinished = MakeScore({ typing.Build() }, { 0 });
    EXPECT_EQ(STATE(unfinished.get(), 0).UpbeatLength(), 0);
}

TEST(StateTimingTests, BarEndsAndRoom)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kCrotchet).Note(1, kCrotchet).Bar(kTreble, 0, Time(4, 4));
    b.Note(1, kCrotchet).End(kTreble, 0, Time(4, 4));
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);
    int length = 0;

    // The length is the 64 units of a 4/4 bar, although just two crotchets, 32 units, are written
    // before the bar line. In the open last bar it is what is written, 16.
    EXPECT_FALSE(s.CurrentBarEnd(&length));
    EXPECT_EQ(length, 64);
    // With 32 units taken, 32 more fill the bar exactly, while 33 would make 65.
    EXPECT_TRUE(s.BarHasRoomFor(32));
    EXPECT_FALSE(s.BarHasRoomFor(33));
    s.MoveToCell(5, 0);
    EXPECT_TRUE(s.CurrentBarEnd(&length)) << "the last, incomplete bar";
    EXPECT_EQ(length, 16);
}

TEST(StateTimingTests, AutomaticBarNumbersFollowTheInterval)
{
    auto score = MakeScore({ Bars({ 1 }, 9) }, { 0 });
    score->SetNumberingValue(ScoreMusic::kBarNumberInterval, 4);
    // Bar line k (0-based) is cell 3 + 2k; the fifth carries an explicit number.
    BARINFO* numbered = CellBarlineInfo(&score->StrandAt(0).CellAt(3 + 2 * 4));
    // By the interval alone bars 4 and 8 would be marked. The number at bar 5 restarts the count,
    // so the next automatic one falls on 5 + 4 = 9.
    BarInfoSetNumbered(numbered, 1);
    STATE s(score.get(), 0);

    // The result counts the bar lines visited, nine from the start of the part, not the two that
    // receive a number.
    EXPECT_EQ(s.ApplyBarNumberInterval(), 9);
    std::vector<int> automatic;
    for (int k = 0; k < 9; ++k) {
        if (infofield::autoNumber.Get(CellBarlineInfo(&score->StrandAt(0).CellAt(3 + 2 * k))->w2))
            automatic.push_back(k + 1);
    }
    EXPECT_EQ(automatic, (std::vector<int> { 4, 9 })) << "the explicit number at bar 5 restarts the count";

    // Interval 0 turns automatic numbers off, and the pass has to clear the marks set before. A
    // new cursor is used because the pass depends on where the cursor stands.
    score->SetNumberingValue(ScoreMusic::kBarNumberInterval, 0);
    STATE(score.get(), 0).ApplyBarNumberInterval();
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(infofield::autoNumber.Get(CellBarlineInfo(&score->StrandAt(0).CellAt(3 + 2 * k))->w2), 0u);
    EXPECT_TRUE(BarInfoNumbered(numbered)) << "explicit numbers stay";
}

TEST(StateTimingTests, AutomaticNumbersFromTheLastNumberedBarOrTheUpbeat)
{
    const auto automatic = [](const Score& score, int firstBarCell, int count) {
        std::vector<int> bars;
        for (int k = 0; k < count; ++k) {
            const LNK* cell = &score.StrandAt(0).CellAt(firstBarCell + 2 * k);
            if (infofield::autoNumber.Get(CellBarlineInfo(cell)->w2))
                bars.push_back(k + 1);
        }
        return bars;
    };
    auto score = MakeScore({ Bars({ 1 }, 9) }, { 0 });
    score->SetNumberingValue(ScoreMusic::kBarNumberInterval, 4);
    BarInfoSetNumbered(CellBarlineInfo(&score->StrandAt(0).CellAt(3 + 2 * 4)), 1);
    STATE(score.get(), 0).ApplyBarNumberInterval();
    ASSERT_EQ(automatic(*score, 3, 9), (std::vector<int> { 4, 9 }));

    // From bar 7 the count starts at the explicit number of bar 5; bar 4 is not visited.
    score->SetNumberingValue(ScoreMusic::kBarNumberInterval, 2);
    STATE s(score.get(), 0);
    // This is the bar line of bar 7. The pass goes back to the explicit number at bar 5 and visits
    // the lines of bars 6 to 9, hence the result 4. Interval 2 marks bars 7 and 9, while bar 4
    // keeps its mark from the earlier pass.
    s.MoveToCell(3 + 2 * 6, 0);
    EXPECT_EQ(s.ApplyBarNumberInterval(), 4) << "the bar lines after bar 5";
    EXPECT_EQ(automatic(*score, 3, 9), (std::vector<int> { 4, 7, 9 }));

    // An upbeat bar is not counted: the fourth full bar carries the number.
    auto upbeat = MakeScore({ WithUpbeat(5) }, { 0 });
    upbeat->SetNumberingValue(ScoreMusic::kBarNumberInterval, 4);
    STATE u(upbeat.get(), 0);
    ASSERT_NE(u.UpbeatLength(), 0);
    u.ApplyBarNumberInterval();
    std::vector<int> numbered;
    const Strand& cells = upbeat->StrandAt(0);
    int line = 0;
    for (int k = 0; k < cells.Count(); ++k) {
        if (!CellHasMainBarline(&cells.CellAt(k)))
            continue;
        if (infofield::autoNumber.Get(CellBarlineInfo(&cells.CellAt(k))->w2))
            numbered.push_back(line);
        ++line;
    }
    EXPECT_EQ(numbered, std::vector<int> { 4 }) << "bar line 0 ends the upbeat";
}

TEST(StateTimingTests, RebuiltTablesMatchTheMusic)
{
    auto score = MakeScore({ Bars({ 2, 2 }, 4) }, { 0 });
    BarlineSetBreakKind(&score->StrandAt(0).CellAt(7).item.word, 1); // after bar 2
    score->Bars().Clear();
    score->Lines().Clear();
    STATE s(score.get(), 0);

    s.RebuildBarAndLineTables();
    // The bars are 64 units long. The last bar line and the end of the part both lie at 256, and
    // that time stands in the table twice.
    EXPECT_EQ(score->Bars().Times(), (std::vector<std::int32_t> { 0, 64, 128, 192, 256, 256 }));
    ASSERT_EQ(score->Lines().LineCount(), 2);
    EXPECT_EQ(score->Lines().FirstBar(1), 2);
    EXPECT_EQ(score->Lines().StartTime(1), 128);
    // Cell 9 lies at 128 + 32 = 160, so its bar starts at 128, 32 units have passed since then,
    // and the next bar starts at 192.
    s.MoveToCell(9, 0); // the second minim of the third bar
    EXPECT_EQ(s.BarStartTime(), 128);
    EXPECT_EQ(s.BarLengthFromIndex(), 64);
    EXPECT_EQ(s.TimeSinceBarStart(), 32);
    EXPECT_EQ(s.NextBarStartTime(), 192);
    EXPECT_EQ(s.LineFirstBar(), 2);
}

TEST(StateTimingTests, BarWithoutContextChange)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, 1).Bar(kTreble, 0, Time(4, 4));
    b.Special(kKeyChangeZero + 1).Note(1, 1).Bar(kTreble, 1, Time(4, 4));
    b.Note(1, 1).Bar(kTreble, 1, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);
    EXPECT_FALSE(s.BarWithoutContextChange(MoveBackward)) << "bar 0";
    s.MoveToCell(5, 0);
    EXPECT_FALSE(s.BarWithoutContextChange(MoveBackward)) << "after the key change";
    // From cell 7 nothing but the bar line at 6 lies just behind. From cell 5 the key change at 4
    // comes first, and cell 2 has no bar line before it.
    s.MoveToCell(7, 0);
    EXPECT_TRUE(s.BarWithoutContextChange(MoveBackward));
}
