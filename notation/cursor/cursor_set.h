// CursorSet: the score cursors that must stay valid while an edit removes or
// merges cells of a strand (the caret, the selection's cursors, cursors a
// command holds). Each cursor is held at most once and not owned; after a
// cell was merged into the one before it every cursor of the set is told at
// once. Plain C++, one thread.
#pragma once

#include <vector>

class BLOC;
class STATE;

class CursorSet {
public:
    CursorSet() = default;
    // The cursor (when given), the first range's three cursors (when given)
    // and the second range's (when given and not the first range).
    CursorSet(STATE* cursor, BLOC* first, BLOC* second = nullptr);
    CursorSet(const CursorSet& other) = default;
    CursorSet& operator=(const CursorSet& other) = default;

    // 0 for null; 1 when the cursor is already held; otherwise its index.
    int Add(STATE* cursor);
    // The range's start, end and working cursors, in that order (null: nothing).
    void AddRange(BLOC* range);
    bool Contains(const STATE* cursor) const;
    int Count() const { return static_cast<int>(cursors_.size()); }
    STATE* At(int index) const { return cursors_[static_cast<std::size_t>(index)]; }

    // The cell at `cellIndex` of `strand` was merged into the cell before it
    // with `offset` added: a cursor behind it moves back one cell, one on it
    // moves back one cell with its offset grown by `offset`, one left beyond
    // the strand's end is put back on it. True when any cursor changed.
    bool CellMerged(int cellIndex, int strand, int offset);

private:
    std::vector<STATE*> cursors_;
};
