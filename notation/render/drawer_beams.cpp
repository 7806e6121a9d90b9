// CScoreDrawer: beamed groups of notes, grace notes and rhythm slashes: the
// stems of every note, the primary beam joining the stem tips of the end
// notes, the secondary beams of levels 2 to 4 and the beam stubs of notes
// that carry more beams than both neighbours. The formatting passes settled
// which notes are joined, the stem directions and lengths; this only reads
// them.
#include "notation/render/score_drawer.h"

#include "notation/render/drawer_shared.h"

#include "fontlib/msfont.h"
#include "notation/cursor/beam_line.h"
#include "notation/cursor/mplt_info.h"
#include "notation/cursor/state.h"
#include "notation/model/item_tests.h"
#include "notation/render/beam_geometry.h"

#include <cmath>
#include <cstdlib>

namespace {


// Gives the cell's stored horizontal offset, in tenths of a unit, for BeamNoteOffset. It is read
// from the cell's main item as a signed 16-bit value, so a raw 0xFFFB counts as -5. A missing cell
// or missing info gives 0, meaning no shift.
int InfoOffsetOf(const STATE& c)
{
    const LNK* cell = c.Cell();
    if (cell == nullptr)
        return 0;
    ItemRef ref = ItemRef::OfCell(cell);
    ref.ToMainItem();
    const ItemInfo* info = ref.Info();
    return info ? static_cast<std::int16_t>(infofield::nOffset.Get(info->w1)) : 0;
}

// The note, grace note or chord symbol a beam counts at the cursor (null: none).
const NOTE* BeamedItem(const STATE& c, bool grace)
{
    const LNK* cell = c.Cell();
    if (cell == nullptr)
        return nullptr;
    ItemRef ref = ItemRef::OfCell(cell);
    if (grace) {
        if (!ref.StepTo(ItemIsGrace))
            return nullptr;
        const NOTE* w = ref.Word();
        const ItemInfo* info = ref.Info();
        // Acciaccaturas and grace notes with sty1 set don't count towards a beam. Null makes the
        // scans treat the cell as empty, so such a note neither starts a run nor breaks one.
        if (ItemIsAcciaccatura(w) || (info && infofield::sty1.Get(info->w1) != 0))
            return nullptr;
        return w;
    }
    if (ref.StepTo(ItemIsNote) || ref.StepTo(ItemIsChordSymbol))
        return ref.Word();
    return nullptr;
}

// Reports whether the cursor really moved, by comparing cell indexes. FindBeamRunEnd relies on
// this to leave its backward loop when no earlier cell can be reached.
bool StepBackOne(STATE& c)
{
    const int index = c.CellIndex();
    c.StepBack(MoveCurrentStrandOnly);
    return c.CellIndex() != index;
}

} // namespace

// The count starts at typ 4: typ 4 gives one beam, typ 5 two and typ 7 four. Shorter counts don't
// go negative, and null gives 0, so the result of BeamedItem can be passed in unchecked.
int BeamCount(const NOTE* w)
{
    if (w == nullptr)
        return 0;
    const int typ = static_cast<int>(field::typ.Get(w->w));
    return typ >= 4 ? typ - 3 : 0;
}

// Converts tenths of a unit to whole drawing units, rounding halves away from zero so that left
// and right shifts are symmetric. With unit 5, 7 tenths make 35, then 40 / 10 = 4, and -7 tenths
// give -4. The product is formed in 64 bits to avoid overflow.
int RoundTenths(int tenths, int unit)
{
    const long long p = static_cast<long long>(tenths) * unit;
    const long long q = (std::llabs(p) + 5) / 10;
    return static_cast<int>(p < 0 ? -q : q);
}

// The vector's y is a second horizontal amount, not a height: it goes into offset, and p.y stays
// as it was. BeamNoteOffset fills its vectors in that sense.
DrawPosition PlusVect(DrawPosition p, const C2Vect& v)
{
    p.x += v.x;
    p.offset += v.y;
    return p;
}

// Height at x on the straight line through both points. From (0, 100) to (40, 120), x = 10 gives
// 100 + 20 * 10 / 40 = 105. An x beyond the ends is extrapolated, not clamped, and a vertical line
// returns first.y to avoid dividing by zero.
int InterpolateY(DrawPosition first, DrawPosition last, int x)
{
    if (last.x == first.x)
        return first.y;
    return first.y
        + static_cast<int>(static_cast<long long>(last.y - first.y) * (x - first.x) / (last.x - first.x));
}

// Both cursors are compared on a's current strand; b's own current strand plays no part.
bool ScoreCursorsAtSameCell(const STATE& a, const STATE& b)
{
    const int strand = a.CurrentStrand();
    return a.StrandCellIndex(strand) == b.StrandCellIndex(strand);
}

// Tests the cell at from itself, then moves on up to and including last. The output cursor is
// written only on success, so a caller must not use it after false.
bool FindBeamRunStart(int level, STATE& run, const STATE& from, const STATE& last, bool grace)
{
    STATE c(from);
    while (true) {
        if (BeamCount(BeamedItem(c, grace)) >= level) {
            run = c;
            return true;
        }
        if (c.CellIndex() >= last.CellIndex() || !drawer::StepOn(c))
            return false;
    }
}

// Extends the run while the notes carry at least level beams. With beam counts 2, 2, 1, 2 at level
// 2, a run from the first note ends at the second. Cells without a beamed item don't stop it, but
// outside grace groups a multiplet boundary does, which splits the secondary beams there.
bool FindBeamRunEnd(int level, STATE& runEnd, const STATE& runStart, const STATE& last, bool grace)
{
    STATE c(runStart);
    STATE end(runStart);
    while (c.CellIndex() < last.CellIndex()) {
        STATE next(c);
        if (!drawer::StepOn(next))
            break;
        if (next.CellIndex() < last.CellIndex() || next.CellIndex() == last.CellIndex()) {
            const NOTE* w = BeamedItem(next, grace);
            if (w != nullptr && BeamCount(w) < level)
                break;
            if (!grace && next.AtMultipletBoundary())
                break;
        }
        c = next;
        end = c;
        if (c.CellIndex() == last.CellIndex())
            break;
    }
    // The walk may have ended on cells without a beamed item. Stepping back puts the end on a real
    // note, so the beam doesn't stick out past its last stem; runStart is the limit.
    while (end.CellIndex() > runStart.CellIndex() && BeamedItem(end, grace) == nullptr)
        if (!StepBackOne(end))
            break;
    runEnd = end;
    return true;
}

// Scales a font measure by the ratio of the vertical unit to the font's cell height: 3 with a unit
// of 8 and a cell of 6 gives 4. The division truncates, and without a usable cell height the value
// is returned unscaled.
int CScoreDrawer::ScaledFontThickness(int t) const
{
    const int cell = musicFont_ ? musicFont_->mfFontCellHeight() : 0;
    return cell > 0 ? t * metrics_.UnitY() / cell : t;
}

int CScoreDrawer::ScaledFontLength(int length) const
{
    const int cell = musicFont_ ? musicFont_->mfFontCellWidth() : 0;
    return cell > 0 ? length * metrics_.UnitX() / cell : length;
}

int CScoreDrawer::DrawBeamGroup(STATE& first, STATE& last, DrawPosition bar)
{
    if (first.CellIndex() >= last.CellIndex() || musicFont_ == nullptr)
        return 0;
    if (last.OnChordStave() && !last.IsFlaggedTypeCStave())
        return 0;
    CPen* oldPen = nullptr;
    CBrush* oldBrush = nullptr;
    COLORREF oldText = 0;
    // Nothing has been drawn yet if this fails. Once it succeeds, control must reach
    // RestoreItemColours below, so don't add an early return in between.
    if (!SelectStrandColours(first.CurrentStrand(), GroupNumberClass(first), &oldPen, &oldBrush, &oldText))
        return 0;
    const std::uint32_t mask = Mask(0);
    const ItemHandle a = first.MakeState();
    const ItemHandle b = last.MakeState();
    const BeamLine line(a, b, false);
    const bool stems = (mask & 0xCu) != 0;
    // This call also draws the two end stems and their marks, and does so even when the span is
    // zero.
    DrawPosition firstPos = BeamGroupEnds(first, last, bar);
    // A group the formatter did not make valid has no beam line: its ends only.
    if (line.span != 0) {
        const DrawPosition lastPos = CellItemPosition(b, CursorItemPosition(last, bar));
        const DrawPosition firstTip = StemTip(a, firstPos);
        const DrawPosition lastTip = StemTip(b, lastPos);
        if (stems)
            DrawPrimaryBeam(line, firstTip, lastTip);
        // Called whatever the stem bits say, because it tests the mask itself and may still have
        // marks to draw.
        DrawInnerStems(first, last, line, bar);
        if (stems)
            DrawSecondaryBeams(first, last, line, firstTip, lastTip);
    }
    RestoreItemColours(oldPen, oldBrush, oldText);
    return 1;
}

// Uses the stem length the item stores, or a fixed 5 for a chord symbol; other items give length
// 0, leaving p unchanged. Heights grow downwards, so a stem of length 7 pointing up with a unit of
// 4 moves the tip to p.y - 28.
DrawPosition CScoreDrawer::StemTip(const ItemHandle& note, DrawPosition p) const
{
    const NOTE* w = note.ref.Word();
    int length = 0;
    if (w && ItemIsChordSymbol(w))
        length = 5;
    else if (w && (ItemIsNote(w) || ItemIsGrace(w)))
        length = static_cast<int>(infofield::tLen.Get(note.ref.Info()->w1));
    const int v = metrics_.UnitY();
    p.y += note.StemUp() == 1 ? -length * v : length * v;
    return p;
}

DrawPosition CScoreDrawer::BeamGroupEnds(const STATE& first, const STATE& last, DrawPosition bar)
{
    const std::uint32_t mask = Mask(0);
    DrawPosition firstPos;
    // The last note is handled before the first, so that firstPos holds the first note's position
    // when the loop ends. Reversing the list would return the wrong end.
    for (const STATE* c : { &last, &first }) {
        STATE copy(*c);
        ItemHandle h = copy.MakeState();
        h.ref.ToMainItem();
        const DrawPosition p = CellItemPosition(h, CursorItemPosition(copy, bar));
        const NoteContext ctx = StemContext(h);
        if ((mask & 0xCu) != 0)
            DrawStem(ctx, p);
        if ((mask & 0x20u) != 0 && ctx.MarkCount() > 0)
            DrawMarks(ctx, p, copy.StaveIndex(), line_.staveCentreY);
        firstPos = p;
    }
    return firstPos;
}

NoteContext CScoreDrawer::InnerStemContext(const ItemHandle& note, const BeamLine& line) const
{
    // The inner stems end on the straight line between the two end stems,
    // whatever length the note itself stores.
    NoteContext ctx = StemContext(note);
    const ITM* item = note.ref.Item();
    // Without a line to measure against, the note keeps its own stored stem values.
    if (item == nullptr || line.span == 0)
        return ctx;
    const int u = metrics_.UnitY();
    const BeamStemContext beam = line.NoteContext(*item, note.context.timePosition, note.StaveStep(), u);
    ctx.stemLength = beam.length;
    ctx.scale = beam.scale;
    ctx.direction = beam.up;
    ctx.headShape = beam.headShape;
    ctx.smallHead = beam.small;
    ctx.smallSet = beam.noteFlag;
    ctx.longerStem = 0;
    return ctx;
}

// Covers only the notes strictly between the ends: the cursor moves on once before the loop and
// stops short of last. BeamGroupEnds has already drawn the end stems.
void CScoreDrawer::DrawInnerStems(
    const STATE& first, const STATE& last, const BeamLine& line, DrawPosition bar)
{
    const std::uint32_t mask = Mask(0);
    const bool grace = line.graceBeam != 0;
    STATE c(first);
    if (!drawer::StepOn(c))
        return;
    while (c.CellIndex() < last.CellIndex()) {
        if (BeamedItem(c, grace) != nullptr) {
            ItemHandle h = c.MakeState();
            // The handle must rest on the item the beam counts. In a grace group the cell's main
            // item would give the wrong stem and position.
            if (grace)
                h.ref.StepTo(ItemIsGrace);
            else
                h.ref.ToMainItem();
            const DrawPosition p = CellItemPosition(h, CursorItemPosition(c, bar));
            const NoteContext ctx = InnerStemContext(h, line);
            if ((mask & 0xCu) != 0)
                DrawStem(ctx, p);
            if ((mask & 0x20u) != 0 && ctx.MarkCount() > 0)
                DrawMarks(ctx, p, c.StaveIndex(), line_.staveCentreY);
        }
        if (!drawer::StepOn(c))
            break;
    }
}

void CScoreDrawer::DrawPrimaryBeam(const BeamLine& line, DrawPosition firstTip, DrawPosition lastTip)
{
    if (musicFont_ == nullptr)
        return;
    const bool grace = line.graceBeam != 0;
    const int t = ScaledFontThickness(musicFont_->mfBeamThickness(grace ? 1 : 0));
    if (grace) {
        const int ox = SymbolOrigin(101, 2).x;
        firstTip.offset -= ox;
        lastTip.offset -= ox;
    }
    // The placement code tells DrawSlantedLineAt how the thickness lies about the line: 8 for
    // stems down, 0 for stems up. With stems up, both ends also move right by a symbol width,
    // chosen per end because either note may be small. A startStemUp other than 0 or 1 draws no
    // beam.
    int placement = 8;
    if (line.startStemUp == 1) {
        placement = 0;
        const unsigned code = grace ? 101u : 4u;
        firstTip.offset += SymbolWidth(code, line.StartIsSmall() ? 2u : 0u);
        lastTip.offset += SymbolWidth(code, line.EndIsSmall() ? 2u : 0u);
    } else if (line.startStemUp != 0) {
        return;
    }
    DrawSlantedLineAt(firstTip, lastTip, t, placement);
}

// Distance of a note from the group's first note: x from the time positions, y from the difference
// of the stored offsets. Offsets of 5 and -3 with a unit of 10 give 8 tenths, hence 8. It is
// relative because DrawBeamSegment adds it to the first stem tip.
C2Vect CScoreDrawer::BeamNoteOffset(const STATE& note, const STATE& first) const
{
    const int u = metrics_.UnitX();
    return C2Vect(metrics_.PositionsToX(note.TimePosition() - first.TimePosition()),
        RoundTenths(InfoOffsetOf(note) - InfoOffsetOf(first), u));
}

// For beam counts 2, 2, 1, 2, level 2 gives one segment over the first two notes and a stub on the
// fourth. The scan resumes one cell after a run's end, so no note is used twice at one level.
void CScoreDrawer::DrawSecondaryBeams(
    const STATE& first, const STATE& last, const BeamLine& line, DrawPosition firstTip, DrawPosition lastTip)
{
    const bool grace = line.graceBeam != 0;
    for (int level = 2; level <= 4; ++level) {
        STATE scan(first);
        bool found = false;
        while (true) {
            STATE runStart(scan);
            if (!FindBeamRunStart(level, runStart, scan, last, grace))
                break;
            STATE runEnd(runStart);
            FindBeamRunEnd(level, runEnd, runStart, last, grace);
            const bool smallStart = runStart.HasNoteWithSty1();
            if (ScoreCursorsAtSameCell(runStart, runEnd)) {
                DrawPartialBeam(runStart, level, BeamNoteOffset(runStart, first), firstTip, lastTip, line);
            } else {
                DrawBeamSegment(level, firstTip, lastTip, BeamNoteOffset(runStart, first),
                    BeamNoteOffset(runEnd, first), smallStart, runEnd.HasNoteWithSty1(), line);
            }
            found = true;
            if (runEnd.CellIndex() >= last.CellIndex())
                break;
            scan = runEnd;
            if (!drawer::StepOn(scan))
                break;
        }
        // A note with enough beams for a higher level would have been found at this one too, so
        // the remaining levels can be skipped.
        if (!found)
            break;
    }
}

void CScoreDrawer::DrawPartialBeam(const STATE& note, int level, C2Vect offset, DrawPosition firstTip,
    DrawPosition lastTip, const BeamLine& line)
{
    if (musicFont_ == nullptr)
        return;
    const bool grace = line.graceBeam != 0;
    const int s = ScaledFontLength(musicFont_->mfTickLength(grace ? 1 : 0));
    bool right = true;
    // Join states 1 and 2 fix the stub's side, right and left. Otherwise the beat decides: typ 5
    // gives value 4, so a note at time 8 in the bar (8 % 8 = 0) points right to its partner, and
    // one at 12 points left. The test for value <= 0 prevents a remainder by zero.
    const int join = note.TailJoinState();
    if (join == 1) {
        right = true;
    } else if (join == 2) {
        right = false;
    } else {
        const NOTE* w = BeamedItem(note, grace);
        const int typ = w ? static_cast<int>(field::typ.Get(w->w)) : 4;
        const int value = 128 >> typ;
        right = value <= 0 || note.TimeInBar() % (2 * value) == 0;
    }
    const bool small = note.HasNoteWithSty1();
    const C2Vect end(offset.x + (right ? s : -s), offset.y);
    DrawBeamSegment(level, firstTip, lastTip, offset, end, small, small, line);
}

// Draws one piece of beam parallel to the primary one. The two tips give only the slope; the
// offsets, both counted from the first tip, say where the piece begins and ends. A stub may
// therefore have an end to the left of its start.
int CScoreDrawer::DrawBeamSegment(int level, DrawPosition firstTip, DrawPosition lastTip, C2Vect startOffset,
    C2Vect endOffset, bool smallStart, bool smallEnd, const BeamLine& line)
{
    if (firstTip.x == lastTip.x || musicFont_ == nullptr)
        return 0;
    const bool grace = line.graceBeam != 0;
    const int t = ScaledFontThickness(musicFont_->mfBeamThickness(grace ? 1 : 0));
    const int g = ScaledFontThickness(musicFont_->mfBeamGap(grace ? 1 : 0));
    int startAdjust = 0;
    int endAdjust = 0;
    if (grace) {
        const int ox = SymbolOrigin(101, 2).x;
        startAdjust -= ox;
        endAdjust -= ox;
    }
    int placement = 0;
    int step = 0;
    if (line.startStemUp == 0) {
        placement = 8;
        step = -1;
    } else if (line.startStemUp == 1) {
        placement = 0;
        step = 1;
        const unsigned code = grace ? 101u : 4u;
        startAdjust += SymbolWidth(code, smallStart ? 2u : 0u) - 1;
        endAdjust += SymbolWidth(code, smallEnd ? 2u : 0u) - 1;
    } else {
        return 0;
    }
    // Further levels stack from the stem tips towards the heads. With thickness 4 and gap 2, level
    // 3 lies 12 lower for stems up and 12 higher for stems down.
    const int dy = step * (t + g) * (level - 1);
    firstTip.y += dy;
    lastTip.y += dy;
    DrawPosition from = PlusVect(firstTip, startOffset);
    DrawPosition to = PlusVect(firstTip, endOffset);
    // PlusVect copied the first tip's height, which is right only at the first note. Both ends get
    // their height from the slope here, by x alone; the offsets don't affect it.
    from.y = InterpolateY(firstTip, lastTip, from.x);
    to.y = InterpolateY(firstTip, lastTip, to.x);
    from.offset += startAdjust;
    to.offset += endAdjust;
    DrawSlantedLineAt(from, to, t, placement);
    return 1;
}
