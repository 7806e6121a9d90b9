// The item cursor's note, grace, tie and mark queries, and the edits through
// its cell references.
#include "notation/cursor/item_cursor.h"
#include "notation/cursor/time_cursor.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "strand_builder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace testmusic;

namespace {

constexpr std::uint32_t kSty3 = 1u << 31;
constexpr std::uint32_t kStemUpInfo = 0; // `tDrn` clear

ITM Grace(int scl, bool beforeBeat, int typ = kQuaver)
{
    const std::uint32_t w
        = 0x20000000u | static_cast<std::uint32_t>(typ) | (static_cast<std::uint32_t>(scl) << 5) | (4u << 8);
    return ITM { NOTE(w), ItemInfo { kDefaultInfoWord1 | (beforeBeat ? kSty3 : 0u), 0 } };
}

ITM NoteItem(int scl, int typ = kCrotchet, std::uint32_t extra = 0, std::uint32_t info1 = kDefaultInfoWord1)
{
    return ITM { NOTE(NoteWord(scl, typ).w | extra), ItemInfo { info1, 0 } };
}

ITM LyricItem(int line, std::uint32_t object)
{
    return ITM { NOTE(kNewLyricWord | (static_cast<std::uint32_t>(line) << 2)), ItemInfo { 0, object } };
}

constexpr std::uint32_t kTie = 1u << 13;

ItemCursor At(Strand& strand, int index)
{
    return ItemCursor(&strand, index);
}

int ValueAt(const Strand& strand, int index)
{
    return static_cast<int>(field::typ.Get(strand.CellAt(index).item.word.w));
}

} // namespace

TEST(ItemCursorQueryTests, GraceRuns)
{
    // given C, a grace played before the beat (belonging to C), two on-beat
    // graces, then D (quaver)
    StrandBuilder b;
    b.Cell({ NoteItem(1, kQuaver) }).Cell({ Grace(5, true) }).Cell({ Grace(6, false) }).Cell({ Grace(7, false) });
    b.Cell({ NoteItem(2, kQuaver) }).End();
    Strand strand = b.Build();
    const int d = 5;

    ItemCursor onBeat = At(strand, d);
    EXPECT_EQ(onBeat.CountOnBeatGracesBefore(), 2);
    EXPECT_EQ(onBeat.Index(), 3) << "the cursor ends on the first on-beat grace";
    ItemCursor all = At(strand, d);
    EXPECT_EQ(all.CountGracesBefore(), 3);
    EXPECT_EQ(all.Index(), 2);
    ItemCursor after = At(strand, 2);
    EXPECT_EQ(after.CountGracesAfter(), 3);
    EXPECT_EQ(after.Index(), 4);

    EXPECT_EQ(At(strand, d).CountPrecedingGraces(), 2);
    EXPECT_EQ(At(strand, 1).CountFollowingGraces(), 1);

    // do: the graces before D take value max(5, 4 + 1) = semiquaver
    ItemCursor note = At(strand, d);
    EXPECT_EQ(note.FormatGraceNotes(), 1);
    EXPECT_EQ(ValueAt(strand, 3), 5);
    EXPECT_EQ(ValueAt(strand, 4), 5);
    EXPECT_EQ(GracePlayDuration(&strand.CellAt(4).item.word), 1);
    // Before a hemidemisemiquaver the graces stay at value 7.
    strand.CellAt(d).item.word = NoteWord(2, 7);
    EXPECT_EQ(note.FormatGraceNotes(), 1);
    EXPECT_EQ(ValueAt(strand, 4), 7);
    EXPECT_EQ(At(strand, 2).FormatGraceNotes(), 0) << "no note at the cursor";

    // An appoggiatura takes the note's value plus one and ends the walk.
    strand.CellAt(4).item.info.w1 |= 1u << 28;
    EXPECT_TRUE(note.SetPrecedingGraceValues(5, 1));
    EXPECT_EQ(ValueAt(strand, 4), 7);
    EXPECT_EQ(ValueAt(strand, 3), 7) << "the walk ended at the appoggiatura";
}

TEST(ItemCursorQueryTests, BarsHairpinsAndBarsRests)
{
    const TIMESIG t44 = Time(4, 4);
    StrandBuilder b;
    b.Bar(CLEF {}, 0, t44).Rest(2).Rest(2).Bar(CLEF {}, 0, t44).Note(1, kMinim).Rest(2).Bar(CLEF {}, 0, t44);
    b.Cell({ ITM { NOTE(kHairpinFirst), ItemInfo {} }, NoteItem(1) }).Note(2, kCrotchet);
    b.Cell({ ITM { NOTE(kHairpinFirst | (1u << 10)), ItemInfo {} }, NoteItem(3) }).Note(4, kCrotchet);
    b.Special(kBarsRestStart).Cell({ ITM { ItemMakeWholeBarRest(t44, true), ItemInfo {} } });
    b.Special(kBarsRestEnd).Note(5, kCrotchet).End();
    Strand strand = b.Build();

    EXPECT_TRUE(At(strand, 2).BarHasNoNote());
    EXPECT_FALSE(At(strand, 6).BarHasNoNote());

    EXPECT_EQ(At(strand, 8).HairpinRole(), 1);
    EXPECT_EQ(At(strand, 9).HairpinRole(), 4);
    EXPECT_EQ(At(strand, 10).HairpinRole(), 2);
    EXPECT_EQ(At(strand, 11).HairpinRole(), 0);
    ItemCursor hairpin = At(strand, 8);
    EXPECT_TRUE(hairpin.MoveToHairpinPartner());
    EXPECT_EQ(hairpin.Index(), 10);
    EXPECT_TRUE(hairpin.MoveToHairpinPartner());
    EXPECT_EQ(hairpin.Index(), 8);
    ItemCursor plain = At(strand, 9);
    EXPECT_FALSE(plain.MoveToHairpinPartner());

    std::pair<int, int> extent;
    EXPECT_TRUE(At(strand, 13).BarsRestExtent(&extent));
    EXPECT_EQ(extent, std::make_pair(12, 14));
    EXPECT_TRUE(At(strand, 14).BarsRestExtent(nullptr));
    EXPECT_FALSE(At(strand, 15).BarsRestExtent(&extent));
    EXPECT_EQ(extent, std::make_pair(-1, -1));
    int ghost = 5;
    EXPECT_TRUE(At(strand, 13).InWholeBarRestBar(&ghost));
    EXPECT_EQ(ghost, 0);
}

TEST(ItemCursorQueryTests, TiesAndTieDirections)
{
    StrandBuilder b;
    b.Cell({ NoteItem(1, kCrotchet, kTie) })
        .Cell({ NoteItem(1) })
        .Cell({ NoteItem(3, kCrotchet, kTie, kStemUpInfo) })
        .Cell({ NoteItem(3) });
    b.End();
    Strand strand = b.Build();
    EXPECT_TRUE(At(strand, 1).TieAt(MoveBackward, false));
    EXPECT_FALSE(At(strand, 1).TieAt(MoveForward, true));
    EXPECT_TRUE(At(strand, 0).TieAt(MoveForward, true)) << "the start steps on to the tied note";

    // A single tied note with the stem down ties above (tdr 1), with the stem
    // up below; the tie bits themselves stay (so nothing is reported changed).
    ItemCursor down = At(strand, 1);
    EXPECT_FALSE(down.SetTieDirections(false));
    EXPECT_EQ(field::tdr.Get(strand.CellAt(1).item.word.w), 1u);
    strand.CellAt(3).item.word.w = field::tdr.Set(strand.CellAt(3).item.word.w, 1);
    ItemCursor up = At(strand, 3);
    EXPECT_FALSE(up.SetTieDirections(false));
    EXPECT_EQ(field::tdr.Get(strand.CellAt(3).item.word.w), 0u);
    EXPECT_EQ(down.CellRefLookup(), 2);

    // Through the cursor's cell reference.
    ItemCursor third = At(strand, 3);
    EXPECT_TRUE(third.SetStemDirection(0));
    EXPECT_EQ(third.HeadRef().StemUp(), 0);
    EXPECT_TRUE(third.SetTieCode(0));
    EXPECT_EQ(field::tie.Get(strand.CellAt(3).item.word.w), 0u);
}

TEST(ItemCursorQueryTests, AccidentalsAndTrills)
{
    // F sharp, then F natural in the same bar (C major).
    StrandBuilder b;
    b.Cell({ NoteItem(4, kCrotchet, 1u << 11) })
        .Cell({ NoteItem(4) })
        .Cell({ NoteItem(4, kCrotchet, 0, kDefaultInfoWord1) })
        .End();
    Strand strand = b.Build();
    ScaleState bar;
    ScaleStateInit(bar, 0);
    ScaleStateSet(bar, 4, kScaleSharpened);
    ItemCursor natural = At(strand, 2);
    EXPECT_TRUE(natural.NeedsAccidental(natural.HeadRef(), bar, false));
    ScaleStateSet(bar, 4, kScaleDiatonic);
    EXPECT_FALSE(natural.NeedsAccidental(natural.HeadRef(), bar, false));
    EXPECT_EQ(natural.AccidentalStateBefore(&strand.CellAt(1).item.word, 0), 1);
    EXPECT_EQ(natural.PitchedCount(), 1);

    // A trill on the first of three tied notes reaches the last one.
    StrandBuilder t;
    t.Cell({ NoteItem(1, kCrotchet, kTie), ITM { NOTE(0xD0000000u), ItemInfo {} } }).Cell({ NoteItem(1, kCrotchet, kTie) });
    t.Cell({ NoteItem(1) }).Cell({ NoteItem(2) }).End();
    Strand tied = t.Build();
    LNK* trill = nullptr;
    EXPECT_TRUE(At(tied, 3).TrillOverTie(&trill));
    EXPECT_EQ(trill, &tied.CellAt(1));
    EXPECT_FALSE(At(tied, 4).TrillOverTie(&trill)) << "D is not tied into";
}

TEST(ItemCursorQueryTests, NoteGroupsAndNextNotes)
{
    const TIMESIG t44 = Time(4, 4);
    StrandBuilder b;
    b.Note(1, kMinim)
        .Bar(CLEF {}, 0, t44)
        .Cell({ Grace(5, false) })
        .Cell({ Grace(6, false) })
        .Note(2, kMinim)
        .End();
    Strand strand = b.Build();

    ItemCursor note = At(strand, 5);
    NoteGroupStart report;
    ASSERT_TRUE(note.MoveToNoteGroupStart(&report));
    EXPECT_EQ(note.Index(), 3) << "the group starts with its first grace";
    EXPECT_EQ(report.graces, 2);
    EXPECT_EQ(report.stoppedAtBarline, 1);
    ItemCursor plain = At(strand, 1);
    ASSERT_TRUE(plain.MoveToNoteGroupStart(&report));
    EXPECT_EQ(plain.Index(), 1) << "without graces the note starts its own group";
    EXPECT_EQ(report.graces, 0);

    ItemCursor next = At(strand, 1);
    EXPECT_TRUE(next.MoveToNextNote(0));
    EXPECT_EQ(next.Index(), 5) << "over the bar line and the graces";
    EXPECT_FALSE(next.MoveToNextNote(0));
    EXPECT_EQ(next.Index(), 5);

    ItemCursor snap = At(strand, 5);
    EXPECT_TRUE(snap.SnapToNote());
    EXPECT_EQ(snap.Index(), 4) << "to the grace note before the note";
    ItemCursor barline = At(strand, 2);
    EXPECT_FALSE(barline.SnapToNote()) << "a bar line is neither a grace nor a timed item";
    EXPECT_EQ(barline.Index(), 2);

    // The neighbour beyond the bar line and graces (allowed classes 1 and 4) is a minim.
    EXPECT_FALSE(At(strand, 1).NeighbourHasTails(MoveForward, 1 | 4));
    strand.CellAt(5).item.word = NoteWord(2, kQuaver);
    EXPECT_TRUE(At(strand, 1).NeighbourHasTails(MoveForward, 1 | 4));
    EXPECT_FALSE(At(strand, 1).NeighbourHasTails(MoveForward, 0)) << "the bar line is not passed";
}

TEST(ItemCursorQueryTests, LyricsAndChordWords)
{
    const TIMESIG t44 = Time(4, 4);
    StrandBuilder b;
    b.Cell({ NoteItem(1), LyricItem(0, 5) }).Cell({ NoteItem(2, kCrotchet, kTie), LyricItem(0, 0) }).Cell({ NoteItem(2), LyricItem(0, 0) });
    b.Cell({ ITM { NOTE(kNewBarlineWord), ItemInfo {} }, LyricItem(0, 0) }).Cell({ NoteItem(3), LyricItem(0, 9) });
    b.Cell({ NoteItem(4) }).End();
    Strand strand = b.Build();

    ItemCursor walk = At(strand, 1);
    EXPECT_FALSE(walk.NextLyricOnLine(0)) << "an empty lyric on an untied note ends the walk";
    EXPECT_EQ(walk.Index(), 3);
    ItemCursor onward = At(strand, 3);
    EXPECT_TRUE(onward.NextLyricOnLine(0));
    EXPECT_EQ(onward.Index(), 5);
    EXPECT_TRUE(ItemIsZombie(&CellItemAt(&strand.CellAt(4), 1)->word))
        << "the empty lyric on the bar line went";
    EXPECT_EQ(onward.FindLyric(0)->info.w2, 9u);

    ItemCursor orNote = At(strand, 5);
    EXPECT_TRUE(orNote.NextLyricOnLineOrNote(0, true));
    EXPECT_EQ(orNote.Index(), 6);

    // Chord words: the previous one and whether a bar line came between.
    StrandBuilder c;
    c.Cell({ ITM { NOTE(0x40000263u), ItemInfo {} } }).Bar(CLEF {}, 0, t44).Note(1, kCrotchet).End();
    Strand chords = c.Build();
    bool barPassed = false;
    const ITM previous = At(chords, 3).PreviousChordWord(&barPassed);
    EXPECT_EQ(previous.word.w, 0x40000263u);
    EXPECT_TRUE(barPassed);
    int newBar = 0, equal = 0;
    const NOTE same(0x40000263u);
    EXPECT_TRUE(At(chords, 3).ChordRelation(&same, &newBar, &equal));
    EXPECT_EQ(newBar, 1);
    EXPECT_EQ(equal, 1);
    EXPECT_TRUE(At(chords, 0).ChordRelation(&same, &newBar, &equal));
    EXPECT_EQ(equal, 0) << "at the start of the part nothing is compared";
}

TEST(ItemCursorQueryTests, GhostRestsAndCellEditsThroughTheCursor)
{
    const NOTE ghost(RestWord(kCrotchet).w | (7u << 25));
    StrandBuilder b;
    b.Note(1, kCrotchet)
        .Cell({ ITM { ghost, ItemInfo {} } })
        .Cell({ ITM { ghost, ItemInfo {} } })
        .Note(2, kCrotchet);
    b.End();
    Strand strand = b.Build();
    ItemCursor c = At(strand, 2);
    EXPECT_TRUE(c.MoveOverGhostRests());
    EXPECT_EQ(c.Index(), 3);
    ItemCursor note = At(strand, 1);
    EXPECT_FALSE(note.MoveOverGhostRests()) << "a note next to the ghosts is no ghost run";

    IdAllocator objects;
    ItemCursor lyric = At(strand, 4);
    EXPECT_TRUE(lyric.SetLyric(1, "-ta", 20, 0, false, false, &objects));
    const std::uint32_t id = lyric.FindLyric(1)->info.w2;
    EXPECT_TRUE(objects.Contains(id));
    EXPECT_EQ(objects.Get(id).Length(), 2u) << "the text without its leading hyphen";
    lyric.SetAccents(3);
    EXPECT_EQ(CellAccents(lyric.Cell()), 3);
}

TEST(ItemCursorQueryTests, TailJoinStatesGroupEndsOnALineAndMarkingAJoin)
{
    const CLEF treble {};
    StrandBuilder b;
    b.Note(3, kQuaver)   // 1: joins on
        .Note(4, kQuaver) // 2: joins on, across the break
        .Bar(treble, 0, Time(4, 4), field::lnf.Set(0u, 1u))
        .Note(5, kQuaver) // 4: the group ends here
        .Rest(kQuaver) // 5
        .Note(6, kQuaver) // 6
        .End();
    Strand strand = b.Build();
    CellSetTjn(strand.CellAtChecked(1), 1);
    CellSetTjn(strand.CellAtChecked(2), 1);

    const auto state = [&strand](int i) { return ItemCursor(&strand, i).TailJoinState(); };
    EXPECT_EQ(state(1), 1) << "flag set after no joined note";
    EXPECT_EQ(state(2), 3);
    EXPECT_EQ(state(6), 0);

    // The group runs over the line break: its last note on the first line
    // ends the group there and its first note on the next line starts it.
    ItemCursor second(&strand, 2);
    EXPECT_TRUE(second.IsLastNoteBeforeBreak());
    EXPECT_TRUE(second.EndsGroupOnLine(3));
    EXPECT_FALSE(ItemCursor(&strand, 1).EndsGroupOnLine(1));
    ItemCursor fourth(&strand, 4);
    EXPECT_TRUE(fourth.IsFirstNoteAfterBreak());
    EXPECT_TRUE(fourth.StartsGroupOnLine(2));
    EXPECT_TRUE(fourth.StartsGroupOnLine(1));
    EXPECT_FALSE(fourth.StartsGroupOnLine(0));
    EXPECT_FALSE(ItemCursor(&strand, 6).StartsGroupOnLine(3));

    // Marking a join from the last note: the note before it and the shown
    // rest between them take the flag; unmarking clears them again.
    ItemCursor last(&strand, 6);
    EXPECT_TRUE(last.MarkTailJoin(1));
    EXPECT_NE(CellTjn(strand.CellAtChecked(4)), 0);
    EXPECT_NE(CellTjn(strand.CellAtChecked(5)), 0);
    EXPECT_EQ(ItemCursor(&strand, 6).TailJoinState(), 2);
    EXPECT_TRUE(last.MarkTailJoin(0));
    EXPECT_EQ(CellTjn(strand.CellAtChecked(4)), 0);
    EXPECT_EQ(CellTjn(strand.CellAtChecked(5)), 0);
    // A cell without a timed item changes nothing.
    EXPECT_FALSE(ItemCursor(&strand, 3).MarkTailJoin(1));
    EXPECT_EQ(CellTjn(strand.CellAtChecked(2)), 1);
}

// The state worked out afresh at a cell and the state the time cursor carries
// from cell to cell are one rule: they agree on every cell, walking forward
// and back, whatever the flags (rests set or clear inside a group, ghost rests,
// bar lines and clefs in between, a group running on across a bar line).
TEST(ItemCursorQueryTests, TailJoinStateAgreesWithTheTimeCursorsCarriedState)
{
    const NOTE ghost(RestWord(kQuaver).w | (7u << 25));
    StrandBuilder b;
    b.Note(1, kQuaver) // 1 joins on
        .Rest(kQuaver) // 2 flag clear after a joining note
        .Note(2, kQuaver) // 3
        .Cell({ ITM { ghost, ItemInfo {} } }) // 4 ghost: not a member
        .Note(3, kQuaver) // 5 joins on
        .Bar(CLEF {}, 0, Time(4, 4), field::lnf.Set(0u, 1u)) // 6, a line break
        .Clef(2) // 7
        .Note(4, kQuaver) // 8 joins on
        .Rest(kQuaver) // 9 joins on
        .Note(5, kQuaver) // 10
        .Rest(kQuaver) // 11 joins on, after a note that does not
        .Note(6, kQuaver) // 12
        .End();
    Strand strand = b.Build();
    for (const int i : { 1, 5, 8, 9, 11 })
        CellSetTjn(strand.CellAtChecked(i), 1);
    CellSetTjn(strand.CellAtChecked(4), 1); // a ghost's flag is not read

    const std::vector<int> expected { 0, 1, 2, 0, 0, 1, 3, 3, 3, 3, 2, 1, 2, 0 };
    TimeCursor forward(&strand, 0);
    forward.Rewind();
    for (int i = 0; i < strand.Count(); ++i) {
        ASSERT_EQ(forward.Index(), i);
        EXPECT_EQ(ItemCursor(&strand, i).TailJoinState(), expected[i]) << "cell " << i;
        EXPECT_EQ(forward.TailJoinState(), expected[i]) << "carried forward to cell " << i;
        if (i + 1 < strand.Count())
            forward.StepForward();
    }
    TimeCursor back(&strand, 0);
    back.MoveToEnd();
    while (back.Index() > 1) {
        back.StepBack();
        EXPECT_EQ(back.TailJoinState(), expected[back.Index()]) << "carried back to cell " << back.Index();
    }
    // A join left open before a run of cells without a member (bar lines,
    // ghost rests) up to the end: the state at the end and walking back
    // through the run is 3, as worked out afresh.
    StrandBuilder open;
    open.Note(1, kQuaver);
    for (int i = 0; i < 4; ++i)
        open.Bar(CLEF {}, 0, Time(4, 4)).Cell({ ITM { ghost, ItemInfo {} } });
    open.End();
    Strand dangling = open.Build();
    CellSetTjn(dangling.CellAtChecked(1), 1);
    TimeCursor fromEnd(&dangling, 0);
    fromEnd.MoveToEnd();
    EXPECT_EQ(fromEnd.TailJoinState(), 3);
    while (fromEnd.Index() > 1) {
        fromEnd.StepBack();
        EXPECT_EQ(fromEnd.TailJoinState(), ItemCursor(&dangling, fromEnd.Index()).TailJoinState())
            << "cell " << fromEnd.Index();
    }
    EXPECT_EQ(fromEnd.TailJoinState(), 1);

    EXPECT_TRUE(ItemCursor(&strand, 10).EndsGroupHere());
    EXPECT_TRUE(ItemCursor(&strand, 5).EndsGroupHere()) << "the group goes on across the line break";
    EXPECT_FALSE(ItemCursor(&strand, 9).EndsGroupHere());
}
