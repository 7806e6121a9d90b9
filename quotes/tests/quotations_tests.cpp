/*
 * Checks the built-in quotation pages and the text PageText makes from them, on plain strings and
 * without a window. The first test walks the real data page by page; the second formats small
 * pages built on the spot.
 */
#include "quotes/quotations.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace dvt2;

TEST(QuotationsTests, NinePagesEachFullOfAttributedQuotationsWithoutRepeats)
{
    const auto& pages = QuotationPages();
    ASSERT_EQ(pages.size(), 9u);
    // Both sets outlive the page loop, so a quotation repeated on another page is caught too.
    std::set<std::string> seen, captions;
    for (const QuotationPage& page : pages) {
        SCOPED_TRACE(page.caption);
        EXPECT_TRUE(captions.insert(page.caption).second) << "captions differ";
        EXPECT_GE(page.quotations.size(), 15u) << "enough to fill the text box";
        for (const Quotation& q : page.quotations) {
            const std::string text = q.text;
            EXPECT_FALSE(text.empty());
            EXPECT_TRUE(text.back() == '.' || text.back() == '!' || text.back() == '?') << text;
            EXPECT_GT(std::string(q.author).size(), 2u) << text;
            // Parentheses enclose the author and a newline separates quotations in the page text,
            // so an author holding either would blur those bounds.
            EXPECT_EQ(std::string(q.author).find_first_of("()\n"), std::string::npos) << q.author;
            EXPECT_TRUE(seen.insert(text).second) << "repeated: " << text;
        }
    }
}

TEST(QuotationsTests, PageTextHasOneQuotationPerLineWithTheAuthorInParentheses)
{
    const QuotationPage page { "x",
        { { "Só sei que nada sei.", "Sócrates" }, { "Vim, vi e venci.", "Júlio César" } } };
    // The newline stands only between quotations, none after the last.
    EXPECT_EQ(PageText(page), "Só sei que nada sei. (Sócrates)\nVim, vi e venci. (Júlio César)");
    EXPECT_EQ(PageText(QuotationPage { "empty", {} }), "");
}
