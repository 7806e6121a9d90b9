// STATE: references to the items of the current cell, their chord, stem
// and step queries, and the item handle that carries the cursor's context.
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/model/cell_queries.h"
#include "notation/model/item_tests.h"
#include "notation/model/pitch.h"

// Passes edits and queries of the current cell on to an item reference: edits start from AsRef(),
// const queries from CellRef(), and an invalid reference yields a neutral answer such as false,
// null or 0 instead of a call. Step queries also need the clef before the cell and the key value,
// since a pitch has no stave step without them. MakeState gathers that same context into a handle;
// the handle makers and indexed queries after it redirect only their own handle, so the cursor
// stays where it is.
bool STATE::FlipHeads(bool apply)
{
    ItemRef ref = AsRef();
    return ref.IsValid() && ref.FlipHeads(apply);
}

bool STATE::SetStemDirection(int direction)
{
    ItemRef ref = AsRef();
    return ref.IsValid() && ref.SetStemDirection(direction);
}

bool STATE::SetStemLength(int n)
{
    ItemRef ref = AsRef();
    return ref.IsValid() && ref.SetStemLength(n);
}

bool STATE::SetFreeStemLength(int n)
{
    ItemRef ref = AsRef();
    return ref.IsValid() && ref.SetFreeStemLength(n);
}

NOTE STATE::PitchWord() const
{
    const ItemRef ref = CellRef();
    return ref.IsValid() ? ref.PitchWord() : NOTE();
}

const NOTE* STATE::PitchItem() const
{
    const ItemRef ref = CellRef();
    return ref.IsValid() ? ref.PitchItem() : nullptr;
}

int STATE::PitchedCount() const
{
    const ItemRef ref = CellRef();
    return ref.IsValid() ? ref.PitchedCount() : 0;
}

int STATE::StemUp() const
{
    const ItemRef ref = CellRef();
    // Without a valid reference the stem counts as up, so StemEndNoteStep then asks
    // HighestNoteStep.
    return ref.IsValid() ? ref.StemUp() : 1;
}

int STATE::StemLength() const
{
    const ItemRef ref = CellRef();
    return ref.IsValid() ? ref.StemLength() : 0;
}

int STATE::SignedStemLength() const
{
    const ItemRef ref = CellRef();
    return ref.IsValid() ? ref.SignedStemLength() : 0;
}

const ITM* STATE::StemTipItem() const
{
    ItemRef ref = CellRef();
    // ToStemTip moves this local reference, and a failed move gives null rather than the item it
    // began from.
    if (!ref.IsValid() || !ref.ToStemTip())
        return nullptr;
    return ref.Item();
}

int STATE::CellMainItemOffset() const
{
    const LNK* cell = Cell();
    return cell ? ::CellMainItemOffset(cell) : 0;
}

int STATE::CellStaveStepSum() const
{
    const LNK* cell = Cell();
    return cell ? ::CellStaveStepSum(cell, ClefBeforeCell(), KeyValue()) : 0;
}

Span STATE::CellStaveStepRange() const
{
    const LNK* cell = Cell();
    return cell ? ::CellStaveStepRange(cell, ClefBeforeCell(), KeyValue()) : Span {};
}

int STATE::AverageStaveStep(const NOTE* items, int n) const
{
    if (items == nullptr || n <= 0)
        return 0;
    // One clef and key, those of the cursor's cell, serve for the whole array, wherever its items
    // come from.
    const CLEF clef = ClefBeforeCell();
    const ValuePair key = KeyValue();
    int sum = 0;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (ItemIsNote(&items[i]) || ItemIsGrace(&items[i])) {
            sum += ItemStaveStep(&items[i], clef, key);
            ++count;
        }
    }
    // Items that are neither notes nor grace notes are left out of both sum and count. The
    // division truncates toward zero: steps 3 and 4 give 7 / 2 = 3, steps -3 and -4 give -3.
    return count == 0 ? 0 : sum / count;
}

int STATE::StemEndNoteStep() const
{
    return StemUp() == 1 ? HighestNoteStep() : LowestNoteStep();
}

ItemHandle STATE::MakeState() const
{
    ItemHandleContext context;
    context.clef = ClefBeforeCell();
    context.key = KeyValue();
    context.strand = current_;
    context.stave = stave_;
    context.staveType = StaveType();
    context.spare = 0;
    context.staveFlags = StaveFlags();
    context.timePosition = timePosition_;
    context.cellIndex = CellIndex();
    context.tailJoin = CurrentTimeCursor().TailJoinWithLineEnds();
    context.partStaveFlags = PartStaveFlags();
    context.pool = StringPool();
    context.percussion = StavePercussionMap();
    return ItemHandle(AsRef(), context);
}

ItemHandle STATE::MakeStateFromScore() const
{
    ItemHandle handle = MakeState();
    handle.ref = CurrentItemCursor().HeadRef();
    handle.context.pool = score_ ? &score_->Texts().Pool() : nullptr;
    return handle;
}

ItemHandle STATE::FirstItemState() const
{
    ItemHandle handle = MakeState();
    handle.ref.ToMainItem();
    return handle;
}

int STATE::StaveStepAt(int i) const
{
    ItemHandle handle = MakeState();
    // A 0 also stands for an invalid reference or an index that can't be reached, so it doesn't by
    // itself prove a step of 0.
    if (!handle.ref.IsValid() || !ItemRefToIndex(handle.ref, i))
        return 0;
    return handle.StaveStep();
}

int STATE::ItemHeightAt(int i) const
{
    ItemHandle handle = MakeState();
    if (!handle.ref.IsValid() || !ItemRefToIndex(handle.ref, i))
        return 0;
    return ItmHeight(handle.ref.Item(), handle.context.clef, handle.context.key);
}

