// Where the systems of a page stand: each system goes down from its place in
// the page plan as far as the music reaching above its top stave (high
// ledger-line notes, their stems and accidentals, tempo marks over them)
// needs, so that nothing of it leaves the page or meets the system above;
// the room comes from the page's free depth under its last system.
#include "notation/render/score_drawer.h"

#include "notation/render/drawer_shared.h"

#include "notation/cursor/item_handle.h"
#include "notation/cursor/state.h"
#include "notation/document/score.h"
#include "notation/model/item_tests.h"

#include <algorithm>
#include <vector>

namespace {
constexpr int kNoReach = 1 << 20;
constexpr int kTempoReachUp = 8; // a tempo mark's beat note and figures over its anchor
} // namespace

int CScoreDrawer::LineMusicReach(int line, int stave, bool above) const
{
    ::Score* score = DrawnScore();
    if (score == nullptr || line < 0)
        return above ? -kNoReach : kNoReach;
    const int end = metrics_.LastPositionOfLine(line);
    int best = above ? -kNoReach : kNoReach;
    for (int strand = 0; strand < score->PartCount(); ++strand) {
        if (StaveOfStrand(strand) != stave)
            continue;
        STATE c(score, strand);
        if (line > 0)
            c.MoveToLine(line, MoveCurrentStrandOnly);
        const auto [top, bottom] = NoteStepExtent(c, end);
        if (top >= bottom)
            best = above ? std::max(best, top) : std::min(best, bottom);
        if (!above)
            continue;
        // The tempo marks shown over the stave, where they are drawn.
        for (int guard = 0; guard < 4096 && c.LineIndex(MoveForward) == line; ++guard) {
            for (CPT* node = c.Cell(); node != nullptr; node = node->next) {
                if (!ItemIsTempo(&node->item.word))
                    continue;
                ItemHandle handle = c.MakeState();
                handle.ref = ItemRef(node);
                if (!handle.IsHidden())
                    best = std::max(best, TempoMarkStep(c, handle) + kTempoReachUp);
                break;
            }
            if (c.AtEndOfPart() || !drawer::StepOn(c))
                break;
        }
    }
    return best;
}

void CScoreDrawer::PlaceSystemsOfPage(int page)
{
    if (page < 0 || metrics_.HasLineShifts(page) || metrics_.Score() == nullptr)
        return;
    auto [first, last] = metrics_.LinesOfPage(page);
    if (metrics_.LineCount() > 0)
        last = std::min(last, metrics_.LineCount() - 1);
    const int staves = metrics_.StaveCount();
    const int u = metrics_.UnitY();
    if (first > last || staves <= 0 || u <= 0) {
        metrics_.SetLineShifts(page, {});
        return;
    }
    const int margin = 2 * u; // a space between the music and whatever is above it
    const int top = 0;
    const int bottom = staves - 1;
    // How far the music of a line reaches above its top stave's top line and
    // below its bottom stave's bottom line (device units, 0 when inside).
    auto reachAbove = [&](int n) {
        const int step = LineMusicReach(n, top, true);
        return step == -kNoReach ? 0 : std::max(0, step * u - metrics_.StaveDepth(top) / 2);
    };
    auto reachBelow = [&](int n) {
        const int step = LineMusicReach(n, bottom, false);
        return step == kNoReach ? 0 : std::max(0, -step * u - metrics_.StaveDepth(bottom) / 2);
    };
    std::vector<int> extra;
    int total = 0;
    int below = 0; // of the line before
    for (int n = first; n <= last; ++n) {
        const int need = reachAbove(n) + margin + (n == first ? 0 : below);
        const int room = n == first ? metrics_.LineSpace(1) : metrics_.ScoreGap();
        extra.push_back(std::max(0, need - room));
        total += extra.back();
        below = reachBelow(n) + margin;
    }
    // The room under the last system down to the footer.
    const int kind = page == 0 ? 0 : 1;
    const int floor = metrics_.PageDepth() - metrics_.FooterDepth(kind);
    const int lastBottom = metrics_.LineY(last, page) + metrics_.ScoreDepth() + std::max(metrics_.LineSpace(0), below);
    const int available = std::max(0, floor - lastBottom);
    std::vector<int> shifts;
    int shift = 0;
    for (const int e : extra) {
        // Where the page cannot give every system its room, each takes its
        // share of what there is.
        shift += total > available ? static_cast<int>(static_cast<long long>(e) * available / total) : e;
        shifts.push_back(shift);
    }
    metrics_.SetLineShifts(page, std::move(shifts));
}
