// Bar lines of the score drawer: strokes and repeat dots, bar numbers, the
// repeat instructions above and below, control marks, the two halves of a
// bar line with a line or page break, and the brackets of endings.
#include "notation/render/score_drawer.h"

#include "fontlib/msfont.h"
#include "notation/cursor/item_handle.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/score/stave_kind.h"
#include "notation/model/barline_edits.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/render/colour_tables.h"
#include "notation/render/layout_probe.h"
#include "platform/gdi/cdc.h"

#include <algorithm>

namespace {
// Bits of the drawing mask Mask(0). Either of the two stroke bits is enough to draw strokes; the
// other mask covers bar numbers together with the repeat instructions.
constexpr std::uint32_t kMaskStrokes = 0x600;
constexpr std::uint32_t kMaskNumbers = 0x4000000;

std::uint32_t Bit(std::uint32_t w, int i)
{
    return (w >> i) & 1u;
}

// 4 both repeats, 3 repeat start, 2 repeat end or final, 1 double, 0 standard.
int BarShape(std::uint32_t w)
{
    // The repeat bits win over the style in the low two bits: 0xC gives 4, 0x4 gives 3, 0x3 gives
    // 2 and 0x1 gives 1, while a style of 2 without repeats counts as standard.
    const bool start = Bit(w, 2) != 0;
    const bool end = Bit(w, 3) != 0;
    if (start && end)
        return 4;
    if (start)
        return 3;
    if (end || (w & 3u) == 3)
        return 2;
    if ((w & 3u) == 1)
        return 1;
    return 0;
}

int StrokeCount(int shape)
{
    return shape == 4 ? 3 : (shape == 0 ? 1 : 2);
}

// A bar line that starts a repeat splits at a break (BarlineSplitRepeat): the
// end part without the repeat start (a double bar when it ends no repeat), the
// start part without the repeat end and marked as an extra bar line.
bool SplitBreakBarline(std::uint32_t w, std::uint32_t* endPart, std::uint32_t* startPart)
{
    const NOTE word(w);
    // A word that is no bar line skips the split, so these starting values are the result: the
    // whole word as end part and the null item as start part. DrawBreakBarlineStart tests for that
    // before it draws strokes.
    NOTE first(w);
    NOTE second(kNullItem);
    const bool split = WordKind(w) == kKindBarline && BarlineSplitRepeat(&word, &first, &second);
    *endPart = first.w;
    *startPart = second.w;
    return split;
}

// Gives the instruction drawn at the end of a bar, or 0. Codes 6 to 13 come in pairs that share
// the even symbol; the odd one of a pair also has a mark from MarkingBelow. Code 7 thus gives 6
// here and 1 there, while code 6 gives 6 and nothing.
int MarkingAbove(int code)
{
    if (code >= 2 && code <= 5)
        return code;
    if (code >= 6 && code <= 13)
        return code & ~1;
    return 0;
}

// The counterpart of MarkingAbove: codes 1 and 14 have this mark alone, the odd codes 7 to 13 have
// it besides the one above.
int MarkingBelow(int code)
{
    if (code == 1 || code == 7 || code == 9 || code == 11 || code == 13)
        return 1;
    return code == 14 ? 14 : 0;
}
} // namespace

// Converts a font measure to the drawing's scale by the ratio of UnitX to the font's cell width: 3
// at cell width 8 and UnitX 12 becomes 4. Without a usable cell width the value stays as it is,
// and the lower limit of 1 keeps a thin stroke from vanishing.
int CScoreDrawer::ScaledBarMetric(int value) const
{
    const int cell = musicFont_ != nullptr ? musicFont_->mfFontCellWidth() : 0;
    const int v = cell > 0 ? value * metrics_.UnitX() / cell : value;
    return std::max(v, 1);
}

// Strokes are numbered from right to left, and the offset is a stroke's right edge, since
// DrawBarline fills the width to its left. The examples below take UnitX 10, thick 4, thin 1 and
// gap 2. On failure the outputs are not touched.
bool CScoreDrawer::BarStroke(std::uint32_t word, int index, int* offset, int* width) const
{
    const int shape = BarShape(word);
    if (index < 0 || index >= StrokeCount(shape) || musicFont_ == nullptr)
        return false;
    const int x = metrics_.UnitX();
    const int thick = ScaledBarMetric(musicFont_->mfThickBarThickness());
    const int thin = ScaledBarMetric(musicFont_->mfThinBarThickness());
    const int gap = ScaledBarMetric(musicFont_->mfBarGap());
    struct Stroke {
        int offset, width;
    } s { x, thin };
    switch (shape) {
    case 1:
        // Right edges 10 and 7: the strokes cover 9 to 10 and 6 to 7, which leaves the gap of 2
        // between them.
        s = index == 0 ? Stroke { x, thin } : Stroke { x - thin - gap, thin };
        break;
    case 2:
        // The thick stroke covers 6 to 10 and the thin one 3 to 4.
        s = index == 0 ? Stroke { x, thick } : Stroke { x - thick - gap, thin };
        break;
    case 3:
        // Built from the position itself and not from UnitX: the thick stroke covers 0 to 4 and
        // the thin one 6 to 7.
        s = index == 0 ? Stroke { thick + gap + thin, thin } : Stroke { thick, thick };
        break;
    case 4:
        // The middle stroke has double thickness and covers 6 to 14; the thin ones cover 16 to 17
        // and 3 to 4, a gap away on both sides.
        s = index == 0 ? Stroke { x + thick + gap + thin, thin }
                       : (index == 1 ? Stroke { x + thick, 2 * thick } : Stroke { x - thick - gap, thin });
        break;
    default:
        break;
    }
    *offset = s.offset;
    *width = s.width;
    return true;
}

// Here p.y is the top of the stave. A negative line means the line of the present context;
// DrawBreakBarline names the next line instead, because stave shifts differ from line to line.
int CScoreDrawer::DrawBarline(std::uint32_t word, int stave, DrawPosition p, int line)
{
    if ((colours_.ItemFilter(0) & 1u) == 0 || musicFont_ == nullptr)
        return 0;
    const ScoreLayout* score = metrics_.Score();
    const int u = metrics_.UnitY();
    const int depth = metrics_.StaveDepth(stave);
    int top = p.y;
    int bottom = p.y + depth;
    const bool above = score != nullptr && score->Structure().BarLineJoinsPrevious(stave);
    const bool below = score != nullptr && score->Structure().BarLineJoinsNext(stave);
    if (above)
        top -= metrics_.StaveSpace(stave, 1);
    // Down to the next stave, as far as the line has moved it apart.
    if (below) {
        const int n = line >= 0 ? line : line_.line;
        // Only the difference of the two shifts lengthens the stroke: with this stave moved by 4
        // and the next by 10, it reaches 6 further down.
        bottom += metrics_.StaveSpace(stave, 0) + metrics_.StaveShift(n, stave + 1) - metrics_.StaveShift(n, stave);
    }
    const int lines = score != nullptr ? score->Structure().StaveLineCount(stave) : 5;
    // A percussion stave of fewer than three lines gets a longer stroke, unless the bar line joins
    // a neighbour and has its reach from there.
    if (!above && !below && score != nullptr && score->Structure().IsPercussionStave(stave) && lines < 3) {
        top -= 3 * u;
        bottom += 3 * u;
    }
    const int shape = BarShape(word);
    const auto stroke = [&](int offset, int width) {
        // One filled band left of its x, as wide as the stroke.
        const DrawPosition from { p.x, top, p.offset + offset };
        // Both ends are justified, but the band takes its left and right edges from the top end,
        // so the stroke stays upright.
        const CPoint a = JustifiedPosition(from);
        const CPoint b = JustifiedPosition(DrawPosition { p.x, bottom, p.offset + offset });
        FillBand(a.x - width, a.y, a.x, b.y);
        if (probe_ != nullptr && dc_ != nullptr) {
            // LPtoDP overwrites the point it is given, so a copy is converted for the probe.
            CPoint at = a;
            dc_->LPtoDP(&at);
            probe_->AddBarStroke(stave, at.x, width);
        }
    };
    const int count = StrokeCount(shape);
    // Kept for the repeat dots: the first stroke is the rightmost one, the last the leftmost.
    int firstOffset = 0;
    int lastOffset = 0;
    for (int i = 0; i < count; ++i) {
        int offset = 0;
        int width = 0;
        BarStroke(word, i, &offset, &width);
        stroke(offset, width);
        if (i == 0)
            firstOffset = offset;
        lastOffset = offset;
    }
    const bool repeatStart = Bit(word, 2) != 0;
    const bool repeatEnd = Bit(word, 3) != 0;
    if (repeatStart || repeatEnd) {
        const int gap = ScaledBarMetric(musicFont_->mfBarGap());
        // With an odd number of stave lines one runs through the middle and the dots stand one
        // unit above and below it; with an even number they stand two units away. A stave with no
        // lines is treated like an odd one.
        const int k = (lines % 2 == 1 || lines == 0) ? 1 : 2;
        const int middle = p.y + depth / 2;
        const auto dots = [&](int offset) {
            DrawSymbol(25, 0, DrawPosition { p.x, middle - k * u, p.offset + offset });
            DrawSymbol(25, 0, DrawPosition { p.x, middle + k * u, p.offset + offset });
        };
        if (repeatStart)
            dots(firstOffset + gap);
        if (repeatEnd) {
            CPoint origin;
            CSize size;
            musicFont_->mfSymbolGetInfo(25, 0, origin, size);
            // The symbol's own width is taken off as well, because these dots stand to the left of
            // the strokes; the start dots need just the gap.
            dots(lastOffset - gap - ScaledBarMetric(size.cx));
        }
    }
    return 1;
}

// Chooses the drawing path: a bar line with a break goes to the two break routines, one with a gap
// in its cell to DrawBarlineWithGap, and the others are drawn whole.
int CScoreDrawer::DrawBarlineItem(STATE& cursor, const ItemHandle& item, DrawPosition p)
{
    const NOTE* w = item.ref.Word();
    if (w == nullptr)
        return 0;
    if (ItemIsBarlineWithBreak(w)) {
        // The break routines take the cursor by reference, so they work on a copy and the caller's
        // cursor stays put. If the cell belongs to the line before, that line's end is not drawn
        // here and just the start part is.
        STATE copy = cursor;
        return CellBelongsToPreviousLine(copy) ? DrawBreakBarlineStart(copy, item, p)
                                               : DrawBreakBarline(copy, item, p);
    }
    if (cursor.CellAttribute() != 0)
        return DrawBarlineWithGap(cursor, item, p);
    return DrawBarlineParts(cursor, *item.ref.Item(), 0, p);
}

int CScoreDrawer::DrawBarlineWithGap(STATE& cursor, const ItemHandle& item, DrawPosition p)
{
    const ITM& barline = *item.ref.Item();
    std::uint32_t endPart = 0;
    std::uint32_t startPart = 0;
    // Nothing to split means the bar line is drawn whole as part 0; the result 0 tells this case
    // from the split one.
    if (!SplitBreakBarline(barline.word.w, &endPart, &startPart)) {
        DrawBarlineParts(cursor, barline, 0, p);
        return 0;
    }
    // The halves are drawn from copies of the item, so the score's own item keeps its word and
    // offset.
    ITM first = barline;
    first.word.w = endPart;
    DrawBarlineParts(cursor, first, 1, p);
    ITM second = barline;
    second.word.w = startPart;
    // The gap's width becomes the copy's offset, replacing the one it had. DrawBarlineParts
    // converts it to device units, and this moves the start part to the far side of the gap.
    ItemInfoSetOffset(&second.info, NoteWidthsToTenths(cursor.CellAttribute()));
    DrawBarlineParts(cursor, second, 2, p);
    return 1;
}

// Part 0 is a whole bar line, 1 the end half and 2 the start half of a split one; the word drawn
// is the one in the item passed in.
int CScoreDrawer::DrawBarlineParts(STATE& cursor, const ITM& barline, int part, DrawPosition p)
{
    const std::uint32_t w = barline.word.w;
    const int stave = cursor.StaveIndex();
    // Done before anything is drawn so that strokes, number and instructions move together.
    // DrawEnding finds its own positions and does not take this offset.
    p.offset += OffsetToDevice(ItemInfoOffset(&barline.info));
    if ((Mask(0) & kMaskStrokes) != 0)
        DrawBarline(w, stave, p);
    // Numbers and instructions belong to the first lined stave, so that they are not repeated on
    // the staves below it. An end half leaves them to its start half.
    if ((Mask(0) & kMaskNumbers) != 0 && IsFirstLinedStave(stave) && part != 1) {
        if (BarInfoShowsNumber(&barline.info))
            DrawBarNumber(cursor, p, 1, 0);
        if (field::drn.Get(w) != 0)
            DrawBarMarkings(w, part, p);
    }
    if (BarInfoBrktE(&barline.info))
        DrawEnding(cursor, barline);
    return 1;
}

int CScoreDrawer::DrawBreakBarline(STATE& cursor, const ItemHandle& item, DrawPosition p)
{
    if (DrawBreakBarlineEnd(cursor, item, p) == 0)
        return 0;
    const int line = line_.line;
    const int stave = cursor.StaveIndex();
    // The position is built anew from the next line's stave centre, since p belongs to the line
    // that ends here.
    DrawPosition next { 0, metrics_.StaveCentreY(line + 1, stave, area_.page), 0 };
    next = CursorItemPosition(cursor, next);
    next = ItemPosition(item, next);
    // The start part stands on the next line: what it draws there is that
    // line's, not a mark reaching across both lines.
    if (probe_ != nullptr)
        probe_->SetLine(line + 1);
    {
        const ProbeScope nextLine(probe_, DrawnKind::kBarline);
        DrawBreakBarlineStart(cursor, item, next, line + 1);
    }
    if (probe_ != nullptr)
        probe_->SetLine(line);
    // Returns the context to the line that ends, where the caller goes on drawing.
    SetLineContext(line, stave);
    return 1;
}

int CScoreDrawer::DrawBreakBarlineEnd(STATE& cursor, const ItemHandle& item, DrawPosition p)
{
    const ITM& barline = *item.ref.Item();
    const int stave = cursor.StaveIndex();
    std::uint32_t endPart = 0;
    std::uint32_t startPart = 0;
    SplitBreakBarline(barline.word.w, &endPart, &startPart);
    if ((Mask(0) & kMaskStrokes) != 0)
        DrawBarline(endPart, stave, p);
    if (BarInfoBrktE(&barline.info))
        DrawEnding(cursor, barline);
    // The instruction is read from the whole word, not from the end part. Only the mark above is
    // drawn here; DrawBreakBarlineStart draws the one below on the next line, so code 7 puts
    // symbol 6 at this line's end and symbol 1 at the next one's start.
    if ((Mask(0) & kMaskNumbers) != 0 && IsFirstLinedStave(stave))
        DrawMarkingAbove(barline.word.w, 1, p);
    // Bit 5 of the word asks for the mark and bit 6 chooses its symbol. It appears on the screen
    // only, once, under the last lined stave.
    if (IsScreenDrawer() && Bit(barline.word.w, 5) != 0 && IsLastLinedStave(stave))
        DrawControlMark(Bit(barline.word.w, 6) != 0 ? 5 : 1, stave, p);
    return 1;
}

int CScoreDrawer::DrawBreakBarlineStart(STATE& cursor, const ItemHandle& item, DrawPosition p, int line)
{
    const ITM& barline = *item.ref.Item();
    const int stave = cursor.StaveIndex();
    const int x = metrics_.UnitX();
    p = MovePositions(MoveRight(p, cursor.CellAttribute()), -cursor.CellOffset());
    if (cursor.HasTimeChange() || cursor.HasRestartTimeSignature()) {
        // Looks forward from the break, to get the signature that holds on the new line.
        const TIMESIG ts = cursor.TimeSignatureAt(MoveForward);
        const ITM* sign = cursor.FindItemInCell(ItemIsTimeChangeAny);
        const bool signAllowed = sign != nullptr && ItemInfoSty1(&sign->info) != 0;
        // Used when the cell holds no time change item, as can happen when only the restart
        // condition led here.
        int visibility = 2;
        if (sign != nullptr) {
            ItemHandle handle = item;
            // The handle is a copy of the bar line's with its reference turned to the sign, so the
            // class that decides the visibility is the sign's.
            handle.ref = ItemRef(const_cast<CPT*>(reinterpret_cast<const CPT*>(sign)));
            visibility = ItemColourKindByClass(handle);
        }
        DrawPosition q = p;
        q.y += metrics_.StaveDepth(stave) / 2;
        q.offset -= x / 3;
        const ProbeScope probed(probe_, DrawnKind::kSignature);
        DrawTimeSignatureColoured(ts, q, signAllowed, cursor.CurrentStrand(), visibility);
        // Makes room: the bar line, number and instruction that follow stand two columns further
        // right when a signature was drawn.
        p = MoveRight(p, 2);
    }
    p.offset += x / 3;
    std::uint32_t endPart = 0;
    std::uint32_t startPart = 0;
    SplitBreakBarline(barline.word.w, &endPart, &startPart);
    // The start part can be the null item, and then no stroke is drawn at the line's start; the
    // number and instruction still are.
    if (WordKind(startPart) == kKindBarline && (Mask(0) & kMaskStrokes) != 0)
        DrawBarline(startPart, stave, p, line);
    if ((Mask(0) & kMaskNumbers) != 0 && IsFirstLinedStave(stave)) {
        const ScoreLayout* score = metrics_.Score();
        const bool numberLineStarts
            = score != nullptr && (score->TuneFlags() & ScoreMusic::kTuneNumberLineStarts) != 0;
        if (numberLineStarts) {
            // Goes back into the margin: with a line margin of 4 this moves -3 columns. The tune's
            // option numbers the line start whatever the bar's own number flag says.
            DrawPosition q = MoveRight(p, 1 - metrics_.LineMargin(line_.line));
            q.offset -= 3 * x / 4;
            // The number is drawn with the clip lifted because it is placed in the margin; the
            // page width clip must be set again before further drawing.
            ClearClip();
            DrawBarNumber(cursor, q, 0, 2);
            ClipToPageWidth(0, 0);
        } else if (BarInfoShowsNumber(&barline.info)) {
            DrawBarNumber(cursor, p, 1, 0);
        }
        DrawMarkingBelow(barline.word.w, 2, p);
    }
    return 1;
}

int CScoreDrawer::DrawBarNumber(const STATE& cursor, DrawPosition p, int columns, int align)
{
    if ((colours_.ItemFilter(0) & 2u) == 0)
        return 0;
    const int n = cursor.DisplayBarNumber();
    p = RaisePosition(p, 3);
    p.offset += columns * metrics_.UnitX();
    if (align == 2) {
        int width = 0;
        // Measured with the same UnitX as DrawNumber uses below, so that a number with align 2
        // ends exactly at the position.
        NumberWidth(n, metrics_.UnitX(), &width);
        p.offset -= width;
    }
    return DrawNumber(n, 1, metrics_.UnitX(), p);
}

int CScoreDrawer::DrawBarMarkings(std::uint32_t word, int part, DrawPosition p)
{
    if (WordKind(word) != kKindBarline || field::drn.Get(word) == 0)
        return 0;
    int drawn = 0;
    // Part 1 gets the mark above alone, part 2 the one below alone, and part 0 both; the result is
    // nonzero if either was drawn.
    if (part != 2)
        drawn |= DrawMarkingAbove(word, part, p);
    if (part != 1)
        drawn |= DrawMarkingBelow(word, part, p);
    return drawn;
}

int CScoreDrawer::DrawMarkingAbove(std::uint32_t word, int /*part*/, DrawPosition p)
{
    const int code = MarkingAbove(static_cast<int>(field::drn.Get(word)));
    if (WordKind(word) != kKindBarline || code == 0 || (colours_.ItemFilter(0) & 4u) == 0)
        return 0;
    return DrawRepeatMark(code, RaisePosition(p, 3));
}

int CScoreDrawer::DrawMarkingBelow(std::uint32_t word, int /*part*/, DrawPosition p)
{
    const int code = MarkingBelow(static_cast<int>(field::drn.Get(word)));
    if (WordKind(word) != kKindBarline || code == 0 || (colours_.ItemFilter(0) & 4u) == 0)
        return 0;
    return DrawRepeatMark(code, RaisePosition(p, 3));
}

int CScoreDrawer::DrawControlMark(int symbol, int stave, DrawPosition p)
{
    if (ShowControlBracketsMask() == 0)
        return 0;
    p.offset += metrics_.UnitX() - 1;
    p.y += metrics_.StaveDepth(stave) + 2 * metrics_.UnitY();
    CPen* pen = nullptr;
    CBrush* brush = nullptr;
    COLORREF text = CLR_INVALID;
    // The three variables are handed on to RestoreSelectedColours, so the two calls must enclose
    // the drawing and no return may come between them.
    SelectEntryColours(ControlColourIndex(), &pen, &brush, &text);
    DrawSymbolVector(static_cast<unsigned>(symbol), 0, p);
    RestoreSelectedColours(pen, brush, text);
    return 1;
}

// Draws the bracket that ends at this bar line, one piece for each score line it crosses. The
// piece's near level is one unit outside the stave, and the far level, where the long stroke runs,
// is the bracket's depth in units beyond that.
int CScoreDrawer::DrawEnding(const STATE& cursor, const ITM& barline)
{
    const int number = BarInfoBRpt(&barline.info);
    const int stave = cursor.StaveIndex();
    // A numbered bracket is drawn on the first lined stave alone; one without a number is drawn
    // for whichever stave the cursor is on.
    if (number != 0 && !IsFirstLinedStave(stave))
        return 0;
    const int u = metrics_.UnitY();
    const int unitX = metrics_.UnitX();
    const int height = BarInfoBDep(&barline.info) * u;
    const bool above = infofield::bLoc.Get(barline.info.w2) != 0;
    const int e = ScaledBarMetric(ThinBarThickness());
    const int depth = metrics_.StaveDepth(stave);
    const int savedLine = line_.line;
    const int savedCentre = line_.staveCentreY;

    STATE start = cursor;
    // A move that fails is accepted if the cursor already stands at a bracket start; otherwise
    // there is no opening and nothing is drawn.
    if (start.MoveToBracketStart(MoveCurrentStrandOnly | MoveBackward | MoveStepFirst) == 0
        && !start.AtBracketStart())
        return 0;
    const ITM* opening = start.FindItemInCell(ItemIsBracketStartBarline);
    const bool startHook = opening != nullptr && infofield::brktS.Get(opening->info.w2) != 0
        && infofield::nVs.Get(opening->info.w2) != 0;
    const bool endHook = infofield::bvE.Get(barline.info.w2) != 0;

    // The cell's position on a line, with the near and far levels of the bracket.
    const auto at = [&](const STATE& c, int line) {
        const int centre = metrics_.StaveCentreY(line, stave, area_.page);
        DrawPosition p;
        p.x = PositionXInLine(line, c.TimePosition());
        // With centre 100, depth 40 and unit 5 the near level is 75 above or 125 below; a bracket
        // depth of 6 units puts the far level at 45 or 155.
        p.y = above ? centre - depth / 2 - u : centre + depth / 2 + u;
        return p;
    };
    const auto far = [&](DrawPosition p) {
        p.y += above ? -height : height;
        return p;
    };
    STATE segment = start;
    // Bounds the loop by the number of cells in the strand, so that a cursor that makes no
    // progress cannot keep it running.
    const int limit = cursor.CurrentTimeCursor().StrandCellCount() + 1;
    bool first = true;
    for (int guard = 0; guard < limit; ++guard) {
        // A cell at a break belongs to two lines. A piece that starts there, before the bracket's
        // end, is on the line after it; otherwise the line before is taken.
        const bool startsAtBreak = STATE::ComparePosition(segment, cursor) < 0 && segment.AtLineBreak();
        const int line = segment.LineIndex(startsAtBreak ? MoveForward : MoveBackward);
        STATE w = segment;
        bool last = STATE::ComparePosition(w, cursor) >= 0;
        while (!last) {
            const int index = w.CellIndex();
            w.StepForward(MoveCurrentStrandOnly | MoveForward);
            // An unchanged cell index means the strand has no further cell, and this piece is then
            // treated as the last.
            last = STATE::ComparePosition(w, cursor) >= 0 || w.CellIndex() == index;
            // Stops at the break so that this piece ends on its own line; the next pass starts
            // from the same cell.
            if (!last && w.AtLineBreak())
                break;
        }
        SetLineContextAt(line, stave, metrics_.StaveCentreY(line, stave, area_.page));
        DrawPosition from = at(segment, line);
        DrawPosition to = at(w, line);
        if (first && number != 0)
            from.offset += unitX;
        if (last && number != 0) {
            int offset = 0;
            int width = 0;
            // The bar line's last stroke ends just left of its offset (the
            // stave's end at a line end): the hook stands on the stroke's
            // last column, not a column past it.
            if (BarStroke(barline.word.w, 0, &offset, &width))
                to.offset += offset - 1;
        }
        // Each line's piece of the bracket is a mark of its own stave and
        // line (not of the bar line that ends it), so that the page keeps
        // what stands above the stave clear of it; each stroke (and the
        // number) is a mark of its own, so that what stands under the
        // bracket, between its hooks, is not taken for a collision.
        const int probeLine = probe_ != nullptr ? probe_->Line() : -1;
        if (probe_ != nullptr)
            probe_->SetLine(line);
        const auto stroke = [&](DrawPosition a, DrawPosition b) {
            const ProbeScope probed(probe_, DrawnKind::kSymbol, stave);
            DrawSlantedLineAt(a, b, e, 2);
        };
        if (first && startHook)
            stroke(from, far(from));
        stroke(far(from), far(to));
        if (last && endHook)
            stroke(far(to), to);
        if (first && number != 0) {
            const ProbeScope probed(probe_, DrawnKind::kSymbol, stave);
            DrawPosition n = from;
            n.offset += 2 * unitX;
            // For a depth of 6 the long stroke lies 6 units from the near level; the number is
            // placed 3 units from it above the stave, or 5 below.
            n.y += above ? -(BarInfoBDep(&barline.info) - 3) * u : (BarInfoBDep(&barline.info) - 1) * u;
            DrawNumber(number, 1, unitX, n);
        }
        if (probe_ != nullptr)
            probe_->SetLine(probeLine);
        first = false;
        if (last)
            break;
        // The next piece begins where this one ended, at the break.
        segment = w;
    }
    // The loop set the context to each line it drew on; the caller continues on the line and stave
    // centre it had.
    SetLineContextAt(savedLine, stave, savedCentre);
    return 1;
}
