// LNK: a cell, one time slot of a strand: a head item (the cell's own CPT
// part), the chain of further item nodes it owns, and the 32-bit cell word.
//
// Cell word fields: `nSpce` (bits 0-15, signed: the stored step from the
// previous cell on the position axis all strands share), `mPhrd` (16),
// `mPhr` (17-18: 0 none, 1 first, 2 last, 3 middle of a phrase mark), `Lgap`
// (19-23) and `Cgap` (24-28) of bar-line cells, arpeggiate (29), arpeggio
// upwards (30), bit 31 kept.
//
// Copies clone the chain (never share it); moves hand the chain over and
// repair the first chained node's back pointer. Not thread-safe.
#pragma once

#include "notation/model/cpt.h"

#include <cstdint>

namespace cellfield {
inline constexpr BitField nSpce { 0, 16 };
inline constexpr BitField mPhrd { 16, 1 };
inline constexpr BitField mPhr { 17, 2 };
inline constexpr BitField lgap { 19, 5 };
inline constexpr BitField cgap { 24, 5 };
inline constexpr BitField arpeggiate { 29, 1 };
inline constexpr BitField arpeggioUp { 30, 1 };
} // namespace cellfield

struct LNK;
using Cell = LNK;
using CellTest = int (*)(const LNK*);

struct LNK : CPT {
    std::uint32_t word = 0; // the cell word

    // A cell holding the null item (the strand's empty cell).
    LNK()
        : CPT(NOTE(kNullItem))
    {
    }
    // A cell holding the word with a cleared information record.
    explicit LNK(NOTE headWord)
        : CPT(headWord)
    {
    }
    // A cell holding one given item.
    explicit LNK(const ITM& headItem)
        : CPT(headItem)
    {
    }
    // Copies the head item and the cell word and clones the chain.
    LNK(const LNK& other);
    // Clones the other chain before releasing its own, so self-assignment
    // leaves the cell unchanged.
    LNK& operator=(const LNK& other);
    // Takes the other cell's head item, chain and cell word; the other keeps
    // its head item and an empty chain.
    LNK(LNK&& other) noexcept;
    LNK& operator=(LNK&& other) noexcept;
    // Deletes the chain.
    ~LNK();

    // Stores the low 16 bits of d into `nSpce`.
    void SetDuration(int d) { word = cellfield::nSpce.Set(word, static_cast<std::uint32_t>(d)); }

    // Cell tests of the item classes (passed to the cursor searches).
    static int FindMainBarline(const LNK* cell);
    static int FindExtraBarline(const LNK* cell);
    static int FindBarlineWithBreak(const LNK* cell);
    static int FindTempoChange(const LNK* cell);
    static int FindEndOfPart(const LNK* cell);

private:
    void TakeChainFrom(LNK& other) noexcept;
};

// The head item is assigned, the chain deleted, the cell word kept.
void CellResetToItem(LNK* cell, const ITM& item);
// The chain deleted, the head item and the cell word assigned.
void CellResetFrom(LNK* cell, const ITM& item, std::uint32_t cellWord);
// Exchanges head items, chains and cell words, then gives each cell back its
// own previous `nSpce`. Returns true.
bool CellSwapContents(LNK* a, LNK* b);

// --- Cell word accessors ------------------------------------------------------
// `nSpce` as a signed 16-bit number.
int CellStoredDuration(const LNK* cell);
// `mPhr` when the cell holds a note or a shown rest, else 0.
int CellPhraseRole(const LNK* cell);
// Sets `mPhr` (true) when the cell holds a note, rest or bar line; otherwise
// clears `mPhr` and returns false.
bool CellSetPhraseRole(LNK* cell, int role);
int CellIsPhraseFirst(const LNK* cell);
int CellIsPhraseLast(const LNK* cell);
int CellPhraseAbove(const LNK* cell);
// Sets `mPhrd` on a cell holding a note, rest or bar line; whether it changed.
bool CellSetPhraseAbove(LNK* cell, int flag);
int CellCgap(const LNK* cell);
int CellLgap(const LNK* cell);
void CellSetGaps(LNK* cell, int cgap, int lgap);
// `Cgap` of a cell holding a bar line without the restart bit, else 0.
int CellBarlineCgap(const LNK* cell);
int CellArpeggiate(const LNK* cell);
void CellSetArpeggiate(LNK* cell, bool on);
int CellArpeggioUpwards(const LNK* cell);
void CellSetArpeggioUpwards(LNK* cell, bool on);

// One step of a span-mark state (0 outside, 1 first cell, 2 last cell,
// 4 inside) onto a cell that ends the span (`last`) or starts it (`first`):
// an ending cell wins; past a first cell a walk is inside the span going
// forward and outside it going back, past a last cell the other way round.
int SpanStateStep(bool last, bool first, int state, bool forward);

// Phrase-mark state steps (0 outside, 1 first cell, 2 last cell, 4 inside).
int CellPhraseStateForward(const LNK* cell, int state);
int CellPhraseStateBack(const LNK* cell, int state);
