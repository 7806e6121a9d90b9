// TextRef: how a text item or a page text refers to its characters and font:
// a string id of the score's string pool, a font id of its font table and a
// style word (bits 0-7 the style flags a text item carries; bit 9 set on every
// reference taken from an item or made for a text block). The operations that
// store and release texts keep the reference counts right. Not thread-safe
// (works on a score's text store).
#pragma once

#include "notation/model/item_info.h"
#include "notation/model/itm.h"

#include <cstdint>
#include <string>

struct LOGFONT;
class TextResources;

struct TextRef {
    std::uint32_t stringId = 0; // low 16 bits used; 0 = empty text
    std::uint32_t fontId = 0xFFFF; // low 16 bits used; 0xFFFF = no font
    std::uint32_t style = 0;

    bool operator==(const TextRef&) const = default;

    // From a text item's TEXTINFO: string id = word 1 bits 16-31, font id =
    // word 2 bits 0-7, style = word 2 bits 8-15 with 0x200 added.
    static TextRef FromTextInfo(const ItemInfo& info);
    // The text from the store's string pool; empty without a pool.
    std::string Text(TextResources* store) const;
};

// TEXTINFO as text references read and write it.
namespace TextInfo {
// Word 1 bits 16-31 = string id; word 2 bits 0-7 = font id, bits 8-15 = the
// low 8 bits of the style word.
void SetFromTextRef(ItemInfo& info, const TextRef& ref);
int StyleFlags(const ItemInfo& info);
// The string id (word 1 bits 16-31) and the font id (word 2 bits 0-7) of a
// text item's TEXTINFO.
inline int TextId(const ItemInfo& info)
{
    return static_cast<int>(info.w1 >> 16);
}
inline int FontId(const ItemInfo& info)
{
    return static_cast<int>(info.w2 & 0xFFu);
}
// Releases the info's string and font in the store and clears both ids in it.
void ReleaseText(ItemInfo& info, TextResources* store);
} // namespace TextInfo

// What the user is told when a new text no longer fits the store.
extern const char* const kTextStoreFullMessage;
// Stores a text (when given and not empty: added before the old id is
// released, so an unchanged text keeps its entry) and a font (when given) in
// the store. True when a font was given, else whether a text was stored. A
// new text the full store cannot take keeps the old one and is reported to
// the user (kTextStoreFullMessage).
bool TextItemStore(TextRef& ref, TextResources* store, const char* text, const LOGFONT* font);
// Releases the font id (when not 0) and the string id; both become 0.
void TextItemRelease(TextRef& ref, TextResources* store);
