#include "notation/commands/spacing_compress.h"

#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/cursor/state.h"
#include "notation/cursor/move_flags.h"

namespace {

// The cursor back on its cell with its positions taken afresh.
void CompressReseat(STATE& cursor)
{
    const CursorPosition position = cursor.Position();
    cursor.MoveToStart(position.strand);
    cursor.GoTo(position);
}

} // namespace

EditResult CompressRangeSpace(EditView& view, BLOC& range, bool invalidate)
{
    if (range.Start().GetScore() == nullptr)
        return EditResult(false);
    const std::uint32_t flags = range.Flags();
    range.ScopeAllStrands();
    // The measure: the space the range could give up, less what it lacks
    // where its items are already cramped. Negative: the command fails
    // silently and nothing changes.
    {
        STATE m = range.Start();
        const int from = m.TimePosition();
        const int bound = range.End().TimePosition();
        long measure = 0;
        for (int guard = m.StrandCount() * (range.End().CellIndex() + 2) + 8; guard > 0; --guard) {
            if (m.TimePosition() > from) {
                if (m.TimePosition() > bound)
                    break;
                measure += m.NearestDistance(MoveBackward, kAllStrands);
            }
            const int position = m.TimePosition();
            m.StepForward(0);
            if (m.TimePosition() <= position || m.AtEndOfPart())
                break;
        }
        if (measure < 0) {
            range.SetFlagWord(flags);
            return EditResult(false);
        }
    }
    const RangeSnapshot before(range);
    view.HideCaret();

    // Every time point after the range's start up to its end gives up the
    // space before it that no strand needs (the gap the items before it
    // leave over); the end comes nearer by what was taken.
    STATE w = range.Start();
    const int from = w.TimePosition();
    int bound = range.End().TimePosition();
    int removed = 0;
    for (int guard = w.StrandCount() * (range.End().CellIndex() + 2) + 8; guard > 0; --guard) {
        if (w.TimePosition() > from) {
            if (w.TimePosition() > bound)
                break;
            w.CompleteOffsets(0);
            const int taken = w.SpareSpace(MoveBackward, true);
            removed += taken;
            bound -= taken;
        }
        const int position = w.TimePosition();
        w.StepForward(0);
        if (w.TimePosition() <= position || w.AtEndOfPart())
            break;
    }

    range.Restore(before);
    CompressReseat(range.Start());
    CompressReseat(range.End());
    range.RewindWorking();
    if (removed > 0) {
        ReformatAfterEdit(view, range, nullptr);
        // The whole view: the lines after the bars move up and may change.
        if (invalidate)
            view.SendViewHint(kHintRepaintAll, 0, true);
        range.Restore(before);
        CompressReseat(range.Start());
        CompressReseat(range.End());
        range.RewindWorking();
    }
    CompressReseat(view.CaretCursor());
    view.ShowCaret();
    view.ResyncOtherViews();
    range.SetFlagWord(flags);
    return EditResult(true);
}

EditResult CompressBlockSpace(EditView& view)
{
    const EditSnapshot snapshot = BeginEdit(view);
    const EditResult result = CompressRangeSpace(view, view.Selection(), true);
    EndEdit(view, snapshot);
    return result;
}
