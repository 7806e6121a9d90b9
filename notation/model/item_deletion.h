// Deleting items in place. An item is never taken out of its cell at once:
// it becomes a zombie place holder (0xF0000006, or 0xF0000007 / 0xF0000008
// for the halves of a hairpin) that keeps its information record, or, for
// the timed item of a cell that must keep its time, a ghost rest of its
// duration. CellRemoveZombies (cell_edits.h) sweeps the zombies later.
//
// Deletion flags: bit 0 (1) keep time: a timed item becomes a ghost rest and
// a ghost rest is left alone; bit 1 (2) plain zombies: hairpin halves become
// 0xF0000006 too; bit 2 (4) the cell's zombies are moved to the tail of its
// chain afterwards; bit 3 (8) a deleted lyric keeps its text object.
//
// Lyric texts live in the score's object store (the text store's
// IdAllocator); functions that take one may be given null, and a lyric then
// keeps its object id. Not thread-safe: a cell belongs to one owner.
#pragma once

#include "notation/model/cell_walks.h"
#include "notation/model/id_allocator.h"
#include "notation/model/item_ref.h"
#include "notation/model/lnk.h"

// Turns the word into a place holder; 1 when it changed, 0 for a zombie, and
// for a ghost rest when flags bit 0 is set.
int ZombifyItem(NOTE* word, int flags);
// Releases a lyric's text object (unless flags bit 3), then ZombifyItem.
int DeleteItem(ITM* item, IdAllocator* objects, int flags);
// When the lyric's object id is not 0 and a store is given, the store drops
// the object and the id becomes 0 (true); otherwise true only when the id
// was already 0. Flag 0 leaves the lyric word as it is; any other flag sets
// its editing mark (`edt`).
bool LyricReleaseText(ITM* item, IdAllocator* objects, int flag);
// Every item with a duration is deleted, the first keeping the time (ghost
// rest), the later ones as zombies; then ornaments and diacriticals; the
// zombies go to the tail. True when a timed item was deleted.
bool DeleteCellMusic(LNK* cell, IdAllocator* objects);
// With flags bit 0, DeleteCellMusic first; then DeleteItem on every item;
// with bit 2 the zombies go to the tail. True when any deletion changed an item.
bool DeleteCellItems(LNK* cell, IdAllocator* objects, int flags);
// DeleteCellItems without a test; otherwise (after DeleteCellMusic when flags
// bit 0 is set and the test accepts a plain note) DeleteItem on the items
// that pass; with bit 2 the zombies go to the tail. True when any changed.
bool DeleteMatchingItems(LNK* cell, ItemTest test, IdAllocator* objects, int flags);
// DeleteItem of the referenced item; a note of a chord of more than one
// pitched item never keeps the time (flags bit 0 is cleared for it).
int DeleteReferencedItem(const ItemRef& ref, IdAllocator* objects, int flags);
// Whether the test accepts a plain note (a crotchet on the third degree in
// octave 3 with a default record).
bool PredicateAcceptsNote(ItemTest test);
