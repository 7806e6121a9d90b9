// The music of a page: the score lines of a page walked line by line, stave
// range by stave range and strand by strand; the signatures at the start of
// each line; the cells of each strand with their items, and the marks that
// span cells drawn when the walk reaches their end; the play-position marker.
#include "notation/render/score_drawer.h"

#include "notation/cursor/accent_layout.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/item_handle.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"
#include "notation/render/colour_tables.h"
#include "notation/render/drawer_view.h"
#include "notation/render/layout_probe.h"
#include "platform/gdi/cdc.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
constexpr std::uint32_t kMaskMusic = 0x80000000u;
constexpr std::uint32_t kMaskSelection = 0x40000000u;
constexpr std::uint32_t kMaskTies = 0x00400000u;
constexpr std::uint32_t kMaskBeams = 0x2Cu;
constexpr std::uint32_t kMaskPhrases = 0x80u;
constexpr std::uint32_t kMaskBarsRest = 0x100u;
constexpr int kStep = MoveCurrentStrandOnly | MoveForward;
constexpr std::uint32_t kCellArpeggio = 1u << 29;

// A step of the strand's cursor; false when it could not move.
bool Step(STATE& cursor)
{
    const int index = cursor.CellIndex();
    cursor.StepForward(kStep);
    return cursor.CellIndex() != index;
}
} // namespace

int CScoreDrawer::DrawMusic(int /*page*/, int firstLine, int lastLine)
{
    const std::uint32_t a = Mask(0);
    if ((a & (kMaskMusic | kMaskSelection)) == 0)
        return 0;
    if (DrawnScore() == nullptr)
        return 0;
    CPen* pen = SelectSchemePen(kColourMusic);
    CBrush* brush = SelectSchemeBrush(kColourMusic);
    if ((a & kMaskMusic) != 0)
        DrawLines(firstLine, lastLine, true);
    const BLOC* selection = ownerView_ != nullptr ? ownerView_->Selection() : nullptr;
    if (IsScreenDrawer() && selection != nullptr && !selection->TestFlags(BLOC::kNoLineDrawing)
        && ((a & kMaskMusic) == 0 || selection->IsHighlightDrawn()))
        DrawSelection(*selection, firstLine, lastLine);
    SelectBrush(brush);
    SelectPen(pen);
    return 1;
}

int CScoreDrawer::DrawLines(int firstLine, int lastLine, bool withSignatures)
{
    ::Score* score = DrawnScore();
    if (score == nullptr || firstLine < 0)
        return 0;
    const int lastOfScore = score->LastLineIndex();
    if (firstLine > lastOfScore)
        return 0;
    // A last line before the first one means: to the end of the score.
    const int last = lastLine >= firstLine ? std::min(lastLine, lastOfScore) : lastOfScore;
    const int staves = metrics_.StaveCount();
    const WalkScope walking(*this);
    for (int n = firstLine; n <= last; ++n) {
        int a = 0;
        int b = staves - 1;
        if (staves > 1 && (n == firstLine || n == last)) {
            const auto visible = VisibleStaves(n);
            a = visible.first;
            b = visible.second;
        }
        DrawLineStrands(n, a, b, withSignatures);
    }
    return 1;
}

int CScoreDrawer::DrawLineStrands(int line, int firstStave, int lastStave, bool withSignatures)
{
    const ::Score* score = DrawnScore();
    if (score == nullptr)
        return 0;
    const CPoint origin = LineStartPoint(line);
    const int current = CurrentStrand();
    GatherVoiceSpans(line);
    int putOff = -1;
    int drawn = 0;
    for (int i = 0; i < score->PartCount(); ++i) {
        const int stave = StaveOfStrand(i);
        if (stave < firstStave || stave > lastStave)
            continue;
        // The current part is drawn last, on top of the others.
        if (i == current && IsScreenDrawer()) {
            putOff = i;
            continue;
        }
        drawn += DrawStrandLine(line, i, origin.x, origin.y, withSignatures);
    }
    if (putOff >= 0)
        drawn += DrawStrandLine(line, putOff, origin.x, origin.y, withSignatures);
    // The line's music may change before it is drawn again.
    voiceSpansLine_ = -1;
    return drawn;
}

int CScoreDrawer::DrawStrandLine(int line, int strand, int x, int y, bool withSignatures)
{
    ::Score* score = DrawnScore();
    if (score == nullptr || strand < 0 || strand >= score->PartCount())
        return 0;
    CPen* pen = nullptr;
    CBrush* brush = nullptr;
    if (IsPlainMode()) {
        const int entry = strand == CurrentStrand() ? kColourMusicTop : kColourMusic;
        pen = SelectSchemePen(entry);
        brush = SelectSchemeBrush(entry);
    }
    const int stave = StaveOfStrand(strand);
    const int centre = y + metrics_.StaveOffset(line, stave) + metrics_.StaveDepth(stave) / 2;
    STATE cursor = LineStartWalk(strand, line);
    SetLineContextAt(line, stave, centre);
    if (probe_ != nullptr)
        probe_->SetLine(line);
    if (withSignatures) {
        // A part written an octave from where it sounds shows the octave by
        // its clef where the score asks for it.
        CLEF clef = cursor.CurrentClef(MoveForward);
        clef.extra = static_cast<std::int16_t>(cursor.WrittenOctaveShift(strand));
        DrawLineStartSignatures(clef, cursor.KeyFor(MoveForward), x, centre);
        const int octave = score->Parts().At(strand).part2Value;
        if (!score->ShowsWrittenPitch() && octave != 0) {
            const int u = metrics_.UnitY();
            const DrawPosition at { x, octave > 0 ? centre - 6 * u : centre + 8 * u, 0 };
            DrawNumber(std::abs(octave) * 7 + 1, 1, metrics_.UnitX(), at);
        }
    }
    const int cells = DrawStrandCells(cursor, line, DrawPosition { x, centre, 0 });
    SelectBrush(brush);
    SelectPen(pen);
    return cells;
}

int CScoreDrawer::DrawRange(BLOC* range, int flags, int lastLine)
{
    if (range == nullptr || ownerView_ == nullptr)
        return 0;
    auto [first, last] = range->ChangedLines();
    if (lastLine > first && lastLine < last)
        last = lastLine;
    const std::uint32_t mode = static_cast<std::uint32_t>(flags) & 3u;
    AcquireDC();
    if (dc_ == nullptr)
        return 0;
    const auto masks = range->RedrawOptions();
    if (BeginDraw(
            nullptr, mode, static_cast<std::uint32_t>(masks.first), static_cast<std::uint32_t>(masks.second))
        != 0) {
        DrawLines(first, last, (flags & 0x8) != 0);
        if (mode == kDrawErase && (flags & 0x10) != 0) {
            // The erased music leaves holes in the staves: draw them again.
            SetDrawMode(kDrawNormal);
            colours_.SetDrawMask(0xFFFFFFFFu, 0xFFFFFFFFu);
            CPen* pen = SelectSchemePen(kColourStave);
            DrawSystems(first, last);
            SelectPen(pen);
        }
        EndDraw();
    }
    ReleaseDC();
    return 1;
}

int CScoreDrawer::DrawLineStartSignatures(CLEF clef, KEY key, int x, int y)
{
    const ProbeScope probed(probe_, DrawnKind::kSignature, line_.stave);
    CPen* pen = SelectSchemePen(kColourStave);
    CBrush* brush = SelectSchemeBrush(kColourStave);
    DrawClef(clef, 0, DrawPosition { x, y, 0 });
    const int unitX = metrics_.UnitX();
    DrawKeyChange(clef, key, 0, DrawPosition { x + 2 * unitX + unitX / 2, y, 0 });
    SelectBrush(brush);
    SelectPen(pen);
    return 1;
}

void CScoreDrawer::DrawMarksOpenAtLineEnd(
    const STATE& phraseStart, const STATE& hairpinStart, const STATE& lineEnd, DrawPosition p)
{
    const TimeCursor& t = lineEnd.CurrentTimeCursor();
    // A phrase mark still open (inside it) is drawn to the line's end, on
    // the side its last note gives.
    if ((Mask(0) & kMaskPhrases) != 0 && t.PhraseState() == 4 && !lineEnd.CellIsPhraseLast()) {
        STATE last = lineEnd;
        last.Seek(CellIsPhraseLast, MoveCurrentStrandOnly | MoveForward | MoveStepFirst);
        const LNK* cell = last.CellIsPhraseLast() ? last.Cell() : phraseStart.Cell();
        DrawPhraseMark(phraseStart, lineEnd, cell != nullptr && CellPhraseAbove(cell) != 0, p);
    }
    // So is a hairpin; its end dynamic stays with its end.
    if ((Mask(1) & 0x2u) != 0 && t.HairpinState() == 4 && !lineEnd.HasHairpinEnd()) {
        DrawHairpinAtEnd(hairpinStart, lineEnd, p);
    }
}

int CScoreDrawer::DrawStrandCells(STATE& cursor, int line, DrawPosition start)
{
    const int stave = cursor.StaveIndex();
    const std::uint32_t a = Mask(0);
    const std::uint32_t b = Mask(1);
    // The position of the cursor's cell on this line (a break bar line that
    // closes the line lies at the line's end).
    const auto positionOnLine = [&](const STATE& c) {
        DrawPosition p = start;
        p.x = PositionXInLine(line, c.TimePosition());
        p.offset = 0;
        return p;
    };
    STATE groupStart = cursor;
    STATE phraseStart = cursor;
    // A hairpin that comes from an earlier line is drawn on this one from
    // the line's first note (not over the clef and signatures).
    STATE hairpinStart = cursor;
    hairpinStart.Seek(CellHasNoteRestOrGrace, MoveCurrentStrandOnly | MoveForward | MoveInclusive);
    if (hairpinStart.AtEndOfPart() || hairpinStart.CellIndex() < cursor.CellIndex())
        hairpinStart = cursor;
    // A beamed group cut by the line break is drawn in a piece on each line:
    // on this one from the line's first note (drawn from the group's start
    // on the previous line, its stems stood left of the stave).
    const int joinAtStart = cursor.TailJoinState();
    if (joinAtStart == 2 || joinAtStart == 3) {
        groupStart.Seek(CellHasNoteOrChordSymbol, MoveCurrentStrandOnly | MoveForward | MoveInclusive);
        if (groupStart.AtEndOfPart() || groupStart.CellIndex() < cursor.CellIndex())
            groupStart = cursor;
    }
    // A bars rest cut by a line break is drawn in one piece on each line:
    // one that comes from the previous line starts at this line's start.
    STATE restStart = cursor;
    const bool restGoesOn = cursor.InMultiBarRest() && !cursor.AtBarsRestStart() && !cursor.AtBarsRestEnd();
    if (restGoesOn) {
        // From this line's first rest, right of the clef and signatures.
        restStart.Seek(CellHasRest, MoveCurrentStrandOnly | MoveForward | MoveInclusive);
        if (restStart.AtEndOfPart() || !restStart.InMultiBarRest())
            restStart = cursor;
    }
    int drawn = 0;
    const int limit = cursor.CurrentTimeCursor().StrandCellCount() + 1;
    const int firstIndex = cursor.CellIndex();
    for (int guard = 0; guard < limit; ++guard) {
        const bool lineEnd = cursor.CellIndex() != firstIndex && cursor.AtLineBreak();
        if (lineEnd)
            SetLineContextAt(line, stave, start.y);
        const DrawPosition p = positionOnLine(cursor);
        if (cursor.TailJoinState() == 1)
            groupStart = cursor;
        if (cursor.AtBarsRestStart())
            restStart = cursor;
        DrawCellItems(cursor, p);
        ++drawn;
        const int strand = cursor.CurrentStrand();
        const int cell = cursor.CellIndex();
        if ((a & kMaskTies) != 0 && cursor.FindItemInCell(ItemIsTied) != nullptr) {
            const ProbeScope probed(probe_, DrawnKind::kTie, stave, strand, cell);
            DrawTies(cursor, p);
        }
        if (cursor.AtTailJoinEnd() && (a & kMaskBeams) != 0) {
            const ProbeScope probed(probe_, DrawnKind::kBeam, stave, strand, cell);
            DrawBeamGroup(groupStart, cursor, p);
        }
        if (cursor.CellIsPhraseLast() && (a & kMaskPhrases) != 0) {
            const ProbeScope probed(probe_, DrawnKind::kCurve, stave, strand, cell);
            DrawPhraseMarkAt(phraseStart, cursor, p);
        }
        if (cursor.HasHairpinEnd() && (b & 0x2u) != 0) {
            // A hairpin opened on an earlier line starts at its own cell.
            const ProbeScope probed(probe_, DrawnKind::kHairpin, stave, strand, cell);
            DrawHairpinAtEnd(hairpinStart, cursor, p);
        }
        if (lineEnd) {
            const ProbeScope probed(probe_, DrawnKind::kCurve, stave, strand, cell);
            DrawMarksOpenAtLineEnd(phraseStart, hairpinStart, cursor, p);
        }
        if (cursor.AtBarsRestEnd() && (a & kMaskBarsRest) != 0) {
            const ProbeScope probed(probe_, DrawnKind::kRest, stave, strand, cell);
            DrawBarsRest(restStart, cursor, p);
        }
        if (cursor.CellIsPhraseFirst())
            phraseStart = cursor;
        if (cursor.HasHairpinStart())
            hairpinStart = cursor;
        if (lineEnd || cursor.AtEndOfPart())
            break;
        if (cursor.AtBarsRestStart() || (guard == 0 && restGoesOn)) {
            // Over the rest's bars (from a line's start inside it too).
            const int index = cursor.CellIndex();
            // The jump stops at a line break inside the rest.
            cursor.SeekCode(
                kBarsRestEnd, MoveCurrentStrandOnly | MoveForward | MoveStepFirst | MoveStopBreakBarline);
            if (cursor.CellIndex() == index)
                break;
        } else if (!Step(cursor)) {
            break;
        }
        SetLineContextAt(line, stave, start.y);
    }
    // A tie from the line's last note to the next line's first.
    if (cursor.AtLineBreak() && (a & kMaskTies) != 0) {
        const ProbeScope probed(probe_, DrawnKind::kTie, stave, cursor.CurrentStrand(), cursor.CellIndex());
        DrawTiesOpenAtLineEnd(cursor);
    }
    // A bars rest that goes on past the line's end: this line's piece, to
    // half a unit before the line's end.
    if (cursor.AtLineBreak() && cursor.InMultiBarRest() && !cursor.AtBarsRestEnd()
        && (a & kMaskBarsRest) != 0) {
        DrawPosition p = positionOnLine(cursor);
        p.x -= metrics_.UnitX() + metrics_.UnitX() / 2;
        const int bars = cursor.BarNumberAt(MoveBackward) - restStart.BarNumberAt(MoveForward) + 1;
        const ProbeScope probed(probe_, DrawnKind::kRest, stave, cursor.CurrentStrand(), cursor.CellIndex());
        DrawBarsRestSpan(bars, cursor.TimePosition() - restStart.TimePosition() + 1, cursor, p);
    }
    // A beamed group still open at the line's end is drawn to its last note
    // on this line (drawn to its end on the next line, its stems and beams
    // stood past the stave's end, away from their heads).
    const int joinAtEnd = cursor.TailJoinState();
    if ((joinAtEnd == 1 || joinAtEnd == 3) && (a & kMaskBeams) != 0) {
        STATE last = cursor;
        last.Seek(CellHasNoteOrChordSymbol, MoveCurrentStrandOnly | MoveBackward | MoveInclusive);
        if (last.HasPitchedNoteOrChord() && STATE::ComparePosition(groupStart, last) <= 0) {
            const ProbeScope probed(probe_, DrawnKind::kBeam, stave, cursor.CurrentStrand(), last.CellIndex());
            DrawBeamGroup(groupStart, last, positionOnLine(last));
        }
    }
    // An ending that crosses the line's end is drawn from its closing bar
    // line, which draws the bracket over every line it spans (first strand).
    if (cursor.CurrentStrand() == 0) {
        STATE ahead = cursor;
        if (ahead.MoveToBracketEndAhead(MoveCurrentStrandOnly | MoveForward | MoveStepFirst)) {
            const int aheadLine = ahead.LineIndex(MoveBackward);
            if (aheadLine != line) {
                const int centre = metrics_.StaveCentreY(aheadLine, stave, area_.page);
                SetLineContextAt(aheadLine, stave, centre);
                DrawPosition q { 0, centre, 0 };
                q.x = PositionXInLine(aheadLine, ahead.TimePosition());
                if (probe_ != nullptr)
                    probe_->SetLine(aheadLine);
                DrawCellItems(ahead, q);
                if (probe_ != nullptr)
                    probe_->SetLine(line);
            }
        }
    }
    SetLineContextAt(line, stave, start.y);
    return drawn;
}

int CScoreDrawer::DrawCellItems(STATE& cursor, DrawPosition p)
{
    LNK* cell = cursor.Cell();
    if (cell == nullptr)
        return 0;
    int result = 1;
    for (CPT* n = cell; n != nullptr; n = n->next) {
        if (DrawItem(cursor, ItemRef(n), p) == 0)
            result = 0;
    }
    ItemHandle head = cursor.MakeState();
    head.ref = ItemRef(cell);
    // The marks of a cell's notes belong to them.
    const ProbeScope probed(
        probe_, DrawnKind::kNote, line_.stave, cursor.CurrentStrand(), cursor.CellIndex());
    DrawCellExtras(cursor, head, p);
    return result;
}

int CScoreDrawer::DrawCellItemAt(STATE& cursor, int index, DrawPosition p)
{
    LNK* cell = cursor.Cell();
    if (cell == nullptr)
        return 0;
    ItemRef ref(cell);
    if (!ItemRefToIndex(ref, index))
        return 0;
    return DrawItem(cursor, ref, p);
}

int CScoreDrawer::DrawCellExtras(STATE& cursor, const ItemHandle& item, DrawPosition p)
{
    const LNK* cell = cursor.Cell();
    if (cell == nullptr)
        return 0;
    ItemHandle timed = item;
    int result = 0;
    if (timed.ref.StepTo(ItemIsNoteRestOrChordVisible)
        && (timed.CellMarks(false) != 0 || (cell->word & kCellArpeggio) != 0))
        result = DrawNoteMarks(timed, p);
    if (cursor.AtMultipletEnd() && (Mask(1) & 0x1u) != 0) {
        const int visibility = MultipletNumberClass(cursor);
        if (visibility == 1 || visibility == 2) {
            CPen* pen = nullptr;
            CBrush* brush = nullptr;
            COLORREF text = CLR_INVALID;
            SelectStrandColours(cursor.CurrentStrand(), visibility, &pen, &brush, &text);
            DrawMultipletBracket(cursor, p);
            RestoreSelectedColours(pen, brush, text);
        }
    }
    return result;
}

int CScoreDrawer::DrawNoteMarks(const ItemHandle& item, DrawPosition p)
{
    const NOTE* w = item.ref.Word();
    if (w == nullptr)
        return 0;
    const bool chordStave = item.context.staveType == 'C';
    if (chordStave && (item.context.staveFlags & 0x200u) == 0)
        return 0;
    const int visibility = CellVisibilityClass(item);
    if (visibility != 1 && visibility != 2)
        return 0;
    CPen* pen = nullptr;
    CBrush* brush = nullptr;
    COLORREF text = CLR_INVALID;
    SelectStrandColours(item.context.strand, visibility, &pen, &brush, &text);
    const int u = metrics_.UnitY();
    int result = 0;
    const int marks = item.CellMarks(false);
    DrawPosition at = chordStave ? RhythmStavePosition(item, ItemPosition(item, p)) : ItemPosition(item, p);
    at.offset += OffsetToDevice(ItemInfoOffset(item.ref.Info())) + VoiceHeadShift(item);
    if (marks != 0 && (Mask(0) & 0x20u) != 0 && !ItemIsRepeatBar(w)) {
        NoteContext note = StemContext(item);
        AccentLayout::Offsets offsets {};
        const AccentLayout layout = AccentLayout::FromItem(item, u);
        layout.ComputeOffsets(u, offsets);
        // Accent bits 10, 11, 0-7, 8 (above) and 9 (below) in the order of
        // the mark codes.
        static constexpr int kBitOfMark[NoteContext::kMarkCount] = { 10, 11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
        for (int i = 0; i < NoteContext::kMarkCount; ++i) {
            const int bit = kBitOfMark[i];
            if ((marks & (1 << bit)) != 0) {
                note.markBits |= 1u << i;
                note.markOffsets[static_cast<std::size_t>(i)] = offsets[static_cast<std::size_t>(bit)];
            }
        }
        result = DrawMarks(note, at, item.context.stave, line_.staveCentreY);
    }
    const LNK* cell = item.ref.HeadCell();
    if (cell != nullptr && (cell->word & kCellArpeggio) != 0 && !chordStave) {
        int columns = 0;
        bool flipped = false;
        for (const CPT* n = cell; n != nullptr; n = n->next) {
            if (!ItemIsNote(&n->item.word))
                continue;
            columns = std::max(columns, ItemInfoDrAc(&n->item.info));
            flipped = flipped || infofield::flip.Get(n->item.info.w1) != 0;
        }
        const int unitX = metrics_.UnitX();
        int offset = columns > 0 ? AccidentalColumnsWidth(columns, 1, 0, 0) : (flipped ? unitX : 0);
        offset += unitX * 2 / 3;
        DrawPosition arpeggio = at;
        arpeggio.offset = -offset;
        DrawArpeggio(arpeggio, std::abs(item.ref.ChordSpan()));
    }
    RestoreSelectedColours(pen, brush, text);
    return result;
}

int CScoreDrawer::DrawSelection(const BLOC& selection, int firstLine, int lastLine)
{
    const int first = std::max(firstLine, selection.Start().LineIndex(MoveForward));
    const int last = std::min(lastLine, selection.End().LineIndex(MoveBackward));
    int inverted = 0;
    for (int n = first; n <= last; ++n)
        inverted |= InvertSelectionOnLine(selection, n);
    return inverted;
}

int CScoreDrawer::InvertSelectionOnLine(const BLOC& selection, int line)
{
    const STATE& start = selection.Start();
    const STATE& end = selection.End();
    int xs[2] = { metrics_.FirstPositionOfLine(line), metrics_.LastPositionOfLine(line) + 1 };
    if (start.LineIndex(MoveForward) == line)
        xs[0] = start.TimePosition() + ((start.AtLineBreak() && start.TimeToNextCell() > 0) ? 1 : 0);
    if (end.LineIndex(MoveBackward) == line)
        xs[1] = end.TimePosition() + 1;
    LineCellsToX(xs, 2, line);
    const int lineTop = metrics_.LineY(line, area_.page);
    const int stave = std::max(start.StaveIndex(), 0);
    CRect r(xs[0], 0, xs[1], 0);
    if (selection.MovesOneStrand()) {
        const int top = lineTop + metrics_.StaveOffset(line, stave);
        r.top = top - metrics_.StaveSpace(stave, 1);
        r.bottom = top + metrics_.StaveDepth(stave) + metrics_.StaveSpace(stave, 0);
    } else {
        r.top = lineTop - metrics_.LineSpace(1);
        r.bottom = lineTop + metrics_.LineDepth(line) + metrics_.LineSpace(0);
    }
    SetLineContextAt(line, stave, metrics_.StaveCentreY(line, stave, area_.page));
    InvertRect(r);
    return 1;
}

void CScoreDrawer::InvertRect(RECT rect)
{
    if (dc_ == nullptr)
        return;
    JustifyRect(rect);
    CRect r(rect);
    CRect clipped;
    if (clipped.IntersectRect(r, area_.rect))
        dc_->InvertRect(&clipped);
}

int CScoreDrawer::InvertPlayMarker(const STATE& position)
{
    if (ownerView_ == nullptr)
        return 0;
    const int line = position.LineCounter();
    const int stave = position.StaveIndex();
    const int lastStave = metrics_.StaveCount() - 1;
    const int unitX = metrics_.UnitX();
    const int top = metrics_.LineY(line, area_.page);
    AcquireDC();
    if (dc_ == nullptr)
        return 0;
    if (BeginDraw(nullptr, kDrawNormal, 0xFFFFFFFFu, 0xFFFFFFFFu) != 0) {
        DrawPosition p { 0, metrics_.StaveCentreY(line, stave, area_.page), 0 };
        p = CursorItemPosition(position, p);
        const int x = p.x + unitX / 3;
        InvertRect(CRect(x, top - metrics_.StaveSpace(0, 1), x + unitX / 3,
            top + metrics_.LineDepth(line) + metrics_.StaveSpace(lastStave, 0)));
        EndDraw();
    }
    ReleaseDC();
    return 1;
}
