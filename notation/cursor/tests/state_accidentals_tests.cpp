// The accidentals in force at the score cursor: they hold for the rest of
// the bar on their stave, in every strand of that stave.
#include "notation/cursor/state.h"
#include "notation/model/item_fields.h"
#include "score_builder.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {

// Accidental code 1 is a sharp, 2 a flat and 0 neither; scale steps count from C = 1, so F is 4
// and B is 7.
NOTE Spelled(int scl, int acc, int oct = 4, bool tied = false)
{
    NOTE w = NoteWord(scl, kCrotchet, oct);
    w.w = field::acc.Set(w.w, static_cast<std::uint32_t>(acc));
    w.w = field::tie.Set(w.w, tied ? 1u : 0u);
    return w;
}

// A 4/4 bar of four crotchet cells (null words give rests), a bar line and a
// second bar of one crotchet C.
Strand Bar(std::initializer_list<NOTE> beats)
{
    // Cell 0 is the strand's start and cell 1 the clef, so in a bar of four beats beat n is cell n
    // + 1, the bar line cell 6 and the C of the second bar cell 7. The tests move the cursor by
    // these numbers.
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    for (NOTE w : beats)
        b.Cell({ StrandBuilder::Item(w == NOTE() ? RestWord(kCrotchet) : w) });
    b.Bar(treble, 0, Time(4, 4)).Note(1, kCrotchet).Bar(treble, 0, Time(4, 4)).End();
    return b.Build();
}

const NOTE kRest {};
const NOTE kFSharp = Spelled(4, 1);
const NOTE kFNatural = Spelled(4, 0);

} // namespace

TEST(StateAccidentalsTests, AccidentalsHoldOnTheStaveAcrossStrands)
{
    for (const bool sameStave : { true, false }) {
        auto score = MakeScore(
            { Bar({ kRest, kRest, Spelled(1, 0), kRest }), Bar({ kFSharp, kRest, kRest, kRest }) },
            { 0, sameStave ? 0 : 1 });
        STATE s(score.get(), 0);
        s.MoveToCell(4, 0); // beat 3 of strand 0

        // The sharp stands on beat 1 of the other strand. On a shared stave it is in force at beat
        // 3, so F sharp needs no sign and F natural does; on separate staves both answers turn
        // round.
        EXPECT_EQ(s.NeedsAccidental(kFSharp, false), !sameStave) << "same stave " << sameStave;
        EXPECT_EQ(s.NeedsAccidental(kFNatural, false), sameStave) << "same stave " << sameStave;
    }
}

TEST(StateAccidentalsTests, ABarlineStartsWithoutAccidentals)
{
    auto score = MakeScore({ Bar({ kFSharp, kRest, kRest, kRest }) }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(6, 0); // the bar line

    // At a bar line the direction picks the bar: forward the one that begins, which has nothing in
    // force yet, backward the one that ends.
    EXPECT_EQ(s.BarAccidentalsAt(MoveForward), ScaleState {});
    EXPECT_EQ(ScaleStateGet(s.BarAccidentalsAt(MoveBackward), 4), kScaleSharpened)
        << "the bar that ends here";
    s.MoveToCell(7, 0);
    EXPECT_TRUE(s.NeedsAccidental(kFSharp, false)) << "the next bar forgets the sharp";
}

TEST(StateAccidentalsTests, PitchedNoteTakesTheBarsAccidental)
{
    NOTE bFlat = Spelled(7, 2);
    auto score = MakeScore({ Bar({ bFlat, kRest, kRest, kRest }) }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(4, 0);
    const int step = ItemStaveStep(&bFlat, ClefFromCode(kClefTreble), ValuePair {});

    // Only a stave step goes in; the accidental is taken from what is in force before the cursor.
    // The same step asked for at cell 1, in front of the flat, therefore gives a plain note.
    const NOTE made = s.PitchedNoteAt(step, MoveBackward);
    EXPECT_EQ(ItemScaleStep(&made), 7);
    EXPECT_EQ(ItemAccidental(&made), 2) << "flattened as in the bar";
    EXPECT_EQ(ItemStaveStep(&made, ClefFromCode(kClefTreble), ValuePair {}), step);
    s.MoveToCell(1, 0);
    const NOTE before = s.PitchedNoteAt(step, MoveBackward);
    EXPECT_EQ(ItemAccidental(&before), 0) << "nothing before the flat";
}

TEST(StateAccidentalsTests, CautionaryAccidentalsAfterTheSameNoteInAnotherOctave)
{
    const NOTE cSharpLow = Spelled(1, 1, 4);
    const NOTE cSharpHigh = Spelled(1, 1, 5);
    for (const bool otherOctave : { true, false }) {
        auto score
            = MakeScore({ Bar({ otherOctave ? cSharpLow : cSharpHigh, kRest, cSharpHigh, kRest }) }, { 0 });
        STATE s(score.get(), 0);
        s.MoveToCell(4, 0);

        EXPECT_FALSE(s.NeedsAccidental(cSharpHigh, false));
        // The second argument asks for cautionary signs as well. The sharp on beat 1 already
        // covers both octaves, so without it no sign is needed; with it one is needed only if that
        // sharp stood in the other octave.
        EXPECT_EQ(s.NeedsAccidental(cSharpHigh, true), otherOctave) << "other octave " << otherOctave;
    }
}

TEST(StateAccidentalsTests, ATiedNoteFollowsItsSpellingNotTheBar)
{
    // F sharp tied into F sharp after an F natural elsewhere in the bar.
    auto score = MakeScore({ Bar({ Spelled(4, 1, 4, true), Spelled(4, 1), kRest, kRest }) }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0);
    // The state handed in claims that F is natural, against what the notes say. The note at cell 3
    // must ignore it because the tie from cell 2 settles its spelling; cell 2 has no tie into it
    // and is judged by the state.
    ScaleState natural;
    ScaleStateSet(natural, 4, kScaleDiatonic);

    AccidentalDisplayFromState(s.CurrentItemCursor(), natural);
    EXPECT_EQ(ItemInfoDrAc(&s.Cell()->item.info), 0) << "tied over with the same spelling";
    s.MoveToCell(2, 0);
    AccidentalDisplayFromState(s.CurrentItemCursor(), natural);
    EXPECT_NE(ItemInfoDrAc(&s.Cell()->item.info), 0) << "the first F sharp shows its sign";
}

TEST(StateAccidentalsTests, ATiedNoteEnteredAfterItsPartnerFollowsThePartnersSpelling)
{
    // Strand 0: F sharp on beat 1; strand 1 on the same stave: F natural on beat 3.
    auto score = MakeScore(
        { Bar({ kFSharp, kRest, kRest, kRest }), Bar({ kRest, kRest, kFNatural, kRest }) }, { 0, 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(5, 0); // beat 4 of strand 0
    // A tied note is compared with its partner, the F sharp of strand 0, and not with the bar. If
    // the partner is on another step, as for the G sharp, the tie does not spare the sign.
    const struct {
        NOTE note;
        bool needs;
        const char* what;
    } cases[] = {
        { kFSharp, true, "the bar holds F natural now" },
        { Spelled(4, 1, 4, true), false, "tied from the F sharp: same spelling" },
        { kFNatural, false, "the bar's own F natural" },
        { Spelled(4, 0, 4, true), true, "tied from the F sharp with another spelling" },
        { Spelled(5, 1, 4, true), true, "a G sharp: the partner is on another step" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.NeedsAccidental(c.note, false), c.needs) << c.what;
}

TEST(StateAccidentalsTests, RefreshAccidentalsKeepsThePosition)
{
    auto score = MakeScore({ Bar({ kFSharp, kFSharp, kFNatural, kRest }) }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(4, 0);
    // Four of the crotchet's 16 units on, the cursor is no longer at the start of a cell, and that
    // position has to survive the refresh.
    s.MoveByTime(4, 0);
    const CursorPosition at = s.Position();

    s.RefreshAccidentals();
    EXPECT_EQ(s.Position(), at);
    EXPECT_NE(ItemInfoDrAc(&score->StrandAt(0).CellAt(4).item.info), 0) << "the natural cancels the sharp";
    s.MoveToCell(3, 0);
    s.RefreshAccidentals();
    EXPECT_EQ(ItemInfoDrAc(&score->StrandAt(0).CellAt(3).item.info), 0) << "the sharp already holds";
}

TEST(StateAccidentalsTests, ChordArrangementRemovesUnisons)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble, 0, Time(4, 4));
    b.Clef(kClefTreble)
        .Cell({ StrandBuilder::Item(Spelled(1, 0)), StrandBuilder::Item(Spelled(1, 0)),
            StrandBuilder::Item(Spelled(3, 0)) });
    b.Bar(treble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);

    // With false the call only reports that a unison is there; the arrangement takes one of the
    // two Cs out, leaving C and E.
    EXPECT_TRUE(s.CellRemoveUnisons(false));
    EXPECT_TRUE(s.ArrangeChordAtCursor());
    EXPECT_EQ(s.PitchedCount(), 2);
    EXPECT_FALSE(s.CellRemoveUnisons(false));
    EXPECT_FALSE(s.FlipNoteHead(7, true)) << "no such item";

    const auto flipped = [&](int i) {
        const CPT* node = s.Cell();
        for (int k = 0; k < i; ++k)
            node = node->next;
        return infofield::flip.Get(node->item.info.w1);
    };
    // Arranging the chord may already have flipped this head, so the test compares with the value
    // found and not with a fixed one.
    const std::uint32_t before = flipped(1);
    EXPECT_TRUE(s.FlipNoteHead(1, false));
    EXPECT_EQ(flipped(1), before) << "only asked";
    EXPECT_TRUE(s.FlipNoteHead(1, true));
    EXPECT_NE(flipped(1), before);
    s.MoveToCell(3, 0);
    EXPECT_FALSE(s.FlipNoteHead(0, true)) << "a bar line is no note";
}
