// CScoreDrawer: lyric syllables with the hyphens that join them to the
// previous syllable and the extender lines that carry a syllable over later
// notes, and rehearsal marks (letters in a box).
#include "notation/render/score_drawer.h"

#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/model/item_description.h"
#include "notation/model/item_fields.h"
#include "notation/model/note.h"
#include "notation/model/item_tests.h"
#include "notation/render/layout_probe.h"
#include "notation/render/symbol_layout.h"
#include "notation/render/text_fonts.h"
#include "notation/model/item_words.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_objects.h"

#include <algorithm>

namespace {

// A syllable that continues a word and an extender line are marked in the
// lyric's word (as the cursor and the editing commands read them); the
// info's first word holds the syllable's offset and length.
bool IsContinuation(const NOTE* w)
{
    return w != nullptr && field::lsy.Get(w->w) != 0;
}
bool IsExtender(const NOTE* w)
{
    return w != nullptr && ItemIsLyricExtender(w) != 0;
}
int SyllableOffset(const ItemInfo* info)
{
    // The cast to 16 bits restores the sign, so a field with its top bit set gives a negative
    // offset; no info counts as no offset.
    return info ? static_cast<std::int16_t>(infofield::nOffset.Get(info->w1)) : 0;
}

// Selects a font for its lifetime and puts the previous one and the text
// alignment back.
class FontScope {
public:
    FontScope(CDC* dc, LOGFONT font, int vertical)
        : dc_(dc)
    {
        if (dc_ == nullptr)
            return;
        // Multiplying before the halving keeps the odd half: a height of 5 at a scale of 3 gives
        // 7, where 5 / 2 * 3 would give 6.
        font.lfHeight = font.lfHeight * vertical / 2;
        font_.CreateFontIndirect(&font);
        old_ = dc_->SelectObject(&font_);
        oldAlign_ = dc_->SetTextAlign(TA_LEFT);
    }
    ~FontScope()
    {
        // This body runs before the member font_ is destroyed, so the font is out of the device
        // context by the time it goes. A scope made without a context has changed nothing and
        // restores nothing.
        if (dc_ == nullptr)
            return;
        dc_->SetTextAlign(oldAlign_);
        if (old_ != nullptr)
            dc_->SelectObject(old_);
    }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    CDC* dc_;
    CFont font_;
    CFont* old_ = nullptr;
    UINT oldAlign_ = 0;
};

} // namespace

// How many hyphens fill a gap given in tenths of a unit. The result is at least 1 even for a gap
// of 0, so the caller can divide by it. Gaps of 181 to 299 give 4, and the fifth hyphen comes at
// 300 (300 / 60).
int HyphenCount(int gap)
{
    if (gap < 66)
        return 1;
    if (gap < 126)
        return 2;
    if (gap < 181)
        return 3;
    if (gap < 240)
        return 4;
    return gap / 60;
}

// Empty text also stands for a missing score or info; the callers take it to mean that there is no
// syllable to draw or to join to.
std::string CScoreDrawer::LyricText(const ItemInfo* info) const
{
    // The syllable's text object (second info word) in the score's text store.
    const ::Score* score = DrawnScore();
    if (score == nullptr || info == nullptr)
        return {};
    return LyricObjectText(info, &score->Texts().Objects());
}

int CScoreDrawer::LyricLineOffset(int stave, int line) const
{
    const ::Score* score = DrawnScore();
    int position = line + 1;
    if (score != nullptr)
        if (const LyricLine* l = score->Structure().LyricMap().Find(static_cast<std::int16_t>(line)))
            position = l->position;
    return metrics_.TextLineOffset(stave, position);
}

int CScoreDrawer::LyricLineAtTarget(const PointTarget& hit) const
{
    const ::Score* score = DrawnScore();
    if (score == nullptr || hit.stave < 0)
        return -1;
    // Line n > 0 takes [centre + d(n-1), centre + dn) below the centre line,
    // line n < 0 [nd - centre, (n+1)d - centre) above it (TextLineOffset).
    const int centre = metrics_.TextLineOffset(hit.stave, 1);
    // The spacing is measured between positions 1 and 2; the test after it keeps the divisions
    // below from a zero or negative divisor.
    const int d = metrics_.TextLineOffset(hit.stave, 2) - centre;
    if (d <= 0)
        return -1;
    // With centre 40 and d 12, down 40 to 51 gives position 1 and 52 gives 2. Above, -41 to -52
    // gives -1 and -53 gives -2; the extra 1 subtracted there makes the far edge inclusive. From
    // -40 to 39 the point is on no lyric line.
    const int down = -hit.above;
    int position = 0;
    if (down >= centre)
        position = (down - centre) / d + 1;
    else if (down < -centre)
        position = -((-centre - down - 1) / d + 1);
    else
        return -1;
    return score->Structure().LyricLineAtPosition(hit.stave, position);
}

// Measures with the font now selected, so it must be called inside the FontScope of the text in
// question. A text 24 pixels wide at a unit of 8 is 30 tenths.
int CScoreDrawer::TextWidthTenths(const std::string& text) const
{
    if (dc_ == nullptr || text.empty() || metrics_.UnitX() <= 0)
        return 0;
    return dc_->GetTextExtent(text).cx * 10 / metrics_.UnitX();
}

int CScoreDrawer::DrawLyric(STATE& cursor, const ItemHandle& item, DrawPosition p)
{
    const NOTE* w = item.ref.Word();
    const ::Score* score = DrawnScore();
    if (w == nullptr || !ItemIsLyric(w) || score == nullptr || dc_ == nullptr)
        return 0;
    LOGFONT font {};
    score->LyricLogFont(font, field::bld.Get(w->w) != 0, field::ita.Get(w->w) != 0);
    // Selected before the branches because the hyphen and extender routines measure the previous
    // syllable too, and do so in this item's font.
    FontScope scope(dc_, font, metrics_.UnitY());
    if (IsExtender(w))
        return DrawLyricExtender(cursor, item, p);
    int result = DrawLyricSyllable(item, item.context.stave, p);
    if (IsContinuation(w))
        result = DrawLyricHyphens(cursor, item, p);
    return result;
}

int CScoreDrawer::DrawLyricSyllable(const ItemHandle& item, int stave, DrawPosition p)
{
    const NOTE* w = item.ref.Word();
    const std::string text = LyricText(item.ref.Info());
    if (w == nullptr || text.empty() || dc_ == nullptr)
        return 0;
    if (IsScreenDrawer() && field::edt.Get(w->w) != 0)
        return 0;
    p.y += LyricLineOffset(stave, LyricLineOf(w));
    const CPoint at = JustifiedPosition(p);
    dc_->TextOut(at.x, at.y, text);
    return 1;
}

// Walks back along the current strand on a copy, leaving the caller's cursor in place. The nearest
// lyric of the line ends the search even if it has no text: the result is then true with found
// false, so callers must test both.
bool CScoreDrawer::FindPreviousSyllable(const STATE& cursor, int line, PreviousSyllable& out) const
{
    STATE c(cursor);
    const int here = c.TimePosition();
    while (true) {
        const int index = c.CellIndex();
        c.StepBack(MoveCurrentStrandOnly);
        // A step that does not move the cell index means there is nothing further back; without
        // this test the loop could spin.
        if (c.CellIndex() == index)
            return false;
        if (const ITM* lyric = c.FindLyric(line)) {
            out.text = LyricText(&lyric->info);
            out.offsetTenths = SyllableOffset(&lyric->info);
            out.tiedOver = out.text.empty() && (lyric->word.w & 2u) != 0;
            out.walkedTenths = here - c.TimePosition();
            out.found = !out.text.empty();
            return true;
        }
        // Tested after the lyric lookup, so a syllable in the line-break cell itself is still
        // found, but the walk goes no further back than that.
        if (c.AtStartOfPart() || c.AtLineBreak())
            return false;
    }
}

int CScoreDrawer::DrawLyricHyphens(STATE& cursor, const ItemHandle& item, DrawPosition p)
{
    const NOTE* w = item.ref.Word();
    if (w == nullptr || dc_ == nullptr)
        return 0;
    const bool hasText = !LyricText(item.ref.Info()).empty();
    // An item without text gets hyphens only at a line break, where they carry the word on to the
    // end of the line.
    if (!hasText && !cursor.AtLineBreak())
        return 0;
    const int line = LyricLineOf(w);
    PreviousSyllable previous;
    if (!FindPreviousSyllable(cursor, line, previous) || !previous.found)
        return 0;
    const int previousWidth = TextWidthTenths(previous.text);
    // From the end of the previous syllable (its offset and width from its
    // cell) to the start of this one (its offset from its own cell).
    const int own = SyllableOffset(item.ref.Info());
    const int previousEnd = previous.offsetTenths + previousWidth;
    // All in tenths: a walk of 200, a previous syllable at offset 0 with width 50, and an own
    // offset of 10 leave 200 - 50 + 10 = 160. A negative gap means the syllables overlap, and no
    // hyphen is drawn.
    const int gap = previous.walkedTenths - previousEnd + own;
    if (gap < 0)
        return 1;
    const ProbeScope probed(probe_, DrawnKind::kLyricLine);
    const int n = HyphenCount(gap);
    const int s = gap / n;
    const int u = metrics_.UnitX();
    const int previousX = p.x - previous.walkedTenths * u / 10;
    const int y = p.y + LyricLineOffset(item.context.stave, line);
    // Each hyphen centred in its share of the gap, by its own width.
    const int hyphenHalf = TextWidthTenths("-") / 2;
    for (int i = 0; i < n; ++i) {
        // For a gap of 160, n is 3 and s is 53, so with the previous syllable ending at 50 the
        // hyphens are centred at 76, 129 and 182 tenths from its cell.
        const int tenths = s / 2 + previousEnd - hyphenHalf + i * s;
        const CPoint at = JustifiedPosition(DrawPosition { previousX + tenths * u / 10, y, 0 });
        dc_->TextOut(at.x, at.y, "-");
    }
    return 1;
}

int CScoreDrawer::DrawLyricExtender(STATE& cursor, const ItemHandle& item, DrawPosition p)
{
    const NOTE* w = item.ref.Word();
    if (w == nullptr || dc_ == nullptr)
        return 0;
    const int line = LyricLineOf(w);
    PreviousSyllable previous;
    if (!FindPreviousSyllable(cursor, line, previous) || !previous.found)
        return 0;
    const int u = metrics_.UnitX();
    // The line starts one tenth past the end of the previous syllable's text, measured from that
    // syllable's cell.
    const int start = p.x - previous.walkedTenths * u / 10
        + (previous.offsetTenths + TextWidthTenths(previous.text) + 1) * u / 10;
    TEXTMETRIC tm {};
    dc_->GetTextMetrics(&tm);
    // Text is placed by its top edge, so adding the ascent puts the line on the baseline of the
    // syllables.
    const int y = p.y + LyricLineOffset(item.context.stave, line) + tm.tmAscent;
    // The line runs one unit past the item's own position, but stops right at it on a bar line so
    // as not to cross it.
    const int end = p.x + (cursor.AtBarline() ? 0 : u);
    if (start >= end)
        return 0;
    const ProbeScope probed(probe_, DrawnKind::kLyricLine);
    const CPoint a = JustifyPoint(start, y);
    const CPoint b = JustifyPoint(end, y);
    // The item's offset is added after justification, so both ends shift by the same amount and
    // the length is kept.
    DrawHLine(y, a.x + p.offset, b.x + p.offset, std::max(LineThickness(), 1));
    return 1;
}

int CScoreDrawer::DrawRehearsalMark(STATE& cursor, const ItemHandle& item, DrawPosition p)
{
    const ::Score* score = DrawnScore();
    if (dc_ == nullptr || item.ref.Info() == nullptr || CellBelongsToPreviousLine(cursor))
        return 0;
    const int offset = score ? score->NumberingValue(::Score::kRehearsalStart) : 0;
    const std::string text = RehearsalMarkText(item.ref.Info(), offset);
    FontScope scope(dc_, DefaultTextLogFont(0), metrics_.UnitY());
    const CPoint at = JustifiedPosition(p);
    CRect r(at.x, at.y, at.x, at.y);
    // DT_CALCRECT only measures: it sizes the rectangle and draws nothing, so the text can then be
    // centred on the point with its bottom edge there.
    dc_->DrawText(text, &r, DT_CALCRECT | DT_SINGLELINE);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // The right edge is built from the left plus the full width, so an odd width loses no pixel:
    // 15 at x 100 gives 93 to 108.
    r = CRect(at.x - width / 2, at.y - height, at.x - width / 2 + width, at.y);
    dc_->DrawText(text, &r, DT_SINGLELINE);
    // Rectangle fills with the selected brush, so the null brush is what keeps the frame from
    // covering the letters just drawn.
    CGdiObject* oldBrush = dc_->SelectStockObject(NULL_BRUSH);
    r.left -= 2;
    r.right += 2;
    const int frames = std::max(LineThickness(), 1);
    // A thicker frame is made of nested outlines, each one pixel further out than the last, so it
    // grows away from the text.
    for (int i = 0; i < frames; ++i) {
        r.InflateRect(1, 1);
        dc_->Rectangle(&r);
    }
    if (oldBrush != nullptr)
        dc_->SelectObject(static_cast<CBrush*>(oldBrush));
    return 1;
}
