/*
 * Works out where a multiplet's bracket starts, ends and has its middle, relative to the asking
 * cursor. Two copies of the cursor go to the start and end items, then move inwards to the
 * outermost cells holding a note, rest or chord symbol; heights come from NoteOuterHeight plus the
 * bracket offsets. The result is built in a local value and copied out last, so a false return
 * leaves the output untouched.
 */
#include "notation/cursor/multiplet_geometry.h"

#include "notation/cursor/mplt_info.h"
#include "notation/cursor/state.h"
#include "notation/cursor/phrase_marks.h"

namespace {

// Bits of the second MPLTINFO word read here.
constexpr std::uint32_t kSideBit = 1u << 3;

int MpltKind(const MPLTINFO& info)
{
    return static_cast<int>((info.w2 >> 5) & 3u);
}

bool HoldsMultipletNote(const STATE& c)
{
    return c.HasNoteOrRest() || c.HasChordSymbol();
}

// 1 when the cell's item points its stem up (also for an item without a stem direction).
int StemUpFlag(const STATE& c)
{
    return c.StemUp() == 0 ? 0 : 1;
}

} // namespace

bool MultipletBracketGeometry(const STATE& cursor, MultipletGeometry* out)
{
    if (out == nullptr || cursor.GetScore() == nullptr)
        return false;
    // The closing cell may already have multiplet state 0, so it is accepted separately, but only
    // with the cursor exactly on the cell.
    const bool atEnd = cursor.CellOffset() == 0 && cursor.AtMultipletEnd();
    if (cursor.MultipletState() == 0 && !atEnd)
        return false;
    constexpr int one = MoveCurrentStrandOnly;
    STATE first(cursor);
    if (!first.AtMultipletStart())
        first.StepToMultipletStart(one);
    STATE last(cursor);
    if (!last.AtMultipletEnd())
        last.StepToMultipletEnd(one);
    const ITM* startItem = CellMultipletStartItem(first.Cell());
    const ITM* endItem = CellMultipletEndItem(last.Cell());
    if (startItem == nullptr || endItem == nullptr)
        return false;
    const MPLTINFO startInfo = startItem->info;
    const MPLTINFO endInfo = endItem->info;

    const int lastIndex = last.CellIndex();
    while (!HoldsMultipletNote(first) && first.CellIndex() < lastIndex) {
        const int index = first.CellIndex();
        first.StepForward(one);
        // A step that leaves the index unchanged would repeat forever, so it ends the walk.
        if (first.CellIndex() == index)
            break;
    }
    while (!HoldsMultipletNote(last) && last.CellIndex() > first.CellIndex()) {
        const int index = last.CellIndex();
        last.StepBack(one);
        if (last.CellIndex() == index)
            break;
    }
    if (!HoldsMultipletNote(first) || !HoldsMultipletNote(last))
        return false;

    MultipletGeometry g;
    // Number, side and kind come from the end item's record; the start record supplies only its
    // own bracket offset.
    g.number = MpltFirstNumber(&endInfo);
    g.side = (endInfo.w2 & kSideBit) != 0 ? 1 : 0;
    g.kind = MpltKind(endInfo);
    g.firstStemUp = StemUpFlag(first);
    g.lastStemUp = StemUpFlag(last);
    g.firstTailJoin = first.TailJoinState();
    g.lastTailJoin = last.TailJoinState();
    g.smallEnd = (last.OnChordStave() || last.HasNoteWithSty1()) ? 1 : 0;

    const int startHeight = MpltOffset(&startInfo) + NoteOuterHeight(first, g.side, 0);
    const int endHeight = MpltOffset(&endInfo) + NoteOuterHeight(last, g.side, 0);
    // The two flags differ: the start needs both an upward stem and a bracket above, the end needs
    // just one of them.
    g.start = { first.TimePosition() - cursor.TimePosition(), startHeight,
        (g.firstStemUp != 0 && g.side == 1) ? 1 : 0 };
    g.end = { last.TimePosition() - cursor.TimePosition(), endHeight,
        (g.lastStemUp != 0 || g.side == 1) ? 1 : 0 };
    // Integer halving sets the middle's shift flag only when both ends have it: (1 + 0) / 2 is 0.
    g.middle = { (g.start.x + g.end.x) / 2, (g.start.y + g.end.y) / 2, (g.start.offset + g.end.offset) / 2 };
    *out = g;
    return true;
}
