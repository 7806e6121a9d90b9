// Setting and clearing articulation bits over a range: which strands the
// range's scope takes in, and what a dry run answers.
#include "notation/commands/item_entry_commands.h"
#include "fake_edit_view.h"
#include <tuple>

#include "notation/cursor/bloc.h"
#include "notation/cursor/state.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_info.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/cursor/move_flags.h"
#include "notation/model/tests/test_clefs.h"

#include <gtest/gtest.h>

namespace {

using namespace testmusic;

// A mask, not a bit number: it is tested with & and handed to the command as it stands.
constexpr int kAccentBit = 1;

// Per strand: how many cells with a visible timed item carry the bit, and
// how many such cells there are.
std::vector<std::pair<int, int>> AccentedCells(const Score& score)
{
    std::vector<std::pair<int, int>> out;
    for (int s = 0; s < score.PartCount(); ++s) {
        std::pair<int, int> counts { 0, 0 };
        for (const LNK& cell : score.StrandAt(s)) {
            // Bar lines and other untimed cells are left out, so that equal counts mean every
            // counted cell of the strand has the bit.
            if (!CellHasVisibleTimedItem(&cell))
                continue;
            ++counts.second;
            if ((CellAccents(&cell) & kAccentBit) != 0)
                ++counts.first;
        }
        out.push_back(counts);
    }
    return out;
}

} // namespace

TEST(RangeAccentsTests, TheScopeChoosesTheStrandsAndADryRunLooksForAMissingBit)
{
    // Strands 0 and 2 share stave 0 and strand 1 has stave 1 to itself, so the strand, stave and
    // whole-score scopes each take in a different set.
    auto score = MakeScore(ThreePartMusic(), { 0, 1, 0 });
    BLOC range(STATE(score.get(), 1));
    range.End().MoveToEnd(0);
    range.ScopeCurrentStrandOnly();
    const auto none = AccentedCells(*score);
    // A strand with no timed cell would give 0 of 0 and pass the later equality checks without
    // proving anything.
    for (const auto& [accented, timed] : none) {
        ASSERT_EQ(accented, 0);
        ASSERT_GT(timed, 0);
    }

    // The third argument applies the change and the fourth names the state wanted, set or clear.
    // With the third false the command only answers whether a note in the range still lacks the
    // bit.
    EXPECT_TRUE(ToggleRangeAccents(range, kAccentBit, false, true).IsOk()) << "the notes lack the bit";
    EXPECT_EQ(AccentedCells(*score), none) << "a dry run changes nothing";
    EXPECT_TRUE(ToggleRangeAccents(range, kAccentBit, true, true).IsOk());
    auto seen = AccentedCells(*score);
    EXPECT_EQ(seen[0].first, 0);
    EXPECT_EQ(seen[1].first, seen[1].second) << "the current strand only";
    EXPECT_EQ(seen[2].first, 0);
    EXPECT_FALSE(ToggleRangeAccents(range, kAccentBit, false, true).IsOk()) << "nothing lacks the bit";

    range.ScopeAllStrands();
    // Strand 1 is already accented here, so a range that has the bit only in part still answers
    // yes. The next call sets rather than flips: strand 1 keeps its accents.
    EXPECT_TRUE(ToggleRangeAccents(range, kAccentBit, false, true).IsOk()) << "the other strands lack it";
    EXPECT_TRUE(ToggleRangeAccents(range, kAccentBit, true, true).IsOk());
    for (const auto& [accented, timed] : AccentedCells(*score))
        EXPECT_EQ(accented, timed);
    EXPECT_TRUE(ToggleRangeAccents(range, kAccentBit, true, false).IsOk());
    EXPECT_EQ(AccentedCells(*score), none) << "cleared again";

    // The current stave: both voices of stave 0, not the part between them.
    BLOC stave(STATE(score.get(), 0));
    stave.End().MoveToEnd(0);
    stave.ScopeCurrentStave();
    EXPECT_TRUE(ToggleRangeAccents(stave, kAccentBit, true, true).IsOk());
    seen = AccentedCells(*score);
    EXPECT_EQ(seen[0].first, seen[0].second);
    EXPECT_EQ(seen[1].first, 0);
    EXPECT_EQ(seen[2].first, seen[2].second) << "the other voice of the stave";
}

namespace {

// A dynamic, another on the cell that holds it: replaced in place, one to a
// cell; on a note: a cell of its own before the note.
TEST(PlacedSymbolEntryTests, OnACellWithAPlacedSymbolTheNewOneTakesItsPlace)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble, 0, Time(4, 4));
    ITM piano { NOTE(0xF00015F2u), ItemInfo {} };
    PlacedInfoMake(&piano.info, 0, 0);
    b.Clef(kClefTreble).Cell({ piano }, 0).Note(1, kCrotchet, 0).End(treble, 0, Time(4, 4));
    auto score = MakeScore({ b.Build() }, { 0 });
    const Strand& strand = score->StrandAt(0);
    // Walks each cell's whole chain of items, so a second dynamic stacked on the same cell would
    // show as an extra code. The mask drops the low four bits: 0xF00015F2 and 0xF00015F5 both
    // become 0xF00015F0.
    const auto placed = [&strand] {
        std::vector<std::uint32_t> codes;
        for (const LNK& cell : strand)
            for (const CPT* node = &cell; node != nullptr; node = node->next)
                if ((node->item.word.w & 0xFFFFFFF0u) == 0xF00015F0u)
                    codes.push_back(node->item.word.w);
        return codes;
    };
    const int cells = strand.Count();
    ITM forte { NOTE(0xF00015F5u), ItemInfo {} };
    PlacedInfoMake(&forte.info, 0, 0);

    STATE onDynamic(score.get(), 0);
    onDynamic.MoveToCell(2, MoveCurrentStrandOnly);
    BLOC range(onDynamic);
    ASSERT_TRUE(EnterPlacedSymbolItem(range, forte, true).IsOk());
    EXPECT_EQ(placed(), (std::vector<std::uint32_t> { 0xF00015F5u })) << "the old one is gone";
    EXPECT_EQ(strand.Count(), cells);

    // The replacement left the cell count alone, so index 3 is still the note; cells 0 to 2 are
    // the start, the clef and the dynamic.
    STATE onNote(score.get(), 0);
    onNote.MoveToCell(3, MoveCurrentStrandOnly);
    BLOC atNote(onNote);
    ASSERT_TRUE(EnterPlacedSymbolItem(atNote, piano, true).IsOk());
    EXPECT_EQ(placed().size(), 2u);
    EXPECT_EQ(strand.Count(), cells + 1);
    // The new cell took index 3 and pushed the note to 4.
    EXPECT_TRUE(CellHasNote(&strand.CellAt(4))) << "the note keeps its own cell after the new one";
}

} // namespace

namespace {

// Reports the caret's cell and offset from the real cursor but its height from step, so a test can
// put the caret above or below the stave directly.
class PlacedHeightView : public FakeEditView {
public:
    CaretPosition CaretSavedPosition() const override
    {
        // CaretCursor() is not const, hence the cast; the cursor is only read here.
        const STATE& c = const_cast<PlacedHeightView*>(this)->CaretCursor();
        return CaretPosition { c.CurrentStrand(), c.CellIndex(), c.CellOffset(), step };
    }
    int step = 0;
};

} // namespace

// A dynamic or pedal mark typed at the caret stands at the caret's height:
// above the stave when the caret is above it.
TEST(PlacedSymbolEntryTests, ATypedMarkStandsAtTheCaretsHeight)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kCrotchet, 0).Note(3, kCrotchet, 0).End(treble, 0, Time(4, 4));
    for (const auto& [id, code, step] : { std::tuple { 32830, 0xF00015F6u, 7 }, std::tuple { 33019, 0xF0001004u, -6 } }) {
        PlacedHeightView view;
        view.doc.SetScore(MakeScore({ b.Build() }, { 0 }));
        view.CaretCursor().MoveToCell(2, MoveCurrentStrandOnly);
        view.step = step;
        ASSERT_TRUE(RunItemEntryCommand(view, id).IsOk()) << id;
        // The whole strand is searched by code, so the test does not depend on which cell the
        // command puts the mark in.
        const ITM* mark = nullptr;
        for (const LNK& cell : view.doc.GetScore()->StrandAt(0))
            for (const CPT* node = &cell; node != nullptr; node = node->next)
                if (node->item.word.w == code)
                    mark = &node->item;
        ASSERT_NE(mark, nullptr) << id;
        // The stored height counts half steps: step 7 gives 14 and step -6 gives -12, the sign
        // telling above from below.
        EXPECT_EQ(InfoHighHalf(&mark->info), 2 * step) << id;
    }
}
