// TextStore: a score's texts and objects: the string pool, the font table,
// the object store (byte objects such as lyric syllable texts) and the chord
// style word. Text items, lyric items and the page texts refer into it by
// handle; every strand of the score links to it. Copies are deep. Not
// thread-safe: it belongs to one score.
#pragma once

#include "notation/score/font_table.h"
#include "notation/model/id_allocator.h"
#include "notation/model/string_pool.h"
#include "notation/model/text_resources.h"

#include <cstdint>

class TextStore : public TextResources {
public:
    TextStore() = default;
    TextStore(const TextStore&) = default;
    TextStore& operator=(const TextStore&) = default;

    ::StringPool& Pool() { return pool_; }
    const ::StringPool& Pool() const { return pool_; }
    ::FontTable& Fonts() { return fonts_; }
    const ::FontTable& Fonts() const { return fonts_; }
    IdAllocator& Objects() { return objects_; }
    const IdAllocator& Objects() const { return objects_; }
    std::uint32_t ChordStyle() const { return chordStyle_; }
    void SetChordStyle(std::uint32_t style) { chordStyle_ = style; }

    // TextResources.
    ::StringPool* Strings() override { return &pool_; }
    int FontAdd(int minimumId, const LOGFONT& font) override { return fonts_.Add(minimumId, font); }
    bool FontRelease(int id) override { return fonts_.Release(id); }
    bool FontLookup(int id, LOGFONT& out) const override { return fonts_.Lookup(id, out); }

private:
    ::StringPool pool_;
    ::FontTable fonts_;
    IdAllocator objects_;
    std::uint32_t chordStyle_ = 0;
};
