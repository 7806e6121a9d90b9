// The bar index's editing operations used by the bar and paste operations.
#include "notation/score/bar_index.h"

#include <gtest/gtest.h>

TEST(BarIndexTests, AddBarGoesBeforeTheEndEntry)
{
    BarIndex index;
    index.Set(0, 0);
    index.Set(1, 64);
    index.Set(2, 128);

    // The return value is the index the new bar takes: the end entry stood at 2 and moves to 3.
    EXPECT_EQ(index.AddBar(100), 2);

    EXPECT_EQ(index.Times(), (std::vector<std::int32_t> { 0, 64, 100, 128 }));
    EXPECT_EQ(index.EndTime(), 128);
    EXPECT_EQ(index.BarLength(2), 28) << "the last bar ends at the end entry";
    EXPECT_EQ(index.BarLength(3), 0) << "the end entry has no length";
    // Indexes outside the entries, on either side, read as 0 instead of failing.
    EXPECT_EQ(index.At(-1), 0);
    EXPECT_EQ(index.At(index.Count()), 0);
}

TEST(BarIndexTests, InsertRemoveAndRemoveLastKeepTheOrder)
{
    BarIndex index;
    EXPECT_EQ(index.RemoveLast(), -1);
    EXPECT_TRUE(index.InsertAt(0, 0));
    EXPECT_TRUE(index.InsertAt(5, 64, 2)) << "past the end appends";
    EXPECT_FALSE(index.InsertAt(1, 7, -1));
    // The third argument repeats the entry: 64 with a count of 2 gives two equal times, while the
    // count of -1 was refused and added nothing.
    EXPECT_EQ(index.Times(), (std::vector<std::int32_t> { 0, 64, 64 }));

    EXPECT_EQ(index.RemoveAt(1, 5), 2) << "clamped to what is there";
    EXPECT_EQ(index.RemoveAt(3, 1), 0);
    EXPECT_EQ(index.RemoveLast(), 0);
    EXPECT_EQ(index.Count(), 0);
}
