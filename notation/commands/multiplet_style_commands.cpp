/*
 * Sets the bracket style or digit side of the multiplets in the view's selection. A command id
 * becomes a callback, and both kinds of callback end in one shared edit routine that is given a
 * range function. That function is called first without applying, to learn whether there is
 * anything to change, and a second time to write. Layout and repaint follow only after a write.
 */
#include "notation/commands/multiplet_style_commands.h"

#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/mplt_info.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/cursor/state.h"
#include "notation/cursor/strand_scope.h"
#include "notation/formatting/multiplets.h"
#include "notation/model/item_tests.h"

#include <algorithm>

namespace {

// Mask and shift describe the same two bits and must change together: style 2 is stored as 2 << 5
// = 0x40 and reads back as 2.
constexpr std::uint32_t kMultipletStyleMask = 0x60u;
constexpr int kMultipletStyleShift = 5;

// The multiplets of the range are formatted again (their brackets placed)
// and the lines laid out; the views repaint from the range's first line.
void MultipletStyleRelayout(EditView& view, BLOC& range, int line)
{
    const RangeSnapshot before(range);
    FormatMultiplets(range);
    // The layout has to start from the range as it was, wherever the formatting left its cursors.
    range.Restore(before);
    int first = -1;
    const bool relaid = ReformatAfterEdit(view, range, &first);
    InvalidateFromChange(view, range, relaid, first >= 0 ? std::min(first, line) : line);
    range.Restore(before);
}

// Test run, then the real run and the layout, between BeginEdit and EndEdit.
template <typename Run>
EditResult MultipletStyleEdit(EditView& view, Run run)
{
    const EditSnapshot snapshot = BeginEdit(view);
    BLOC& range = view.Selection();
    // Read before the runs and the layout, which may move the cursors or the line breaks.
    const int line = range.Start().LineCounter();
    EditResult result = EditResult(false).SetBeep(true);
    if (run(range, false)) {
        const RangeSnapshot before(range);
        run(range, true);
        range.Restore(before);
        MultipletStyleRelayout(view, range, line);
        result = EditResult(true);
    }
    EndEdit(view, snapshot);
    view.ResyncOtherViews();
    view.ShowCaret();
    return result;
}

} // namespace

int MultipletBracketStyleOf(const MPLTINFO& info)
{
    return static_cast<int>((info.w2 & kMultipletStyleMask) >> kMultipletStyleShift);
}

void SetMultipletBracketStyleOf(MPLTINFO* info, int style)
{
    // The old bits are cleared before the new ones go in, and the second mask keeps an oversized
    // style out of the neighbouring bits: 4 << 5 = 0x80 is masked to 0.
    info->w2 = (info->w2 & ~kMultipletStyleMask)
        | ((static_cast<std::uint32_t>(style) << kMultipletStyleShift) & kMultipletStyleMask);
}

bool SetMultipletBracketOnRange(BLOC& range, int style, bool apply)
{
    return ForEachMultipletMarker(
        range, apply, [style](MPLTINFO* info) { SetMultipletBracketStyleOf(info, style); });
}

EditResult SetMultipletBracket(EditView& view, int style)
{
    const EditResult result = MultipletStyleEdit(
        view, [style](BLOC& range, bool apply) { return SetMultipletBracketOnRange(range, style, apply); });
    if (result.IsOk())
        view.SetMultipletBracketDefault(style);
    return result;
}

EditResult ToggleMultipletDigitSide(EditView& view)
{
    return MultipletStyleEdit(view, [](BLOC& range, bool apply) { return ToggleMultipletFlags(range, apply); });
}

int MultipletStyleOfCommand(int id)
{
    switch (id) {
    case kCmdMultipletNoBracket:
        return kMultipletDigitOnly;
    case kCmdMultipletSquareBracket:
        return kMultipletSquare;
    case kCmdMultipletRoundBracket:
        return kMultipletRound;
    default:
        return -1;
    }
}

EditCallback MultipletStyleCommandCallback(int id)
{
    const int style = MultipletStyleOfCommand(id);
    // Style 0 is a real style (digit only), so only a negative value means "no bracket command".
    if (style >= 0)
        return [style](EditView& v) { return SetMultipletBracket(v, style); };
    if (id == kCmdMultipletDigitSide)
        return [](EditView& v) { return ToggleMultipletDigitSide(v); };
    return {};
}

bool MultipletStyleOwnTest(const EditView& /*view*/, int id)
{
    return id == kCmdMultipletDigitSide;
}
