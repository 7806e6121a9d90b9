// Item > Properties > Hide/show (33012): where the item at the caret, or the
// items of a block selection, are printed, chosen in "Hide/show item on
// printer" and applied as one undoable edit. Hairpin partners follow the
// hairpin (except for the "bar lines and time sigs" scope); a bar-level item
// at the caret takes the items of its kind at the same time on every stave
// with it. User-interface thread only.
#pragma once

#include "notation/commands/edit_executor.h"

#include <cstdint>

class BLOC;
class STATE;
struct NOTE;
struct LNK;

// The request word common to the cells: the first item's level, with 0x2000
// when every item has its kind's default level, or 0x4000 as soon as two
// levels differ. 0x8000 when there is no item.
class HideStateAccumulator {
public:
    void Add(const NOTE* word);
    void AddCell(const LNK* cell);
    std::uint32_t Word() const;

private:
    bool any_ = false;
    bool mixed_ = false;
    bool allDefault_ = true;
    int first_ = 0;
};

// "Apply to..." makes sense for the item's kind (bar-level items, rests
// and chord symbols).
bool HideShowItemHasPrintScope(const NOTE* word);

// Applies the request word (level bits 0-2, or 0x2000 for each item's default)
// to the range's items that match the scope (0 all, 1 all but rests, 2 bar
// lines and time signatures, 3 repeat chord symbols). With a block the cells
// from start to end of every strand in scope; else the caret's item `index`
// (-1: every item of the cell) in the range's current strand. True when an
// item changed.
bool ApplyHideRequest(BLOC& range, bool block, int index, std::uint32_t request, int scope);

EditResult HideShowCallback(EditView& view);
