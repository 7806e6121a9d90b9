// STATE: the hairpin of the current cell, the height of the hairpin end
// ahead, and the placing of a hairpin clear of the notes it spans.
#include "notation/cursor/bloc.h"
#include "notation/cursor/state.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"

int STATE::HairpinEndHeight() const
{
    if (CurrentTimeCursor().HairpinState() == 0)
        return 0;
    ItemInfo info;
    if (!CurrentItemCursor().FindHairpinEndAhead(nullptr, &info, nullptr))
        return 0;
    return InfoHighHalf(&info);
}

bool STATE::PlaceHairpin(int strand, int startHeight, int endHeight, int rule)
{
    if (strand < 0 || strand >= StrandCount() || !StrandTestCell(CellHasHairpin, strand))
        return false;
    STATE cursor = *this;
    cursor.SelectStrand(strand);
    BLOC range(cursor);
    if (!range.ExtendToHairpin())
        return false;
    int side = rule;
    if (rule == 3)
        side = range.Start().HairpinEndHeight() > 0 ? 1 : 0;
    else if (rule == 4)
        side = range.Start().HairpinEndHeight() > 0 ? 0 : 1;
    const int height = range.HairpinHeight(2 * startHeight, 2 * endHeight, side);
    for (STATE* end : { &range.Start(), &range.End() }) {
        if (LNK* cell = end->Cell())
            InfoSetHighHalf(&cell->item.info, height);
    }
    return true;
}
