#include "notation/score/chord_object_index.h"

#include <gtest/gtest.h>

namespace {

// A chord name on a degree of C major with a perfect fifth; minor when asked.
ChordRecord Chord(int degree, bool minor = false, KEY key = 0)
{
    std::uint32_t w = kDefaultChordWord;
    w = field::scl.Set(w, static_cast<std::uint32_t>(degree));
    w = field::n3.Set(w, minor ? 1 : 0);
    return ChordRecordInit(NOTE(w), key);
}

std::vector<std::uint16_t> Ids(const ChordObjectIndex& index)
{
    std::vector<std::uint16_t> ids;
    for (const auto& e : index.Entries())
        ids.push_back(e.id);
    return ids;
}

// Entries with the given ids, each a distinct chord.
ChordObjectIndex IndexWithIds(std::initializer_list<std::uint16_t> ids)
{
    ChordObjectIndex index;
    int degree = 1;
    for (std::uint16_t id : ids)
        index.InsertAt(index.Size(), ChordObjectEntry { id, 1, Chord(degree++) });
    return index;
}

} // namespace

TEST(ChordObjectIndexTests, SameRecordTwiceIsCountedOnce)
{
    ChordObjectIndex index;

    EXPECT_EQ(index.Add(0, Chord(1)), 0);
    EXPECT_EQ(index.Add(0, Chord(1)), 0);

    ASSERT_EQ(index.Size(), 1);
    EXPECT_EQ(index.At(0).count, 2);
}

TEST(ChordObjectIndexTests, DistinctRecordsTakeAscendingIds)
{
    ChordObjectIndex index;

    EXPECT_EQ(index.Add(0, Chord(1)), 0);
    EXPECT_EQ(index.Add(0, Chord(2, true)), 1);

    EXPECT_EQ(Ids(index), (std::vector<std::uint16_t> { 0, 1 }));
    EXPECT_EQ(index.At(1).record, Chord(2, true));
}

TEST(ChordObjectIndexTests, NewRecordFillsTheFirstGapInOrder)
{
    ChordObjectIndex index = IndexWithIds({ 0, 1, 3 });

    const std::uint16_t id = index.Add(0, Chord(6, true));

    EXPECT_EQ(id, 2);
    EXPECT_EQ(Ids(index), (std::vector<std::uint16_t> { 0, 1, 2, 3 }));
    EXPECT_EQ(index.At(2).count, 1);
}

TEST(ChordObjectIndexTests, StartIdSkipsRecordsBelowIt)
{
    // Given the C major triad under id 0.
    ChordObjectIndex index;
    index.Add(0, Chord(1));

    // Adding it again from id 5 does not see id 0 and stores a new entry.
    EXPECT_EQ(index.Add(5, Chord(1)), 5);
    EXPECT_EQ(Ids(index), (std::vector<std::uint16_t> { 0, 5 }));
    // From id 3 the entry with id 5 is found and counted.
    EXPECT_EQ(index.Add(3, Chord(1)), 5);
    EXPECT_EQ(index.At(1).count, 2);
}

TEST(ChordObjectIndexTests, LowerBoundCases)
{
    const ChordObjectIndex index = IndexWithIds({ 0, 1, 3 });
    struct Case {
        std::uint16_t id;
        bool exact;
        int expected;
    };
    for (const Case c :
        { Case { 5, true, -1 }, Case { 5, false, -1 }, Case { 2, false, 2 }, Case { 2, true, -1 },
            Case { 3, true, 2 }, Case { 0, true, 0 }, Case { kNoChordId, false, -1 } }) {
        EXPECT_EQ(index.LowerBound(c.id, c.exact), c.expected) << c.id << " exact " << c.exact;
    }
    EXPECT_EQ(ChordObjectIndex().LowerBound(0, false), -1);
}

TEST(ChordObjectIndexTests, SameNameComparesSpelledRootAndNormalisedStructure)
{
    // Degree 5 of C major (G) and degree 1 of G major name the same chord.
    EXPECT_TRUE(ChordRecordSameName(Chord(5, false, 0), Chord(1, false, 1)));
    // A timed chord symbol and a chord name of the same chord are one record.
    ChordRecord timed = Chord(1);
    timed.word.w = field::dot.Set(field::typ.Set(timed.word.w, 3), 0);
    EXPECT_TRUE(ChordRecordSameName(timed, Chord(1)));
    // A lone thirteenth is written as a sixth.
    ChordRecord thirteenth = Chord(1);
    thirteenth.word.w = field::n13.Set(thirteenth.word.w, 1);
    ChordRecord sixth = Chord(1);
    sixth.word.w = field::n67.Set(sixth.word.w, 3);
    EXPECT_TRUE(ChordRecordSameName(thirteenth, sixth));
    // Different quality or root: different chords.
    EXPECT_FALSE(ChordRecordSameName(Chord(1), Chord(1, true)));
    EXPECT_FALSE(ChordRecordSameName(Chord(1, false, 0), Chord(1, false, 1)));
}

TEST(ChordObjectIndexTests, IdSpaceExhaustedRefusesWithoutChange)
{
    ChordObjectIndex index = IndexWithIds({ 0xFFFE });

    EXPECT_EQ(index.Add(0xFFFE, Chord(3)), kNoChordId);
    EXPECT_EQ(index.Add(kNoChordId, Chord(3)), kNoChordId);

    EXPECT_EQ(index.Size(), 1);
}

TEST(ChordObjectIndexTests, RemoveAllEmptiesTheIndex)
{
    ChordObjectIndex index = IndexWithIds({ 0, 1 });

    index.RemoveAll();

    EXPECT_TRUE(index.IsEmpty());
    EXPECT_EQ(index.Add(0, Chord(1)), 0);
}
