// Cell edits: adding, replacing and removing items, and the accents.
#include "notation/model/cell_edits.h"

#include "notation/model/cell_queries.h"
#include "notation/model/chord_word.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_like.h"
#include "notation/model/item_ref.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/text_ref.h"

int CellAddItem(LNK* cell, const ITM& item)
{
    cell->AppendItem(item);
    return 1;
}

int CellAddItemUnlessPresent(LNK* cell, const ITM& item)
{
    int flag = 0;
    const CellTestPair pair = ItemFindLikePair(&item.word, &flag);
    // A class without a cell test cannot be looked up, so its item is appended even if a similar
    // one is there.
    if (pair.test != nullptr && pair.test(cell))
        return 0;
    return CellAddItem(cell, item);
}

int CellAddItemMerge(LNK* cell, const ITM& item)
{
    int flag = 0;
    const ItemTest test = ItemLikePredicate(&item.word, &flag);
    ITM* old = test ? CellFindItem(cell, test) : nullptr;
    if (old == nullptr)
        return CellAddItem(cell, item);
    // Read before the assignment overwrites the whole item. Only the item is replaced, so the node
    // keeps its place in the cell.
    const int offset = ItemInfoOffset(&old->info);
    *old = item;
    if (!ItemIsTimeSignature(&item.word))
        ItemInfoSetOffset(&old->info, offset);
    return 1;
}

int CellCopyItemsFrom(LNK* cell, const LNK* other, bool filtered)
{
    // other must not be the same cell: each append would add a node for this walk to reach, and it
    // would not end.
    for (const CPT* node = other; node != nullptr; node = node->next) {
        const NOTE* w = &node->item.word;
        // The check runs against the cell as it has grown so far, so items copied earlier in this
        // loop can affect whether a later one is accepted.
        if (filtered && (ItemIsClefLike(w) || ItemIsBarLevel(w))
            && !CellAcceptsStructuralItem(cell, &node->item))
            continue;
        cell->AppendItem(node->item);
    }
    return 1;
}

int CellCopyLyricsFrom(LNK* cell, const LNK* other)
{
    int copied = 0;
    for (const CPT* node = other; node != nullptr; node = node->next) {
        if (ItemIsLyric(&node->item.word)) {
            cell->AppendItem(node->item);
            ++copied;
        }
    }
    return copied;
}

namespace {

// Removes every item passing the test (or having the code), from the tail
// back to the head; the cell's last item becomes a zombie instead. Whether
// any item went.
template<class Match> bool RemoveMatching(LNK* cell, Match match)
{
    bool removed = false;
    ItemRef ref(cell);
    ref.ToTail();
    // With items M N M, where M matches, the tail M goes first and the reference falls back to N,
    // then to the head M. Removing that moves N into the head, where it is tested again before the
    // walk ends.
    for (;;) {
        if (match(ref.Word())) {
            if (ref.IsHead() && ref.IsTail()) {
                removed |= ZombifyItem(ref.Word(), 0) != 0;
                break;
            }
            // Leaves the reference on an item not tested yet: the previous
            // node, or at the head the follower that moved in.
            ref.RemoveItem(0);
            removed = true;
            continue;
        }
        if (!ItemRefPrev(ref))
            break;
    }
    return removed;
}

} // namespace

bool CellSetCodeItem(LNK* cell, bool add, std::uint32_t code)
{
    // Adding does not look for an existing item, so two calls leave two items with the code.
    if (add) {
        cell->AppendItem(ITM { NOTE(code), ItemInfo {} });
        return true;
    }
    const std::uint32_t masked = code & kCodeMask;
    if (masked < 0x8000u)
        return false;
    return RemoveMatching(cell, [masked](const NOTE* w) { return ItemHasCode(w, masked) != 0; });
}

bool CellSetAccents(LNK* cell, int bits)
{
    // Higher bits are dropped, so 0x10001 sets accent bits 1 and 0x10000 counts as removal.
    const int accents = bits & 0xFFFF;
    ItemRef ref(cell);
    if (ref.Find(ItemIsDiacritical, 0)) {
        // Either outcome is a change: the item was removed, or the word at the reference is now a
        // zombie.
        if (accents == 0)
            return ref.RemoveItem(0) || ItemIsZombie(ref.Word());
        const int before = DiacriticalAccentBits(ref.Info());
        DiacriticalSetAccentBits(ref.Info(), accents);
        return before != accents;
    }
    if (accents == 0)
        return false;
    ITM item { NOTE(kDiacritical), ItemInfo {} };
    DiacriticalInfoInit(&item.info, accents);
    cell->AppendItem(item);
    return true;
}

// --- Removing ---------------------------------------------------------------------------------

void CellReleaseTexts(LNK* cell, TextResources* store)
{
    for (CPT* node = cell; node != nullptr; node = node->next) {
        if (!ItemIsText(&node->item.word))
            continue;
        // The release works on a copy, so the item in the cell is not altered. Its ids then refer
        // to released texts, which is why the cell has to be discarded afterwards.
        ItemInfo copy = node->item.info;
        TextInfo::ReleaseText(copy, store);
    }
}

int CellRemoveZombies(LNK* cell)
{
    const int n = CellItemCount(cell);
    int removed = 0;
    ItemRef ref(cell);
    ref.ToTail();
    // The bound keeps one item even if all are zombies: of three, two are removed. After a removal
    // the reference already stands on an untested item, so the loop steps back only over items
    // that stay.
    while (removed < n - 1) {
        if (ItemIsZombie(ref.Word())) {
            // Without this exit a refused removal would repeat on the same item forever.
            if (!ref.RemoveItem(0))
                break;
            ++removed;
        } else if (!ItemRefPrev(ref)) {
            break;
        }
    }
    return removed;
}

// Walks from the tail to the node of the first note, rest or grace note and removes the others of
// that kind on the way. Items of other kinds stay: clef, note, lyric, note becomes clef, note,
// lyric.
bool CellKeepFirstNote(LNK* cell)
{
    ItemRef first(cell);
    if (!first.Find(ItemIsNoteRestOrGrace, 0))
        return false;
    bool removed = false;
    ItemRef ref(cell);
    ref.ToTail();
    while (ref.Node() != first.Node()) {
        if (ItemIsNoteRestOrGrace(ref.Word())) {
            ref.RemoveItem(0); // never the head: the first note lies before it
            removed = true;
        } else if (!ItemRefPrev(ref)) {
            break;
        }
    }
    return removed;
}

// Compares each note with those behind it, so the earliest of equal notes survives: for steps 1,
// 3, 1, 1 the last two go. Deletion leaves the nodes linked until the sweep at the end, which lets
// both loops go on through them.
bool CellRemoveDuplicateNotes(LNK* cell, bool apply)
{
    bool found = false;
    for (CPT* node = cell; node != nullptr; node = node->next) {
        const NOTE* w = &node->item.word;
        if (!ItemIsNoteOrGrace(w) || ItemIsZombie(w))
            continue;
        for (CPT* later = node->next; later != nullptr; later = later->next) {
            const NOTE* v = &later->item.word;
            if (!ItemIsNoteOrGrace(v) || ItemStepDistance(w, v) != 0)
                continue;
            if (!apply)
                return true;
            found = true;
            DeleteReferencedItem(ItemRef(later), nullptr, 0);
        }
    }
    if (found)
        CellRemoveZombies(cell);
    return found;
}

bool CellMoveItemsTo(LNK* cell, LNK* other, ItemTest test)
{
    bool moved = false;
    for (CPT* node = cell; node != nullptr; node = node->next) {
        if (ItemIsZombie(&node->item.word) || !test(&node->item.word))
            continue;
        // The copy has to be taken before the item is turned into a zombie, or the zombie would be
        // copied. The node itself stays linked until the sweep, so the walk can continue.
        other->AppendItem(node->item);
        ZombifyItem(&node->item.word, 0);
        moved = true;
    }
    // If every item moved, the sweep leaves one zombie, as a cell needs an item.
    if (moved)
        CellRemoveZombies(cell);
    return moved;
}

bool CellMakeRest(LNK* cell)
{
    bool changed = false;
    bool first = true;
    for (CPT* node = cell; node != nullptr; node = node->next) {
        NOTE* w = &node->item.word;
        if (!ItemHasDuration(w))
            continue;
        if (first) {
            first = false;
            // A visible rest is kept as it is and does not count as a change, so a cell whose only
            // timed item is such a rest returns false.
            if (ItemIsVisibleRest(w))
                continue;
            const NOTE before = *w;
            ItemToRest(w);
            changed |= before != *w;
        } else {
            changed |= ZombifyItem(w, 0) != 0;
        }
    }
    CellRemoveZombies(cell);
    return changed;
}

// Only the first rest takes the new content; later rests become zombies whatever the word is, so
// the chord or note is not entered twice. Chord symbols already in the cell are rewritten as well
// when the word is a chord symbol.
bool CellFillRest(LNK* cell, const NOTE* word)
{
    const bool withChord = ItemIsChordSymbol(word) != 0;
    const bool withNote = ItemIsNoteOrRest(word) != 0;
    bool changed = false;
    bool first = true;
    for (CPT* node = cell; node != nullptr; node = node->next) {
        NOTE* w = &node->item.word;
        const NOTE before = *w;
        if (ItemIsRestLike(w)) {
            if (!first) {
                ZombifyItem(w, 0);
            } else if (withNote) {
                std::uint32_t v = ItemCopyPitch(w, word)->w;
                // The note starts untied: a tie bit a rest was given by hand
                // (or read from a file) would tie it to the note before.
                for (const BitField f : { field::hid, field::tie, field::tjn, field::tdr })
                    v = f.Set(v, 0);
                w->w = field::ctg.Set(v, kKindNote);
            } else if (withChord) {
                // The chord comes from the word, but value and dots stay those of the rest, so the
                // time the cell fills does not change.
                w->w = field::dot.Set(
                    field::typ.Set(word->w, field::typ.Get(before.w)), field::dot.Get(before.w));
            }
            first = false;
        } else if (withChord && ItemIsChordSymbol(w)) {
            w->w
                = field::dot.Set(field::typ.Set(word->w, field::typ.Get(before.w)), field::dot.Get(before.w));
        }
        // Comparing with the saved word covers all branches above, and filling in identical
        // content reports no change.
        changed |= before != *w;
    }
    CellRemoveZombies(cell);
    return changed;
}

bool CellShowGhostRest(LNK* cell)
{
    ITM* ghost = CellFindItem(cell, ItemIsGhostRest);
    if (ghost == nullptr)
        return false;
    GhostRestShow(&ghost->word);
    return true;
}

// Converts just the first ghost rest that is not a whole-bar item and stops there; a cell with
// none returns false unchanged.
bool CellGhostRestToNote(LNK* cell, const NOTE* word)
{
    for (CPT* node = cell; node != nullptr; node = node->next) {
        NOTE* w = &node->item.word;
        if (!ItemIsGhostRest(w) || ItemIsWholeBar(w))
            continue;
        std::uint32_t v = ItemCopyPitch(w, word)->w;
        for (const BitField f : { field::hid, field::tjn, field::tdr })
            v = f.Set(v, 0);
        w->w = field::ctg.Set(v, kKindNote);
        return true;
    }
    return false;
}

bool CellMakePercussionNote(LNK* cell, int staveStep)
{
    // Done first, so that the loop below does not place several notes on the same stave step.
    CellKeepFirstNote(cell);
    bool had = false;
    for (CPT* node = cell; node != nullptr; node = node->next) {
        NOTE* w = &node->item.word;
        // A chord symbol is replaced by a plain note with the same value and dots before the note
        // test, so it then gets step, stem and length like any other note. The pitch given here is
        // provisional, as ItemSetStaveStep places the note.
        if (ItemIsChordSymbol(w)) {
            NOTE note(4, 4);
            note.w = field::dot.Set(field::typ.Set(note.w, field::typ.Get(w->w)), field::dot.Get(w->w));
            *w = note;
        }
        if (!ItemIsNoteOrGrace(w))
            continue;
        had = true;
        ItemSetStaveStep(w, staveStep, ClefFromCode(kClefPercussion), ValuePair {});
        ItemInfo* info = &node->item.info;
        // Step 0 and above store 1, steps below 0 store 0.
        ItemInfoSetTDrnInverse(info, staveStep >= 0 ? 1 : 0);
        // A grace note gets 5 even when `sty1` is set, because it is tested first.
        int length = 7;
        if (ItemIsGrace(w))
            length = 5;
        else if (ItemInfoSty1(info))
            length = 6;
        ItemInfoSetTLen(info, length);
    }
    return had;
}

int CellClearMusic(LNK* cell, IdAllocator* objects)
{
    if (CellFindFirst(cell, ItemIsNoteOrVisibleRest)) {
        DeleteCellMusic(cell, objects);
        return 1;
    }
    // The result stays 0 here although items are deleted, so callers cannot read 0 as an unchanged
    // cell.
    if (CellFindFirst(cell, ItemIsDynamic) || CellFindFirst(cell, ItemIsChordName))
        DeleteCellItems(cell, objects, 0);
    return 0;
}

int CellClearChordSymbols(LNK* cell, IdAllocator* objects)
{
    if (!CellFindFirst(cell, ItemIsChordSymbol))
        return 0;
    DeleteCellMusic(cell, objects);
    return 1;
}

// out must be a different cell: the accents are looked up in cell after out has been reset.
void CellChordSymbolAsNotes(const LNK* cell, LNK* out, KEY key)
{
    const ITM* chord = CellFindItem(cell, ItemIsChordSymbol);
    if (chord == nullptr) {
        *out = *cell;
        return;
    }
    NOTE tones[16];
    const int n = ChordTonesPlaced(&chord->word, tones, 16, key);
    // The first tone becomes the head, so the loop below starts at 1: three tones give one head
    // and two appended items. With no tones the null item fills the head, since a cell cannot be
    // without items.
    CellResetFrom(out, ITM { n > 0 ? tones[0] : NOTE(kNullItem), ItemInfo {} }, cell->word);
    for (int i = 1; i < n; ++i)
        out->AppendItem(ITM { tones[i], ItemInfo {} });
    if (const ITM* accents = CellFindItem(cell, ItemIsDiacritical))
        out->AppendItem(*accents);
}
