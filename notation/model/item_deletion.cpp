/*
 * Deletes notation items by rewriting their words in place, so a cell's chain stays linked while
 * it is being walked. The cell-wide functions and DeleteReferencedItem choose the items and pass
 * them to DeleteItem, which may release a lyric's text and then hands the word to ZombifyItem. The
 * flags travel down this path, and bit 0 decides whether a timed item ends as a ghost rest or as a
 * zombie.
 */
#include "notation/model/item_deletion.h"

#include "notation/model/item_conversions.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"

int ZombifyItem(NOTE* word, int flags)
{
    if (ItemIsZombie(word))
        return 0;
    if (flags & 1) {
        if (ItemIsGhostRest(word))
            return 0;
        // An item that cannot become a ghost rest falls through and is zombified below, even with
        // bit 0 set.
        if (ItemToGhostRest(word))
            return 1;
    }
    if (ItemIsHairpin(word) && (flags & 2) == 0)
        word->w = HairpinIsEnd(word) ? kZombieSecond : kZombieFirst;
    else
        word->w = kZombie;
    return 1;
}

bool LyricReleaseText(ITM* item, IdAllocator* objects, int flag)
{
    // With the flag the syllable is marked as being edited.
    if (flag != 0)
        item->word.w = field::edt.Set(item->word.w, 1);
    const std::uint32_t id = item->info.w2;
    if (id == 0)
        return true;
    if (objects == nullptr)
        return false;
    objects->Remove(id);
    item->info.w2 = 0;
    return true;
}

int DeleteItem(ITM* item, IdAllocator* objects, int flags)
{
    if (ItemIsLyric(&item->word) && (flags & 8) == 0)
        LyricReleaseText(item, objects, 0);
    return ZombifyItem(&item->word, flags);
}

bool DeleteCellMusic(LNK* cell, IdAllocator* objects)
{
    bool deleted = false;
    bool first = true;
    for (CPT* node = cell; node != nullptr; node = node->next) {
        if (!ItemHasDuration(&node->item.word))
            continue;
        // Only the first timed item gets bit 0, so a chord of three notes leaves one ghost rest
        // and two zombies, and its time counts once.
        deleted |= DeleteItem(&node->item, objects, first ? 1 : 0) != 0;
        first = false;
    }
    for (CPT* node = cell; node != nullptr; node = node->next) {
        if (ItemIsOrnament(&node->item.word) || ItemIsDiacritical(&node->item.word))
            DeleteItem(&node->item, objects, 0);
    }
    ItemRef(cell).MoveZombiesToTail();
    return deleted;
}

bool DeleteCellItems(LNK* cell, IdAllocator* objects, int flags)
{
    bool deleted = false;
    if (flags & 1)
        DeleteCellMusic(cell, objects);
    // When bit 0 is set, the ghost rest left by DeleteCellMusic is passed over here instead of
    // becoming a zombie.
    for (CPT* node = cell; node != nullptr; node = node->next)
        deleted |= DeleteItem(&node->item, objects, flags) != 0;
    if (flags & 4)
        ItemRef(cell).MoveZombiesToTail();
    return deleted;
}

bool PredicateAcceptsNote(ItemTest test)
{
    const ITM plain { NOTE(3, 3), ItemInfo {} };
    return test != nullptr && test(&plain.word) != 0;
}

bool DeleteMatchingItems(LNK* cell, ItemTest test, IdAllocator* objects, int flags)
{
    if (test == nullptr)
        return DeleteCellItems(cell, objects, flags);
    bool deleted = false;
    if ((flags & 1) && PredicateAcceptsNote(test))
        deleted = DeleteCellMusic(cell, objects);
    for (CPT* node = cell; node != nullptr; node = node->next) {
        if (test(&node->item.word))
            deleted |= DeleteItem(&node->item, objects, flags) != 0;
    }
    if (flags & 4)
        ItemRef(cell).MoveZombiesToTail();
    return deleted;
}

int DeleteReferencedItem(const ItemRef& ref, IdAllocator* objects, int flags)
{
    ITM* item = ref.Item();
    if (item == nullptr)
        return 0;
    // The other notes of the chord still carry the time, so flags 5 become 4 and this note turns
    // into a zombie.
    if ((flags & 1) && ItemIsNote(&item->word) && ref.PitchedCount() > 1)
        flags &= ~1;
    return DeleteItem(item, objects, flags);
}
