// Clef items rewritten at a moment of a stave and over a range.
#include "notation/formatting/clef_changes.h"
#include "notation/formatting/pitch_range.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_tests.h"
#include "notation/model/tests/test_clefs.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {


// Treble; bar 1 two minims | bass change (cell 5), two minims | treble change
// (cell 9), two minims | end.
Strand WithChanges()
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kMinim).Note(2, kMinim).Bar(kTreble, 0, Time(4, 4));
    // Step 0 puts the first note at the same time as the clef change in the cell before it. The
    // bar line that ends the bar states bass, the clef in force there.
    b.Special(kClefChangeBass).Note(3, kMinim, 0).Note(4, kMinim).Bar(ClefFromCode(kClefBass), 0, Time(4, 4));
    b.Special(kClefChangeTreble).Note(5, kMinim, 0).Note(6, kMinim).Bar(kTreble, 0, Time(4, 4));
    b.End(kTreble, 0, Time(4, 4));
    return b.Build();
}

// Cell indexes in WithChanges: 0 is the start of the part, 1 the clef, 2 and 3 the minims, 4 the
// bar line, so the bass change is 5; a change, two notes and a bar line further on, the treble
// change is 9. A cell added to the builder shifts both.
constexpr int kBassChange = 5;
constexpr int kTrebleChange = 9;

BLOC Between(Score& score, int from, int to)
{
    STATE start(&score, 0);
    start.MoveToCell(from, 0);
    BLOC range(start);
    range.End().MoveToCell(to, 0);
    return range;
}

// The clef code of the cell's clef or clef-change item (0 when none).
int ClefCodeAt(const Score& score, int strand, int cell)
{
    const NOTE word = CellClefWord(&score.StrandAt(strand).CellAt(cell));
    return ItemClef(&word);
}

} // namespace

// The second change goes back to treble, which still differs from the new alto, so without it the
// music after the range would read in the wrong clef. Both strands stand on stave 0, so strand 1
// must get the same change although the range is made on strand 0.
TEST(ClefChangesTests, ChangeIsRewrittenAndTheRestoringChangeKept)
{
    auto score = MakeScore({ WithChanges(), WithChanges() }, { 0, 0 });
    BLOC range = Between(*score, kBassChange, kTrebleChange);

    EXPECT_TRUE(ApplyClefToRange(range, ClefFromCode(kClefAlto)));

    for (int strand = 0; strand < 2; ++strand) {
        EXPECT_EQ(ClefCodeAt(*score, strand, kBassChange), kClefAlto) << strand;
        EXPECT_EQ(ClefCodeAt(*score, strand, kTrebleChange), kClefTreble) << strand;
    }
    STATE inside(score.get(), 0);
    inside.MoveToCell(kBassChange + 1, 0);
    EXPECT_EQ(inside.ClefAt(MoveBackward).code, kClefAlto) << "the music reads in the new clef";
}

// The two removals depend on each other: once the bass change at 5 is gone, treble is in force all
// the way to 9, and the change there alters nothing either.
TEST(ClefChangesTests, ChangesToTheClefAlreadyInForceGo)
{
    auto score = MakeScore({ WithChanges() }, { 0 });
    BLOC range = Between(*score, kBassChange, kTrebleChange);

    EXPECT_TRUE(ApplyClefToRange(range, kTreble));

    const Strand& s = score->StrandAt(0);
    EXPECT_FALSE(CellHasClefChange(&s.CellAt(kBassChange))) << "treble was in force before";
    EXPECT_FALSE(CellHasClefChange(&s.CellAt(kTrebleChange))) << "treble stays in force after";
}

// The range starts on the note at 6, one cell after the bass change. ApplyClefToRange needs a clef
// item at the start to rewrite and does not insert one here, so it returns false and the strand
// keeps its bass change.
TEST(ClefChangesTests, RangeWithoutAClefAtItsStartIsRefused)
{
    auto score = MakeScore({ WithChanges() }, { 0 });
    BLOC range = Between(*score, kBassChange + 1, kTrebleChange);

    EXPECT_FALSE(ApplyClefToRange(range, ClefFromCode(kClefAlto)));
    EXPECT_EQ(ClefCodeAt(*score, 0, kBassChange), kClefBass);
}

TEST(ClefChangesTests, PreparedChangeStretchesToTheNextClefChange)
{
    auto score = MakeScore({ WithChanges() }, { 0 });
    BLOC caret = Between(*score, 3, 3); // the second minim of bar 1

    EXPECT_TRUE(PrepareClefChange(caret).IsOk());

    EXPECT_EQ(caret.End().CellIndex(), kBassChange) << "up to the next clef change";
    EXPECT_EQ(caret.Start().CellIndex(), 3) << "a note in the first bar keeps its place";

    // The caret is on the second minim of bar 2, cell 7. This time the start moves as well, back
    // over the note at 6 to the change at 5, where ApplyClefToRange would find a clef to rewrite.
    BLOC inBar2 = Between(*score, kBassChange + 2, kBassChange + 2);
    EXPECT_TRUE(PrepareClefChange(inBar2).IsOk());
    EXPECT_EQ(inBar2.Start().CellIndex(), kBassChange) << "the bar's clef change is where it goes";
    EXPECT_EQ(inBar2.End().CellIndex(), kTrebleChange);
}

namespace {

// Treble; bar 1 two minims | two minims (cells 5, 6) | two minims | end; the
// notes in the octave given.
Strand PlainNote(int octave = 4)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    for (int bar = 0; bar < 3; ++bar) {
        b.Cell({ StrandBuilder::Item(NoteWord(1, kMinim, octave)) });
        b.Cell({ StrandBuilder::Item(NoteWord(3, kMinim, octave)) });
        b.Bar(kTreble, 0, Time(4, 4));
    }
    b.End(kTreble, 0, Time(4, 4));
    return b.Build();
}

// The -1 for a cell without a note makes a test that looks at the wrong cell after an insertion
// fail.
int OctaveAt(const Score& score, int cell)
{
    const ITM* item = CellFindItem(const_cast<LNK*>(&score.StrandAt(0).CellAt(cell)), ItemIsNote);
    return item ? static_cast<int>(field::oct.Get(item->word.w)) : -1;
}

ClefChangeRequest Apply(int octaves = 0)
{
    ClefChangeRequest request;
    request.octaves = octaves;
    request.apply = true;
    return request;
}

} // namespace

// The end of the range is exclusive here. With 5 to 6, the bass change goes in at 5 and pushes the
// notes to 6 and 7; the restoring treble then goes in at 7, before the note the end cursor stood
// on, which ends up at 8. Only the note at 6 reads in bass.
TEST(ClefChangesTests, ChangeInsideAStaveRestoresTheClefAfterTheRange)
{
    auto score = MakeScore({ PlainNote(), PlainNote() }, { 0, 0 });
    const Strand& first = score->StrandAt(0);
    const int cells = first.Count();
    const int noteCell = 5;
    ASSERT_FALSE(CellHasClefChange(&first.CellAt(noteCell)));
    BLOC range = Between(*score, noteCell, noteCell + 1);

    EXPECT_TRUE(ChangeClef(range, ClefFromCode(kClefBass), Apply()).IsOk());

    for (int strand = 0; strand < 2; ++strand) {
        EXPECT_EQ(score->StrandAt(strand).Count(), cells + 2) << strand;
        EXPECT_EQ(ClefCodeAt(*score, strand, noteCell), kClefBass) << strand;
        EXPECT_EQ(ClefCodeAt(*score, strand, noteCell + 2), kClefTreble) << "the clef in force comes back";
    }
    STATE after(score.get(), 0);
    after.MoveToCell(noteCell + 3, 0);
    EXPECT_EQ(after.ClefAt(MoveBackward).code, kClefTreble);
}

// The alto change put in at 2 pushes the bass change from 5 to 6. That change already ends the
// alto, so the strand grows by one cell, not two.
TEST(ClefChangesTests, EndAtAClefChangeGetsNoRestoringChange)
{
    auto score = MakeScore({ WithChanges() }, { 0 });
    const int cells = score->StrandAt(0).Count();
    BLOC range = Between(*score, 2, kBassChange);

    EXPECT_TRUE(ChangeClef(range, ClefFromCode(kClefAlto), Apply()).IsOk());

    EXPECT_EQ(score->StrandAt(0).Count(), cells + 1) << "only the change at the start is new";
    EXPECT_EQ(ClefCodeAt(*score, 0, 2), kClefAlto);
    EXPECT_EQ(ClefCodeAt(*score, 0, kBassChange + 1), kClefBass);
}

TEST(ClefChangesTests, OctaveMovesOutOfRangeAreRefusedBeforeAnyChange)
{
    auto score = MakeScore({ PlainNote(7) }, { 0 });
    const int cells = score->StrandAt(0).Count();
    BLOC range = Between(*score, 5, 6);

    // One octave up from 7 leaves the pitch range. The cell count is checked as well as the
    // octave, since a clef inserted before the refusal would leave the score half changed.
    const EditResult result = ChangeClef(range, ClefFromCode(kClefBass), Apply(1));

    EXPECT_FALSE(result.IsOk());
    EXPECT_EQ(result.MessageId(), kMessagePitchRange);
    EXPECT_EQ(score->StrandAt(0).Count(), cells);
    EXPECT_EQ(OctaveAt(*score, 5), 7);
}

TEST(ClefChangesTests, KeepingTheRangeMovesLowMusicUpUnderTheNewClef)
{
    auto score = MakeScore({ PlainNote(1) }, { 0 });
    BLOC change = Between(*score, 5, 6);

    EXPECT_TRUE(ChangeClefKeepingRange(change, ClefFromCode(kClefBass), true, Apply()).IsOk());

    EXPECT_EQ(ClefCodeAt(*score, 0, 5), kClefBass);
    // With the new change at 5 and the restoring one at 7, the note of the range is at 6, and the
    // note that stood at 6 is now at 8.
    EXPECT_GT(OctaveAt(*score, 6), 1) << "the notes are brought near the stave";
    EXPECT_EQ(OctaveAt(*score, 8), 1) << "music after the range keeps its octave";
}

TEST(ClefChangesTests, SameClefChangesNothingUnlessAsked)
{
    auto score = MakeScore({ PlainNote() }, { 0 });
    const int cells = score->StrandAt(0).Count();
    BLOC range = Between(*score, 5, 6);

    EXPECT_TRUE(ChangeClefIfDifferent(range, kTreble, true, Apply()).IsOk());
    EXPECT_EQ(score->StrandAt(0).Count(), cells);
    EXPECT_EQ(OctaveAt(*score, 5), 4);
}

// Whole item words are compared, so any altered bit of a note shows. The first call moves only
// cell 5, by 2; the second moves both cells by -2, which gives 5 its old word back and changes 6.
// Unlike in ChangeClef, the note under the end cursor is moved too.
TEST(ClefChangesTests, VerticalMovesTakeEveryCellOrTheFirstThatMoves)
{
    auto score = MakeScore({ PlainNote() }, { 0 });
    const Strand& s = score->StrandAt(0);
    const std::uint32_t first = CellFindItem(const_cast<LNK*>(&s.CellAt(5)), ItemIsNote)->word.w;
    const std::uint32_t second = CellFindItem(const_cast<LNK*>(&s.CellAt(6)), ItemIsNote)->word.w;

    BLOC one = Between(*score, 5, 6);
    EXPECT_TRUE(MoveNotesVertically(one, 2, false).IsOk());
    EXPECT_NE(CellFindItem(const_cast<LNK*>(&s.CellAt(5)), ItemIsNote)->word.w, first);
    EXPECT_EQ(CellFindItem(const_cast<LNK*>(&s.CellAt(6)), ItemIsNote)->word.w, second) << "stops after one cell";

    BLOC both = Between(*score, 5, 6);
    EXPECT_TRUE(MoveNotesVertically(both, -2, true).IsOk());
    EXPECT_EQ(CellFindItem(const_cast<LNK*>(&s.CellAt(5)), ItemIsNote)->word.w, first) << "moved back";
    EXPECT_NE(CellFindItem(const_cast<LNK*>(&s.CellAt(6)), ItemIsNote)->word.w, second);
}

TEST(ClefChangesTests, StaveSelectionAndDescription)
{
    auto score = MakeScore({ PlainNote(), WithChanges() }, { 0, 1 });
    BLOC range = Between(*score, 1, 9);

    // The range is made on strand 0, which has no clef change; selecting stave 1 takes it to the
    // strand with changes at 5 and 9. No single clef describes that range, so startClef reads
    // kClefNone below.
    EXPECT_EQ(SelectStave(range, 1), 1);
    EXPECT_EQ(range.CurrentStrand(), 1);
    EXPECT_EQ(SelectStave(range, 1), 1) << "a strand on the stave stays";

    StaveRangeDescription changing;
    ASSERT_TRUE(DescribeStaveRange(range, &changing));
    EXPECT_EQ(changing.startClef.code, kClefNone) << "the stave changes clef in the range";
    EXPECT_LE(changing.lowStep, changing.highStep);

    EXPECT_EQ(SelectStave(range, 0), 0);
    StaveRangeDescription plain;
    ASSERT_TRUE(DescribeStaveRange(range, &plain));
    EXPECT_EQ(plain.startClef.code, kClefTreble);
    EXPECT_EQ(plain.clefBefore.code, kClefTreble);
}
