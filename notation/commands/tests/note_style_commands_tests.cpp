/*
 * Exercises ornaments, grace notes, cue size, chord layout, head flips and reiteration strokes on
 * small one-bar scores in 4/4. A test builds its bar, looks up note cells by order, puts a range
 * or cursor on one, runs the edit and reads the packed word and info fields back from the cell.
 * Where an edit is called with a last argument of false it only reports whether it would act,
 * while true writes the change. Ranges and cell pointers refer to the score of the latest build,
 * so they have to be taken again after each new one.
 */
#include "notation/commands/note_style_commands.h"

#include "fake_edit_view.h"

#include "notation/cursor/bloc.h"
#include "notation/res/command_ids.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace testmusic;

// Stem direction and length are set explicitly so that later checks have a known start: the cue
// size test relies on the length of 7 going to 6 and back.
ITM NsNote(int scl, int typ, bool stemDown = false)
{
    ITM item = StrandBuilder::Item(NoteWord(scl, typ));
    item.info.w1 = infofield::tDrn.Set(item.info.w1, stemDown ? 1u : 0u);
    item.info.w1 = infofield::tLen.Set(item.info.w1, 7);
    return item;
}

// Holds the score under test and finds cells in it by what they contain, so the tests need not
// know how many cells the builder puts before the first note.
class NoteStyleCommandsTests : public ::testing::Test {
protected:
    // One bar of the given cells in 4/4.
    void Build(const std::vector<std::vector<ITM>>& cells)
    {
        const CLEF treble = ClefFromCode(kClefTreble);
        StrandBuilder a(treble, 0, Time(4, 4));
        for (const std::vector<ITM>& items : cells) {
            // The first item makes the cell and the rest join it as a chord, so an inner list must
            // not be empty. The tests list chord notes highest first.
            a.Cell({ items[0] });
            for (std::size_t k = 1; k < items.size(); ++k)
                CellAddItem(&a.Ref().CellAt(a.Ref().Count() - 1), items[k]);
        }
        // The bar line comes straight after the last given cell, which is why the tests reach it
        // as the last note's cell plus one.
        a.Bar(treble, 0, Time(4, 4)).End(treble, 0, Time(4, 4));
        score = MakeScore({ a.Build() }, { 0 });
    }
    int CellOfNote(int k) const
    {
        const Strand& strand = score->StrandAt(0);
        // The count k goes down only on cells with a note, because the left side of the && is
        // tested first. With k = 1 the first note lowers it to 0 and the second note's index is
        // returned; with too few notes the result is -1.
        for (int i = 0; i < strand.Count(); ++i)
            if (CellHasNote(&strand.CellAt(i)) && k-- == 0)
                return i;
        return -1;
    }
    // A range on one cell of strand 0 (offset 0 unless inside).
    BLOC At(int cell, int offset = 0)
    {
        BLOC range(STATE(score.get(), 0));
        range.Start().MoveToCell(cell, MoveCurrentStrandOnly);
        if (offset != 0)
            range.Start().SetCellOffset(offset, MoveCurrentStrandOnly);
        // The end is copied only after the start has its cell and offset, so the range is empty
        // and sits at one place. A test that needs a wider range moves the end afterwards.
        range.End() = range.Start();
        range.RewindWorking();
        range.ScopeCurrentStrandOnly();
        return range;
    }
    LNK* Cell(int i) { return &score->StrandAt(0).CellAt(i); }
    int Count() const { return score->StrandAt(0).Count(); }
    // Empty until Build is called, and empty again once a test moves it into a view; the helpers
    // above dereference it without a check.
    std::unique_ptr<Score> score;
};

TEST_F(NoteStyleCommandsTests, AnOrnamentReplacesTheOldOneKeepingItsPlace)
{
    Build({ { NsNote(1, kCrotchet) }, { NsNote(2, kCrotchet) } });
    const int first = CellOfNote(0);
    STATE at = At(first).Start();
    ASSERT_TRUE(PutOrnament(at, kOrnamentMordent, true));
    ITM* ornament = CellFindItem(Cell(first), ItemIsOrnament);
    ASSERT_NE(ornament, nullptr);
    ornament->word.w = field::acv1.Set(field::acc1.Set(ornament->word.w, 1), 1); // a sharp above
    // Copied by value, since the item is looked up afresh after the replacement and the old
    // pointer is not relied on.
    const ItemInfo place = ornament->info;
    ASSERT_TRUE(PutOrnament(at, kOrnamentTrill, true));
    ornament = CellFindItem(Cell(first), ItemIsOrnament);
    EXPECT_EQ(ornament->word.w, OrnamentWordMake(kOrnamentTrill).w) << "new type, accidentals gone";
    EXPECT_EQ(ornament->info, place);
    int ornaments = 0;
    for (const CPT* n = Cell(first); n != nullptr; n = n->next)
        ornaments += ItemIsOrnament(&n->item.word) ? 1 : 0;
    EXPECT_EQ(ornaments, 1);

    // No ornament on the bar line after the notes, nor inside a note's time.
    STATE bar = At(CellOfNote(1) + 1).Start();
    EXPECT_FALSE(PutOrnament(bar, kOrnamentTurn, false));
    STATE inside = At(first, 12).Start();
    ASSERT_NE(inside.CellOffset(), 0);
    EXPECT_FALSE(PutOrnament(inside, kOrnamentTurn, false));
}

TEST_F(NoteStyleCommandsTests, AppoggiaturasTakeHalfTheValueAndRefuseTheShortestNote)
{
    struct Case {
        int mainValue;
        bool ok;
        int graceValue;
    };
    // Half of a value is the next higher code: 6 gives a grace note of 7. A main note of 7 has no
    // shorter value left, so the insertion is refused.
    for (const Case c : { Case { kCrotchet, true, kQuaver }, Case { 6, true, 7 }, Case { 7, false, 0 } }) {
        Build({ { NsNote(1, kCrotchet) }, { NsNote(3, c.mainValue) } });
        const int first = CellOfNote(0);
        const int cells = Count();
        BLOC range = At(first, 6); // in the gap after the first note
        ASSERT_NE(range.Start().CellOffset(), 0);
        // The dry run and the real call must agree. The count checked below grows by exactly one,
        // which also shows that the dry run added no cell.
        EXPECT_EQ(InsertGraceNote(range, NoteWord(5, kCrotchet), true, false).IsOk(), c.ok) << c.mainValue;
        EXPECT_EQ(InsertGraceNote(range, NoteWord(5, kCrotchet), true, true).IsOk(), c.ok) << c.mainValue;
        if (!c.ok) {
            EXPECT_EQ(Count(), cells);
            continue;
        }
        ASSERT_EQ(Count(), cells + 1);
        const ITM* grace = CellFindItem(Cell(first + 1), ItemIsGrace);
        ASSERT_NE(grace, nullptr);
        EXPECT_EQ(static_cast<int>(field::typ.Get(grace->word.w)), c.graceValue);
        EXPECT_EQ(ItemInfoSty1(&grace->info), 1);
        EXPECT_EQ(field::scl.Get(grace->word.w), 5u) << "the entry note's pitch";
        // The new cell took index first + 1 and pushed the main note to first + 2, so the slur is
        // looked for there.
        EXPECT_EQ(field::tie.Get(Cell(first + 2)->item.word.w), 1u) << "slurred from the appoggiatura";
        EXPECT_EQ(field::tie.Get(Cell(first)->item.word.w), 0u);
        // A second appoggiatura before the same note is refused.
        BLOC again = At(first, 6);
        EXPECT_FALSE(InsertGraceNote(again, NoteWord(5, kCrotchet), true, false).IsOk());
    }
}

// The note an appoggiatura leans on lies before the next bar line: an extra
// bar line in the bar stops the search too.
TEST_F(NoteStyleCommandsTests, AnAppoggiaturaFindsNoNoteBeyondABarLine)
{
    Build({ { NsNote(1, kCrotchet) }, { StrandBuilder::Item(NOTE(0xE0000080u)) }, { NsNote(3, kCrotchet) } });
    // Offset 6 puts the start in the first note's time, so a search forward meets the bar line
    // cell before the second note.
    BLOC range = At(CellOfNote(0), 6);
    ASSERT_NE(range.Start().CellOffset(), 0);
    EXPECT_FALSE(InsertGraceNote(range, NoteWord(5, kCrotchet), true, false).IsOk());
    BLOC after = At(CellOfNote(0) + 1, 0);
    ASSERT_TRUE(CellHasBarline(after.Start().Cell()));
    EXPECT_TRUE(InsertGraceNote(after, NoteWord(5, kCrotchet), true, false).IsOk()) << "after it, the next note";
}

TEST_F(NoteStyleCommandsTests, AGraceNoteOnAGraceCellRepitchesIt)
{
    Build({ { NsNote(1, kCrotchet) }, { NsNote(3, kCrotchet) } });
    BLOC range = At(CellOfNote(0), 6);
    ASSERT_TRUE(InsertGraceNote(range, NoteWord(5, kCrotchet), true, true).IsOk());
    const int grace = CellOfNote(0) + 1;
    const int cells = Count();
    // On the appoggiatura's own cell no cell is added: it takes the new
    // pitch and stays an appoggiatura of its value.
    BLOC on = At(grace);
    ASSERT_TRUE(InsertGraceNote(on, NoteWord(6, kCrotchet), false, true).IsOk());
    EXPECT_EQ(Count(), cells);
    const ITM* g = CellFindItem(Cell(grace), ItemIsGrace);
    EXPECT_EQ(field::scl.Get(g->word.w), 6u);
    EXPECT_EQ(field::typ.Get(g->word.w), static_cast<unsigned>(kQuaver));
    EXPECT_EQ(ItemInfoSty1(&g->info), 1);
}

TEST_F(NoteStyleCommandsTests, CueSizeShortensTheStemOnceAndTheToggleFollowsTheState)
{
    Build({ { NsNote(1, kCrotchet) }, { NsNote(2, kCrotchet) } });
    const int first = CellOfNote(0);
    BLOC range = At(first);
    EXPECT_EQ(CueState(range, -1), 2);
    ASSERT_TRUE(SetCue(range, -1, 1, true).IsOk());
    // Setting cue size a second time must not shorten the stem again: it goes from 7 to 6, not to
    // 5.
    ASSERT_TRUE(SetCue(range, -1, 1, true).IsOk());
    EXPECT_EQ(CellStemLength(Cell(first)), 6);
    EXPECT_EQ(CueState(range, -1), 1);
    BLOC both = At(first);
    both.End().MoveToCell(CellOfNote(1), MoveCurrentStrandOnly);
    // The states seen here are 2 for normal size, 1 for cue size, 3 for a range holding both, and
    // 0 on a bar line, where there is no note to judge.
    EXPECT_EQ(CueState(both, -1), 3) << "mixed";
    ASSERT_TRUE(SetCue(range, -1, 0, true).IsOk());
    EXPECT_EQ(CellStemLength(Cell(first)), 7);
    BLOC bar = At(CellOfNote(1) + 1);
    EXPECT_EQ(CueState(bar, -1), 0);
    EXPECT_FALSE(SetNoteHeads(bar, -1, 2, false).IsOk());
}

TEST_F(NoteStyleCommandsTests, TheHeadSideRuleWalksFromTheStemBase)
{
    struct Case {
        std::vector<int> chord; // highest first
        bool stemDown;
        std::vector<unsigned> flips;
    };
    // The walk starts at the stem's base, the lowest note for an upward stem and the highest for a
    // downward one, and flips a head one step from an unflipped neighbour. For 2, 1 with the stem
    // up, 1 stays and 2 flips, giving { 1, 0 } highest first; with the stem down, 2 stays and 1
    // flips. In 3, 2, 1 only the middle head flips either way, as the third head's neighbour is
    // already across.
    for (const Case& c : { Case { { 3, 2, 1 }, false, { 0, 1, 0 } }, Case { { 3, 2, 1 }, true, { 0, 1, 0 } },
             Case { { 2, 1 }, true, { 0, 1 } }, Case { { 2, 1 }, false, { 1, 0 } } }) {
        std::vector<ITM> notes;
        for (int scl : c.chord)
            notes.push_back(NsNote(scl, kCrotchet, c.stemDown));
        Build({ notes });
        LNK* cell = Cell(CellOfNote(0));
        EXPECT_TRUE(ArrangeChordHeadSides(cell, false));
        EXPECT_TRUE(ArrangeChordHeadSides(cell, true));
        std::vector<unsigned> flips;
        for (const CPT* n = cell; n != nullptr; n = n->next)
            if (ItemIsNote(&n->item.word))
                flips.push_back(infofield::flip.Get(n->item.info.w1));
        EXPECT_EQ(flips, c.flips) << c.chord.size() << (c.stemDown ? " down" : " up");
        EXPECT_FALSE(ArrangeChordHeadSides(cell, false)) << "arranged";
    }
}

// Arranging the chords of a range also lays out their accidental columns:
// two sharps a fourth apart whose heads need no flip still take two columns.
TEST_F(NoteStyleCommandsTests, ArrangingChordsSetsTheirAccidentalColumnsToo)
{
    ITM high = NsNote(4, kCrotchet);
    ITM low = NsNote(1, kCrotchet);
    // Both signs start in the same column, 1, so the arrangement has to move at least one of them.
    for (ITM* item : { &high, &low }) {
        item->word.w = field::acc.Set(item->word.w, 1u);
        item->info.w1 = infofield::drAc.Set(item->info.w1, 1u);
    }
    Build({ { high, low } });
    const int chord = CellOfNote(0);
    // With no head to flip, the change reported for the range below can come only from the
    // accidental columns.
    EXPECT_FALSE(ArrangeChordHeadSides(Cell(chord), false)) << "the heads stand right";
    BLOC range = At(chord);
    EXPECT_TRUE(ArrangeRangeChords(range, false));
    EXPECT_EQ(infofield::drAc.Get(Cell(chord)->item.info.w1), 1u) << "a dry run writes nothing";
    ASSERT_TRUE(ArrangeRangeChords(range, true));
    const unsigned a = infofield::drAc.Get(Cell(chord)->item.info.w1);
    const unsigned b = infofield::drAc.Get(Cell(chord)->next->item.info.w1);
    EXPECT_NE(a, b) << "the signs stand side by side";
    EXPECT_FALSE(ArrangeRangeChords(range, false)) << "arranged";
}

// Flip note head with the caret in a note's time (no item highlighted): the
// cell's one note is flipped; again, it comes back.
TEST_F(NoteStyleCommandsTests, FlipWithTheCaretInANotesTimeFlipsThatNote)
{
    Build({ { NsNote(1, kCrotchet) }, { NsNote(3, kCrotchet) } });
    FakeEditView view;
    // The view's document takes the score over and leaves the fixture's pointer empty, so
    // CellOfNote and Cell can't be used from here on and the first note is searched for by hand.
    view.doc.SetScore(std::move(score));
    const Strand& strand = view.doc.GetScore()->StrandAt(0);
    int first = 0;
    while (first < strand.Count() && !CellHasNote(&strand.CellAt(first)))
        ++first;
    ASSERT_LT(first, strand.Count());
    view.CaretCursor().MoveToCell(first, MoveCurrentStrandOnly);
    view.CaretCursor().SetCellOffset(6, MoveCurrentStrandOnly);
    ASSERT_EQ(view.CaretCursor().CellOffset(), 6);
    // The fake view keeps this offset apart from the cursor's own, so both are set to the same
    // place.
    view.caretOffset = 6;
    const auto flip = NoteStyleCommandCallback(cmd::TailFlipNoteHead);
    for (const unsigned expected : { 1u, 0u }) {
        ASSERT_TRUE(flip(view).IsOk());
        EXPECT_EQ(infofield::flip.Get(strand.CellAt(first).item.info.w1), expected);
    }
}

TEST_F(NoteStyleCommandsTests, StrokesAreCutToTheRoomTheBeamsLeave)
{
    struct Case {
        int value;
        int before;
        int asked;
        bool differs;
        int after;
    };
    // A quaver has room for all three strokes asked, a semiquaver (5) for two and the value 7 for
    // none. Success depends on the number asked differing from the one stored, before the cut: a
    // semiquaver with 2 asked for 3 succeeds though it still ends with 2, while a crotchet with 2
    // asked for 2 does not.
    for (const Case c : { Case { kQuaver, 0, 3, true, 3 }, Case { 5, 0, 3, true, 2 }, Case { 7, 0, 3, true, 0 },
             Case { 5, 2, 3, true, 2 }, Case { kCrotchet, 2, 2, false, 2 } }) {
        ITM note = NsNote(1, c.value);
        ItemInfoSetSty4(&note.info, c.before);
        Build({ { note } });
        BLOC range = At(CellOfNote(0));
        EXPECT_EQ(SetReiteration(range, c.asked, true).IsOk(), c.differs) << c.value;
        EXPECT_EQ(ItemInfoSty4(&Cell(CellOfNote(0))->item.info), c.after) << c.value;
    }
}

} // namespace
