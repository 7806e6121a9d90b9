/*
 * Manages the chain a cell owns and the bits its word records. Construction, assignment and
 * swapping keep one rule: a chain has one owning cell, and its first node's prev points at that
 * cell. Accessors read or replace single bit fields of the word, and some phrase-mark ones also
 * check which items the cell holds, so stored bits alone do not decide the answer. The
 * phrase-state steps build on those checks and feed SpanStateStep, which carries a walk's state
 * from cell to cell.
 */
#include "notation/model/lnk.h"

#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"

#include <utility>

LNK::LNK(const LNK& other)
    : CPT(other.item)
    , word(other.word)
{
    CPT* chain = other.CloneChain();
    next = chain;
    if (chain != nullptr)
        chain->prev = this;
}

LNK& LNK::operator=(const LNK& other)
{
    CPT* chain = other.CloneChain(); // before the own chain goes: self-assignment is safe
    item = other.item;
    SetChain(chain);
    word = other.word;
    return *this;
}

// Overwrites next without freeing it, so the caller must have no chain of its own left. Clearing
// other.next stops the other cell's destructor from deleting nodes that now belong here.
void LNK::TakeChainFrom(LNK& other) noexcept
{
    next = other.next;
    other.next = nullptr;
    if (next != nullptr)
        next->prev = this;
}

LNK::LNK(LNK&& other) noexcept
    : CPT(other.item)
    , word(other.word)
{
    TakeChainFrom(other);
}

LNK& LNK::operator=(LNK&& other) noexcept
{
    // On a self-move, DeleteChain would free the very nodes about to be taken.
    if (this != &other) {
        DeleteChain();
        item = other.item;
        word = other.word;
        TakeChainFrom(other);
    }
    return *this;
}

LNK::~LNK()
{
    DeleteChain();
}

int LNK::FindMainBarline(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsMainBarlinePred);
}
int LNK::FindExtraBarline(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsExtraBarline);
}
int LNK::FindBarlineWithBreak(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsBarlineWithBreak);
}
int LNK::FindTempoChange(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsTempoChange);
}
int LNK::FindEndOfPart(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsEndOfPart);
}

void CellResetToItem(LNK* cell, const ITM& item)
{
    // Assigned before the chain goes, so item may refer to a node of this cell's own chain.
    cell->item = item;
    cell->DeleteChain();
}

// The chain is freed before item is read, so item must not refer into this cell's own chain.
void CellResetFrom(LNK* cell, const ITM& item, std::uint32_t cellWord)
{
    cell->DeleteChain();
    cell->item = item;
    cell->word = cellWord;
}

bool CellSwapContents(LNK* a, LNK* b)
{
    if (a == b)
        return true;
    // Read before the moves, which carry nSpce along with the rest of the word; the step stays
    // with the slot, not with its contents.
    const int stepA = CellStoredDuration(a);
    const int stepB = CellStoredDuration(b);
    LNK held(std::move(*a));
    *a = std::move(*b);
    *b = std::move(held);
    a->SetDuration(stepA);
    b->SetDuration(stepB);
    return true;
}

int CellStoredDuration(const LNK* cell)
{
    // The 16-bit cast restores the sign: 0xFFFE reads as -2, not 65534.
    return static_cast<std::int16_t>(cell->word & 0xFFFFu);
}

int CellPhraseRole(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsNoteOrVisibleRest) ? static_cast<int>(cellfield::mPhr.Get(cell->word))
                                                        : 0;
}

namespace {
bool HoldsNoteRestOrBarline(const LNK* cell)
{
    return CellHasNoteOrRest(cell) || CellHasBarline(cell);
}
} // namespace

bool CellSetPhraseRole(LNK* cell, int role)
{
    if (HoldsNoteRestOrBarline(cell)) {
        cell->word = cellfield::mPhr.Set(cell->word, static_cast<std::uint32_t>(role) & 3u);
        return true;
    }
    cell->word = cellfield::mPhr.Set(cell->word, 0);
    return false;
}

int CellIsPhraseFirst(const LNK* cell)
{
    return cellfield::mPhr.Get(cell->word) == 1;
}
int CellIsPhraseLast(const LNK* cell)
{
    // Needs a note, unlike the first-cell test: a cell with only a rest is not a last cell even
    // with mPhr 2.
    return CellHasNote(cell) && cellfield::mPhr.Get(cell->word) == 2;
}
int CellPhraseAbove(const LNK* cell)
{
    return static_cast<int>(cellfield::mPhrd.Get(cell->word));
}

bool CellSetPhraseAbove(LNK* cell, int flag)
{
    if (!HoldsNoteRestOrBarline(cell))
        return false;
    const std::uint32_t w = cellfield::mPhrd.Set(cell->word, flag ? 1u : 0u);
    const bool changed = w != cell->word;
    cell->word = w;
    return changed;
}

int CellCgap(const LNK* cell)
{
    return static_cast<int>(cellfield::cgap.Get(cell->word));
}
int CellLgap(const LNK* cell)
{
    return static_cast<int>(cellfield::lgap.Get(cell->word));
}

// Each value keeps its low 5 bits, so 31 is the largest that fits and 33 would be stored as 1.
void CellSetGaps(LNK* cell, int cgap, int lgap)
{
    cell->word = cellfield::cgap.Set(cell->word, static_cast<std::uint32_t>(cgap));
    cell->word = cellfield::lgap.Set(cell->word, static_cast<std::uint32_t>(lgap));
}

int CellBarlineCgap(const LNK* cell)
{
    const ITM* bar = CellFindItem(cell, ItemIsBarline);
    if (bar == nullptr || field::rst.Get(bar->word.w))
        return 0;
    return CellCgap(cell);
}

int CellArpeggiate(const LNK* cell)
{
    return static_cast<int>(cellfield::arpeggiate.Get(cell->word));
}
void CellSetArpeggiate(LNK* cell, bool on)
{
    cell->word = cellfield::arpeggiate.Set(cell->word, on ? 1u : 0u);
}
int CellArpeggioUpwards(const LNK* cell)
{
    return static_cast<int>(cellfield::arpeggioUp.Get(cell->word));
}
void CellSetArpeggioUpwards(LNK* cell, bool on)
{
    cell->word = cellfield::arpeggioUp.Set(cell->word, on ? 1u : 0u);
}

// Forward over a span of three cells the state runs 1, 4, 2, then 0 on the cell after; backward it
// runs 2, 4, 1, 0. States 0 and 4 persist until a marked cell.
int SpanStateStep(bool last, bool first, int state, bool forward)
{
    if (last)
        return 2;
    if (first)
        return 1;
    if (state == 1)
        return forward ? 4 : 0;
    if (state == 2)
        return forward ? 0 : 4;
    return state;
}

namespace {
// Phrase-mark bits count only on a cell with a note or a shown rest.
bool CellTakesPhraseMark(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsNoteOrVisibleRest) != 0;
}
} // namespace

int CellPhraseStateForward(const LNK* cell, int state)
{
    const bool marked = CellTakesPhraseMark(cell);
    return SpanStateStep(marked && CellIsPhraseLast(cell), marked && CellIsPhraseFirst(cell), state, true);
}

int CellPhraseStateBack(const LNK* cell, int state)
{
    const bool marked = CellTakesPhraseMark(cell);
    return SpanStateStep(marked && CellIsPhraseLast(cell), marked && CellIsPhraseFirst(cell), state, false);
}
