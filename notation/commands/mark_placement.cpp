#include "notation/commands/mark_placement.h"

#include "notation/commands/edit_view.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/cursor/state.h"
#include "notation/score/stave_gaps.h"
#include "notation/model/cell_tests.h"
#include "notation/model/lnk.h"

#include <set>

namespace {

// Keeps the side a hairpin already has (above when its end lies above the
// stave's middle).
constexpr int kMarkKeepHairpinSide = 3;
// Keeps the side a phrase mark already has.
constexpr int kMarkKeepPhraseSide = -1;

} // namespace

bool PlaceMarksInRange(EditView& view, BLOC& range)
{
    STATE& start = range.Start();
    if (start.GetScore() == nullptr)
        return false;
    const RangeSnapshot snapshot(range);
    const int strands = start.StrandCount();
    const int endTime = range.End().TimePosition();
    bool placed = false;
    for (int strand = 0; strand < strands; ++strand) {
        STATE at = start;
        at.SelectStrand(strand);
        // A mark that began before the range and reaches into it.
        at.SeekClass(MoveBackward | MoveStepFirst | MoveStopMainBarline);
        const auto [low, high] = at.StaveExtent(StaveGaps());
        bool seenHairpin = false;
        bool beforeFirstMark = true; // a mark the walk starts inside is laid out once
        for (int guard = at.CellIndex(); guard < 1 << 30; ++guard) {
            const LNK* cell = at.Cell();
            if (cell == nullptr)
                break;
            // Each hairpin once: at its start, or at its end when it began
            // before the walk did.
            const bool hairpinStart = CellHasHairpinStart(cell) != 0;
            if (hairpinStart || (CellHasHairpin(cell) && !seenHairpin))
                placed = at.PlaceHairpin(strand, low, high, kMarkKeepHairpinSide) || placed;
            if (CellHasHairpin(cell))
                seenHairpin = true;
            const int role = CellPhraseRole(cell);
            if (role == 1 || (beforeFirstMark && role != 0))
                placed = view.RelayPhraseMarksAt(at, strand, kMarkKeepPhraseSide) || placed;
            if (role != 0)
                beforeFirstMark = false;
            if (at.TimePosition() > endTime || at.AtEndOfPart())
                break;
            const int index = at.CellIndex();
            at.StepForward(MoveCurrentStrandOnly);
            if (at.CellIndex() == index)
                break;
        }
    }
    range.Restore(snapshot);
    return placed;
}
