// Score texts: the header and footer codes and the drawing of a text in its
// font, anchored and clipped.
#include "drawer_fixture.h"

#include "notation/document/part.h"
#include "notation/model/text_ref.h"

namespace {
using namespace rendertest;

using TextCodeTests = DrawerTests;

TEST_F(TextCodeTests, HeaderCodesExpand)
{
    // given: a title of two lines, a copyright block, a named first part, a
    // document path, page numbers from 5
    score->SetTextBlock("  Sonata\nin C ", nullptr, kTextBlockTitle, 0);
    score->SetTextBlock("(c) Me", nullptr, kTextBlockCopyright, 0);
    score->Parts().SetName(0, "Flute");
    score->SetNumberingValue(ScoreMusic::kFirstPageNumber, 5);
    view.path = "/home/u/scores/sonata.sx";
    Bind();
    const int page2 = 2 * drawer->Metrics().PageDepth() + 10;

    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        { "Page &p", "Page 7" },
        { "&x and &&", "&x and &" },
        { "&T", "Sonata in C" },
        { "&t!", "Sonata in C!" },
        { "&C", "(c) Me" },
        { "&i", "Flute" },
        { "&i12 tail", "<Strand 12 label> tail" },
        { "&f / &F", "sonata.sx / /home/u/scores/sonata.sx" },
        { "ends with &", "ends with &" },
        { "no codes", "no codes" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(drawer->ExpandTextCodes(c.text, 0, page2), c.expanded) << c.text;

    // The printed page shows the program's own notice.
    drawer->SetColourTable(1);
    EXPECT_NE(drawer->ExpandHeaderCodes("&c", 0), "(c) Me");
    EXPECT_FALSE(drawer->ExpandHeaderCodes("&c", 0).empty());
}

TEST_F(TextCodeTests, PlaceholdersForEmptySources)
{
    EXPECT_EQ(drawer->ExpandHeaderCodes("&T|&C|&f|&F", 0), "<title>|<copyright>|<filename>|<pathname>");
}

TEST_F(TextCodeTests, TextsAreAnchoredAndSkippedOutsideTheArea)
{
    // given: a text of the score in font 0, the drawing area the top of the page
    TextRef ref;
    ASSERT_TRUE(TextItemStore(ref, &score->Texts(), "Allegro", nullptr));
    ref.fontId = 0;
    drawer->Area().rect = CRect(0, 0, 500, 200);

    // do: anchored at its right bottom (10) inside, then wholly below the area
    ASSERT_TRUE(drawer->DrawTextRef(ref, 10, 300, 100));
    EXPECT_FALSE(drawer->DrawTextRef(ref, 0, 300, 400));

    // check: one DrawText whose rectangle ends at the anchor point
    const auto texts = Calls("DrawText(");
    ASSERT_EQ(texts.size(), 1u);
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    ASSERT_EQ(std::sscanf(texts[0].c_str(), "DrawText(%d,%d,%d,%d,", &left, &top, &right, &bottom), 4);
    EXPECT_EQ(right, 300);
    EXPECT_EQ(bottom, 100);
    EXPECT_LT(left, right);
    EXPECT_NE(texts[0].find("\"Allegro\""), std::string::npos);
    const CRect measured = drawer->TextRect(ref, 10, 300, 100);
    EXPECT_EQ(measured, CRect(left, top, right, bottom));
}

} // namespace
