/*
 * Checks how far a cell that holds only a clef change can be pulled left or right in time, and
 * that a cell with a note stays put. The clef cell is looked up by content in a score of one or
 * two strands. The same cursor then asks for the pull twice, first as a dry run and then applied,
 * and a fresh cursor reads the cell's new time. The amount returned has no sign; the direction
 * comes from the request.
 */
#include "notation/commands/pull_commands.h"

#include "notation/cursor/state.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"

#include <gtest/gtest.h>

namespace {

using namespace testmusic;

// Two crotchets, a clef change half way through the second, then two more
// crotchets.
Strand PullStrandWithClefChange()
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder a(treble, 0, Time(4, 4));
    a.Note(1, kCrotchet).Note(2, kCrotchet);
    a.Cell({ StrandBuilder::Item(NOTE(kClefChangeBass)) }, 8);
    a.Cell({ StrandBuilder::Item(NoteWord(3, kCrotchet)) }, 8);
    a.Note(4, kCrotchet);
    a.Bar(treble, 0, Time(4, 4)).End(treble, 0, Time(4, 4));
    return a.Build();
}

int PullClefCell(const Score& score)
{
    const Strand& strand = score.StrandAt(0);
    for (int i = 0; i < strand.Count(); ++i)
        if (CellFindItem(&strand.CellAt(i), ItemIsClefChange) != nullptr)
            return i;
    return -1;
}

TEST(PullCommandsTests, AClefChangeMovesOnlyWithinItsRoomAndNotBackOnASharedStave)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble, 0, Time(4, 4));
    b.Note(5, kMinim).Note(6, kMinim).Bar(treble, 0, Time(4, 4)).End(treble, 0, Time(4, 4));
    struct Case {
        bool sharedStave;
        int n;
        int moved;
    };
    // The cell stands 8 units after the note before it and 8 before the
    // note after it; one unit always stays on each side.
    for (const Case c : { Case { false, -3, 3 }, Case { false, -20, 7 }, Case { false, 20, 7 },
             Case { true, -3, 0 }, Case { true, 2, 2 } }) {
        std::unique_ptr<Score> score = c.sharedStave ? MakeScore({ PullStrandWithClefChange(), b.Build() }, { 0, 0 })
                                                     : MakeScore({ PullStrandWithClefChange() }, { 0 });
        const int clef = PullClefCell(*score);
        ASSERT_GT(clef, 0);
        STATE at(score.get(), 0);
        at.MoveToCell(clef, 0);
        const int time = at.TimePosition();
        // The dry run goes first so that a stray move would show: with -20, 7 of the 8 units would
        // already be used and the applied call could not answer 7 again.
        EXPECT_EQ(PullCell(at, c.n, false), c.moved) << c.sharedStave << " " << c.n;
        EXPECT_EQ(PullCell(at, c.n, true), c.moved);
        STATE again(score.get(), 0);
        again.MoveToCell(clef, 0);
        EXPECT_EQ(again.TimePosition(), time + (c.n < 0 ? -c.moved : c.moved));
    }

    // A cell holding a note never moves.
    std::unique_ptr<Score> score = MakeScore({ PullStrandWithClefChange() }, { 0 });
    STATE note(score.get(), 0);
    // The crotchet right after the clef cell has 8 units free before it, so a pull of -2 would
    // fit; the 0 comes from the note, not from lack of room.
    note.MoveToCell(PullClefCell(*score) + 1, 0);
    EXPECT_EQ(PullCell(note, -2, true), 0);
}

} // namespace
