// Notes and rests of the score drawer: head or rest sign, flipped heads,
// dots, ledger lines, accidentals, stems, flags and tremolo strokes, and the
// whole-bar rest, repeat-bar sign and ghost rest forms. Each part has its
// own DrawMask bit, so a partial redraw can leave parts out.
#include "notation/render/score_drawer.h"
#include "notation/render/layout_probe.h"
#include "notation/cursor/cell_spacing.h"

#include "notation/render/drawer_shared.h"

#include "fontlib/msfont.h"
#include "notation/cursor/item_handle.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_glyphs.h"
#include "notation/model/item_tests.h"
#include "notation/model/pitch.h"
#include "notation/score/stave_kind.h"
#include "platform/gdi/cdc.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr std::uint32_t kMaskHead = 0x1;
constexpr std::uint32_t kMaskDots = 0x2;
constexpr std::uint32_t kMaskStem = 0x4;
constexpr std::uint32_t kMaskFlags = 0x8;
constexpr std::uint32_t kMaskAccidental = 0x10;
constexpr std::uint32_t kMaskLedgers = 0x40;
constexpr std::uint32_t kMaskWholeBarRest = 0x100;
constexpr std::uint32_t kMaskGhostWholeBar = 0x100000;
constexpr int kNoStem = 19;

unsigned ItemSet(const ItemHandle& item)
{
    const ItemInfo* info = item.ref.Info();
    return (info != nullptr && ItemInfoSty1(info) != 0) ? 2u : 0u;
}

int NoteValue(const NOTE* w)
{
    return static_cast<int>(field::typ.Get(w->w));
}

// Whether one of the note's ledger lines, or its head, stands beside an
// accidental of its chord (a sign reaches about three steps above and below its note, a flat
// four above). Such lines reach only a little left of the head, so that the
// sign keeps its gap to them, as engravers shorten them. The chord's own
// notes are walked once.
bool LedgersBesideChordAccidental(const ItemHandle& item, int ledgers)
{
    const int edge = StaveKindLineCount(item.context.staveType) - 1;
    if (ledgers == 0 || edge < 0)
        return false;
    const int nearest = ledgers > 0 ? edge + 2 : -edge - 2;
    const int farthest = ledgers > 0 ? edge + 2 * ledgers : -edge + 2 * ledgers;
    // The lines and the note's own head (what the note's mark covers).
    const int own = item.StaveStep();
    const int low = std::min({ nearest, farthest, own - 1 });
    const int high = std::max({ nearest, farthest, own + 1 });
    for (const CPT* n = item.ref.HeadNode(); n != nullptr; n = n->next) {
        if (!ItemIsNote(&n->item.word) || ItemInfoDrAc(&n->item.info) == 0)
            continue;
        const int step = ItemStaveStep(&n->item.word, item.context.clef, item.context.key);
        if (step + 4 >= low && step - 3 <= high)
            return true;
    }
    return false;
}
// A chord's stem is drawn in pieces: its main note's reaches the tip, every
// other note's runs from its head to the main note. Flags and tremolo
// strokes belong to the tip alone (drawn at every piece's end, a chord of
// quavers showed a flag at each of its notes).
bool HoldsStemTip(const ItemHandle& item)
{
    ItemRef main = item.ref;
    return !main.ToMainItem() || main == item.ref;
}

// The steps a flag hangs below the tip of an up stem, and the gap it keeps
// over a head: a quaver's flag reaches about three spaces down, each
// further flag a space more.
constexpr int kFlagDepthSteps = 6;
constexpr int kFlagClearSteps = 1;

// The stem length (in steps from the drawn note) that keeps an up stem's
// flags clear of the chord's heads set right of the stem (the upper note
// of a second): those heads stand just where the flags hang.
int StemClearOfSideHeads(const ItemHandle& item, int stemLength, int flags)
{
    const NOTE* own = item.ref.Word();
    if (own == nullptr || flags < 1)
        return stemLength;
    const int from = ItemStaveStep(own, item.context.clef, item.context.key);
    int length = stemLength;
    for (const CPT* n = item.ref.HeadNode(); n != nullptr; n = n->next) {
        if (!ItemIsNote(&n->item.word) || infofield::flip.Get(n->item.info.w1) == 0)
            continue;
        const int top = ItemStaveStep(&n->item.word, item.context.clef, item.context.key) + 1;
        const int depth = kFlagDepthSteps + 2 * (flags - 1) + kFlagClearSteps;
        length = std::max(length, top + depth - from);
    }
    return length;
}
} // namespace

int CScoreDrawer::AccidentalColumnsWidth(int columns, int accidental, unsigned set, int exact) const
{
    if (accidental == 0)
        return 0;
    const int factor = columns > 0 ? columns + 1 : 0;
    if (exact == 1) {
        const int natural = SymbolWidth(97, set);
        return natural * factor / 2 + SymbolWidth(MSFONT::mfAccidentalSymbol(accidental, 0), set) - natural;
    }
    if (factor == 0)
        return 0;
    // The sign's right edge stands a small gap left of the heads, and each
    // further column half a head further left (tenths of a head as the
    // spacing counts them, so the room the spacing gives is the room used).
    const CRect headBox = musicFont_ != nullptr ? musicFont_->mfSymbolRect(4, set) : CRect(0, 0, SymbolWidth(4, set), 0);
    const int head = headBox.Width();
    const int headLeft = headBox.left;
    const unsigned code = MSFONT::mfAccidentalSymbol(accidental, 0);
    const int signRight = musicFont_ != nullptr ? musicFont_->mfSymbolRect(code, set).right : SymbolWidth(code, set);
    // Two columns apart (the usual neighbours) the signs keep a gap even in
    // a font whose sharp is nearly as wide as a head.
    const CRect sharp = musicFont_ != nullptr ? musicFont_->mfSymbolRect(MSFONT::mfAccidentalSymbol(1, 0), set) : CRect();
    const int pair = std::max(head * kAccidentalPairTenths / NoteWidthTenths, sharp.Width() + head / NoteWidthTenths);
    const int right = head * kAccidentalGapTenths / NoteWidthTenths + (columns - 1) * pair / 2;
    return right + signRight - headLeft;
}

int CScoreDrawer::DrawNoteOrRest(const ItemHandle& item, DrawPosition p)
{
    const NOTE* w = item.ref.Word();
    if (w == nullptr)
        return 0;
    if (ItemIsWholeBar(w)) {
        const int step = ItemScaleStep(w);
        if (step == 0)
            return DrawWholeBarRest(item, p);
        if (step == 1)
            return DrawRepeatBar(item, p);
    }
    // A note of a beamed group gets its stem from the group.
    if (ItemIsRest(w) || item.context.tailJoin == 0 || ItemBeamCount(w) == 0)
        return DrawAloneNote(item, p);
    return DrawGroupedNote(item, p);
}

int CScoreDrawer::DrawAloneNote(const ItemHandle& item, DrawPosition p)
{
    DrawHeadParts(item, p);
    if (drawer::IsRhythmChordStave(item))
        return 1;
    const ProbeScope probed(probe_, DrawnKind::kStem);
    DrawStemParts(item, p);
    return 1;
}

int CScoreDrawer::DrawGroupedNote(const ItemHandle& item, DrawPosition p)
{
    DrawHeadParts(item, p);
    const ProbeScope probed(probe_, DrawnKind::kStem);
    DrawTremoloStemParts(item, p);
    return 1;
}

int CScoreDrawer::DrawHeadParts(const ItemHandle& item, DrawPosition p)
{
    if (drawer::IsRhythmChordStave(item))
        return DrawChordSymbol(item, p);
    return DrawNoteHead(item, p);
}

int CScoreDrawer::DrawNoteHead(const ItemHandle& item, DrawPosition p)
{
    const NOTE* w = item.ref.Word();
    const ItemInfo* info = item.ref.Info();
    if (w == nullptr)
        return 0;
    const std::uint32_t mask = Mask(0);
    const unsigned set = ItemSet(item);
    const int headWidth = SymbolWidth(4, set);
    const bool stemDown = infofield::tDrn.Get(info->w1) != 0;
    const bool flipped = infofield::flip.Get(info->w1) != 0;
    const bool onLine = item.IsOnLine();
    const int ledgers = item.LedgerLines();
    const DrawPosition at = p;
    if (flipped)
        p.offset += stemDown ? -headWidth : headWidth;
    if ((mask & kMaskHead) != 0)
        DrawNoteSymbol(w, ItmNoteHeadShape(item.ref.Item()), set, p);
    const int dots = static_cast<int>(field::dot.Get(w->w));
    if ((mask & kMaskDots) != 0 && (dots == 1 || dots == 2)) {
        DrawPosition d = p;
        if (item.ref.HasFlippedHead()) {
            // Every dot of the cell stands right of the rightmost head column.
            if ((!stemDown && !flipped) || (stemDown && flipped))
                d.offset += headWidth;
        }
        d.offset += NoteValue(w) == 0 ? 2 * headWidth : 3 * headWidth / 2;
        DrawDots(dots, set, onLine ? 1 : 0, d);
    }
    if ((mask & kMaskLedgers) != 0 && ledgers != 0) {
        const ProbeScope probed(probe_, DrawnKind::kLedger);
        if (ItemIsRest(w)) {
            DrawPosition r = p;
            if (NoteValue(w) == 1)
                r = RaisePosition(r, 2);
            DrawLedgerLine(r);
        } else {
            const int direction = ledgers > 0 ? 1 : -1;
            const int reach = LedgersBesideChordAccidental(item, ledgers) ? headWidth / 10 : -1;
            DrawLedgerLines(direction, ledgers, onLine, at, reach);
            if (flipped)
                DrawLedgerLines(direction, ledgers, onLine, p, reach);
        }
    }
    const int columns = ItemInfoDrAc(info);
    if ((mask & kMaskAccidental) != 0 && ItemIsNote(w) && columns != 0 && item.context.staveType == '5') {
        const int accidental = item.AccidentalCode();
        int shift = AccidentalColumnsWidth(columns, accidental, set, 0);
        if (NoteValue(w) == 0)
            shift += metrics_.UnitX() / 2;
        DrawPosition a = at;
        a.offset = a.offset < 0 ? a.offset - shift : -shift;
        a.offset -= VoiceAccidentalLead(item);
        const ProbeScope probed(probe_, DrawnKind::kAccidental);
        DrawAccidental(accidental, set, 0, a);
        if (probe_ != nullptr)
            probe_->ShapeAsFlat(drawer::FlatStems(accidental));
    }
    return 1;
}

NoteContext CScoreDrawer::StemContext(const ItemHandle& item) const
{
    NoteContext note;
    const NOTE* w = item.ref.Word();
    const ItemInfo* info = item.ref.Info();
    if (w == nullptr)
        return note;
    const bool longValue = NoteValue(w) <= 1;
    note.stemLength = longValue ? 7 : ItemInfoTLen(info);
    note.direction = longValue ? kNoStem : (ItemInfoTDrnClear(info) != 0 ? 1 : 0);
    note.beams = ItemBeamCount(w);
    note.headShape = ItmNoteHeadShape(item.ref.Item());
    note.smallHead = ItemIsGrace(w) ? 1 : 0;
    note.smallSet = ItemInfoSty1(info) != 0 ? 1 : 0;
    return note;
}

int CScoreDrawer::DrawStemParts(const ItemHandle& item, DrawPosition p)
{
    return DrawStemAndFlags(item, p);
}

int CScoreDrawer::DrawStemAndFlags(const ItemHandle& item, DrawPosition p)
{
    const NOTE* w = item.ref.Word();
    if (w == nullptr || !ItemIsNote(w))
        return 0;
    const bool hasStem = ItemHasStem(w) != 0;
    // The tremolo strokes are the note's reiteration count (sty4, what the
    // tremolo commands write). tLen is the stem length the stem pass writes
    // on every note, a semibreve included: read as strokes it hung a ladder
    // of seven strokes under every semibreve and breve.
    const bool tip = HoldsStemTip(item);
    const int strokes = tip ? TremoloStrokes(item) : 0;
    if (!hasStem && strokes == 0)
        return 0;
    NoteContext note = StemContext(item);
    if (tip && hasStem && note.beams > 0 && note.StemUp())
        note.stemLength = StemClearOfSideHeads(item, note.stemLength, note.beams);
    const std::uint32_t mask = Mask(0);
    if (hasStem) {
        if ((mask & kMaskStem) != 0 && note.stemLength > 0)
            DrawStem(note, p);
        if ((mask & kMaskFlags) != 0 && note.beams > 0 && tip)
            DrawFlags(note, p);
    }
    if (strokes > 0)
        DrawTremolo(strokes, note, p);
    return 1;
}

int CScoreDrawer::DrawTremoloStemParts(const ItemHandle& item, DrawPosition p)
{
    // The group draws the stems of its notes; a grouped note without a stem
    // draws its tremolo strokes here.
    const NOTE* w = item.ref.Word();
    if (w == nullptr || !ItemIsNote(w))
        return 0;
    if (!ItemHasStem(w))
        return DrawStemAndFlags(item, p);
    const int strokes = HoldsStemTip(item) ? TremoloStrokes(item) : 0;
    return strokes > 0 ? DrawTremolo(strokes, StemContext(item), p) : 0;
}

int CScoreDrawer::TremoloStrokes(const ItemHandle& item)
{
    const ItemInfo* info = item.ref.Info();
    return info != nullptr ? std::clamp(ItemInfoSty4(info), 0, 4) : 0;
}

int CScoreDrawer::DrawStem(const NoteContext& note, DrawPosition p)
{
    if (dc_ == nullptr || note.direction == kNoStem)
        return 0;
    const int thickness = StemThickness();
    const unsigned head = note.smallHead != 0 ? 101u : 4u;
    const unsigned set = note.SymbolSet();
    const int u = metrics_.UnitY();
    const int scale = note.scale > 1 ? note.scale : 1;
    const int length = note.stemLength * u / scale + (note.longerStem != 0 ? u : 0);
    if (note.smallHead != 0)
        p.offset -= SymbolOrigin(head, set).x;
    if (note.StemUp())
        p.offset += SymbolWidth(head, set);
    const CPoint from = JustifiedPosition(p);
    const CPoint to(from.x, note.StemUp() ? from.y - length : from.y + length);
    MSFONT::mfDrawLineWithWidth(dc_, from, to, thickness, note.StemUp() ? 2u : 0u);
    return 1;
}

int CScoreDrawer::DrawTremolo(int strokes, const NoteContext& note, DrawPosition p)
{
    if (strokes < 1)
        return 0;
    const int b = BeamThickness();
    const int step = b + b / 2;
    const int x = metrics_.UnitX();
    const int u = metrics_.UnitY();
    const int slant = u / 3;
    const int length = note.stemLength * u;
    int top = p.y;
    int bottom = p.y;
    int towardsEnd = 0;
    if (note.direction == kNoStem) {
        bottom = p.y + length;
        towardsEnd = b / 2;
    } else {
        p.offset += x;
        if (note.StemUp()) {
            top = p.y - length;
            towardsEnd = -b / 2;
        } else {
            bottom = p.y + length;
            towardsEnd = b / 2;
        }
    }
    const int centre = (top + bottom) / 2 + towardsEnd;
    int y = centre - (strokes - 1) * step / 2;
    for (int i = 0; i < strokes; ++i, y += step) {
        DrawPosition from = p;
        DrawPosition to = p;
        from.offset -= x / 2;
        from.y = y + slant;
        to.offset += x / 2;
        to.y = y - slant;
        DrawSlantedLineAt(from, to, b * 3 / 4, 4);
    }
    return strokes;
}

int CScoreDrawer::DrawRepeatBar(const ItemHandle& item, DrawPosition p)
{
    if ((Mask(0) & 0x7Fu) == 0)
        return 0;
    const unsigned set = ItemSet(item);
    if (drawer::IsRhythmChordStave(item)) {
        p = RhythmStavePosition(item, p);
        p.y -= SymbolDepth(81, set) / 2;
    }
    DrawSymbol(81, set, p);
    return 1;
}

int CScoreDrawer::DrawWholeBarRest(const ItemHandle& item, DrawPosition p)
{
    const std::uint32_t mask = Mask(0);
    if ((mask & (kMaskWholeBarRest | kMaskGhostWholeBar)) == 0)
        return 0;
    const NOTE* w = item.ref.Word();
    // The semibreve rest sign (typ 1, no dots, scale step 0).
    const NOTE rest(1u);
    DrawSymbol(static_cast<unsigned>(NoteHeadGlyph(&rest, 0)), ItemSet(item), p);
    if ((mask & kMaskLedgers) != 0 && item.LedgerLines() != 0)
        DrawLedgerLine(w != nullptr && NoteValue(w) == 1 ? RaisePosition(p, 2) : p);
    return 1;
}

int CScoreDrawer::DrawGhostRest(const ItemHandle& item, DrawPosition p)
{
    const NOTE* w = item.ref.Word();
    const int visibility = ItemColourKind(item, ShowGhostMask());
    if (w == nullptr || visibility == 0)
        return 0;
    CPen* pen = nullptr;
    CBrush* brush = nullptr;
    COLORREF text = CLR_INVALID;
    SelectItemColours(w, item.context.strand, visibility, &pen, &brush, &text);
    if (drawer::IsRhythmChordStave(item)) {
        DrawChordSymbol(item, p);
    } else if (ItemIsWholeBar(w)) {
        DrawWholeBarRest(item, p);
    } else {
        const unsigned set = ItemSet(item);
        DrawSymbol(static_cast<unsigned>(17 + NoteValue(w)), set, p);
        const int dots = static_cast<int>(field::dot.Get(w->w));
        if (dots == 1 || dots == 2) {
            DrawPosition d = p;
            d.offset += 3 * metrics_.UnitX() / 2;
            DrawDots(dots, set, 1, d);
        }
    }
    RestoreSelectedColours(pen, brush, text);
    return 1;
}
