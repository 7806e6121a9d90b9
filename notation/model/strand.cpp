/*
 * Keeps cells in a raw block where the first count_ slots hold constructed cells and the slots up
 * to capacity_ are unconstructed memory. Growth goes through SetSize, which constructs null cells
 * at the end and calls Reallocate when the block is too small; the inserting and appending methods
 * then assign into those slots. Because that step can free the old block, they first set aside a
 * source that lies in the strand itself.
 */
#include "notation/model/strand.h"

#include <algorithm>
#include <limits>

#include <memory>
#include <new>
#include <utility>

namespace {
LNK* AllocateCells(int n)
{
    return static_cast<LNK*>(
        ::operator new (sizeof(LNK) * static_cast<std::size_t>(n), std::align_val_t { alignof(LNK) }));
}

void FreeCells(LNK* cells)
{
    if (cells != nullptr)
        ::operator delete (cells, std::align_val_t { alignof(LNK) });
}
} // namespace

Strand::Strand(TextStore* textStore, int growBy)
    : growBy_(growBy)
    , textStore_(textStore)
{
}

// count_ stays 0 until every cell is built. A constructor that throws gets no destructor call, so
// the handler itself destroys the cells built so far and frees the block.
Strand::Strand(const Strand& other)
    : growBy_(other.growBy_)
    , textStore_(other.textStore_)
{
    if (other.count_ == 0)
        return;
    cells_ = AllocateCells(other.count_);
    int built = 0;
    try {
        for (; built < other.count_; ++built)
            new (cells_ + built) LNK(other.cells_[built]);
    } catch (...) {
        std::destroy_n(cells_, built);
        FreeCells(cells_);
        cells_ = nullptr;
        throw;
    }
    count_ = capacity_ = other.count_;
}

Strand& Strand::operator=(const Strand& other)
{
    if (this != &other) {
        // Cloning into a temporary first means that a throw leaves this strand as it was; the move
        // that follows cannot throw.
        Strand copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Strand::Strand(Strand&& other) noexcept
    : cells_(std::exchange(other.cells_, nullptr))
    , count_(std::exchange(other.count_, 0))
    , capacity_(std::exchange(other.capacity_, 0))
    , growBy_(other.growBy_)
    , textStore_(other.textStore_)
{
}

Strand& Strand::operator=(Strand&& other) noexcept
{
    if (this != &other) {
        std::destroy_n(cells_, count_);
        FreeCells(cells_);
        cells_ = std::exchange(other.cells_, nullptr);
        count_ = std::exchange(other.count_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        growBy_ = other.growBy_;
        textStore_ = other.textStore_;
    }
    return *this;
}

Strand::~Strand()
{
    std::destroy_n(cells_, count_);
    FreeCells(cells_);
}

// With a step of 0 and 100 cells in a block of 100, the eighth gives 12 and half the storage
// raises it to 50: a request for 101 cells allocates 150, one for 400 exactly 400. The sum is made
// in 64 bits and capped at the int maximum.
int Strand::GrownCapacity(int n) const
{
    int step = growBy_;
    if (step == 0) {
        step = count_ / 8;
        if (step < 4)
            step = 4;
        if (step > 1024)
            step = 1024;
    }
    // The strand's step is the least it grows by; a long strand grows by
    // half its storage, so that building it cell by cell moves each cell a
    // bounded number of times (an import's strands reach tens of thousands
    // of cells).
    step = std::max(step, capacity_ / 2);
    const long long grown = static_cast<long long>(capacity_) + step;
    return static_cast<int>(std::max<long long>(n, std::min<long long>(grown, std::numeric_limits<int>::max())));
}

// Allocation comes first, so a failure leaves the old block in place. Slots from count_ on stay
// raw until the caller constructs them.
void Strand::Reallocate(int newCapacity)
{
    LNK* fresh = AllocateCells(newCapacity);
    // LNK's move constructor does not throw: the chains move with the cells.
    for (int i = 0; i < count_; ++i) {
        new (fresh + i) LNK(std::move(cells_[i]));
        cells_[i].~LNK();
    }
    FreeCells(cells_);
    cells_ = fresh;
    capacity_ = newCapacity;
}

void Strand::SetSize(int n, int growBy)
{
    if (growBy != -1)
        growBy_ = growBy;
    if (n < 0)
        n = 0;
    if (n == 0) {
        std::destroy_n(cells_, count_);
        FreeCells(cells_);
        cells_ = nullptr;
        count_ = capacity_ = 0;
        return;
    }
    // The first block is exactly n cells; the growth step counts only from the next growth on.
    if (cells_ == nullptr) {
        cells_ = AllocateCells(n);
        std::uninitialized_default_construct_n(cells_, n);
        count_ = capacity_ = n;
        return;
    }
    if (n <= capacity_) {
        if (n > count_)
            std::uninitialized_default_construct_n(cells_ + count_, n - count_);
        else
            std::destroy_n(cells_ + n, count_ - n);
        count_ = n;
        return;
    }
    Reallocate(GrownCapacity(n));
    std::uninitialized_default_construct_n(cells_ + count_, n - count_);
    count_ = n;
}

void Strand::InsertAt(int i, const LNK& cell, int n)
{
    if (n <= 0)
        return;
    // The cell may live in this strand: keep a copy before the storage moves.
    std::unique_ptr<LNK> held;
    const LNK* source = &cell;
    if (Contains(&cell)) {
        held = std::make_unique<LNK>(cell);
        source = held.get();
    }
    if (i < 0)
        i = 0;
    if (i >= count_) {
        SetSize(i + n);
    } else {
        const int old = count_;
        SetSize(old + n);
        // Runs from the end so that no cell is overwritten before it has moved: with 4 cells, i =
        // 1 and n = 2, cell 3 goes to 5, 2 to 4 and 1 to 3.
        for (int k = old - 1; k >= i; --k)
            cells_[k + n] = std::move(cells_[k]);
    }
    for (int k = 0; k < n; ++k)
        cells_[i + k] = *source;
}

void Strand::SetAtGrow(int i, const LNK& cell)
{
    if (i >= count_) {
        std::unique_ptr<LNK> held;
        const LNK* source = &cell;
        if (Contains(&cell)) {
            held = std::make_unique<LNK>(cell);
            source = held.get();
        }
        SetSize(i + 1);
        cells_[i] = *source;
        return;
    }
    cells_[i] = cell;
}

int Strand::AppendCell(const LNK& cell)
{
    const int index = count_;
    SetAtGrow(index, cell);
    return index;
}

int Strand::AppendCell(LNK&& cell)
{
    const int index = count_;
    // SetSize may free the block the reference points into, so a cell of this strand is moved out
    // first; its old slot stays, in the moved-from state.
    if (Contains(&cell)) {
        LNK held(std::move(cell));
        SetSize(index + 1);
        cells_[index] = std::move(held);
    } else {
        SetSize(index + 1);
        cells_[index] = std::move(cell);
    }
    return index;
}

bool Strand::AppendCells(const LNK* cells, int n)
{
    if (n < 0)
        return false;
    if (n == 0)
        return true;
    if (Contains(cells)) {
        Strand copy(nullptr, 0);
        copy.AppendCells(cells, n);
        return AppendCells(copy.cells_, n);
    }
    const int old = count_;
    SetSize(old + n);
    for (int k = 0; k < n; ++k)
        cells_[old + k] = cells[k];
    return true;
}

void Strand::RemoveAt(int i, int n)
{
    if (i < 0 || i >= count_ || n <= 0)
        return;
    if (n > count_ - i)
        n = count_ - i;
    for (int k = i + n; k < count_; ++k)
        cells_[k - n] = std::move(cells_[k]);
    // With 5 cells, i = 1 and n = 2, cells 3 and 4 have moved to 1 and 2, and the last two slots
    // are left over. The storage is not reduced.
    std::destroy_n(cells_ + count_ - n, n);
    count_ -= n;
}

int Strand::InsertCellsFrom(int at, const Strand& source, int first, int n)
{
    if (first < 0)
        first = 0;
    const int available = source.count_ - first;
    if (available <= 0)
        return 0;
    if (n < 0 || n > available)
        n = available;
    if (&source == this) {
        Strand copy(nullptr, 0);
        copy.InsertCellsFrom(0, source, first, n);
        return InsertCellsFrom(at, copy, 0, n);
    }
    const int old = count_;
    // Padding counts in the result: at = 5 in a strand of 3 cells with n = 2 gives 7 cells and
    // returns 4.
    InsertAt(at, LNK(), n);
    if (at < 0)
        at = 0;
    for (int k = 0; k < n; ++k)
        cells_[at + k] = source.cells_[first + k];
    return count_ - old;
}
