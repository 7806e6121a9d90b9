// The string pool: sorted block, shared ids, releases and stored forms.
#include "notation/model/string_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Built from pointer and size because the block holds zeros from its first byte on; building from
// the pointer alone would stop there and give an empty string.
std::string BlockOf(const StringPool& pool)
{
    return std::string(pool.Block().data(), pool.Block().size());
}

std::vector<std::uint8_t> Bytes(const std::string& s)
{
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

// Linear scan by id, null when no entry has it. The tests dereference the result directly, so they
// ask only for ids that are in the pool.
const StringPoolEntry* EntryOf(const StringPool& pool, int id)
{
    for (const StringPoolEntry& e : pool.Index().Entries())
        if (e.id == id)
            return &e;
    return nullptr;
}
} // namespace

TEST(StringPoolTests, NewPoolHoldsTheEmptyText)
{
    const StringPool pool;
    // The one byte is the terminating zero of the empty text, which has id 0.
    EXPECT_EQ(pool.Size(), 1);
    ASSERT_NE(pool.StringAt(0), nullptr);
    EXPECT_STREQ(pool.StringAt(0), "");
    EXPECT_EQ(pool.StringAt(1), nullptr);
    EXPECT_EQ(pool.GetString(5), "");
}

TEST(StringPoolTests, AddsSortedAndShared)
{
    StringPool pool;
    EXPECT_EQ(pool.AddString("b"), 1);
    EXPECT_EQ(pool.AddString("a"), 2);
    EXPECT_EQ(pool.AddString("b"), 1);
    // The block is kept in text order while ids keep the order of adding: "b" got id 1 at offset
    // 1, and adding "a" moved it to offset 3 without changing its id. The length 5 is spelled out
    // because the literal contains zeros.
    EXPECT_EQ(BlockOf(pool), std::string("\0a\0b\0", 5));
    EXPECT_EQ(EntryOf(pool, 1)->count, 2);
    EXPECT_EQ(EntryOf(pool, 1)->offset, 3);
    EXPECT_EQ(EntryOf(pool, 2)->offset, 1);
    EXPECT_EQ(pool.AddString(""), 0);
    EXPECT_EQ(EntryOf(pool, 0)->count, 1) << "the empty text changes no count";
    EXPECT_EQ(pool.AddString(nullptr), -1);
    EXPECT_EQ(pool.AddString("B"), 3) << "upper case sorts first";
    EXPECT_EQ(BlockOf(pool), std::string("\0B\0a\0b\0", 7));
    char buffer[4] = { 'x', 'x', 'x', 'x' };
    EXPECT_EQ(pool.CopyString(2, buffer, 3), buffer);
    // The rest of the given size is filled with zeros; the 'x' filling of the buffer makes that
    // visible.
    EXPECT_EQ(std::string(buffer, 3), std::string("a\0\0", 3));
    EXPECT_EQ(pool.CopyString(9, buffer, 3), nullptr);
}

TEST(StringPoolTests, ReleaseRemovesAtZeroAndReusesIds)
{
    StringPool pool;
    pool.AddString("b");
    pool.AddString("a");
    pool.AddString("b");
    // The result tells whether the text was removed: "b" was added twice, so the first release
    // only lowers its count and the second takes it out.
    EXPECT_EQ(pool.Release(1), 0);
    EXPECT_STREQ(pool.StringAt(1), "b");
    EXPECT_EQ(pool.Release(1), 1);
    EXPECT_EQ(pool.StringAt(1), nullptr);
    EXPECT_EQ(BlockOf(pool), std::string("\0a\0", 3));
    EXPECT_STREQ(pool.StringAt(2), "a");
    // The freed id 1 is handed out again although id 2 is still held.
    EXPECT_EQ(pool.AddString("c"), 1);
    // Id 0 and an unknown id release nothing. The 5 bytes are the leading zero plus "a" and "c"
    // with their terminators.
    EXPECT_EQ(pool.Release(0), 0);
    EXPECT_EQ(pool.Release(77), 0);
    EXPECT_EQ(pool.Size(), 5);
}

TEST(StringPoolTests, ManyTextsStayFindable)
{
    StringPool pool;
    std::vector<int> ids;
    // 7919 leaves 419 modulo 500, which shares no factor with 500, so the loop visits each number
    // from 0 to 499 once, in scattered order, and adds 500 different texts.
    for (int i = 0; i < 500; ++i)
        ids.push_back(pool.AddString(("text " + std::to_string((i * 7919) % 500)).c_str()));
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(pool.AddString(("text " + std::to_string((i * 7919) % 500)).c_str()), ids[i]);
    // Each text was added twice, so one release leaves a count of 1 and removes nothing.
    for (int i = 0; i < 500; i += 2)
        pool.Release(ids[i]);
    for (int i = 1; i < 500; i += 2)
        EXPECT_EQ(pool.GetString(ids[i]), "text " + std::to_string((i * 7919) % 500));
}

TEST(StringPoolTests, FullBlockStoresNothing)
{
    StringPool pool;
    const std::string big(40000, 'x');
    EXPECT_GT(pool.AddString(big.c_str()), 0);
    const std::string other(30000, 'y');
    // The first text takes the block to 1 + 40001 = 40002 bytes; another 30001 would pass 65,535,
    // so 0 comes back and the size stays.
    EXPECT_EQ(pool.AddString(other.c_str()), 0);
    EXPECT_EQ(pool.Size(), 40002);
}

TEST(StringPoolTests, LoadSortsAStoredBlock)
{
    StringPool pool;
    // Stored in another order: "b" before "a", with a string no entry names.
    const std::vector<std::uint8_t> block = Bytes(std::string("\0b\0orphan\0a\0", 12));
    // Each entry is id, count, offset: "b" starts at byte 1 and "a" at byte 10. Loading drops the
    // orphan and rewrites the offsets.
    const std::vector<StringPoolEntry> entries = { { 5, 2, 1 }, { 0, 1, 0 }, { 9, 1, 10 } };
    ASSERT_TRUE(pool.Load(block, entries));
    EXPECT_EQ(BlockOf(pool), std::string("\0a\0b\0", 5));
    EXPECT_STREQ(pool.StringAt(5), "b");
    EXPECT_STREQ(pool.StringAt(9), "a");
    EXPECT_EQ(pool.AddString("b"), 5) << "found by the sorted search";
    EXPECT_EQ(EntryOf(pool, 5)->count, 3);
    // Ids 0, 5 and 9 are taken, so the lowest free one is 1.
    EXPECT_EQ(pool.AddString("c"), 1);
}

TEST(StringPoolTests, LoadRefusesMalformedForms)
{
    struct Case {
        const char* what;
        std::string block;
        std::vector<StringPoolEntry> entries;
    };
    const Case cases[] = {
        { "empty block", std::string(), {} },
        { "no leading zero", std::string("a\0", 2), {} },
        { "no final zero", std::string("\0ab", 3), { { 1, 1, 1 } } },
        { "offset past the block", std::string("\0a\0", 3), { { 1, 1, 9 } } },
        { "offset inside a string", std::string("\0abc\0", 5), { { 1, 1, 2 } } },
        { "duplicate id", std::string("\0a\0b\0", 5), { { 1, 1, 1 }, { 1, 1, 3 } } },
        { "shared offset", std::string("\0a\0", 3), { { 1, 1, 1 }, { 2, 1, 1 } } },
        { "id 0xFFFF", std::string("\0a\0", 3), { { 0xFFFF, 1, 1 } } },
        { "text at offset 0", std::string("\0a\0", 3), { { 3, 1, 0 } } },
        { "empty id elsewhere", std::string("\0a\0", 3), { { 0, 1, 1 } } },
    };
    for (const Case& c : cases) {
        StringPool pool;
        // A refused load must leave the earlier contents whole: 1 byte for the empty text and 5
        // for "keep" make the 6 checked below.
        pool.AddString("keep");
        EXPECT_FALSE(pool.Load(Bytes(c.block), c.entries)) << c.what;
        EXPECT_STREQ(pool.StringAt(1), "keep") << c.what;
        EXPECT_EQ(pool.Size(), 6) << c.what;
    }
    StringPool pool;
    const std::string huge(70000, '\0');
    EXPECT_FALSE(pool.Load(Bytes(huge), {}));
    EXPECT_FALSE(pool.Resize(70000));
    EXPECT_TRUE(pool.Resize(1));
}

TEST(StringPoolTests, CopiesAreIndependent)
{
    StringPool pool;
    pool.AddString("x");
    StringPool copy = pool;
    // The new text gets id 2 in the copy alone, which shows that the two pools share no storage.
    copy.AddString("y");
    EXPECT_EQ(pool.StringAt(2), nullptr);
    EXPECT_STREQ(copy.StringAt(2), "y");
    pool = copy;
    EXPECT_STREQ(pool.StringAt(2), "y");
}
