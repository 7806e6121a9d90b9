// Entry on a chord-symbol stave through the commands: the chord at the
// caret's root, its echo, Chord repeat, and a symbol changed in place.
#include "notation/commands/bar_operations.h"
#include "notation/commands/chord_stave_entry.h"
#include "notation/commands/note_entry_commands.h"
#include "notation/commands/rhythm_commands.h"
#include "notation/cursor/move_flags.h"

#include "fake_edit_view.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/chord_word.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/app_services.h"
#include "notation/model/app_settings.h"
#include "notation/model/item_info.h"
#include "notation/model/tests/test_clefs.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {

// A chord-symbol stave's view whose caret follows the entry.
class ChordStaveView : public FakeEditView {
public:
    ChordStaveView()
    {
        staveKind = 'C';
        Strand s;
        BuildEmptyStrandStart(s, kTreble, 0, Time(4, 4), false);
        doc.SetScore(MakeScore({ s }, { 0 }));
        parts = 1;
        CaretCursor().MoveToStart(0);
        CaretCursor().MoveToEnd(0);
    }
    CaretPosition CaretSavedPosition() const override
    {
        const STATE& c = *caret;
        return CaretPosition { c.CurrentStrand(), c.CellIndex(), c.CellOffset(), step };
    }
    void CaretGoTo(const CaretPosition& p) override
    {
        caret->MoveToStart(p.strand);
        caret->GoTo(CursorPosition { p.strand, p.cell, p.offset });
    }
    NOTE EntryChordWord() const override { return chord; }
    bool EntryChordBold() const override { return bold; }

    NOTE chord { kDefaultChordWord };
    bool bold = false;
    int step = 0;
};

std::vector<std::pair<int, NOTE>> ChordSymbolCells(const Strand& strand)
{
    std::vector<std::pair<int, NOTE>> out;
    for (int i = 0; i < strand.Count(); ++i)
        if (const ITM* item = CellFindItem(&strand.CellAt(i), ItemIsChordSymbol))
            out.emplace_back(i, item->word);
    return out;
}

} // namespace

TEST(ChordStaveEntry, TheChordGoesInAtTheCaretsRootSoundsAndRepeats)
{
    ChordStaveView view;
    const Strand& strand = view.doc.GetScore()->StrandAt(0);

    EXPECT_TRUE(EnterOnChordStave(view, EntryFlag::kChordStave | EntryFlag::kRepeatChord).Beeps())
        << "nothing to repeat yet";
    EXPECT_TRUE(ChordSymbolCells(strand).empty());

    view.step = 2; // two steps above the treble clef's middle line: D, degree 2 in C
    view.bold = true; // the chord selector's bold style
    ASSERT_TRUE(EnterOnChordStave(view, EntryFlag::kChordStave).IsOk());
    auto symbols = ChordSymbolCells(strand);
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(field::scl.Get(symbols[0].second.w), 2u);
    EXPECT_EQ(ItemDuration(&symbols[0].second), 16) << "the entry note's crotchet";
    ASSERT_EQ(view.echoedKeys.size(), 3u) << "a triad sounds";
    EXPECT_EQ(view.echoedKeys[1] - view.echoedKeys[0], 4);
    EXPECT_EQ(view.echoedKeys[2] - view.echoedKeys[0], 7);

    view.step = 0;
    view.chord = ChordWordMake(1, 0, 1, 1, 0, 0, 0, 0, 0); // another chord: the repeat ignores it
    ASSERT_TRUE(EnterOnChordStave(view, EntryFlag::kChordStave | EntryFlag::kRepeatChord | EntryFlag::kNoEcho).IsOk());
    symbols = ChordSymbolCells(strand);
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_TRUE(ChordWordEquals(&symbols[1].second, &symbols[0].second));
    EXPECT_EQ(view.echoedKeys.size(), 3u) << "no echo asked";
    view.bold = false;
    ASSERT_TRUE(EnterOnChordStave(view, EntryFlag::kChordStave | EntryFlag::kNoEcho).IsOk());
    const auto boldAt = [&strand](int cell) {
        const ITM* item = CellFindItem(&strand.CellAt(cell), ItemIsChordSymbol);
        return item != nullptr ? SymbolInfoSStyle1(&item->info) : -1;
    };
    symbols = ChordSymbolCells(strand);
    ASSERT_EQ(symbols.size(), 3u);
    EXPECT_EQ(boldAt(symbols[0].first), 1) << "entered bold";
    EXPECT_EQ(boldAt(symbols[1].first), 1) << "repeated as the chord it repeats";
    EXPECT_EQ(boldAt(symbols[2].first), 0) << "plain again";

    // On the first symbol: its chord changes, its length and the cells stay.
    view.CaretCursor().MoveToCell(symbols[0].first, 0);
    view.step = 4; // F
    ASSERT_TRUE(EnterOnChordStave(view, EntryFlag::kChordStave | EntryFlag::kNoEcho).IsOk());
    const auto changed = ChordSymbolCells(strand);
    ASSERT_EQ(changed.size(), 3u);
    EXPECT_EQ(changed[0].first, symbols[0].first);
    EXPECT_EQ(field::scl.Get(changed[0].second.w), 4u);
    EXPECT_EQ(ChordQuality(&changed[0].second), 1) << "the view's minor chord";
    EXPECT_EQ(ItemDuration(&changed[0].second), 16);

    // Over a block nothing is entered, silently.
    view.block = true;
    const EditResult overBlock = EnterOnChordStave(view, EntryFlag::kChordStave);
    EXPECT_FALSE(overBlock.IsOk());
    EXPECT_FALSE(overBlock.Beeps());
    EXPECT_EQ(ChordSymbolCells(strand).size(), 3u);
}

// The caret's line gives the root: on the chord's own degree the chord keeps
// its accidental (B flat on the B line), on another line the root is as in
// the key; the nearest line of a degree is found from the caret's.
TEST(ChordStaveEntry, TheRootKeepsTheChordsAccidentalOnItsOwnLine)
{
    ChordStaveView view;
    view.chord = ChordWordMake(7, 2, 0, 1, 1, 0, 0, 0, 0); // B flat 7
    struct Case {
        int step;
        int root;
        int accidental;
    };
    for (const Case c : { Case { 0, 7, 2 }, Case { 1, 1, 0 }, Case { -1, 6, 0 } }) {
        view.step = c.step;
        const NOTE word = ChordWordAtCaret(view);
        EXPECT_EQ(static_cast<int>(field::scl.Get(word.w)), c.root) << c.step;
        EXPECT_EQ(static_cast<int>(field::acc.Get(word.w)), c.accidental) << c.step;
        EXPECT_EQ(field::n67.Get(word.w), 1u) << "the seventh stays, step " << c.step;
    }
    const STATE& caret = view.CaretCursor();
    EXPECT_EQ(ChordRootStepNear(caret, 3, 7), 0) << "B below D rather than above";
    EXPECT_EQ(ChordRootStepNear(caret, 3, 5), 5);
    EXPECT_EQ(ChordRootAtStep(caret, ChordRootStepNear(caret, -2, 2)), 2);
}

// Convert to note on a chord-symbol stave: the rests at the caret take the
// chord set up for entry, each keeping its own length; with a block only the
// hidden rests do.
TEST(ChordStaveEntry, ConvertToNoteGivesTheRestsTheEntryChord)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    const auto build = [&treble] {
        StrandBuilder b(treble, 0, Time(4, 4));
        NOTE ghost = RestWord(kMinim);
        ghost.w = field::hid.Set(ghost.w, 7);
        b.Clef(kClefTreble).Rest(kMinim).Cell({ StrandBuilder::Item(ghost) }).Bar(treble, 0, Time(4, 4));
        b.End(treble, 0, Time(4, 4));
        return MakeScore({ b.Build() }, { 0 });
    };
    ChordStaveView view;
    view.caret.reset();
    view.doc.SetScore(build());
    const Strand& strand = view.doc.GetScore()->StrandAt(0);
    int ghostCell = 0;
    while (ghostCell < strand.Count() && !CellHasGhostRest(&strand.CellAt(ghostCell)))
        ++ghostCell;
    ASSERT_LT(ghostCell, strand.Count());
    const int shownCell = ghostCell - 1;
    ASSERT_TRUE(CellHasVisibleRest(&strand.CellAt(shownCell)));
    view.CaretCursor().MoveToStart(0);
    view.CaretCursor().MoveToCell(ghostCell, MoveCurrentStrandOnly);
    const auto callback = RhythmCommandCallback(32799);
    ASSERT_TRUE(callback);
    ASSERT_TRUE(callback(view).IsOk());
    auto chords = ChordSymbolCells(strand);
    ASSERT_EQ(chords.size(), 1u);
    EXPECT_EQ(chords[0].first, ghostCell);
    EXPECT_EQ(ItemValue(&chords[0].second), kMinim);
    EXPECT_EQ(field::scl.Get(chords[0].second.w), field::scl.Get(view.chord.w));
    EXPECT_EQ(field::hid.Get(chords[0].second.w), 0u);

    // Convert to rest on it: a shown rest (rootless chord item) of its length.
    view.CaretCursor().MoveToCell(ghostCell, MoveCurrentStrandOnly);
    ASSERT_TRUE(RhythmCommandCallback(32800)(view).IsOk());
    EXPECT_TRUE(ChordSymbolCells(strand).empty());
    EXPECT_TRUE(CellHasVisibleRestLike(&strand.CellAt(ghostCell)));
    EXPECT_EQ(CellDuration(&strand.CellAt(ghostCell)), 32);
    ASSERT_TRUE(callback(view).IsOk()) << "and back to the chord";
    EXPECT_EQ(ChordSymbolCells(strand).size(), 1u);

    // A block over the bar: the shown rests stay; nothing hidden is left, a beep.
    view.CaretCursor().MoveToCell(shownCell, MoveCurrentStrandOnly);
    BLOC& block = view.Selection();
    block.SetAllCursors(view.CaretCursor());
    block.End().MoveToEnd(0);
    view.block = true;
    const EditResult refused = callback(view);
    EXPECT_FALSE(refused.IsOk());
    EXPECT_TRUE(refused.Beeps());
    EXPECT_TRUE(CellHasVisibleRest(&strand.CellAt(shownCell)));
}

// With repeats shown as slashes: F12 without a block gives the chord symbol
// at the caret the entry chord (a slash repeat becomes a chord in full, the
// next symbol follows it); Convert to rest on a symbol shows the next one in
// full when no chord is left before it. Pad with rests shows the hidden rests
// of the caret's bar and leaves the symbols.
TEST(ChordStaveEntry, ChordSymbolsAtTheCaretAreReplacedAndTheNextOnesFollow)
{
    class SlashServices : public AppServices {
    public:
        AppSettings* Settings() override { return &settings; }
        AppSettings settings;
    } services;
    services.settings.SetShowOptions(0x4000);
    AppServices* previous = InstallAppServices(&services);
    const CLEF treble = ClefFromCode(kClefTreble);
    const auto symbol = [](bool slash) {
        ITM item { NOTE(0x40000023u), ItemInfo {} }; // a crotchet C chord
        SymbolInfoSetSStyle2(&item.info, slash ? 1 : 0);
        return item;
    };
    StrandBuilder b(treble, 0, Time(4, 4));
    NOTE ghost = RestWord(1);
    ghost.w = field::hid.Set(ghost.w, 7);
    b.Clef(kClefTreble).Cell({ symbol(false) }).Cell({ symbol(true) }).Rest(kCrotchet).Cell({ symbol(true) });
    b.Bar(treble, 0, Time(4, 4)).Cell({ StrandBuilder::Item(ghost) }).Bar(treble, 0, Time(4, 4));
    b.End(treble, 0, Time(4, 4));
    ChordStaveView view;
    view.caret.reset();
    view.doc.SetScore(MakeScore({ b.Build() }, { 0 }));
    view.chord = ChordWordMake(2, 0, 1, 1, 0, 0, 0, 0, 0); // D minor
    const Strand& strand = view.doc.GetScore()->StrandAt(0);
    const auto cells = ChordSymbolCells(strand);
    ASSERT_EQ(cells.size(), 3u);
    const auto slashAt = [&strand](int cell) {
        const ITM* item = CellFindItem(&strand.CellAt(cell), ItemIsChordSymbol);
        return item != nullptr ? SymbolInfoSStyle2(&item->info) : -1;
    };

    view.CaretCursor().MoveToStart(0);
    view.CaretCursor().MoveToCell(cells[1].first, MoveCurrentStrandOnly);
    ASSERT_TRUE(RhythmCommandCallback(32799)(view).IsOk()) << "the symbol at the caret takes the chord";
    const ITM* replaced = CellFindItem(&strand.CellAt(cells[1].first), ItemIsChordSymbol);
    ASSERT_NE(replaced, nullptr);
    EXPECT_TRUE(ChordWordEquals(&replaced->word, &view.chord));
    EXPECT_EQ(ItemDuration(&replaced->word), 16) << "its length stays";
    EXPECT_EQ(slashAt(cells[1].first), 0) << "a slash repeat replaced is shown in full";
    EXPECT_EQ(slashAt(cells[2].first), 1);

    // A block over the first symbol: it stays, nothing else qualifies.
    view.CaretCursor().MoveToCell(cells[0].first, MoveCurrentStrandOnly);
    view.Selection().SetAllCursors(view.CaretCursor());
    view.block = true;
    EXPECT_TRUE(RhythmCommandCallback(32799)(view).Beeps());
    EXPECT_EQ(ChordSymbolCells(strand).size(), 3u);
    view.block = false;

    // The first two symbols go: the last has no chord before it any more.
    for (const int cell : { cells[0].first, cells[1].first }) {
        view.CaretCursor().MoveToCell(cell, MoveCurrentStrandOnly);
        ASSERT_TRUE(RhythmCommandCallback(32800)(view).IsOk());
    }
    ASSERT_EQ(ChordSymbolCells(strand).size(), 1u);
    EXPECT_EQ(slashAt(ChordSymbolCells(strand)[0].first), 0);

    int ghostCell = 0;
    while (ghostCell < strand.Count() && !CellHasGhostRest(&strand.CellAt(ghostCell)))
        ++ghostCell;
    ASSERT_LT(ghostCell, strand.Count());
    view.CaretCursor().MoveToCell(ghostCell, MoveCurrentStrandOnly);
    ASSERT_TRUE(RhythmCommandCallback(32887)(view).IsOk());
    EXPECT_TRUE(CellHasVisibleRest(&strand.CellAt(ghostCell)));
    EXPECT_EQ(CellDuration(&strand.CellAt(ghostCell)), 64);
    EXPECT_EQ(ChordSymbolCells(strand).size(), 1u);
    EXPECT_TRUE(RhythmCommandCallback(32887)(view).Beeps()) << "no hidden rest left in the bar";
    InstallAppServices(previous);
}

// Rests on the chord-symbol road: a rest at the end of the music is entered
// with the entry note's value; a rest on a chord symbol turns it into a rest
// of its length; a chord on a rest replaces it, keeping its length; a rest
// on a rest changes nothing and does not beep. No rest sounds.
TEST(ChordStaveEntry, RestsGoInAndTakeTheirTurnWithTheChords)
{
    ChordStaveView view;
    const Strand& strand = view.doc.GetScore()->StrandAt(0);
    const std::uint32_t rest = EntryFlag::kChordStave | EntryFlag::kRest;
    const auto shownRests = [&strand] {
        std::vector<int> out;
        for (int i = 0; i < strand.Count(); ++i)
            if (const ITM* item = CellFindItem(&strand.CellAt(i), ItemIsVisibleRestLike))
                out.push_back(ItemDuration(&item->word));
        return out;
    };

    ASSERT_TRUE(EnterOnChordStave(view, EntryFlag::kChordStave).IsOk());
    ASSERT_TRUE(EnterOnChordStave(view, rest).IsOk());
    ASSERT_TRUE(EnterOnChordStave(view, EntryFlag::kChordStave).IsOk());
    EXPECT_EQ(ChordSymbolCells(strand).size(), 2u);
    EXPECT_EQ(shownRests(), std::vector<int> { 16 }) << "a crotchet rest between the chords";
    EXPECT_EQ(view.echoedKeys.size(), 6u) << "the two chords sounded, the rest not";

    // Back on the first chord: a rest takes its place and its length.
    auto symbols = ChordSymbolCells(strand);
    view.CaretCursor().MoveToCell(symbols[0].first, 0);
    const EditResult toRest = EnterOnChordStave(view, rest);
    ASSERT_TRUE(toRest.IsOk()) << toRest.MessageId();
    EXPECT_EQ(ChordSymbolCells(strand).size(), 1u);
    EXPECT_EQ(shownRests(), (std::vector<int> { 16, 16 }));

    // A rest on that rest: nothing, quietly.
    view.CaretCursor().MoveToCell(symbols[0].first, 0);
    const EditResult again = EnterOnChordStave(view, rest);
    EXPECT_FALSE(again.Beeps());
    EXPECT_EQ(shownRests(), (std::vector<int> { 16, 16 }));

    // A chord on it: the chord takes the rest's place and length.
    view.CaretCursor().MoveToCell(symbols[0].first, 0);
    view.step = 4; // F
    const EditResult toChord = EnterOnChordStave(view, EntryFlag::kChordStave | EntryFlag::kNoEcho);
    ASSERT_TRUE(toChord.IsOk()) << toChord.MessageId();
    symbols = ChordSymbolCells(strand);
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_EQ(field::scl.Get(symbols[0].second.w), 4u);
    EXPECT_EQ(ItemDuration(&symbols[0].second), 16);
    EXPECT_EQ(shownRests(), std::vector<int> { 16 });
}
