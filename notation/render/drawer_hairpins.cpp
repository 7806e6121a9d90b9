// CScoreDrawer: crescendo and diminuendo hairpins, single or double, with
// the dynamics at their ends and in their middle.
#include "notation/render/score_drawer.h"

#include "notation/cursor/hairpin_words.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/model/item_glyphs.h"
#include "notation/model/item_tests.h"

#include <algorithm>

namespace {


// The music symbol of a hairpin's dynamic level 0-7 (the font keeps its
// dynamics in level order).
unsigned DynamicSymbol(int level)
{
    // The mask keeps the level within 0 to 7, so the codes run from 66 to 73. None of them is 0,
    // which leaves 0 free to mean "no dynamic" in the functions below.
    return 66u + static_cast<unsigned>(level & 7);
}

// The start (end) item of a hairpin in the cell, or null.
const ITM* HairpinItemIn(const LNK* cell, bool end)
{
    // The first match in the cell's list wins. The pointer refers into the cell itself, so it is
    // valid only as long as the cell is.
    for (const CPT* n = cell; n != nullptr; n = n->next)
        if (ItemIsHairpin(&n->item.word) && (HairpinIsEnd(&n->item.word) != 0) == end)
            return &n->item;
    return nullptr;
}

// The callers read shape 0 as opening and 1 as closing. From 2 on the hairpin is double: 2 opens
// and then closes, while other values close first.
int ShapeOf(const NOTE& w)
{
    return static_cast<int>(hairpin::shape.Get(w.w));
}

} // namespace

// A line break inside a hairpin counts as well as a cell holding a hairpin item, because the part
// on that line has to be drawn when its end is reached.
bool CScoreDrawer::DrawHairpinAtCursor(const STATE& cursor, DrawPosition p)
{
    if (!cursor.HasHairpin() && !(cursor.AtLineBreak() && cursor.CurrentTimeCursor().InHairpin()))
        return false;
    // Bit 2 of the high word of the drawer's option word (the music-window options).
    if ((options_.musicWindowOptions & 4u) == 0)
        return false;
    return DrawHairpinFromCell(cursor, p);
}

// The position passed on must belong to the end of the part drawn. At a line break p is already
// there; at a start cell it is moved forward by the time distance to the end. A cell holding only
// an end item returns false, as it starts no drawing.
bool CScoreDrawer::DrawHairpinFromCell(const STATE& cursor, DrawPosition p)
{
    if (cursor.AtLineBreak() && cursor.CurrentTimeCursor().InHairpin()) {
        STATE start(cursor);
        start.Seek(CellHasHairpinStart, 0x2111);
        return DrawHairpinAtEnd(start, cursor, p);
    }
    if (cursor.HasHairpinStart()) {
        STATE end(cursor);
        end.Seek(CellHasHairpinEnd, 0x2211);
        return DrawHairpinAtEnd(cursor, end, MovePositions(p, end.TimePosition() - cursor.TimePosition()));
    }
    return false;
}

bool CScoreDrawer::DrawHairpinAtEnd(const STATE& startCursor, const STATE& endCursor, DrawPosition endPos)
{
    const int u = metrics_.UnitX();
    int startTime = startCursor.TimePosition();
    int endTime = endCursor.TimePosition();
    DrawPosition start = endPos;
    // The start is worked out backwards from the end position. This has to come before startTime
    // may be set to -1 below, or the distance would be wrong.
    start.x -= metrics_.PositionsToX(endTime - startTime);

    const ITM* startItem = HairpinItemIn(startCursor.Cell(), false);
    const ITM* endItem = HairpinItemIn(endCursor.Cell(), true);
    STATE origin(startCursor);
    if (startItem == nullptr) {
        // The hairpin comes from an earlier line: its start item gives the shape.
        origin = endCursor;
        origin.Seek(CellHasHairpinStart, MoveBackward | MoveStepFirst | MoveCurrentStrandOnly);
        startItem = HairpinItemIn(origin.Cell(), false);
        if (startItem == nullptr)
            return false;
        // From here on a negative startTime marks a hairpin that began on an earlier line. The
        // cursor origin then holds its true start, while startCursor still marks where this line's
        // part begins.
        startTime = -1;
    }
    // A hairpin open at the line's end: its end dynamic belongs to its end.
    const bool openEnd = endItem == nullptr;
    // The true end is sought further on so that the middle of a double hairpin is computed from
    // its whole length. Only endTime changes; endPos stays at this line's end. openEnd was set
    // beforehand, so finding the item doesn't bring its dynamic onto this line.
    if (endItem == nullptr) {
        STATE ahead(endCursor);
        ahead.Seek(CellHasHairpinEnd, MoveForward | MoveInclusive | MoveCurrentStrandOnly);
        endItem = HairpinItemIn(ahead.Cell(), true);
        endTime = endItem ? ahead.TimePosition() : endTime;
    }
    ItemHandle handle = origin.MakeState();
    handle.ref.StepTo(ItemIsHairpin);
    // The wedge stands at the height its start item is placed at, moved
    // clear of the stave and of the notes it runs under (the wedge reaches a
    // step either side, its dynamics hang above it), on the line its stave's
    // dynamics share on this system.
    const int v = metrics_.UnitY();
    int raise = ItemPosition(handle, endPos).y - line_.staveCentreY;
    if (v > 0) {
        const STATE& from = startItem != nullptr && startTime >= 0 ? startCursor : endCursor;
        raise = -HairpinStep(from, endTime, handle) * v;
    }
    // Both ends get the same shift, which keeps the wedge level. A step of 8 with a unit of 4
    // gives -32, that is 32 higher.
    start.y += raise;
    endPos.y += raise;
    CPen* oldPen = nullptr;
    CBrush* oldBrush = nullptr;
    COLORREF oldText = 0;
    if (!SelectStrandColours(
            startCursor.CurrentStrand(), ItemColourKind(handle, 6), &oldPen, &oldBrush, &oldText))
        return false;

    const NOTE sw = startItem->word;
    const unsigned startSym
        = hairpin::option7.Get(sw.w) ? DynamicSymbol(static_cast<int>(hairpin::level.Get(sw.w))) : 0;
    const unsigned middleSym
        = hairpin::option3.Get(sw.w) ? DynamicSymbol(static_cast<int>(hairpin::middle.Get(sw.w))) : 0;
    unsigned endSym = 0;
    if (endItem != nullptr && !openEnd && hairpin::option7.Get(endItem->word.w))
        endSym = DynamicSymbol(static_cast<int>(hairpin::level.Get(endItem->word.w)));
    const int shape = ShapeOf(sw);
    // Only this line's part of the hairpin is drawn: a start on an earlier line draws no start dynamic.
    const unsigned shownStart = startTime < 0 ? 0u : startSym;
    // A dynamic of its own in the start cell: the wedge opens after it.
    if (shownStart == 0 && startTime >= 0) {
        for (const CPT* node = startCursor.Cell(); node != nullptr; node = node->next) {
            const int code = ItemIsDynamic(&node->item.word) ? SymbolGlyph(&node->item.word) : 0;
            if (code == 0)
                continue;
            // The start moves past the part of the symbol that extends right of its origin, plus a
            // third of a unit. The maximum with 0 keeps a symbol lying wholly to the left from
            // pulling the start backwards. Only the first dynamic with a glyph is considered.
            const CPoint at = JustifiedPosition(start);
            const CRect r = SymbolRectAt(static_cast<unsigned>(code), 0, at);
            start.offset += std::max(0, r.right - at.x) + u / 3;
            break;
        }
    }
    if (shape < 2) {
        DrawSingleHairpin(start, endPos, shape == 0, shownStart, endSym);
    } else {
        const int drawnStart = startTime < 0 ? origin.TimePosition() : startTime;
        const int shownFrom = startCursor.TimePosition();
        // The middle is taken from the hairpin's full duration, not from this line's part.
        // Starting at 10, ending at 40 and shown from 20, it is 25. The line for middle.x agrees:
        // 10 + 40 - 2 * 20 = 10 positions, halved to 5 after the shown start. Halving last keeps
        // the half position of an odd sum.
        const int m = (drawnStart + endTime) / 2;
        const int odd = (drawnStart + endTime) % 2;
        DrawPosition middle = start;
        middle.x = start.x + metrics_.PositionsToX(drawnStart + endTime - 2 * shownFrom) / 2;
        const bool firstOpening = shape == 2;
        if (m + odd + 1 < endTime && shownFrom < m - 1) {
            DrawDoubleHairpin(start, middle, endPos, firstOpening, shownStart, middleSym, endSym);
        } else if (m + odd + 1 < endTime) {
            // The middle falls at or before the beginning of this part, give or take a position,
            // so only the second wedge remains, in the opposite direction to the first.
            const bool near = JustifiedPosition(middle).x - JustifiedPosition(start).x <= u;
            DrawSingleHairpin(start, endPos, !firstOpening, near ? middleSym : 0u, endSym);
        } else {
            // Too little time follows the middle for a second wedge: with start 10 and end 12, m
            // is 11 and 12 < 12 fails. The first wedge then fills the width, and the middle
            // dynamic moves to its end if the two lie within a unit.
            const bool near = JustifiedPosition(endPos).x - JustifiedPosition(middle).x <= u;
            DrawSingleHairpin(start, endPos, firstOpening, shownStart, near ? middleSym : 0u);
        }
    }
    RestoreItemColours(oldPen, oldBrush, oldText);
    return true;
}

// Measures without drawing. The result is the shift that centres the symbol on the position; left
// and right are its edges relative to that point once centred. With the point at 100 and a box
// from 98 to 110, the shift is -4 and the edges are -6 and 6. Either pointer may be null.
int CScoreDrawer::DynamicAt(unsigned symbol, DrawPosition at, int* left, int* right)
{
    const CPoint point = JustifiedPosition(at);
    const CRect r = SymbolRectAt(symbol, 0, point);
    const int shift = point.x - (r.left + r.right) / 2;
    if (left)
        *left = r.left + shift - point.x;
    if (right)
        *right = r.right + shift - point.x;
    return shift;
}

void CScoreDrawer::DrawSingleHairpin(
    DrawPosition start, DrawPosition end, bool opening, unsigned startSymbol, unsigned endSymbol)
{
    const int u = metrics_.UnitX();
    const int v = metrics_.UnitY();
    const int u3 = u / 3;
    DrawPosition wedgeStart = start;
    DrawPosition wedgeEnd = end;
    int startShift = 0;
    int endShift = 0;
    if (startSymbol != 0) {
        int right = 0;
        startShift = DynamicAt(startSymbol, start, nullptr, &right);
        wedgeStart.offset += right + u3;
    }
    if (endSymbol != 0) {
        int left = 0;
        endShift = DynamicAt(endSymbol, end, &left, nullptr);
        wedgeEnd.offset += left - u3;
    }
    // If the dynamics leave less than three units for the wedge, both are dropped and it gets its
    // full length back. The test uses justified positions, since spacing on the page decides
    // whether there is room.
    if (JustifiedPosition(wedgeEnd).x - JustifiedPosition(wedgeStart).x < 3 * u) {
        startSymbol = endSymbol = 0;
        wedgeStart = start;
        wedgeEnd = end;
    }
    if (startSymbol != 0)
        DrawSymbol(startSymbol, 0, DrawPosition { start.x, start.y + v, start.offset + startShift });
    DrawHairpinWedge(wedgeStart, wedgeEnd, opening);
    if (endSymbol != 0)
        DrawSymbol(endSymbol, 0, DrawPosition { end.x, end.y + v, end.offset + endShift });
}

// The middle dynamic sits in a gap between two single hairpins. The halves receive ends that are
// already shortened, and 0 for the inner dynamic, so if one drops its outer dynamic for lack of
// room its wedge still doesn't run into the middle symbol.
void CScoreDrawer::DrawDoubleHairpin(DrawPosition start, DrawPosition middle, DrawPosition end,
    bool firstOpening, unsigned startSymbol, unsigned middleSymbol, unsigned endSymbol)
{
    const int u3 = metrics_.UnitX() / 3;
    const int v = metrics_.UnitY();
    DrawPosition firstEnd = middle;
    DrawPosition secondStart = middle;
    int middleShift = 0;
    if (middleSymbol != 0) {
        int left = 0;
        int right = 0;
        middleShift = DynamicAt(middleSymbol, middle, &left, &right);
        firstEnd.offset += left - u3;
        secondStart.offset += right + u3;
    }
    DrawSingleHairpin(start, firstEnd, firstOpening, startSymbol, 0);
    if (middleSymbol != 0)
        DrawSymbol(middleSymbol, 0, DrawPosition { middle.x, middle.y + v, middle.offset + middleShift });
    DrawSingleHairpin(secondStart, end, !firstOpening, 0, endSymbol);
}

bool CScoreDrawer::DrawHairpinWedge(DrawPosition start, DrawPosition end, bool opening)
{
    const int u = metrics_.UnitX();
    const int v = metrics_.UnitY();
    // Wedges under one and a half units are left out: with a unit of 10, anything below 15. This
    // width is measured before justification, unlike the test in DrawSingleHairpin.
    if ((end.x + end.offset) - (start.x + start.offset) < 3 * u / 2)
        return false;
    const DrawPosition wide = opening ? end : start;
    const DrawPosition narrow = opening ? start : end;
    const DrawPosition top { wide.x, wide.y - v, wide.offset };
    const DrawPosition bottom { wide.x, wide.y + v, wide.offset };
    const int t = LineThickness();
    // The open side is two vertical units high, one above and one below the line. Both strokes are
    // passed from start to end in either direction, so the points are swapped for a closing wedge.
    if (opening) {
        DrawSlantedLineAt(narrow, top, t, 4);
        DrawSlantedLineAt(narrow, bottom, t, 4);
    } else {
        DrawSlantedLineAt(top, narrow, t, 4);
        DrawSlantedLineAt(bottom, narrow, t, 4);
    }
    return true;
}
