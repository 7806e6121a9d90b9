// Item handles: stave steps, lines, visibility, MIDI keys and stems in a context.
#include "notation/cursor/item_handle.h"
#include "notation/score/percussion_map.h"
#include "notation/model/chord_word.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_words.h"
#include "strand_builder.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {

// Key, flags and percussion map keep their defaults, so each test sets only the field it is about.
ItemHandleContext Treble(char staveType = '5')
{
    ItemHandleContext context;
    context.clef = ClefFromCode(kClefTreble);
    context.staveType = staveType;
    return context;
}

// A one-item cell and a handle on it.
struct One {
    // Used mostly as a temporary: the cell lives until the end of the full expression, long enough
    // for the call on its handle.
    explicit One(NOTE word, const ItemHandleContext& context = Treble())
        : cell(ITM { word, ItemInfo {} })
        , handle(ItemRef(&cell), context)
    {
    }
    // Must stay declared before the handle, which is built from its address; members are
    // initialised in order of declaration.
    LNK cell;
    ItemHandle handle;
};

} // namespace

TEST(ItemHandleTests, LinesAndLedgerLines)
{
    EXPECT_TRUE(One(NoteWord(7, 3, 4)).handle.IsOnLine()) << "B4, the middle line";
    EXPECT_FALSE(One(NoteWord(1, 3, 5)).handle.IsOnLine()) << "C5, a space";
    EXPECT_TRUE(One(RestWord(3)).handle.IsOnLine());
    EXPECT_FALSE(One(NOTE(0x40000263u)).handle.IsOnLine());

    struct Case {
        NOTE word;
        int step;
        int ledgers;
    };
    // Steps count from the middle line B4 = 0, and the outer lines are at 4 and -4. One ledger
    // line is added for every two full steps beyond them: 5 gives 0, 6 gives 1, -8 gives -2. The
    // sign tells above from below.
    const Case cases[] = {
        { NoteWord(6, 3, 5), 6, 1 }, // A5
        { NoteWord(5, 3, 5), 5, 0 }, // G5
        { NoteWord(1, 3, 4), -6, -1 }, // C4
        { NoteWord(6, 3, 3), -8, -2 }, // A3
    };
    for (const Case& c : cases) {
        const One one(c.word);
        EXPECT_EQ(one.handle.StaveStep(), c.step) << std::hex << c.word.w;
        EXPECT_EQ(one.handle.LedgerLines(), c.ledgers) << std::hex << c.word.w;
    }
    EXPECT_EQ(One(NoteWord(6, 3, 5), Treble('C')).handle.LedgerLines(), 0) << "no lines, no ledger lines";
}

TEST(ItemHandleTests, RestsOnStavesOfFewLines)
{
    const NOTE semibreveRest = RestWord(1);
    // The semibreve rest's place depends on the number of lines, from -2 on one line to 0 on five.
    EXPECT_EQ(One(semibreveRest, Treble('1')).handle.StaveStep(), -2);
    EXPECT_EQ(One(semibreveRest, Treble('4')).handle.StaveStep(), -1);
    EXPECT_EQ(One(semibreveRest, Treble('5')).handle.StaveStep(), 0);
    EXPECT_EQ(One(RestWord(3), Treble('1')).handle.StaveStep(), 0) << "a crotchet rest is not moved";
    EXPECT_EQ(One(semibreveRest).handle.LedgerLines(), 0);
}

TEST(ItemHandleTests, KeysAndVisibility)
{
    EXPECT_EQ(One(RestWord(3)).handle.MidiKey(), -1);
    EXPECT_EQ(One(NoteWord(1, 3, 4)).handle.MidiKey(), 60);
    NOTE grace = NoteWord(1, 3, 4);
    ASSERT_TRUE(NoteToGrace(&grace, 4, true));
    EXPECT_EQ(One(grace).handle.MidiKey(), -1) << "a grace note has no key of its own here";
    // Bit 11 is the lowest bit of the accidental field, so setting it gives code 1.
    EXPECT_EQ(One(NOTE(NoteWord(4, 3, 4).w | (1u << 11))).handle.AccidentalCode(), 1);

    ItemHandleContext hideBars = Treble();
    // The flags are separate: 0x100 hides bar lines and 0x200 hides time signatures. The last
    // check under 0x200 shows that a bar line stays visible there.
    hideBars.partStaveFlags = 0x100;
    EXPECT_TRUE(One(NOTE(kNewBarlineWord), hideBars).handle.IsHidden());
    EXPECT_FALSE(One(NoteWord(1, 3)).handle.IsHidden());
    EXPECT_TRUE(One(NOTE(NoteWord(1, 3).w | (3u << 25))).handle.IsHidden());
    ItemHandleContext hideTimes = Treble();
    hideTimes.partStaveFlags = 0x200;
    EXPECT_TRUE(One(NOTE(kTimeNumeratorZero + 1), hideTimes).handle.IsHidden());
    EXPECT_FALSE(One(NOTE(kNewBarlineWord), hideTimes).handle.IsHidden());
    EXPECT_EQ(One(NoteWord(1, 3)).handle.Visibility(0, false, 0), 2);

    ItemHandleContext chords = Treble('C');
    chords.staveFlags = 0x100;
    const One symbol(NOTE(0x40000263u), chords);
    EXPECT_EQ(symbol.handle.StemUp(), 1);
    EXPECT_EQ(symbol.handle.TieDirection(), 0);

    // C in C major and C in F major (degree 5) name the same chord.
    ItemHandleContext inF = Treble();
    // With one flat the scale starts on F, so its fifth degree is C, the same root as degree 1
    // without flats.
    inF.key.key = -1;
    const One c(ChordWordMake(1, 0, 0, 1, 0, 0, 0, 0, 0));
    const One alsoC(ChordWordMake(5, 0, 0, 1, 0, 0, 0, 0, 0), inF);
    const One cMinor(ChordWordMake(1, 0, 1, 1, 0, 0, 0, 0, 0));
    // Chord names (dot 3) are not chord symbols: give them a value.
    LNK timedC(ITM { NOTE((c.cell.item.word.w & ~0x18u) | 3u), ItemInfo {} });
    LNK timedAlsoC(ITM { NOTE((alsoC.cell.item.word.w & ~0x18u) | 3u), ItemInfo {} });
    LNK timedMinor(ITM { NOTE((cMinor.cell.item.word.w & ~0x18u) | 3u), ItemInfo {} });
    const ItemHandle a(ItemRef(&timedC), Treble());
    const ItemHandle b(ItemRef(&timedAlsoC), inF);
    const ItemHandle m(ItemRef(&timedMinor), Treble());
    EXPECT_TRUE(a.SameChord(b));
    // The roots agree, but the third argument of ChordWordMake differs, and that is enough to make
    // another chord.
    EXPECT_FALSE(a.SameChord(m));
}

TEST(ItemHandleTests, StemsAndChordMoves)
{
    // C3, far below the stave: an up stem reaches the middle line.
    const One low(NoteWord(1, 3, 3));
    EXPECT_EQ(low.handle.StaveStep(), -13);
    // An up stem must cover all 13 steps to the middle line. A down stem leads away from it and
    // gets 7 steps, an octave.
    EXPECT_EQ(low.handle.StemToMiddle(1), 13);
    EXPECT_EQ(low.handle.StemToMiddle(0), 7);

    // The chord holds G4, E4 and C4 as items 0, 1 and 2, at steps -2, -4 and -6.
    LNK chord(ITM { NoteWord(5, 3, 4), ItemInfo {} });
    chord.AppendItem(ITM { NoteWord(3, 3, 4), ItemInfo {} });
    chord.AppendItem(ITM { NoteWord(1, 3, 4), ItemInfo {} });
    ItemHandle handle(ItemRef(&chord), Treble());
    EXPECT_TRUE(handle.ToMidiKey(64));
    EXPECT_EQ(ItemRefIndex(handle.ref), 1);
    // No note of the chord has key 61; the keys are 67, 64 and 60.
    EXPECT_FALSE(handle.ToMidiKey(61));
    EXPECT_TRUE(handle.ToNoteAtStep(-6));
    EXPECT_EQ(ItemRefIndex(handle.ref), 2);
    // G4 at -2 and E4 at -4 are both one step away from -3, and the tie goes to G4, item 0.
    EXPECT_TRUE(handle.ToNoteNearStep(-3));
    EXPECT_EQ(ItemRefIndex(handle.ref), 0) << "G4 (-4) is the nearest to -3";
    // Back to the first item, so that the search for the lowest step covers the whole chord.
    ItemRefToHead(handle.ref);
    EXPECT_TRUE(handle.ToLowestStepAfter(false));
    EXPECT_EQ(ItemRefIndex(handle.ref), 2);
    EXPECT_FALSE(handle.MoveInChord(3));
    EXPECT_TRUE(handle.MoveInChord(5));
    EXPECT_EQ(ItemRefIndex(handle.ref), 1);
    ItemHandle other;
    other.ContextCopy(handle);
    EXPECT_EQ(other.context.staveType, '5');
    // Only the context is taken over; the new handle still refers to no item.
    EXPECT_FALSE(other.ref.IsValid());
}

TEST(ItemHandleTests, PercussionMarks)
{
    PercussionMap map;
    const NOTE note = NoteWord(1, 3);
    // The place is computed from the same note word as the cell below, so the entry lands where
    // the handle will look it up.
    const int place = ItemPercussionStep(&note);
    PercussionEntry entry;
    const int keys[] = { 38 };
    entry.Set(keys, "+", 1); // mark code 1: 2048
    ASSERT_TRUE(map.SetEntryAt(PercussionMap::IndexOfPlace(place), entry));
    LNK cell(ITM { NoteWord(1, 3), ItemInfo {} });
    ItemHandleContext context = Treble('P');
    // Held by address, so the map must live as long as the handles that use this context.
    context.percussion = &map;
    const ItemHandle handle(ItemRef(&cell), context);
    // With true the mark comes from the map entry for the note's place; with false the entry's
    // mark is left out.
    EXPECT_EQ(handle.CellMarks(true), 2048);
    EXPECT_EQ(handle.CellMarks(false), 0) << "the note shows no accidental";
}
