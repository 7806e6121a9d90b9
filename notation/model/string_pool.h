// StringPool: the score's texts in one block of zero-terminated strings kept
// in sorted order, each distinct text stored once, shared by reference count
// and reached through a small 16-bit id. Id 0 is the empty text (offset 0);
// -1 means no text.
//
// Order: texts compare byte by byte as unsigned characters (strcmp). The block
// and its id table are what the score file stores; a block read from a file is
// checked and put back into this order on loading (Load), so look-ups never
// rely on the order a file was written in. The block holds at most 65,535
// bytes; an addition that would pass that limit stores nothing and gives 0.
// Not thread-safe.
#pragma once

#include "notation/model/string_pool_index.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class StringPool {
public:
    static constexpr std::size_t kMaxBytes = 0xFFFF;

    // A block of one zero byte and the entry {id 0, count 1, offset 0}.
    StringPool();

    // Bytes of the block in use.
    std::uint16_t Size() const { return size_; }
    std::span<const char> Block() const { return std::span<const char>(block_.data(), size_); }
    const StringPoolIndex& Index() const { return index_; }
    // The id table entry by entry: the number of entries; an entry's text
    // offset (false, offset untouched, when the index is outside the table),
    // its id (0xFFFF outside) and its use count (0 outside).
    std::size_t EntryCount() const { return index_.Size(); }
    bool EntryOffset(std::size_t i, std::uint16_t* offset) const
    {
        if (i >= index_.Size())
            return false;
        *offset = index_.At(i).offset;
        return true;
    }
    std::uint16_t EntryId(std::size_t i) const { return i < index_.Size() ? index_.At(i).id : 0xFFFF; }
    std::uint16_t EntryUseCount(std::size_t i) const { return i < index_.Size() ? index_.At(i).count : 0; }

    // The id of the text, adding it or counting one more holder; -1 for a null
    // text, 0 for an empty text (no count change) or when the block is full.
    int AddString(const char* text);
    // One holder fewer; when the count reaches 0 the entry and its text go.
    // 1 when the text was removed, else 0 (also for unknown ids and id 0).
    int Release(int id);
    // The id's text inside the block (valid until the pool changes), or null
    // for an unknown id or one whose text lies outside the block.
    const char* StringAt(int id) const;
    // The id's text as a new string; empty when unknown.
    std::string GetString(int id) const;
    // Copies at most size characters (as strncpy does); null when unknown.
    char* CopyString(int id, char* buffer, std::size_t size) const;
    // Reallocates the block to exactly size bytes (new bytes zero); false when
    // size is above 65,535.
    bool Resize(std::size_t size);
    // The offset of the text in the block, or where it belongs.
    std::size_t FindSorted(const char* text) const;

    // Replaces the pool with a stored block and id table. The block must start
    // and end with a zero byte and hold at most 65,535 bytes; every entry must
    // name a distinct id other than 0xFFFF and point at the start of a string
    // of the block (id 0 at offset 0, no other entry there or on another
    // entry's string). The texts are then sorted again and strings no entry
    // names dropped. False, pool unchanged, for anything else.
    bool Load(std::span<const std::uint8_t> block, std::span<const StringPoolEntry> entries);

private:
    void RebuildStarts();
    const char* TextAt(std::size_t offset) const;

    std::uint16_t size_ = 0;
    std::vector<char> block_;
    StringPoolIndex index_;
    // Offsets of the block's strings after the leading zero, in block order.
    std::vector<std::uint16_t> starts_;
};
