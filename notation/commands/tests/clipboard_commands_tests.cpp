#include "notation/commands/clipboard_commands.h"

#include "notation/cursor/bloc.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/pitch.h"
#include "notation/model/lnk.h"
#include "notation/model/item_words.h"

#include "fake_edit_view.h"

#include <gtest/gtest.h>

#include <string>

#include <vector>

namespace {

using namespace testmusic;

TEST(ClipboardCommandsTests, StaveKindCompatibilityTable)
{
    const struct {
        char target;
        char clipboard;
        int expected;
    } rows[] = {
        { '5', '5', 0 }, { '5', 'P', 1 }, { '5', '1', 1 }, { '5', 'C', 2 }, { '5', 'X', 2 },
        { 'P', '5', 1 }, { 'P', '2', 0 }, { '1', '4', 0 }, { 'P', 'C', 2 },
        { 'C', 'C', 0 }, { 'C', '5', 2 }, { 'X', 'X', 0 }, { 'X', 'Y', 2 }, { 'X', '5', 2 },
    };
    for (const auto& r : rows)
        EXPECT_EQ(StaveKindCompatibility(r.target, r.clipboard), r.expected) << r.target << " <- " << r.clipboard;
}

// An empty bar: a hidden whole-bar rest and its bar line.
void ClipGhostBar(StrandBuilder& b, CLEF clef)
{
    NOTE ghost = RestWord(1);
    ghost.w = field::hid.Set(ghost.w, 7);
    b.Cell({ StrandBuilder::Item(ghost) });
    b.Bar(clef, 0, Time(4, 4));
}

// One part: `notes` crotchets (C) in one bar, or `emptyBars` bars of a hidden
// whole-bar rest, under the clef.
Strand ClipPart(int clefCode, int notes, int emptyBars, bool keyChange = false)
{
    const CLEF clef = ClefFromCode(clefCode);
    StrandBuilder b(clef, 0, Time(4, 4));
    b.Clef(clefCode);
    if (keyChange)
        b.Special(kKeyChangeZero + 1);
    if (notes > 0) {
        for (int k = 0; k < notes; ++k)
            b.Note(1, kCrotchet);
        b.Bar(clef, 0, Time(4, 4));
    }
    for (int k = 0; k < emptyBars; ++k)
        ClipGhostBar(b, clef);
    b.End(clef, 0, Time(4, 4));
    return b.Build();
}

int FirstMusicCell(const Score& score)
{
    const Strand& strand = score.StrandAt(0);
    for (int i = 0; i < strand.Count(); ++i)
        if (!CellHasStartOfPart(&strand.CellAt(i)) && !CellHasClef(&strand.CellAt(i)))
            return i;
    return strand.Count() - 1;
}

STATE ClipCursorAt(Score& score, int cell)
{
    STATE c(&score, 0);
    c.MoveToCell(cell, MoveCurrentStrandOnly);
    return c;
}

TEST(ClipboardCommandsTests, ThePasteChecksRefuseWithTheirMessages)
{
    auto target = MakeScore({ ClipPart(kClefTreble, 0, 2) }, { 0 });
    const STATE at = ClipCursorAt(*target, FirstMusicCell(*target));

    auto fits = MakeScore({ ClipPart(kClefTreble, 4, 0) }, { 0 });
    EXPECT_TRUE(CheckPaste(*target, *fits, at, nullptr).IsOk());
    EXPECT_EQ(ClipboardBarCount(*fits), 1);

    auto twoParts = MakeScore({ ClipPart(kClefTreble, 4, 0), ClipPart(kClefBass, 4, 0) }, { 0, 1 });
    EXPECT_EQ(CheckPaste(*target, *twoParts, at, nullptr).MessageId(), kMessagePastePartCount);

    auto threeFour = MakeScore({ ClipPart(kClefTreble, 4, 0) }, { 0 });
    TIMESIG t34 = Time(3, 4);
    threeFour->TuneSettings().SetTimeSig(t34);
    EXPECT_EQ(CheckPaste(*target, *threeFour, at, nullptr).MessageId(), kMessagePasteTimeSignature);

    auto withKey = MakeScore({ ClipPart(kClefTreble, 4, 0, true) }, { 0 });
    EXPECT_EQ(CheckPaste(*target, *withKey, at, nullptr).MessageId(), kMessagePasteChanges);

    auto chords = MakeScore({ ClipPart(kClefTreble, 0, 2) }, { 0 });
    chords->Structure().SetStaveKind(0, 'C', false);
    const STATE chordAt = ClipCursorAt(*chords, FirstMusicCell(*chords));
    EXPECT_EQ(CheckPaste(*chords, *fits, chordAt, nullptr).MessageId(), kMessagePasteIncompatible);

    // Three bars into two empty bars at the end of the music: the shortfall.
    auto threeBars = MakeScore({ ClipPart(kClefTreble, 4, 0) }, { 0 });
    Strand& s = threeBars->StrandAt(0);
    Strand copy(s);
    const int bar = FirstMusicCell(*threeBars);
    for (int k = 0; k < 2; ++k)
        s.InsertCellsFrom(bar, copy, bar, 5);
    threeBars->RebuildBarIndex(0);
    ASSERT_EQ(ClipboardBarCount(*threeBars), 3);
    int shortfall = 0;
    const EditResult r = CheckPaste(*target, *threeBars, at, &shortfall);
    EXPECT_EQ(r.MessageId(), kMessagePasteNoRoomAtEnd);
    EXPECT_EQ(shortfall, 1);
}

TEST(ClipboardCommandsTests, TrebleMusicPastedOnABassStaveMovesDownTwoOctaves)
{
    auto target = MakeScore({ ClipPart(kClefBass, 0, 1) }, { 0 });
    auto clip = MakeScore({ ClipPart(kClefTreble, 4, 0) }, { 0 });
    BLOC range(ClipCursorAt(*target, FirstMusicCell(*target)));
    ASSERT_TRUE(PreparePasteRange(range, *clip).IsOk());
    ASSERT_TRUE(PasteAllParts(range, *clip).IsOk());
    std::vector<int> octaves;
    for (const LNK& cell : target->StrandAt(0))
        if (CellHasNote(&cell))
            octaves.push_back(static_cast<int>(field::oct.Get(cell.item.word.w)));
    EXPECT_EQ(octaves, (std::vector<int> { 2, 2, 2, 2 }));
}

} // namespace

namespace {

// A bar of a chord, a grace note and a note for pasting onto a percussion stave.
Strand ClipPercussionSource()
{
    const CLEF treble = ClefFromCode(kClefTreble);
    NOTE grace = NoteWord(6, kCrotchet);
    NoteToGrace(&grace, kCrotchet + 1, false);
    StrandBuilder b(treble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    b.Cell({ StrandBuilder::Item(NoteWord(1, kCrotchet)), StrandBuilder::Item(NoteWord(3, kCrotchet)) });
    b.Note(2, kCrotchet).Cell({ StrandBuilder::Item(grace) }).Note(5, kCrotchet).Note(4, kCrotchet);
    b.Bar(treble, 0, Time(4, 4)).End(treble, 0, Time(4, 4));
    return b.Build();
}

} // namespace

// Pasted onto a percussion stave, notes and grace notes alike stand on its
// middle line, one to a cell.
TEST(ClipboardCommandsTests, MusicPastedOnAPercussionStaveGoesToItsMiddleLine)
{
    auto target = MakeScore({ ClipPart(kClefPercussion, 0, 1) }, { 0 });
    ASSERT_TRUE(target->Structure().SetStaveKindCode(0, 'P'));
    auto clip = MakeScore({ ClipPercussionSource() }, { 0 });
    BLOC range(ClipCursorAt(*target, FirstMusicCell(*target)));
    EXPECT_EQ(PreparePasteRange(range, *clip).MessageId(), kMessagePasteStaveKinds) << "the warning the paste shows";
    ASSERT_TRUE(PasteAllParts(range, *clip).IsOk());
    int notes = 0;
    int graces = 0;
    for (const LNK& cell : target->StrandAt(0)) {
        int inCell = 0;
        for (const CPT* node = &cell; node != nullptr; node = node->next) {
            const NOTE* w = &node->item.word;
            if (!ItemIsNoteOrGrace(w))
                continue;
            ++inCell;
            (ItemIsGrace(w) ? graces : notes) += 1;
            EXPECT_EQ(ItemStaveStep(w, ClefFromCode(kClefPercussion), ValuePair {}), 0);
        }
        EXPECT_LE(inCell, 1);
    }
    EXPECT_EQ(notes, 4);
    EXPECT_EQ(graces, 1);
}

namespace {

// One treble part of bars in 4/4: 'n' four crotchets, 'e' an empty bar (a
// hidden whole-bar rest).
Strand ClipBars(const char* bars)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    for (const char* c = bars; *c != 0; ++c) {
        if (*c != 'n') {
            ClipGhostBar(b, treble);
            continue;
        }
        for (int k = 0; k < 4; ++k)
            b.Note(1, kCrotchet);
        b.Bar(treble, 0, Time(4, 4));
    }
    b.End(treble, 0, Time(4, 4));
    return b.Build();
}

// A clipboard of `bars` bars of crotchets.
std::unique_ptr<Score> ClipOfBars(int bars)
{
    return MakeScore({ ClipBars(std::string(static_cast<std::size_t>(bars), 'n').c_str()) }, { 0 });
}

} // namespace

// Where the caret's bars hold music the refusal names the first bar from
// which the clipboard's bars find room: enough empty bars in a row, or the
// empty bars that run to the end of the music (where bars are added).
TEST(ClipboardCommandsTests, TooLittleRoomNamesTheBarFromWhichThereIsRoom)
{
    auto target = MakeScore({ ClipBars("nneenee") }, { 0 });
    const STATE inBarOne = ClipCursorAt(*target, FirstMusicCell(*target) + 1);
    struct Case {
        int bars;
        bool upbeat;
        int from;
    };
    for (const Case c : { Case { 2, false, 3 }, Case { 3, false, 6 }, Case { 2, true, 2 } }) {
        SCOPED_TRACE(c.bars);
        auto clip = ClipOfBars(c.bars);
        EXPECT_EQ(CheckPaste(*target, *clip, inBarOne, nullptr).MessageId(), kMessagePasteNoRoom);
        EXPECT_EQ(PasteRoomBar(*clip, inBarOne, c.upbeat), c.from);
    }
    // From an empty bar with room, that bar itself.
    STATE inBarThree(inBarOne);
    for (int bar = 0; bar < 2; ++bar)
        inBarThree.Seek(CellHasMainBarline, MoveForward | MoveStepFirst | MoveCurrentStrandOnly);
    inBarThree.StepForward(MoveCurrentStrandOnly);
    EXPECT_EQ(PasteRoomBar(*ClipOfBars(2), inBarThree, false), 3);
}

// Paste with a block selected refuses and says why.
TEST(ClipboardCommandsTests, PasteOverABlockSaysWhyItDoesNothing)
{
    FakeEditView view;
    view.doc.SetScore(MakeScore({ ClipBars("ne") }, { 0 }));
    view.block = true;
    const EditResult r = PasteCallback(view);
    EXPECT_FALSE(r.IsOk());
    EXPECT_EQ(r.MessageId(), kMessagePasteOverBlock);
}

// A bar is empty for a paste only when it holds nothing but hidden ghost
// rests: a dynamic, a text or a shown rest in it is music that a paste would
// write over, so the paste is refused and the bar keeps it.
TEST(ClipboardCommandsTests, ABarHoldingOnlyADynamicIsNotRoomForAPaste)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    NOTE dynamic(kNullItem);
    DynamicFromLevel(&dynamic, 4);
    NOTE shownRest = RestWord(1);
    const struct {
        const char* name;
        NOTE word;
        bool room;
    } cases[] = {
        { "a dynamic", dynamic, false },
        { "a shown whole-bar rest", shownRest, false },
        { "a deleted-item mark", NOTE(kZombie), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StrandBuilder b(treble, 0, Time(4, 4));
        b.Clef(kClefTreble);
        b.Cell({ StrandBuilder::Item(c.word) });
        ClipGhostBar(b, treble);
        b.End(treble, 0, Time(4, 4));
        auto target = MakeScore({ b.Build() }, { 0 });
        const auto words = [&target] {
            std::vector<std::uint32_t> all;
            for (const LNK& cell : target->StrandAt(0))
                for (const CPT* n = &cell; n != nullptr; n = n->next)
                    all.push_back(n->item.word.w);
            return all;
        };
        const std::vector<std::uint32_t> before = words();
        auto clip = ClipOfBars(1);
        BLOC range(ClipCursorAt(*target, FirstMusicCell(*target)));
        const EditResult r = PreparePasteRange(range, *clip);
        EXPECT_EQ(r.IsOk(), c.room);
        if (c.room)
            continue;
        EXPECT_EQ(r.MessageId(), kMessagePasteNoRoom);
        EXPECT_EQ(words(), before) << "nothing written over";
    }
}
