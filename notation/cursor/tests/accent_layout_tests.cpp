// Item metrics and the placing of accent marks.
#include "notation/cursor/accent_layout.h"
#include "notation/cursor/state.h"
#include "notation/model/item_fields.h"
#include "score_builder.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {

// Stores the end points and width of each line in call order and ignores the colour, so a test can
// compare exact coordinates.
class RecordingDrawer : public StemLineDrawer {
public:
    void DrawLineWithWidth(int x1, int y1, int x2, int y2, int width, COLORREF) override
    {
        lines.push_back({ x1, y1, x2, y2, width });
    }
    std::vector<std::array<int, 5>> lines;
};

// A length of 8 on base 1 makes a stem at scale 2 come out as 8 * 2 = 16, the number the extents
// below are built on; stemUp is 1 for up and 0 for down.
AccentLayout Layout(int bits, int stemUp, bool onLine, bool rest = false, int value = 3)
{
    AccentLayout layout;
    layout.Set(8, 0, 1, stemUp, 0);
    layout.accentBits = bits;
    layout.onLine = onLine ? 1 : 0;
    layout.isRest = rest ? 1 : 0;
    layout.noteValue = value;
    return layout;
}

} // namespace

TEST(ItemMetricsTests, ScalingRoundsUp)
{
    ItemMetrics m;
    // Scaling is length * n / base rounded up: 10 * 6 / 4 is 15, and 10 * 5 / 4 is 12.5, which
    // gives 13.
    m.Set(10, 0, 4, 1, 0);
    EXPECT_EQ(m.ScaledLength(6), 15);
    EXPECT_EQ(m.ScaledLength(5), 13) << "12.5 rounded up";
    EXPECT_EQ(m.ScaledLength(4), 10);
    EXPECT_EQ(m.ScaledHeight(6), 0);
    m.Set(10, 0, -3, 1, 0);
    EXPECT_EQ(m.base, 1) << "the base is at least 1";
}

TEST(ItemMetricsTests, RescaleOfZeroCountsAsOneAndNegativeIsRefused)
{
    ItemMetrics zero;
    zero.Set(10, 4, 2, 1, 0);
    // Both copies start alike, so equal results after Rescale(0) and Rescale(1) show that 0 is
    // treated as 1.
    ItemMetrics one = zero;
    EXPECT_TRUE(zero.Rescale(0));
    EXPECT_TRUE(one.Rescale(1));
    EXPECT_EQ(zero.length, one.length);
    EXPECT_EQ(zero.height, one.height);
    EXPECT_EQ(zero.base, 1);
    ItemMetrics kept = one;
    EXPECT_FALSE(kept.Rescale(-1));
    EXPECT_EQ(kept.length, one.length);
    EXPECT_EQ(kept.base, one.base);
}

TEST(ItemMetricsTests, StemsAreDrawnFromTheHead)
{
    RecordingDrawer drawer;
    ItemMetrics m;
    // y grows downwards: the up stem of length 30 ends at 100 - 30 = 70, the down stem at 100 + 30
    // = 130.
    m.Set(30, 0, 4, 1, 1);
    EXPECT_TRUE(m.DrawStem(drawer, 5, 100, 2, 0));
    m.Set(30, 0, 4, 0, 0);
    EXPECT_TRUE(m.DrawStem(drawer, 5, 100, 2, 0));
    m.Set(30, 0, 4, 7, 0);
    EXPECT_FALSE(m.DrawStem(drawer, 5, 100, 2, 0));
    // Direction 7 is neither up nor down, so the third call adds no line and two remain.
    ASSERT_EQ(drawer.lines.size(), 2u);
    EXPECT_EQ(drawer.lines[0], (std::array<int, 5> { 5, 96, 5, 70, 2 }))
        << "head shape 1 starts off the head";
    EXPECT_EQ(drawer.lines[1], (std::array<int, 5> { 5, 100, 5, 130, 2 }));
}

TEST(AccentLayoutTests, RestMarksStandAboveAndBelow)
{
    AccentLayout::Offsets out {};
    EXPECT_TRUE(Layout(1 << 8, 1, true, true, kCrotchet).ComputeOffsets(2, out));
    EXPECT_EQ(out[8], -10);
    EXPECT_EQ(out[12], -14);
    EXPECT_EQ(out[13], 10);
    EXPECT_EQ(Layout(1 << 8, 1, true, true, kCrotchet).Extent(1, 2), -14) << "the top extent";
    EXPECT_EQ(Layout(1 << 8, 1, true, true, kCrotchet).Extent(0, 2), 10) << "the bottom extent";
    // out still holds -14 from the first call, so the 0 expected next shows that the offsets are
    // cleared even when the result is false.
    EXPECT_FALSE(Layout(0, 1, true, true).ComputeOffsets(2, out));
    EXPECT_EQ(out[12], 0) << "nothing set without marks";
}

TEST(AccentLayoutTests, NoteWithoutMarksHasOnlyExtents)
{
    AccentLayout::Offsets out {};
    EXPECT_TRUE(Layout(0, 1, true).ComputeOffsets(2, out));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(out[static_cast<std::size_t>(i)], 0) << "bit " << i;
    // Negative offsets lie above the note: the stem of 16 plus 4, and 2 more, puts the top extent
    // at -22, while the bottom one is 8.
    EXPECT_EQ(out[12], -2 - (8 * 2 + 4)) << "above the stem's end";
    EXPECT_EQ(out[13], 2 + 6) << "below the head";
}

TEST(AccentLayoutTests, MarksStackOutwardInTheirOrder)
{
    AccentLayout::Offsets up {};
    Layout((1 << 1) | (1 << 3), 1, true).ComputeOffsets(2, up);
    EXPECT_LT(up[1], 0);
    EXPECT_LT(up[3], 0);
    EXPECT_LT(-up[1], -up[3]) << "bit 1 nearer the note than bit 3";
    // The top extent follows the outermost mark: the expected value equals up[3] - 6, six beyond
    // bit 3.
    EXPECT_EQ(up[12], -2 - (-up[3] + 4));

    AccentLayout::Offsets down {};
    Layout((1 << 1) | (1 << 0), 0, true).ComputeOffsets(2, down);
    EXPECT_LT(down[0], 0) << "a down stem puts bit 0 above";
    EXPECT_GT(down[1], 0) << "and bit 1 below";
}

TEST(AccentLayoutTests, MembersComeFromTheItem)
{
    StrandBuilder b(ClefFromCode(kClefTreble), 0, Time(4, 4));
    ITM accented { NoteWord(1, kCrotchet), ItemInfo {} };
    // The marks sit in a separate kDiacritical item of the note's cell, with the bits in its
    // second info word; 0x12 is bits 1 and 4.
    b.Clef(kClefTreble).Cell({ accented, ITM { NOTE(kDiacritical), ItemInfo { 0, 0x12 } } });
    b.Bar(ClefFromCode(kClefTreble), 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);

    const AccentLayout layout = AccentLayout::FromItem(s.FirstItemState(), 3);
    EXPECT_EQ(layout.accentBits, 0x12);
    EXPECT_EQ(layout.noteValue, kCrotchet);
    EXPECT_EQ(layout.isRest, 0);
    EXPECT_EQ(layout.onLine, 1) << "middle C lies on a ledger line";
    EXPECT_EQ(layout.base, 3);
    // An empty handle has no item to read, so the layout falls back to being on a line with no
    // marks.
    const AccentLayout bar = AccentLayout::FromMetrics(ItemHandle(), ItemMetrics());
    EXPECT_EQ(bar.onLine, 1);
    EXPECT_EQ(bar.accentBits, 0);
}
