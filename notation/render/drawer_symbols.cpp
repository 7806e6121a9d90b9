// Symbol drawing primitives of the score drawer: single symbols, symbol
// strings and line-built symbols at a DrawPosition; ornaments, note heads and
// rests, dots, accidentals, ledger lines, flags, articulation marks,
// arpeggios and the repeat instructions.
#include "notation/render/score_drawer.h"

#include "fontlib/msfont.h"
#include "notation/cursor/cell_spacing.h"
#include "notation/model/item_description.h"
#include "notation/model/item_glyphs.h"
#include "notation/model/item_tests.h"
#include "notation/model/key.h"
#include "notation/model/pitch.h"
#include "notation/render/layout_probe.h"
#include "notation/render/text_fonts.h"
#include "platform/gdi/cdc.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// The text and symbol of a repeat instruction (the model's jump-mark table:
// the glyph letter is the symbol's code in the music font, the flag puts the
// symbol first).
struct RepeatMarkParts {
    std::string text;
    // 0 stands for no symbol: DrawRepeatMark then neither measures nor draws one.
    unsigned symbol = 0;
    bool symbolFirst = false;
};

bool RepeatMarkText(int kind, RepeatMarkParts& out)
{
    char glyph = 0;
    int flag = 0;
    if (!JumpMarkText(kind, &out.text, &glyph, &flag))
        return false;
    // Going through unsigned char keeps a code above 127 from turning into a huge number where
    // plain char is signed.
    out.symbol = static_cast<unsigned char>(glyph);
    out.symbolFirst = flag != 0;
    return true;
}

// A font blit seen by the layout probe: the probe takes the symbols' black
// box `box` (not the font cell of their text) placed at `at`, and none of
// the primitives the blit draws.
template<typename Blit> int BlitIntoProbe(LayoutProbe& probe, CDC& dc, CRect box, CPoint at, const Blit& blit)
{
    // The box is shifted while it is still in the dc's logical units, as `at` is; only then may
    // LPtoDP map it to device units.
    box.OffsetRect(at.x, at.y);
    dc.LPtoDP(&box);
    probe.Add(box);
    probe.HoldPrimitives(true);
    const int result = blit();
    // The hold has to end with the blit, or the probe would also miss the primitives drawn
    // afterwards.
    probe.HoldPrimitives(false);
    return result;
}

} // namespace

// Only p.x goes through the line's justification; p.offset is added afterwards and so is never
// stretched. If x 100 is moved to 120, an offset of 5 gives 125. The methods below therefore put
// head widths, gaps and overhangs into the offset and leave x alone.
CPoint CScoreDrawer::JustifiedPosition(DrawPosition p) const
{
    int x = p.x;
    line_.ToJustified(x);
    return CPoint(x + p.offset, p.y);
}

// Both paths run the same blit, so the result does not depend on whether a probe is set. Without a
// font or a device nothing is drawn and the result is 0.
int CScoreDrawer::DrawSymbol(unsigned code, unsigned set, DrawPosition p)
{
    if (musicFont_ == nullptr || dc_ == nullptr)
        return 0;
    const CPoint at = JustifiedPosition(p);
    const auto blit = [&] { return musicFont_->mfBlitSymbol(dc_, code, set, at, &area_.rect, blitRop_); };
    if (probe_ == nullptr)
        return blit();
    return BlitIntoProbe(*probe_, *dc_, musicFont_->mfSymbolRect(code, set), at, blit);
}

int CScoreDrawer::DrawSymbolString(const char* codes, unsigned set, DrawPosition p)
{
    if (musicFont_ == nullptr || dc_ == nullptr || codes == nullptr)
        return 0;
    const CPoint at = JustifiedPosition(p);
    const auto blit
        = [&] { return musicFont_->mfBlitSymbolArray(dc_, codes, set, at, &area_.rect, blitRop_); };
    if (probe_ == nullptr)
        return blit();
    return BlitIntoProbe(*probe_, *dc_, musicFont_->mfSymbolStringRect(codes, set), at, blit);
}

// Unlike the two methods above, this adds no box to the probe and holds no primitives back while
// measuring.
int CScoreDrawer::DrawSymbolVector(unsigned kind, unsigned set, DrawPosition p)
{
    if (musicFont_ == nullptr || dc_ == nullptr)
        return 0;
    return musicFont_->mfBlitSymbolVector(dc_, kind, set, JustifiedPosition(p), &area_.rect, blitRop_);
}

// The low four bits give the kind; bit 0x80 asks for the upper accidental (not for kind 3) and bit
// 0x800 for the lower one (kinds above 2 only). So 0x884 gets both and 0x883 only the lower. A
// step outside 1 to 7 gets neither. The result is 1 even when there was no font or device to draw
// with.
int CScoreDrawer::DrawOrnament(std::uint32_t ornament, KEY key, int step, unsigned set, DrawPosition p)
{
    const int kind = static_cast<int>(ornament & 0xFu);
    // The trills (kinds 0 and 1) draw the font's trill sign, mordents and
    // turns their own symbols, the reiterations nothing here.
    const NOTE word(ornament);
    const unsigned main = static_cast<unsigned>(OrnamentGlyph(&word));
    unsigned above = 0;
    unsigned below = 0;
    if (step >= 1 && step <= 7) {
        if (kind != 3 && (ornament & 0x80u) != 0)
            above = MSFONT::mfAccidentalSymbol(DegreeAboveSpellingClass(&word, step, key), 1);
        if (kind > 2 && (ornament & 0x800u) != 0)
            below = MSFONT::mfAccidentalSymbol(DegreeBelowSpellingClass(&word, step, key), 1);
    }
    if (musicFont_ != nullptr && dc_ != nullptr)
        musicFont_->mfBlitOrnament(dc_, main, above, below, set, JustifiedPosition(p));
    return 1;
}

// The result tells whether the item was a note or a visible rest, not whether DrawSymbol could
// draw it.
int CScoreDrawer::DrawNoteSymbol(const NOTE* item, int flags, unsigned set, DrawPosition p)
{
    if (item == nullptr || !(ItemIsNote(item) || ItemIsVisibleRest(item)))
        return 0;
    DrawSymbol(static_cast<unsigned>(NoteHeadGlyph(item, flags)), set, p);
    return 1;
}

int CScoreDrawer::DrawDots(int kind, unsigned set, int alignment, DrawPosition p)
{
    if (kind != 1 && kind != 2)
        return 0;
    // The single dot is measured for both kinds, so one and two dots start from the same place.
    const CSize dot = SymbolSize(25, set);
    p.y += alignment == 1 ? 1 - metrics_.UnitY() : 1 - dot.cy / 2;
    // About three quarters of the dot's width to the left: a dot 9 wide moves by 24 / 4 = 6.
    p.offset -= (3 * dot.cx - 3) / 4;
    DrawSymbol(kind == 1 ? 25u : 26u, set, p);
    return 1;
}

bool CScoreDrawer::DrawAccidental(int type, unsigned set, int alternative, DrawPosition p)
{
    const unsigned code = MSFONT::mfAccidentalSymbol(type, alternative);
    // An offset of 0 counts as not given, so a caller cannot ask for exactly 0.
    if (p.offset == 0)
        p.offset = metrics_.UnitX();
    if (code == 0)
        return false;
    DrawSymbol(code, set, p);
    return true;
}

// The sign of `count` is ignored; `direction` alone decides which way the lines go, and 0 steps as
// a positive one does. With a unit of 4, direction -1, count 2, y 100 and `fromTheLine` false, the
// lines stand at 96 and 88.
bool CScoreDrawer::DrawLedgerLines(int direction, int count, bool fromTheLine, DrawPosition p, int leftReach)
{
    const int u = metrics_.UnitY();
    if (!fromTheLine)
        p.y += direction > 0 ? u : (direction < 0 ? -u : 0);
    const int n = std::abs(count);
    const int step = direction < 0 ? -2 * u : 2 * u;
    for (int i = 0; i < n; ++i) {
        DrawLedgerLine(p, leftReach);
        p.y += step;
    }
    return n > 0;
}

// A negative `leftReach` means no limit; otherwise it can only shorten the left overhang, and the
// right one stays. With a unit of 12, an overhang of 3 and a reach of 1, the line starts 1 to the
// left and is 12 + 1 + 3 + 1 = 17 long.
int CScoreDrawer::DrawLedgerLine(DrawPosition p, int leftReach)
{
    const int x = metrics_.UnitX();
    const int extra = x * kLedgerOverhangTenths / NoteWidthTenths;
    const int left = leftReach >= 0 ? std::min(leftReach, extra) : extra;
    p.offset -= left;
    DrawHorizontalRun(p, x + left + extra + 1, LineThickness(), 4);
    return 1;
}

int CScoreDrawer::DrawFlags(const NoteContext& note, DrawPosition p)
{
    if (note.beams < 1 || note.beams > 4)
        return 0;
    const bool small = note.smallHead != 0;
    const unsigned code = static_cast<unsigned>(FlagGlyph(note.beams, note.StemUp() ? 1 : 0, small));
    // The head is only measured here: an up stem's flag starts at the head's right side less the
    // stem's thickness, a down stem's at its left.
    const unsigned head = small ? 101u : 4u;
    const unsigned set = note.SymbolSet();
    if (small)
        p.offset -= SymbolOrigin(head, set).x;
    if (note.StemUp())
        p.offset += SymbolWidth(head, set) - StemThickness();
    p = RaisePosition(p, note.StemUp() ? note.stemLength : -note.stemLength);
    DrawSymbol(code, set, p);
    return 1;
}

int CScoreDrawer::DrawMarks(const NoteContext& note, DrawPosition p, int stave, int staveCentreY)
{
    if (note.MarkCount() == 0)
        return 0;
    const unsigned set = note.SymbolSet();
    const int half = SymbolWidth(4, set) / 2;
    const int u = metrics_.UnitY();
    const int depth = metrics_.StaveDepth(stave);
    // Bit i of markBits, kMarkCodes[i] and markOffsets[i] belong together, so their order must
    // stay the same.
    for (int i = 0; i < NoteContext::kMarkCount; ++i) {
        if ((note.markBits & (1u << i)) == 0)
            continue;
        const unsigned code = NoteContext::kMarkCodes[i];
        DrawPosition q = p;
        q.y += note.markOffsets[static_cast<std::size_t>(i)];
        // Codes 63 and 64 are kept at least a unit outside the stave, whatever their offset says.
        // With the centre at 100, a depth of 32 and a unit of 4, 63 stands at 80 or higher up and
        // 64 at 120 or lower down.
        if (code == 63)
            q.y = std::min(q.y, staveCentreY - depth / 2 - u);
        else if (code == 64)
            q.y = std::max(q.y, staveCentreY + depth / 2 + u);
        q.offset += half;
        DrawSymbol(code, set, q);
    }
    return 1;
}

int CScoreDrawer::DrawArpeggio(DrawPosition p, int length)
{
    const int u = metrics_.UnitY();
    const int n = std::max(length, 0);
    // The column of n / 4 + 1 symbols, each four units tall, exceeds the length by 4 - n % 4
    // units, and half of that excess goes above the start. With a unit of 4 and length 6, two
    // symbols stand at y + 4 and y + 20. A negative length counts as 0 and still draws one symbol.
    p.y += 2 * u - (u * (4 - n % 4) + 1) / 2;
    const int count = n / 4 + 1;
    for (int i = 0; i < count; ++i) {
        DrawSymbol(156, 0, p);
        p.y += 4 * u;
    }
    return count;
}

// Text and symbol are measured first, since the place of both depends on their joint width and
// height, and drawn afterwards side by side from a common top.
int CScoreDrawer::DrawRepeatMark(int kind, DrawPosition p)
{
    RepeatMarkParts parts;
    if (!RepeatMarkText(kind, parts))
        return 0;
    const int u = metrics_.UnitY();
    const int x = metrics_.UnitX();
    const std::string& text = parts.text;
    CFont font;
    CFont* oldFont = nullptr;
    CSize textSize(0, 0);
    if (!text.empty() && dc_ != nullptr) {
        LOGFONT lf = DefaultChordLogFont();
        // A negative height asks GDI for the character height without the internal leading.
        lf.lfHeight = -4 * u;
        if (parts.symbolFirst)
            lf.lfItalic = 0;
        if (font.CreateFontIndirect(&lf)) {
            // A non-null oldFont later tells that there is text to draw; if the font could not be
            // made, the text size stays 0 and the symbol stands alone.
            oldFont = dc_->SelectObject(&font);
            textSize = dc_->GetTextExtent(text);
        }
    }
    CSize symbolSize(0, 0);
    CPoint origin(0, 0);
    if (parts.symbol != 0 && musicFont_ != nullptr) {
        CSize s;
        CPoint o;
        musicFont_->mfSymbolGetInfo(parts.symbol, 0, o, s);
        symbolSize = s;
        origin = o;
    }
    const int width = textSize.cx + symbolSize.cx;
    const int height = std::max(textSize.cy, symbolSize.cy);
    // Kinds 1 and 14 start a unit to the right of the position, the others end at it. A text 30
    // wide with a symbol 12 wide moves 42 to the left.
    if (kind == 1 || kind == 14)
        p.offset += x;
    else
        p.offset -= width;
    p.y -= height;
    DrawPosition textAt = p;
    DrawPosition symbolAt = p;
    if (parts.symbolFirst)
        textAt.offset += symbolSize.cx;
    else
        symbolAt.offset += textSize.cx;
    if (parts.symbol != 0) {
        // Turns the corner of the symbol's place into the point DrawSymbol takes; the two parts of
        // the origin go in with opposite signs.
        symbolAt.offset -= origin.x;
        symbolAt.y += origin.y;
        DrawSymbol(parts.symbol, 0, symbolAt);
    }
    if (oldFont != nullptr) {
        const CPoint at = JustifiedPosition(textAt);
        // `at` is the text's top left corner, so the alignment must match; the old one is put back
        // for later texts on this dc.
        const UINT oldAlign = dc_->SetTextAlign(TA_LEFT | TA_TOP);
        dc_->TextOut(at.x, at.y, text);
        dc_->SetTextAlign(oldAlign);
        // The old font must be selected again before `font` is destroyed at the end of the method.
        dc_->SelectObject(oldFont);
    }
    return 1;
}
