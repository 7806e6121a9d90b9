#include "notation/commands/accidentals.h"
#include "notation/commands/editing_passes.h"
#include "notation/commands/pitch_change_commands.h"
#include "notation/commands/clipboard_commands.h"
#include "fake_edit_view.h"

#include "notation/formatting/tests/passes_fixtures.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_info.h"

#include <gtest/gtest.h>

using namespace passes;

namespace {

constexpr int kF = 4; // degree fa

NOTE Pitch(int degree, int acc, int octave = 4, bool tied = false)
{
    NOTE w = NoteWord(degree, kCrotchet, octave);
    w.w = field::acc.Set(w.w, static_cast<std::uint32_t>(acc));
    if (tied)
        w.w = field::tie.Set(w.w, 1u);
    return w;
}

// The note cells of strand 0, in order.
std::vector<LNK*> NoteCells(Score& score, int part = 0)
{
    std::vector<LNK*> cells;
    Strand& strand = score.StrandAt(part);
    for (int k = 0; k < strand.Count(); ++k) {
        LNK* cell = &strand.CellAt(k);
        if (ItemIsNote(&cell->item.word))
            cells.push_back(cell);
    }
    return cells;
}

std::vector<int> Drawn(Score& score, int part = 0)
{
    std::vector<int> drawn;
    for (LNK* cell : NoteCells(score, part))
        drawn.push_back(static_cast<int>(infofield::drAc.Get(cell->item.info.w1)));
    return drawn;
}

std::unique_ptr<Score> OneStrand(const std::vector<std::vector<NOTE>>& bars)
{
    return MakeScore({ Bars(bars) }, { 0 });
}

} // namespace

TEST(AccidentalPass, SignHoldsForTheBarAndReturnsAfterTheBarLine)
{
    auto score = OneStrand({ { Pitch(kF, 1), Pitch(kF, 1), Pitch(kF, 0), Pitch(kF, 0) }, { Pitch(kF, 1), Pitch(2, 0) } });
    BLOC range = WholeScore(*score);
    EXPECT_TRUE(FormatAccidentals(range, 0, -1, kAccidentalsDropOptional, true));
    // F sharp, repeat, natural, natural again, next bar F sharp again.
    EXPECT_EQ(Drawn(*score), (std::vector<int> { 1, 0, 1, 0, 1, 0 }));
    EXPECT_FALSE(FormatAccidentals(range, 0, -1, kAccidentalsDropOptional, true));
}

TEST(AccidentalPass, DryRunChangesNothingAndOptionalSignsFollowTheFlags)
{
    auto score = OneStrand({ { Pitch(kF, 1), Pitch(kF, 1), Pitch(2, 0) } });
    BLOC range = WholeScore(*score);
    EXPECT_TRUE(FormatAccidentals(range, 0, -1, 0, false));
    EXPECT_EQ(Drawn(*score), (std::vector<int> { 0, 0, 0 }));
    // Flag 4: every note draws one; flag 0 keeps them; flag 2 drops them.
    EXPECT_TRUE(FormatAccidentals(range, 0, -1, kAccidentalsShowOptional, true));
    EXPECT_EQ(Drawn(*score), (std::vector<int> { 1, 1, 1 }));
    EXPECT_FALSE(FormatAccidentals(range, 0, -1, 0, true));
    EXPECT_TRUE(FormatAccidentals(range, 0, -1, kAccidentalsDropOptional, true));
    EXPECT_EQ(Drawn(*score), (std::vector<int> { 1, 0, 0 }));
}

TEST(AccidentalPass, FiltersLimitTheNotesTouched)
{
    auto score = OneStrand({ { Pitch(kF, 0, 4), Pitch(kF, 0, 5), Pitch(2, 0, 4) } });
    BLOC range = WholeScore(*score);
    EXPECT_TRUE(FormatAccidentals(range, kF, 5, kAccidentalsShowOptional, true));
    EXPECT_EQ(Drawn(*score), (std::vector<int> { 0, 1, 0 }));
}

TEST(AccidentalPass, OctaveRuleShowsTheSignAgainInAnotherOctave)
{
    for (int flags : { kAccidentalsDropOptional, kAccidentalsDropOptional | kAccidentalsOctaveRule }) {
        auto score = OneStrand({ { Pitch(kF, 1, 4), Pitch(kF, 1, 5) } });
        BLOC range = WholeScore(*score);
        FormatAccidentals(range, 0, -1, flags, true);
        const int second = (flags & kAccidentalsOctaveRule) ? 1 : 0;
        EXPECT_EQ(Drawn(*score), (std::vector<int> { 1, second })) << flags;
    }
}

TEST(AccidentalPass, TiedNoteFollowsTheNoteBeforeItAcrossTheBarLine)
{
    auto score = OneStrand({ { Pitch(kF, 1) }, { Pitch(kF, 1, 4, true), Pitch(kF, 0, 4, true) } });
    BLOC range = WholeScore(*score);
    FormatAccidentals(range, 0, -1, kAccidentalsDropOptional, true);
    // Tied from a sharp: no sign after the bar line. A tied natural after a
    // sharp shows one although the bar state (natural) would not ask for it.
    EXPECT_EQ(Drawn(*score), (std::vector<int> { 1, 0, 1 }));
}

TEST(ChromaticStep, SharpenOnceThenNothingMoreToDo)
{
    auto score = OneStrand({ { Pitch(kF, 0), Pitch(kF, 0) } });
    const std::vector<LNK*> cells = NoteCells(*score);
    BLOC range = WholeScore(*score);
    EXPECT_TRUE(ChromaticStep(range, kChromaticSharpen, 0, -1, false));
    EXPECT_EQ(field::acc.Get(cells[0]->item.word.w), 0u);
    EXPECT_TRUE(ChromaticStep(range, kChromaticSharpen, 0, -1, true));
    EXPECT_EQ(field::acc.Get(cells[0]->item.word.w), 1u);
    EXPECT_EQ(field::acc.Get(cells[1]->item.word.w), 1u);
    EXPECT_EQ(Drawn(*score), (std::vector<int> { 1, 0 }));
    BLOC again = WholeScore(*score);
    EXPECT_FALSE(ChromaticStep(again, kChromaticSharpen, 0, -1, false));
    EXPECT_TRUE(ChromaticStep(again, kChromaticFlatten, 0, -1, true));
    EXPECT_EQ(field::acc.Get(cells[0]->item.word.w), 0u);
    EXPECT_EQ(Drawn(*score), (std::vector<int> { 0, 0 }));
}

TEST(AccidentalPass, SecondVoiceTakesTheSignForLaterNotesButNotAtTheSameTime)
{
    auto score = MakeScore({ Bars({ { Pitch(kF, 1), Pitch(2, 0) } }), Bars({ { Pitch(kF, 0), Pitch(kF, 0) } }) }, { 0, 0 });
    BLOC range = WholeScore(*score);
    FormatAccidentals(range, 0, -1, kAccidentalsDropOptional, true);
    EXPECT_EQ(Drawn(*score, 0), (std::vector<int> { 1, 0 }));
    EXPECT_EQ(Drawn(*score, 1), (std::vector<int> { 0, 1 }));
}

TEST(AccidentalPass, ScopeOfOneStrandStillWalksItsWholeStaveAndNoOther)
{
    auto score = MakeScore({ Bars({ { Pitch(kF, 1), Pitch(2, 0) } }), Bars({ { Pitch(kF, 0), Pitch(kF, 0) } }),
                               Bars({ { Pitch(kF, 1) } }) },
        { 0, 0, 1 });
    BLOC range = WholeScore(*score);
    range.SelectStrand(1);
    range.ScopeCurrentStrandOnly();
    FormatAccidentals(range, 0, -1, kAccidentalsDropOptional, true);
    EXPECT_EQ(Drawn(*score, 0), (std::vector<int> { 1, 0 }));
    EXPECT_EQ(Drawn(*score, 1), (std::vector<int> { 0, 1 }));
    EXPECT_EQ(Drawn(*score, 2), (std::vector<int> { 0 }));
    EXPECT_EQ(range.Start().CurrentStrand(), 1);
}

TEST(AccidentalPass, InstalledAsThePipelinesPass)
{
    EditingPasses passes;
    FormattingServices* previous = InstallFormattingServices(&passes);
    auto score = OneStrand({ { Pitch(kF, 1), Pitch(kF, 1) } });
    BLOC range = WholeScore(*score);
    EXPECT_TRUE(ActiveFormattingServices().FormatAccidentals(range, 0, -1, kAccidentalsDropOptional, 1));
    EXPECT_EQ(Drawn(*score), (std::vector<int> { 1, 0 }));
    InstallFormattingServices(previous);
}

namespace {

// A strand of one bar whose cells are the given two-note chords (highest first).
std::unique_ptr<Score> ChordBar(const std::vector<std::pair<NOTE, NOTE>>& chords)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    for (const auto& [high, low] : chords)
        b.Cell({ StrandBuilder::Item(high), StrandBuilder::Item(low) });
    b.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    return MakeScore({ b.Build() }, { 0 });
}

// The drAc of every note of the strand's note cells, chord by chord.
std::vector<int> ChordSigns(Score& score)
{
    std::vector<int> signs;
    for (LNK* cell : NoteCells(score))
        for (const CPT* node = cell; node != nullptr; node = node->next)
            if (ItemIsNote(&node->item.word))
                signs.push_back(infofield::drAc.Get(node->item.info.w1) != 0 ? 1 : 0);
    return signs;
}

} // namespace

// F and F sharp in one chord both show their signs, unless the note cell
// before it in the bar held the same two notes alike.
TEST(AccidentalPass, AChordOfAFAndItsSharpShowsBothSigns)
{
    auto score = ChordBar({ { Pitch(kF, 1, 4), Pitch(kF, 0, 3) }, { Pitch(kF, 1, 4), Pitch(kF, 0, 3) },
        { Pitch(kF, 1, 4), Pitch(kF, 0, 2) } });
    BLOC range = WholeScore(*score);
    FormatAccidentals(range, 0, -1, kAccidentalsDropOptional, true);
    EXPECT_EQ(ChordSigns(*score), (std::vector<int> { 1, 1, 0, 0, 1, 1 }))
        << "the repeat needs none; a natural moved to another octave does";
}

// Notes on a percussion stave never need a sign; flag 4 gives every one one.
TEST(AccidentalPass, PercussionNotesNeedNoSignButTakeOptionalOnes)
{
    auto score = OneStrand({ { Pitch(kF, 1), Pitch(kF, 0) } });
    ASSERT_TRUE(score->Structure().SetStaveKindCode(0, 'P'));
    BLOC range = WholeScore(*score);
    FormatAccidentals(range, 0, -1, kAccidentalsDropOptional, true);
    EXPECT_EQ(Drawn(*score), (std::vector<int> { 0, 0 }));
    FormatAccidentals(range, 0, -1, kAccidentalsShowOptional, true);
    EXPECT_EQ(Drawn(*score), (std::vector<int> { 1, 1 }));
}

// A note changed at the end of a bar decides the sign of the note tied from
// it across the bar line: the passes after the change reach into that bar.
namespace {

// C D E F sharp | F sharp (tied) G A B, signs laid out; the view's caret and
// selection on the F sharp before the bar line.
void TiedOverTheBarLine(FakeEditView& view)
{
    view.doc.SetScore(OneStrand({ { Pitch(1, 0), Pitch(2, 0), Pitch(3, 0), Pitch(kF, 1) },
        { Pitch(kF, 1, 4, true), Pitch(5, 0), Pitch(6, 0), Pitch(7, 0) } }));
    Score& score = *view.doc.GetScore();
    BLOC whole = WholeScore(score);
    FormatAccidentals(whole, 0, -1, kAccidentalsDropOptional, true);
    ASSERT_EQ(Drawn(score), (std::vector<int> { 0, 0, 0, 1, 0, 0, 0, 0 })) << "tied from F sharp: no sign";
    LNK* changed = NoteCells(score)[3];
    int index = 0;
    while (&score.StrandAt(0).CellAt(index) != changed)
        ++index;
    view.CaretCursor().MoveToCell(index, 0);
    view.selection = std::make_unique<BLOC>(view.CaretCursor());
}

} // namespace

TEST(AccidentalPass, APitchChangeReachesTheNoteTiedIntoTheNextBar)
{
    FakeEditView view;
    TiedOverTheBarLine(view);
    Score& score = *view.doc.GetScore();

    ASSERT_TRUE(PitchChangeOnSelection(view, PitchChange(1, 1, 0, 0)).IsOk());

    // G sharp now; the F sharp after the bar line no longer follows an F
    // sharp and shows its sign.
    const std::vector<LNK*> cells = NoteCells(score);
    EXPECT_EQ(field::scl.Get(cells[3]->item.word.w), 5u);
    EXPECT_EQ(field::scl.Get(cells[4]->item.word.w), static_cast<unsigned>(kF));
    EXPECT_NE(infofield::drAc.Get(cells[4]->item.info.w1), 0u);
}

TEST(AccidentalPass, DeletingTheNoteATieCameFromSignsTheNoteAfterTheBarLine)
{
    FakeEditView view;
    TiedOverTheBarLine(view);
    Score& score = *view.doc.GetScore();

    ASSERT_TRUE(DeleteSelection(view, view.Selection(), false, 0).IsOk());

    const std::vector<LNK*> cells = NoteCells(score);
    ASSERT_EQ(cells.size(), 7u) << "the F sharp before the bar line is gone";
    EXPECT_EQ(field::scl.Get(cells[3]->item.word.w), static_cast<unsigned>(kF));
    EXPECT_NE(infofield::drAc.Get(cells[3]->item.info.w1), 0u);
}
