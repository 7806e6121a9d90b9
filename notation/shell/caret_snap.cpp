// The caret's snap operations: onto a pitched item of its cell.
#include "notation/shell/caret.h"

#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"

#include <cstdlib>

namespace {

bool CaretSnapItemIsPitched(const LNK* cell, int index)
{
    if (cell == nullptr || index < 0 || index >= ::CellItemCount(cell))
        return false;
    const ITM* item = CellItemAt(cell, index);
    return item != nullptr && ItemIsPitched(&item->word) != 0;
}

} // namespace

// Keeps the item at the caret when the caret is a plain insertion point on a pitched item;
// otherwise it searches the whole cell for the pitched item nearest in stave steps. With strict
// set, a snap that would change the step is refused.
bool CR::SnapToItem(bool strict)
{
    if (GetScore() == nullptr || CellOffset() != 0 || !HasNoteChordOrGrace())
        return false;
    const LNK* cell = Cell();
    int index = -1;
    if (IsPlainInsertionPoint() && CaretSnapItemIsPitched(cell, itemIndex_)) {
        index = itemIndex_;
    } else {
        int best = 0;
        const int n = ::CellItemCount(cell);
        for (int i = 0; i < n; ++i) {
            if (!CaretSnapItemIsPitched(cell, i))
                continue;
            const int distance = std::abs(StaveStepAt(i) - stepOffset_);
            // The strict comparison lets the earlier item win a tie: distances 3, 1, 1 select the
            // second item.
            if (index < 0 || distance < best) {
                index = i;
                best = distance;
            }
        }
    }
    if (index < 0)
        return false;
    const int step = StaveStepAt(index);
    if (strict && step != stepOffset_)
        return false;
    // Every refusal comes before this point, so a false return leaves the caret's item and step
    // unassigned.
    Hide();
    itemIndex_ = index;
    SetStep(step);
    Show();
    return true;
}

bool CR::SnapToPitch()
{
    if (GetScore() == nullptr || CellOffset() != 0 || !HasNoteChordOrGrace())
        return false;
    const LNK* cell = Cell();
    if (IsPlainInsertionPoint() && CaretSnapItemIsPitched(cell, itemIndex_)) {
        Hide();
        SetStep(StaveStepAt(itemIndex_));
        Show();
        return true;
    }
    int pitched = 0;
    const int n = ::CellItemCount(cell);
    for (int i = 0; i < n; ++i)
        if (CaretSnapItemIsPitched(cell, i))
            ++pitched;
    // A lone pitched item is taken at any distance, but among several the nearest must already lie
    // on the caret's step. With none, the search finds nothing and the result is false.
    return SnapToItem(pitched > 1);
}
