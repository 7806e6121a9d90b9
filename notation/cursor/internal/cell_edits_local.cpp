/*
 * Edits one cell in place, as a linked list whose head is the cell itself. The setters and
 * clearing functions rewrite fields of items that stay where they are. Deletion has two stages:
 * ZombifyItem overwrites an item's word but leaves its node linked, and RemoveZombies later takes
 * such nodes out through RemoveNode. A cell keeps at least one item throughout.
 */
#include "notation/cursor/internal/cell_edits_local.h"

#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"

namespace celledit {

namespace {

int IsContextHolder(const NOTE* w)
{
    return ItemIsBarline(w) || ItemIsStartOfPart(w) || ItemIsEndOfPart(w);
}

bool FitWholeBar(NOTE* word, const TIMESIG& ts)
{
    // Built in a copy so that comparing it with the old word tells whether anything changed; a
    // second call with the same signature returns false.
    std::uint32_t w = field::typ.Set(word->w, static_cast<std::uint32_t>(TimeSigBeatValue(ts)));
    w = field::bts.Set(w, static_cast<std::uint32_t>(ts.numerator));
    const bool changed = w != word->w;
    word->w = w;
    return changed;
}

} // namespace

bool SetBarContext(LNK* cell, CLEF clef, KEY key, const TIMESIG& ts)
{
    bool changed = false;
    for (CPT* node = cell; node != nullptr; node = node->next) {
        NOTE* w = &node->item.word;
        // The |= on a bool does not short-circuit, so later nodes are still updated after a first
        // change.
        if (IsContextHolder(w))
            changed |= BarInfoSetContext(&node->item.info, clef, key, ts);
        else if (ItemIsWholeBar(w))
            changed |= FitWholeBar(w, ts);
    }
    return changed;
}

bool SetBarTime(LNK* cell, const TIMESIG& ts)
{
    bool changed = false;
    for (CPT* node = cell; node != nullptr; node = node->next) {
        NOTE* w = &node->item.word;
        if (IsContextHolder(w))
            changed |= BarInfoSetTime(&node->item.info, ts);
        else if (ItemIsWholeBar(w))
            changed |= FitWholeBar(w, ts);
    }
    return changed;
}

bool ClearBarBrackets(LNK* cell)
{
    ITM* bar = CellFindItem(cell, ItemIsBarline);
    if (bar == nullptr)
        return false;
    const std::uint32_t before = bar->info.w2;
    if (BarInfoBrktE(&bar->info))
        BarInfoSetBracketEnd(&bar->info, 0, 0, 0, 0, 0);
    if (infofield::brktS.Get(bar->info.w2))
        BarInfoSetBracketStart(&bar->info, 0, 0);
    return bar->info.w2 != before;
}

bool ClearTies(LNK* cell)
{
    bool tied = false;
    for (CPT* node = cell; node != nullptr; node = node->next) {
        NOTE* w = &node->item.word;
        if (ItemIsNote(w) && field::tie.Get(w->w)) {
            w->w = field::tie.Set(w->w, 0);
            tied = true;
        }
    }
    return tied;
}

int ZombifyItem(NOTE* word, int flags)
{
    if (ItemIsZombie(word))
        return 0;
    if (flags & 1) {
        if (ItemIsGhostRest(word))
            return 0;
        if (ItemHasDuration(word)) {
            // Bits outside this mask are cleared, so the ghost rest keeps its value and dots but
            // loses pitch and ties.
            std::uint32_t keep = field::typ.Mask() | field::dot.Mask();
            if (ItemIsNoteOrRest(word))
                keep |= field::res.Mask() | field::wbr.Mask();
            word->w = (word->w & keep) | field::hid.Set(0, 7);
            return 1;
        }
    }
    if (ItemIsHairpin(word) && (flags & 2) == 0)
        word->w = HairpinIsEnd(word) ? kZombieSecond : kZombieFirst;
    else
        word->w = kZombie;
    return 1;
}

bool RemoveNode(LNK* cell, CPT* node)
{
    // The head is the cell itself and cannot be deleted, so it takes over the second item and that
    // node goes instead.
    if (node == cell) {
        CPT* next = cell->next;
        if (next == nullptr)
            return false;
        cell->item = next->item;
        delete next;
        return true;
    }
    delete node;
    return true;
}

int RemoveZombies(LNK* cell)
{
    const int n = CellItemCount(cell);
    int removed = 0;
    CPT* node = cell;
    while (node->next != nullptr)
        node = node->next;
    // The limit spares one item: with three zombies the last and middle nodes go, then removed is
    // 2 and the head stays.
    while (removed < n - 1) {
        if (ItemIsZombie(&node->item.word)) {
            // Read before the node is deleted. At the head the walk stays put to test the item
            // just pulled in.
            CPT* previous = node == cell ? cell : node->prev;
            if (!RemoveNode(cell, node))
                break;
            ++removed;
            node = previous;
        } else {
            if (node == cell)
                break;
            node = node->prev;
        }
    }
    return removed;
}

bool RemoveItemsWithCode(LNK* cell, std::uint32_t code)
{
    bool changed = false;
    CPT* node = cell->next;
    while (node != nullptr) {
        CPT* next = node->next;
        if (ItemHasCode(&node->item.word, code)) {
            delete node;
            changed = true;
        }
        node = next;
    }
    // The chained nodes no longer hold the code, so the head is replaced at most once. A lone
    // matching head makes RemoveNode return false, which ends the loop.
    while (ItemHasCode(&cell->item.word, code) && RemoveNode(cell, cell))
        changed = true;
    return changed;
}

} // namespace celledit
