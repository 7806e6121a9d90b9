// Strand: the music of one part, a growable array of cells (LNK) in time
// order, one cell per time slot.
//
// Cells are stored by value in one contiguous block. Growth follows the
// strand's step: `growBy` cells at a time, or, when `growBy` is 0, an eighth
// of the current count clamped to 4..1024, and at least half the storage
// already held, so that long strands grow geometrically (a request larger
// than that step is met exactly). Moving cells (growth, insertion, removal) moves their chains
// with them; copies of cells clone their chains. The strand also carries a
// link to the text store that owns the texts of its text and lyric items (not
// owned). Not thread-safe: a strand belongs to one owner.
#pragma once

#include "notation/model/lnk.h"

class TextStore;

class Strand {
public:
    // An empty score strand: growth step 16, no text store yet.
    Strand() = default;
    // An empty strand with the given text store and growth step.
    Strand(TextStore* textStore, int growBy);
    Strand(const Strand& other);
    Strand& operator=(const Strand& other);
    Strand(Strand&& other) noexcept;
    Strand& operator=(Strand&& other) noexcept;
    ~Strand();

    // Number of cells in use.
    int Count() const { return count_; }
    // Number of cells the storage holds.
    int Capacity() const { return capacity_; }
    int GrowBy() const { return growBy_; }
    TextStore* TextStoreLink() const { return textStore_; }
    void SetTextStoreLink(TextStore* store) { textStore_ = store; }
    // True when i < 0 or i >= Count().
    bool IsIndexOutside(int i) const { return i < 0 || i >= count_; }
    // Cell i, unchecked (callers keep 0 <= i < Count()).
    LNK& CellAt(int i) { return cells_[i]; }
    const LNK& CellAt(int i) const { return cells_[i]; }
    // Cell i, or null for an invalid index.
    LNK* CellAtChecked(int i) { return IsIndexOutside(i) ? nullptr : cells_ + i; }
    const LNK* CellAtChecked(int i) const { return IsIndexOutside(i) ? nullptr : cells_ + i; }
    LNK* begin() { return cells_; }
    LNK* end() { return cells_ + count_; }
    const LNK* begin() const { return cells_; }
    const LNK* end() const { return cells_ + count_; }

    // Grows (new cells hold the null item) or shrinks to n cells; a growBy
    // other than -1 replaces the growth step first. n = 0 frees the storage.
    // Allocation failure throws std::bad_alloc and leaves the strand as it was.
    void SetSize(int n, int growBy = -1);
    // Every cell destroyed, storage freed; the growth step kept.
    void RemoveAll() { SetSize(0); }
    // Inserts n copies of a cell before index i; an index at or past the end
    // first pads with null cells.
    void InsertAt(int i, const LNK& cell, int n = 1);
    // Cell i := cell (unchecked index).
    void SetAt(int i, const LNK& cell) { cells_[i] = cell; }
    // Cell i := cell, growing with null cells when i >= Count().
    void SetAtGrow(int i, const LNK& cell);
    // Appends a copy; returns the new cell's index.
    int AppendCell(const LNK& cell);
    // Appends a cell by moving it in; returns the new cell's index.
    int AppendCell(LNK&& cell);
    // Appends n consecutive cells in order; false when n < 0.
    bool AppendCells(const LNK* cells, int n);
    // Destroys cells i..i+n-1 and closes the gap (unchecked; storage kept).
    void RemoveAt(int i, int n = 1);
    // Inserts copies of n source cells from `first` (a negative first counts
    // as 0; a negative or too large n takes the rest). Returns the number of
    // cells the strand grew by (0 when the source has nothing from `first`).
    int InsertCellsFrom(int at, const Strand& source, int first, int n);

private:
    // Moves the cells to new storage of the given capacity.
    void Reallocate(int newCapacity);
    // The capacity a growth to n cells allocates.
    int GrownCapacity(int n) const;
    bool Contains(const LNK* cell) const { return cell >= cells_ && cell < cells_ + count_; }

    LNK* cells_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
    int growBy_ = 16;
    TextStore* textStore_ = nullptr;
};
