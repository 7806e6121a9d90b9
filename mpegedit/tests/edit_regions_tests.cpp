/*
 * Pins the behaviour of the region list, the selection and the selection history in EditRegions,
 * with plain numbers as offsets and no audio. WithRegions lays down an exact starting list through
 * RegionAppendStored, while RegionAdd takes the current selection and applies the merge rules. The
 * tests then compare the list, the active index and what is left of the selection.
 */
#include <gtest/gtest.h>

#include <vector>

#include "mpegedit/edit_regions.h"

namespace mpegedit {
namespace {

// With start equal to end the result is a cue, which several cases below use.
EditRegion Cut(int32_t start, int32_t end)
{
    return EditRegion { kRegionCut, start, end, 0, 0 };
}

// The equal default gains make a flat region, so cases about positions need not name a gain.
EditRegion Gain(int32_t start, int32_t end, int32_t g0 = -4, int32_t g1 = -4)
{
    return EditRegion { kRegionGain, start, end, g0, g1 };
}

// Storing skips the merge rules, so overlapping regions stay as given; the cleanup test at the end
// depends on that.
EditRegions WithRegions(const std::vector<EditRegion>& stored)
{
    EditRegions edits;
    for (const EditRegion& r : stored)
        EXPECT_TRUE(edits.RegionAppendStored(r));
    return edits;
}

std::vector<EditRegion> RegionsOf(const EditRegions& edits)
{
    return { edits.Regions().begin(), edits.Regions().end() };
}

TEST(EditRegionsTests, MergeRules)
{
    // In a refused case the list after must equal the list before.
    struct Case {
        const char* what;
        std::vector<EditRegion> before;
        EditRegion selection;
        bool added;
        std::vector<EditRegion> after;
    };
    // A cut wins where it meets part of a gain region. Cut 150-300 on gain 100-200 takes in the
    // whole gain region and becomes 100-300, while gain 150-300 on cut 100-200 is trimmed to
    // 200-300. Only a gain that covers a whole cut replaces it.
    const Case cases[] = {
        { "a cut on an empty list", {}, Cut(100, 200), true, { Cut(100, 200) } },
        { "start = end makes a cue", { Cut(500, 600) }, Cut(300, 300), true,
            { Cut(300, 300), Cut(500, 600) } },
        { "a cut over a gain region's start absorbs it", { Gain(100, 200) }, Cut(150, 300), true,
            { Cut(100, 300) } },
        { "a cut over a gain region's end absorbs it", { Gain(200, 400) }, Cut(100, 300), true,
            { Cut(100, 400) } },
        { "a cut bridging two cuts merges them", { Cut(100, 200), Cut(300, 400) }, Cut(150, 350), true,
            { Cut(100, 400) } },
        { "a gain over a cut's end stops at the cut", { Cut(100, 200) }, Gain(150, 300), true,
            { Cut(100, 200), Gain(200, 300) } },
        { "a gain over a cut's start stops before it", { Cut(200, 300) }, Gain(100, 250), true,
            { Gain(100, 200), Cut(200, 300) } },
        { "a gain covering a whole cut removes it", { Cut(100, 200) }, Gain(50, 300), true,
            { Gain(50, 300) } },
        { "a cut covering a cue removes it", { Cut(150, 150) }, Cut(100, 200), true, { Cut(100, 200) } },
        { "a selection inside a region is refused", { Cut(100, 200) }, Cut(120, 150), false,
            { Cut(100, 200) } },
        { "a cue inside a region is refused", { Gain(100, 200) }, Cut(150, 150), false, { Gain(100, 200) } },
        { "no selection is refused", { Cut(100, 200) }, Cut(-1, -1), false, { Cut(100, 200) } },
        { "an end before the start is refused", {}, Cut(300, 200), false, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditRegions edits = WithRegions(c.before);
        edits.Selection() = c.selection;
        EXPECT_EQ(edits.RegionAdd(), c.added);
        EXPECT_EQ(RegionsOf(edits), c.after);
        // An added region uses up the selection and becomes the active one. A refused selection
        // stays as it was.
        if (c.added) {
            EXPECT_FALSE(edits.HasSelection());
            // An ASSERT, because the next line uses the active index to fetch a region.
            ASSERT_GE(edits.Active(), 0);
            EXPECT_EQ(edits.Region(edits.Active()).kind, c.selection.kind);
        } else {
            EXPECT_EQ(edits.Selection(), c.selection);
        }
    }
}

TEST(EditRegionsTests, TheListHoldsFiftyRegions)
{
    EditRegions edits;
    for (int i = 0; i < EditRegions::kMaxRegions; ++i) {
        // Each region is 500 long with a gap of 500 after it, so none merge and each takes a place
        // of its own.
        edits.SelectionSet(i * 1000, i * 1000 + 500);
        ASSERT_TRUE(edits.RegionAdd()) << i;
    }
    // The last region ends at 49500, so this cue touches nothing and only the full list can refuse
    // it.
    edits.SelectionSet(100000, 100000);
    EXPECT_FALSE(edits.RegionAdd());
    EXPECT_EQ(edits.Count(), 50);
    EXPECT_FALSE(edits.RegionAppendStored(Cut(0, 1)));
}

TEST(EditRegionsTests, SelectionEndsFollowEachOther)
{
    EditRegions edits;
    edits.SelectionSetEnd(500); // no selection: both ends
    EXPECT_EQ(edits.Selection().start, 500);
    EXPECT_EQ(edits.Selection().end, 500);
    edits.SelectionSetBegin(100);
    EXPECT_EQ(edits.Selection().start, 100);
    EXPECT_EQ(edits.Selection().end, 500);
    edits.SelectionSetBegin(700); // beyond the end: the end follows
    EXPECT_EQ(edits.Selection().end, 700);
    edits.SelectionSetEnd(300); // before the start: the start follows
    EXPECT_EQ(edits.Selection().start, 300);
    EXPECT_EQ(edits.Selection().end, 300);
    // After a clear, setting the begin moves both ends, just as setting the end did at the top.
    edits.SelectionClear();
    edits.SelectionSetBegin(50);
    EXPECT_EQ(edits.Selection().end, 50);
}

TEST(EditRegionsTests, HistoryKeepsNineteenSelectionsAndIsClearedByRegionChanges)
{
    EditRegions edits;
    EXPECT_FALSE(edits.HistoryPop()); // empty: the caller beeps
    for (int i = 0; i < 21; ++i) {
        edits.SelectionSet(i, i + 10);
        edits.HistoryPush();
    }
    // Of the 21 selections pushed, 0 and 1 have dropped out. The newest comes back first, and 20
    // down to 2 makes 19.
    for (int i = 20; i >= 2; --i) {
        ASSERT_TRUE(edits.HistoryPop());
        EXPECT_EQ(edits.Selection().start, i);
        EXPECT_EQ(edits.Selection().end, i + 10);
    }
    EXPECT_FALSE(edits.HistoryPop());

    edits.SelectionSet(100, 200);
    // Pushed first so that the history is not empty; otherwise the check after RegionAdd would
    // prove nothing. The same holds for the push before RegionDelete.
    edits.HistoryPush();
    edits.SelectionSet(300, 400);
    ASSERT_TRUE(edits.RegionAdd());
    EXPECT_TRUE(edits.HistoryEmpty());

    edits.HistoryPush();
    ASSERT_TRUE(edits.RegionDelete());
    EXPECT_TRUE(edits.HistoryEmpty());
}

TEST(EditRegionsTests, DeleteEditAndCleanupMoveTheActiveRegion)
{
    EditRegions edits = WithRegions({ Cut(0, 10), Gain(20, 30, 2, 2), Cut(40, 50) });
    // Regions laid down by WithRegions do not make any of them active, so there is nothing to
    // delete or edit yet.
    EXPECT_FALSE(edits.RegionDelete()); // none active
    EXPECT_FALSE(edits.RegionEdit());

    edits.SetActive(2);
    ASSERT_TRUE(edits.RegionDelete()); // the last: the active index follows
    EXPECT_EQ(edits.Active(), 1);

    // Editing takes the region out of the list and into the selection, and the active index moves
    // to the region before it.
    ASSERT_TRUE(edits.RegionEdit()); // the gain region becomes the selection
    EXPECT_EQ(edits.Selection(), Gain(20, 30, 2, 2));
    EXPECT_EQ(RegionsOf(edits), std::vector<EditRegion> { Cut(0, 10) });
    EXPECT_EQ(edits.Active(), 0);
    ASSERT_TRUE(edits.RegionAdd()); // and goes back unchanged
    EXPECT_EQ(RegionsOf(edits), (std::vector<EditRegion> { Cut(0, 10), Gain(20, 30, 2, 2) }));

    edits.SetActive(0);
    // After the first delete the remaining region is active at once, so the second works without
    // another SetActive.
    ASSERT_TRUE(edits.RegionDelete());
    ASSERT_TRUE(edits.RegionDelete());
    EXPECT_EQ(edits.Active(), -1);
    EXPECT_FALSE(edits.RegionDelete());

    // Stored regions that overlap: the earlier of each overlapping pair goes.
    EditRegions stored = WithRegions({ Cut(0, 100), Cut(50, 60), Gain(55, 70), Cut(200, 300) });
    // 0-100 goes because 50-60 overlaps it, and 50-60 goes because 55-70 does. 55-70 and 200-300
    // do not meet, so both stay.
    stored.RegionCleanup();
    EXPECT_EQ(RegionsOf(stored), (std::vector<EditRegion> { Gain(55, 70), Cut(200, 300) }));
}

} // namespace
} // namespace mpegedit
