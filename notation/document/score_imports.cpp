// Copying texts, fonts and lyric objects from another score into this one
// (paste, duplicate, template layout).
#include "notation/score/score.h"
#include "notation/document/score_services.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"
#include "notation/model/text_ref.h"

#include <cstring>

namespace {
// Texts copied from another score are cut to this many characters.
constexpr std::size_t kMaxImportedText = 512;

// Moves one text item from the source's numbering to the target's: on entry the string and font
// ids in its info refer to the source's tables, afterwards to the target's. It must run once per
// item, because a second run would look up the new ids in the source. The result is 1 even if the
// source has no such string (the id then becomes 0); a null item counts 0.
int ImportCellText(ScoreMusic& target, ITM* item, const ScoreMusic& source)
{
    if (item == nullptr)
        return 0;
    const TextRef ref = TextRef::FromTextInfo(item->info);
    int handle = 0;
    int fontId = 0;
    target.ImportTextRef(&handle, &fontId, source, static_cast<int>(ref.stringId),
        static_cast<int>(ref.fontId & 0xFFFFu), false);
    // Starting from the old reference carries its other fields over; only the two ids are
    // replaced, each held to 16 bits.
    TextRef copied = ref;
    copied.stringId = static_cast<std::uint32_t>(handle) & 0xFFFFu;
    copied.fontId = static_cast<std::uint32_t>(fontId) & 0xFFFFu;
    TextInfo::SetFromTextRef(item->info, copied);
    return 1;
}
} // namespace

void ScoreMusic::ImportTextRef(
    int* outHandle, int* outFontId, const ScoreMusic& source, int handle, int fontId, bool textBlock)
{
    // Either output may be null, which skips that half of the import.
    if (outHandle != nullptr) {
        char buffer[kMaxImportedText + 1] = {};
        const char* text = source.Texts().Pool().StringAt(handle);
        if (text == nullptr) {
            *outHandle = 0;
        } else {
            // The buffer is zero-filled and one longer than the limit, so a text of 512 or more
            // characters still ends in a zero.
            std::strncpy(buffer, text, kMaxImportedText);
            const int id = texts_.Pool().AddString(buffer);
            *outHandle = id < 0 ? 0 : id;
        }
    }
    if (outFontId != nullptr) {
        LOGFONT font;
        if (!source.FontTableLookup(fontId, font)) {
            const ScoreServices& services = CurrentScoreServices();
            font = textBlock ? services.DefaultTextLogFont(1) : services.DefaultLogFont(false);
        }
        *outFontId = texts_.Fonts().Add(0, font);
    }
}

int ScoreMusic::ImportTextItems(const ScoreMusic& source)
{
    int count = 0;
    for (int p = 0; p < PartCount() && p < kStrandCount; ++p) {
        for (LNK& cell : StrandAt(p))
            count += ImportCellText(*this, CellFindItem(&cell, ItemIsText), source);
    }
    return count;
}

// The item's info.w2 is an id in the owner's object table on entry and in this score's table on
// return. Id 0 stands for no object and stays 0, yet such an item still returns true and is
// counted.
bool ScoreMusic::RegisterLyricObject(ITM& item, const ScoreMusic& owner)
{
    if (!ItemIsLyric(&item.word))
        return false;
    const std::uint32_t oldId = item.info.w2;
    item.info.w2 = oldId == 0 ? 0u : texts_.Objects().Add(owner.Texts().Objects().Get(oldId));
    return true;
}

int ScoreMusic::ImportLyricObjects(const ScoreMusic& source)
{
    int count = 0;
    for (int p = 0; p < PartCount() && p < kStrandCount; ++p) {
        for (LNK& cell : StrandAt(p)) {
            for (CPT* node = &cell; node != nullptr; node = node->next)
                count += RegisterLyricObject(node->item, source) ? 1 : 0;
        }
    }
    return count;
}

