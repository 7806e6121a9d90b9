// Inserting and removing time at the score cursor, inserting cells across
// strands, and filling a score line.
#include "notation/cursor/cursor_services.h"
#include "notation/cursor/line_space.h"
#include "notation/cursor/space_walk.h"
#include "notation/cursor/state.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/tests/test_clefs.h"
#include "score_builder.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {


// `bars` bars of four crotchets in 4/4.
Strand Crotchets(int bars)
{
    // Cell 0 is the start cell and the clef takes cell 1, so bar n, counted from 0, has its notes
    // in cells 5n + 2 to 5n + 5 and its bar line in cell 5n + 6. A crotchet lasts 16 positions,
    // which puts the bar lines at 64, 128 and so on. The cell numbers and times expected below
    // rest on this layout.
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    for (int bar = 0; bar < bars; ++bar)
        b.Note(1, kCrotchet)
            .Note(2, kCrotchet)
            .Note(3, kCrotchet)
            .Note(4, kCrotchet)
            .Bar(kTreble, 0, Time(4, 4));
    b.End(kTreble, 0, Time(4, 4));
    return b.Build();
}

// The stored duration of a cell is the time from the cell before it to itself, not its own length,
// so time put between cells 2 and 3 shows in the step of cell 3.
int Step(const Score& score, int strand, int cell)
{
    return CellStoredDuration(&score.StrandAt(strand).CellAt(cell));
}

class FixedLine : public LineSpace {
public:
    explicit FixedLine(int capacity)
        : capacity_(capacity)
    {
    }
    int LineTimeCapacity(int) const override { return capacity_; }

private:
    int capacity_;
};

// Records the calls the cursor makes to the layers above it.
class RecordingServices : public CursorServices {
public:
    // Installing hands back the services active until then, and the destructor installs those
    // again. Nested objects must therefore go in reverse order of their construction, which
    // keeping them in a local scope ensures.
    RecordingServices() { previous_ = InstallCursorServices(this); }
    ~RecordingServices() override { InstallCursorServices(previous_); }
    bool LayoutLineStartSignatures(STATE&, bool lineStart) override
    {
        layouts.push_back(lineStart);
        return true;
    }
    void LibraryWarning(int number, void*) override { warnings.push_back(number); }

    std::vector<bool> layouts;
    std::vector<int> warnings;

private:
    CursorServices* previous_ = nullptr;
};

// Reads the cell's item in strand 0. In these tests 0 means no break, 1 a line feed that filling a
// line may set or clear, and 2 a hard line feed that it leaves alone.
int BreakKind(const Score& score, int cell)
{
    return static_cast<int>(field::lnf.Get(score.StrandAt(0).CellAt(cell).item.word.w));
}

} // namespace

TEST(StateSpaceTests, InsertingTimeForwardGrowsTheNextCellInEveryStrandAndTheTables)
{
    auto score = MakeScore({ Crotchets(2), Crotchets(2) }, { 0, 0 });
    // Read before the insertion, because the bar and line tables have to shift by the same 12 as
    // the cells; otherwise they would place the later bars and the line's end too early.
    const int barOne = score->Bars().At(1);
    const int endLine = score->Lines().StartTime(1);
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);

    EXPECT_EQ(s.ChangeSpace(12, MoveForward), 12);
    EXPECT_EQ(Step(*score, 0, 3), 28);
    EXPECT_EQ(Step(*score, 1, 3), 28);
    EXPECT_EQ(s.CellIndex(), 2);
    EXPECT_EQ(s.TimePosition(), 0);
    EXPECT_EQ(score->Bars().At(1), barOne + 12);
    EXPECT_EQ(score->Lines().StartTime(1), endLine + 12);
    EXPECT_EQ(s.ChangeSpace(0, MoveForward), 0);
}

TEST(StateSpaceTests, InsertingTimeBackwardFromANotePutsItBeforeTheNote)
{
    auto score = MakeScore({ Crotchets(1) }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0);

    // Looking backward, the time goes into the step of the cursor's own cell, 16 + 12 = 28. The
    // cursor stays on the note without an offset, so its time grows to 28 too.
    EXPECT_EQ(s.ChangeSpace(12, MoveBackward), 12);
    EXPECT_EQ(Step(*score, 0, 3), 28);
    EXPECT_EQ(s.CellIndex(), 3);
    EXPECT_EQ(s.CellOffset(), 0);
    EXPECT_EQ(s.TimePosition(), 28);
    STATE start(score.get(), 0);
    EXPECT_EQ(start.ChangeSpace(5, MoveBackward), 0) << "nothing before the start of the part";
}

TEST(StateSpaceTests, InsertingTimeBeforeABarlineLeavesTheCursorOnIt)
{
    auto score = MakeScore({ Crotchets(2) }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(6, 0); // the first bar line; the next note follows at the same moment

    // The bar line in cell 6 and the note in cell 7 share the time 64, so the time alone cannot
    // tell where the cursor belongs. It has to come back to cell 6 itself, now at 64 + 4 = 68.
    EXPECT_EQ(s.ChangeSpace(4, MoveBackward), 4);
    EXPECT_EQ(s.CellIndex(), 6);
    EXPECT_EQ(s.CellOffset(), 0);
    EXPECT_EQ(s.TimePosition(), 68);
    EXPECT_TRUE(s.AtMainBarline());
}

TEST(StateSpaceTests, RemovingTakesNoMoreThanTheSpareRoom)
{
    auto score = MakeScore({ Crotchets(1), Crotchets(1) }, { 0, 0 });
    // Room as a spacing pass leaves it: the crotchets 60 positions apart (they need 36).
    for (int strand = 0; strand < 2; ++strand)
        score->StrandAt(strand).CellAt(3).SetDuration(60);
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0);
    EXPECT_EQ(s.SpareSpace(MoveForward, false), 0) << "looking forward onto music";
    const int spare = s.SpareSpace(MoveBackward, false);
    ASSERT_GT(spare, 0);
    ASSERT_LT(spare, 60);

    // Asking for more than the spare room is cut down to it, not refused, and the result is the
    // negative amount really taken. Once the room is used up, even -1 gives 0.
    EXPECT_EQ(s.ChangeSpace(-100, MoveBackward), -spare);
    EXPECT_EQ(Step(*score, 0, 3), 60 - spare);
    EXPECT_EQ(Step(*score, 1, 3), 60 - spare);
    EXPECT_EQ(s.CellIndex(), 3);
    EXPECT_EQ(s.SpareSpace(MoveBackward, false), 0);
    EXPECT_EQ(s.ChangeSpace(-1, MoveBackward), 0);
}

TEST(StateSpaceTests, TimeGoesOnTheSameSideOfABarlineInEveryStrand)
{
    // Strand 0 has a clef change after its bar line, strand 1 a note.
    StrandBuilder a(kTreble, 0, Time(4, 4));
    a.Clef(kClefTreble)
        .Note(1, 1)
        .Bar(kTreble, 0, Time(4, 4))
        .Special(kClefChangeBass)
        .Note(1, kCrotchet)
        .End();
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, 1).Bar(kTreble, 0, Time(4, 4)).Note(1, kCrotchet).End();
    auto score = MakeScore({ a.Build(), b.Build() }, { 0, 1 });
    STATE s(score.get(), 1);
    s.MoveToCell(4, 0); // strand 1's note after the bar line
    s.StrandCursor(0).MoveToIndex(3); // strand 0 on its bar line

    // Strand 1 takes the 8 before its note, which is after its bar line. Strand 0 stands on its
    // bar line, so widening that cell's own step would pull the two bar lines apart; the time goes
    // into the step of cell 4, the clef change, instead. Both bar lines stay at 64 and both notes
    // move to 72.
    ASSERT_EQ(s.ChangeSpace(8, MoveBackward), 8);
    EXPECT_EQ(testmusic::CellPositions(score->StrandAt(0)), (std::vector<int> { 0, 0, 0, 64, 72, 72, 88 }));
    EXPECT_EQ(testmusic::CellPositions(score->StrandAt(1)), (std::vector<int> { 0, 0, 0, 64, 72, 88 }));
}

TEST(StateSpaceTests, AStrandWhoseNoteStandsBehindTheMomentsBarlineTakesTheTimeBeforeIt)
{
    // At one moment strand 0 holds its bar line, then a note; strand 1 a note, then its bar line.
    const TIMESIG t14 = Time(1, 4);
    StrandBuilder a(kTreble, 0, t14);
    a.Clef(kClefTreble).Note(1, kCrotchet).Bar(kTreble, 0, t14).Note(2, kCrotchet).Bar(kTreble, 0, t14);
    a.End(kTreble, 0, t14);
    StrandBuilder b(kTreble, 0, t14);
    b.Clef(kClefTreble).Note(1, kCrotchet).Note(3, kCrotchet);
    b.Cell({ ITM { BarWord(), StrandBuilder::StoredContext(kTreble, 0, t14) } }, 0);
    b.Cell({ ITM { BarWord(), StrandBuilder::StoredContext(kTreble, 0, t14) } }, 16).End(kTreble, 0, t14);
    auto score = MakeScore({ a.Build(), b.Build() }, { 0, 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0);
    ASSERT_TRUE(s.AtMainBarline());
    ASSERT_EQ(s.StrandCellIndex(1), 4) << "aligned on strand 1's bar line";

    std::array<int, STATE::kMaxStrands> sides {};
    // Choosing the sides may move a strand cursor, as it does with strand 1 here, so it is tried
    // on a copy and the insertion below still starts from the aligned position.
    STATE probe = s;
    probe.ChooseSpaceSides(MoveForward, sides);
    EXPECT_EQ(sides[0], MoveForward);
    EXPECT_EQ(sides[1], MoveBackward) << "the note behind the bar line takes the time before it";
    EXPECT_EQ(probe.StrandCellIndex(1), 3) << "strand 1 stepped back onto its note";

    // Strand 0 widens the step of cell 4 and strand 1 that of cell 3, so both notes go from 16 to
    // 24. The bar lines end up apart, at 16 and 24: keeping the notes together comes first.
    ASSERT_EQ(s.ChangeSpace(8, MoveForward), 8);
    EXPECT_EQ(testmusic::CellPositions(score->StrandAt(0)), (std::vector<int> { 0, 0, 0, 16, 24, 40, 40 }));
    EXPECT_EQ(testmusic::CellPositions(score->StrandAt(1)), (std::vector<int> { 0, 0, 0, 24, 24, 40, 40 }))
        << "both notes of the moment move by the same time";
}

TEST(StateSpaceTests, AStrandWhoseNoteStandsAheadOfTheMomentsBarlineTakesTheTimeAfterIt)
{
    // The mirror: strand 0 holds a note, then its bar line; strand 1 its bar line, then a note.
    const TIMESIG t14 = Time(1, 4);
    const ITM bar { BarWord(), StrandBuilder::StoredContext(kTreble, 0, t14) };
    StrandBuilder a(kTreble, 0, t14);
    a.Clef(kClefTreble).Note(1, kCrotchet).Note(3, kCrotchet).Cell({ bar }, 0).Cell({ bar }, 16);
    a.End(kTreble, 0, t14);
    StrandBuilder b(kTreble, 0, t14);
    b.Clef(kClefTreble).Note(1, kCrotchet).Cell({ bar }).Note(2, kCrotchet, 0).Bar(kTreble, 0, t14);
    b.End(kTreble, 0, t14);
    auto score = MakeScore({ a.Build(), b.Build() }, { 0, 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(4, 0);
    ASSERT_TRUE(s.AtMainBarline());
    ASSERT_EQ(s.StrandCellIndex(1), 3) << "aligned on strand 1's bar line";

    // In strand 0 the time falls between the note, which stays at 16, and the bar line. Strand 1's
    // note follows its bar line with a step of 0, so time put before either would carry that note
    // off to 24. It goes into the step of cell 5 instead, 16 + 8 = 24, and both strands reach 40
    // together.
    ASSERT_EQ(s.ChangeSpace(8, MoveBackward), 8);
    EXPECT_EQ(testmusic::CellPositions(score->StrandAt(0)), (std::vector<int> { 0, 0, 0, 16, 24, 40, 40 }));
    EXPECT_EQ(testmusic::CellPositions(score->StrandAt(1)), (std::vector<int> { 0, 0, 0, 16, 16, 40, 40 }))
        << "strand 1's note stays with strand 0's";
    EXPECT_EQ(s.CellIndex(), 4) << "the cursor stays on its bar line";
}

TEST(StateSpaceTests, AStrandWithBothANoteAndAClefChangeBehindTakesTheTimeBeforeTheMoment)
{
    // Strand 0 stands on its bar line with a note after it; strand 1 stands on
    // a text after a clef change and a note of the same moment.
    const TIMESIG t14 = Time(1, 4);
    const ITM bar { BarWord(), StrandBuilder::StoredContext(kTreble, 0, t14) };
    StrandBuilder a(kTreble, 0, t14);
    a.Clef(kClefTreble).Note(1, kCrotchet).Cell({ bar }).Note(3, kCrotchet, 0).Cell({ bar });
    a.End(kTreble, 0, t14);
    StrandBuilder b(kTreble, 0, t14);
    b.Clef(kClefTreble).Note(1, kCrotchet).Special(kClefChangeBass).Note(2, kCrotchet);
    b.Cell({ StrandBuilder::Item(NOTE(kTextFirst)) }, 0).Cell({ bar }, 16).End(kTreble, 0, t14);
    auto score = MakeScore({ a.Build(), b.Build() }, { 0, 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0);
    s.StrandCursor(1).MoveToIndex(5);
    ASSERT_TRUE(s.AtMainBarline());

    // Time put before the text would part it from its note, and time put before the note would
    // leave the clef change behind. It goes into the step of cell 3, 16 + 8 = 24, and cells 4 and
    // 5 follow through their steps of 0.
    ASSERT_EQ(s.ChangeSpace(8, MoveBackward), 8);
    EXPECT_EQ(testmusic::CellPositions(score->StrandAt(0)), (std::vector<int> { 0, 0, 0, 24, 24, 40, 40 }));
    EXPECT_EQ(testmusic::CellPositions(score->StrandAt(1)), (std::vector<int> { 0, 0, 0, 24, 24, 24, 40, 40 }))
        << "the whole moment of strand 1 moves with strand 0's bar line";
    EXPECT_EQ(s.CellIndex(), 3) << "the cursor stays on its bar line";
}

TEST(StateSpaceTests, MissingSpaceIsTheShortfallOfTheRoomCellsNeed)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kCrotchet).Note(2, kCrotchet, 1).Note(3, kMinim, 16);
    b.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0); // the crotchet standing one unit after the first
    const int need = s.StrandRoomNeeded(MoveBackward, 0);
    ASSERT_GT(need, 1) << "two crotchets need more than one unit between them";

    EXPECT_EQ(s.MissingSpaceHere(MoveBackward, false), need - 1);
    EXPECT_EQ(Step(*score, 0, 3), 1) << "only measured";
    // With the last argument true the shortfall is inserted as well as measured. The result is
    // still the amount that was missing, and the step grows from 1 to 1 + (need - 1) = need.
    EXPECT_EQ(s.MissingSpace(MoveBackward, kAllStrands, true), need - 1);
    EXPECT_EQ(Step(*score, 0, 3), need) << "the time goes before the crotchet";
    EXPECT_TRUE(s.HasPitchedNote()) << "the cursor stays on it";
    EXPECT_EQ(s.MissingSpaceHere(MoveBackward, true), 0) << "nothing missing any more";
}

TEST(StateSpaceTests, InsertedCellsGoToTheStrandsOfTheStaveOnly)
{
    // Strands 0 and 2 share stave 0 and strand 1 is on stave 1, so with the stave filter the first
    // two gain a cell and strand 1 keeps its count.
    auto score = MakeScore(ThreePartMusic(), { 0, 1, 0 });
    const int counts[]
        = { score->StrandAt(0).Count(), score->StrandAt(1).Count(), score->StrandAt(2).Count() };
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0);

    const ITM inserted
        = s.InsertCellItems(MoveForward, ITM { NOTE(kTextFirst), ItemInfo {} }, MoveFilteredStrands);
    EXPECT_EQ(inserted.word, NOTE(kTextFirst));
    EXPECT_EQ(score->StrandAt(0).Count(), counts[0] + 1);
    EXPECT_EQ(score->StrandAt(1).Count(), counts[1]) << "another stave";
    EXPECT_EQ(score->StrandAt(2).Count(), counts[2] + 1);
    EXPECT_TRUE(s.HasText()) << "the cursor stands on the new cell";

    s.MoveToEnd(0);
    EXPECT_EQ(s.InsertCellItems(MoveForward, ITM { NOTE(kTextFirst), ItemInfo {} }, 0).word, NOTE())
        << "nothing fits after the end";
}

TEST(StateSpaceTests, InsertingANoteWithRoomAroundIt)
{
    auto score = MakeScore({ Crotchets(1) }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);

    // The 16 is the room before the new note, which therefore stands at 0 + 16. The room made is
    // 16 + 16 = 32, so the old second note moves from 16 to 48 and the end from 64 to 96.
    EXPECT_EQ(
        s.InsertItemCellWithSpace(MoveForward, ITM { NoteWord(6, kCrotchet), ItemInfo {} }, 16, 0, 0), 1);
    // The new note stands `before` after the cursor; the cells after it move
    // by the room made (before + the note's duration).
    EXPECT_EQ(
        testmusic::CellPositions(score->StrandAt(0)), (std::vector<int> { 0, 0, 0, 16, 48, 64, 80, 96, 96 }));
    EXPECT_EQ(ItemScaleStep(&score->StrandAt(0).CellAt(3).item.word), 6);
    EXPECT_EQ(s.InsertCellsWithSpace(MoveForward, score->StrandAt(0), 0, 1, -1, 0, 0), 0) << "negative room";
}

TEST(StateLineFillTests, TheLineEndsAtTheLastBarThatFits)
{
    auto score = MakeScore({ Crotchets(4) }, { 0 });
    // Emptied so that the bar times checked at the end can come from the fill alone. It enters
    // bars as far as the line reaches; 192 and 256 stay out.
    score->Bars().Clear();
    STATE s(score.get(), 0);

    // The bar lines stand at 64, 128, 192 and 256, so 128 is the last one within 150. The fill
    // stops there, gives it break kind 1 and returns MoveForward.
    EXPECT_EQ(s.FillLine(FixedLine(150)), MoveForward);
    EXPECT_EQ(s.CellIndex(), 11) << "the second bar line";
    EXPECT_EQ(BreakKind(*score, 11), 1);
    EXPECT_EQ(score->Bars().Times(), (std::vector<std::int32_t> { 0, 64, 128 }));
}

TEST(StateLineFillTests, AnOverfullBarStaysOnTheLineAlone)
{
    // Bars of 64 positions; the first bar line is cell 6, the second cell 11.
    const struct {
        int bars;
        int capacity;
        int side;
        int lineEnd;
        const char* what;
    } cases[] = {
        { 3, 40, MoveForward, 6, "overflowing at a note: the walk goes on to the bar's own bar line" },
        { 3, 60, MoveForward, 6, "overflowing exactly at its own bar line: the line ends there" },
        { 1, 40, 0, 7, "the only bar of the part: the end of the part stays on the line, no break" },
    };
    // The notes of a bar stand at 0, 16, 32 and 48. A capacity of 40 is exceeded at the note at
    // 48, one of 60 at the bar line at 64. No earlier bar line could take the break, so the first
    // bar stays whole.
    for (const auto& k : cases) {
        auto score = MakeScore({ Crotchets(k.bars) }, { 0 });
        STATE s(score.get(), 0);

        EXPECT_EQ(s.FillLine(FixedLine(k.capacity)), k.side) << k.what;
        EXPECT_EQ(s.CellIndex(), k.lineEnd) << k.what;
        EXPECT_EQ(BreakKind(*score, 6), k.side == 0 ? 0 : 1) << k.what;
        // A part of one bar has cells 0 to 7, so cell 11 may be read only when there are more
        // bars.
        if (k.bars > 1) {
            EXPECT_EQ(BreakKind(*score, 11), 0) << k.what << ": the next bar is not taken on";
        }
    }
}

TEST(StateLineFillTests, ALineFeedThatNoLongerEndsTheLineGoes)
{
    auto score = MakeScore({ Crotchets(4) }, { 0 });
    // A break such as filling a narrower line would leave at 64. The line now reaches cell 11, so
    // the fill has to clear this one on its way, or the line would have two ends.
    BarlineSetBreakKind(&score->StrandAt(0).CellAt(6).item.word, 1);
    STATE s(score.get(), 0);

    EXPECT_EQ(s.FillLine(FixedLine(150)), MoveForward);
    EXPECT_EQ(BreakKind(*score, 6), 0);
    EXPECT_EQ(BreakKind(*score, 11), 1);
}

TEST(StateLineFillTests, AHardLineFeedEndsTheLineWherever)
{
    auto score = MakeScore({ Crotchets(4) }, { 0 });
    // All 256 positions would fit into 1000, so nothing but this break can end the line at cell 6.
    // The fill returns 0 because it sets no break of its own, and ContinueLineHere returns 0
    // because it does not remove this kind.
    BarlineSetBreakKind(&score->StrandAt(0).CellAt(6).item.word, 2);
    STATE s(score.get(), 0);

    EXPECT_EQ(s.FillLine(FixedLine(1000)), 0);
    EXPECT_EQ(s.CellIndex(), 6);
    EXPECT_EQ(BreakKind(*score, 6), 2) << "never changed here";
    EXPECT_EQ(s.ContinueLineHere(), 0);
}

TEST(StateLineFillTests, SignatureWidthsAndAllowances)
{
    auto score = MakeScore({ Crotchets(2) }, { 0 });
    STATE s(score.get(), 0);
    const int base = score->Structure().StaveSignatureWidth(0, 0);

    EXPECT_EQ(s.MaxSignatureWidth(), base);
    s.MoveToCell(6, 0);
    CellSetGaps(s.Cell(), 3, 0);
    EXPECT_EQ(s.BarlineClearance(), 3);
    STATE before(score.get(), 0);
    before.MoveToCell(2, 0);
    // Signature widths and clearances count in note widths, positions in tenths.
    EXPECT_EQ(before.LineEndAllowance(nullptr), 64 + 30);
    // Adds the signature width, ten positions to the unit, to the 94 of the line end allowance and
    // takes off 1.
    EXPECT_EQ(before.SpaceToNextBarline(), 10 * base + 64 + 30 - 1);
    EXPECT_EQ(s.LineStartAllowance(false), 0);
}

TEST(StateLineFillTests, AKeyChangesClearanceCanPushTheLastBarToTheNextLine)
{
    // Four bars of 64; the second bar line (cell 11) carries a key change.
    // Clearances count in note widths (10 positions each).
    const struct {
        int clearance;
        int lineEnd;
    } cases[] = { { 1, 11 }, { 3, 6 } };
    for (const auto& k : cases) {
        auto score = MakeScore({ Crotchets(4) }, { 0 });
        LNK& bar = score->StrandAt(0).CellAt(11);
        bar.AppendItem(ITM { NOTE(kKeyChangeZero + 1), ItemInfo {} });
        // The clearance comes on top of the bar line's time: 128 + 10 = 138 fits into 150, but 128
        // + 30 = 158 does not, and the break falls back to cell 6 at 64.
        CellSetGaps(&bar, k.clearance, 0);
        RecordingServices services;
        STATE s(score.get(), 0);

        EXPECT_EQ(s.FillLine(FixedLine(150)), MoveForward) << "clearance " << k.clearance;
        EXPECT_EQ(s.CellIndex(), k.lineEnd) << "clearance " << k.clearance;
        EXPECT_EQ(BreakKind(*score, k.lineEnd), 1);
        // Ending the line at the key change lays the signatures out for a line start.
        EXPECT_EQ(services.layouts, k.lineEnd == 11 ? std::vector<bool> { true } : std::vector<bool> {});
    }
}

TEST(StateLineFillTests, ContinuingALineLaysAKeyChangeOutWithinTheLine)
{
    auto score = MakeScore({ Crotchets(2) }, { 0 });
    LNK& bar = score->StrandAt(0).CellAt(6);
    bar.AppendItem(ITM { NOTE(kKeyChangeZero + 1), ItemInfo {} });
    BarlineSetBreakKind(&bar.item.word, 1);
    RecordingServices services;
    STATE s(score.get(), 0);
    s.MoveToCell(6, 0);

    EXPECT_EQ(s.ContinueLineHere(), MoveForward);
    EXPECT_EQ(BreakKind(*score, 6), 0);
    EXPECT_EQ(services.layouts, std::vector<bool> { false });
    // A change of the break lays the key change out again, with true for a line start and false
    // within the line. The second BreakLineHere finds the break in place and asks for no layout,
    // so the list ends with two entries.
    EXPECT_EQ(s.BreakLineHere(), MoveForward);
    EXPECT_EQ(BreakKind(*score, 6), 1);
    EXPECT_EQ(s.BreakLineHere(), 0) << "already a line end";
    EXPECT_EQ(services.layouts, (std::vector<bool> { false, true }));
}

TEST(StateSpaceTests, CellsThatFindNoRoomAreNotInsertedAndTheWarningIsShown)
{
    auto score = MakeScore({ Crotchets(1) }, { 0 });
    const int count = score->StrandAt(0).Count();
    RecordingServices services;
    STATE s(score.get(), 0);
    // Nothing lies beyond the end cell that could take the note, even with a room of 0. The
    // insertion fails as a whole: a result of 0, the warning numbered 30 once, and no cell added.
    s.MoveToEnd(0);

    EXPECT_EQ(s.InsertItemCellWithSpace(MoveForward, ITM { NoteWord(6, kCrotchet), ItemInfo {} }, 0, 0, 0), 0);
    EXPECT_EQ(services.warnings, std::vector<int> { 30 });
    EXPECT_EQ(score->StrandAt(0).Count(), count) << "no cell inserted";
}

TEST(StateBarCentreTests, TheCursorMovesHalfWayToTheBarsCentreAndStopsThere)
{
    // The second bar runs from its first note (cell 7, at 64) to its bar line
    // (cell 11, at 128).
    auto score = MakeScore({ Crotchets(2) }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(7, 0);
    // The offset is the time left to the bar line, less the time since the bar began, plus 1. That
    // gives 64 - 0 + 1 = 65 at the first note and 32 - 32 + 1 = 1 at the centre, which AtBarCentre
    // accepts.
    EXPECT_EQ(s.BarCentreOffset(), 64 + 1);
    EXPECT_FALSE(s.AtBarCentre());

    // Moves by half the offset in whole numbers, 65 / 2 = 32, from 64 to 96. Half of 1 is then 0,
    // so a repeated call comes to rest.
    EXPECT_TRUE(s.MoveToBarCentre());
    EXPECT_EQ(s.TimePosition(), 96);
    EXPECT_EQ(s.BarCentreOffset(), 1);
    EXPECT_TRUE(s.AtBarCentre());
    EXPECT_FALSE(s.MoveToBarCentre()) << "half of 1 is no move";
    EXPECT_EQ(s.TimePosition(), 96);

    // Half the clearance of the bar line behind counts as part of the bar.
    CellSetGaps(&score->StrandAt(0).CellAt(6), 4, 0);
    EXPECT_EQ(s.BarCentreOffset(), 32 - (32 - 2) + 1);
    EXPECT_FALSE(s.AtBarCentre());
}

TEST(StateBarCentreTests, InsideTheSpanAfterABarLineLookingBackSeesTheWholeBar)
{
    // The second bar's first note stands 8 after the bar line (cell 6).
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kCrotchet).Note(2, kCrotchet).Note(3, kCrotchet).Note(4, kCrotchet);
    b.Bar(kTreble, 0, Time(4, 4)).Note(5, kCrotchet, 8).Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(6, 0);
    ASSERT_TRUE(s.AtMainBarline());
    s.MoveByTime(4, 0);
    ASSERT_EQ(s.CellIndex(), 6);
    ASSERT_EQ(s.CellOffset(), 4);

    // The bar line closes one bar and opens the next, so the direction decides which bar is
    // measured. The offset of 4 into the span counts in neither answer.
    EXPECT_EQ(s.TimeInBarFor(MoveBackward), 64) << "the bar that ended at the bar line";
    EXPECT_EQ(s.TimeInBarFor(MoveForward), 0) << "the new bar: a bar line lasts no time";
    s.MoveToCell(6, 0);
    EXPECT_EQ(s.TimeInBarFor(MoveBackward), 64) << "on the bar line itself, the bar it ends";
}


namespace {

// Quavers, dotted crotchets and minims against each other over two bars.
Strand Rhythm(int value, int count)
{
    // `count` notes of `value` have to fill the 64 positions of a bar, as 8 x 8, 4 x 16 and 2 x 32
    // do, so that strands with different values meet at the bar lines.
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    for (int bar = 0; bar < 2; ++bar) {
        for (int i = 0; i < count; ++i)
            b.Note(1 + i % 7, value);
        b.Bar(kTreble, 0, Time(4, 4));
    }
    b.End(kTreble, 0, Time(4, 4));
    return b.Build();
}

// A cursor's whole place, compared in one go. `strands` holds three numbers for each strand: cell
// index, offset and time in the bar looking back.
struct Place {
    int cell, offset, time, bar, line, timeInBar;
    std::vector<int> strands;
    bool operator==(const Place&) const = default;
};

Place PlaceOf(const STATE& s)
{
    Place p { s.CellIndex(), s.CellOffset(), s.TimePosition(), s.BarCounter(), s.LineCounter(), s.TimeInBar(), {} };
    for (int i = 0; i < s.StrandCount(); ++i) {
        p.strands.push_back(s.StrandCellIndex(i));
        p.strands.push_back(s.StrandCellOffset(i));
        p.strands.push_back(s.TimeInBarAt(i, MoveBackward));
    }
    return p;
}

} // namespace

// Time inserted at moment after moment of a bar (as the spacing pass does)
// with the walk of each insertion going on from where the last one ended:
// the cursor comes out in every strand, and the strands hold the same steps,
// as when every insertion walks from the bar line.
TEST(StateSpaceTests, InsertionsAlongABarGoOnFromTheLastWalk)
{
    // Insertions change the music, so each cursor needs a score of its own; built alike, the two
    // start out equal.
    const auto music = [] {
        return MakeScore({ Rhythm(kQuaver, 8), Rhythm(kCrotchet, 4), Rhythm(kMinim, 2) }, { 0, 1, 2 });
    };
    for (const int direction : { MoveBackward, MoveForward }) {
        auto kept = music();
        auto fresh = music();
        STATE a(kept.get(), 0);
        STATE b(fresh.get(), 0);
        // Carries the walk of one insertion over to the next. It belongs to one score and one
        // direction, so each direction starts with an empty one.
        SpaceWalk walk;
        for (int step = 0; step < 60 && !a.AtEndOfPart(); ++step) {
            const int amount = 1 + step % 3;
            EXPECT_EQ(a.InsertSpace(amount, direction, &walk), b.InsertSpace(amount, direction)) << step;
            // ASSERT ends the test at the first difference, since from there on the two cursors
            // would insert at different places.
            ASSERT_EQ(PlaceOf(a), PlaceOf(b)) << "after the insertion of step " << step;
            a.StepForward(0);
            b.StepForward(0);
            ASSERT_EQ(PlaceOf(a), PlaceOf(b)) << "after step " << step;
        }
        // Cursors that agree could still leave different music behind, so the step of every cell
        // is compared as well.
        for (int s = 0; s < 3; ++s) {
            for (int c = 0; c < kept->StrandAt(s).Count(); ++c)
                EXPECT_EQ(Step(*kept, s, c), Step(*fresh, s, c)) << "strand " << s << " cell " << c;
        }
        EXPECT_EQ(kept->Bars().EndTime(), fresh->Bars().EndTime());
    }
}
