#include "notation/commands/bar_operations.h"
#include "notation/commands/note_entry_commands.h"
#include "notation/commands/view_setup.h"

#include "fake_edit_view.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/tests/test_clefs.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {


// A view whose caret follows the entry (the fake's own GoTo does nothing)
// and whose entry note the test sets.
class EntryView : public FakeEditView {
public:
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
    NOTE EntryNote() const override { return entry; }
    void EntryNoteTakePitch(NOTE note, bool) override
    {
        ItemSetScaleStep(&entry, ItemScaleStep(&note));
        ItemSetOctave(&entry, ItemOctave(&note));
    }

    NOTE entry = NOTE(3, 3);
    int step = 0;
};

// Parts of empty music (start and end of part) in 4/4, one per stave.
std::unique_ptr<Score> EmptyParts(int parts)
{
    std::vector<Strand> strands;
    std::vector<int> staves;
    for (int i = 0; i < parts; ++i) {
        Strand s;
        BuildEmptyStrandStart(s, kTreble, 0, Time(4, 4), false);
        strands.push_back(std::move(s));
        staves.push_back(i);
    }
    return MakeScore(strands, staves);
}

struct Summary {
    int notes = 0;
    int rests = 0;
    int ghosts = 0;
    int bars = 0;
    int time = 0; // musical time of the notes and rests, ghosts included
};

Summary Summarise(const Strand& strand)
{
    Summary s;
    for (const LNK& cell : strand) {
        if (CellHasBarline(&cell))
            ++s.bars;
        if (CellHasGhostRest(&cell)) {
            ++s.ghosts;
            s.time += CellDuration(&cell);
        } else if (CellHasNote(&cell)) {
            ++s.notes;
            s.time += CellDuration(&cell);
        } else if (CellHasVisibleRest(&cell)) {
            ++s.rests;
            s.time += CellDuration(&cell);
        }
    }
    return s;
}

void PrepareAtEnd(EntryView& view, int strand)
{
    view.parts = view.doc.GetScore()->PartCount();
    view.CaretCursor().MoveToStart(strand);
    view.CaretCursor().MoveToEnd(0);
}

} // namespace

TEST(NoteEntryCommands, NotesAppendAtTheEndOfTheMusicAndAFullBarIsClosed)
{
    EntryView view;
    view.doc.SetScore(EmptyParts(1));
    PrepareAtEnd(view, 0);
    ASSERT_TRUE(AtEndOfMusic(view.CaretCursor()));

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(EnterAtCaret(view, EntryFlag::kNoEcho).IsOk()) << i;
    Summary s = Summarise(view.doc.GetScore()->StrandAt(0));
    EXPECT_EQ(s.notes, 3);
    EXPECT_EQ(s.bars, 0);
    EXPECT_TRUE(view.CaretCursor().AtEndOfPart()) << "the caret moved on";

    // A minim does not fit in the crotchet left: message 10002, nothing changes.
    view.entry = NOTE(3, 3);
    ItemSetValue(&view.entry, kMinim);
    const EditResult refused = EnterAtCaret(view, EntryFlag::kNoEcho);
    EXPECT_FALSE(refused.IsOk());
    EXPECT_EQ(refused.MessageId(), kMessageNoRoomInBar);
    EXPECT_EQ(Summarise(view.doc.GetScore()->StrandAt(0)).notes, 3);

    ItemSetValue(&view.entry, kCrotchet);
    ASSERT_TRUE(EnterAtCaret(view, EntryFlag::kNoEcho | EntryFlag::kRest).IsOk());
    s = Summarise(view.doc.GetScore()->StrandAt(0));
    EXPECT_EQ(s.rests, 1);
    EXPECT_EQ(s.bars, 1) << "the bar became full and was closed";
    EXPECT_EQ(s.time, 64);
    EXPECT_TRUE(AtEndOfMusic(view.CaretCursor()));
}

TEST(NoteEntryCommands, ThePitchIsTheCaretsStepAndTheStayFlagKeepsTheCaretOnTheNote)
{
    EntryView view;
    view.doc.SetScore(EmptyParts(1));
    PrepareAtEnd(view, 0);
    view.step = 2; // two steps above the middle line of a treble stave: D
    ASSERT_TRUE(EnterAtCaret(view, EntryFlag::kNoEcho | EntryFlag::kStay).IsOk());
    const LNK* cell = view.CaretCursor().Cell();
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(CellHasNote(cell)) << "the caret stays on the new note";
    const NOTE w = CellMainItemWord(cell);
    EXPECT_EQ(ItemScaleStep(&w), 2);
    EXPECT_EQ(ItemOctave(&w), 5);
    EXPECT_EQ(ItemScaleStep(&view.entry), 2) << "the entry note keeps the pitch";
    // On a note, Space would add to its chord (not here): nothing changes.
    EXPECT_FALSE(EnterAtCaret(view, EntryFlag::kNoEcho).IsOk());
    EXPECT_EQ(Summarise(view.doc.GetScore()->StrandAt(0)).notes, 1);
    // Shift+Space turns the note into a rest of its value, Shift+Space again
    // changes nothing, and Space gives the rest the caret's pitch.
    ASSERT_TRUE(EnterAtCaret(view, EntryFlag::kNoEcho | EntryFlag::kRest | EntryFlag::kStay).IsOk());
    Summary s = Summarise(view.doc.GetScore()->StrandAt(0));
    EXPECT_EQ(s.notes, 0);
    EXPECT_EQ(s.rests, 1);
    EXPECT_EQ(s.time, 16);
    const EditResult again = EnterAtCaret(view, EntryFlag::kNoEcho | EntryFlag::kRest | EntryFlag::kStay);
    EXPECT_FALSE(again.IsOk());
    EXPECT_FALSE(again.Beeps());
    view.step = -2; // G
    ASSERT_TRUE(EnterAtCaret(view, EntryFlag::kNoEcho | EntryFlag::kStay).IsOk());
    s = Summarise(view.doc.GetScore()->StrandAt(0));
    EXPECT_EQ(s.notes, 1);
    EXPECT_EQ(s.time, 16);
    EXPECT_EQ(ItemScaleStep(&view.entry), 5);
}

TEST(NoteEntryCommands, OtherStrandsKeepStepAndANoteGoesOverTheirGhostRests)
{
    EntryView view;
    view.doc.SetScore(EmptyParts(2));
    PrepareAtEnd(view, 0);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(EnterAtCaret(view, EntryFlag::kNoEcho).IsOk()) << i;
    const Score& score = *view.doc.GetScore();
    const Summary top = Summarise(score.StrandAt(0));
    Summary lower = Summarise(score.StrandAt(1));
    EXPECT_EQ(top.bars, 1);
    EXPECT_EQ(lower.bars, 1) << "the bar line is in every strand";
    EXPECT_EQ(lower.notes, 0);
    EXPECT_EQ(lower.time, 64) << "the lower part's bar is filled with ghost rests";

    // In the lower part the first ghost rest takes a note; the bar keeps its length.
    view.CaretCursor().MoveToStart(1);
    view.CaretCursor().Seek(CellHasGhostRest, MoveForward | MoveInclusive | MoveCurrentStrandOnly);
    ASSERT_TRUE(view.CaretCursor().HasGhost());
    const EditResult written = EnterAtCaret(view, EntryFlag::kNoEcho);
    ASSERT_TRUE(written.IsOk()) << written.MessageId();
    lower = Summarise(score.StrandAt(1));
    EXPECT_EQ(lower.notes, 1);
    EXPECT_EQ(lower.time, 64);
    EXPECT_EQ(lower.bars, 1);
    const Summary after = Summarise(score.StrandAt(0));
    EXPECT_EQ(after.notes, top.notes);
    EXPECT_EQ(after.time, top.time);
}

TEST(NoteEntryCommands, EndOfMusicIgnoresAnnotationsButNotBarLines)
{
    auto score = EmptyParts(1);
    STATE start(score.get(), 0);
    EXPECT_FALSE(AtEndOfMusic(start)) << "the start cell holds the clef and time signature";
    STATE end(score.get(), 0);
    end.MoveToEnd(0);
    EXPECT_TRUE(AtEndOfMusic(end));

    Strand withBar;
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Note(1, kCrotchet).Bar(kTreble, 0, Time(4, 4));
    b.Cell({ ITM { NOTE(kEndOfPart), StrandBuilder::StoredContext(kTreble, 0, Time(4, 4)) } });
    auto barred = MakeScore({ b.Build() }, { 0 });
    STATE onBar(barred.get(), 0);
    onBar.MoveToCell(2, 0);
    EXPECT_FALSE(AtEndOfMusic(onBar)) << "a bar line is music";
    onBar.MoveToCell(3, 0);
    EXPECT_TRUE(AtEndOfMusic(onBar));
}

namespace {
std::unique_ptr<Score> OpenBar(int crotchets)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    for (int i = 0; i < crotchets; ++i)
        b.Note(1 + i, kCrotchet);
    b.Cell({ ITM { NOTE(kEndOfPart), StrandBuilder::StoredContext(kTreble, 0, Time(4, 4)) } });
    return MakeScore({ b.Build() }, { 0 });
}
} // namespace

TEST(ViewSetup, AFullLastBarIsClosedOnceAndAShortOneIsLeftOpen)
{
    EntryView view;
    view.doc.SetScore(OpenBar(4));
    PrepareAtEnd(view, 0);
    ASSERT_EQ(Summarise(view.doc.GetScore()->StrandAt(0)).bars, 0);
    EXPECT_TRUE(CloseMusicIfBarsFull(view));
    EXPECT_EQ(Summarise(view.doc.GetScore()->StrandAt(0)).bars, 1);
    EXPECT_TRUE(view.CaretCursor().AtEndOfPart()) << "the caret waits after the bar line";
    EXPECT_FALSE(CloseMusicIfBarsFull(view)) << "closed music stays as it is";
    EXPECT_EQ(Summarise(view.doc.GetScore()->StrandAt(0)).bars, 1);

    EntryView shortBar;
    shortBar.doc.SetScore(OpenBar(3));
    PrepareAtEnd(shortBar, 0);
    SetUpForScore(shortBar, ScoreOrigin::kFromClipboard);
    EXPECT_EQ(Summarise(shortBar.doc.GetScore()->StrandAt(0)).bars, 0);
}
