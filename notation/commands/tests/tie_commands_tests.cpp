#include "notation/commands/phrase_mark_commands.h"
#include "notation/commands/tie_commands.h"

#include "notation/cursor/tests/score_builder.h"
#include "notation/cursor/tests/strand_builder.h"
#include "notation/model/tests/test_clefs.h"
#include "fake_edit_view.h"
#include "notation/model/cell_edits.h"
#include "notation/model/lnk.h"
#include "notation/model/item_info.h"
#include "notation/model/item_fields.h"

#include <gtest/gtest.h>

namespace {

using namespace testmusic;

// A cell of n notes, highest first.
LNK TieChord(int n)
{
    LNK cell(ITM { NoteWord(7, kCrotchet), ItemInfo {} });
    for (int k = 1; k < n; ++k)
        cell.AppendItem(ITM { NoteWord(7 - 2 * k, kCrotchet), ItemInfo {} });
    return cell;
}

TEST(TieCommandsTests, EveryStyleReadsBackAsTheTableSays)
{
    const struct {
        int code;
        int single;
        int two;
        int three;
    } rows[] = {
        { 0, 0, 0, 0 },
        { 1, 1, 1, 1 },
        { 2, 2, 2, 2 },
        { 4, 2, 4, 4 },
        { 16, 1, 4, 16 },
        { 32, 2, 4, 32 },
        { 64, 1, 64, 64 },
        { 128, 2, 128, 128 },
        { 240, 1, 4, 16 },
    };
    for (const auto& r : rows) {
        const int expected[] = { r.single, r.two, r.three };
        for (int n = 1; n <= 3; ++n) {
            LNK cell = TieChord(n);
            CellApplyTieCode(&cell, r.code);
            EXPECT_EQ(ReadTieStyle(&cell), expected[n - 1]) << "code " << r.code << " on " << n << " notes";
        }
    }
}

TEST(TieCommandsTests, MixedBowsReadAsMixedAndInvertingSwapsOnlyTheMirroredStyles)
{
    // Four notes tied with the inner bows over; one inner bow turned under
    // matches no style.
    LNK cell = TieChord(4);
    CellApplyTieCode(&cell, 32);
    ASSERT_EQ(ReadTieStyle(&cell), 32);
    ITM& inner = cell.next->item;
    inner.word.w = field::tdr.Set(inner.word.w, 0);
    EXPECT_EQ(ReadTieStyle(&cell), kTieStyleMixed);

    const std::pair<int, int> pairs[] = { { 1, 2 }, { 2, 1 }, { 16, 32 }, { 32, 16 }, { 64, 128 }, { 128, 64 },
        { 4, 4 }, { 0, 0 }, { 240, 240 } };
    for (const auto& [code, inverted] : pairs)
        EXPECT_EQ(InvertedTieStyle(code), inverted) << code;
}

} // namespace

namespace {

// T from the start of the first of two equal crotchets says where a tie is
// set from and ties nothing; from inside the note's time it ties the two,
// unties them and ties them again.
TEST(TieCommandsTests, TOnTheStartOfANoteSaysWhereToStandAndAfterItTies)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(5, kCrotchet).Note(5, kCrotchet);
    b.End(kTreble, 0, Time(4, 4));
    FakeEditView view;
    view.doc.SetScore(MakeScore({ b.Build() }, { 0 }));
    view.parts = 1;
    const LNK& second = view.doc.GetScore()->StrandAt(0).CellAt(3);

    view.CaretCursor().MoveToCell(2, 0);
    const EditResult refused = TieCallback(view);
    EXPECT_FALSE(refused.IsOk());
    EXPECT_EQ(refused.MessageId(), kMessageTieFromAfterNote);
    EXPECT_EQ(ReadTieStyle(&second), 0);

    view.CaretCursor().MoveByTime(1, 0);
    ASSERT_EQ(view.CaretCursor().CellIndex(), 2);
    ASSERT_GT(view.CaretCursor().CellOffset(), 0);
    EXPECT_TRUE(TieCallback(view).IsOk());
    const int automatic = ReadTieStyle(&second);
    EXPECT_NE(automatic, 0) << "the second note is tied from the first";

    // T toggles; Invert tie on an untied note ties it with the automatic bow
    // turned over.
    ASSERT_TRUE(TieCallback(view).IsOk());
    EXPECT_EQ(ReadTieStyle(&second), 0) << "the second T unties";
    ASSERT_TRUE(TieCallback(view).IsOk());
    EXPECT_EQ(ReadTieStyle(&second), automatic) << "the third ties again";
    ASSERT_TRUE(ApplyTieStyle(view, 0).IsOk());
    ASSERT_TRUE(InvertTieCallback(view).IsOk());
    EXPECT_EQ(ReadTieStyle(&second), InvertedTieStyle(automatic));
}

// Tying a sharpened note to the same note after the bar line takes the
// repeated sign off the tied note; a cautionary sign the user put on another
// note of the bar stays.
TEST(TieCommandsTests, ATieRedoesTheTiedNotesSignAndLeavesTheOthers)
{
    NOTE fSharp = NoteWord(4, kCrotchet);
    fSharp.w = field::acc.Set(fSharp.w, 1u);
    ItemInfo shown {};
    shown.w1 = infofield::drAc.Set(0u, 1u);
    StrandBuilder b(kTreble, 0, Time(2, 4));
    b.Clef(kClefTreble);
    b.Cell({ ITM { fSharp, shown } }).Cell({ ITM { fSharp, shown } }); // the second sign is cautionary
    b.Bar(kTreble, 0, Time(2, 4));
    b.Cell({ ITM { fSharp, shown } }).Note(1, kCrotchet);
    b.Bar(kTreble, 0, Time(2, 4)).End(kTreble, 0, Time(2, 4));
    FakeEditView view;
    view.doc.SetScore(MakeScore({ b.Build() }, { 0 }));
    view.parts = 1;
    const Strand& strand = view.doc.GetScore()->StrandAt(0);
    const auto sign = [&](int cell) { return infofield::drAc.Get(strand.CellAt(cell).item.info.w1); };

    view.CaretCursor().MoveToCell(3, 0);
    view.CaretCursor().MoveByTime(1, 0);
    ASSERT_TRUE(TieCallback(view).IsOk());
    EXPECT_NE(ReadTieStyle(&strand.CellAt(5)), 0);
    EXPECT_EQ(sign(5), 0u) << "the tied note does not repeat its sign";
    EXPECT_NE(sign(3), 0u) << "the cautionary sign stays";
}

} // namespace

// A block over both voices of one stave takes a phrase mark in its current
// strand; over two staves it is refused and nothing is marked.
TEST(PhraseMarkCommandTests, ABlockAcrossStrandsIsMarkedOnOneStaveOnly)
{
    const auto voice = [](int first) {
        StrandBuilder b(kTreble, 0, Time(4, 4));
        b.Clef(kClefTreble);
        b.Note(first, kCrotchet).Note(first + 1, kCrotchet).Note(first + 2, kCrotchet).Note(first + 3, kCrotchet);
        b.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
        return b.Build();
    };
    for (const bool twoStaves : { false, true }) {
        SCOPED_TRACE(twoStaves ? "two staves" : "one stave");
        FakeEditView view;
        view.doc.SetScore(MakeScore({ voice(1), voice(8) }, { 0, twoStaves ? 1 : 0 }));
        view.parts = 2;
        const Strand& strand = view.doc.GetScore()->StrandAt(0);
        view.Selection().Start().MoveToCell(2, 0);
        view.Selection().End().MoveToCell(5, 0);
        view.block = true;
        ASSERT_FALSE(view.Selection().MovesOneStrand());
        EXPECT_EQ(PhraseMarkCommand(view, 1).IsOk(), !twoStaves);
        EXPECT_EQ(CellPhraseRole(&strand.CellAt(2)), twoStaves ? 0 : 1);
        EXPECT_EQ(CellPhraseRole(&strand.CellAt(5)), twoStaves ? 0 : 2);
    }
}

// A block that overlaps a phrase mark replaces it: the old mark goes whole,
// the new one runs from the block's first note to its last note or shown
// rest (a block reaching the bar line is trimmed back to the rest).
TEST(PhraseMarkCommandTests, AnOverlappingBlockReplacesTheMarkAndIsTrimmedToItsNotes)
{
    StrandBuilder b(kTreble, 0, Time(6, 4));
    b.Clef(kClefTreble).Rest(kCrotchet);
    b.Note(1, kCrotchet).Note(2, kCrotchet).Note(3, kCrotchet).Note(4, kCrotchet);
    b.Rest(kCrotchet).Bar(kTreble, 0, Time(6, 4)).End(kTreble, 0, Time(6, 4));
    FakeEditView view;
    view.doc.SetScore(MakeScore({ b.Build() }, { 0 }));
    view.parts = 1;
    const Strand& strand = view.doc.GetScore()->StrandAt(0);
    const auto roles = [&strand] {
        std::vector<int> r;
        for (int i = 2; i <= 7; ++i)
            r.push_back(CellPhraseRole(&strand.CellAt(i)));
        return r;
    };
    const auto mark = [&view](int from, int to) {
        view.Selection().Start().MoveToCell(from, 0);
        view.Selection().End().MoveToCell(to, 0);
        view.Selection().RewindWorking();
        view.block = true;
        return PhraseMarkCommand(view, 1);
    };
    ASSERT_TRUE(mark(3, 4).IsOk());
    ASSERT_EQ(roles(), (std::vector<int> { 0, 1, 2, 0, 0, 0 }));
    ASSERT_TRUE(mark(4, 8).IsOk()) << "from the second note to the bar line";
    EXPECT_EQ(roles()[1], 0) << "the old mark is gone";
    EXPECT_EQ(roles()[2], 1) << "the new one starts on the block's first note";
    EXPECT_EQ(roles()[5], 2) << "and ends on the shown rest before the bar line";
}
