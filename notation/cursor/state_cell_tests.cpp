// STATE: the tests of the current cell that are more than one cell test.
#include "notation/cursor/state.h"

#include "notation/score/score.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_words.h"

// Without a current cell the answer is 0 and the test is not run.
int STATE::CellFind(ItemTest test) const
{
    const LNK* cell = Cell();
    return cell ? CellFindFirst(cell, test) : 0;
}

bool STATE::HasBarlineClass(int classes) const
{
    const LNK* cell = Cell();
    return cell && CellHasBarlineOfClass(cell, classes);
}

bool STATE::CellIsPhraseLast() const
{
    const LNK* cell = Cell();
    // The mPhr field must hold 2 here and 1 in CellIsPhraseFirst. This test also demands a note in
    // the cell, so a cell marked 2 without a note gives false.
    return cell && CellHasNote(cell) && cellfield::mPhr.Get(cell->word) == 2;
}

bool STATE::CellIsPhraseFirst() const
{
    const LNK* cell = Cell();
    return cell && cellfield::mPhr.Get(cell->word) == 1;
}

bool STATE::AnyStrandAtSignatureChange() const
{
    const int n = StrandCount();
    for (int i = 0; i < n; ++i) {
        // Either kind of change in one strand is enough, and the first hit ends the loop. With no
        // strands the answer is false.
        if (StrandTestCell(CellHasKeyOrTimeChange, i) || StrandTestCell(CellHasClefChange, i))
            return true;
    }
    return false;
}

bool STATE::AnyStrandHasKeyOrClefChange() const
{
    const int n = StrandCount();
    for (int i = 0; i < n; ++i) {
        if (StrandCursor(i).HasKeyOrClefChange())
            return true;
    }
    return false;
}

int STATE::CellAttribute() const
{
    // The value is read through the current strand's cursor, so selecting another strand can
    // change it.
    return CurrentTimeCursor().LineGap();
}

const ITM* STATE::FindLyric(int line) const
{
    return CurrentTimeCursor().FindLyric(line);
}
