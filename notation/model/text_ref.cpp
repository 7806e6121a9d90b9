/*
 * Moves text references between their unpacked form and the packed words of an item, and keeps the
 * store's counts in step as texts and fonts change. Storing takes the new holder first and gives
 * up the old one afterwards; releasing gives up both and clears the ids. A missing store or pool
 * is allowed throughout and yields empty text or no stored text.
 */
#include "notation/model/text_ref.h"

#include "notation/model/app_services.h"
#include "notation/model/item_fields.h"
#include "notation/model/string_pool.h"
#include "notation/model/text_resources.h"

TextRef TextRef::FromTextInfo(const ItemInfo& info)
{
    TextRef ref;
    ref.stringId = info.w1 >> 16;
    ref.fontId = info.w2 & 0xFFu;
    // For example, word 2 of 0x0503 gives font 3 and style 0x205.
    ref.style = ((info.w2 >> 8) & 0xFFu) | 0x200u;
    return ref;
}

std::string TextRef::Text(TextResources* store) const
{
    StringPool* pool = store ? store->Strings() : nullptr;
    return pool ? pool->GetString(static_cast<int>(stringId & 0xFFFFu)) : std::string();
}

namespace TextInfo {
void SetFromTextRef(ItemInfo& info, const TextRef& ref)
{
    info.w1 = (info.w1 & 0xFFFFu) | ((ref.stringId & 0xFFFFu) << 16);
    // Only the low 8 style bits fit, so 0x200 is lost here and added again on reading. The upper
    // half of the word is kept.
    info.w2 = (info.w2 & 0xFFFF0000u) | (ref.fontId & 0xFFu) | ((ref.style & 0xFFu) << 8);
}

int StyleFlags(const ItemInfo& info)
{
    return static_cast<int>((info.w2 >> 8) & 0xFFu);
}

// Works on an unpacked copy, so the ids must also be cleared in the info itself; its style flags
// stay.
void ReleaseText(ItemInfo& info, TextResources* store)
{
    TextRef ref = TextRef::FromTextInfo(info);
    TextItemRelease(ref, store);
    info.w1 &= 0xFFFFu;
    info.w2 &= ~0xFFu;
}
} // namespace TextInfo

const char* const kTextStoreFullMessage
    = "The score has no room for another text: its texts fill the 65,535 bytes a score can hold. "
      "The text was not stored; shorten or delete other texts first.";

bool TextItemStore(TextRef& ref, TextResources* store, const char* text, const LOGFONT* font)
{
    bool stored = false;
    StringPool* pool = store ? store->Strings() : nullptr;
    if (text != nullptr && *text != '\0' && pool != nullptr) {
        const int id = pool->AddString(text);
        if (id == 0) {
            // The pool's 16-bit offsets hold 65,535 bytes: a text that no
            // longer fits is refused aloud rather than kept empty unseen.
            if (AppServices* services = InstalledAppServices())
                services->MessageBox(kTextStoreFullMessage, kMbIconWarning, 0);
        }
        // An id of 0 or below means nothing was stored, and the reference keeps its old text.
        if (id > 0) {
            if ((ref.stringId & 0xFFFFu) != 0)
                pool->Release(static_cast<int>(ref.stringId & 0xFFFFu));
            ref.stringId = static_cast<std::uint32_t>(id);
            stored = true;
        }
    }
    if (font != nullptr && store != nullptr) {
        const int id = store->FontAdd(0, *font);
        if ((ref.fontId & 0xFFFFu) != 0)
            store->FontRelease(static_cast<int>(ref.fontId & 0xFFFFu));
        // A failed add returns -1, which the mask turns into 0xFFFF, the value for no font.
        ref.fontId = static_cast<std::uint32_t>(id) & 0xFFFFu;
        return true;
    }
    return stored;
}

void TextItemRelease(TextRef& ref, TextResources* store)
{
    if (store != nullptr) {
        if ((ref.fontId & 0xFFFFu) != 0)
            store->FontRelease(static_cast<int>(ref.fontId & 0xFFFFu));
        if (StringPool* pool = store->Strings())
            pool->Release(static_cast<int>(ref.stringId & 0xFFFFu));
    }
    // With both ids at 0, a second call cannot give up the same holders twice.
    ref.fontId = 0;
    ref.stringId = 0;
}

