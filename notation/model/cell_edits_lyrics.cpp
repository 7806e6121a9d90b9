// Cell edits: lyric items and their texts.
#include "notation/model/cell_edits.h"

#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// A flag of width 0 stands for no flag, which is how CellLyricGetOrAdd asks for a plain lyric. The
// returned pointer is to the item inside the list, not to the local one.
ITM* AppendLyric(LNK* cell, int line, BitField flag)
{
    ITM item;
    ItemMakeEmptyLyric(&item);
    LyricSetLine(&item.word, line);
    if (flag.width != 0)
        item.word.w = flag.Set(item.word.w, 1);
    return &cell->AppendItem(item)->item;
}

// Only a newly added lyric gets the flag. A lyric already on the line is left alone and the result
// tells whether its flag is set, so 0 can mean either no step item or a lyric without the flag.
int EnsureLyricFlag(LNK* cell, int line, BitField flag)
{
    if (!CellHasStepItem(cell))
        return 0;
    if (const ITM* lyric = CellLyric(cell, line))
        return flag.Get(lyric->word.w) != 0 ? 1 : 0;
    AppendLyric(cell, line, flag);
    return 1;
}

bool IsBlank(const std::string& s)
{
    for (const char c : s) {
        // The cast matters because isspace is undefined for negative char values, which the bytes
        // of non-ASCII text can be.
        if (!std::isspace(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

} // namespace

ITM* CellLyricGetOrAdd(LNK* cell, int line)
{
    if (ITM* lyric = CellLyric(cell, line))
        return lyric;
    // A new lyric needs an item with a duration or a start of part in the cell. A lyric that is
    // already there is returned without this check.
    if (!CellFindFirst(cell, ItemHasDuration) && !CellHasStartOfPart(cell))
        return nullptr;
    return AppendLyric(cell, line, BitField { 0, 0 });
}

int CellEnsureExtender(LNK* cell, int line)
{
    return EnsureLyricFlag(cell, line, field::hld);
}

int CellEnsureContinuation(LNK* cell, int line)
{
    return EnsureLyricFlag(cell, line, field::lsy);
}

bool CellSetLyric(LNK* cell, int line, const char* text, int length, int offset, bool bold, bool italic,
    IdAllocator* objects)
{
    ITM* lyric = CellLyricGetOrAdd(cell, line);
    if (lyric == nullptr)
        return false;
    const std::uint32_t oldId = lyric->info.w2;

    bool continuation = false;
    bool extender = false;
    std::string stored;
    // "-la-" is a continuation and stores "la". "_ _" is an extender and stores nothing. "__la"
    // holds a letter, so it is neither and stores "la".
    if (text != nullptr && text[0] != '\0') {
        const std::string given(text);
        if (given[0] == '-') {
            continuation = true;
        } else if (given.find('_') != std::string::npos
            && given.find_first_not_of(" \t\r\n\v\f_") == std::string::npos) {
            extender = true;
        }
        if (!extender) {
            const std::size_t first = given.find_first_not_of("-_");
            const std::size_t last = given.find_last_not_of("-_");
            if (first != std::string::npos)
                stored = given.substr(first, last - first + 1);
        }
    }
    // Trimming can leave only spaces: " -" becomes " ", which counts as no text.
    if (IsBlank(stored))
        stored.clear();

    std::uint32_t id = oldId; // without a store the text stays as it was
    if (objects != nullptr) {
        ByteBuffer buffer;
        if (!stored.empty())
            buffer.Append(stored.data(), static_cast<std::uint32_t>(stored.size()));
        id = objects->Set(oldId, buffer);
    }
    lyric->info.w2 = id;
    // Length goes in the high half and offset in the low half. The mask keeps the sign bits of a
    // negative offset out of the length: 3 and -2 give 0x0003FFFE.
    lyric->info.w1
        = (static_cast<std::uint32_t>(length) << 16) | (static_cast<std::uint32_t>(offset) & 0xFFFFu);
    std::uint32_t w = lyric->word.w;
    // All four flags are written, set or cleared, so nothing of the previous text's state
    // survives.
    w = field::bld.Set(w, bold ? 1u : 0u);
    w = field::ita.Set(w, italic ? 1u : 0u);
    w = field::hld.Set(w, extender ? 1u : 0u);
    lyric->word.w = field::lsy.Set(w, continuation ? 1u : 0u);
    return true;
}

void CellRemapLyricLines(LNK* cell, std::span<const int> newLineOf, IdAllocator* objects)
{
    for (CPT* node = cell; node != nullptr; node = node->next) {
        NOTE* w = &node->item.word;
        if (!ItemIsLyric(w))
            continue;
        const int line = LyricLineOf(w);
        // Lines outside the table keep their number.
        if (line < 0 || static_cast<std::size_t>(line) >= newLineOf.size())
            continue;
        const int next = newLineOf[static_cast<std::size_t>(line)];
        if (next == -1)
            DeleteItem(&node->item, objects, 0);
        else
            LyricSetLine(w, next);
    }
}

int CellTakeLyricFrom(LNK* cell, LNK* other, int line, IdAllocator* objects)
{
    ITM* source = CellLyric(other, line);
    if (source == nullptr)
        return 0;
    ITM* target = CellLyric(cell, line);
    // Both arguments can lead to the same item. Going on would release the very text that is to be
    // kept.
    if (target == source)
        return 1;
    if (target != nullptr)
        LyricReleaseText(target, objects, 0);
    else
        target = CellLyricGetOrAdd(cell, line);
    // When the cell can't hold a lyric, the source has not been touched yet.
    if (target == nullptr)
        return 0;
    *target = *source;
    // The other cell keeps an empty lyric on its line.
    ItemMakeEmptyLyric(source);
    LyricSetLine(&source->word, line);
    return 1;
}
