// CScoreDrawer: the lines that marks outside a stave share across a system.
// The dynamics and hairpins of a stave stand on one line under it (or over
// it), as low as the lowest of them must go to stand clear of the stave and
// of the notes; the chord names over a stave stand on one line as high as
// the highest of them must go. Each mark's own need is found as before
// (ClearMarkStep); the line is the furthest of them on its system.
#include "notation/render/score_drawer.h"

#include "notation/render/drawer_shared.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/item_handle.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_glyphs.h"
#include "notation/model/item_tests.h"

#include <algorithm>
#include <climits>

namespace {

// A sung part has its words under the stave: its dynamics and hairpins go
// over it.
bool WordsBelowStave(const ScoreLayout* score, int stave)
{
    return score != nullptr && stave >= 0 && score->Structure().StaveLyricCount(stave, 0) > 0;
}

// A hairpin's extent around its middle: its wedge a step either side, its
// dynamics hanging above.
constexpr int kHairpinReachUp = 3;
constexpr int kHairpinReachDown = 2;
// A dynamic's anchor stands a step under the line (a hairpin draws its own
// dynamics there).
constexpr int kDynamicLift = 1;
// No mark of the family on the line.
constexpr int kNoLine = INT_MIN;

} // namespace

int CScoreDrawer::StaveHalf(char staveType)
{
    const int lines = StaveLineCountOf(staveType);
    return lines > 0 ? lines - 1 : 1;
}

bool CScoreDrawer::MarkAbove(int stored, int reachUp, int reachDown, int half, bool above)
{
    // A stored place wholly above the top line keeps the mark above ...
    if (stored - reachDown > half)
        return true;
    // ... and one wholly below the bottom line below (a chord name so moved).
    if (stored + reachUp < -half)
        return false;
    return above;
}

bool CScoreDrawer::MarkShape(const ItemHandle& item, MarkFamily* family, int* up, int* down, bool* above) const
{
    const NOTE* w = item.ref.Word();
    const int u = metrics_.UnitY();
    if (w == nullptr || u <= 0)
        return false;
    auto reach = [&](const CRect& r, POINT at) {
        *up = std::max(0, (at.y - r.top + u - 1) / u);
        *down = std::max(0, (r.bottom - at.y + u - 1) / u);
    };
    const POINT origin { 0, 0 };
    if (ItemIsDynamic(w)) {
        const int code = SymbolGlyph(w);
        if (code == 0)
            return false;
        reach(SymbolRectAt(static_cast<unsigned>(code), 0, origin), origin);
        // The glyph's cell holds a step of room over the letters.
        *up = std::max(0, *up - 1);
        *above = WordsBelowStave(metrics_.Score(), item.context.stave);
        *family = MarkFamily::kDynamics;
        return true;
    }
    if (ItemIsChordWord(w)) {
        // Chord names over a stave of notes; a chord-symbol stave sets its own.
        if (item.context.staveType == 'C')
            return false;
        const unsigned set = ItemInfoOf(w) != nullptr && infofield::sStyle1.Get(ItemInfoOf(w)->w2) != 0 ? 2u : 0u;
        const POINT at { 0, SymbolSize(123, set).cy / 2 };
        reach(SymbolRectAt(123, set, at), origin);
        *above = true;
        *family = MarkFamily::kChordNames;
        return true;
    }
    return false;
}

int CScoreDrawer::HairpinOwnStep(
    const STATE& from, int endTime, const ItemHandle& start, bool* above, int* floor) const
{
    const int v = metrics_.UnitY();
    const DrawPosition at { 0, line_.staveCentreY, 0 };
    const int stored = v > 0 ? (line_.staveCentreY - ItemPosition(start, at).y) / v : 0;
    *above = MarkAbove(stored, kHairpinReachUp, kHairpinReachDown, StaveHalf(start.context.staveType),
        WordsBelowStave(metrics_.Score(), start.context.stave));
    return ClearMarkStep(
        from, std::max(endTime, from.TimePosition()), stored, kHairpinReachUp, kHairpinReachDown, *above, floor);
}

int CScoreDrawer::HairpinStep(const STATE& from, int endTime, const ItemHandle& start) const
{
    bool above = false;
    int floor = 0;
    const int own = HairpinOwnStep(from, endTime, start, &above, &floor);
    const int line = line_.line >= 0 ? line_.line : from.LineIndex(MoveForward);
    const int shared = SharedMarkStep(line, start.context.stave, MarkFamily::kDynamics, above, own);
    // Under the stave no lower than the music of the stave below lets it.
    return above ? shared : std::max(shared, std::min(own, floor));
}

int CScoreDrawer::SharedMarkStep(int line, int stave, MarkFamily family, bool above, int fallback) const
{
    const auto further = [above](int a, int b) {
        if (a == kNoLine)
            return b;
        if (b == kNoLine)
            return a;
        return above ? std::max(a, b) : std::min(a, b);
    };
    ::Score* score = DrawnScore();
    if (score == nullptr || line < 0 || stave < 0)
        return fallback;
    const std::array<int, 4> key { line, stave, static_cast<int>(family), above ? 1 : 0 };
    if (keepMarkLines_) {
        const auto kept = markLines_.find(key);
        if (kept != markLines_.end())
            return further(kept->second, fallback);
    }
    const int u = metrics_.UnitY();
    int shared = kNoLine;
    for (int strand = 0; strand < score->PartCount() && u > 0; ++strand) {
        if (StaveOfStrand(strand) != stave)
            continue;
        STATE c = LineStartWalk(strand, line);
        const int first = c.CellIndex();
        const int limit = c.CurrentTimeCursor().StrandCellCount() + 1;
        for (int guard = 0; guard < limit; ++guard) {
            if (c.CellIndex() != first && c.AtLineBreak())
                break;
            if (family == MarkFamily::kDynamics) {
                // A hairpin from its start, or one that comes from an
                // earlier line from this line's first note.
                const bool carried = guard == 0 && !c.HasHairpinStart() && c.CurrentTimeCursor().InHairpin();
                if (c.HasHairpinStart() || carried) {
                    STATE from(c);
                    STATE origin(c);
                    if (carried) {
                        from.Seek(CellHasNoteRestOrGrace, MoveCurrentStrandOnly | MoveForward | MoveInclusive);
                        if (from.AtEndOfPart() || from.CellIndex() < c.CellIndex())
                            from = c;
                        origin.Seek(CellHasHairpinStart, MoveBackward | MoveStepFirst | MoveCurrentStrandOnly);
                    }
                    STATE end(c);
                    end.Seek(CellHasHairpinEnd, 0x2211);
                    ItemHandle start = origin.MakeState();
                    if (start.ref.StepTo(ItemIsHairpin)) {
                        bool side = false;
                        const int own = HairpinOwnStep(from, end.TimePosition(), start, &side);
                        if (side == above)
                            shared = further(shared, own);
                    }
                }
            }
            for (CPT* node = c.Cell(); node != nullptr; node = node->next) {
                ItemHandle item = c.MakeState();
                item.ref = ItemRef(node);
                MarkFamily kind = MarkFamily::kDynamics;
                int up = 0;
                int down = 0;
                bool side = false;
                if (!MarkShape(item, &kind, &up, &down, &side) || kind != family)
                    continue;
                const DrawPosition at { 0, line_.staveCentreY, 0 };
                const int stored = (line_.staveCentreY - ItemPosition(item, at).y) / u;
                side = MarkAbove(stored, up, down, StaveHalf(item.context.staveType), side);
                if (side != above)
                    continue;
                const int lift = family == MarkFamily::kDynamics ? kDynamicLift : 0;
                shared = further(shared, ClearMarkStep(c, c.TimePosition(), stored, up, down, side) + lift);
            }
            if (c.AtEndOfPart() || !drawer::StepOn(c))
                break;
        }
    }
    if (keepMarkLines_)
        markLines_[key] = shared;
    return further(shared, fallback);
}
