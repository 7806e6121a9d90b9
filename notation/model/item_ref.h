// ItemRef: the handle with which the program walks the chain of item nodes of
// one cell (the cell itself is the head node, Part of LNK/CPT): it points at
// one node, moves along the chain, searches it with item tests and answers
// questions about the chord as a whole; the stem, tie and note-head rules of
// a chord are read and written through it.
//
// A reference owns nothing; copies are independent and compare by node
// identity. Searches work on a copy and move the reference only when they
// succeed; on failure it stays where it was. A null reference has no item.
// "A note" in the chord operations is a note or a grace note unless said
// otherwise. Orders: chain order (head first); pitch order by
// ItemStepDistance (positive when the first word is higher); horizontal order
// by `nOffset` rounded to whole note widths, halves away from zero.
//
// The chord's stem values live on its main item (the first grace note or
// item with a duration): its `tDrn` is the chord's direction (clear = up,
// written 1), its `tLen` the stem length from the main item; every other note
// carries the same direction and, in its own `tLen`, its distance from the
// main item where the stem passes it.
//
// Implementation by topic: item_ref.cpp (moves, searches, chain edits),
// item_ref_notes.cpp (notes of a chord, queries), item_ref_stems.cpp,
// item_ref_ties.cpp, item_ref_heads.cpp. Not thread-safe: a reference is used
// by the thread that owns its cell.
#pragma once

#include "notation/model/cell_walks.h"
#include "notation/model/cpt.h"
#include "notation/model/item_info.h"
#include "notation/model/itm.h"
#include "notation/model/lnk.h"
#include "notation/model/note.h"
#include "notation/model/pitch.h"

class ItemRef {
public:
    ItemRef() = default;
    explicit ItemRef(CPT* node)
        : node_(node)
    {
    }
    // A reference to a cell's head for read-only walks over a const cell
    // (the caller must not change the chain through it).
    static ItemRef OfCell(const LNK* cell) { return ItemRef(const_cast<LNK*>(cell)); }

    bool operator==(const ItemRef& other) const { return node_ == other.node_; }

    // --- Basics ------------------------------------------------------------------------
    CPT* Node() const { return node_; }
    // The head node of the chain (the cell); null for a null reference.
    CPT* HeadNode() const;
    LNK* HeadCell() const { return static_cast<LNK*>(HeadNode()); }
    bool IsValid() const { return node_ != nullptr; }
    void Clear() { node_ = nullptr; }
    bool IsHead() const { return node_ != nullptr && node_->prev == nullptr; }
    bool IsTail() const { return node_ != nullptr && node_->next == nullptr; }
    // Nodes in the chain (1 for a cell with one item; 0 for a null reference).
    int ChainLength() const;
    // To the last node; false when already there.
    bool ToTail();

    // --- Searches --------------------------------------------------------------------------
    // Unless flags bit 1 (2) is set, the current item is tested first; then each
    // following item; the first hit is committed. Whether an item was found.
    bool Find(ItemTest test, int flags);
    // The same search started from `from` (committed to this reference).
    bool FindNext(const ItemRef& from, ItemTest test, int flags);
    // From the head (the head included), the first item that passes; committed.
    bool StepTo(ItemTest test);
    // The current item or any item of its chain passes; never moves.
    bool ChainHas(ItemTest test) const;

    // Named steps: the first item of the chain that is ...
    bool ToMainItem(); // a grace note or an item with a duration
    bool ToFirstPitched(); // a note, chord symbol or grace note
    bool ToGrace();
    bool ToNoteOrGrace();
    bool StepToBarline();

    // --- Notes of a chord --------------------------------------------------------------
    // -1 when the current item is not a note; else the notes before it.
    int NoteIndex() const;
    // To the n-th note (0-based); false, unchanged, when there are fewer.
    bool ToNoteIndex(int n);
    // From the tail backward to the last note (the head included).
    bool ToLastNote();
    bool IsFirstNote() const;
    bool IsLastNote() const;
    // From the head, the first note with the word's `scl` and `oct`.
    bool FindPitch(const NOTE* word);
    // From the head, the note nearest in pitch to the word (ties keep the
    // earlier); a chord symbol ends the walk successfully.
    bool NearestPitch(const NOTE* word);
    // From the main item, the strictly highest (lowest) later note; false
    // without a main item.
    bool ToHighest();
    bool ToLowest();
    // From the main item: the highest and lowest notes and the first note of
    // the chain (the null item where none); false without a main item.
    bool Extremes(ITM* highest, ITM* lowest, ITM* first) const;
    // Steps from the first note up to the highest and from the lowest up to
    // the first note (0 without a main item).
    void ExtentsFromFirst(int* above, int* below) const;
    // Step distance between the highest and the lowest note.
    int ChordSpan() const;
    // To the item with the smallest (largest) offset in note widths, skipping
    // accents, lyrics and zombies: the leftmost keeps the current item, then
    // the earliest, on ties; the rightmost takes the last of equals. Always true.
    bool ToLeftmost();
    bool ToRightmost();
    // To the item with the nearest offset strictly greater (smaller) than the
    // current item's (the same items skipped); false when there is none.
    bool ToNextRight();
    bool ToNextLeft();

    // --- Chain queries -----------------------------------------------------------------
    // Notes, chord symbols and grace notes of the chain.
    int PitchedCount() const;
    // Some note has its `flip` bit set.
    bool HasFlippedHead() const;
    bool IsChordSymbol() const;
    // The word of the first note, else of the first grace note, else the null item.
    NOTE PitchWord() const;
    // The first note's word, else the first grace note's, else the current item's.
    const NOTE* PitchItem() const;
    // Over the chain's notes (grace notes excluded) that show an accidental
    // (`drAc` not 0), or all of them when forced, the OR of the percussion
    // map's mark value at the note's percussion place and accidental
    // (2048 or 1024, else 0); 0 without a map. `Map` is any type with
    // `int MarkAt(int place, int accidental) const` (the percussion map).
    template<class Map> int AccidentalBits(const Map* map, bool force) const;
    // The accent bits of the head cell's first diacritical item.
    int CellAccents() const;
    // AccidentalBits ORed with CellAccents, low 16 bits.
    template<class Map> int CellMarks(const Map* map, bool force) const
    {
        return (AccidentalBits(map, force) | CellAccents()) & 0xFFFF;
    }
    // Every node's next node points back to it.
    bool IsLinked() const;

    // --- Changing the chain -------------------------------------------------------------
    // The two nodes exchange their items; links untouched.
    void SwapItems(ItemRef& other);
    // The current item moves to the tail, every item after it one node towards
    // the head (the nodes stay, their contents move).
    void RotateToTail();
    // Rotates every zombie to the tail, walking back from the node before the
    // tail; the number moved.
    int MoveZombiesToTail();
    // Removes the current item: at the head with a follower, the follower's
    // item moves into the head and its node is freed (the reference stays on
    // the head); elsewhere the reference moves to the previous node and the
    // old node is freed. The only item of a chain becomes a zombie instead
    // (ZombifyItem with the flags). True when a node was freed.
    bool RemoveItem(int zombieFlags);

    // --- Stems (the chord's main item holds them) ------------------------------------
    // 1 when the main item (failing that, the first grace note) has `tDrn`
    // clear, 0 when set; 1 when the chain has neither.
    int StemUp() const;
    // 1 when the current item's `tDrn` is clear.
    int StemUpAt() const;
    // To the lowest note for an up stem, the highest for a down stem.
    bool ToStemBase();
    // To the highest note for an up stem, the lowest for a down stem.
    bool ToStemTip();
    // Up: steps from the first note to the highest; down: from the lowest to
    // the first note; 0 without a main item.
    int StemExtent(int direction) const;
    // Extent + 3 with a grace note in the chain, else + 5.
    int ShortStem(int direction) const;
    // Extent + 5 with a grace note, + 6 with a `sty1` note, else + 7.
    int LongStem(int direction) const;
    // `tLen` of the chain's first pitched item when it is a note, 5 for a
    // chord symbol, else 0; the At form reads the current item.
    int StemLength() const;
    int SignedStemLength() const;
    // The main item's `tLen` minus its extent; 0 without a main item.
    int FreeStemLength() const;
    int SignedFreeStemLength() const;
    // StemExtent in the direction of the chain's first note; 0 without a note.
    int NoteStemExtent() const;
    // d = ItemStepDistance(main item, word) when the stem is up and d > 0 or
    // down and d < 0; else 0.
    int StemSideDistance(const NOTE* word) const;
    int CurrentStemSideDistance() const;
    // Sets every note's direction and distance from the main item and keeps
    // the chord's free stem length; false without a main item.
    bool SetStemDirection(int direction);
    // Main `tLen` + delta, kept between ShortStem and 63; 1 only when no
    // limit applied (0 when clamped or without a main item).
    int ChangeStemLength(int delta);
    // Main `tLen` = n + NoteStemExtent (kept within 0..63).
    bool SetFreeStemLength(int n);
    // Main `tLen` = n (refused outside 0..63).
    bool SetStemLength(int n);
    // For a note: `tDrn` = inverse of direction, `tLen` = |CurrentStemSideDistance|.
    void SetNoteStem(int direction);
    // 0 when the current `nOffset` is already n; else every note of the cell
    // (for a note) or the item alone gets `nOffset` = n, and 1.
    int SetItemOffset(int n);

    // --- Ties ----------------------------------------------------------------------------
    // The chord's tie code (0, 1, 2, 4, 16, 32, 64, 128 or 0x8000) with the
    // words of its first and last tied note (either output may be null).
    int TiePattern(NOTE* first, NOTE* last) const;
    // Moves this reference, which points into the following chord, to the item
    // where the tie from `from` ends (mode 1 last note, 2 first note, other
    // the matching note); false for mode 0 or an untied item.
    bool TieTarget(const ItemRef& from, int mode);
    // The tie code of the chain's chord symbol (1 when tied, else 0); both
    // outputs receive its word.
    int ChordSymbolTie(NOTE* first, NOTE* last) const;

    // --- Note heads ---------------------------------------------------------------------
    // For each node in chain order, every later node whose comparison with it is
    // positive exchanges items with it; true when any were exchanged.
    bool SortChain(int (*compare)(const NOTE*, const NOTE*));
    // Walking from the stem's base, a note a unison or second from an unflipped
    // neighbour is flipped, every other is not; true when some `flip` differs
    // (with apply the heads are corrected, without it the walk stops there).
    bool FlipHeads(bool apply);
    // Sets or clears `flip` of the current item's record.
    void SetFlip(bool on);
    // Sorts the chord highest first, recomputes the note stems, keeps the free
    // stem length (at least the minimum of the head kind) and flips the heads
    // when asked; true when items were exchanged or a head changed.
    bool ArrangeChordHeads(bool flip);

    // --- The item ------------------------------------------------------------------------
    NOTE* Word() const { return node_ ? &node_->item.word : nullptr; }
    ITM* Item() const { return node_ ? &node_->item : nullptr; }
    ItemInfo* Info() const { return node_ ? &node_->item.info : nullptr; }
    // Sets the node (used by the free moves below).
    void SetNode(CPT* node) { node_ = node; }

private:
    CPT* node_ = nullptr;
};

// One node forward / back; false at the tail / head (reference unchanged).
bool ItemRefNext(ItemRef& ref);
bool ItemRefPrev(ItemRef& ref);
// To the head; false when already there.
bool ItemRefToHead(ItemRef& ref);
// To the head, then up to n nodes forward; true when node n exists (the
// reference then stays on the tail otherwise).
bool ItemRefToIndex(ItemRef& ref, int n);
// The number of nodes before the referenced one.
int ItemRefIndex(const ItemRef& ref);

template<class Map> int ItemRef::AccidentalBits(const Map* map, bool force) const
{
    if (map == nullptr || node_ == nullptr)
        return 0;
    int bits = 0;
    for (const CPT* n = HeadNode(); n != nullptr; n = n->next) {
        const NOTE* w = &n->item.word;
        if (!ItemIsNote(w))
            continue;
        if (!force && infofield::drAc.Get(n->item.info.w1) == 0)
            continue;
        bits |= map->MarkAt(ItemPercussionStep(w), static_cast<int>(field::acc.Get(w->w)));
    }
    return bits;
}
