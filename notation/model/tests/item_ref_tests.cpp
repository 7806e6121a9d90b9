// Item references: moves, searches, chord queries, chain edits, stems, ties,
// note heads and the moves by height.
#include "chain_fixture.h"

#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_heights.h"
#include "notation/model/item_ref.h"
#include "notation/model/item_tests.h"
#include "notation/model/percussion_marks.h"

#include <gtest/gtest.h>

using namespace testchain;

namespace {
// Zero, so ORing it changes nothing; it only makes the direction readable beside kStemDown. Items
// built with these constants replace the default info word entirely.
constexpr std::uint32_t kStemUp = 0;
constexpr std::uint32_t kStemDown = 1u << 22;
constexpr std::uint32_t kSty1 = 1u << 28;
// The length has six bits below the direction bit, so 63 is the largest: 64 << 16 is bit 22, the
// same as kStemDown.
constexpr std::uint32_t Len(int n)
{
    return static_cast<std::uint32_t>(n) << 16;
}
// The offset is a signed 16-bit number, so -10 is stored as 0xFFF6. Without the mask, the sign
// bits of a negative offset would overwrite the stem length, direction and flags above it.
constexpr std::uint32_t Offset(int tenths)
{
    return static_cast<std::uint32_t>(tenths) & 0xFFFFu;
}
const NOTE kLyric(kNewLyricWord);
const NOTE kChordSymbol(0x40000263u);

// Reads the length stored in one node, not the one ItemRef works out for the chord, so the tests
// can see what an edit wrote to each note.
int TLenAt(const LNK& cell, int n)
{
    return static_cast<int>(infofield::tLen.Get(InfoAt(cell, n).w1));
}
bool FlipAt(const LNK& cell, int n)
{
    return infofield::flip.Get(InfoAt(cell, n).w1) != 0;
}
// The tie direction goes in its own field, tdr, which has to be set apart from the tie flag.
// TiePattern tells its codes apart by both.
NOTE Tied(NOTE note, int tdr)
{
    return With(With(note, field::tie, 1), field::tdr, static_cast<std::uint32_t>(tdr));
}

// A percussion map standing for the score's: places 0..1 mark sharps with
// code 1, everything else unmarked.
struct MarkMap {
    // Plain arithmetic, so a test can work out the expected key by hand.
    int KeyAt(int place, int accidental) const { return 35 + place + accidental; }
    // Only accidental code 1 at place -4 or higher yields the mark bit; a flat or a natural yields
    // 0.
    int MarkAt(int place, int accidental) const { return (place >= -4 && accidental == 1) ? 2048 : 0; }
};
} // namespace

TEST(ItemRefTests, OneItemChain)
{
    // The first item is stored in the cell itself and not in a node of its own, so a chain always
    // has a head and a length of at least 1.
    LNK cell = MakeCell({ Item(Note(1, 4)) });
    ItemRef ref(&cell);
    EXPECT_FALSE(ItemRefNext(ref));
    EXPECT_FALSE(ItemRefPrev(ref));
    EXPECT_FALSE(ItemRefToHead(ref));
    EXPECT_EQ(ref.ChainLength(), 1);
    // The head can't be unlinked when no follower can take its place. The item becomes a zombie
    // instead, and false says that no node went away.
    EXPECT_FALSE(ref.RemoveItem(0)) << "the head of a one-node chain is zombified, not freed";
    EXPECT_EQ(cell.item.word.w, kZombie);
}

TEST(ItemRefTests, MovesAndSearches)
{
    LNK cell = MakeCell({ Item(Note(1, 4)), Item(kLyric), Item(Note(3, 4)), Item(Note(5, 4)) });
    ItemRef ref(&cell);
    // Flag 2 skips the matching current item.
    EXPECT_TRUE(ref.Find(ItemIsNote, 2));
    EXPECT_EQ(ItemRefIndex(ref), 2);
    EXPECT_TRUE(ref.Find(ItemIsNote, 0)) << "the current item is tested first";
    EXPECT_EQ(ItemRefIndex(ref), 2);
    // References are plain copies over the same chain: moving this one leaves ref at index 2.
    ItemRef last = ref;
    EXPECT_TRUE(last.Find(ItemIsNote, 2));
    EXPECT_FALSE(last.Find(ItemIsNote, 2));
    EXPECT_EQ(ItemRefIndex(last), 3) << "a failed search leaves the reference";

    // Two countings are in play: index 2 in the chain is note 1, since NoteIndex counts notes
    // only. On an item that isn't a note it gives -1.
    EXPECT_EQ(ref.NoteIndex(), 1) << "the lyric between the notes is not counted";
    ItemRef lyric(&cell);
    ItemRefToIndex(lyric, 1);
    EXPECT_EQ(lyric.NoteIndex(), -1);
    // Unlike a failed Find, an index past the end still moves the reference, to the tail. Callers
    // that need the old place must keep a copy.
    EXPECT_FALSE(ItemRefToIndex(lyric, 9));
    EXPECT_TRUE(lyric.IsTail());

    ItemRef third(&cell);
    // Three notes are numbered 0 to 2. A refused note number leaves the reference at the head.
    EXPECT_FALSE(third.ToNoteIndex(3));
    EXPECT_TRUE(third.IsHead());
    EXPECT_TRUE(third.ToNoteIndex(2));
    EXPECT_TRUE(third.IsLastNote());

    const NOTE target = Note(4, 4);
    ItemRef near(&cell);
    EXPECT_TRUE(near.NearestPitch(&target));
    EXPECT_EQ(ItemRefIndex(near), 2) << "fa 4 is nearer me 4 than so 4 (ties keep the earlier)";
    // The reference stands at index 2 and the match at index 0, so the search covers the items
    // before it too.
    EXPECT_TRUE(near.FindPitch(&cell.item.word));
    EXPECT_TRUE(near.IsHead());

    ItemRef high(&cell);
    EXPECT_TRUE(high.ToHighest());
    EXPECT_EQ(ItemRefIndex(high), 3);
    // The span counts scale steps, not semitones: do to so is 5 - 1 = 4.
    EXPECT_EQ(high.ChordSpan(), 4);
    int above = -1, below = -1;
    // Measured from the first note, do, although the reference stands on so: 4 steps above and
    // none below. The start values of -1 show that both outputs are written.
    high.ExtentsFromFirst(&above, &below);
    EXPECT_EQ(above, 4);
    EXPECT_EQ(below, 0);
    EXPECT_EQ(high.PitchedCount(), 3);
}

TEST(ItemRefTests, ChordSymbolsAndRests)
{
    LNK chord = MakeCell({ Item(kChordSymbol), Item(Note(1, 4)) });
    ItemRef ref(&chord);
    const NOTE target = Note(1, 4);
    EXPECT_TRUE(ref.NearestPitch(&target));
    EXPECT_TRUE(ref.IsHead()) << "the chord symbol ends the walk without a move";
    LNK rest = MakeCell({ Item(Rest()) });
    EXPECT_EQ(ItemRef(&rest).PitchWord().w, kNullItem);
    // From the head, a chord symbol is passed over until an item with a pitch is found; a lone
    // rest has none and gives the null item.
    EXPECT_EQ(ItemRef(&chord).PitchWord(), target);
}

TEST(ItemRefTests, ChainEdits)
{
    LNK cell = MakeCell({ Item(NOTE(kZombie)), Item(Note(1, 4)), Item(NOTE(kZombieFirst)), Item(kLyric) });
    ItemRef ref(&cell);
    // The head has to take over the first live item, since the cell itself can't be moved down the
    // chain. The live items keep their order.
    EXPECT_EQ(ref.MoveZombiesToTail(), 2);
    EXPECT_EQ(WordAt(cell, 0), Note(1, 4).w);
    EXPECT_EQ(WordAt(cell, 1), kNewLyricWord);
    EXPECT_TRUE(ItemIsZombie(&NodeAt(cell, 2)->item.word));
    // Relinking touches links in both directions, so the chain is checked for consistency after
    // each kind of edit.
    EXPECT_TRUE(ref.IsLinked());

    // Removing the head pulls the follower in; elsewhere the reference steps back.
    ItemRef head(&cell);
    // The chain now holds do, the lyric and two zombies. The cell stays in place and takes over
    // the lyric, so a reference to the head remains valid.
    EXPECT_TRUE(head.RemoveItem(0));
    EXPECT_TRUE(head.IsHead());
    EXPECT_EQ(WordAt(cell, 0), kNewLyricWord);
    ItemRef tail(&cell);
    tail.ToTail();
    EXPECT_TRUE(tail.RemoveItem(0));
    // Three items were left, so the tail was index 2. Its node is gone after the removal, and the
    // reference has to step back to 1.
    EXPECT_EQ(ItemRefIndex(tail), 1);
    EXPECT_EQ(CellItemCount(&cell), 2);
    EXPECT_TRUE(tail.IsLinked());
}

TEST(ItemRefTests, StemLengthsOfASingleNote)
{
    struct Case {
        ITM item;
        int longStem;
    };
    // The usual stem length depends on the item: 7 for a normal note, 6 with kSty1 set, 5 for a
    // grace note. Each case stores just that length, so one number serves both checks.
    const Case cases[] = {
        { Item(Note(1, 4), kStemUp | Len(7)), 7 },
        { Item(Note(1, 4), kStemUp | kSty1 | Len(6)), 6 },
        { Item(NOTE(0x20000424u), kStemUp | Len(5)), 5 },
    };
    for (const Case& c : cases) {
        LNK cell = MakeCell({ c.item });
        const ItemRef ref(&cell);
        // A single note has no other heads for the stem to pass, so its whole length is free.
        EXPECT_EQ(ref.StemExtent(1), 0);
        EXPECT_EQ(ref.LongStem(1), c.longStem);
        EXPECT_EQ(ref.StemUp(), 1);
        EXPECT_EQ(ref.FreeStemLength(), c.longStem - 0);
    }
    LNK note = MakeCell({ Item(Note(1, 4), kStemUp | Len(7)) });
    ItemRef ref(&note);
    EXPECT_EQ(ref.ShortStem(1), 5);
    // 7 - 4 = 3 falls below the short stem of 5. The limited length is still written, but the call
    // returns 0, as it does at the upper limit of 63. Only a change made in full, such as 63 - 3 =
    // 60, returns 1.
    EXPECT_EQ(ref.ChangeStemLength(-4), 0);
    EXPECT_EQ(TLenAt(note, 0), 5) << "raised to the short stem";
    EXPECT_EQ(ref.ChangeStemLength(100), 0);
    EXPECT_EQ(TLenAt(note, 0), 63);
    EXPECT_EQ(ref.ChangeStemLength(-3), 1);
    EXPECT_EQ(TLenAt(note, 0), 60);
    // The sign carries the direction: an up stem is positive.
    EXPECT_EQ(ref.SignedStemLength(), 60);
}

TEST(ItemRefTests, StemDirectionOfAChord)
{
    // given C-E-G sorted highest first, stem up: the main item (G) carries
    // the length above itself
    LNK chord = MakeCell(
        { Item(Note(5, 4), kStemUp | Len(11)), Item(Note(3, 4), kStemUp), Item(Note(1, 4), kStemUp) });
    ItemRef ref(&chord);
    EXPECT_EQ(ref.StemExtent(1), 0);
    // The argument is the direction asked about, not the current one: a down stem from G would
    // have to pass E and C, 4 steps.
    EXPECT_EQ(ref.StemExtent(0), 4);
    EXPECT_EQ(ref.FreeStemLength(), 11);
    // do: turn the stem down
    ASSERT_TRUE(ref.SetStemDirection(0));
    // check: every note points down; the main item's stem now runs through
    // the chord (extent 4) plus the long stem 7 plus the 4 it had beyond it
    EXPECT_EQ(ref.StemUp(), 0);
    // Each note carries its own direction bit, so all three must change together.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(infofield::tDrn.Get(InfoAt(chord, i).w1), 1u) << i;
    // The 4 beyond the long stem is 11 - 7, the length the user had added, and turning the stem
    // must not lose it: 4 + 7 + 4 = 15.
    EXPECT_EQ(TLenAt(chord, 0), 15);
    EXPECT_EQ(TLenAt(chord, 1), 0);
    EXPECT_EQ(TLenAt(chord, 2), 0);
    ASSERT_TRUE(ref.SetStemDirection(1));
    // Turning back takes off the extent again, 15 - 4 = 11, so two turns restore the main item's
    // length.
    EXPECT_EQ(TLenAt(chord, 0), 11);
    EXPECT_EQ(TLenAt(chord, 1), 2) << "E lies two steps below the main item";
    EXPECT_EQ(TLenAt(chord, 2), 4);
}

TEST(ItemRefTests, ArrangeChordHeads)
{
    // given C, D, E entered in that order with an up stem
    LNK up = MakeCell(
        { Item(Note(1, 4), kStemUp | Len(7)), Item(Note(2, 4), kStemUp), Item(Note(3, 4), kStemUp) });
    // The main item's length starts on C, the first item entered. After sorting, E is first and
    // has to carry it, while C only needs the 2 steps up to E.
    EXPECT_TRUE(ItemRef(&up).ArrangeChordHeads(true));
    EXPECT_EQ(WordAt(up, 0), Note(3, 4).w);
    EXPECT_EQ(WordAt(up, 2), Note(1, 4).w);
    EXPECT_FALSE(FlipAt(up, 0));
    // Heads a step apart can't share one side of the stem. Of three neighbours only the middle one
    // changes sides, and that holds for both stem directions.
    EXPECT_TRUE(FlipAt(up, 1));
    EXPECT_FALSE(FlipAt(up, 2));
    EXPECT_EQ(TLenAt(up, 0), 7) << "the minimum free length above the highest note";
    EXPECT_EQ(TLenAt(up, 2), 2);
    EXPECT_FALSE(ItemRef(&up).FlipHeads(false)) << "a correct chord needs nothing";

    LNK down = MakeCell(
        { Item(Note(1, 4), kStemDown | Len(7)), Item(Note(2, 4), kStemDown), Item(Note(3, 4), kStemDown) });
    EXPECT_TRUE(ItemRef(&down).ArrangeChordHeads(true));
    EXPECT_FALSE(FlipAt(down, 0));
    EXPECT_TRUE(FlipAt(down, 1));
    EXPECT_FALSE(FlipAt(down, 2));

    // Without apply nothing is written.
    LNK wrong = MakeCell({ Item(Note(3, 4), kStemUp), Item(Note(2, 4), kStemUp), Item(Note(1, 4), kStemUp) });
    // With false the result only says that a flip is needed. D sits a step from both neighbours
    // but isn't flipped yet.
    EXPECT_TRUE(ItemRef(&wrong).FlipHeads(false));
    EXPECT_FALSE(FlipAt(wrong, 1));
}

// The heads are sorted highest first; two spellings of one pitch (C and B
// sharp) keep the order they had.
TEST(ItemRefTests, ChordHeadsSortHighestFirstAndEqualPitchesKeepTheirOrder)
{
    const NOTE c4 = Note(1, 4), bSharp3 = Note(7, 3, kCrotchet, 1), d4 = Note(2, 4), a3 = Note(6, 3);
    // Entered as C, A, B sharp, D, so the sort has to move A past B sharp without letting the two
    // equal pitches trade places.
    LNK chord = MakeCell({ Item(c4, kStemUp | Len(7)), Item(a3, kStemUp), Item(bSharp3, kStemUp), Item(d4, kStemUp) });
    EXPECT_TRUE(ItemRef(&chord).ArrangeChordHeads(false));
    EXPECT_EQ(WordAt(chord, 0), d4.w);
    EXPECT_EQ(WordAt(chord, 1), c4.w);
    EXPECT_EQ(WordAt(chord, 2), bSharp3.w);
    EXPECT_EQ(WordAt(chord, 3), a3.w);

    // The opposite order of the same two spellings shows that nothing but the entered order
    // decides between them.
    LNK swapped = MakeCell({ Item(bSharp3, kStemUp | Len(7)), Item(c4, kStemUp) });
    ItemRef(&swapped).ArrangeChordHeads(false);
    EXPECT_EQ(WordAt(swapped, 0), bSharp3.w) << "already in order: B sharp stays first";
}

TEST(ItemRefTests, TiePatterns)
{
    struct Case {
        NOTE a, b, c;
        int code;
    };
    // The code sums up which items are tied and how their directions run from the top: all 1 gives
    // 128, all 0 gives 64, two 1 over one 0 gives 32, one 1 over two 0 gives 16. Code 4 has an
    // untied note between two opposite ties.
    const Case cases[] = {
        { Tied(Note(5, 4), 1), Tied(Note(3, 4), 1), Tied(Note(1, 4), 1), 128 },
        { Tied(Note(5, 4), 1), Note(3, 4), Tied(Note(1, 4), 0), 4 },
        { Tied(Note(5, 4), 1), Tied(Note(3, 4), 0), Tied(Note(1, 4), 0), 16 },
        { Tied(Note(5, 4), 0), Tied(Note(3, 4), 0), Tied(Note(1, 4), 0), 64 },
        { Tied(Note(5, 4), 1), Tied(Note(3, 4), 1), Tied(Note(1, 4), 0), 32 },
        { Note(5, 4), Note(3, 4), Note(1, 4), 0 },
    };
    for (const Case& c : cases) {
        LNK cell = MakeCell({ Item(c.a), Item(c.b), Item(c.c) });
        NOTE first, last;
        EXPECT_EQ(ItemRef(&cell).TiePattern(&first, &last), c.code);
    }
    LNK single = MakeCell({ Item(Tied(Note(1, 4), 1)) });
    NOTE first, last;
    // A tied single note has its own code, 2, apart from the chord patterns, and comes back in the
    // first output.
    EXPECT_EQ(ItemRef(&single).TiePattern(&first, &last), 2);
    EXPECT_EQ(first, Tied(Note(1, 4), 1));

    // The tie from the lower note of a chord ends on the next chord's last note.
    LNK from = MakeCell({ Item(Note(5, 4)), Item(Tied(Note(1, 4), 0)) });
    LNK into = MakeCell({ Item(Note(6, 4)), Item(Note(1, 4)) });
    ItemRef source(&from);
    // The reference starts at the head, so 5, which isn't tied; the tie sits on the last note.
    source.ToLastNote();
    ItemRef target(&into);
    EXPECT_TRUE(target.TieTarget(source, 3));
    EXPECT_EQ(ItemRefIndex(target), 1);
    ItemRef unused(&into);
    EXPECT_FALSE(unused.TieTarget(source, 0));
    // A new reference to the same cell stands on its untied first note, so the refusal comes from
    // the source and not from the target chord.
    EXPECT_FALSE(unused.TieTarget(ItemRef(&from), 1)) << "an untied item has no target";
}

TEST(ItemRefTests, PercussionMarks)
{
    const MarkMap map;
    // Sharpened notes showing an accidental are marked; a forced walk takes all.
    LNK cell = MakeCell({ Item(Note(5, 4, kCrotchet, 1), kDefaultInfoWord1 | (1u << 24)),
        Item(Note(3, 4, kCrotchet, 1)), Item(NOTE(kDiacritical), 0, 0x12) });
    EXPECT_EQ(CellAccidentalBits(&cell, &map, false), 2048);
    // Marks from the map and from the diacritical are ORed together, 2048 with 0x12.
    EXPECT_EQ(CellMarkBits(&cell, &map, false), 2048 | 0x12);
    // A bare nullptr has no map type, hence the cast. Without a map the accidentals add nothing
    // even in a forced walk, but the diacritical's own bits remain.
    EXPECT_EQ(CellMarkBits(&cell, static_cast<const MarkMap*>(nullptr), true), 0x12);
    const NOTE note = Note(1, 4, kCrotchet, 1);
    // 128 lies just past the MIDI keys 0 to 127, so it can't be mistaken for a real key. The InMap
    // form answers 0 instead, so the two results must not be mixed.
    EXPECT_EQ(ItemPercussionKey(&note, static_cast<const MarkMap*>(nullptr)), 128);
    EXPECT_EQ(ItemPercussionKeyInMap(&note, static_cast<const MarkMap*>(nullptr)), 0);
    EXPECT_EQ(ItemPercussionKey(&note, &map), 35 + ItemPercussionStep(&note) + 1);
}

TEST(ItemRefTests, MovesByHeight)
{
    const HeightContext treble { ClefFromCode(kClefTreble), ValuePair {} };
    // C4 (-12), E4 (-8), G4 (-4) and a lyric, with G standing a note width left.
    LNK cell = MakeCell({ Item(Note(5, 4), kDefaultInfoWord1 | Offset(-10)), Item(Note(3, 4)),
        Item(Note(1, 4)), Item(kLyric) });
    // Heights count two units for a scale step with the middle line at 0, and the lyric takes no
    // part in either extreme.
    EXPECT_EQ(CellHighestItemHeight(&cell, treble.clef, treble.keyShift), -4);
    EXPECT_EQ(CellLowestItemHeight(&cell, treble.clef, treble.keyShift), -12);

    ItemRef ref(&cell);
    ItemRefToIndex(ref, 1);
    // The reference is on E at -8, the height asked for. False means that no move was made, not
    // that nothing was found.
    EXPECT_FALSE(ToNearestHeight(ref, treble, false, -8)) << "already at the target";
    EXPECT_TRUE(ToNextBelow(ref, treble, false));
    EXPECT_EQ(ItemRefIndex(ref), 2);
    EXPECT_TRUE(ToNextAbove(ref, treble, false));
    EXPECT_EQ(ItemRefIndex(ref), 1);
    EXPECT_FALSE(MoveInChord(ref, treble, 3));
    EXPECT_EQ(ItemRefIndex(ref), 1);
    // Offset -10 puts G in a column of its own, so moves up and down from E don't reach it, though
    // it is the next higher note.
    EXPECT_FALSE(MoveInChord(ref, treble, 5)) << "G stands in another column";
    EXPECT_TRUE(MoveInChord(ref, treble, 1));
    EXPECT_EQ(ItemRefIndex(ref), 0) << "left to G";
    // Coming from G at -4, E at -8 is 4 away and C at -12 is 8 away, so the right-hand column is
    // entered at E.
    EXPECT_TRUE(MoveInChord(ref, treble, 2));
    EXPECT_EQ(ItemRefIndex(ref), 1) << "back right to E, the nearest to G's height";
}

TEST(ItemRefTests, FarthestNoteOfTheSameHeight)
{
    const HeightContext treble { ClefFromCode(kClefTreble), ValuePair {} };
    // E4, C4, E4, G4, E4 in one column.
    LNK cell = MakeCell({ Item(Note(3, 4)), Item(Note(1, 4)), Item(Note(3, 4)), Item(Note(5, 4)), Item(Note(3, 4)) });
    struct Case {
        int from;
        bool after;
        int to; // -1: refused, the reference stays
    };
    // Before and after mean chain order. From 0 the move goes straight to 4, past the equal note
    // at 2. C at index 1 has no twin and is refused both ways.
    const Case cases[] = { { 2, true, 4 }, { 2, false, 0 }, { 0, true, 4 }, { 4, false, 0 }, { 4, true, -1 },
        { 0, false, -1 }, { 1, true, -1 }, { 1, false, -1 } };
    for (const Case& c : cases) {
        // Each case needs a new reference, as a successful move changes where it stands.
        ItemRef ref(&cell);
        ItemRefToIndex(ref, c.from);
        const bool moved = c.after ? ToFarSameHeightAfter(ref, treble, false) : ToFarSameHeightBefore(ref, treble, false);
        EXPECT_EQ(moved, c.to >= 0) << c.from << (c.after ? " after" : " before");
        EXPECT_EQ(ItemRefIndex(ref), c.to >= 0 ? c.to : c.from) << c.from << (c.after ? " after" : " before");
    }
}

TEST(ItemRefTests, SidewaysMovesTakeTheNearestColumn)
{
    // Columns at 0, 10 and -20 tenths, and a lyric at 5 that the moves step over.
    LNK cell = MakeCell({ Item(Note(1, 4)), Item(Note(3, 4), kDefaultInfoWord1 | Offset(10)),
        Item(kLyric, kDefaultInfoWord1 | Offset(5)), Item(Note(5, 4), kDefaultInfoWord1 | Offset(-20)) });
    ItemRef ref(&cell);
    EXPECT_TRUE(ref.ToNextRight());
    EXPECT_EQ(ItemRefIndex(ref), 1) << "past the lyric";
    EXPECT_FALSE(ref.ToNextRight());
    EXPECT_EQ(ItemRefIndex(ref), 1) << "a failed move leaves the reference";
    // From 10 both 0 and -20 lie to the left, at distances of 10 and 30.
    EXPECT_TRUE(ref.ToNextLeft());
    EXPECT_EQ(ItemRefIndex(ref), 0) << "the nearest column, not the farthest";
    EXPECT_TRUE(ref.ToNextLeft());
    EXPECT_EQ(ItemRefIndex(ref), 3);
    EXPECT_FALSE(ref.ToNextLeft());
    // From -20 the nearest column to the right is 0, so this undoes the last successful step left.
    EXPECT_TRUE(ref.ToNextRight());
    EXPECT_EQ(ItemRefIndex(ref), 0);
}

TEST(ItemRefTests, CellFormsThroughTheHead)
{
    LNK chord = MakeCell({ Item(Note(1, 4), kStemUp | Len(7)), Item(Note(3, 4), kStemUp) });
    EXPECT_EQ(CellSelectionClassAt(&chord, 1), 3);
    // An index of -1 asks about the whole cell rather than one item: 2 for the chord, against 3
    // for its second note.
    EXPECT_EQ(CellSelectionClassAt(&chord, -1), 2) << "a chord";
    LNK mixed = MakeCell({ Item(Note(1, 4)), Item(kLyric) });
    // Index 5 is past the end of both cells, yet the results differ: the two-item cell gives
    // 0x10000, and the bar line, alone in its cell, gives its own class 1.
    EXPECT_EQ(CellSelectionClassAt(&mixed, 5), 0x10000);
    LNK bar = MakeCell({ Item(NOTE(kNewBarlineWord)) });
    EXPECT_EQ(CellSelectionClassAt(&bar, 5), 1);

    EXPECT_EQ(CellStemUp(&chord), 1);
    // These forms take the cell and begin at its head, so callers need no reference. Sorting
    // brings me to the head, and the stem edits that follow act on the chord in that new order.
    EXPECT_TRUE(CellArrangeChordHeads(&chord, true));
    EXPECT_EQ(WordAt(chord, 0), Note(3, 4).w);
    EXPECT_TRUE(CellSetStemDirection(&chord, 0));
    EXPECT_EQ(CellStemUp(&chord), 0);
    EXPECT_TRUE(CellSetStemLength(&chord, 9));
    EXPECT_EQ(CellStemLength(&chord), 9);
    LNK lyricOnly = MakeCell({ Item(kLyric) });
    // A lyric can't carry a stem, so the length has nowhere to go and the call is refused.
    EXPECT_FALSE(CellSetStemLength(&lyricOnly, 9)) << "no main item";
}
