// Score texts: the header and footer codes and the drawing of a text in its
// font, anchored and clipped.
#include "drawer_fixture.h"

#include "notation/score/part.h"
#include "notation/model/text_ref.h"

#include <ctime>
#include <string>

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

    // The printed page keeps the score's own notice (an imported file's);
    // only a score without one shows the program's notice there.
    drawer->SetColourTable(1);
    EXPECT_EQ(drawer->ExpandHeaderCodes("&c", 0), "(c) Me");
}

TEST_F(TextCodeTests, PrintedTitleAndFooterShowPageNumberAndDate)
{
    // given: a title and a following-pages footer with page and date codes,
    // the print date fixed at noon UTC (the same day in every time zone)
    score->SetTextBlock("Sonata &p, &d", nullptr, kTextBlockTitle, 0);
    score->SetTextBlock("Page &P of &D &q", nullptr, kTextBlockFooter, 1);
    Bind();
    drawer->SetPrintDate(1781524800);
    drawer->SetColourTable(1);
    const int depth = drawer->Metrics().PageDepth();
    drawer->Area().rect = CRect(-10, -10, drawer->Metrics().PageWidth() + 10, 2 * depth + 10);

    // do: print both pages
    drawer->DrawPage(0);
    drawer->DrawPage(1);

    // check: the codes are expanded in what is drawn; unknown ones stay
    const auto printed = Calls("DrawText(");
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_NE(printed[0].find("\"Sonata 1, 2026-06-15\""), std::string::npos) << printed[0];
    EXPECT_NE(printed[1].find("\"Page 2 of 2026-06-15 &q\""), std::string::npos) << printed[1];

    // Today's date when none is fixed.
    drawer->SetPrintDate(0);
    const auto year = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local {};
        localtime_r(&now, &local);
        return std::to_string(local.tm_year + 1900);
    };
    // The year before or after the expansion (they differ only at New Year).
    const std::string yearBefore = year();
    const std::string expanded = drawer->ExpandHeaderCodes("&d", 0);
    const std::string yearAfter = year();
    EXPECT_EQ(expanded.size(), 10u);
    EXPECT_TRUE(expanded.substr(0, 4) == yearBefore || expanded.substr(0, 4) == yearAfter) << expanded;
}

TEST_F(TextCodeTests, PlaceholdersForEmptySources)
{
    EXPECT_EQ(drawer->ExpandHeaderCodes("&T|&C|&f|&F", 0), "<title>|<copyright>|<filename>|<pathname>");
    // A printed page of a score without a copyright block shows the
    // program's own notice.
    drawer->SetColourTable(1);
    const std::string own = drawer->ExpandHeaderCodes("&c", 0);
    EXPECT_FALSE(own.empty());
    EXPECT_NE(own, "<copyright>");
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
