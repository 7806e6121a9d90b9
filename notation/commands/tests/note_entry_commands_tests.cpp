#include "notation/commands/bar_operations.h"
#include "notation/commands/dot_commands.h"
#include "notation/commands/note_entry_commands.h"
#include "notation/commands/piano_entry_commands.h"
#include "notation/commands/pitch_change_commands.h"
#include "notation/commands/view_setup.h"

#include "fake_edit_view.h"
#include "notation/cursor/move_flags.h"
#include "notation/score/percussion_map.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/cursor/tests/strand_builder.h"
#include "notation/model/pitch.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_words.h"
#include "notation/model/chord_word.h"
#include "notation/model/tests/test_clefs.h"

#include <gtest/gtest.h>

#include <functional>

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
        step = p.stepOffset;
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
    // On a note at a step its chord already has, Space beeps and changes nothing.
    const EditResult same = EnterAtCaret(view, EntryFlag::kNoEcho);
    EXPECT_FALSE(same.IsOk());
    EXPECT_TRUE(same.Beeps());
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

TEST(NoteEntryCommands, SpaceOnANoteAddsTheCaretsStepToItsChord)
{
    EntryView view;
    view.doc.SetScore(EmptyParts(1));
    PrepareAtEnd(view, 0);
    ItemSetValue(&view.entry, kMinim);
    view.step = 0; // B
    ASSERT_TRUE(EnterAtCaret(view, EntryFlag::kNoEcho | EntryFlag::kStay).IsOk());
    const int noteCell = view.CaretCursor().CellIndex();
    const Strand& strand = view.doc.GetScore()->StrandAt(0);
    const int timeBefore = Summarise(strand).time;

    // The entry note is now a crotchet and flattened: the added heads keep
    // the chord's minim but take the entry note's accidental.
    ItemSetValue(&view.entry, kCrotchet);
    ItemSetAccidental(&view.entry, 2);
    view.step = -2; // G below
    ASSERT_TRUE(EnterAtCaret(view, EntryFlag::kNoEcho | EntryFlag::kStay).IsOk());
    view.step = 2; // D above
    ASSERT_TRUE(EnterAtCaret(view, EntryFlag::kNoEcho | EntryFlag::kStay).IsOk());
    const LNK& cell = strand.CellAt(noteCell);
    ASSERT_EQ(CellPitchedCount(&cell), 3);
    // Highest first, each a minim; the new heads flattened, the first not.
    const int expectedSteps[] = { 2, 7, 5 }; // D, B, G
    const int expectedAcc[] = { 2, 0, 2 };
    for (int i = 0; i < 3; ++i) {
        const ITM* item = CellItemAt(&cell, i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(ItemScaleStep(&item->word), expectedSteps[i]) << i;
        EXPECT_EQ(ItemValue(&item->word), kMinim) << i;
        EXPECT_EQ(ItemAccidental(&item->word), expectedAcc[i]) << i;
    }
    EXPECT_EQ(Summarise(strand).time, timeBefore) << "the chord keeps its time";
    EXPECT_EQ(view.CaretCursor().CellIndex(), noteCell) << "the caret stays on the chord";

    // A step the chord has: a beep, and the chord is unchanged.
    view.step = -2;
    const EditResult again = EnterAtCaret(view, EntryFlag::kNoEcho);
    EXPECT_FALSE(again.IsOk());
    EXPECT_TRUE(again.Beeps());
    EXPECT_EQ(CellPitchedCount(&strand.CellAt(noteCell)), 3);

    // In the gap after the chord Space appends a new cell instead.
    view.CaretCursor().MoveToEnd(0);
    view.step = 4;
    ASSERT_TRUE(EnterAtCaret(view, EntryFlag::kNoEcho).IsOk());
    EXPECT_EQ(Summarise(strand).notes, 2);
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

// The echo sounds the note: on a five-line stave its pitch, on a percussion
// stave the instrument its place has in the stave's map; on a percussion
// stave the note always shows its mark column (drawn accidental).
TEST(NoteEntryCommands, TheEchoSoundsThePitchOrThePercussionInstrumentOfThePlace)
{
    EntryView five;
    five.doc.SetScore(EmptyParts(1));
    PrepareAtEnd(five, 0);
    five.step = -6; // middle C on a treble stave
    ASSERT_TRUE(EnterAtCaret(five, 0).IsOk());
    ASSERT_EQ(five.echoedKeys.size(), 1u);
    EXPECT_EQ(five.echoedKeys[0], 60);
    ASSERT_TRUE(EnterAtCaret(five, EntryFlag::kNoEcho).IsOk());
    EXPECT_EQ(five.echoedKeys.size(), 1u) << "muted: no echo";

    EntryView drums;
    Strand s;
    BuildEmptyStrandStart(s, ClefFromCode(kClefPercussion), 0, Time(4, 4), false);
    std::vector<Strand> strands;
    strands.push_back(std::move(s));
    drums.doc.SetScore(MakeScore(strands, { 0 }));
    Score& score = *drums.doc.GetScore();
    ASSERT_TRUE(score.Structure().SetStaveKindCode(0, 'P'));
    PercussionMap map;
    PercussionEntry snare;
    const int snareKey = 38;
    snare.Set(&snareKey, "o", 1);
    ASSERT_TRUE(map.SetEntryAt(PercussionMap::IndexOfPlace(2), snare));
    score.Structure().SetStavePercussionMap(0, &map);
    PrepareAtEnd(drums, 0);
    drums.step = 2;
    ASSERT_TRUE(EnterAtCaret(drums, 0).IsOk());
    ASSERT_EQ(drums.echoedKeys.size(), 1u);
    EXPECT_EQ(drums.echoedKeys[0], snareKey);
    const Strand& strand = drums.doc.GetScore()->StrandAt(0);
    int notes = 0;
    for (const LNK& cell : strand) {
        if (!CellHasNote(&cell))
            continue;
        ++notes;
        EXPECT_NE(infofield::drAc.Get(CellItemAt(&cell, 0)->info.w1), 0u);
    }
    EXPECT_EQ(notes, 1);
}

// A black key of the on-screen piano is spelled as the entry accidental
// asks (sharp or flat), else by the preferred spelling in the key; the
// entry accidental itself stays as it was.
TEST(NoteEntryCommands, APianoKeyTakesTheSpellingOfTheEntryAccidental)
{
    struct Case {
        int entryAccidental;
        int scaleStep;
        int accidental;
    };
    const Case cases[] = { { 2, 2, 2 }, { 1, 1, 1 } }; // D flat, C sharp
    int preferredStep = 0;
    for (const Case& c : cases) {
        EntryView view;
        view.doc.SetScore(EmptyParts(1));
        PrepareAtEnd(view, 0);
        view.entry.w = field::acc.Set(view.entry.w, static_cast<std::uint32_t>(c.entryAccidental));
        ASSERT_TRUE(EnterPianoKey(view, 61, false, false, true, 20).IsOk());
        const Strand& strand = view.doc.GetScore()->StrandAt(0);
        const LNK* note = nullptr;
        for (const LNK& cell : strand)
            if (CellHasNote(&cell))
                note = &cell;
        ASSERT_NE(note, nullptr);
        const NOTE w = CellMainItemWord(note);
        EXPECT_EQ(ItemScaleStep(&w), c.scaleStep) << c.entryAccidental;
        EXPECT_EQ(static_cast<int>(field::acc.Get(w.w)), c.accidental) << c.entryAccidental;
        EXPECT_EQ(static_cast<int>(field::acc.Get(view.entry.w)), c.entryAccidental);
        preferredStep += ItemScaleStep(&w);
    }
    EXPECT_EQ(preferredStep, 3) << "the two spellings differ";
}

// With a block the piano keyboard bar's note joins the chords of the block's
// notes, and its rest turns them into rests.
TEST(NoteEntryCommands, APianoKeyOverABlockJoinsItsChordsAndARestTurnsThemIntoRests)
{
    EntryView view;
    view.doc.SetScore(EmptyParts(1));
    PrepareAtEnd(view, 0);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(EnterAtCaret(view, EntryFlag::kNoEcho).IsOk());
    const Strand& strand = view.doc.GetScore()->StrandAt(0);
    STATE from(view.doc.GetScore(), 0);
    from.Seek(CellHasNote, MoveForward | MoveCurrentStrandOnly);
    BLOC& block = view.Selection();
    block.SetAllCursors(from);
    block.End().MoveToEnd(0);
    view.block = true;
    ASSERT_TRUE(EnterPianoKey(view, 64, false, false, false, 20).IsOk());
    int chords = 0;
    for (const LNK& cell : strand)
        chords += CellPitchedCount(&cell) == 2 ? 1 : 0;
    EXPECT_EQ(chords, 2) << "E joined both notes";
    EXPECT_EQ(view.echoedKeys.size(), 1u);

    view.block = true;
    block.SetAllCursors(from);
    block.End().MoveToEnd(0);
    ASSERT_TRUE(EnterPianoKey(view, 64, true, false, true, 20).IsOk());
    const Summary s = Summarise(strand);
    EXPECT_EQ(s.notes, 0);
    EXPECT_EQ(s.rests, 2);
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

namespace {

// The value and dots of the strand's visible notes and rests, in order.
std::vector<std::pair<int, int>> ValuesAndDots(const Strand& strand)
{
    std::vector<std::pair<int, int>> out;
    for (const LNK& cell : strand) {
        if (!CellHasNoteOrRest(&cell) || CellHasGhostRest(&cell))
            continue;
        const NOTE w = CellMainItemWord(&cell);
        out.emplace_back(ItemValue(&w), ItemDots(&w));
    }
    return out;
}

EditResult EnterValue(EntryView& view, int value)
{
    ItemSetValue(&view.entry, value);
    return EnterAtCaret(view, EntryFlag::kNoEcho);
}

} // namespace

TEST(DotCommands, AtTheEndOfTheMusicADotTogglesAndAFullBarCloses)
{
    EntryView view;
    view.doc.SetScore(EmptyParts(1));
    PrepareAtEnd(view, 0);
    const Strand& strand = view.doc.GetScore()->StrandAt(0);
    ASSERT_TRUE(EnterValue(view, kMinim).IsOk());
    ASSERT_TRUE(EnterValue(view, kQuaver).IsOk());
    ASSERT_TRUE(EnterValue(view, kCrotchet).IsOk());

    // With a block the dot beeps and changes nothing.
    view.block = true;
    const EditResult withBlock = ToggleDotsAtCaret(view, false);
    EXPECT_FALSE(withBlock.IsOk());
    EXPECT_TRUE(withBlock.Beeps());
    EXPECT_EQ(ValuesAndDots(strand).back(), std::make_pair(int(kCrotchet), 0));
    view.block = false;

    // Dot, then Dot again: on and off, the time following.
    ASSERT_TRUE(ToggleDotsAtCaret(view, false).IsOk());
    EXPECT_EQ(ValuesAndDots(strand).back(), std::make_pair(int(kCrotchet), 1));
    EXPECT_EQ(Summarise(strand).time, 64);
    EXPECT_EQ(Summarise(strand).bars, 1) << "the dot filled the bar, which is closed";
    EXPECT_TRUE(view.CaretCursor().AtEndOfPart());
    EXPECT_FALSE(ToggleDotsAtCaret(view, false).IsOk()) << "after the bar line the next bar has no note";

    // Double dot on a crotchet that ends the bar exactly: message 10002.
    EntryView second;
    second.doc.SetScore(EmptyParts(1));
    PrepareAtEnd(second, 0);
    const Strand& other = second.doc.GetScore()->StrandAt(0);
    ASSERT_TRUE(EnterValue(second, kMinim).IsOk());
    ASSERT_TRUE(EnterValue(second, kQuaver).IsOk());
    ASSERT_TRUE(ToggleDotsAtCaret(second, false).IsOk());
    EXPECT_EQ(Summarise(other).time, 44);
    ASSERT_TRUE(ToggleDotsAtCaret(second, true).IsOk()) << "one dot to two adds a semiquaver's worth less";
    EXPECT_EQ(Summarise(other).time, 46);
    ASSERT_TRUE(ToggleDotsAtCaret(second, true).IsOk()) << "two dots off";
    EXPECT_EQ(ValuesAndDots(other).back(), std::make_pair(int(kQuaver), 0));
    ASSERT_TRUE(EnterValue(second, kQuaver).IsOk());
    ASSERT_TRUE(EnterValue(second, kCrotchet).IsOk());
    ASSERT_EQ(Summarise(other).bars, 1);
    // In the empty next bar nothing before the caret takes a dot.
    EXPECT_FALSE(ToggleDotsAtCaret(second, true).IsOk());

    // A crotchet with too little room, and the shortest value.
    EntryView third;
    third.doc.SetScore(EmptyParts(1));
    PrepareAtEnd(third, 0);
    ASSERT_TRUE(EnterValue(third, kQuaver).IsOk());
    ASSERT_TRUE(EnterValue(third, 5).IsOk()); // a semiquaver
    ASSERT_TRUE(EnterValue(third, kMinim).IsOk());
    ASSERT_TRUE(EnterValue(third, kCrotchet).IsOk()); // 60 of 64: the dot needs 8
    const EditResult noRoom = ToggleDotsAtCaret(third, false);
    EXPECT_FALSE(noRoom.IsOk());
    EXPECT_EQ(noRoom.MessageId(), kMessageNoRoomInBar);
    EXPECT_EQ(ValuesAndDots(third.doc.GetScore()->StrandAt(0)).back(), std::make_pair(int(kCrotchet), 0));
    ASSERT_TRUE(EnterValue(third, 7).IsOk()); // a hemidemisemiquaver
    const EditResult shortest = ToggleDotsAtCaret(third, false);
    EXPECT_FALSE(shortest.IsOk());
    EXPECT_TRUE(shortest.Beeps());
}

namespace {
// A part of one open bar in 4/4 whose music `fill` writes after the clef;
// the caret at its end.
std::unique_ptr<Score> DotBar(const std::function<void(StrandBuilder&)>& fill)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    fill(b);
    b.Cell({ ITM { NOTE(kEndOfPart), StrandBuilder::StoredContext(kTreble, 0, Time(4, 4)) } });
    return MakeScore({ b.Build() }, { 0 });
}

NOTE DottedWord(NOTE w, int value)
{
    ItemSetValueAndDots(&w, value, 0);
    return w;
}
} // namespace

TEST(DotCommands, AChordSymbolTakesADotAndAMultipletOneWhereItHasRoom)
{
    struct Case {
        const char* what;
        std::function<void(StrandBuilder&)> fill;
        bool ok;
        int message;
    };
    const NOTE chord = DottedWord(ChordWordMake(5, 0, 0, 1, 1, 0, 0, 0, 0), kCrotchet);
    const Case cases[] = {
        { "a chord symbol", [&](StrandBuilder& b) { b.Cell({ StrandBuilder::Item(chord) }); }, true, 0 },
        { "the second quaver of a triplet of three that holds two",
            [](StrandBuilder& b) {
                b.MultipletStart(3, 2, kQuaver).Note(1, kQuaver, 0).Note(2, kQuaver, 8).MultipletEnd(3, 2, kQuaver, 8);
            },
            true, 0 },
        { "the third quaver of a full triplet",
            [](StrandBuilder& b) {
                b.MultipletStart(3, 2, kQuaver).Note(1, kQuaver, 0).Note(2, kQuaver, 8).Note(3, kQuaver, 8);
                b.MultipletEnd(3, 2, kQuaver, 8);
            },
            false, kMessageNoRoomInMultiplet },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EntryView view;
        view.doc.SetScore(DotBar(c.fill));
        PrepareAtEnd(view, 0);
        const EditResult r = ToggleDotsAtCaret(view, false);
        EXPECT_EQ(r.IsOk(), c.ok);
        EXPECT_EQ(r.MessageId(), c.message);
        int dots = -1;
        for (const LNK& cell : view.doc.GetScore()->StrandAt(0))
            if (CellHasNote(&cell) || CellHasChordSymbol(&cell))
                dots = ItemDots(&cell.item.word);
        EXPECT_EQ(dots, c.ok ? 1 : 0) << "the last timed item";
    }
}

TEST(DotCommands, InTheMiddleOfTheMusicADotBeepsAndChangesNothing)
{
    EntryView view;
    view.doc.SetScore(EmptyParts(1));
    PrepareAtEnd(view, 0);
    const Strand& strand = view.doc.GetScore()->StrandAt(0);
    ASSERT_TRUE(EnterValue(view, kMinim).IsOk());
    ASSERT_TRUE(EnterValue(view, kQuaver).IsOk());
    const auto before = ValuesAndDots(strand);
    // On the minim and in the gap after it: music follows, so no dot.
    view.CaretCursor().MoveToStart(0);
    view.CaretCursor().SeekNoteOrRest(MoveForward | MoveInclusive | MoveCurrentStrandOnly);
    for (const int into : { 0, 8 }) {
        view.CaretCursor().MoveByTime(into, 0);
        for (const bool twoDots : { false, true }) {
            const EditResult r = ToggleDotsAtCaret(view, twoDots);
            EXPECT_FALSE(r.IsOk()) << into;
            EXPECT_TRUE(r.Beeps()) << into;
            EXPECT_EQ(r.MessageId(), 0) << into;
        }
    }
    EXPECT_EQ(ValuesAndDots(strand), before);
}

TEST(DotCommands, OverGhostRestsTheDotTakesTheirTime)
{
    EntryView view;
    view.doc.SetScore(EmptyParts(2));
    PrepareAtEnd(view, 0);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(EnterAtCaret(view, EntryFlag::kNoEcho).IsOk()) << i;
    const Score& score = *view.doc.GetScore();
    view.CaretCursor().MoveToStart(1);
    view.CaretCursor().Seek(CellHasGhostRest, MoveForward | MoveInclusive | MoveCurrentStrandOnly);
    ASSERT_TRUE(view.CaretCursor().HasGhost());
    // At the start of the bar there is no note to dot.
    const EditResult atStart = ToggleDotsAtCaret(view, false);
    EXPECT_FALSE(atStart.IsOk());
    EXPECT_TRUE(atStart.Beeps());

    ASSERT_TRUE(EnterAtCaret(view, EntryFlag::kNoEcho).IsOk());
    ASSERT_TRUE(view.CaretCursor().HasGhost()) << "the caret moved on to the ghost rests";
    const EditResult dotted = ToggleDotsAtCaret(view, false);
    ASSERT_TRUE(dotted.IsOk()) << dotted.MessageId();
    const Summary lower = Summarise(score.StrandAt(1));
    EXPECT_EQ(ValuesAndDots(score.StrandAt(1)), (std::vector<std::pair<int, int>> { { kCrotchet, 1 } }));
    EXPECT_EQ(lower.time, 64) << "the bar keeps its length";
    EXPECT_EQ(lower.bars, 1);
    EXPECT_EQ(Summarise(score.StrandAt(0)).time, 64);
}

// Enter (the Enter key) brings the caret's note, chord or rest to the
// caret's line: a group caret moves the chord by its nearer edge and does
// nothing between the chord's top and bottom; a caret on one note moves
// that note alone; a rest goes to the caret's height.
TEST(EnterToCaretLine, TheChordNoteOrRestGoesToTheCaretsLine)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    const NOTE g4 = NoteWord(5, kCrotchet, 4);
    const NOTE c4 = NoteWord(1, kCrotchet, 4);
    const int top = ItemStaveStep(&g4, treble, ValuePair {});
    const int bottom = ItemStaveStep(&c4, treble, ValuePair {});
    constexpr int kChord = 2;
    constexpr int kRest = 3;
    struct Case {
        const char* what;
        int cell;
        int item; // the caret's chosen item, -1 a group caret
        int step; // the caret's line
        bool ok;
        bool beep;
        std::vector<int> after; // the steps of the cell's notes (or the rest's height)
    };
    const Case cases[] = {
        { "between the chord's notes", kChord, -1, bottom + 2, false, false, { top, bottom } },
        { "above the chord", kChord, -1, top + 2, true, false, { top + 2, bottom + 2 } },
        { "below the chord", kChord, -1, bottom - 1, true, false, { top - 1, bottom - 1 } },
        { "on the lower note alone", kChord, 1, bottom + 1, true, false, { top, bottom + 1 } },
        { "on its own line", kChord, 1, bottom, false, false, { top, bottom } },
        { "a rest", kRest, -1, 4, true, false, { 8 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StrandBuilder b(kTreble, 0, Time(4, 4));
        b.Clef(kClefTreble);
        b.Cell({ StrandBuilder::Item(g4), StrandBuilder::Item(c4) }).Rest(kCrotchet).Note(3, kMinim);
        b.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
        EntryView view;
        view.doc.SetScore(MakeScore({ b.Build() }, { 0 }));
        view.parts = 1;
        view.CaretCursor().MoveToCell(c.cell, 0);
        view.highlightsItems = c.item >= 0;
        view.displayWord = c.item;
        view.step = c.step;
        const EditResult r = EnterToCaretLine(view);
        EXPECT_EQ(r.IsOk(), c.ok);
        EXPECT_EQ(r.Beeps(), c.beep);
        std::vector<int> after;
        for (const CPT* node = &view.doc.GetScore()->StrandAt(0).CellAt(c.cell); node != nullptr; node = node->next) {
            if (ItemIsNote(&node->item.word))
                after.push_back(ItemStaveStep(&node->item.word, treble, ValuePair {}));
            else if (ItemIsRest(&node->item.word))
                after.push_back(ItmHeight(&node->item, treble, ValuePair {}));
        }
        EXPECT_EQ(after, c.after);
    }
}
