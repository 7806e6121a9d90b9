// Multiplets, lyric extensions and ties at the score cursor.
#include "notation/cursor/hairpin_words.h"
#include "notation/cursor/mplt_info.h"
#include "notation/cursor/state.h"
#include "notation/model/cell_queries.h"
#include "notation/res/notation_strings.h"
#include "notation/model/item_fields.h"
#include "notation/model/tests/test_clefs.h"
#include "score_builder.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {


// Packs one lyric item: the line number goes into `lyl`, the extender flag into `hld` and the
// continuation flag into `lsy`, while `object` travels in the ItemInfo beside the word. The tests
// give syllables a non-zero object and extenders 0.
ITM Lyric(int line, std::uint32_t object, bool extender = false, bool continuation = false)
{
    std::uint32_t w = kNewLyricWord;
    w = field::lyl.Set(w, static_cast<std::uint32_t>(line));
    w = field::hld.Set(w, extender ? 1u : 0u);
    w = field::lsy.Set(w, continuation ? 1u : 0u);
    return ITM { NOTE(w), ItemInfo { 0, object } };
}

// The word arrives by value, so setting `tie` here leaves the caller's note untied.
ITM Tied(NOTE w)
{
    w.w = field::tie.Set(w.w, 1);
    return ITM { w, ItemInfo {} };
}

// A triplet of quavers C E C and a dotted minim in 4/4.
Strand Triplet()
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble)
        .MultipletStart(3, 2, kQuaver)
        .Note(1, kQuaver, 0)
        .Note(3, kQuaver, 5)
        .Note(1, kQuaver, 5);
    b.MultipletEnd(3, 2, kQuaver, 6).Note(5, kMinim).Bar(kTreble, 0, Time(4, 4)).End();
    return b.Build();
}

} // namespace

TEST(StateMultipletTests, RoomAndInformationOfTheMultipletAround)
{
    auto score = MakeScore({ Triplet() }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0); // the first quaver of the triplet

    MPLTINFO info;
    ASSERT_TRUE(s.MultipletInfoAt(&info));
    EXPECT_EQ(MpltFirstNumber(&info), 3);
    EXPECT_EQ(s.MultipletBracketAbove(), 1);
    // Room is counted in written values, not sounding time: three quavers of 8 units make 24, the
    // quaver under the cursor takes 8, and 16 remain. A length that fits exactly is accepted,
    // hence the pair 16 and 17.
    EXPECT_TRUE(s.MultipletHasRoomFor(16)) << "8 of 24 used";
    EXPECT_FALSE(s.MultipletHasRoomFor(17));
    // Starts as true so that the false expected below can only come from the call having written
    // its answer.
    bool empty = true;
    EXPECT_TRUE(s.MultipletIsEmptyHere(&empty));
    EXPECT_FALSE(empty);
    s.MoveToCell(8, 0);
    EXPECT_FALSE(s.MultipletInfoAt(&info)) << "outside the multiplet";
    EXPECT_EQ(s.MultipletBracketAbove(), 0);
}

TEST(StateMultipletTests, TheBracketFollowsTheFittedLineOfTheExtremeNotes)
{
    auto score = MakeScore({ Triplet() }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(6, 0); // the multiplet end

    // With false the call reports that the bracket would change but stores nothing, which the next
    // line proves by reading the offset back.
    EXPECT_TRUE(s.PlaceMultipletBracket(false));
    EXPECT_EQ(MpltOffset(&score->StrandAt(0).CellAt(6).item.info), 0) << "nothing written without apply";
    EXPECT_TRUE(s.PlaceMultipletBracket(true));
    // C (step -6), E (-4), C: the flat fitted line at -32/3 lies 1 above each C.
    EXPECT_EQ(MpltOffset(&score->StrandAt(0).CellAt(2).item.info), 1);
    // Heights are twice the steps, so the notes lie at -12, -8 and -12 with a mean of -32/3. The
    // outer two are equal, which makes the line flat, and it passes 4/3 above each C, stored as 1.
    // Start and end cell both receive an offset.
    EXPECT_EQ(MpltOffset(&score->StrandAt(0).CellAt(6).item.info), 1);
    EXPECT_FALSE(s.PlaceMultipletBracket(true)) << "nothing changes the second time";
    // Cell 3 belongs to the same multiplet, yet the call acts only from the end cell, so the
    // cursor has to be moved there first.
    s.MoveToCell(3, 0);
    EXPECT_FALSE(s.PlaceMultipletBracket(true)) << "not on a multiplet end";
}

TEST(StateMultipletTests, ABracketOverTwoChordsStandsAtTheirExtremesMovedByThePlacement)
{
    // Stem 1 is up and 0 is down. The placement moves the bracket only when the stems point to the
    // bracket's own side; in the other rows the offset stays 0.
    const struct {
        bool above;
        int placement;
        int stem;
        int offset;
    } cases[] = {
        { true, 1, 1, 1 }, // placement 1 lifts a bracket above up stems
        { true, 0, 1, 0 },
        { true, 1, 0, 0 },
        { false, 1, 0, -1 }, // and lowers one below down stems
        { false, 1, 1, 0 },
    };
    for (const auto& k : cases) {
        StrandBuilder b(kTreble, 0, Time(4, 4));
        // Two quavers in the time of three last 3 x 8 = 24 units, so the second note and the
        // multiplet end each follow after 12. The notes are cells 3 and 4, the end is cell 5.
        b.Clef(kClefTreble).MultipletStart(2, 3, kQuaver).Note(1, kQuaver, 0).Note(5, kQuaver, 12);
        b.MultipletEnd(2, 3, kQuaver, 12).Note(5, kMinim).Note(1, kCrotchet).Bar(kTreble, 0, Time(4, 4)).End();
        auto score = MakeScore({ b.Build() }, { 0 });
        Strand& strand = score->StrandAt(0);
        MPLTINFO& end = strand.CellAt(5).item.info;
        // Mask 0x68 clears bit 3, the side of the bracket, and bits 5 and 6, the placement, and
        // keeps the rest of the word. Above with placement 1 then sets 0x8 | 0x20 = 0x28.
        end.w2 = (end.w2 & ~0x68u) | (k.above ? 0x8u : 0u) | (static_cast<std::uint32_t>(k.placement) << 5);
        for (int cell : { 3, 4 })
            ASSERT_TRUE(ItemRef::OfCell(&strand.CellAt(cell)).SetStemDirection(k.stem));
        STATE s(score.get(), 0);
        s.MoveToCell(5, 0);

        s.PlaceMultipletBracket(true);
        const std::string label = std::string(k.above ? "above" : "below") + " placement "
            + std::to_string(k.placement) + " stem " + std::to_string(k.stem);
        EXPECT_EQ(MpltOffset(&strand.CellAt(2).item.info), k.offset) << label;
        EXPECT_EQ(MpltOffset(&strand.CellAt(5).item.info), k.offset) << label;
        // The placement is stored in the end cell but can be asked for from a note inside the
        // multiplet. Cell 7 lies two cells past the end, where the query must not find the
        // multiplet it has left.
        s.MoveToCell(3, 0);
        EXPECT_EQ(s.MultipletEndPlacement(), k.placement) << label;
        s.MoveToCell(7, 0);
        EXPECT_EQ(s.MultipletEndPlacement(), 0) << "after the multiplet";
    }
}

TEST(StateLyricTests, RemovingAnExtenderStopsAtTheNeighbouringSyllables)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    // These become cells 2 to 7. The cursor stands on the middle extender at 4, so removal has to
    // run both ways: back over 3 until the syllable at 2, and on over 5 until the syllable at 6.
    // The extender at 7 belongs to that later syllable and must survive.
    const ITM syllables[] = { Lyric(0, 5), Lyric(0, 0, true), Lyric(0, 0, true), Lyric(0, 0, true),
        Lyric(0, 6), Lyric(0, 0, true) };
    for (const ITM& lyric : syllables)
        b.Cell({ StrandBuilder::Item(NoteWord(1, kQuaver)), lyric });
    b.Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(4, 0);

    EXPECT_TRUE(s.RemoveExtender(0));
    std::vector<int> extenders;
    for (int k = 2; k < 8; ++k) {
        const ITM* lyric = CellLyric(&score->StrandAt(0).CellAt(k), 0);
        if (lyric && ItemIsLyricExtender(&lyric->word))
            extenders.push_back(k);
    }
    EXPECT_EQ(extenders, std::vector<int> { 7 });
    EXPECT_NE(CellLyric(&score->StrandAt(0).CellAt(4), 0), nullptr) << "its own syllable stays";
    EXPECT_FALSE(s.RemoveExtender(0));
}

TEST(StateLyricTests, AddingAnExtenderFillsBackToTheSyllableItHolds)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Cell({ StrandBuilder::Item(NoteWord(1, kQuaver)), Lyric(0, 5) });
    b.Special(kTextFirst).Note(2, kQuaver).Bar(kTreble, 0, Time(4, 4)).Note(3, kQuaver).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(6, 0);
    const auto extenderAt = [&](int k) {
        const ITM* lyric = CellLyric(&score->StrandAt(0).CellAt(k), 0);
        return lyric != nullptr && ItemIsLyricExtender(&lyric->word);
    };

    EXPECT_TRUE(s.AddExtender(0));
    EXPECT_TRUE(extenderAt(6)) << "the cell itself";
    EXPECT_TRUE(extenderAt(5)) << "a bar line on the way";
    EXPECT_TRUE(extenderAt(4)) << "a note on the way";
    EXPECT_EQ(CellLyric(&score->StrandAt(0).CellAt(3), 0), nullptr) << "a text cell gets nothing";
    EXPECT_FALSE(extenderAt(2)) << "the held syllable stays";
    EXPECT_FALSE(s.AddExtender(0)) << "already an extender";
    EXPECT_EQ(s.FillExtender(0), 0) << "nothing left to fill";

    s.MoveToCell(2, 0);
    EXPECT_FALSE(s.AddExtender(1)) << "no earlier syllable on line 1";
    EXPECT_EQ(CellLyric(&score->StrandAt(0).CellAt(2), 1), nullptr);
}

TEST(StateLyricTests, ContinuationsOverTwoBarlines)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble)
        .Cell({ StrandBuilder::Item(NoteWord(1, 1)), Lyric(0, 5) })
        .Bar(kTreble, 0, Time(4, 4));
    b.Note(2, 1).Bar(kTreble, 0, Time(4, 4)).Note(3, 1).Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);
    // Cell 6 is the third note, with bar lines at 3 and 5 between it and the syllable at 2. The
    // continuation is stored on those bar lines.
    s.MoveToCell(6, 0);

    EXPECT_TRUE(s.AddContinuation(0));
    for (const int bar : { 3, 5 }) {
        const ITM* lyric = CellLyric(&score->StrandAt(0).CellAt(bar), 0);
        ASSERT_NE(lyric, nullptr) << "bar line at " << bar;
        EXPECT_EQ(field::lsy.Get(lyric->word.w), 1u);
    }
    EXPECT_EQ(CellLyric(&score->StrandAt(0).CellAt(4), 0), nullptr) << "notes in between get nothing";
    // Removal takes the lyric items off the bar lines altogether, unlike RemoveExtender above,
    // which clears the extender but leaves the item in the cell.
    EXPECT_TRUE(s.RemoveContinuation(0));
    EXPECT_EQ(CellLyric(&score->StrandAt(0).CellAt(3), 0), nullptr);
    EXPECT_EQ(CellLyric(&score->StrandAt(0).CellAt(5), 0), nullptr);
}

TEST(StateLyricTests, NearestSyllableOfALine)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kMinim).Note(2, kMinim).Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    const std::int16_t line = score->Structure().AddLyricLine(0, 0);
    ASSERT_GE(line, 0);
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);
    // A minim lasts 32 units, so 24 units in, the note at cell 2 is 24 back and the one at cell 3
    // is 8 ahead. The return value is the time moved, and the cursor ends on the chosen note.
    s.MoveByTime(24, 0);

    EXPECT_EQ(s.MoveToNearestLyric(line), 8) << "the later note is nearer";
    EXPECT_EQ(s.CellIndex(), 3);
    EXPECT_EQ(s.MoveToNearestLyric(63), 0) << "a line of no part";
}

TEST(StateTieTests, TiedPartnersBySpellingOrMidiKey)
{
    // C sharp and D flat sound the same key from different stave steps, so SameKey and
    // SameStaveStep must give opposite answers for this pair.
    NOTE cSharp = NoteWord(1, kCrotchet);
    cSharp.w = field::acc.Set(cSharp.w, 1);
    NOTE dFlat = NoteWord(2, kCrotchet);
    dFlat.w = field::acc.Set(dFlat.w, 2);
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble)
        .Cell({ Tied(cSharp) })
        .Cell({ Tied(dFlat) })
        .Note(3, kMinim)
        .Bar(kTreble, 0, Time(4, 4))
        .End();
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0);
    const ItemHandle here = s.FirstItemState();

    EXPECT_TRUE(s.TiedPartnerMatches(MoveBackward, here, STATE::TiePartner::SameKey)) << "the same key";
    EXPECT_FALSE(s.TiedPartnerMatches(MoveBackward, here, STATE::TiePartner::SameStaveStep)) << "another stave step";
    EXPECT_TRUE(s.TiedPartnerMatches(MoveBackward, here, STATE::TiePartner::AnyNote));
    // The neighbour at cell 3 is tied, but the note asked about is not, and that alone defeats
    // even AnyNote. The last check of the test covers the reverse: a tied note whose neighbour is
    // untied.
    s.MoveToCell(4, 0);
    EXPECT_FALSE(s.TiedPartnerMatches(MoveBackward, s.FirstItemState(), STATE::TiePartner::AnyNote)) << "an untied note";

    s.MoveToCell(2, 0);
    const ItemHandle first = s.FirstItemState();
    EXPECT_TRUE(s.TiedPartnerMatches(MoveForward, first, STATE::TiePartner::SameKey)) << "forward to the tied D flat";
    EXPECT_FALSE(s.TiedPartnerMatches(MoveForward, first, STATE::TiePartner::SameStaveStep));
    s.MoveToCell(3, 0);
    EXPECT_FALSE(s.TiedPartnerMatches(MoveForward, s.FirstItemState(), STATE::TiePartner::AnyNote)) << "the next note is not tied";
}

TEST(StateTieTests, ClearingTheTiesOfTheNextNote)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Cell({ Tied(NoteWord(1, kMinim)) }).Cell({ Tied(NoteWord(1, kMinim)) });
    b.Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);
    EXPECT_FALSE(s.ClearTiesOfNextNote()) << "standing on a note";

    // Eight units into a minim of 32 the cursor stands between cells 2 and 3, so the next note is
    // cell 3. Its tie goes and the one on the note already sounding stays.
    s.MoveByTime(8, 0);
    EXPECT_TRUE(s.ClearTiesOfNextNote());
    EXPECT_FALSE(ItemIsTied(&score->StrandAt(0).CellAt(3).item.word));
    EXPECT_TRUE(ItemIsTied(&score->StrandAt(0).CellAt(2).item.word));
}

TEST(StateTieTests, ShiftingCellItems)
{
    auto score = MakeScore({ Triplet() }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(7, 0);

    // The amount counts semitones, not scale steps: 2 takes G, step 5, to A, step 6.
    EXPECT_TRUE(s.ShiftCellItems(2, false).IsOk());
    EXPECT_EQ(ItemScaleStep(&s.Cell()->item.word), 6);
    EXPECT_EQ(s.ShiftCellItems(200, false).MessageId(), kMessagePitchRange);
    EXPECT_EQ(ItemScaleStep(&s.Cell()->item.word), 6) << "unchanged after a refusal";
    s.MoveToCell(8, 0);
    const EditResult barline = s.ShiftCellItems(2, false);
    EXPECT_FALSE(barline.IsOk());
    EXPECT_EQ(barline.MessageId(), kMessageCannotRepitch);
}

TEST(StateTieTests, ShiftingAHairpinEndCanKeepItsPartnerLevel)
{
    for (const bool keep : { false, true }) {
        ItemInfo placed;
        InfoSetHighHalf(&placed, 10);
        StrandBuilder b(kTreble, 0, Time(4, 4));
        b.Clef(kClefTreble).Cell({ ITM { ItemMakeHairpin(0, 0), placed } }).Note(1, 1);
        b.Cell({ ITM { ItemMakeHairpin(0, 1), placed } }).Bar(kTreble, 0, Time(4, 4)).End();
        auto score = MakeScore({ b.Build() }, { 0 });
        STATE s(score.get(), 0);
        s.MoveToCell(2, 0);

        ASSERT_TRUE(s.ShiftCellItems(2, keep).IsOk());
        // The new level is read back instead of being written out as a number. It must differ from
        // 10, or the two values of `keep` could not be told apart at the partner in cell 4.
        const int moved = InfoHighHalf(&score->StrandAt(0).CellAt(2).item.info);
        EXPECT_NE(moved, 10);
        EXPECT_EQ(InfoHighHalf(&score->StrandAt(0).CellAt(4).item.info), keep ? moved : 10) << "keep " << keep;
    }
}
