// Key changes over a range: the enharmonic question, octave corrections and
// the key written at the range's start.
#include "notation/formatting/key_changes.h"

#include "notation/cursor/tests/score_builder.h"
#include "notation/formatting/pitch_range.h"
#include "notation/model/app_services.h"
#include "notation/model/tests/test_clefs.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {


class CountingQuestions : public AppServices {
public:
    int MessageBox(const std::string&, unsigned, int) override
    {
        ++asked;
        return answer;
    }
    void ShowOptionalQuestion(int* result, std::uint32_t, const char*) override
    {
        ++asked;
        *result = answer;
    }
    int asked = 0;
    // With 6 the change goes ahead and is marked confirmed; the refusal test sets 7. Both kinds of
    // question return this value and raise the same counter.
    int answer = 6;
};

class KeyChangesTests : public ::testing::Test {
protected:
    void SetUp() override { previous_ = InstallAppServices(&services); }
    // The installed object is a member of the fixture, so the earlier services must be put back
    // before it is destroyed.
    void TearDown() override { InstallAppServices(previous_); }
    CountingQuestions services;

private:
    AppServices* previous_ = nullptr;
};

// Two parts on one stave in the key, each a bar of four crotchets at the octave.
std::unique_ptr<Score> TwoParts(KEY key, int octave)
{
    std::vector<Strand> strands;
    for (int part = 0; part < 2; ++part) {
        StrandBuilder b(kTreble, key, Time(4, 4));
        b.Clef(kClefTreble);
        // Steps 1 to 4 land in cells 2 to 5, the cells the octave checks read.
        for (int scl = 1; scl <= 4; ++scl)
            b.Cell({ StrandBuilder::Item(NoteWord(scl, kCrotchet, octave)) });
        b.Bar(kTreble, key, Time(4, 4)).End(kTreble, key, Time(4, 4));
        strands.push_back(b.Build());
    }
    auto score = MakeScore(strands, { 0, 0 });
    score->TuneSettings().SetKey(key);
    return score;
}

BLOC WholePartRange(Score& score)
{
    BLOC range { STATE(&score, 0) };
    range.SpanWholePart(0);
    return range;
}

int OctaveOf(const Score& score, int strand, int cell)
{
    return static_cast<int>(field::oct.Get(score.StrandAt(strand).CellAt(cell).item.word.w));
}

// A number of fifths upwards from C whose new key moves the notes an octave up.
int FifthsWithOctaveUp()
{
    // Searches for a suitable interval instead of fixing one, so the tests do not depend on where
    // the octave shift sets in. Callers must reject 0, which means that none was found.
    for (int fifths = 1; fifths <= 6; ++fifths) {
        int mode = 1;
        int octave = 0;
        if (KeyTransposition(fifths, 0, mode, nullptr, nullptr, &octave) && octave == 1)
            return fifths;
    }
    return 0;
}

} // namespace

TEST_F(KeyChangesTests, EnharmonicWrapIsAskedOnceAndNotWhenApplied)
{
    // Five sharps raised by 3 fifths make 8, beyond the 7 a key signature can show, so the
    // enharmonic question comes up.
    auto score = TwoParts(5, 4);
    BLOC range = WholePartRange(*score);
    bool confirmed = false;

    EXPECT_TRUE(ChangeKey(range, 3, 1, false, &confirmed).IsOk());
    EXPECT_EQ(services.asked, 1) << "one question for both strands";
    EXPECT_TRUE(confirmed);

    // confirmed is still true from the test call, and the counter stays at 1.
    EXPECT_TRUE(ChangeKey(range, 3, 1, true, &confirmed).IsOk());
    EXPECT_EQ(services.asked, 1) << "the apply call asks nothing";
}

TEST_F(KeyChangesTests, RefusedEnharmonicQuestionFailsTheTest)
{
    services.answer = 7;
    auto score = TwoParts(5, 4);
    BLOC range = WholePartRange(*score);
    bool confirmed = false;

    EXPECT_FALSE(ChangeKey(range, 3, 1, false, &confirmed).IsOk());
    EXPECT_FALSE(confirmed);
}

TEST_F(KeyChangesTests, NotesLeavingTheOctaveRangeRefuseTheChange)
{
    const int fifths = FifthsWithOctaveUp();
    ASSERT_NE(fifths, 0);
    // The notes start in octave 7, and the chosen interval would lift them to 8.
    auto score = TwoParts(0, 7);
    BLOC range = WholePartRange(*score);
    bool confirmed = false;

    EditResult refused = ChangeKey(range, fifths, 1, false, &confirmed);

    EXPECT_FALSE(refused.IsOk());
    EXPECT_EQ(refused.MessageId(), kMessagePitchRange);
    EXPECT_EQ(OctaveOf(*score, 0, 2), 7);
    EXPECT_EQ(OctaveOf(*score, 1, 2), 7);
}

TEST_F(KeyChangesTests, AppliedChangeMovesNotesAndThePartStartKey)
{
    const int fifths = FifthsWithOctaveUp();
    ASSERT_NE(fifths, 0);
    auto score = TwoParts(0, 4);
    BLOC range = WholePartRange(*score);
    bool confirmed = false;

    ASSERT_TRUE(ChangeKey(range, fifths, 1, false, &confirmed).IsOk());
    EXPECT_EQ(OctaveOf(*score, 0, 2), 4) << "the test call moves nothing";
    ASSERT_TRUE(ChangeKey(range, fifths, 1, true, &confirmed).IsOk());

    for (int strand = 0; strand < 2; ++strand) {
        for (int cell = 2; cell <= 5; ++cell)
            EXPECT_EQ(OctaveOf(*score, strand, cell), 5) << strand << ":" << cell;
    }
    // A new cursor placed among the notes looks backwards for the key in force, so it finds what
    // was written at the part's start and not a value held by the old range.
    STATE fresh(score.get(), 0);
    fresh.MoveToCell(3, 0);
    EXPECT_EQ(fresh.KeyAt(MoveBackward), fifths) << "the part starts in the new key";
    EXPECT_EQ(score->StartKey(), fifths);
    // Starting from 0 the new key is at most 6 fifths, so no enharmonic question arises.
    EXPECT_EQ(services.asked, 0);
}

TEST_F(KeyChangesTests, KeyChangeClosingTheRangeLeadsBackToTheKeyAfterIt)
{
    // C major; a change to two sharps at cell 7 (after the first bar line).
    StrandBuilder b(ClefFromCode(kClefTreble), 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kMinim).Note(2, kMinim).Bar(ClefFromCode(kClefTreble), 0, Time(4, 4));
    // The key change is cell 5, behind the clef, two minims and the bar line; its code is the
    // neutral one plus the amount, here 2. The following note has time 0 because the change itself
    // takes none.
    b.Special(kNeutralKeyChange + 2).Note(3, kMinim, 0).Note(4, kMinim);
    b.Bar(ClefFromCode(kClefTreble), 2, Time(4, 4)).End(ClefFromCode(kClefTreble), 2, Time(4, 4));
    auto score = MakeScore({ b.Build() }, { 0 });
    BLOC range { STATE(score.get(), 0) };
    // Ends the range on the key change itself, so the change closes the range.
    range.End().MoveToCell(5, 0);
    bool confirmed = false;

    ASSERT_TRUE(ChangeKey(range, 1, 1, true, &confirmed).IsOk());

    EXPECT_EQ(score->StartKey(), 1);
    const NOTE change = score->StrandAt(0).CellAt(5).item.word;
    // The start moves from 0 to 1 while the music behind must stay in 2, so the amount shrinks
    // from 2 to 2 - 1 = 1.
    EXPECT_EQ(ItemKeyChangeAmount(&change), 1) << "from the new key 1 back to 2";
    STATE after(score.get(), 0);
    after.MoveToCell(6, 0);
    EXPECT_EQ(after.KeyAt(MoveBackward), 2) << "the music after the range keeps its key";
}
