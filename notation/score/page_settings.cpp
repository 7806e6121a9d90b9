/*
 * Scales spacing and plan values by the vertical unit and derives edges and margins from the stave
 * and page widths.
 */
#include "notation/score/page_settings.h"

namespace {
// Values come from files: arithmetic on them wraps instead of overflowing.
std::int32_t Wrap(std::int64_t value)
{
    return static_cast<std::int32_t>(value);
}
} // namespace

void PageSettings::SetSpacingWord(int n, std::int32_t value)
{
    if (n < 2 || n > 5)
        return;
    spacing[static_cast<std::size_t>(n - 1)] = Wrap(std::int64_t { value } * VerticalUnit());
    if (n == 2 && spacing[1] > spacing[2])
        spacing[2] = spacing[1];
    if (n == 3 && spacing[1] > spacing[2])
        spacing[1] = spacing[2];
}

void PageSettings::SetPlanDepth(int i, std::int32_t value)
{
    if (i >= 0 && i < static_cast<int>(plan.size()))
        plan[static_cast<std::size_t>(i)] = Wrap(std::int64_t { value } * VerticalUnit());
}

void PageSettings::RecomputeMargins()
{
    const auto compute = [this] {
        rightEdge = Wrap(std::int64_t { leftMargin } + staveWidth);
        rightMargin = Wrap(std::int64_t { pageWidth } - rightEdge);
    };
    compute();
    // Page width 100, left margin 20 and stave width 90 give a right margin of -10; the left
    // margin drops to 10, and computing again gives right edge 100 and right margin 0.
    if (rightMargin < 0 && std::int64_t { leftMargin } + rightMargin >= 0) {
        leftMargin += rightMargin;
        compute();
    }
    unscaledStaveWidth = Wrap(std::int64_t { staveWidth } / (xScale == 0 ? 1 : xScale));
}
