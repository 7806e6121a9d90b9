// The token reader of text headers and its number parsers.
#include "notation/document/text_numbers.h"
#include "notation/document/token_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TokenReaderTests, TokensEndAtWhiteSpaceAndRememberWhatEndedThem)
{
    TokenReader tokens(std::string_view("  12 x"));
    std::int32_t n = 0;
    // Leading white space is skipped, and the character that ends a token is consumed and kept in
    // LastChar. The end of the text counts as 0.
    ASSERT_TRUE(tokens.ReadInt(n));
    EXPECT_EQ(n, 12);
    EXPECT_EQ(tokens.LastChar(), ' ');
    char c = 0;
    ASSERT_TRUE(tokens.ReadChar(c));
    EXPECT_EQ(c, 'x');
    EXPECT_EQ(tokens.LastChar(), 0);
    n = 99;
    EXPECT_FALSE(tokens.ReadInt(n));
    EXPECT_EQ(n, 99) << "a read without a token leaves the value";
}

TEST(TokenReaderTests, LongTokensAreKeptWholeAndOverlongRunsRefused)
{
    const std::string word(70, 'a');
    const std::string text = word + " b";
    TokenReader tokens { std::string_view(text) };
    ASSERT_NE(tokens.Next(), nullptr);
    EXPECT_EQ(tokens.Token(), word) << "no character of a long token is lost";
    ASSERT_NE(tokens.Next(), nullptr);
    EXPECT_EQ(tokens.Token(), "b");

    // One digit over the limit makes Next fail as it does at the end of the text. Overlong and
    // AtEnd tell the two apart, so a caller must not take a null result for the end.
    const std::string run = std::string(TokenReader::kMaxToken + 1, '7') + "\r\n42";
    TokenReader overlong { std::string_view(run) };
    EXPECT_EQ(overlong.Next(), nullptr);
    EXPECT_TRUE(overlong.Overlong());
    EXPECT_FALSE(overlong.AtEnd());
    std::int32_t n = 0;
    ASSERT_TRUE(overlong.ReadInt(n));
    EXPECT_EQ(n, 42) << "the run is consumed whole, never split into tokens";
}

TEST(TokenReaderTests, NumbersConvertAsFarAsTheirDigitsGo)
{
    struct Case {
        const char* text;
        std::int32_t decimal;
        std::uint16_t hex16;
        std::uint32_t hex32;
        std::uint16_t word;
    };
    // Each parser stops at the first character it cannot use. "12ab" is 12 in decimal but 0x12AB
    // in hex, where "0x" is also accepted. The 16-bit forms keep the low bits: 0xFFFF1 becomes
    // 0xFFF1, and 70000 becomes 4464. A sign counts only for TextToInt.
    const Case cases[] = {
        { "-17", -17, 0x0000, 0x0, 0 },
        { "12ab", 12, 0x12AB, 0x12AB, 12 },
        { "0x1F", 0, 0x001F, 0x1F, 0 },
        { "FFFF1", 0, 0xFFF1, 0xFFFF1, 0 },
        { "+8", 8, 0x0000, 0x0, 0 },
        { "70000", 70000, 0x0000, 0x70000, 70000 - 65536 },
        { "zz", 0, 0x0000, 0x0, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextToInt(c.text), c.decimal) << c.text;
        EXPECT_EQ(TextToHexWord(c.text), c.hex16) << c.text;
        EXPECT_EQ(TextToHexDword(c.text), c.hex32) << c.text;
        EXPECT_EQ(TextToWord(c.text), c.word) << c.text;
    }
    TokenReader tokens(std::string_view("1F 2a1 FFFFFFFF"));
    std::uint16_t s = 0;
    std::uint8_t b = 0;
    std::int32_t i = 0;
    ASSERT_TRUE(tokens.ReadHexShort(s));
    EXPECT_EQ(s, 31);
    ASSERT_TRUE(tokens.ReadHexByte(b));
    EXPECT_EQ(b, 0xA1) << "the low 8 bits";
    ASSERT_TRUE(tokens.ReadHexInt(i));
    // All 32 bits are set, which reads as -1 in a signed integer.
    EXPECT_EQ(i, -1);
}

TEST(TokenReaderTests, RestOfLineAndLines)
{
    TokenReader tokens(std::string_view("A\nname  here \r\nB   text\r\n\r\nC"));
    std::string rest = "x";
    ASSERT_NE(tokens.Next(), nullptr);
    // Reading "A" also consumed its line feed, so the rest of that line is empty and the next line
    // stays untouched. Passing true as the third argument reads the following line instead.
    ASSERT_TRUE(tokens.ReadRestOfLine(rest));
    EXPECT_EQ(rest, "") << "the token ended its line";
    ASSERT_TRUE(tokens.ReadRestOfLine(rest, 1024, true));
    EXPECT_EQ(rest, "name  here ");
    EXPECT_EQ(tokens.LastChar(), '\r');
    ASSERT_NE(tokens.Next(), nullptr);
    EXPECT_EQ(tokens.Token(), "B");
    // The blanks before the text are skipped. A size of 3 keeps two characters, but the line is
    // still consumed up to its CR.
    ASSERT_TRUE(tokens.ReadRestOfLine(rest, 3));
    EXPECT_EQ(rest, "te") << "at most size - 1 characters are kept";
    EXPECT_EQ(tokens.ReadLine(), "") << "only the CR was consumed; the LF ends an empty line";
    EXPECT_EQ(tokens.ReadLine(), "");
    EXPECT_TRUE(tokens.ReadRestOfLine(rest, 1024, true));
    EXPECT_EQ(rest, "") << "a line break first is an empty line";
    // False reports that the text ended, not that nothing was read: the last line "C" is still
    // delivered.
    EXPECT_FALSE(tokens.ReadRestOfLine(rest, 1024, true)) << "the end of the text";
    EXPECT_EQ(rest, "C");

    TokenReader lines(std::string_view("one\r\ntwo"));
    // Unlike ReadLine, SkipLine takes CR and LF together, so the next call starts at "two".
    EXPECT_TRUE(lines.SkipLine());
    EXPECT_EQ(lines.LastChar(), '\n');
    EXPECT_FALSE(lines.SkipLine());
    EXPECT_EQ(lines.LastChar(), 0);
}

} // namespace
