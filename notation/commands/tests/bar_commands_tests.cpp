/*
 * Builds small scores cell by cell, runs the commands for bars, bar lines, breaks, brackets,
 * whole-bar rests, multi-bar rests and extra bar lines on them, and checks the resulting cells,
 * item fields and time positions. The helpers lay strands out in one fixed pattern and look up
 * main bar lines by cell index, and the tests derive caret and block cells from those indexes.
 * Some commands take a score and a place directly, while others go through a fake view whose caret
 * and block choose the place. Several have a flag that separates a check from the change, and
 * tests run the check first to show that it alters nothing. A cell index goes stale once a command
 * adds or removes cells, so bar lines are looked up again after an edit.
 */
#include "notation/commands/bar_commands.h"
#include "notation/commands/bars_rest_commands.h"
#include "notation/commands/break_commands.h"
#include "notation/commands/editing_passes.h"
#include "notation/commands/extra_barline.h"
#include "notation/commands/numbering_commands.h"
#include "notation/commands/whole_bar_commands.h"
#include "notation/formatting/score_passes.h"

#include "notation/cursor/bloc.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/phrase_marks.h"
#include "notation/cursor/state.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/tempo.h"
#include "notation/model/tests/test_clefs.h"
#include "fake_edit_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

using namespace testmusic;

namespace {

// `bars` bars of two minims in 4/4, each closed by a bar line, pitches
// counting up from `first`; `special` (when not 0) goes in a cell of its own
// after the first note of bar `specialBar`.
Strand BarCommandsStrand(int bars, int first, std::uint32_t special = 0, int specialBar = -1)
{
    // Cell 0 is the start of the part and cell 1 the clef, so bar 1 has its notes in cells 2 and 3
    // and its bar line in cell 4. Without a special cell the bar lines stand at 4, 7, 10 and so
    // on, with the end of the part after the last; many fixed cell numbers in the tests rely on
    // this.
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    for (int bar = 0; bar < bars; ++bar) {
        // Both notes of a bar share one pitch, which rises by one from bar to bar, so a test can
        // tell from a note's scale step which original bar it came from.
        b.Note(first + bar, kMinim);
        // The default of -1 matches no bar. A special cell shifts every later cell by one: in bar
        // 1 (counted from zero) the notes are then cells 5 and 7 and the bar line is cell 8.
        if (bar == specialBar)
            b.Cell({ StrandBuilder::Item(NOTE(special)) });
        b.Note(first + bar, kMinim);
        b.Bar(kTreble, 0, Time(4, 4));
    }
    b.End(kTreble, 0, Time(4, 4));
    return b.Build();
}

// Cell indexes of a strand's main bar lines, in strand order; entry n closes bar n, counted from
// zero. The list is a snapshot, so call this again after any command that adds or removes cells.
std::vector<int> BarCommandsMainBars(const Score& score, int strand)
{
    std::vector<int> found;
    const Strand& s = score.StrandAt(strand);
    for (int k = 0; k < s.Count(); ++k)
        if (CellHasMainBarline(&s.CellAt(k)))
            found.push_back(k);
    return found;
}

// The time positions of a strand's main bar lines.
std::vector<int> BarCommandsBarTimes(const Score& score, int strand)
{
    // A minim lasts 32 units, so a full 4/4 bar takes 64 and two such bars put their bar lines at
    // 64 and 128. Comparing times instead of cell indexes shows that strands with different cells
    // still line up.
    const std::vector<int> p = CellPositions(score.StrandAt(strand));
    std::vector<int> times;
    for (const int k : BarCommandsMainBars(score, strand))
        times.push_back(p[static_cast<std::size_t>(k)]);
    return times;
}

// The bar is counted from zero and looked up in strand 0. Bar 0 starts at cell 2, behind the start
// of the part and the clef, where no bar line comes before it; bar 1 of the plain layout starts at
// 4 + 1 = 5. The strand must have at least as many bar lines as the number given.
int BarCommandsFirstNoteOfBar(const Score& score, int bar)
{
    const std::vector<int> bars = BarCommandsMainBars(score, 0);
    return bar == 0 ? 2 : bars[static_cast<std::size_t>(bar - 1)] + 1;
}

// The view of a one-part score.
Score& OnePartView(FakeEditView& view, std::unique_ptr<Score> score)
{
    // The score is handed over to the view's document, so the reference to work with has to be
    // fetched from there afterwards, and the view must outlive it.
    view.doc.SetScore(std::move(score));
    view.parts = 1;
    return *view.doc.GetScore();
}

// Gives write access to the stored info of a cell's bar line, which is where the bracket and bar
// number fields live. The cell must hold a bar line item.
ItemInfo& BarCommandsInfo(Score& score, int strand, int cell)
{
    ITM* bar = CellFindItem(&score.StrandAt(strand).CellAt(cell), ItemIsBarline);
    EXPECT_NE(bar, nullptr);
    return bar->info;
}

} // namespace

// Inserting with the caret in the middle of a bar must not cut that bar: the new bars go in front
// of it, at the same musical place in both strands.
TEST(InsertBars, EmptyBarsGoBeforeTheCaretsBarInEveryStrand)
{
    auto score = MakeScore({ BarCommandsStrand(2, 1), BarCommandsStrand(2, 8) }, { 0, 1 });
    // Bar 2 starts at cell 5, so the caret is on cell 6, while the insertion point has to come out
    // as cell 5.
    const int caret = BarCommandsFirstNoteOfBar(*score, 1) + 1; // the second note of bar 2
    int cells = 0;
    int at = 0;

    EXPECT_EQ(InsertBarsAt(*score, 0, caret, 2, true, Time(4, 4), &cells, &at), 2);

    // Each new bar takes two cells, a rest and its bar line, so two bars add 4 cells to a strand.
    EXPECT_EQ(cells, 4);
    EXPECT_EQ(at, BarCommandsMainBars(*score, 0)[0] + 1) << "right after the first bar line";
    for (int strand = 0; strand < 2; ++strand) {
        EXPECT_EQ(BarCommandsBarTimes(*score, strand), (std::vector<int> { 64, 128, 192, 256 })) << strand;
        const std::vector<int> bars = BarCommandsMainBars(*score, strand);
        for (int b = 1; b <= 2; ++b) {
            const LNK& rest = score->StrandAt(strand).CellAt(bars[static_cast<std::size_t>(b - 1)] + 1);
            EXPECT_TRUE(CellHasWholeBarVisibleRest(&rest)) << "strand " << strand << " bar " << b;
        }
    }
    // The bar index holds two entries beyond the bars themselves, hence the subtraction: 6 entries
    // stand for 4 bars.
    EXPECT_EQ(score->Bars().Count() - 2, 4) << "the bar index counts the new bars";
}

// There is no bar line in front of bar 1 to insert after, so this case needs its own place: behind
// the start of the part and the clef, which must remain the first cells. It also covers the null
// pointer for the cell count, which a caller may leave out.
TEST(InsertBars, AtTheStartHiddenRestsGoAfterTheOpeningSignatures)
{
    auto score = MakeScore({ BarCommandsStrand(1, 1) }, { 0 });
    int at = 0;
    // With false for the fifth argument the new bar gets a ghost rest, where true in the test
    // above gave a visible whole-bar rest.
    EXPECT_EQ(InsertBarsAt(*score, 0, 2, 1, false, Time(4, 4), nullptr, &at), 1);
    const Strand& s = score->StrandAt(0);
    EXPECT_EQ(at, 2) << "after the start of the part and its clef";
    EXPECT_TRUE(CellHasGhostRest(&s.CellAt(2)));
    EXPECT_TRUE(CellHasMainBarline(&s.CellAt(3)));
    EXPECT_EQ(BarCommandsBarTimes(*score, 0), (std::vector<int> { 64, 128 }));
}

// A refusal is reported by a return of 0 and has to come before any strand is touched, since a
// partly done insertion would leave the strands with different bars. Zero, a negative count and
// 1001 are refused, as is a cell beyond the end of the strand.
TEST(InsertBars, RefusesCountsOutOfRangeLeavingTheScore)
{
    auto score = MakeScore({ BarCommandsStrand(2, 1) }, { 0 });
    const int before = score->StrandAt(0).Count();
    for (const int count : { 0, -1, 1001 })
        EXPECT_EQ(InsertBarsAt(*score, 0, 3, count, true, Time(4, 4)), 0) << count;
    EXPECT_EQ(InsertBarsAt(*score, 0, 999, 1, true, Time(4, 4)), 0) << "no such cell";
    EXPECT_EQ(score->StrandAt(0).Count(), before);
}

namespace {

// The time signature in force from a cell of a strand on, as numerator and
// denominator.
std::pair<int, int> BarCommandsMetreAt(Score& score, int strand, int cell)
{
    // The state is placed on the cell and read forward. A change written on a bar line in cell k
    // is therefore in force when asked from k + 1, which is how the tests below call this.
    STATE at(&score, strand);
    at.MoveToCell(cell, 0);
    const TIMESIG ts = at.TimeSignatureAt(MoveForward);
    return { ts.numerator, ts.denominator };
}

} // namespace

TEST(InsertBars, BarsOfAnotherMetreGetAChangeBeforeThemAndTheOldMetreBackAfterThem)
{
    // In the middle: 3/4 bars into 4/4 music of two strands.
    auto score = MakeScore({ BarCommandsStrand(2, 1), BarCommandsStrand(2, 8) }, { 0, 1 });
    // The caret is on cell 5. Afterwards the strand has bar lines at cells 4, 6, 8 and 11, with
    // the two new rests in cells 5 and 7.
    const int caret = BarCommandsFirstNoteOfBar(*score, 1);
    ASSERT_EQ(InsertBarsAt(*score, 0, caret, 2, true, Time(3, 4)), 2);
    for (int strand = 0; strand < 2; ++strand) {
        const std::vector<int> bars = BarCommandsMainBars(*score, strand);
        // This stops the test before bars[3] is read if the insertion produced a different number
        // of bar lines.
        ASSERT_EQ(bars.size(), 4u);
        const Strand& s = score->StrandAt(strand);
        // A change of metre sits in the cell of the bar line before the music it governs. One
        // change to 3/4 on the first bar line covers both new bars, and the third bar line, which
        // closes them, brings 4/4 back for the old music.
        EXPECT_TRUE(CellHasTimeChange(&s.CellAt(bars[0]))) << "3/4 before the new bars, strand " << strand;
        EXPECT_FALSE(CellHasTimeChange(&s.CellAt(bars[1])));
        EXPECT_TRUE(CellHasTimeChange(&s.CellAt(bars[2]))) << "4/4 after them, strand " << strand;
        EXPECT_FALSE(CellHasTimeChange(&s.CellAt(bars[3])));
        EXPECT_EQ(BarCommandsMetreAt(*score, strand, bars[0] + 1), std::make_pair(3, 4));
        EXPECT_EQ(BarCommandsMetreAt(*score, strand, bars[2] + 1), std::make_pair(4, 4));
        // A 3/4 bar is 48 units long, so the bar lines fall at 64, 64 + 48 = 112, 112 + 48 = 160
        // and 160 + 64 = 224.
        EXPECT_EQ(BarCommandsBarTimes(*score, strand), (std::vector<int> { 64, 112, 160, 224 })) << strand;
        EXPECT_TRUE(CellHasWholeBarVisibleRest(&s.CellAt(bars[0] + 1)));
    }

    // At the start of the piece the starting signature becomes 3/4 and a
    // 4/4 change follows the new bar.
    auto start = MakeScore({ BarCommandsStrand(1, 1) }, { 0 });
    int at = 0;
    // No bar line stands before the first bar to carry a change, so the metre has to be set in the
    // tune settings, and the old 4/4 must then be restated on the new bar's closing line or the
    // original music would be read as 3/4.
    ASSERT_EQ(InsertBarsAt(*start, 0, 2, 1, false, Time(3, 4), nullptr, &at), 1);
    EXPECT_EQ(start->TuneSettings().TimeSig().numerator, 3);
    const std::vector<int> bars = BarCommandsMainBars(*start, 0);
    ASSERT_EQ(bars.size(), 2u);
    // The new bar is a rest at the insertion cell followed at once by its bar line.
    EXPECT_EQ(bars[0], at + 1);
    EXPECT_TRUE(CellHasTimeChange(&start->StrandAt(0).CellAt(bars[0])));
    EXPECT_EQ(BarCommandsMetreAt(*start, 0, at), std::make_pair(3, 4));
    EXPECT_EQ(BarCommandsMetreAt(*start, 0, bars[0] + 1), std::make_pair(4, 4));

    // Bars of the metre in force need no change.
    auto same = MakeScore({ BarCommandsStrand(2, 1) }, { 0 });
    // A change to the metre already in force would print a needless signature, so equal metres
    // must leave every bar line without one.
    ASSERT_EQ(InsertBarsAt(*same, 0, BarCommandsFirstNoteOfBar(*same, 1), 1, true, Time(4, 4)), 1);
    for (const int b : BarCommandsMainBars(*same, 0))
        EXPECT_FALSE(CellHasTimeChange(&same->StrandAt(0).CellAt(b))) << b;
}

// A removal works on whole bars: the given cells only tell which bars are meant, and the same bars
// must go from both strands to keep them aligned.
TEST(RemoveBars, WholeBarsGoFromEveryStrandAndTheRestCloseUp)
{
    auto score = MakeScore({ BarCommandsStrand(3, 1), BarCommandsStrand(3, 4) }, { 0, 1 });
    // A block inside bar 2 takes the whole bar.
    const int first = BarCommandsFirstNoteOfBar(*score, 1);
    int start = -1;
    // With false the command only reports whether the removal would be allowed. The comparison
    // with a freshly built strand proves that the cell count is unchanged.
    EXPECT_TRUE(RemoveBarsBetween(*score, 0, first, first, false, &start).IsOk());
    EXPECT_EQ(score->StrandAt(0).Count(), BarCommandsStrand(3, 1).Count()) << "the check changes nothing";

    EXPECT_TRUE(RemoveBarsBetween(*score, 0, first, first, true, &start).IsOk());

    // After the removal the start value names the bar line before the gap, cell 4 here, which is
    // where the remaining music joins up.
    EXPECT_EQ(start, BarCommandsMainBars(*score, 0)[0]);
    for (int strand = 0; strand < 2; ++strand) {
        EXPECT_EQ(BarCommandsBarTimes(*score, strand), (std::vector<int> { 64, 128 })) << strand;
        // Bar 3's notes follow bar 1's.
        const LNK& next = score->StrandAt(strand).CellAt(BarCommandsMainBars(*score, strand)[0] + 1);
        // Pitches rise by one per bar, so bar 3 begins two steps above bar 1: step 3 in the upper
        // strand and step 6 in the lower. Finding step 2 or 5 instead would mean the wrong bar was
        // removed.
        EXPECT_EQ(ItemScaleStep(&next.item.word), (strand == 0 ? 1 : 4) + 2) << strand;
    }
}

// The music after removed bars keeps the key, metre and tempo it had: the
// changes on the bar line that closed them and a tempo change inside them
// come back at the bar line before the gap.
TEST(RemoveBars, TheMusicAfterTheGapKeepsItsKeyMetreAndTempo)
{
    // Bar lines stand at cells 4, 7 and 10. The key and metre changes go on cell 7, the line that
    // closes bar 2, and the tempo change goes on cell 5 inside bar 2, so all three would vanish
    // with that bar if nothing carried them over.
    auto score = MakeScore({ BarCommandsStrand(3, 1), BarCommandsStrand(3, 8) }, { 0, 1 });
    const std::vector<int> bars = BarCommandsMainBars(*score, 0);
    const TEMPO slower = TempoFromBeat(4, 60);
    for (int s = 0; s < 2; ++s) {
        score->StrandAt(s).CellAt(bars[1]).AppendItem(ITM { ItemMakeKeyChange(2, 0), ItemInfo {} });
        score->StrandAt(s).CellAt(bars[1]).AppendItem(ITM { ItemMakeTimeNumeratorChange(Time(3, 4), Time(4, 4)), ItemInfo {} });
        CellAddItem(&score->StrandAt(s).CellAt(bars[0] + 1), TempoMarkItem(kTempoChange, slower, true, kTempoMarkHeight));
    }
    // The state just after the first bar line. The bar line is looked up at each call, so the same
    // lambda reads bar 2 before the removal and the former bar 3 after it.
    const auto after = [&](int strand) {
        STATE at(score.get(), strand);
        at.MoveToCell(BarCommandsMainBars(*score, strand)[0] + 1, 0);
        return at;
    };
    // The values before the removal are asserted to differ from the expected ones; otherwise the
    // checks below could pass without anything having been carried over.
    const KEY keyBefore = after(1).Key();
    const std::uint32_t tempoBefore = after(1).TempoAt(MoveBackward).perMinute;
    ASSERT_EQ(keyBefore, 0);
    ASSERT_NE(tempoBefore, 60u);

    // Cells 5 and 6 are the notes of bar 2. The closing bar line in cell 7 goes with them, and the
    // changes it holds have to move to cell 4.
    ASSERT_TRUE(RemoveBarsBetween(*score, 0, bars[0] + 1, bars[0] + 2, true, nullptr).IsOk());
    ASSERT_EQ(BarCommandsMainBars(*score, 0).size(), 2u);
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const STATE at = after(s);
        EXPECT_EQ(at.Key(), 2) << "the key change that followed the bars";
        EXPECT_EQ(at.TempoAt(MoveBackward).perMinute, 60u) << "the tempo the bars ended in";
        EXPECT_EQ(at.TimeSignatureAt(MoveBackward).numerator, 3) << "the metre that followed the bars";
        // Signatures drawn at a bar line need horizontal room of their own, so carrying the items
        // over is not enough: the cell's gap must be widened too.
        EXPECT_GT(CellCgap(&score->StrandAt(s).CellAt(BarCommandsMainBars(*score, s)[0])), 0)
            << "the kept bar line makes room for the signatures it took";
    }
}

// Each stave's clef after the removed bars carries on after the gap: a clef
// change that followed them comes onto the kept bar line, and where the
// clef after them is the one before the gap, no change is left there.
TEST(RemoveBars, EachStaveKeepsTheClefThatFollowedTheBarsAndNoChangeOfNothing)
{
    // The staves need different results from one removal, because the clef in force before the gap
    // and after it is worked out for each stave by itself.
    auto score = MakeScore({ BarCommandsStrand(3, 1), BarCommandsStrand(3, 8) }, { 0, 1 });
    const std::vector<int> bars = BarCommandsMainBars(*score, 0);
    // Makes a clef change item from a clef code, with empty info, ready to append to a bar line's
    // cell.
    const auto clefChange = [](int code) {
        NOTE w(kNullItem);
        ItemMakeClefChange(&w, ClefFromCode(code));
        return ITM { w, ItemInfo {} };
    };
    // Upper stave: to bass on the kept bar line, back to treble after the
    // removed bar. Lower stave: to bass after the removed bar.
    score->StrandAt(0).CellAt(bars[0]).AppendItem(clefChange(kClefBass));
    score->StrandAt(0).CellAt(bars[1]).AppendItem(clefChange(kClefTreble));
    score->StrandAt(1).CellAt(bars[1]).AppendItem(clefChange(kClefBass));

    // Upper stave: the opening clef is treble, cell 4 turns to bass and cell 7 back to treble.
    // Once bar 2 is gone, treble meets treble at cell 4, so the bass change must go and no treble
    // change may replace it. Lower stave: treble meets bass, so the change from cell 7 moves to
    // cell 4.
    ASSERT_TRUE(RemoveBarsBetween(*score, 0, bars[0] + 1, bars[0] + 2, true, nullptr).IsOk());
    // Lists the clef codes of a strand's clef changes in order. The opening clef in cell 1 is not
    // a change, so an empty list means the first clef holds throughout.
    const auto clefChanges = [&](int strand) {
        std::vector<int> codes;
        for (const LNK& cell : score->StrandAt(strand))
            if (const ITM* item = CellFindItem(&cell, ItemIsClefChange))
                codes.push_back(ItemClef(&item->word));
        return codes;
    };
    EXPECT_EQ(clefChanges(0), std::vector<int> {}) << "treble before and after the gap: no change";
    EXPECT_EQ(clefChanges(1), std::vector<int> { kClefBass }) << "the lower stave goes on in bass";
    const int kept = BarCommandsMainBars(*score, 1)[0];
    const ITM* carried = CellFindItem(&score->StrandAt(1).CellAt(kept), ItemIsClefChange);
    ASSERT_NE(carried, nullptr) << "on the kept bar line";
    // Finding the item is not the whole proof: a state placed on the next cell and read backward
    // shows that the music there really is in bass.
    STATE after(score.get(), 1);
    after.MoveToCell(kept + 1, 0);
    EXPECT_EQ(after.ClefAt(MoveBackward).code, kClefBass);
}

// A tie is marked on the note where it ends. Bars put in or taken out
// between a tied pair leave the later note untied.
TEST(InsertAndRemoveBars, ATieAcrossTheChangedPlaceGoes)
{
    NOTE tiedC = NoteWord(1, kMinim);
    tiedC.w = field::tie.Set(tiedC.w, 1u);
    // Bar 1 ends and bar 2 both begins and ends on the same C that starts bar 3, where the tie is
    // marked. After bar 2 is removed a C of equal pitch still stands right before the tied note,
    // so comparing pitches would not reveal that the tie has lost its partner.
    const auto build = [&] {
        StrandBuilder b(kTreble, 0, Time(4, 4));
        b.Clef(kClefTreble);
        b.Note(2, kMinim).Note(1, kMinim).Bar(kTreble, 0, Time(4, 4));
        b.Note(1, kMinim).Note(1, kMinim).Bar(kTreble, 0, Time(4, 4));
        b.Cell({ StrandBuilder::Item(tiedC) }).Note(3, kMinim).Bar(kTreble, 0, Time(4, 4));
        b.End(kTreble, 0, Time(4, 4));
        return MakeScore({ b.Build() }, { 0 });
    };
    // Finds the last bar from the end of the list, so it works for the three bars built, the four
    // after the insertion and the two after the removal. It reads the first item of the cell,
    // which must be the note.
    const auto firstOfLastBarTied = [](const Score& score) {
        const std::vector<int> bars = BarCommandsMainBars(score, 0);
        return field::tie.Get(score.StrandAt(0).CellAt(bars[bars.size() - 2] + 1).item.word.w) != 0;
    };
    auto inserted = build();
    // Without this check the later expectation of no tie could pass on a strand that had never had
    // one.
    ASSERT_TRUE(firstOfLastBarTied(*inserted));
    const int third = BarCommandsMainBars(*inserted, 0)[1] + 1;
    ASSERT_EQ(InsertBarsAt(*inserted, 0, third, 1, false, Time(4, 4)), 1);
    EXPECT_FALSE(firstOfLastBarTied(*inserted)) << "an empty bar now stands between the notes";

    auto removed = build();
    const std::vector<int> bars = BarCommandsMainBars(*removed, 0);
    // Bar 2 held the note the tie came from; only the note at the far side of the gap has anything
    // to clear.
    ASSERT_TRUE(RemoveBarsBetween(*removed, 0, bars[0] + 1, bars[0] + 2, true, nullptr).IsOk());
    EXPECT_FALSE(firstOfLastBarTied(*removed)) << "the note it was tied from is gone";
}

// A hairpin or phrase mark that starts in removed bars goes whole: no end
// is left behind.
TEST(RemoveBars, AHairpinOrPhraseMarkCutByTheGapGoesWhole)
{
    auto score = MakeScore({ BarCommandsStrand(3, 1) }, { 0 });
    const std::vector<int> bars = BarCommandsMainBars(*score, 0);
    // Places both marks from cell 5, the first note of bar 2, to cell 9, the second note of bar 3.
    // Removing bar 2 then takes their starts and would leave their ends standing in bar 3.
    const auto from = [&](BLOC& range) {
        range.Start().MoveToCell(bars[0] + 1, 0);
        range.End().MoveToCell(bars[1] + 2, 0);
        range.ScopeCurrentStrandOnly();
        range.RewindWorking();
    };
    BLOC phrase { STATE(score.get(), 0) };
    from(phrase);
    ASSERT_TRUE(InsertPhraseMark(phrase, 1));
    BLOC hairpin { STATE(score.get(), 0) };
    from(hairpin);
    ASSERT_TRUE(hairpin.CreateHairpin(0, 4, 4, 0));
    const int first = BarCommandsFirstNoteOfBar(*score, 1);
    ASSERT_TRUE(RemoveBarsBetween(*score, 0, first, first + 1, true, nullptr).IsOk());
    // The whole strand is searched, since an end without its start could be left in any cell that
    // was kept. A cell holding nothing but deleted items must not remain either, so the clearing
    // has to take emptied cells out.
    for (const LNK& cell : score->StrandAt(0)) {
        EXPECT_EQ(CellHasHairpinStart(&cell), 0);
        EXPECT_EQ(CellHasHairpinEnd(&cell), 0);
        EXPECT_EQ(CellPhraseRole(&cell), 0);
        EXPECT_EQ(CellHoldsOnlyDeletedItems(&cell), 0);
    }
}

// Empty bars put in under a phrase mark would stretch it over them: it goes;
// one that ends before the new bars stays.
TEST(InsertBars, APhraseMarkAcrossTheInsertionPointGoes)
{
    auto score = MakeScore({ BarCommandsStrand(3, 1) }, { 0 });
    const std::vector<int> bars = BarCommandsMainBars(*score, 0);
    // Puts a phrase mark on the cells from first to last of strand 0 alone and tells whether that
    // worked; the asserts below need both marks to be there before the insertion.
    const auto mark = [&](int first, int last) {
        BLOC phrase { STATE(score.get(), 0) };
        phrase.Start().MoveToCell(first, 0);
        phrase.End().MoveToCell(last, 0);
        phrase.ScopeCurrentStrandOnly();
        phrase.RewindWorking();
        return InsertPhraseMark(phrase, 1);
    };
    ASSERT_TRUE(mark(bars[0] - 2, bars[0] - 1)); // inside bar 1
    ASSERT_TRUE(mark(bars[0] + 2, bars[1] + 1)); // from bar 2 into bar 3
    // The insertion point is cell 8, the start of bar 3. The mark over cells 2 and 3 ends before
    // it, while the one from cell 6 to cell 8 lies across it.
    ASSERT_EQ(InsertBarsAt(*score, 0, bars[1] + 1, 1, false, Time(4, 4)), 1);
    std::vector<int> roles;
    for (const LNK& cell : score->StrandAt(0))
        if (CellPhraseRole(&cell) != 0)
            roles.push_back(CellPhraseRole(&cell));
    // Role 1 is a mark's start and 2 its end, so one surviving mark gives 1, 2, and a mark that
    // had lost just one end would show as an odd number left over.
    EXPECT_EQ(roles, (std::vector<int> { 1, 2 })) << "only bar 1's phrase mark is left";
}

// The two edges of the music have their own rules. Removing the last bar must not take away the
// line that ends the piece, and removing the first must not take the start of the part or the
// opening clef.
TEST(RemoveBars, TheLastBarsLeaveTheirClosingBarLineAndTheFirstKeepTheStart)
{
    auto score = MakeScore({ BarCommandsStrand(3, 1, 0) }, { 0 });
    std::vector<int> bars = BarCommandsMainBars(*score, 0);
    CellFindItem(&score->StrandAt(0).CellAt(bars[2]), ItemIsBarline)->word.w = kNewBarlineWord | 3u; // final
    EXPECT_TRUE(RemoveBarsBetween(*score, 0, bars[1] + 1, bars[2], true, nullptr).IsOk());
    bars = BarCommandsMainBars(*score, 0);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(field::sty.Get(CellFindItem(&score->StrandAt(0).CellAt(bars[1]), ItemIsBarline)->word.w), 3u)
        << "the music still ends on the final bar line";

    // Cell 2 alone selects bar 1. Its notes and bar line go, which brings the first note of bar 2
    // to cell 2, directly behind the clef, and leaves one bar with its line at time 64.
    EXPECT_TRUE(RemoveBarsBetween(*score, 0, 2, 2, true, nullptr).IsOk());
    const Strand& s = score->StrandAt(0);
    EXPECT_TRUE(CellHasStartOfPart(&s.CellAt(0)));
    EXPECT_TRUE(CellHasClef(&s.CellAt(1))) << "the opening clef stays";
    EXPECT_EQ(ItemScaleStep(&s.CellAt(2).item.word), 2) << "bar 2 comes first now";
    EXPECT_EQ(BarCommandsBarTimes(*score, 0), (std::vector<int> { 64 }));
}

// Removals that would lose something the user must decide about are refused with a message number,
// even when the call asks for the change to be made, and the cell count shows that nothing was
// started.
TEST(RemoveBars, SignatureChangesAndPartsOfBracketsAreRefused)
{
    {
        // The key change stands in a cell of its own between the two notes of bar 2. Changes on
        // the closing bar line are carried over, as tested above, but one inside the bar makes the
        // removal fail.
        auto score = MakeScore({ BarCommandsStrand(3, 1, kKeyChangeZero + 1, 1) }, { 0 });
        const int count = score->StrandAt(0).Count();
        const int first = BarCommandsFirstNoteOfBar(*score, 1);
        const EditResult r = RemoveBarsBetween(*score, 0, first, first, true, nullptr);
        EXPECT_EQ(r.MessageId(), 15031);
        EXPECT_EQ(score->StrandAt(0).Count(), count);
    }
    {
        // A bracket over bars 2 and 3.
        auto score = MakeScore({ BarCommandsStrand(4, 1) }, { 0 });
        // Bar lines are at cells 4, 7, 10 and 13. The bracket starts on the line at 4 and ends on
        // the line at 10, so it covers bars 2 and 3.
        const std::vector<int> bars = BarCommandsMainBars(*score, 0);
        ASSERT_TRUE(SetBracket(*score, 0, bars[0], bars[2]));
        const int count = score->StrandAt(0).Count();
        EXPECT_EQ(RemoveBarsBetween(*score, 0, bars[0] + 1, bars[0] + 1, true, nullptr).MessageId(), 15032)
            << "bar 2 alone";
        EXPECT_EQ(RemoveBarsBetween(*score, 0, 2, 2, true, nullptr).MessageId(), 15032)
            << "bar 1 alone takes the bracket's start bar line";
        // Bar 4 lies behind the bracket's end and may go. It is only checked here, so that the
        // bars and their indexes stay valid for the last removal below.
        EXPECT_TRUE(RemoveBarsBetween(*score, 0, bars[2] + 1, bars[2] + 1, false, nullptr).IsOk()) << "bar 4";
        EXPECT_EQ(score->StrandAt(0).Count(), count);

        // Bars 2 and 3 hold the whole bracket: they go with it.
        EXPECT_TRUE(RemoveBarsBetween(*score, 0, bars[0] + 1, bars[1] + 1, true, nullptr).IsOk());
        // The bracket's start mark sits on bar 1's closing line, which is not among the removed
        // bars. Both fields are therefore checked on every bar line left, because a start mark
        // remaining there would open a bracket with no end.
        for (const int b : BarCommandsMainBars(*score, 0)) {
            EXPECT_EQ(infofield::brktS.Get(BarCommandsInfo(*score, 0, b).w2), 0u) << b;
            EXPECT_EQ(infofield::brktE.Get(BarCommandsInfo(*score, 0, b).w2), 0u) << b;
        }
        EXPECT_EQ(BarCommandsBarTimes(*score, 0), (std::vector<int> { 64, 128 }));
    }
}

// The word of a bar line can be replaced as a whole, but the info beside it also stores the
// brackets, so the write may change only the fields it is responsible for.
TEST(BarlineWrites, EveryStrandGetsTheWordWhileItsBracketFieldsStay)
{
    auto score = MakeScore({ BarCommandsStrand(2, 1), BarCommandsStrand(2, 8) }, { 0, 1 });
    const std::vector<int> bars = BarCommandsMainBars(*score, 0);
    ASSERT_TRUE(SetBracket(*score, 0, bars[0], bars[1]));
    // One strand's field is cleared on purpose to make the strands differ. The write must set it
    // again because a bracket ends on this line.
    BarCommandsInfo(*score, 1, bars[1]).w2 = infofield::bvE.Set(BarCommandsInfo(*score, 1, bars[1]).w2, 0);

    // The return value counts the strands written, so 2 means both. The 0x8 bit is the repeat end.
    EXPECT_EQ(SetBarlineInAllStrands(*score, 0, bars[1], NOTE(kNewBarlineWord | 0x8u), true, true), 2);
    for (int strand = 0; strand < 2; ++strand) {
        const ItemInfo& info = BarCommandsInfo(*score, strand, bars[1]);
        EXPECT_EQ(CellFindItem(&score->StrandAt(strand).CellAt(bars[1]), ItemIsBarline)->word.w, kNewBarlineWord | 0x8u);
        EXPECT_EQ(infofield::nNo.Get(info.w1), 1u);
        EXPECT_EQ(infofield::bvE.Get(info.w2), 1u) << "the hook follows where a bracket ends";
        EXPECT_EQ(infofield::bRpt.Get(info.w2), 1u) << "the bracket's number stays";
    }
    // Word and place are both checked: the first call passes a word that is no bar line, the
    // second names cell 2, which holds a note. Either way 0 strands are written.
    EXPECT_EQ(SetBarlineInAllStrands(*score, 0, bars[1], NOTE(0x3u), false, false), 0) << "not a bar line";
    EXPECT_EQ(SetBarlineInAllStrands(*score, 0, 2, NOTE(kNewBarlineWord), false, false), 0) << "no bar line there";
}

// Repeat: a hidden bar line that takes a repeat mark is shown; inside a
// first-time bracket the command is refused with its message, unchanged.
TEST(BarlineRepeat, AMarkShowsAHiddenBarLineAndIsRefusedInsideABracket)
{
    FakeEditView view;
    Score& score = OnePartView(view, MakeScore({ BarCommandsStrand(3, 1) }, { 0 }));
    const std::vector<int> bars = BarCommandsMainBars(score, 0);
    ITM* first = CellFindItem(&score.StrandAt(0).CellAt(bars[0]), ItemIsBarline);
    // The line is hidden before the command runs, so that the check of the field afterwards shows
    // a real change.
    first->word.w = field::hid.Set(first->word.w, 1);
    view.CaretCursor().MoveToCell(bars[0], 0);
    ASSERT_TRUE(BarlineCommand(view, kBarlineRepeat).IsOk());
    // The item is looked up afresh after the command, so the test does not depend on whether the
    // old pointer is still good.
    first = CellFindItem(&score.StrandAt(0).CellAt(bars[0]), ItemIsBarline);
    EXPECT_NE(field::rpe.Get(first->word.w), 0u);
    EXPECT_EQ(field::hid.Get(first->word.w), 0u) << "a bar line with repeat dots is shown";

    ASSERT_TRUE(SetBracket(score, 0, bars[1], bars[2]));
    const std::uint32_t before = CellFindItem(&score.StrandAt(0).CellAt(bars[2]), ItemIsBarline)->word.w;
    // The caret stands in bar 3, between the bracket's start at cell 7 and its end at cell 10. The
    // command would act on the bar line at 10, whose word was saved to compare against.
    view.CaretCursor().MoveToCell(bars[1] + 1, 0);
    const EditResult inside = BarlineCommand(view, kBarlineRepeat);
    EXPECT_FALSE(inside.IsOk());
    EXPECT_EQ(inside.MessageId(), 15030);
    EXPECT_EQ(CellFindItem(&score.StrandAt(0).CellAt(bars[2]), ItemIsBarline)->word.w, before);
}

// Line break and Music break from each state of a bar line; a music break
// restates the time signature unless its cell holds a time change.
TEST(Breaks, EachCommandMovesTheBarLineToItsNextBreakState)
{
    // Two fields together give the state of a bar line: lnf 0 and rst 0 is no break, lnf 2 and rst
    // 0 a line break, lnf 2 and rst 1 a music break. The flag tells which of the two commands is
    // used.
    struct Case {
        const char* what;
        bool music;
        std::uint32_t lnf, rst; // before
        std::uint32_t newLnf, newRst;
    };
    // Using a command in its own state takes the break away, and using it in any other state sets
    // its own. Music break on a line break adds rst, and Line break on a music break keeps lnf at
    // 2 but drops rst to 0.
    const Case cases[] = {
        { "music break on a plain bar line", true, 0, 0, 2, 1 },
        { "music break on a line break", true, 2, 0, 2, 1 },
        { "music break again", true, 2, 1, 0, 0 },
        { "line break on a plain bar line", false, 0, 0, 2, 0 },
        { "line break again", false, 2, 0, 0, 0 },
        { "line break on a music break", false, 2, 1, 2, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto score = MakeScore({ BarCommandsStrand(2, 1), BarCommandsStrand(2, 8) }, { 0, 1 });
        const int bar = BarCommandsMainBars(*score, 0)[0];
        // Both strands start in the same state, since the new state is worked out from the one
        // found and has to come out alike in each of them.
        for (int s = 0; s < 2; ++s) {
            ITM* item = CellFindItem(&score->StrandAt(s).CellAt(bar), ItemIsBarline);
            item->word.w = field::rst.Set(field::lnf.Set(item->word.w, c.lnf), c.rst);
        }
        ASSERT_TRUE(SetBreakAt(*score, 0, bar, c.music, true).IsOk());
        for (int s = 0; s < 2; ++s) {
            const ITM* item = CellFindItem(&score->StrandAt(s).CellAt(bar), ItemIsBarline);
            EXPECT_EQ(field::lnf.Get(item->word.w), c.newLnf);
            EXPECT_EQ(field::rst.Get(item->word.w), c.newRst);
            // The restated signature is expected only where the case ends as a music break.
            // Switching the break off must leave no such item, and with it the extra room has to
            // go.
            const bool restated = c.music && c.newRst == 1;
            EXPECT_EQ(CellFindItem(&score->StrandAt(s).CellAt(bar), ItemIsRestartTimeSignature) != nullptr, restated);
            if (c.music)
                EXPECT_EQ(CellCgap(&score->StrandAt(s).CellAt(bar)) > 0, restated) << "its room at the line's head";
        }
    }
    auto score = MakeScore({ BarCommandsStrand(2, 1) }, { 0 });
    const int bar = BarCommandsMainBars(*score, 0)[0];
    // A 3/4 change is added to the bar line's cell first. The break is still set, but a restated
    // signature beside the change would show the metre twice.
    score->StrandAt(0).CellAt(bar).AppendItem(ITM { ItemMakeTimeNumeratorChange(Time(3, 4), Time(4, 4)), ItemInfo {} });
    ASSERT_TRUE(SetBreakAt(*score, 0, bar, true, true).IsOk());
    EXPECT_EQ(field::rst.Get(CellFindItem(&score->StrandAt(0).CellAt(bar), ItemIsBarline)->word.w), 1u);
    EXPECT_EQ(CellFindItem(&score->StrandAt(0).CellAt(bar), ItemIsRestartTimeSignature), nullptr)
        << "the time change shows the metre already";
    EXPECT_FALSE(SetBreakAt(*score, 0, bar + 1, false, false).IsOk()) << "not on a bar line";
}

// Nine bars give enough bar lines for eight brackets in a row. A bracket that starts where another
// ends continues its count, and the numbers run from 1 to 7.
TEST(Brackets, AChainIsNumberedOnAndAnEighthIsRefused)
{
    auto score = MakeScore({ BarCommandsStrand(9, 1) }, { 0 });
    const std::vector<int> bars = BarCommandsMainBars(*score, 0);
    for (int n = 1; n <= 7; ++n) {
        ASSERT_TRUE(SetBracket(*score, 0, bars[static_cast<std::size_t>(n - 1)], bars[static_cast<std::size_t>(n)]));
        EXPECT_EQ(infofield::bRpt.Get(BarCommandsInfo(*score, 0, bars[static_cast<std::size_t>(n)]).w2),
            static_cast<std::uint32_t>(n));
    }
    EXPECT_FALSE(SetBracket(*score, 0, bars[7], bars[8])) << "an eighth bracket";
    // The refusal must come before anything is written, so the line that would have ended the
    // eighth bracket carries no end mark.
    EXPECT_EQ(infofield::brktE.Get(BarCommandsInfo(*score, 0, bars[8]).w2), 0u);

    EXPECT_TRUE(ClearBracket(*score, 0, bars[0], bars[1]));
    EXPECT_EQ(infofield::brktS.Get(BarCommandsInfo(*score, 0, bars[0]).w2), 0u);
    EXPECT_EQ(infofield::brktE.Get(BarCommandsInfo(*score, 0, bars[1]).w2), 0u);
    EXPECT_EQ(infofield::brktS.Get(BarCommandsInfo(*score, 0, bars[1]).w2), 1u) << "the next bracket's start stays";
}

// First time and Second time where nothing can be set: the refusal says
// why instead of doing nothing.
TEST(Brackets, WhereNothingCanBeSetTheRefusalSaysWhy)
{
    const NOTE repeatEnd = BarWord(field::rpe.Set(0u, 1u));
    // Three bars with the repeat end on the line closing the given bar, counted from zero; -1
    // matches no bar and leaves all lines plain. The cells are the same in either case, so the
    // caret cells in the table below fit every score.
    const auto barsWith = [&](int repeatEndBar) {
        StrandBuilder b(kTreble, 0, Time(4, 4));
        b.Clef(kClefTreble);
        for (int bar = 0; bar < 3; ++bar) {
            b.Note(1 + bar, kMinim).Note(1 + bar, kMinim);
            if (bar == repeatEndBar)
                b.Cell({ ITM { repeatEnd, StrandBuilder::StoredContext(kTreble, 0, Time(4, 4)) } });
            else
                b.Bar(kTreble, 0, Time(4, 4));
        }
        b.End(kTreble, 0, Time(4, 4));
        return MakeScore({ b.Build() }, { 0 });
    };
    struct Case {
        const char* where;
        bool second; // Second time, else First time
        int repeatEndBar; // -1: none
        int cell; // the caret's cell: 2 is bar 1's first note, 4 its bar line
        bool ok;
        int message;
    };
    // With the repeat end on bar 1, counted from zero, it stands at cell 7, ahead of a caret on
    // the line at cell 4, and the bracket can be set. With it on bar 0 the caret is on the repeat
    // itself, and with -1 there is none to find.
    const Case cases[] = {
        { "[ on a note", false, 1, 2, false, kMessageFirstTimeAtBarline },
        { "[ on a repeat bar line", false, 0, 4, false, kMessageFirstTimeNotAtRepeat },
        { "[ with no end repeat ahead", false, -1, 4, false, kMessageFirstTimeNoRepeatEnd },
        { "[ on a bar line before an end repeat", false, 1, 4, true, 0 },
        { "] on a note", true, 1, 2, false, kMessageSecondTimeAtBarline },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Every case gets a new view and score, so a bracket set by one case cannot be counted in
        // the next.
        FakeEditView view;
        view.doc.SetScore(barsWith(c.repeatEndBar));
        view.parts = 1;
        view.CaretCursor().MoveToCell(c.cell, 0);
        const EditResult r = c.second ? SecondTimeBracketCommand(view) : FirstTimeBracketCommand(view);
        EXPECT_EQ(r.IsOk(), c.ok);
        EXPECT_EQ(r.MessageId(), c.message);
        // A refusal has to leave the score without any bracket start; the one accepted case must
        // have made exactly one.
        int brackets = 0;
        for (const LNK& cell : view.doc.GetScore()->StrandAt(0))
            brackets += CellHasBracketStartBarline(&cell) != 0 ? 1 : 0;
        EXPECT_EQ(brackets, c.ok ? 1 : 0);
    }
}

// A final bar line and a repeat end exclude each other here: when the pass makes the last line
// final, the repeat end is what gives way.
TEST(FinalBarline, ARepeatEndOnTheLastBarLineGoesWhenItBecomesFinal)
{
    auto score = MakeScore({ BarCommandsStrand(2, 1) }, { 0 });
    const std::vector<int> bars = BarCommandsMainBars(*score, 0);
    ITM* last = CellFindItem(&score->StrandAt(0).CellAt(bars[1]), ItemIsBarline);
    last->word.w = kNewBarlineWord | 3u | 0x8u; // final with a repeat end
    BLOC range { STATE(score.get(), 0) };
    // The pass works on a range, and to reach the last bar line that range has to cover the part
    // to its end.
    range.SpanWholePart(0);
    EditingPasses passes;
    // The pass returns whether it changed something. The line was already final in style, so true
    // comes from the repeat end being taken off, and the second run below finds nothing left to
    // do.
    EXPECT_TRUE(passes.MakeFinalBarline(range));
    // The pointer taken before the pass is read again on purpose: the pass edits the word in
    // place.
    EXPECT_EQ(field::sty.Get(last->word.w), 3u);
    EXPECT_EQ(field::rpe.Get(last->word.w), 0u);
    EXPECT_FALSE(passes.MakeFinalBarline(range)) << "a plain final bar line stays";
}

// Rehearsal marks are numbered in order, so taking one out must close the gap for those behind it
// and leave those before it alone.
TEST(RemoveBars, TheMarksAfterADeletedRehearsalMarkMoveUpALetter)
{
    auto score = MakeScore({ BarCommandsStrand(4, 1) }, { 0 });
    const std::vector<int> bars = BarCommandsMainBars(*score, 0);
    // The first three bar lines get marks with the indexes 0, 1 and 2, which are the letters A, B
    // and C. The fourth stays without one, so the last check can tell a mark that moved letters
    // from one that moved bar lines.
    for (const int b : { 0, 1, 2 })
        ASSERT_TRUE(AddRehearsalMarkAt(*score, 0, bars[static_cast<std::size_t>(b)], 0, true).IsOk());
    // The index of a mark is kept in the low ten bits of the second info word. -1 stands for no
    // mark, as 0 is a valid index.
    const auto markIndex = [&](int cell) {
        const ITM* mark = CellFindItem(&score->StrandAt(0).CellAt(cell), ItemIsRehearsalMark);
        return mark != nullptr ? static_cast<int>(mark->info.w2 & 0x3FFu) : -1;
    };
    ASSERT_EQ(markIndex(bars[2]), 2);
    // Bar 2 goes, and with it its closing bar line and mark B.
    EXPECT_TRUE(RemoveBarsBetween(*score, 0, bars[0] + 1, bars[0] + 1, true, nullptr).IsOk());
    const std::vector<int> left = BarCommandsMainBars(*score, 0);
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(markIndex(left[0]), 0);
    EXPECT_EQ(markIndex(left[1]), 1) << "C became B";
    EXPECT_EQ(markIndex(left[2]), -1);
}

namespace {

// Bars of two minim rests, except those listed, which hold two minims.
Strand BarsRestStrand(int bars, std::initializer_list<int> noteBars, std::uint32_t barBits = 0, int bitsBar = -1)
{
    // Bars are counted from zero, and note bars and rest bars both take three cells, so the bar
    // lines stand at 4, 7, 10 whatever the list says. The extra bits go to the line closing the
    // one bar named, and the default of -1 names none.
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    for (int bar = 0; bar < bars; ++bar) {
        const bool notes = std::find(noteBars.begin(), noteBars.end(), bar) != noteBars.end();
        for (int n = 0; n < 2; ++n) {
            if (notes)
                b.Note(1, kMinim);
            else
                b.Rest(kMinim);
        }
        b.Bar(kTreble, 0, Time(4, 4), bar == bitsBar ? barBits : 0);
    }
    b.End(kTreble, 0, Time(4, 4));
    return b.Build();
}

// Lists the markers of multi-bar rests in cell order, a start in cell k as k and an end as -k. The
// sign tells them apart because cell 0 is the start of the part and holds neither.
std::vector<int> BarsRestMarkers(const Score& score)
{
    std::vector<int> found;
    const Strand& s = score.StrandAt(0);
    for (int k = 0; k < s.Count(); ++k) {
        if (CellHasBarsRestStart(&s.CellAt(k)))
            found.push_back(k);
        if (CellHasBarsRestEnd(&s.CellAt(k)))
            found.push_back(-k);
    }
    return found;
}

} // namespace

namespace {

// Counts the cells with at least one item that passes the test, so a cell with several matching
// items counts once.
int WholeBarItems(const Score& score, int strand, ItemTest test)
{
    int n = 0;
    for (const LNK& cell : score.StrandAt(strand))
        n += CellFindItem(&cell, test) != nullptr ? 1 : 0;
    return n;
}

} // namespace

// Whole bar repeat cannot stand in a bar that opens with a key change, nor
// be appended after one: the bar before it is in the old key.
TEST(WholeBars, ARepeatIsRefusedAfterAKeyChange)
{
    FakeEditView view;
    Score& score = OnePartView(view, MakeScore({ BarCommandsStrand(3, 1) }, { 0 }));
    const std::vector<int> bars = BarCommandsMainBars(score, 0);
    // The key change on the line at cell 7 belongs to bar 3. A repeat sign there would stand for
    // the music of bar 2, written in another key.
    score.StrandAt(0).CellAt(bars[1]).AppendItem(ITM { ItemMakeKeyChange(2, 0), ItemInfo {} });
    const int cells = score.StrandAt(0).Count();
    view.CaretCursor().MoveToCell(bars[1] + 1, 0);
    // With false the command is Whole bar repeat, with true Whole bar rest. The refusal is a beep,
    // and the cell count below shows that it leaves the strand alone.
    EXPECT_TRUE(WholeBarCommand(view, false).Beeps()) << "the bar after the key change";
    score.StrandAt(0).CellAt(bars[2]).AppendItem(ITM { ItemMakeKeyChange(0, 2), ItemInfo {} });
    // On the last cell, the end of the part, there is no bar to replace and the command would
    // append one. The line before it now carries a key change as well, so that way is closed too.
    view.CaretCursor().MoveToCell(score.StrandAt(0).Count() - 1, 0);
    EXPECT_TRUE(WholeBarCommand(view, false).Beeps()) << "appended after the key change";
    EXPECT_EQ(score.StrandAt(0).Count(), cells);
    EXPECT_EQ(WholeBarItems(score, 0, ItemIsRepeatBar), 0);

    // Bar 2 follows bar 1 with no key change between them, so here the same command works. This
    // shows that the two refusals come from the key changes and not from the score as such.
    view.CaretCursor().MoveToCell(bars[0] + 1, 0);
    EXPECT_TRUE(WholeBarCommand(view, false).IsOk()) << "bar 2 repeats bar 1";
    EXPECT_EQ(WholeBarItems(score, 0, ItemIsRepeatBar), 1);
}

// With a block, Whole bar rest fills the bars without notes; used again
// with the caret on such a bar it turns the block's whole-bar rests back.
TEST(WholeBars, OverABlockTheCommandFillsNoteFreeBarsAndTurnsThemBack)
{
    FakeEditView view;
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    // One bar of notes is followed by two bars of rests, so the command over the block has bars to
    // skip as well as bars to fill.
    b.Note(1, kMinim).Note(2, kMinim).Bar(kTreble, 0, Time(4, 4));
    b.Rest(kMinim).Rest(kMinim).Bar(kTreble, 0, Time(4, 4));
    b.Rest(kMinim).Rest(kMinim).Bar(kTreble, 0, Time(4, 4));
    b.End(kTreble, 0, Time(4, 4));
    Score& score = OnePartView(view, MakeScore({ b.Build() }, { 0 }));
    // Selects from the clef to the last bar line and puts the caret in bar 2. It must run again
    // before the second command, because replacing two minim rests by one item changes the cell
    // count and so the block's end.
    const auto selectAll = [&] {
        const Strand& s = score.StrandAt(0);
        view.Selection().Start().MoveToCell(1, 0);
        view.Selection().End().MoveToCell(s.Count() - 2, 0);
        view.block = true;
        view.CaretCursor().MoveToCell(BarCommandsMainBars(score, 0)[1] + 1, 0);
    };
    selectAll();
    // The caret's bar decides which way the command goes. Bar 2 first holds ordinary rests, so the
    // block is filled; at the second call it holds a whole-bar rest, so the block is turned back.
    ASSERT_TRUE(WholeBarCommand(view, true).IsOk());
    EXPECT_EQ(WholeBarItems(score, 0, ItemIsWholeBarRest), 2) << "the two bars of rests";
    EXPECT_EQ(WholeBarItems(score, 0, ItemIsNote), 2) << "the bar of notes stays";

    selectAll();
    ASSERT_TRUE(WholeBarCommand(view, true).IsOk());
    EXPECT_EQ(WholeBarItems(score, 0, ItemIsWholeBarRest), 0) << "turned back into rests";
    // Turning back must keep the bars themselves: three bar lines before, three after.
    EXPECT_EQ(BarCommandsMainBars(score, 0).size(), 3u);
}

// A tie is marked on the note where it ends. A bar replaced by a whole-bar
// rest takes with it the tie into the next bar (its first note loses the
// mark); a tie that ends before the bar stays.
TEST(WholeBars, TheTieOutOfTheReplacedBarGoesAndTheOneBeforeItStays)
{
    FakeEditView view;
    NOTE tiedC = NoteWord(1, kMinim);
    tiedC.w = field::tie.Set(tiedC.w, 1u);
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    // There are two ties: cell 3 is tied from cell 2 inside bar 1, and cell 8 from cell 6 across
    // the bar line. Bar 2, which is to be replaced, holds the start of the second one only.
    b.Note(1, kMinim).Cell({ StrandBuilder::Item(tiedC) }).Bar(kTreble, 0, Time(4, 4));
    b.Note(2, kMinim).Note(1, kMinim).Bar(kTreble, 0, Time(4, 4));
    b.Cell({ StrandBuilder::Item(tiedC) }).Note(3, kMinim).Bar(kTreble, 0, Time(4, 4));
    b.End(kTreble, 0, Time(4, 4));
    Score& score = OnePartView(view, MakeScore({ b.Build() }, { 0 }));
    const std::vector<int> bars = BarCommandsMainBars(score, 0);
    view.CaretCursor().MoveToCell(bars[0] + 1, 0);
    ASSERT_TRUE(WholeBarCommand(view, true).IsOk());
    // The rest takes one cell where the two notes took two, so the later bar line moves from cell
    // 7 to cell 6 and the note after it from 8 to 7.
    const std::vector<int> after = BarCommandsMainBars(score, 0);
    const auto tied = [&](int cell) { return field::tie.Get(score.StrandAt(0).CellAt(cell).item.word.w) != 0; };
    EXPECT_TRUE(tied(after[0] - 1)) << "the tie inside bar 1 stays";
    EXPECT_FALSE(tied(after[1] + 1)) << "the note after the rest is tied from nothing";
}

// A bar inside a multi-bar rest is left alone.
TEST(WholeBars, ABarInsideAMultiBarRestIsRefused)
{
    FakeEditView view;
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    for (int bar = 0; bar < 3; ++bar)
        b.Rest(kMinim).Rest(kMinim).Bar(kTreble, 0, Time(4, 4));
    b.End(kTreble, 0, Time(4, 4));
    Score& score = OnePartView(view, MakeScore({ b.Build() }, { 0 }));
    // All three bars are joined into one multi-bar rest. The cell count is taken after this, as
    // the markers add cells of their own.
    ASSERT_EQ(MakeBarsRests(score, 0, 1, score.StrandAt(0).Count() - 2), 1);
    const int cells = score.StrandAt(0).Count();
    view.CaretCursor().MoveToCell(BarCommandsMainBars(score, 0)[0] + 1, 0);
    // Replacing one bar would break the run that the two markers enclose, so the command beeps
    // even though the bar has no notes.
    EXPECT_TRUE(WholeBarCommand(view, true).Beeps());
    EXPECT_EQ(score.StrandAt(0).Count(), cells);
    EXPECT_EQ(WholeBarItems(score, 0, ItemIsWholeBarRest), 0);
}

// Joining only adds a marker before the first rest and one after the last; the rests and bar lines
// between them stay, and so do all time positions.
TEST(BarsRests, ARunOfRestBarsIsJoinedUpToTheFirstBarWithNotes)
{
    // The fourth bar has notes. The three rest bars before it form a run, and the fifth is a rest
    // bar too but stands alone, so exactly one run is made.
    auto score = MakeScore({ BarsRestStrand(5, { 3 }) }, { 0 });
    const std::vector<int> positions = BarCommandsBarTimes(*score, 0);
    const int last = score->StrandAt(0).Count() - 1;

    EXPECT_EQ(MakeBarsRests(*score, 0, 2, last), 1);

    const std::vector<int> markers = BarsRestMarkers(*score);
    // The size is asserted before the entries are read. The start marker comes first, as a
    // positive index, and the end marker second, as a negative one.
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0], 2) << "before the first rest";
    const std::vector<int> bars = BarCommandsMainBars(*score, 0);
    // The start marker at cell 2 moves the third bar line from 10 to 11 and the end marker moves
    // it to 12, so the end marker is at 11, just inside the third bar.
    EXPECT_EQ(-markers[1], bars[2] - 1) << "after the last rest of bar 3";
    EXPECT_EQ(BarCommandsBarTimes(*score, 0), positions) << "the bars keep their times";
    // The second bar line lies between the markers. The fourth closes the bar with notes and is
    // outside.
    EXPECT_TRUE(InsideBarsRest(*score, 0, bars[1]));
    EXPECT_FALSE(InsideBarsRest(*score, 0, bars[3]));

    // The same bars again: separate bars as before.
    EXPECT_EQ(RemoveBarsRests(*score, 0, bars[1], bars[1]), 2);
    EXPECT_TRUE(BarsRestMarkers(*score).empty());
    EXPECT_EQ(score->StrandAt(0).Count(), last + 1);
    EXPECT_EQ(BarCommandsBarTimes(*score, 0), positions);
}

TEST(BarsRests, RunsStopAtMarkedBarLinesAndNeedTwoBarsAndOnePart)
{
    // A repeat end after bar 2 splits four rest bars into two runs.
    {
        // The bit 0x8 on the second bar line is a repeat end, which a player has to see. Joining
        // across it would hide it, so bars 1 and 2 make one run and bars 3 and 4 another.
        auto score = MakeScore({ BarsRestStrand(4, {}, 0x8u, 1) }, { 0 });
        EXPECT_EQ(MakeBarsRests(*score, 0, 2, score->StrandAt(0).Count() - 1), 2);
    }
    // A lone rest bar between note bars stays.
    {
        // The middle bar is the only one of rests, and a run needs at least two bars. The result
        // is 0 and no marker is placed.
        auto score = MakeScore({ BarsRestStrand(3, { 0, 2 }) }, { 0 });
        EXPECT_EQ(MakeBarsRests(*score, 0, 2, score->StrandAt(0).Count() - 1), 0);
        EXPECT_TRUE(BarsRestMarkers(*score).empty());
    }
    // Two parts: never.
    {
        // The bars would all qualify in a score of one part. The second part alone makes the
        // command return 0.
        auto score = MakeScore({ BarsRestStrand(3, {}), BarsRestStrand(3, {}) }, { 0, 1 });
        EXPECT_EQ(MakeBarsRests(*score, 0, 2, score->StrandAt(0).Count() - 1), 0);
    }
    // A content code: rests only 0, a clef change before them 1, a note 7.
    {
        auto score = MakeScore({ BarsRestStrand(2, { 1 }) }, { 0 });
        const std::vector<int> bars = BarCommandsMainBars(*score, 0);
        // The two calls take one bar each, from the cell before its music to its closing line:
        // cells 1 to 4 for the bar of rests, cells 4 to 7 for the bar of notes.
        EXPECT_EQ(BarsRestContent(score->StrandAt(0), 1, bars[0]), 0);
        EXPECT_EQ(BarsRestContent(score->StrandAt(0), bars[0], bars[1]), 7);
    }
}

// Four bars are joined, and the markers stand in the first and the last of them. Removing the
// second touches neither marker, yet the multi-bar rest is undone, so what is left is three plain
// rest bars.
TEST(BarsRests, DeletingBarsInsideAMultiBarRestSeparatesItFirst)
{
    auto score = MakeScore({ BarsRestStrand(4, {}) }, { 0 });
    ASSERT_EQ(MakeBarsRests(*score, 0, 2, score->StrandAt(0).Count() - 1), 1);
    // The markers have already shifted the cells, so the bar lines have to be looked up after the
    // joining.
    const std::vector<int> bars = BarCommandsMainBars(*score, 0);
    EXPECT_TRUE(RemoveBarsBetween(*score, 0, bars[0] + 1, bars[0] + 1, true, nullptr).IsOk());
    EXPECT_TRUE(BarsRestMarkers(*score).empty()) << "no marker left without its partner";
    EXPECT_EQ(BarCommandsBarTimes(*score, 0), (std::vector<int> { 64, 128, 192 }));
}

TEST(InsertBars, AutomaticBarNumbersCountTheNewBars)
{
    // With an interval of 2 every second bar line shows a number. In a list counted from zero that
    // is entry 1 for two bars, and entries 1 and 3 for four.
    auto score = MakeScore({ BarCommandsStrand(2, 1) }, { 0 });
    SetBarNumberInterval(*score, 2);
    // Setting the interval is followed by an explicit renumbering to write the numbers into the
    // bar lines. After the insertion below the test calls nothing of the kind, so inserting bars
    // has to renumber by itself.
    RenumberBars(*score);
    const auto shown = [&]() {
        std::vector<int> numbered;
        const std::vector<int> bars = BarCommandsMainBars(*score, 0);
        for (std::size_t b = 0; b < bars.size(); ++b)
            if (BarInfoShowsNumber(&BarCommandsInfo(*score, 0, bars[b])))
                numbered.push_back(static_cast<int>(b));
        return numbered;
    };
    ASSERT_EQ(shown(), (std::vector<int> { 1 }));
    ASSERT_EQ(InsertBarsAt(*score, 0, 2, 2, false, Time(4, 4)), 2);
    EXPECT_EQ(shown(), (std::vector<int> { 1, 3 }));
}

namespace {

// One 4/4 bar per strand of the values given (a closing bar line and the end
// of the part after it unless `open`).
Strand ExtraBarlineStrand(std::initializer_list<int> values, bool open = false)
{
    // Notes start at cell 2 with each one a step higher than the last, so the two pieces of a
    // split note can be recognised by their equal pitch. The values need not fill the bar, which
    // the tests of a short strand use.
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    int pitch = 1;
    for (const int v : values)
        b.Note(pitch++, v);
    if (!open)
        b.Bar(kTreble, 0, Time(4, 4));
    b.End(kTreble, 0, Time(4, 4));
    return b.Build();
}

// The cell of the strand's first extra bar line, or -1 when it has none. Main bar lines are not
// found by this.
int ExtraBarlineCell(const Score& score, int strand)
{
    const Strand& s = score.StrandAt(strand);
    for (int k = 0; k < s.Count(); ++k)
        if (LNK::FindExtraBarline(&s.CellAt(k)) != 0)
            return k;
    return -1;
}

} // namespace

TEST(ExtraBarline, ANoteAcrossThePointIsSplitIntoTiedPiecesOnlyWhenDone)
{
    // Crotchets over a minim and a minim: beat 2 cuts the first minim.
    auto score = MakeScore({ ExtraBarlineStrand({ kCrotchet, kCrotchet, kCrotchet, kCrotchet }),
                               ExtraBarlineStrand({ kMinim, kMinim }) },
        { 0, 1 });
    const int lower = score->StrandAt(1).Count();
    int flags = -1;
    // The place is given twice over: cell 3 in strand 0, and 16 units from the start of the bar
    // for the other strands. The check reports in the flags what would have to be split, so that
    // the user can be asked first.
    ASSERT_TRUE(InsertExtraBarlineAt(*score, 0, 3, 16, false, &flags).IsOk());
    EXPECT_EQ(flags, kSplitNote);
    EXPECT_EQ(score->StrandAt(1).Count(), lower) << "the check changes nothing";
    EXPECT_EQ(ExtraBarlineCell(*score, 1), -1);

    int at = -1;
    int end = -1;
    // Now the change is made, and the last two results name the extra bar line's cell in the
    // caret's strand and the main bar line that closes the bar.
    ASSERT_TRUE(InsertExtraBarlineAt(*score, 0, 3, 16, true, nullptr, &at, &end).IsOk());
    EXPECT_EQ(at, 3) << "before the second crotchet";
    EXPECT_TRUE(CellHasMainBarline(&score->StrandAt(0).CellAt(end)));
    const Strand& minims = score->StrandAt(1);
    // The lower strand now reads: first piece in cell 2, extra bar line in 3, second piece in 4,
    // untouched minim in 5, closing line in 6, which is the bar + 3 used below.
    const int bar = ExtraBarlineCell(*score, 1);
    ASSERT_EQ(bar, 3);
    const LNK& first = minims.CellAt(2);
    const LNK& second = minims.CellAt(4);
    // The minim of 32 units is cut at 16, so both pieces last 16 and the music keeps its length.
    // The tie is marked on the later piece, where it ends.
    EXPECT_EQ(CellDuration(&first), 16);
    EXPECT_EQ(CellDuration(&second), 16);
    EXPECT_EQ(field::tie.Get(first.item.word.w), 0u);
    EXPECT_EQ(field::tie.Get(second.item.word.w), 1u) << "the second piece is tied from the first";
    EXPECT_EQ(field::scl.Get(first.item.word.w), field::scl.Get(second.item.word.w)) << "one pitch";
    // Both extra bar lines stand at one position, and so do the closing ones.
    const std::vector<int> upper = CellPositions(score->StrandAt(0));
    const std::vector<int> lowerPos = CellPositions(minims);
    EXPECT_EQ(upper[static_cast<std::size_t>(at)], lowerPos[static_cast<std::size_t>(bar)]);
    EXPECT_EQ(upper[static_cast<std::size_t>(end)], lowerPos[static_cast<std::size_t>(bar + 3)]) << "closing bar lines";
    EXPECT_GE(upper[static_cast<std::size_t>(end)] - upper[2], 64) << "room for the bar's music";

    // A second bar line at the same point is refused and changes nothing.
    const int cells = minims.Count();
    // Cell at + 1 is the crotchet right after the new line, so it is still the point 16 units into
    // the bar, and a second line there would enclose nothing.
    const EditResult again = InsertExtraBarlineAt(*score, 0, at + 1, 16, true, nullptr);
    EXPECT_FALSE(again.IsOk());
    EXPECT_TRUE(again.Beeps());
    EXPECT_EQ(minims.Count(), cells);
}

// The same split without a bar line (a tempo change's way to one point in
// every strand): the minim is cut into tied crotchets, no bar line goes in,
// the boundary is the second piece, and a point at an extra bar line
// already there is no obstacle.
TEST(ExtraBarline, SplittingWithoutABarlineLeavesTheStrandsMeetingAtThePoint)
{
    auto score = MakeScore({ ExtraBarlineStrand({ kCrotchet, kCrotchet, kCrotchet, kCrotchet }),
                               ExtraBarlineStrand({ kMinim, kMinim }) },
        { 0, 1 });
    int flags = -1;
    ASSERT_TRUE(SplitStrandsAt(*score, 0, 3, 16, false, &flags).IsOk());
    EXPECT_EQ(flags, kSplitNote);
    int boundary = -1;
    // No bar line marks the place in this case, so the command returns the boundary cell for the
    // caller to put its own item on.
    ASSERT_TRUE(SplitStrandsAt(*score, 0, 3, 16, true, nullptr, &boundary).IsOk());
    EXPECT_EQ(boundary, 3) << "the second crotchet of the caret's strand";
    EXPECT_EQ(ExtraBarlineCell(*score, 0), -1);
    EXPECT_EQ(ExtraBarlineCell(*score, 1), -1);
    const Strand& lower = score->StrandAt(1);
    // Without a line between them the two pieces stand in neighbouring cells, 2 and 3, instead of
    // 2 and 4.
    ASSERT_TRUE(CellHasNote(&lower.CellAt(2)) && CellHasNote(&lower.CellAt(3)));
    EXPECT_EQ(CellDuration(&lower.CellAt(2)), 16);
    EXPECT_EQ(CellDuration(&lower.CellAt(3)), 16);
    EXPECT_EQ(field::tie.Get(lower.CellAt(2).item.word.w), 0u);
    EXPECT_EQ(field::tie.Get(lower.CellAt(3).item.word.w), 1u);
    EXPECT_EQ(CellPositions(score->StrandAt(0))[3], CellPositions(lower)[3]) << "both meet at the point";

    // With everything meeting already nothing is split; a bar line at the
    // point does not refuse it.
    auto barred = MakeScore({ ExtraBarlineStrand({ kCrotchet, kCrotchet, kCrotchet, kCrotchet }),
                                ExtraBarlineStrand({ kMinim, kMinim }) },
        { 0, 1 });
    // The line goes in after two crotchets, 32 units into the bar, where the lower strand changes
    // from one minim to the next. The call that follows asks for a split at that same point.
    ASSERT_TRUE(InsertExtraBarlineAt(*barred, 0, 4, 32, true, nullptr).IsOk());
    const int cells = barred->StrandAt(1).Count();
    flags = -1;
    ASSERT_TRUE(SplitStrandsAt(*barred, 0, 4, 32, true, &flags).IsOk());
    // The flags start at -1, so 0 shows that the command really reported that nothing needs
    // splitting.
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(barred->StrandAt(1).Count(), cells);
}

TEST(ExtraBarline, WhatThePointFallsInDecidesTheQuestionAndTheRefusals)
{
    // The check runs against an upper strand of four crotchets, and only the lower strand and the
    // point vary. Flags count only where the check succeeds, messages in all cases.
    struct Case {
        const char* name;
        std::initializer_list<int> lower;
        bool open;
        int time;
        bool ok;
        int flags;
        int message;
    };
    // In the last case the lower strand holds 16 units and ends, but the point is at 32. The upper
    // strand's bar has a closing line, so this is no open last bar in which the lower strand could
    // be filled up, and the check fails with a message.
    const Case cases[] = {
        { "between notes everywhere", { kMinim, kMinim }, false, 32, true, 0, 0 },
        { "inside a minim", { kMinim, kMinim }, false, 16, true, kSplitNote, 0 },
        { "the other strand ends before the point", { kCrotchet }, true, 32, false, 0, kMsgEndOfMusicSeekingBarline },
    };
    for (const Case& c : cases) {
        auto score = MakeScore(
            { ExtraBarlineStrand({ kCrotchet, kCrotchet, kCrotchet, kCrotchet }), ExtraBarlineStrand(c.lower, c.open) },
            { 0, 1 });
        int flags = -1;
        // Crotchets start at cell 2 and last 16 units each, so a point at 16 is cell 3 and one at
        // 32 is cell 4.
        const int cell = 2 + c.time / 16;
        const EditResult result = InsertExtraBarlineAt(*score, 0, cell, c.time, false, &flags);
        EXPECT_EQ(result.IsOk(), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(flags, c.flags) << c.name;
        }
        EXPECT_EQ(result.MessageId(), c.message) << c.name;
    }

    // A point inside a triplet asks about multiplets: the triplet is cut as
    // one note, a crotchet on its first pitch split into tied quavers.
    StrandBuilder triplet(kTreble, 0, Time(4, 4));
    triplet.Clef(kClefTreble).MultipletStart(3, 2, kQuaver).Note(1, kQuaver, 0).Note(2, kQuaver, 5).Note(3, kQuaver, 5);
    triplet.MultipletEnd(3, 2, kQuaver, 6).Note(4, kMinim).Note(5, kCrotchet).Bar(kTreble, 0, Time(4, 4));
    triplet.End(kTreble, 0, Time(4, 4));
    // The upper strand needs quavers to have a boundary 8 units into the bar, which is in the
    // middle of the lower strand's triplet.
    auto cut = MakeScore(
        { ExtraBarlineStrand({ kQuaver, kQuaver, kQuaver, kQuaver, kQuaver, kQuaver, kQuaver, kQuaver }), triplet.Build() },
        { 0, 1 });
    int tripletFlags = -1;
    ASSERT_TRUE(InsertExtraBarlineAt(*cut, 0, 3, 8, false, &tripletFlags).IsOk());
    EXPECT_EQ(tripletFlags, kSplitMultiplet);
    EXPECT_EQ(ExtraBarlineCell(*cut, 1), -1) << "the check changes nothing";
    ASSERT_TRUE(InsertExtraBarlineAt(*cut, 0, 3, 8, true, nullptr).IsOk());
    EXPECT_EQ(ExtraBarlineCell(*cut, 0), 3) << "between the quavers";
    // The triplet's five cells are replaced by one crotchet of 16 units, which is then split at 8.
    // That gives a quaver in cell 2, the line in 3, the tied quaver in 4 and the old minim in 5.
    const Strand& cutLower = cut->StrandAt(1);
    for (int k = 0; k < cutLower.Count(); ++k)
        EXPECT_EQ(CellHasMultipletBoundary(&cutLower.CellAt(k)), 0) << "no multiplet marker left at " << k;
    // The line's cell is asserted before the pieces around it are read, as their cell numbers
    // depend on it.
    ASSERT_EQ(ExtraBarlineCell(*cut, 1), 3);
    EXPECT_EQ(CellDuration(&cutLower.CellAt(2)), 8);
    EXPECT_EQ(CellDuration(&cutLower.CellAt(4)), 8);
    EXPECT_EQ(field::tie.Get(cutLower.CellAt(2).item.word.w), 0u);
    EXPECT_EQ(field::tie.Get(cutLower.CellAt(4).item.word.w), 1u);
    EXPECT_EQ(field::scl.Get(cutLower.CellAt(2).item.word.w), 1u) << "the triplet's first pitch";
    EXPECT_EQ(field::scl.Get(cutLower.CellAt(4).item.word.w), 1u);
    EXPECT_EQ(CellDuration(&cutLower.CellAt(5)), 32) << "the minim after it is untouched";
    EXPECT_EQ(CellPositions(cut->StrandAt(0))[static_cast<std::size_t>(ExtraBarlineCell(*cut, 0))],
        CellPositions(cutLower)[3]);
    // After the triplet the point is a boundary in both strands.
    auto after = MakeScore({ ExtraBarlineStrand({ kCrotchet, kCrotchet, kCrotchet, kCrotchet }), triplet.Build() }, { 0, 1 });
    // At 16 units the triplet has just ended, so it stays whole. The line must come behind its
    // closing marker in cell 6, since in front of it the group would be cut from its own end.
    ASSERT_TRUE(InsertExtraBarlineAt(*after, 0, 3, 16, true, nullptr).IsOk());
    EXPECT_EQ(ExtraBarlineCell(*after, 1), 7) << "after the triplet's closing marker";

    // A rest across the point asks for rests; a ghost rest is split without
    // asking.
    for (const bool ghost : { false, true }) {
        StrandBuilder b(kTreble, 0, Time(4, 4));
        b.Clef(kClefTreble);
        NOTE rest = RestWord(kMinim);
        // The ghost rest gets 32 units, as long as the minim rest it replaces, so the two runs
        // differ in the kind of rest and not in the timing.
        if (ghost)
            ItemMakeGhostRestOfDuration(&rest, 32);
        b.Cell({ StrandBuilder::Item(rest) }).Rest(kMinim).Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
        auto score = MakeScore({ ExtraBarlineStrand({ kCrotchet, kCrotchet, kCrotchet, kCrotchet }), b.Build() }, { 0, 1 });
        int flags = -1;
        ASSERT_TRUE(InsertExtraBarlineAt(*score, 0, 3, 16, false, &flags).IsOk());
        // The two kinds have separate flags, which lets a caller ask about visible rests and leave
        // hidden ones to be split without a question.
        EXPECT_EQ(flags, ghost ? kSplitGhostRest : kSplitRest);
        ASSERT_TRUE(InsertExtraBarlineAt(*score, 0, 3, 16, true, nullptr).IsOk());
        EXPECT_EQ(ExtraBarlineCell(*score, 1), 3);
        EXPECT_EQ(CellDuration(&score->StrandAt(1).CellAt(4)), 16);
        // The second piece keeps the kind of the rest it was cut from: splitting a hidden rest
        // must not make one appear on the page, nor the reverse.
        EXPECT_EQ(CellHasGhostRest(&score->StrandAt(1).CellAt(4)) != 0, ghost);
    }
}

TEST(ExtraBarline, InTheLastBarAStrandEndingShortIsPaddedUpToThePoint)
{
    // Both bars open (the last bar of the music); the second strand holds one
    // crotchet, the bar line goes at beat 3.
    auto score = MakeScore({ ExtraBarlineStrand({ kCrotchet, kCrotchet, kCrotchet, kCrotchet }, true),
                               ExtraBarlineStrand({ kCrotchet }, true) },
        { 0, 1 });
    int flags = -1;
    // The lower strand ends after 16 units and the point is at 32, as in the refused case above,
    // but here neither bar has a closing line. Flags of 0 mean that no note or rest has to be cut.
    ASSERT_TRUE(InsertExtraBarlineAt(*score, 0, 4, 32, false, &flags).IsOk());
    EXPECT_EQ(flags, 0);
    // The four cells are the start of the part, the clef, the crotchet and the end of the part, so
    // no padding has been added yet.
    EXPECT_EQ(score->StrandAt(1).Count(), 4) << "the check pads nothing";
    ASSERT_TRUE(InsertExtraBarlineAt(*score, 0, 4, 32, true, nullptr).IsOk());
    const Strand& lower = score->StrandAt(1);
    const int bar = ExtraBarlineCell(*score, 1);
    // At least one padding cell must stand between the crotchet in cell 2 and the line. The number
    // of cells is left open, and only their kind and total length are checked.
    ASSERT_GE(bar, 4);
    EXPECT_TRUE(CellHasEndOfPart(&lower.CellAt(bar + 1))) << "the bar line closes the padded music";
    int padded = 0;
    for (int k = 3; k < bar; ++k) {
        EXPECT_NE(CellHasGhostRest(&lower.CellAt(k)), 0) << "hidden padding at " << k;
        padded += CellDuration(&lower.CellAt(k));
    }
    // The padding fills just the gap: 32 - 16 = 16 units. Both extra bar lines then fall on the
    // same position.
    EXPECT_EQ(padded, 16);
    EXPECT_EQ(CellPositions(score->StrandAt(0))[static_cast<std::size_t>(ExtraBarlineCell(*score, 0))],
        CellPositions(lower)[static_cast<std::size_t>(bar)]);
}

TEST(ExtraBarline, StructuralItemsAtThePointGatherIntoTheBarLineCell)
{
    NOTE bassChange;
    ItemMakeClefChange(&bassChange, ClefFromCode(kClefBass));
    NOTE altoChange;
    ItemMakeClefChange(&altoChange, ClefFromCode(kClefAlto));
    struct Case {
        const char* name;
        std::vector<NOTE> cells; // cells of their own standing at beat 2
        int gathered; // items that join the bar line
        int left; // cells that stay between the bar line and the note
    };
    // The changes stand in their own cells between the first note and the second, right where the
    // line goes. In the last case the bass change and the alto change are of one kind, so one
    // joins the line and the other keeps a cell after it.
    const Case cases[] = {
        { "a clef change", { bassChange }, 1, 0 },
        { "a key change", { NOTE(kKeyChangeZero + 1) }, 1, 0 },
        { "two clef changes: one of a kind joins", { bassChange, altoChange }, 1, 1 },
    };
    for (const Case& c : cases) {
        StrandBuilder b(kTreble, 0, Time(4, 4));
        b.Clef(kClefTreble).Note(1, kCrotchet);
        for (const NOTE& w : c.cells)
            b.Cell({ StrandBuilder::Item(w) });
        b.Note(2, kCrotchet).Note(3, kMinim).Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
        auto score = MakeScore({ ExtraBarlineStrand({ kCrotchet, kCrotchet, kCrotchet, kCrotchet }), b.Build() }, { 0, 1 });
        // The cell count before the insertion, against which both the new line and the cells that
        // were absorbed are reckoned below.
        const int count = score->StrandAt(1).Count();
        ASSERT_TRUE(InsertExtraBarlineAt(*score, 0, 3, 16, true, nullptr).IsOk()) << c.name;
        const Strand& lower = score->StrandAt(1);
        const int bar = ExtraBarlineCell(*score, 1);
        ASSERT_EQ(bar, 3) << c.name;
        int items = 0;
        // Walks the chain of items in the line's cell: the bar line itself plus what joined it,
        // which makes 2 in all three cases.
        for (const CPT* node = &lower.CellAt(bar); node != nullptr; node = node->next)
            ++items;
        EXPECT_EQ(items, 1 + c.gathered) << c.name;
        // The line adds one cell and each gathered item removes the one it stood in, so in these
        // cases the count comes out unchanged at count + 1 - 1.
        EXPECT_EQ(lower.Count(), count + 1 - c.gathered) << c.name;
        EXPECT_NE(CellHasNote(&lower.CellAt(bar + 1 + c.left)), 0) << c.name;
        // In the upper strand the line is in cell 3 and the second crotchet in cell 4. The lower
        // strand's second note must share its position even when a leftover clef change stands
        // between the line and the note.
        EXPECT_EQ(CellPositions(lower)[static_cast<std::size_t>(bar + 1 + c.left)],
            CellPositions(score->StrandAt(0))[4])
            << c.name << ": the note keeps its position";
    }
}

TEST(ExtraBarline, ABeamedGroupAcrossThePointLosesTheJoinsOfItsRestsThere)
{
    // Quaver, rest | rest, quaver joined as one group; the bar line goes at
    // beat 2, between the rests.
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kQuaver).Rest(kQuaver).Rest(kQuaver).Note(2, kQuaver).Note(3, kMinim);
    b.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    Strand lowerStrand = b.Build();
    // A cell's join reaches to the next cell, so setting it on cells 2, 3 and 4 links the quaver,
    // both rests and the last quaver into one group. It is done on the strand before the score is
    // made from it.
    for (int k = 2; k <= 4; ++k)
        CellSetTjn(&lowerStrand.CellAt(k), 1);
    auto score = MakeScore({ ExtraBarlineStrand({ kCrotchet, kCrotchet, kCrotchet, kCrotchet }), lowerStrand }, { 0, 1 });
    ASSERT_TRUE(InsertExtraBarlineAt(*score, 0, 3, 16, true, nullptr).IsOk());
    const Strand& lower = score->StrandAt(1);
    // The line takes cell 4, so the second rest moves to cell 5 and the last quaver to cell 6.
    ASSERT_EQ(ExtraBarlineCell(*score, 1), 4);
    EXPECT_EQ(CellTjn(&lower.CellAt(2)), 1) << "the first quaver keeps its join";
    // The first rest had its join across the new line and must lose it. The second rest loses its
    // own as well, though the quaver it was joined to is on the same side, while the join between
    // the first quaver and the first rest stays.
    EXPECT_EQ(CellTjn(&lower.CellAt(3)), 0) << "the rest before the bar line";
    EXPECT_EQ(CellTjn(&lower.CellAt(5)), 0) << "the rest after it";
}
