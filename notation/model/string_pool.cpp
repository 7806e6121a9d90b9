/*
 * Stores texts back to back in one sorted block, with three pieces of state that must agree: the
 * bytes in block_, the offsets in the entries of index_, and starts_, the list of string starts
 * that the binary search uses. Adding or removing a text shifts the bytes behind it, so the
 * offsets of later texts are corrected and RebuildStarts runs last. An id stays the same while its
 * offset moves. Load builds a new block and index aside and puts them in place once every check
 * has passed.
 */
#include "notation/model/string_pool.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

namespace {
// FindSorted and the sort in Load share this order; if they differed, the binary search would miss
// stored texts.
int Compare(const char* a, const char* b)
{
    return std::strcmp(a, b);
}
} // namespace

StringPool::StringPool()
    : size_(1)
    , block_(1, '\0')
{
    index_.InsertAt(0, StringPoolEntry { 0, 1, 0 });
}

// Starts at 1 to leave out the empty text at offset 0. A block of 0, 'a', 'b', 0, 'c', 0 gives the
// starts 1 and 4.
void StringPool::RebuildStarts()
{
    starts_.clear();
    std::size_t o = 1;
    while (o < size_) {
        starts_.push_back(static_cast<std::uint16_t>(o));
        const void* zero = std::memchr(block_.data() + o, 0, size_ - o);
        if (zero == nullptr)
            break;
        o = static_cast<std::size_t>(static_cast<const char*>(zero) - block_.data()) + 1;
    }
}

// Null unless a terminator follows within the block, so the callers' strcmp and strlen cannot run
// past its end.
const char* StringPool::TextAt(std::size_t offset) const
{
    if (offset >= size_ || std::memchr(block_.data() + offset, 0, size_ - offset) == nullptr)
        return nullptr;
    return block_.data() + offset;
}

// Lower bound over starts_: the first text not less than the given one, or size_ when all are
// less, which is where a new last text is appended.
std::size_t StringPool::FindSorted(const char* text) const
{
    std::size_t lo = 0;
    std::size_t hi = starts_.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        const char* s = TextAt(starts_[mid]);
        if (s != nullptr && Compare(s, text) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < starts_.size() ? starts_[lo] : size_;
}

int StringPool::AddString(const char* text)
{
    if (text == nullptr)
        return -1;
    if (*text == '\0')
        return 0;
    const std::size_t p = std::max<std::size_t>(1, FindSorted(text));
    if (p < size_) {
        const char* there = TextAt(p);
        if (there != nullptr && Compare(there, text) == 0) {
            const long at = index_.FindByOffset(static_cast<std::uint16_t>(p));
            if (at < 0)
                return -1;
            index_.AddHolder(static_cast<std::size_t>(at));
            return index_.At(static_cast<std::size_t>(at)).id;
        }
    }
    const std::size_t length = std::strlen(text) + 1;
    const std::uint16_t id = index_.SmallestFreeId();
    // A full block and a lack of free ids both end here, before anything has changed.
    if (size_ + length > kMaxBytes || id == 0)
        return 0;
    block_.insert(block_.begin() + static_cast<long>(p), text, text + length);
    size_ = static_cast<std::uint16_t>(size_ + length);
    // The new entry is inserted after this loop so that its own offset is not shifted. With "a" at
    // 1 and "c" at 3, adding "b" takes p = 3 and length 2, and the entry of "c" moves to 5.
    for (std::size_t i = 0; i < index_.Size(); ++i) {
        StringPoolEntry& e = index_.At(i);
        if (e.offset >= p && e.offset != 0)
            e.offset = static_cast<std::uint16_t>(e.offset + length);
    }
    bool exact = false;
    index_.InsertAt(index_.FindById(id, &exact), StringPoolEntry { id, 1, static_cast<std::uint16_t>(p) });
    RebuildStarts();
    return id;
}

int StringPool::Release(int id)
{
    if (id <= 0 || id > 0xFFFF)
        return 0;
    bool exact = false;
    const std::size_t at = index_.FindById(static_cast<std::uint16_t>(id), &exact);
    if (!exact)
        return 0;
    const std::uint16_t offset = index_.At(at).offset;
    if (offset == 0)
        return 0;
    if (index_.ReleaseHolder(at) != 0)
        return 0;
    // The entry must go before FindByOffset runs below, or the search would find this very entry
    // and the text would never be erased.
    index_.RemoveAt(at);
    const char* text = TextAt(offset);
    const std::size_t length = text ? std::strlen(text) + 1 : 0;
    if (length != 0 && index_.FindByOffset(offset) < 0) {
        block_.erase(block_.begin() + offset, block_.begin() + offset + static_cast<long>(length));
        size_ = static_cast<std::uint16_t>(size_ - length);
        block_.shrink_to_fit();
        for (std::size_t i = 0; i < index_.Size(); ++i) {
            StringPoolEntry& e = index_.At(i);
            if (e.offset > offset)
                e.offset = static_cast<std::uint16_t>(e.offset - length);
        }
        RebuildStarts();
    }
    return 1;
}

const char* StringPool::StringAt(int id) const
{
    // The range is checked before the cast to 16 bits, which would turn 65537 into the
    // valid-looking id 1.
    if (id < 0 || id > 0xFFFF)
        return nullptr;
    bool exact = false;
    const std::size_t at = index_.FindById(static_cast<std::uint16_t>(id), &exact);
    if (!exact)
        return nullptr;
    return TextAt(index_.At(at).offset);
}

std::string StringPool::GetString(int id) const
{
    const char* text = StringAt(id);
    return text ? std::string(text) : std::string();
}

char* StringPool::CopyString(int id, char* buffer, std::size_t size) const
{
    const char* text = StringAt(id);
    if (text == nullptr)
        return nullptr;
    std::strncpy(buffer, text, size);
    return buffer;
}

// The entries of index_ are not touched: an id whose text loses its terminator to a smaller size
// then reads as null.
bool StringPool::Resize(std::size_t size)
{
    if (size > kMaxBytes)
        return false;
    if (size == size_)
        return true;
    block_.resize(size, '\0');
    size_ = static_cast<std::uint16_t>(size);
    RebuildStarts();
    return true;
}

bool StringPool::Load(std::span<const std::uint8_t> block, std::span<const StringPoolEntry> entries)
{
    // The final zero byte guarantees that the memchr below finds a terminator and that each text
    // read from the block ends inside it.
    if (block.empty() || block.size() > kMaxBytes || block.front() != 0 || block.back() != 0)
        return false;
    // String starts of the stored block.
    std::set<std::size_t> starts;
    starts.insert(0);
    for (std::size_t o = 1; o < block.size();) {
        starts.insert(o);
        const void* zero = std::memchr(block.data() + o, 0, block.size() - o);
        o = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - block.data()) + 1;
    }
    std::set<std::uint16_t> ids;
    std::set<std::uint16_t> offsets;
    StringPoolEntry empty { 0, 1, 0 };
    struct Text {
        std::string text;
        StringPoolEntry entry;
    };
    std::vector<Text> texts;
    for (const StringPoolEntry& e : entries) {
        if (e.id == 0xFFFF || !ids.insert(e.id).second)
            return false;
        if (e.offset >= block.size() || starts.count(e.offset) == 0 || !offsets.insert(e.offset).second)
            return false;
        if ((e.id == 0) != (e.offset == 0))
            return false;
        if (e.id == 0) {
            empty = e;
            continue;
        }
        texts.push_back(Text { std::string(reinterpret_cast<const char*>(block.data() + e.offset)), e });
    }
    std::stable_sort(texts.begin(), texts.end(),
        [](const Text& a, const Text& b) { return Compare(a.text.c_str(), b.text.c_str()) < 0; });
    std::vector<char> rebuilt(1, '\0');
    StringPoolIndex index;
    bool exact = false;
    index.InsertAt(0, StringPoolEntry { 0, empty.count, 0 });
    for (const Text& t : texts) {
        // Offsets are assigned afresh in sorted order while ids and counts are kept: "b" at 1 and
        // "a" at 3 become "a" at 1 and "b" at 3. Entries name distinct strings, so the result is
        // no longer than the stored block and the offset fits 16 bits.
        const std::uint16_t offset = static_cast<std::uint16_t>(rebuilt.size());
        rebuilt.insert(rebuilt.end(), t.text.begin(), t.text.end());
        rebuilt.push_back('\0');
        index.InsertAt(
            index.FindById(t.entry.id, &exact), StringPoolEntry { t.entry.id, t.entry.count, offset });
    }
    block_ = std::move(rebuilt);
    size_ = static_cast<std::uint16_t>(block_.size());
    index_ = std::move(index);
    RebuildStarts();
    return true;
}
