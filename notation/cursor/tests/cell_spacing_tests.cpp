// Cell spacing needs and gaps, and the score cursor's room measures built on them.
#include "notation/cursor/cell_spacing.h"
#include "notation/cursor/state.h"
#include "score_builder.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {

ITM N(int scl, int typ = kCrotchet, int dots = 0, std::uint32_t info1 = kDefaultInfoWord1)
{
    return ITM { NOTE(NoteWord(scl, typ).w | (static_cast<std::uint32_t>(dots) << 3)),
        ItemInfo { info1, 0 } };
}

// A lyric on line 0 with the given offset and length (tenths) and a text object.
ITM Lyric(int offset, int length)
{
    return ITM { NOTE(kNewLyricWord),
        ItemInfo {
            (static_cast<std::uint32_t>(length) << 16) | (static_cast<std::uint32_t>(offset) & 0xFFFFu),
            1 } };
}

LNK MakeCell(std::initializer_list<ITM> items)
{
    LNK cell;
    bool first = true;
    for (const ITM& item : items) {
        if (first)
            cell.item = item;
        else
            cell.AppendItem(item);
        first = false;
    }
    return cell;
}

const TextContext kFiveLines { nullptr, 0, '5' };

} // namespace

TEST(CellSpacingTests, GapsBetweenNeighbours)
{
    struct Case {
        LNK left, right;
        int gap;
        const char* what;
    };
    const ITM timeChange { NOTE(kTimeNumeratorZero + 1), ItemInfo { 10, 0 } }; // one note width right
    const Case cases[] = {
        { MakeCell({ N(1) }), MakeCell({ N(2) }), 2, "crotchet, crotchet" },
        { MakeCell({ N(1, kCrotchet, 1) }), MakeCell({ N(2) }), 2, "dotted crotchet, crotchet" },
        { MakeCell({ N(1), Lyric(0, 30) }), MakeCell({ N(2), Lyric(0, 10) }), 3, "a lyric line needs 3" },
        { MakeCell({ N(1), Lyric(0, 30) }), MakeCell({ N(2), Lyric(-10, 10) }), 5, "3 + 1 + 1" },
        { MakeCell({ Lyric(0, 30) }), MakeCell({ ITM { NOTE(kEndOfPart), ItemInfo {} } }), 0, "lyric only" },
        { MakeCell({ timeChange }), MakeCell({ ITM { NOTE(kNewBarlineWord), ItemInfo {} } }), 2,
            "time change" },
        { MakeCell({ N(1) }), MakeCell({ ITM { NOTE(kEndOfPart), ItemInfo {} } }), 1, "note before the end" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellGap(&c.left, &c.right, kFiveLines), c.gap) << c.what;

    // An accidental in column 1 on a five-line stave needs one more on the left.
    const LNK sharp = MakeCell({ N(1, kCrotchet, 0, kDefaultInfoWord1 | (1u << 24)) });
    const LNK plain = MakeCell({ N(2) });
    EXPECT_EQ(CellLeftNeed(&sharp, kFiveLines).Main(), 1);
    EXPECT_EQ(CellGap(&plain, &sharp, kFiveLines), 2);
    EXPECT_EQ(CellGapBeforeItem(&plain, N(3), kFiveLines), 2);
    EXPECT_EQ(CellGapAfterItem(N(3, kCrotchet, 1), &plain, kFiveLines), 2);
}

TEST(CellSpacingTests, CombiningNeeds)
{
    SpacingNeed a;
    SpacingNeed b;
    a.RaiseMain(3);
    a.RaiseLine(2, 4);
    b.RaiseLine(2, 1);
    b.RaiseLine(9, 7); // beyond line 7: ignored
    a.Combine(b);
    EXPECT_EQ(a.Main(), 0) << "one side without a main need";
    EXPECT_EQ(a.Line(2), 6);
    EXPECT_EQ(a.Line(0), 0);
    EXPECT_EQ(a.Max(), 6);
}

TEST(CellSpacingTests, RoomAroundTheScoreCursor)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble);
    b.Clef(kClefTreble).Note(1, kCrotchet).Note(2, kCrotchet).Bar(treble, 0, Time(4, 4)).End(treble);
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0); // the second crotchet

    EXPECT_EQ(s.StrandRoomNeeded(MoveBackward, 0), 2);
    EXPECT_EQ(s.StrandRoomNeeded(MoveBackward, kAllStrands), -1);
    EXPECT_EQ(s.SpareRoom(MoveBackward, 0), 14) << "16 of the crotchet's step less the gap of 2";
    EXPECT_EQ(s.SpareRoom(MoveBackward, kAllStrands), 14);
    EXPECT_EQ(s.SpareRoom(MoveForward, 0), 0) << "the cell ahead is music";
    EXPECT_EQ(s.NearestDistance(MoveBackward, 0), 14);

    ItemCursor c = s.CurrentItemCursor();
    EXPECT_EQ(c.RoomNeeded(MoveBackward, s.GetTextContext()), 2);
    EXPECT_EQ(c.RoomNeeded(MoveForward, s.GetTextContext()), 1) << "before the bar line";
    EXPECT_EQ(ItemCursor::CellsSpacingNeed(c, c, s.GetTextContext()), 2);
}

TEST(CellSpacingTests, PitchedCellSearchOfTheScoreCursor)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble);
    b.Clef(kClefTreble).Rest(kCrotchet).Note(1, kCrotchet).Bar(treble, 0, Time(4, 4)).End(treble);
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);
    NoteGroupStart report;
    EXPECT_EQ(s.MoveToPitchedCell(&report, 0), -16);
    EXPECT_EQ(s.CellIndex(), 3);
    EXPECT_EQ(report.graces, 0);
    const ITM* none = s.FindLyric(0);
    EXPECT_EQ(none, nullptr);
}
