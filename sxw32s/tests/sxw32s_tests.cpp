/*
 * Tests the library through its exported functions. The fixture swaps in a handler that records
 * each warning, so the warning tests read texts from a vector instead of standard error; the
 * string tests need no handler and run without the fixture.
 */
#include "sxw32s/sxw32s.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The handler is a plain function pointer and can carry no object, so it finds the running test's
// vector here. It is null outside a fixture test, and RecordWarning must not run then.
std::vector<std::string>* g_shown = nullptr;
void RecordWarning(const char* text)
{
    g_shown->push_back(text);
}

class Sxw32sTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_shown = &shown_;
        previous_ = SxwsSetWarningHandler(RecordWarning);
    }
    void TearDown() override
    {
        // The old handler goes back before the pointer is cleared, so no later warning reaches
        // RecordWarning with a null g_shown.
        SxwsSetWarningHandler(previous_);
        g_shown = nullptr;
    }
    std::vector<std::string> shown_;
    SxwsWarningHandler previous_ = nullptr;
};

TEST_F(Sxw32sTests, WarningsReachTheInstalledHandlerWithTheirInsert)
{
    Warning0(5);
    Warning1(17, "/tmp/a.sxt");
    Warning1(60, nullptr);
    Warning0(9999);

    ASSERT_EQ(shown_.size(), 4u);
    EXPECT_EQ(shown_[0], SxwsWarningText(5));
    EXPECT_FALSE(shown_[0].empty());
    EXPECT_NE(shown_[1].find("/tmp/a.sxt"), std::string::npos);
    EXPECT_EQ(shown_[1].find("%1"), std::string::npos);
    EXPECT_EQ(shown_[2].find("%1"), std::string::npos) << "a null insert counts as empty";
    EXPECT_NE(shown_[3].find("9999"), std::string::npos) << "an unknown number is still shown";
}

TEST_F(Sxw32sTests, EveryNumberTheProgramPassesHasItsOwnText)
{
    // The general text for an unknown number starts with "Warning ", so finding that here would
    // mean the number has no entry.
    for (int number : { 5, 17, 30, 31, 58, 60, 61 })
        EXPECT_EQ(SxwsWarningText(number).find("Warning "), std::string::npos) << number;
}

TEST(Sxw32sStrings, EllipsisKeepsTheTextWithinTheLength)
{
    struct Case {
        const char* text;
        int length;
        const char* expected;
    };
    // The cases sit on both sides of the limit: 16 characters in 16 stay whole, a longer title
    // keeps 13 and the dots, and length 3 leaves no ellipsis.
    const Case cases[] = {
        { "Short title", 16, "Short title" },
        { "Exactly sixteen!", 16, "Exactly sixteen!" },
        { "A much longer title than that", 16, "A much longer..." },
        { "abcdef", 3, "abc" },
        { "abcdef", 0, "" },
        { "", 16, "" },
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        StringEllipsisAdd(text, c.length);
        EXPECT_EQ(text, c.expected) << c.text << " / " << c.length;
    }
}

TEST(Sxw32sStrings, PatchNamesCoverEveryProgramAndNoProgram)
{
    EXPECT_EQ(MidiPatchName(0), "Acoustic Grand Piano");
    EXPECT_EQ(MidiPatchName(40), "Violin");
    EXPECT_EQ(MidiPatchName(127), "Gunshot");
    EXPECT_EQ(MidiPatchName(128), "(none)");
    EXPECT_EQ(MidiPatchName(-1), "Program -1");
    for (int p = 0; p <= 128; ++p)
        EXPECT_FALSE(MidiPatchName(p).empty()) << p;
}

TEST(Sxw32sStrings, FormatStringsReplaceBothInserts)
{
    EXPECT_EQ(SxwsFormatString1("Bar %1 of %1", "3"), "Bar 3 of 3");
    EXPECT_EQ(SxwsFormatString2("%2 then %1, 100%%", "a", "b"), "b then a, 100%");
    // A null first insert vanishes without shifting the second.
    EXPECT_EQ(SxwsFormatString2("%1%2", nullptr, "x"), "x");
    EXPECT_EQ(SxwsFormatString1(nullptr, "x"), "");
}

} // namespace
