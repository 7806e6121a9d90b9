/*
 * Checks the text tables, the filling in of %1 and %2, and the conversion between Windows-1252 and
 * UTF-8 that the stored texts need. The tables made inside a test are private to it, while those
 * from ForModule() live for the whole process and so carry names of their own.
 */
#include "platform/core/cp1252.h"
#include "platform/core/string_table.h"

#include <gtest/gtest.h>

TEST(StringTableTests, MissingIdGivesEmptyTextAndFalse)
{
    StringTable table;
    table.Add({ { 100, "first" }, { 101, "second" } });
    // Starts non-empty to show that a failed lookup clears the text and does not leave the old
    // one.
    std::string text = "stale";

    EXPECT_FALSE(table.Load(102, text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(table.Load(101, text));
    EXPECT_EQ(text, "second");
    EXPECT_EQ(table.Text(999), "");
    EXPECT_FALSE(table.Format1(999, "x", text));
    EXPECT_EQ(text, "");
}

TEST(StringTableTests, EachModuleHasItsOwnTable)
{
    StringTable::ForModule("tests-a").Add(1, "from a");
    StringTable::ForModule("tests-b").Add(1, "from b");

    EXPECT_EQ(StringTable::ForModule("tests-a").Text(1), "from a");
    EXPECT_EQ(StringTable::ForModule("tests-b").Text(1), "from b");
    // Repeated calls give the same object, not an equal copy.
    EXPECT_EQ(&StringTable::ForModule("tests-a"), &StringTable::ForModule("tests-a"));
}

TEST(StringTableTests, FormatReplacesOnlyPercentOneAndTwo)
{
    struct Case {
        const char* format;
        const char* a;
        const char* b;
        const char* expected;
    };
    // The last row rules out replacing in two passes: %1 becomes the text "%2", which a second
    // pass would turn into "two".
    const Case cases[] = {
        { "Can't open %1.", "x.sx", "", "Can't open x.sx." },
        { "%2 before %1", "one", "two", "two before one" },
        { "%1%1", "ab", "", "abab" },
        { "100% of %1", "bar", "", "100% of bar" },
        { "%3 and %% stay", "a", "b", "%3 and %% stay" },
        { "ends with %", "a", "b", "ends with %" },
        { "no re-scan: %1", "%2", "two", "no re-scan: %2" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatString2(c.format, c.a, c.b), c.expected) << c.format;
    EXPECT_EQ(FormatString1("%1 and %2", "one"), "one and %2");

    StringTable table;
    table.Add(7, "Bar %1 of %2");
    std::string out;
    ASSERT_TRUE(table.Format2(7, "3", "10", out));
    EXPECT_EQ(out, "Bar 3 of 10");
}

TEST(StringTableTests, Cp1252RoundTripsEveryByte)
{
    std::string all;
    // Includes bytes such as 0x81, to which Windows-1252 assigns no character; they must survive
    // the round trip too.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);

    const std::string utf8 = Cp1252ToUtf8(all);

    EXPECT_EQ(Utf8ToCp1252(utf8), all);
    EXPECT_EQ(Cp1252ToUtf8("\x80\xE9"), "\xE2\x82\xAC\xC3\xA9"); // euro sign, e acute
    EXPECT_EQ(Cp1252ToUnicode(0x99), U'\u2122');
}

TEST(StringTableTests, Utf8WithoutCp1252FormIsReplaced)
{
    // The literal is split because a hex escape takes in every hex digit that follows, so "\xADb"
    // would be read as one escape. The three bytes are one valid character and give one '?'.
    EXPECT_EQ(Utf8ToCp1252("a\xE4\xB8\xAD"
                           "b"),
        "a?b"); // CJK character
    EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?"); // cut sequence
    EXPECT_EQ(Utf8ToCp1252("\xC0\xAF"), "??"); // overlong '/'
    // Malformed input is replaced byte by byte, so three bytes give three marks, unlike the valid
    // character above.
    EXPECT_EQ(Utf8ToCp1252("\xED\xA0\x80", '_'), "___"); // surrogate
}
