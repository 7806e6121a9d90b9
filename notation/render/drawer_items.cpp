// The item dispatch of the score drawer: an item's visibility class and
// colours, then its drawing routine chosen by its kind and DrawMask bit; the
// visibility classes of cells, bar lines and multiplet numbers.
#include "notation/render/score_drawer.h"

#include "notation/cursor/item_handle.h"
#include "notation/cursor/state.h"
#include "notation/model/cell_tests.h"
#include "notation/model/display_rules.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/render/layout_probe.h"
#include "notation/score/score.h"
#include "platform/gdi/cdc.h"

#include <algorithm>

namespace {
// What the layout probe calls a cell item.
DrawnKind ProbedKindOf(const NOTE* w)
{
    if (ItemIsNote(w))
        return DrawnKind::kNote;
    if (ItemIsRest(w) || ItemIsGhostRest(w))
        return DrawnKind::kRest;
    if (ItemIsBarline(w))
        return DrawnKind::kBarline;
    const std::uint32_t code = ItemCode(w);
    if (ItemIsClefChange(w) || ItemIsKeyChange(w) || ItemIsTimeChange(w) || code == kRestartTimeSignature
        || code == kTimeSignatureItem || code == kKeySignatureItem)
        return DrawnKind::kSignature;
    if (ItemIsLyric(w))
        return DrawnKind::kLyric;
    if (ItemIsTempo(w) || ItemIsText(w) || code == kRehearsalMark)
        return DrawnKind::kText;
    if (code == kEndOfPart || code == kStartOfPart || ItemIsSpanMarker(w) || ItemIsMarker(w))
        return DrawnKind::kOther;
    return DrawnKind::kSymbol;
}
// A shown rest that is the only note or rest of its strand's bar, from bar
// line to bar line, and lasts the bar: the silent bar a whole-bar rest would
// show, set at the bar's centre like one.
bool RestFillsItsBar(const STATE& cursor, const NOTE* w)
{
    if (!ItemIsRest(w) || ItemIsGhostRest(w) || ItemDuration(w) < cursor.BarLength())
        return false;
    ItemCursor back = cursor.CurrentItemCursor();
    ItemCursor ahead = back;
    back.Seek(CellHasBarlineOrNoteOrRest, MoveBackward | MoveStepFirst);
    ahead.Seek(CellHasBarlineOrNoteOrRest, MoveForward | MoveStepFirst);
    return (back.AtBarline() || back.AtStart()) && ahead.AtBarline();
}
// The clef a clef-change item sets.
CLEF ClefOfChange(const NOTE* w)
{
    switch (ItemCode(w)) {
    case kClefChangeTreble:
        return ClefFromCode(kClefTreble);
    case kClefChangeBass:
        return ClefFromCode(kClefBass);
    case kClefChangeTenor:
        return ClefFromCode(kClefTenor);
    case kClefChangeAlto:
        return ClefFromCode(kClefAlto);
    case kClefChangeSoprano:
        return ClefFromCode(kClefSoprano);
    case kClefChangePercussion:
        return ClefFromCode(kClefPercussion);
    default:
        return ClefFromCode(kClefNull);
    }
}

bool IsNonPrinting(const NOTE* w)
{
    return ItemIsSpanMarker(w) || ItemIsMarker(w) || ItemIsPlaybackControl(w) || ItemCode(w) == kMuteStrand
        || ItemCode(w) == kUnmuteStrand;
}
} // namespace

bool CScoreDrawer::CellBelongsToPreviousLine(const STATE& cursor) const
{
    return cursor.LineIndex(MoveBackward) < line_.line;
}

int CScoreDrawer::DrawItem(STATE& cursor, const ItemRef& item, DrawPosition p)
{
    ItemHandle handle = cursor.MakeState();
    handle.ref = item;
    const NOTE* w = item.Word();
    if (w == nullptr)
        return 0;
    if (!IsScreenDrawer() && IsNonPrinting(w))
        return 1;
    int visibility = ItemColourKindByClass(handle);
    if (visibility != 2 && ItemIsMainBarline(w)
        && (field::drn.Get(w->w) != 0 || BarInfoShowsNumber(ItemInfoOf(w)) != 0)) {
        // Its number and marking show; its strokes (filter bit 0) do not.
        visibility = 2;
        colours_.SetItemFilter(6, 0);
    }
    int result = 1;
    if (visibility == 1 || visibility == 2) {
        const ProbeScope probed(
            probe_, ProbedKindOf(w), line_.stave, handle.context.strand, cursor.CellIndex());
        CPen* pen = nullptr;
        CBrush* brush = nullptr;
        COLORREF text = CLR_INVALID;
        SelectItemColours(w, handle.context.strand, visibility, &pen, &brush, &text);
        result = DrawItemKind(cursor, handle, p);
        RestoreSelectedColours(pen, brush, text);
    }
    colours_.ResetItemFilter();
    return result;
}

DrawPosition CScoreDrawer::ItemDrawPosition(STATE& cursor, const ItemHandle& item, DrawPosition p)
{
    const NOTE* w = item.ref.Word();
    // Bar lines take their offset in their own drawing.
    if ((WordKind(w->w) == kKindNote && field::wbr.Get(w->w) != 0) || RestFillsItsBar(cursor, w)) {
        STATE centre = cursor;
        centre.MoveToBarCentre();
        p = CursorItemPosition(centre, p);
    } else if (!ItemIsBarline(w)) {
        p.offset += OffsetToDevice(ItemInfoOffset(ItemInfoOf(w)));
    }
    if (ItemIsNote(w)) {
        // A lower voice's heads beside the upper voice's (an item drawn by
        // itself gathers its line's voices first).
        const ScoreLayout* layout = metrics_.Score();
        if (line_.line != voiceSpansLine_ && layout != nullptr && item.context.stave >= 0
            && layout->Structure().StaveStrandCount(item.context.stave) > 1)
            GatherVoiceSpans(line_.line);
        p.offset += VoiceHeadShift(item);
    }
    p = ItemPosition(item, p);
    if (ItemIsDynamic(w) || ItemIsChordWord(w) || ItemIsTempo(w))
        p = ClearOfNotes(cursor, item, p);
    if (ItemIsRest(w) && !ItemIsGhostRest(w) && RestVertical(w) == 0 && metrics_.UnitY() > 0) {
        // Two strands on one stave: a rest moves clear of the other voices'
        // music, the first strand's up and the others' down (a rest moved by
        // hand stays where it was put).
        const int u = metrics_.UnitY();
        p.y -= VoiceRestShift(cursor, item, (line_.staveCentreY - p.y) / u) * u;
    }
    return p;
}

bool CScoreDrawer::DrawSignatureChange(
    STATE& cursor, const ItemHandle& item, DrawPosition p, bool previousLine)
{
    const NOTE* w = item.ref.Word();
    const std::uint32_t a = Mask(0);
    const std::uint32_t code = ItemCode(w);
    const bool hiddenChange = cursor.AtBarlineBit6();
    if (ItemIsClefChange(w)) {
        if ((a & 0x80000u) != 0 && !previousLine) {
            CLEF clef = ClefOfChange(w);
            const int shift = cursor.Transposition().shift;
            clef.extra = static_cast<std::int16_t>(shift > 0 ? 1 : (shift < 0 ? -1 : 0));
            if (hiddenChange)
                DrawClefColoured(clef, 1, p, item.context.strand, 1);
            else
                DrawClef(clef, 1, p);
        }
        return true;
    }
    if (ItemIsKeyChange(w)) {
        if ((a & 0x20000u) != 0 && !previousLine) {
            KEY after = 0;
            KEY before = 0;
            cursor.KeyChangeAt(item.context.strand, &after, &before);
            p.offset += OffsetToDevice(KeyChangeLeadTenths);
            if (hiddenChange)
                DrawKeyChangeColoured(item.context.clef, after, before, p, item.context.strand, 1);
            else
                DrawKeyChange(item.context.clef, after, before, p);
        }
        return true;
    }
    if (ItemIsTimeChange(w) || code == kRestartTimeSignature) {
        const std::uint32_t bit = code == kRestartTimeSignature ? 0x200000u : 0x40000u;
        if ((a & bit) != 0 && !previousLine) {
            const TIMESIG ts = cursor.TimeSignatureAt(MoveForward);
            const bool sign = ItemInfoSty1(ItemInfoOf(w)) != 0;
            if (hiddenChange)
                DrawTimeSignatureColoured(ts, p, sign, item.context.strand, 1);
            else
                DrawTimeSignature(ts, p, sign);
        }
        return true;
    }
    return false;
}

int CScoreDrawer::DrawItemKind(STATE& cursor, const ItemHandle& item, DrawPosition p)
{
    const NOTE* w = item.ref.Word();
    if (w == nullptr)
        return 0;
    const std::uint32_t a = Mask(0);
    const std::uint32_t b = Mask(1);
    const int unitX = metrics_.UnitX();
    p = ItemDrawPosition(cursor, item, p);
    const bool previousLine = CellBelongsToPreviousLine(cursor);
    const bool screen = IsScreenDrawer();
    const std::uint32_t code = ItemCode(w);

    if (ItemIsNote(w) || (ItemIsRest(w) && !ItemIsGhostRest(w)))
        return (a & 0x17Fu) != 0 ? std::max(DrawNoteOrRest(item, p), 1) : 1;
    if (ItemIsGhostRest(w))
        return (a & 0x100000u) != 0 ? std::max(DrawGhostRest(item, p), 1) : 1;
    if (ItemIsLyric(w)) {
        if ((b & 0x100u) != 0 && !previousLine)
            DrawLyric(cursor, item, p);
        return 1;
    }
    if (ItemIsBarline(w))
        return (a & 0x4000600u) != 0 ? std::max(DrawBarlineItem(cursor, item, p), 1) : 1;
    if (code == kEndOfPart) {
        if ((a & 0x10000u) != 0 && screen)
            DrawSpanMarker(item, p);
        return 1;
    }
    if (code == kStartOfPart || ItemIsSpanMarker(w)) {
        if ((a & 0x800u) != 0 && screen)
            DrawSpanMarker(item, p);
        return 1;
    }
    if (DrawSignatureChange(cursor, item, p, previousLine))
        return 1;
    if (ItemIsTempo(w)) {
        const bool breakCellOfThisLine = cursor.AtLineBreak() && !previousLine;
        if ((a & 0x2000000u) != 0 && !breakCellOfThisLine)
            DrawTempo(item, ShownTempo(cursor, item), p);
        return 1;
    }
    if (ItemIsText(w)) {
        if ((a & 0x800000u) != 0)
            DrawTextItem(item, p);
        return 1;
    }
    if (code == kTimeSignatureItem) {
        // A time change in the same cell (a new signature set at the very
        // start) supersedes it: only the change is shown, not both over
        // each other.
        const LNK* cell = cursor.Cell();
        const bool superseded
            = cell != nullptr && (CellHasTimeNumeratorChange(cell) || CellHasTimeDenominatorChange(cell));
        if ((a & 0x200000u) != 0 && !superseded)
            DrawTimeSignature(cursor.TimeSignature(), p, ItemInfoSty1(ItemInfoOf(w)) != 0);
        return 1;
    }
    if (code == kKeySignatureItem) {
        if ((a & 0x20000u) != 0) {
            p.offset += unitX / 2;
            DrawKeyChange(item.context.clef, cursor.KeyAt(MoveForward), 0, p);
        }
        return 1;
    }
    if (ItemIsDynamic(w)) {
        if ((b & 0x4u) != 0)
            DrawPlacedSymbol(item, p);
        return 1;
    }
    if (ItemIsChordWord(w)) {
        if ((b & 0x80u) != 0)
            DrawChordSymbol(item, p);
        return 1;
    }
    if (code == kMuteStrand || code == kUnmuteStrand) {
        if ((b & 0x10u) != 0)
            DrawMuteMark(item, p);
        return 1;
    }
    if (ItemIsPlacedSymbol(w)) {
        if ((b & 0x10u) != 0)
            DrawPlacedSymbol(item, p);
        return 1;
    }
    if (ItemIsGrace(w)) {
        if ((b & 0x40u) != 0)
            DrawGraceNote(item, p);
        return 1;
    }
    if (ItemIsOrnament(w)) {
        if ((b & 0x20u) != 0)
            DrawOrnamentItem(item, p);
        return 1;
    }
    if (ItemIsMarker(w)) {
        if ((a & 0x800u) != 0 && screen)
            DrawPositionMarker(item, p);
        return 1;
    }
    if (ItemIsClef(w))
        return 1;
    if (code == kRehearsalMark) {
        if ((a & 0x600u) != 0) {
            p.offset += unitX;
            DrawRehearsalMark(cursor, item, p);
        }
        return 1;
    }
    return 0;
}

int CScoreDrawer::CellVisibilityClass(const ItemHandle& item) const
{
    const CPT* head = item.ref.HeadNode();
    if (head == nullptr || ItemHide(&head->item.word) == 0)
        return 2;
    int best = 0;
    for (const CPT* n = head; n != nullptr; n = n->next) {
        const NOTE* w = &n->item.word;
        if (!ItemIsNoteOrRest(w))
            continue;
        ItemHandle h = item;
        h.ref = ItemRef(const_cast<CPT*>(n));
        best = std::max(best, ItemColourKind(h, ItemIsGhostRest(w) ? ShowGhostMask() : ShowOtherMask()));
        if (best == 2)
            break;
    }
    return best;
}

int CScoreDrawer::BarVisibilityClass(const ItemHandle& item) const
{
    ItemHandle h = item;
    if (!h.ref.StepToBarline())
        return 2;
    if (ItemHide(h.ref.Word()) == 0)
        return 2;
    return ItemColourKind(h, ShowBarlineMask());
}

namespace {

// The shown-number flag of a multiplet's or beamed group's cell: a timed
// item not hidden everywhere (its hide level's two low bits not both set),
// or such a grace note in a beamed run of grace notes.
bool CellShowsGroupNumber(const STATE& w)
{
    const LNK* cell = w.Cell();
    if (cell == nullptr)
        return false;
    if (CellHasShownTimedItem(cell) != 0)
        return true;
    const ITM* grace = w.FindItemInCell(ItemIsGrace);
    return grace != nullptr && (ItemHide(&grace->word) & 3) != 3;
}

} // namespace

int CScoreDrawer::MultipletNumberClass(const STATE& cursor) const
{
    // The number shows when a cell of the multiplet shows its timed item.
    STATE w = cursor;
    w.StepToMultipletEnd(MoveCurrentStrandOnly | MoveForward);
    for (int guard = w.CellIndex() + 1; guard > 0; --guard) {
        if (CellShowsGroupNumber(w))
            return 2;
        if (w.AtMultipletStart() || w.CellIndex() == 0)
            break;
        const int index = w.CellIndex();
        w.StepBack(MoveCurrentStrandOnly);
        if (w.CellIndex() == index)
            break;
    }
    return HiddenVisibility(7, cursor.CurrentStrand(), cursor.StaveIndex(), 0, ShowOtherMask());
}

int CScoreDrawer::GroupNumberClass(const STATE& cursor) const
{
    // The number shows when a cell of the beamed group shows: the group is
    // walked back from its end (found forward from the cursor) to the
    // cursor's cell, and on back while the group began earlier.
    const int strand = cursor.CurrentStrand();
    STATE w = cursor;
    if (w.CurrentItemCursor().TailJoinState() != 0) {
        while (!w.CurrentItemCursor().EndsGroupHere() && !w.AtEndOfPart()) {
            const int index = w.CellIndex();
            w.StepForward(MoveCurrentStrandOnly);
            if (w.CellIndex() == index || w.CurrentItemCursor().TailJoinState() == 0)
                break;
        }
    }
    while (true) {
        if (CellShowsGroupNumber(w))
            return 2;
        const int index = w.CellIndex();
        const int state = w.CurrentItemCursor().TailJoinState();
        if (index == 0 || (index <= cursor.CellIndex() && state != 2 && state != 3))
            break;
        w.StepBack(MoveCurrentStrandOnly);
        if (w.CellIndex() == index)
            break;
    }
    return HiddenVisibility(7, strand, cursor.StaveIndex(), 0, ShowOtherMask());
}

int CScoreDrawer::HiddenVisibility(int hideCode, int strand, int stave, int position, int mode) const
{
    if (hideCode == 0)
        return 2;
    const std::uint32_t word = StrandDisplayWord(strand);
    if (!DisplayHidesItem(word, hideCode, position))
        return 2;
    const bool current = strand == CurrentStrand();
    return DisplayVisibility(word, current ? 1 : 0, current || stave == CurrentStave(), mode);
}
