// Hex record tables: the font table on the LOGFONTS: line and the string id
// table, in both directions, with the old font layout.
#include "notation/score/font_table.h"
#include "notation/document/hex_record_table.h"
#include "notation/document/token_reader.h"
#include "notation/model/string_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The positions (in bytes written) after which a line break follows.
std::vector<int> BreaksAfter(const std::string& table)
{
    std::vector<int> breaks;
    const std::size_t body = table.find("\r\n") + 2;
    int count = 0;
    for (std::size_t i = body; i + 2 < table.size(); i += 3) {
        ++count;
        if (table.compare(i + 3, 2, "\r\n") == 0) {
            breaks.push_back(count);
            i += 2;
        }
    }
    return breaks;
}

LOGFONT Face(const char* name, int height)
{
    LOGFONT font;
    font.lfHeight = height;
    font.lfWeight = 700;
    font.lfItalic = 1;
    std::strncpy(font.lfFaceName, name, LF_FACESIZE - 1);
    return font;
}

TEST(HexRecordTableTests, EmptyFontTableWritesItsHeaderAlone)
{
    const FontTable table;
    std::vector<std::uint8_t> out;
    table.WriteLine(out);
    EXPECT_EQ(Text(out), "LOGFONTS:     0002 0040 0000 0001 00000000 00000000\r\n\r\n");
}

TEST(HexRecordTableTests, LineBreaksFollowTheBreakLengthAndTheRecords)
{
    std::vector<std::uint8_t> fonts;
    WriteHexRecordTable(fonts, std::vector<std::uint8_t>(128, 0xAB), 64, 1);
    EXPECT_EQ(BreaksAfter(Text(fonts)), (std::vector<int> { 24, 48, 64, 72, 96, 120, 128 }));

    StringPool pool;
    for (const char* text : { "a", "b", "c", "d" })
        pool.AddString(text);
    std::vector<std::uint8_t> ids;
    WriteStringIdTable(ids, pool);
    EXPECT_EQ(Text(ids).substr(0, 39), "0002 0006 0000 0010 00000005 00000005\r\n");
    EXPECT_EQ(BreaksAfter(Text(ids)), (std::vector<int> { 24 }));
}

TEST(HexRecordTableTests, FontTableRoundTripsAndSkipsTheNoFontId)
{
    FontTable table;
    table.Add(0, Face("Serif", -10));
    table.Add(1, Face("A face with a long name here", 17));
    std::vector<std::uint8_t> out;
    table.WriteLine(out);
    std::string text = Text(out);

    FontTable read;
    read.Add(5, Face("old", 1));
    const std::string table1 = text.substr(9);
    TokenReader tokens { std::string_view(table1) };
    ASSERT_TRUE(read.ReadLine(tokens, 25));
    ASSERT_EQ(read.Size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(read.At(i).id, table.At(i).id);
        EXPECT_EQ(read.At(i).referenceCount, table.At(i).referenceCount);
        EXPECT_TRUE(LogFontEquals(read.At(i).font, table.At(i).font)) << i;
    }

    // The second record's id becomes 0xFFFF: it is not taken.
    const std::size_t second = text.find("\r\n", text.find("\r\n") + 2);
    std::size_t at = text.find("01 00 01 00", second);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 5, "FF FF");
    const std::string table2 = text.substr(9);
    TokenReader skipped { std::string_view(table2) };
    ASSERT_TRUE(read.ReadLine(skipped, 25));
    EXPECT_EQ(read.Size(), 1);
}

TEST(HexRecordTableTests, OldFilesReadFiftyFourByteFontRecords)
{
    // id 3, count 1, height 0xFFF6 (-10), weight 400, italic, face "Old".
    std::vector<std::uint8_t> record(54, 0);
    record[0] = 3;
    record[2] = 1;
    record[4] = 0xF6;
    record[5] = 0xFF;
    record[12] = 0x90;
    record[13] = 0x01;
    record[14] = 1;
    std::memcpy(&record[22], "Old", 3);
    std::vector<std::uint8_t> out;
    WriteHexRecordTable(out, record, 54, 1);
    const std::string text = Text(out);

    FontTable read;
    TokenReader tokens { std::string_view(text) };
    ASSERT_TRUE(read.ReadLine(tokens, 15));
    ASSERT_EQ(read.Size(), 1);
    EXPECT_EQ(read.At(0).id, 3);
    EXPECT_EQ(read.At(0).font.lfHeight, -10);
    EXPECT_EQ(read.At(0).font.lfWeight, 400);
    EXPECT_EQ(read.At(0).font.lfItalic, 1);
    EXPECT_STREQ(read.At(0).font.lfFaceName, "Old");

    const std::string cut = text.substr(0, text.size() - 9);
    TokenReader tooShort { std::string_view(cut) };
    FontTable partial;
    EXPECT_FALSE(partial.ReadLine(tooShort, 15)) << "a record cut short fails the table";
    EXPECT_EQ(partial.Size(), 0);
}

TEST(HexRecordTableTests, DamagedTablesFailWithoutRunningAway)
{
    std::vector<StringPoolEntry> entries;
    // A huge count with no records ends at the first missing token.
    TokenReader huge(std::string_view("0002 0006 0000 0010 FFFFFFFF FFFFFFFF 01 00 01 00 00 00"));
    EXPECT_FALSE(ReadStringIdTable(huge, entries));
    EXPECT_EQ(entries.size(), 1u) << "the record read stays";
    // Records of no bytes would let the count spin: refused.
    TokenReader empty(std::string_view("0002 0000 0000 0010 FFFFFFFF FFFFFFFF"));
    EXPECT_FALSE(ReadStringIdTable(empty, entries));
    EXPECT_TRUE(entries.empty());
    // Records larger than the reader's are refused as a whole.
    TokenReader large(std::string_view("0002 0007 0000 0010 00000001 00000001 01 02 03 04 05 06 07"));
    EXPECT_FALSE(ReadStringIdTable(large, entries));

    // A font table out of id order is put back in order (duplicates dropped).
    FontTable table;
    table.Add(0, Face("a", 1));
    table.Add(1, Face("b", 2));
    table.Add(2, Face("c", 3));
    std::vector<std::uint8_t> out;
    table.WriteLine(out);
    std::string text = Text(out);
    const std::size_t body = text.find("\r\n") + 2;
    text.replace(body, 2, "02"); // first record: id 2 (a duplicate, out of order)
    FontTable read;
    const std::string image = text.substr(9);
    TokenReader tokens { std::string_view(image) };
    read.ReadLine(tokens, 25);
    ASSERT_EQ(read.Size(), 2);
    EXPECT_EQ(read.At(0).id, 1);
    EXPECT_EQ(read.At(1).id, 2);
    LOGFONT found;
    EXPECT_TRUE(read.Lookup(1, found));
    EXPECT_STREQ(found.lfFaceName, "b");
}

} // namespace
