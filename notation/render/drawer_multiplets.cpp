// CScoreDrawer: the number of a multiplet with its square or curved bracket
// over or under the notes, drawn at the cell of its end item.
#include "notation/render/score_drawer.h"

#include "notation/cursor/mplt_info.h"
#include "notation/cursor/state.h"
#include "notation/render/beam_geometry.h"
#include "notation/cursor/multiplet_geometry.h"
#include "notation/cursor/move_flags.h"
#include "notation/render/layout_probe.h"

#include <algorithm>

namespace {

// y on the line from a to b at the x (plus offset) of p.
int BracketY(DrawPosition a, DrawPosition b, DrawPosition p)
{
    // Each offset is folded into x first, so a point given as x 100 with offset 6 lies at 106 on
    // the line.
    const DrawPosition from { a.x + a.offset, a.y, 0 };
    const DrawPosition to { b.x + b.offset, b.y, 0 };
    return InterpolateY(from, to, p.x + p.offset);
}

} // namespace

// Turns the cursor's raw bracket geometry, whose offsets are in units, into places around p. When
// there is no geometry it returns false and leaves g untouched.
bool CScoreDrawer::PlaceMultipletBracket(const STATE& cursor, DrawPosition p, MultipletGeometry& g)
{
    MultipletGeometry raw;
    if (!MultipletBracketGeometry(cursor, &raw))
        return false;
    const int u = metrics_.UnitX();
    g = raw;
    g.start = MovePositions(RaisePosition(p, raw.start.y), raw.start.x);
    g.start.offset += raw.start.offset * u;
    g.end = MovePositions(RaisePosition(p, raw.end.y), raw.end.x);
    g.end.offset += raw.end.offset * u;
    if (raw.smallEnd != 0)
        g.end.offset += SymbolWidth(4, 2) - u;
    g.middle = { (g.start.x + g.end.x) / 2, (g.start.y + g.end.y) / 2, (g.start.offset + g.end.offset) / 2 };
    // Replaces whatever bow height the raw geometry brought along.
    g.bowHeight = 2 * metrics_.UnitY();
    return true;
}

// The cursor must stand on the cell that holds the multiplet's end item, and p is that cell's
// place. A kind other than 1 or 2 gets the number alone.
bool CScoreDrawer::DrawMultipletBracket(const STATE& cursor, DrawPosition p)
{
    if (CellMultipletEndItem(cursor.Cell()) == nullptr)
        return false;
    if (cursor.OnChordStave() && !cursor.IsFlaggedTypeCStave())
        return false;
    MultipletGeometry g;
    g.Clear();
    if (!PlaceMultipletBracket(cursor, p, g))
        return false;
    const int u = metrics_.UnitX();
    const int v = metrics_.UnitY();
    const bool rhythm = cursor.OnChordStave();
    const ItemHandle item = cursor.MakeState();
    // The number is a mark of the multiplet, not of its last note.
    const ProbeScope probed(probe_, DrawnKind::kSymbol);
    DrawPosition numberPoint = rhythm ? RhythmStavePosition(item, g.middle) : g.middle;
    numberPoint = RaisePosition(numberPoint, -1);
    if (!rhythm) {
        // The number (with its bracket) stands clear of the multiplet's
        // heads, stems and rests on its side, a step away.
        STATE first(cursor);
        if (!first.AtMultipletStart())
            first.StepToMultipletStart(MoveCurrentStrandOnly);
        // The pair holds the highest and the lowest step, counted upwards from the stave's centre;
        // a first below the second means nothing was found, and no shift is made.
        const std::pair<int, int> notes = NoteStepExtent(first, cursor.TimePosition());
        const int v1 = metrics_.UnitY();
        const CRect box = SymbolRectAt(47u + static_cast<unsigned>(g.number % 10), 0, POINT { 0, 0 });
        int shift = 0;
        if (notes.first >= notes.second && !box.IsRectEmpty()) {
            // Device y grows downwards, so above the notes only a negative shift counts. With the
            // centre at 200, a unit of 4 and the highest step 5, the limit is 200 - 24 = 176; a
            // number whose bottom is at 183 moves by -7, one already clear by 0.
            if (g.side == 1)
                shift = std::min(0, line_.staveCentreY - (notes.first + 1) * v1 - (numberPoint.y + box.bottom));
            else
                shift = std::max(0, line_.staveCentreY - (notes.second - 1) * v1 - (numberPoint.y + box.top));
        }
        numberPoint.y += shift;
        // Number and bracket take the same shift, which keeps the slope and the gap between them.
        g.start.y += shift;
        g.end.y += shift;
        g.middle.y += shift;
    }
    int w = 0;
    // The number comes first because its width, returned in w, sets where the bow or the bracket's
    // gap ends.
    DrawNumber(g.number, 1, u, numberPoint, &w);
    const bool above = g.side == 1;
    if (g.kind == 2) {
        DrawPosition from = g.middle;
        DrawPosition to = g.middle;
        from.x -= u;
        to.x += w + u / 2;
        from.y += above ? -v : v;
        to.y = from.y;
        DrawBow(from, to, g.bowHeight, g.side, g.bowRatio, 1);
    } else if (g.kind == 1) {
        const int t = LineThickness();
        DrawPosition start = g.start;
        DrawPosition end = g.end;
        DrawPosition left { g.middle.x - u / 2, g.middle.y, g.middle.offset };
        DrawPosition right { g.middle.x + w, g.middle.y, g.middle.offset };
        if (rhythm) {
            start = RhythmStavePosition(item, start);
            end = RhythmStavePosition(item, end);
            left = RhythmStavePosition(item, left);
            right = RhythmStavePosition(item, right);
        }
        // The gap's ends had the middle's height; taking it from the line between start and end
        // keeps both halves on one slope.
        left.y = BracketY(start, end, left);
        right.y = BracketY(start, end, right);
        DrawSlantedLineAt(start, left, t, 4);
        DrawSlantedLineAt(end, right, t, 4);
        // The hooks turn towards the notes: with v at 4, 8 down from a bracket above and 8 up from
        // one below.
        const int hook = (above ? 2 : -2) * v;
        DrawWideLineAt(start, DrawPosition { start.x, start.y + hook, start.offset }, t, 0);
        DrawWideLineAt(end, DrawPosition { end.x, end.y + hook, end.offset }, t, 2);
    }
    return true;
}
