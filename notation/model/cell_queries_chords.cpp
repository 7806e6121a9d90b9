// Cell queries answered through an item reference on the cell's head.
#include "notation/model/cell_queries.h"
#include "notation/model/item_classes.h"
#include "notation/model/item_heights.h"
#include "notation/model/item_ref.h"

// Classifies a cell's item for selection and finds the cell's extreme item heights. Each height
// query wraps the head in an ItemRef, passes it through a highest or lowest step, then reads the
// height under the same clef and key context.
int CellSelectionClassAt(const LNK* cell, int n)
{
    if (const ITM* item = CellItemAt(cell, n))
        return ItemSelectionClass(&item->word);
    // Reached when n is negative or past the chain; cell must not be null here.
    if (cell->next == nullptr)
        return ItemSelectionClass(&cell->item.word);
    return CellAllMatch(cell, ItemIsNote) ? 2 : 0x10000;
}

int CellHighestItemHeight(const LNK* cell, CLEF clef, const ValuePair& keyShift)
{
    ItemRef ref = ItemRef::OfCell(cell);
    const HeightContext context { clef, keyShift };
    ToHighestHeight(ref, context, false);
    return HeightOf(ref, context);
}

int CellLowestItemHeight(const LNK* cell, CLEF clef, const ValuePair& keyShift)
{
    ItemRef ref = ItemRef::OfCell(cell);
    const HeightContext context { clef, keyShift };
    ToLowestHeight(ref, context, false);
    return HeightOf(ref, context);
}
