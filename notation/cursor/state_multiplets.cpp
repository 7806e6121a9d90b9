// STATE: the multiplet around the position: its end item's information,
// bracket side and placement, the room left in it, and the placing of its
// bracket along the extreme notes of its chords.
#include "notation/cursor/bloc.h"
#include "notation/cursor/cursor_services.h"
#include "notation/cursor/internal/bracket_line_fit.h"
#include "notation/cursor/mplt_info.h"
#include "notation/cursor/state.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"

#include <algorithm>

namespace {

// Answers questions about the multiplet around the position and computes where its bracket goes.
// The side and placement queries share one lookup, which sends an item cursor to the multiplet's
// end cell and copies the record found there. Placing the bracket trims a range to the notes
// inside the multiplet, measures the extreme heights of its chords and writes offsets into the
// records of both the start and the end item.
constexpr BitField kBracketAbove { 3, 1 };
constexpr BitField kPlacement { 5, 2 };

// Stores a bracket height as the signed offset of the record (magnitude in
// bits 8-15, its sign given by the bracket side, bit 3); heights on the
// other side of the notes become 0.
void StoreHeight(MPLTINFO* info, bool above, int height)
{
    info->w2 = kBracketAbove.Set(info->w2, above ? 1u : 0u);
    // With the bracket above, a height of 7 is stored as 7. With it below, -8 is stored as 8,
    // while 3 gives -3 and is clamped to 0.
    MpltSetOffsetMagnitude(info, std::clamp(above ? height : -height, 0, 255));
}

} // namespace

bool STATE::MultipletInfoAt(MPLTINFO* out) const
{
    // A position without multiplet state still counts when it stands exactly on a cell that ends a
    // multiplet. With an offset pending it is already past that cell, and the answer is no.
    if (MultipletState() == 0 && !(CellOffset() == 0 && AtMultipletEnd()))
        return false;
    ItemCursor c = CurrentItemCursor();
    if (!c.MoveToMultipletEnd())
        return false;
    const ITM* end = CellMultipletEndItem(c.Cell());
    if (end == nullptr)
        return false;
    if (out)
        *out = end->info;
    return true;
}

int STATE::MultipletBracketAbove() const
{
    MPLTINFO info;
    // 0 means either a bracket below or no multiplet; callers that must tell them apart need
    // MultipletInfoAt.
    return MultipletInfoAt(&info) ? static_cast<int>(kBracketAbove.Get(info.w2)) : 0;
}

int STATE::MultipletEndPlacement() const
{
    MPLTINFO info;
    return MultipletInfoAt(&info) ? static_cast<int>(kPlacement.Get(info.w2)) : 0;
}

bool STATE::MultipletHasRoomFor(int t) const
{
    const ItemCursor c = CurrentItemCursor();
    const int length = c.MultipletRealSpan(0);
    const int soFar = c.MultipletTimeSoFar();
    // An exact fill is accepted only when something already stands before the position. With a
    // length of 48, 24 fits after 24, but 48 at the very start is refused.
    return soFar + t < length || (soFar + t == length && soFar > 0);
}

bool STATE::MultipletIsEmptyHere(bool* empty) const
{
    // The return value says whether there is a multiplet here; emptiness goes through the pointer,
    // which stays unwritten on false.
    if (MultipletState() == 0 && !(CellOffset() == 0 && AtMultipletEnd()))
        return false;
    if (empty)
        *empty = CurrentItemCursor().MultipletIsEmpty();
    return true;
}

bool STATE::PlaceMultipletBracket(bool apply)
{
    if (CellOffset() != 0 || !AtMultipletEnd())
        return false;
    BLOC range(*this);
    STATE& start = range.Start();
    STATE& end = range.End();
    start.StepToMultipletStart(MoveCurrentStrandOnly);
    // Both items are fetched before the seeks below, which may move the range ends off the cells
    // that carry the multiplet's records.
    ITM* startItem = const_cast<ITM*>(CellMultipletStartItem(start.Cell()));
    ITM* endItem = const_cast<ITM*>(CellMultipletEndItem(Cell()));
    if (startItem == nullptr || endItem == nullptr)
        return false;
    const bool above = kBracketAbove.Get(endItem->info.w2) != 0;
    const int placement = static_cast<int>(kPlacement.Get(endItem->info.w2));
    start.Seek(CellHasNoteOrChordSymbol, MoveForward | MoveInclusive | MoveCurrentStrandOnly);
    end.Seek(CellHasNoteOrChordSymbol, MoveBackward | MoveInclusive | MoveCurrentStrandOnly);
    // The inward seeks pass each other when nothing lies between them. The start must hold a
    // pitched note or chord because stem and height are taken from it.
    if (STATE::ComparePosition(start, end) > 0 || !start.HasPitchedNoteOrChord())
        return false;
    const int firstUp = start.StemUp();
    const int lastUp = end.StemUp();
    int startHeight = 0;
    int endHeight = 0;
    if (OnChordStave()) {
        // Only the first stem counts here. Values pointing away from the bracket's side, -3 above
        // and 3 below, are stored as 0.
        startHeight = endHeight = above ? (firstUp ? 7 : -3) : (firstUp ? 3 : -8);
    } else {
        CursorServices& services = ActiveCursorServices();
        const int side = above ? 1 : 0;
        const int startExtreme = services.ChordExtremeHeight(start, side, 0);
        const int endExtreme = services.ChordExtremeHeight(end, side, 0);
        cursorfit::LineFit fit;
        STATE w = start;
        for (;;) {
            if (w.HasPitchedNoteOrChord())
                fit.Add(w.TimePosition(), services.ChordExtremeHeight(w, side, 0));
            // Tested after the cell is added, so the end chord enters the fit even when start and
            // end coincide.
            if (STATE::ComparePosition(w, end) >= 0)
                break;
            const int index = w.CellIndex();
            w.StepForward(MoveCurrentStrandOnly);
            if (w.CellIndex() == index)
                break;
        }
        const int first = fit.At(start.TimePosition());
        const int last = fit.At(end.TimePosition());
        if (fit.Count() < 3) {
            startHeight = first - startExtreme;
            endHeight = last - endExtreme;
            // Placement 1 moves the bracket one step further out when a stem at either end points
            // to its side.
            if (placement == 1 && !above && (!firstUp || !lastUp)) {
                --startHeight;
                --endHeight;
            }
            if (placement == 1 && above && (firstUp || lastUp)) {
                ++startHeight;
                ++endHeight;
            }
        } else {
            // Three or more chords get a level bracket at the outermost end of the fitted line.
            // Above, with ends 6 and 9 and a start extreme of 4, the start offset is 9 - 4 = 5.
            const int level = above ? std::max(first, last) : std::min(first, last);
            startHeight = level - startExtreme;
            endHeight = level - endExtreme;
        }
    }
    MPLTINFO startInfo = startItem->info;
    MPLTINFO endInfo = endItem->info;
    StoreHeight(&startInfo, above, startHeight);
    StoreHeight(&endInfo, above, endHeight);
    // Compared before anything is written, so a call without apply serves as a dry run with the
    // same answer.
    const bool changed = !(startInfo == startItem->info) || !(endInfo == endItem->info);
    if (apply) {
        startItem->info = startInfo;
        endItem->info = endInfo;
    }
    return changed;
}
