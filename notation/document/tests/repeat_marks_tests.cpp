// Direction marks on bar lines: the conflicts a new mark has with marks
// elsewhere, the confirmation and time-signature checks, and the removal of
// conflicting marks from the bar lines of a strand.
#include "document_test_support.h"
#include "notation/cursor/state.h"
#include "notation/document/repeat_marks.h"
#include "notation/document/tests/music_builder.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"

#include <gtest/gtest.h>

using namespace music;

TEST(RepeatMarksTests, ConflictsDependOnWhereTheOtherMarksStand)
{
    struct Case {
        const char* what;
        RepeatMarks marks;
        int type;
        std::uint16_t conflicts;
        std::uint16_t others;
    };
    // The fields hold the positions of marks, and `position` is where the new mark goes. Setting
    // nothing else means there are no other marks.
    RepeatMarks none;
    none.position = 10;
    RepeatMarks segno = none;
    segno.segno = 4;
    RepeatMarks codaAndFine = none;
    codaAndFine.coda = 2;
    codaAndFine.fine = 20;
    // The segno and the jump stand at the position itself and the coda after it. OtherConflicts
    // leaves out marks at the position, so for type 1 the conflicts are coda and segno but the
    // others are coda alone.
    RepeatMarks here = none;
    here.segno = 10;
    here.firstJump = 10;
    here.coda = 30;
    // Each row gives the type of the new mark, then the expected conflicts, then those that stand
    // elsewhere. Types 0 and 15 have no conflicts whatever marks exist.
    const Case cases[] = {
        { "another segno", segno, 14, kMarkSegno, kMarkSegno },
        { "a coda sign and a fine after: D.C. al Fine", codaAndFine, 5, kMarkCoda | kMarkFine,
            kMarkCoda | kMarkFine },
        { "Fine with a coda sign elsewhere", codaAndFine, 3, kMarkCoda | kMarkFine, kMarkCoda | kMarkFine },
        { "a coda before the D.S.", codaAndFine, 6, kMarkCoda | kMarkFine, kMarkCoda | kMarkFine },
        { "a jump at the position", here, 14, kMarkJump, 0 },
        { "a coda after a new coda", here, 1, kMarkCoda | kMarkSegno, kMarkCoda },
        { "no marks", none, 10, 0, 0 },
        { "type 0", codaAndFine, 0, 0, 0 },
        { "type 15", codaAndFine, 15, 0, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.marks.ConflictFlags(c.type), c.conflicts) << c.what;
        EXPECT_EQ(c.marks.OtherConflicts(c.type), c.others) << c.what;
    }
    for (int type = 0; type <= 15; ++type)
        EXPECT_EQ(none.ConflictFlags(type), 0) << type;
}

TEST(RepeatMarksTests, TheConfirmationListsTheMarksInItsOrder)
{
    RecordingDocumentServices services;
    RepeatMarks marks;
    marks.position = 10;
    marks.coda = 2;
    marks.fine = 20;
    // The plain recording services let the question pass, so the result is true; a refusal is
    // tested further down.
    EXPECT_TRUE(marks.ConfirmMoves(5));
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_NE(
        services.boxes[0].find("including:  coda, fine.  Do you really wish to do this?"), std::string::npos)
        << services.boxes[0];

    RepeatMarks segno;
    segno.position = 10;
    segno.segno = 3;
    EXPECT_TRUE(segno.ConfirmMoves(14));
    EXPECT_NE(services.boxes[1].find("including:  segno.  Do"), std::string::npos);

    // Without conflicts ConfirmMoves returns true and never asks, so the count stays at the two
    // boxes from above.
    RepeatMarks none;
    EXPECT_TRUE(none.ConfirmMoves(0));
    EXPECT_EQ(services.boxes.size(), 2u) << "no conflicts: no box";
}

namespace {
// Records each box as its base does, keeps the help number as well and returns an answer the test
// can choose, which is No unless changed.
class AnsweringServices : public RecordingDocumentServices {
public:
    int MessageBox(const std::string& text, unsigned style, int help) override
    {
        // The call keeps `boxes` filled; the answer it returns is dropped in favour of `answer`.
        RecordingDocumentServices::MessageBox(text, style, help);
        helps.push_back(help);
        return answer;
    }
    int answer = kIdNo;
    std::vector<int> helps;
};
} // namespace

TEST(RepeatMarksTests, NoAnswerStopsAndTimeSignaturesGuardTheCoda)
{
    // The answer is No throughout, so a check that asks gives false, and a true result below shows
    // that no question stood in the way.
    AnsweringServices services;
    RepeatMarks marks;
    marks.position = 10;
    marks.segno = 3;
    EXPECT_FALSE(marks.ConfirmMoves(14));
    // The confirmation passes -1 for help, while the time signature checks pass a number of their
    // own for each case.
    EXPECT_EQ(services.helps.back(), -1);

    // Removing the mark on the bar line that holds the Coda whose times differ.
    RepeatMarks coda;
    coda.position = 10;
    // The coda stands at the position itself, so type 0 would remove it. The times after and
    // before it, 3 and 4, differ, and that brings up the question.
    coda.coda = 10;
    coda.timeAfterCoda = 3;
    coda.timeBeforeCoda = 4;
    EXPECT_FALSE(coda.CheckTimeSignatures(0));
    EXPECT_NE(services.boxes.back().find("remove the coda symbol"), std::string::npos);
    EXPECT_EQ(services.helps.back(), 10012);
    coda.timeBeforeCoda = 0;
    EXPECT_TRUE(coda.CheckTimeSignatures(0)) << "an unknown time is not compared";

    RepeatMarks newCoda;
    newCoda.position = 10;
    newCoda.toCoda = 4;
    // For a new coda the time after its position, 3, is compared with the time at the To Coda, 4.
    newCoda.timeAfterPosition = 3;
    newCoda.timeAtToCoda = 4;
    EXPECT_FALSE(newCoda.CheckTimeSignatures(1));
    EXPECT_EQ(services.helps.back(), 10011);

    RepeatMarks toCoda;
    toCoda.position = 10;
    toCoda.coda = 20;
    toCoda.timeAfterCoda = 2;
    // For a new To Coda the time before its position, 4, is compared with the time after the coda,
    // 2. Once both are 2 the check passes without asking.
    toCoda.timeBeforePosition = 4;
    toCoda.timeBeforeCoda = 2;
    EXPECT_FALSE(toCoda.CheckTimeSignatures(2));
    EXPECT_EQ(services.helps.back(), 10013);
    toCoda.timeBeforePosition = 2;
    EXPECT_TRUE(toCoda.CheckTimeSignatures(2));
}

TEST(RepeatMarksTests, ConflictingMarksAreRemovedFromTheirBarLines)
{
    Score score;
    StrandBuilder(score.StrandAt(0)).Bars(4).End();
    // Bar lines are cells 5, 10, 15 and 20: a segno on the first, D.S. on the third.
    auto setDrn = [&](int cell, std::uint32_t drn) {
        // The result of the search is used without a test for null, so the helper may be called
        // just for cells that hold a bar line.
        ITM* barline = CellFindItem(&score.StrandAt(0).CellAt(cell), ItemIsBarline);
        // Set returns the changed word and leaves its argument alone, so the result has to be
        // stored back.
        barline->word.w = field::drn.Set(barline->word.w, drn);
    };
    setDrn(5, 14);
    setDrn(15, 6);
    // The marks are filled in by hand here and must agree with the cells written above, because
    // the removal goes to the positions given.
    RepeatMarks marks;
    marks.position = 10;
    marks.segno = 5;
    marks.firstJump = 15;
    STATE cursor(&score, 0);
    // Only marks whose flag is passed are removed: the segno in cell 5 is cleared to 0, while the
    // D.S. in cell 15 stays although firstJump names it.
    EXPECT_TRUE(marks.RemoveConflicts(cursor, kMarkSegno));
    EXPECT_EQ(field::drn.Get(CellFindItem(&score.StrandAt(0).CellAt(5), ItemIsBarline)->word.w), 0u);
    EXPECT_EQ(field::drn.Get(CellFindItem(&score.StrandAt(0).CellAt(15), ItemIsBarline)->word.w), 6u)
        << "not flagged";
    // The result tells whether a mark was really removed, so a second call with the same flags
    // gives false.
    EXPECT_FALSE(marks.RemoveConflicts(cursor, kMarkSegno)) << "nothing left to remove";
    EXPECT_FALSE(marks.RemoveMarkAt(cursor, kMarkJump, 3)) << "no bar line in that cell";
    // A negative position stands for no mark and is refused without touching a cell.
    EXPECT_FALSE(marks.RemoveMarkAt(cursor, kMarkJump, -1));
    EXPECT_TRUE(marks.RemoveMarkAt(cursor, kMarkJump, 15));
    EXPECT_EQ(field::drn.Get(CellFindItem(&score.StrandAt(0).CellAt(15), ItemIsBarline)->word.w), 0u);
}
