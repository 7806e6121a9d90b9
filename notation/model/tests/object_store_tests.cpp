// Byte buffers, byte arrays and the object store with its stored form.
#include "notation/model/byte_array.h"
#include "notation/model/byte_buffer.h"
#include "notation/model/id_allocator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
ByteBuffer Buffer(const std::string& text)
{
    ByteBuffer b;
    b.Append(text.data(), static_cast<std::uint32_t>(text.size()));
    return b;
}

std::string TextOf(const ByteBuffer& b)
{
    // The empty case is handled first because Data() may be null. Tests also use it to see a
    // missing store entry as an empty string.
    return b.IsEmpty() ? std::string() : std::string(reinterpret_cast<const char*>(b.Data()), b.Length());
}

// Builds the expected bytes by hand: a count, then id, length and text for each entry. It neither
// sorts nor checks, so tests can describe forms that the store itself would not write.
std::vector<std::uint8_t> StoredForm(std::initializer_list<std::pair<std::uint32_t, std::string>> entries)
{
    std::vector<std::uint8_t> bytes;
    ByteWriter w(bytes);
    w.WriteU32(static_cast<std::uint32_t>(entries.size()));
    for (const auto& [id, text] : entries) {
        w.WriteU32(id);
        w.WriteU32(static_cast<std::uint32_t>(text.size()));
        w.WriteBytes(text.data(), text.size());
    }
    return bytes;
}
} // namespace

TEST(ObjectStoreTests, ByteBufferBasics)
{
    ByteBuffer b;
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.TotalSize(), 0u);
    b = Buffer("abcdef");
    // The total is a 4-byte length plus 6 bytes of text. An empty buffer takes 0, not 4.
    EXPECT_EQ(b.TotalSize(), 10u);
    char out[8] = {};
    // The last argument is the offset. Two bytes remain from offset 4, so a read of four returns
    // 2; an offset past the end or below zero gives no bytes.
    EXPECT_EQ(b.Read(out, 4, 4), 2);
    EXPECT_EQ(std::string(out, 2), "ef");
    EXPECT_LE(b.Read(out, 4, 9), 0);
    EXPECT_EQ(b.Read(out, 4, -2), 0);
    b.Resize(3);
    EXPECT_EQ(TextOf(b), "abc");
    ByteBuffer copy = b;
    // A copy owns its bytes: appending to it leaves the source at "abc".
    copy.Append("z", 1);
    EXPECT_EQ(TextOf(b), "abc");
    b.Free();
    EXPECT_EQ(b.Data(), nullptr);
}

TEST(ObjectStoreTests, ByteArrayBoundsChecked)
{
    ByteArray a;
    EXPECT_EQ(a.Get(0), 0);
    ASSERT_TRUE(a.Allocate(4));
    a.Set(3, 9);
    a.Add(3, 2);
    // Index 4 is one past the end and -1 is below the start. Writes there do nothing and reads
    // give 0, so callers need no range check of their own.
    a.Set(4, 7);
    a.Add(-1, 7);
    EXPECT_EQ(a.Get(3), 11);
    EXPECT_EQ(a.Get(4), 0);
    EXPECT_EQ(a.Get(-1), 0);
    ByteArray copy = a;
    a.Free();
    EXPECT_EQ(copy.Get(3), 11);
    EXPECT_EQ(a.Count(), 0u);
}

TEST(ObjectStoreTests, IdsAreHandedOutAndReplaced)
{
    IdAllocator store;
    EXPECT_EQ(store.Add(Buffer("one")), 1u);
    EXPECT_EQ(store.Add(Buffer("two")), 2u);
    EXPECT_EQ(store.Add(ByteBuffer()), 0u);
    // Id 0 is counted although no Add returns it; it stands for "no object". Adding an empty
    // buffer therefore gives 0 and stores nothing.
    EXPECT_EQ(store.Size(), 3u);
    EXPECT_TRUE(TextOf(store.Get(77)).empty());
    EXPECT_EQ(store.Set(2, Buffer("deux")), 2u);
    EXPECT_EQ(TextOf(store.Get(2)), "deux");
    EXPECT_EQ(store.Set(9, Buffer("new")), 3u) << "an unknown id gets a new id";
    EXPECT_EQ(store.Set(0, Buffer("zero")), 4u);
    // Storing an empty buffer under a known id removes the entry and returns 0, so the caller must
    // replace its old id with the result.
    EXPECT_EQ(store.Set(2, ByteBuffer()), 0u);
    EXPECT_FALSE(store.Contains(2));
    EXPECT_EQ(store.Add(Buffer("five")), 5u) << "a removed id is not reused before a read";
    EXPECT_FALSE(store.Remove(0));
    EXPECT_FALSE(store.Remove(2));
}

TEST(ObjectStoreTests, ReadRebuildsTheFreeList)
{
    IdAllocator store;
    const std::vector<std::uint8_t> bytes = StoredForm({ { 0, "" }, { 1, "a" }, { 4, "b" }, { 7, "c" } });
    ByteReader reader(bytes);
    ASSERT_TRUE(store.ReadFrom(reader));
    // The gaps below the highest id become free, highest first. Add uses them up in that order
    // before it moves on to 8.
    EXPECT_EQ(store.FreeIds(10), (std::vector<std::uint32_t> { 6, 5, 3, 2 }));
    EXPECT_EQ(store.Add(Buffer("x")), 6u);
    EXPECT_EQ(store.Add(Buffer("x")), 5u);
    EXPECT_EQ(store.Add(Buffer("x")), 3u);
    EXPECT_EQ(store.Add(Buffer("x")), 2u);
    EXPECT_EQ(store.Add(Buffer("x")), 8u);
}

TEST(ObjectStoreTests, WriteAndReadBack)
{
    IdAllocator store;
    store.Add(Buffer("alpha"));
    store.Add(Buffer("beta"));
    store.Add(Buffer("gamma"));
    store.Remove(2);
    std::vector<std::uint8_t> bytes;
    ByteWriter writer(bytes);
    store.WriteTo(writer);
    // The form includes the empty entry 0 and skips the removed id 2, so the count is 3. After
    // reading, the gap at 2 is free again and the next new id is 4.
    EXPECT_EQ(bytes, StoredForm({ { 0, "" }, { 1, "alpha" }, { 3, "gamma" } }));

    IdAllocator read;
    ByteReader reader(bytes);
    ASSERT_TRUE(read.ReadFrom(reader));
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(read.Size(), 3u);
    EXPECT_EQ(TextOf(read.Get(3)), "gamma");
    EXPECT_EQ(read.NextId(), 4u);
    EXPECT_EQ(read.FreeIds(10), (std::vector<std::uint32_t> { 2 }));
}

TEST(ObjectStoreTests, MalformedFormsChangeNothing)
{
    std::vector<std::vector<std::uint8_t>> forms;
    forms.push_back({}); // no count
    forms.push_back({ 0x01, 0x00, 0x00 }); // short count
    forms.push_back(StoredForm({ { 1, "abc" } }));
    forms.back().resize(forms.back().size() - 1); // a byte short
    std::vector<std::uint8_t> hugeCount = { 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0 };
    forms.push_back(hugeCount); // a count the bytes cannot hold
    std::vector<std::uint8_t> hugeLength = { 1, 0, 0, 0, 1, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF, 'a' };
    forms.push_back(hugeLength); // a length the bytes cannot hold
    for (std::size_t i = 0; i < forms.size(); ++i) {
        // The store holds an entry beforehand, so a read that cleared or half filled it before
        // failing would show. The size of 2 is entry 0 plus "kept".
        IdAllocator store;
        store.Add(Buffer("kept"));
        ByteReader reader(forms[i]);
        EXPECT_FALSE(store.ReadFrom(reader)) << i;
        EXPECT_EQ(TextOf(store.Get(1)), "kept") << i;
        EXPECT_EQ(store.Size(), 2u) << i;
    }
}

TEST(ObjectStoreTests, HugeIdsStayBounded)
{
    IdAllocator store;
    const std::vector<std::uint8_t> bytes = StoredForm({ { 0xFFFFFFFFu, "top" } });
    ByteReader reader(bytes);
    ASSERT_TRUE(store.ReadFrom(reader));
    // Almost every 32-bit id is free here. FreeIds has to stop at the requested number, and the
    // gaps cannot all be listed in memory on reading.
    EXPECT_EQ(store.FreeIds(3), (std::vector<std::uint32_t> { 0xFFFFFFFEu, 0xFFFFFFFDu, 0xFFFFFFFCu }));
    EXPECT_EQ(store.Add(Buffer("x")), 0xFFFFFFFEu);
    // One past the highest id no longer fits in 32 bits, so NextId must be wider; a 32-bit result
    // would wrap to 0, the id for "no object".
    EXPECT_EQ(store.NextId(), 0x100000000ull);
}
