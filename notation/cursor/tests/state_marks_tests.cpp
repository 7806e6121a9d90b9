// Multiplets, lyric extensions and ties at the score cursor.
#include "notation/cursor/mplt_info.h"
#include "notation/cursor/state.h"
#include "notation/model/cell_queries.h"
#include "notation/model/item_fields.h"
#include "score_builder.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {

const CLEF kTreble = ClefFromCode(kClefTreble);

ITM Lyric(int line, std::uint32_t object, bool extender = false, bool continuation = false)
{
    std::uint32_t w = kNewLyricWord;
    w = field::lyl.Set(w, static_cast<std::uint32_t>(line));
    w = field::hld.Set(w, extender ? 1u : 0u);
    w = field::lsy.Set(w, continuation ? 1u : 0u);
    return ITM { NOTE(w), ItemInfo { 0, object } };
}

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
    EXPECT_TRUE(s.MultipletHasRoomFor(16)) << "8 of 24 used";
    EXPECT_FALSE(s.MultipletHasRoomFor(17));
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

    EXPECT_TRUE(s.PlaceMultipletBracket(false));
    EXPECT_EQ(MpltOffset(&score->StrandAt(0).CellAt(6).item.info), 0) << "nothing written without apply";
    EXPECT_TRUE(s.PlaceMultipletBracket(true));
    // C (step -6), E (-4), C: the flat fitted line at -32/3 lies 1 above each C.
    EXPECT_EQ(MpltOffset(&score->StrandAt(0).CellAt(2).item.info), 1);
    EXPECT_EQ(MpltOffset(&score->StrandAt(0).CellAt(6).item.info), 1);
    EXPECT_FALSE(s.PlaceMultipletBracket(true)) << "nothing changes the second time";
    s.MoveToCell(3, 0);
    EXPECT_FALSE(s.PlaceMultipletBracket(true)) << "not on a multiplet end";
}

TEST(StateLyricTests, RemovingAnExtenderStopsAtTheNeighbouringSyllables)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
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

TEST(StateLyricTests, ContinuationsOverTwoBarlines)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble)
        .Cell({ StrandBuilder::Item(NoteWord(1, 1)), Lyric(0, 5) })
        .Bar(kTreble, 0, Time(4, 4));
    b.Note(2, 1).Bar(kTreble, 0, Time(4, 4)).Note(3, 1).Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(6, 0);

    EXPECT_TRUE(s.AddContinuation(0));
    for (const int bar : { 3, 5 }) {
        const ITM* lyric = CellLyric(&score->StrandAt(0).CellAt(bar), 0);
        ASSERT_NE(lyric, nullptr) << "bar line at " << bar;
        EXPECT_EQ(field::lsy.Get(lyric->word.w), 1u);
    }
    EXPECT_EQ(CellLyric(&score->StrandAt(0).CellAt(4), 0), nullptr) << "notes in between get nothing";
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
    s.MoveByTime(24, 0);

    EXPECT_EQ(s.MoveToNearestLyric(line), 8) << "the later note is nearer";
    EXPECT_EQ(s.CellIndex(), 3);
    EXPECT_EQ(s.MoveToNearestLyric(63), 0) << "a line of no part";
}

TEST(StateTieTests, TiedPartnersBySpellingOrMidiKey)
{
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

    EXPECT_TRUE(s.TiedPartnerMatches(MoveBackward, here, 2)) << "the same key";
    EXPECT_FALSE(s.TiedPartnerMatches(MoveBackward, here, 1)) << "another stave step";
    EXPECT_TRUE(s.TiedPartnerMatches(MoveBackward, here, 0));
    s.MoveToCell(4, 0);
    EXPECT_FALSE(s.TiedPartnerMatches(MoveBackward, s.FirstItemState(), 0)) << "an untied note";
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

    EXPECT_TRUE(s.ShiftCellItems(2, false).IsOk());
    EXPECT_EQ(ItemScaleStep(&s.Cell()->item.word), 6);
    EXPECT_EQ(s.ShiftCellItems(200, false).MessageId(), 15017);
    EXPECT_EQ(ItemScaleStep(&s.Cell()->item.word), 6) << "unchanged after a refusal";
    s.MoveToCell(8, 0);
    const EditResult barline = s.ShiftCellItems(2, false);
    EXPECT_FALSE(barline.IsOk());
    EXPECT_EQ(barline.MessageId(), 15018);
}
