// The view's bracket style for new multiplets: bits 4 (square) and 5
// (round) of the drawer's music-window options; neither is the digit alone.
#include "notation/shell/sxw_view.h"

#include "notation/commands/multiplet_style_commands.h"
#include "notation/model/display_options.h"
#include "notation/render/score_drawer.h"

namespace {

constexpr std::uint16_t kViewSquareBracketBit = 0x10;
constexpr std::uint16_t kViewRoundBracketBit = 0x20;

} // namespace

int CSxwView::MultipletBracketDefault() const
{
    const std::uint16_t options = drawer_->Options().musicWindowOptions;
    if ((options & kViewSquareBracketBit) != 0)
        return kMultipletSquare;
    if ((options & kViewRoundBracketBit) != 0)
        return kMultipletRound;
    return kMultipletDigitOnly;
}

void CSxwView::SetMultipletBracketDefault(int style)
{
    DisplayOptions options = drawer_->Options();
    std::uint16_t bits = options.musicWindowOptions & ~(kViewSquareBracketBit | kViewRoundBracketBit);
    if (style == kMultipletSquare)
        bits |= kViewSquareBracketBit;
    else if (style == kMultipletRound)
        bits |= kViewRoundBracketBit;
    options.musicWindowOptions = bits;
    drawer_->SetOptions(options);
}
