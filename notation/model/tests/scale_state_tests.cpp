// The bar's accidental memory and the chord accidental columns.
#include "chain_fixture.h"

#include "notation/model/chord_accidentals.h"
#include "notation/model/item_fields.h"
#include "notation/model/scale_state.h"
#include "notation/model/tests/test_clefs.h"

#include <gtest/gtest.h>

using namespace testchain;

namespace {
constexpr std::uint32_t kStemUp = 0; // `tDrn` clear
constexpr std::uint32_t kStemDown = 1u << 22;
constexpr std::uint32_t kFlip = 1u << 23;
constexpr std::uint32_t Column(int c)
{
    return static_cast<std::uint32_t>(c) << 24;
}


int ColumnAt(const LNK& cell, int n)
{
    return static_cast<int>(infofield::drAc.Get(InfoAt(cell, n).w1));
}
} // namespace

TEST(ScaleStateTests, ChordStatesAndQueries)
{
    // given do sharpened and do flattened sounding together
    const LNK mixed = MakeCell({ Item(Note(1, 4, kCrotchet, 1)), Item(Note(1, 5, kCrotchet, 2)) });
    ScaleState state;
    ScaleStateFromChord(state, &mixed);
    EXPECT_EQ(ScaleStateGet(state, 1), kScaleMixed);
    EXPECT_EQ(ScaleStateGet(state, 2), kScaleUnset);
    EXPECT_TRUE(ScaleStateIsUndecided(state, 1));
    EXPECT_TRUE(ScaleStateIsUndecided(state, 0));

    const LNK sharp = MakeCell({ Item(Note(1, 4, kCrotchet, 1)) });
    ScaleStateFromChord(state, &sharp);
    EXPECT_EQ(ScaleStateGet(state, 1), kScaleSharpened);
    EXPECT_EQ(ScaleStateSign(state, 1), 1);

    // An unset degree counts as diatonic.
    EXPECT_FALSE(ScaleStateDiffers(state, 0, 3));
    EXPECT_TRUE(ScaleStateDiffers(state, 1, 3));
    EXPECT_EQ(ScaleStateText(state, 3, false), "unset");
    EXPECT_EQ(ScaleStateText(state, 3, true), "u");
    EXPECT_EQ(ScaleStateText(state, 1, true), "+");

    // Merging keeps the running state where the chord leaves degrees unset.
    ScaleState running;
    ScaleStateInit(running, 0);
    ScaleStateSet(running, 2, kScaleFlattened);
    ScaleStateMerge(running, state);
    EXPECT_EQ(ScaleStateGet(running, 1), kScaleSharpened);
    EXPECT_EQ(ScaleStateGet(running, 2), kScaleFlattened);
    const NOTE reFlat = Note(2, 4, kCrotchet, 2);
    const NOTE re = Note(2, 4);
    EXPECT_FALSE(ScaleStateNeedsAccidental(running, &reFlat));
    EXPECT_TRUE(ScaleStateNeedsAccidental(running, &re));
}

TEST(ScaleStateTests, ChordAccidentalColumns)
{
    const ValuePair cMajor {};
    ScaleState state;
    ScaleStateReset(state);

    // Two sharps a third apart, stem up: their signs clash side by side, so
    // the lower one stands two columns further left.
    LNK third = MakeCell({ Item(Note(3, 4, kCrotchet, 1), kStemUp | Column(1)),
        Item(Note(1, 4, kCrotchet, 1), kStemUp | Column(1)) });
    EXPECT_TRUE(ArrangeChordAccidentals(ItemRef(&third), kTreble, cMajor, state, true));
    EXPECT_EQ(ColumnAt(third, 0), 1);
    EXPECT_EQ(ColumnAt(third, 1), 3);
    // The same layout again finds nothing to change and writes nothing.
    EXPECT_FALSE(ArrangeChordAccidentals(ItemRef(&third), kTreble, cMajor, state, true));

    // Two notes an octave apart share a column; a note without accidental keeps 0.
    LNK octave = MakeCell({ Item(Note(1, 5, kCrotchet, 1), kStemUp | Column(4)), Item(Note(5, 4), kStemUp),
        Item(Note(1, 4, kCrotchet, 1), kStemUp | Column(4)) });
    EXPECT_TRUE(ArrangeChordAccidentals(ItemRef(&octave), kTreble, cMajor, state, true));
    EXPECT_EQ(ColumnAt(octave, 0), 1);
    EXPECT_EQ(ColumnAt(octave, 1), 0);
    EXPECT_EQ(ColumnAt(octave, 2), 1);

    // Without apply the columns are only reported.
    LNK asked = MakeCell({ Item(Note(3, 4, kCrotchet, 1), kStemUp | Column(1)),
        Item(Note(1, 4, kCrotchet, 1), kStemUp | Column(1)) });
    EXPECT_TRUE(ArrangeChordAccidentals(ItemRef(&asked), kTreble, cMajor, state, false));
    EXPECT_EQ(ColumnAt(asked, 1), 1);

    // The only accidental on a flipped head, stem down: the columns start at 3.
    LNK flipped = MakeCell(
        { Item(Note(2, 4), kStemDown), Item(Note(1, 4, kCrotchet, 1), kStemDown | kFlip | Column(1)) });
    EXPECT_TRUE(ArrangeChordAccidentals(ItemRef(&flipped), kTreble, cMajor, state, true));
    EXPECT_EQ(ColumnAt(flipped, 1), 3);

    // No pitched item: nothing to arrange.
    LNK rest = MakeCell({ Item(Rest()) });
    EXPECT_FALSE(ArrangeChordAccidentals(ItemRef(&rest), kTreble, cMajor, state, true));
}

TEST(ScaleStateTests, ArrangeAllFlipsHeadsFirst)
{
    // C and D a second apart, stem up, D not yet flipped and no accidentals.
    LNK chord = MakeCell({ Item(Note(2, 4), kStemUp), Item(Note(1, 4), kStemUp) });
    ScaleState state;
    ItemRef ref(&chord);
    EXPECT_TRUE(ChordArrangeAll(ref, kTreble, ValuePair {}, state, true));
    EXPECT_EQ(infofield::flip.Get(InfoAt(chord, 0).w1), 1u);
    EXPECT_FALSE(ChordArrangeAll(ref, kTreble, ValuePair {}, state, true));
}
