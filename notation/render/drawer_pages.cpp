// The top of the drawing tree of the score drawer: the clip painter, the
// pages that meet the clip rectangle, their text blocks and guide lines, the
// systems of a page with their staves, stave names and opening lines.
#include "notation/render/score_drawer.h"

#include "fontlib/msfont.h"
#include "notation/score/score.h"
#include "notation/score/stave_kind.h"
#include "notation/model/text_block.h"
#include "notation/render/colour_tables.h"
#include "notation/render/layout_probe.h"
#include "platform/gdi/cdc.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace {
constexpr std::uint32_t kMaskPage = 0x80000000u;
constexpr std::uint32_t kMaskHeaders = 0x10000000u;

bool IsBlank(const std::string& text)
{
    return std::all_of(
        text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}
} // namespace

void CScoreDrawer::InstallPageDrawing()
{
    SetClipPainter([](CScoreDrawer& drawer) { return drawer.DrawClip(); });
}

int CScoreDrawer::DrawClip()
{
    const CRect clip = area_.rect;
    if (clip.IsRectEmpty())
        return 0;
    CPen* oldPen = SelectSchemePen(kColourWindowBackground);
    CBrush* oldBrush = SelectSchemeBrush(kColourWindowBackground);
    const auto [first, last] = VisiblePages();
    const int lastPage = metrics_.PageCount() - 1;
    if ((Mask(0) & kMaskPage) != 0) {
        PaintRightOfPage();
        if (last == lastPage)
            PaintBelowPages(last);
    }
    SelectBrush(oldBrush);
    SelectPen(oldPen);
    for (int p = first; p <= last; ++p) {
        DrawPage(p);
        if ((options_.delineation & 1u) != 0 && p != lastPage)
            DrawPageSeparator(p);
    }
    return 1;
}

int CScoreDrawer::DrawPage(int page)
{
    const bool inParts = metrics_.SystemParts() > 1;
    if (inParts && page != area_.page) {
        // A page that shows a part of a system is drawn seen from itself:
        // the system stands where that page has it.
        const DrawArea seen = area_;
        const int dy = (page - area_.page) * metrics_.PageDepth();
        area_.page = page;
        area_.rect.OffsetRect(0, -dy);
        area_.origin.y -= dy;
        if (dc_ != nullptr)
            dc_->OffsetWindowOrg(0, -dy);
        DrawPage(page);
        if (dc_ != nullptr)
            dc_->OffsetWindowOrg(0, dy);
        area_ = seen;
        return 1;
    }
    PlaceSystemsOfPage(page);
    const auto [first, last] = VisibleLinesOfPage(page);
    DrawPageTexts(page);
    // Only the band of the page's part is drawn on: the staves of the parts
    // before and after it, and what reaches from them, are not.
    const CRect whole = area_.rect;
    if (inParts) {
        const auto [top, bottom] = metrics_.PartBand(page, area_.page);
        area_.rect.top = std::max(area_.rect.top, top);
        area_.rect.bottom = std::min(area_.rect.bottom, bottom);
        if (dc_ != nullptr)
            dc_->IntersectClipRect(&area_.rect);
    }
    if (!area_.rect.IsRectEmpty()) {
        DrawPageSystems(page, first, last);
        if (first <= last && first >= 0) {
            ClipToPageWidth(0, 0);
            DrawMusic(page, first, last);
            ClearClip();
        }
    }
    if (inParts) {
        ClearClip();
        area_.rect = whole;
    }
    return 1;
}

void CScoreDrawer::DrawPageTexts(int page)
{
    const ScoreLayout* score = metrics_.Score();
    if (score == nullptr || (Mask(0) & kMaskPage) == 0)
        return;
    const int variant = page > 0 ? 1 : 0;
    // Printed pages always carry their headers and footers; the screen shows
    // them while the page view's header bit is on.
    if (IsPrinterDrawer() || (Mask(0) & kMaskHeaders) != 0) {
        for (const int kind : { kTextBlockHeader, kTextBlockFooter }) {
            if (!score->TextBlockText(kind, variant).empty())
                DrawPageTextBlock(score->TextBlockAt(kind, variant), page);
        }
    }
    if (page == 0) {
        for (const int kind : { kTextBlockTitle, kTextBlockCredit, kTextBlockIndex }) {
            if (!score->TextBlockText(kind, 0).empty())
                DrawPageTextBlock(score->TextBlockAt(kind, 0), page);
        }
    }
}

int CScoreDrawer::DrawPageTextBlock(const TextBlock& block, int page)
{
    if (dc_ == nullptr)
        return 0;
    // Each block a mark of its own: the title at the top and the page
    // number at the foot are measured apart.
    const ProbeScope probed(probe_, DrawnKind::kPageText, -1);
    const COLORREF oldText = SetSchemeTextColour(kColourMusicTop);
    const int oldMode = dc_->SetBkMode(TRANSPARENT);
    const CPoint anchor = TextAnchorPoint(block, page);
    const bool drawn = DrawTextRef(block.ref, block.layout1, anchor.x, anchor.y);
    dc_->SetBkMode(oldMode);
    if (oldText != CLR_INVALID)
        dc_->SetTextColor(oldText);
    return drawn ? 1 : 0;
}

int CScoreDrawer::DrawPageSystems(int page, int firstLine, int lastLine)
{
    if ((Mask(0) & kMaskPage) == 0)
        return 0;
    const auto [pageFirst, pageLast] = metrics_.LinesOfPage(page);
    firstLine = std::max(firstLine, pageFirst);
    lastLine = std::min(lastLine, pageLast);
    if (IsScreenDrawer()) {
        const int v = page > 0 ? 1 : 0;
        const int top = PageTop(page);
        const std::uint16_t d = options_.delineation;
        if ((d & 8u) != 0 && metrics_.HeaderDepth(v) > 0)
            DrawGuide(top + metrics_.HeaderDepth(v), 8);
        if ((d & 4u) != 0 && metrics_.TopArea(v) > 0)
            DrawGuide(top + metrics_.TopArea(v), 4);
        if ((d & 16u) != 0 && metrics_.FooterDepth(v) > 0)
            DrawGuide(PageTop(page + 1) - metrics_.FooterDepth(v), 16);
    }
    return DrawSystems(firstLine, lastLine);
}

int CScoreDrawer::DrawSystems(int firstLine, int lastLine)
{
    if ((Mask(0) & kMaskPage) == 0)
        return 0;
    const CRect& clip = area_.rect;
    const int above = metrics_.LineSpace(1);
    const int below = metrics_.LineSpace(0);
    for (int n = firstLine; n <= lastLine; ++n) {
        const int y = metrics_.LineY(n, area_.page);
        if (y - above >= clip.bottom)
            break;
        const int bottom = y + metrics_.LineDepth(n) + below;
        if (bottom < clip.top)
            continue;
        systemLine_ = n;
        if (probe_ != nullptr)
            probe_->SetLine(n);
        DrawSystemStaves(0, metrics_.StaveCount() - 1, y, LastLineWidth(n));
        systemLine_ = 0;
        if (IsScreenDrawer() && (options_.delineation & 2u) != 0)
            DrawGuide(bottom, 2);
    }
    return 1;
}

int CScoreDrawer::DrawSystemStaves(int firstStave, int lastStave, int systemTop, int lineEnd)
{
    const CRect& clip = area_.rect;
    CPen* oldPen = SelectSchemePen(kColourStave);
    CBrush* oldBrush = SelectSchemeBrush(kColourStave);
    for (int i = firstStave; i <= lastStave; ++i) {
        const int top = systemTop + metrics_.StaveOffset(systemLine_, i);
        const int bottom = top + metrics_.StaveDepth(i) + metrics_.StaveSpace(i, 0);
        if (bottom < clip.top)
            continue;
        if (top - metrics_.StaveSpace(i, 1) >= clip.bottom)
            break;
        DrawStaveLines(i, top, lineEnd);
    }
    // The first system stands indented by the name margin of the full
    // names, the later ones by that of their short names.
    const int left = metrics_.LineLeft(systemLine_);
    DrawSystemStartLine(left, systemTop);
    DrawSystemBrackets(left, systemTop);
    SelectBrush(oldBrush);
    SelectPen(oldPen);
    return 1;
}

int CScoreDrawer::DrawStaveLines(int stave, int top, int lineEnd)
{
    const ScoreLayout* score = metrics_.Score();
    if (score == nullptr)
        return 0;
    const int lines = std::max(StaveKindLineCount(score->StaveKind(stave)), 0);
    const int left = metrics_.LineLeft(systemLine_);
    const int right = lineEnd <= 0 ? metrics_.RightEdge() : left + lineEnd;
    const int gap = metrics_.StaveLineGap();
    const int thickness = LineThickness();
    int y = top;
    {
        const ProbeScope probed(probe_, DrawnKind::kStave, stave);
        for (int k = 0; k < lines; ++k, y += gap)
            DrawHLine(y, left, right, thickness);
    }
    if (score->Structure().ShowsStaveLabels() && left > 0)
        // A stave without lines (chord symbols) is named beside the band
        // its symbols stand in.
        DrawStaveName(stave, top, lines > 0 ? y - gap : top + metrics_.StaveDepth(stave));
    return lines > 0 ? 1 : 0;
}

int CScoreDrawer::DrawStaveName(int stave, int top, int bottom)
{
    const ProbeScope probed(probe_, DrawnKind::kStaveName, stave);
    const ScoreLayout* score = metrics_.Score();
    if (score == nullptr || dc_ == nullptr)
        return 0;
    const ScoreStructure& structure = score->Structure();
    const std::string full = structure.PrintedStaveName(stave);
    if (full.empty() || IsBlank(full))
        return 0;
    // Full names in the first system, short ones (or none) in the later ones.
    const std::string name = systemLine_ <= 0 ? full : ShortStaveName(full);
    if (name.empty())
        return 0;
    int middle = (top + bottom) / 2;
    if ((structure.StaveFlags(stave) & kStaveBrace) != 0) {
        if (structure.GroupContinuesFromAbove(stave))
            return 0;
        std::pair<int, int> group { stave - 1, stave - 1 };
        if (structure.NextBracketGroup(group) != 4)
            return 0;
        const int systemTop = top - metrics_.StaveOffset(systemLine_, stave);
        middle = (systemTop + metrics_.StaveOffset(systemLine_, group.first) + systemTop
                     + metrics_.StaveOffset(systemLine_, group.second) + metrics_.StaveDepth(group.second))
            / 2;
    }
    LOGFONT lf = metrics_.StaveNameLogFont();
    if (FontIsSystem())
        lf.lfHeight = lf.lfHeight * 6 / 5;
    // The name ends left of the brace or bracket before the stave start and
    // keeps to the page: a name wider than the margin wraps at its blanks,
    // then takes a smaller font, and is never drawn across the clef.
    const int x = metrics_.UnitX();
    const int right = metrics_.LineLeft(systemLine_) - metrics_.NameGap();
    // The name margin the page metrics reserve; without one (names not
    // measured) the page's left margin.
    const int room = metrics_.LineIndent(systemLine_) > 0 ? right - metrics_.LeftMargin() : right - x / 2;
    if (room < x)
        return 0;
    int drawn = 0;
    for (int attempt = 0; attempt < 4 && drawn == 0; ++attempt) {
        CFont font;
        if (!font.CreateFontIndirect(&lf))
            return 0;
        CFont* oldFont = dc_->SelectObject(&font);
        const UINT oldAlign = dc_->SetTextAlign(TA_LEFT | TA_TOP);
        const bool last = attempt == 3;
        UINT format = DT_RIGHT | DT_NOPREFIX;
        CRect r(right - room, 0, right, 0);
        dc_->DrawText(name, &r, format | DT_SINGLELINE | DT_CALCRECT);
        if (r.Width() > room) {
            // Two or three lines of the name when its words allow.
            format |= DT_WORDBREAK;
            r = CRect(right - room, 0, right, 0);
            dc_->DrawText(name, &r, format | DT_CALCRECT);
            const int depth = std::max(metrics_.StaveDepth(stave), 4 * metrics_.UnitY());
            if ((r.Width() > room || r.Height() > depth * 3 / 2) && last) {
                format = DT_RIGHT | DT_NOPREFIX | DT_SINGLELINE | DT_END_ELLIPSIS;
                r = CRect(right - room, 0, right, 0);
                dc_->DrawText(name, &r, format | DT_CALCRECT);
            } else if (r.Width() > room || r.Height() > depth * 3 / 2) {
                r = CRect();
            }
        }
        if (!r.IsRectEmpty() || last) {
            const int height = r.Height();
            // Never above the page's top edge.
            const int boxTop = std::max(middle - (height + 1) / 2, 0);
            const CRect box(right - std::min(r.Width(), room), boxTop, right, boxTop + height);
            CRect at = box;
            dc_->DrawText(name, &at, format);
            drawn = 1;
        }
        dc_->SetTextAlign(oldAlign);
        dc_->SelectObject(oldFont);
        lf.lfHeight = lf.lfHeight * 4 / 5;
    }
    return drawn;
}

namespace {

bool IsVowel(char c)
{
    switch (std::tolower(static_cast<unsigned char>(c))) {
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
    case 'y':
        return true;
    default:
        return false;
    }
}

// A word of a stave name as an engraver shortens it: a word of letters
// longer than five is cut after its first vowels and up to two consonants
// and takes a full stop ("Arpeggio" -> "Arp.", "Whistling" -> "Whist.");
// shorter words, and words with digits or signs, stay as they are.
std::string AbbreviatedWord(const std::string& word)
{
    if (word.size() <= 5
        || !std::all_of(word.begin(), word.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }))
        return word;
    std::size_t end = 0;
    while (end < word.size() && !IsVowel(word[end]))
        ++end;
    while (end < word.size() && IsVowel(word[end]))
        ++end;
    for (int consonants = 0; consonants < 2 && end < word.size() && !IsVowel(word[end]); ++consonants)
        ++end;
    // A cut that saves less than two letters is no abbreviation.
    if (end + 2 > word.size())
        return word;
    return word.substr(0, end) + ".";
}

} // namespace

std::string ShortStaveName(const std::string& name)
{
    // Later systems name a stave by the usual abbreviation of its
    // instrument or voice (the last word that is one), keeping a number
    // after it ("Violin 2" -> "Vln. 2") and the words before it shortened
    // ("Lead guitar" -> "Lead Gtr."); another name of five letters or fewer
    // stays as it is, a longer one is abbreviated word by word.
    static const std::pair<const char*, const char*> kShort[] = {
        { "piano", "Pno." }, { "pianoforte", "Pno." }, { "violin", "Vln." }, { "viola", "Vla." },
        { "violoncello", "Vc." }, { "cello", "Vc." }, { "contrabass", "Cb." }, { "bass", "B." },
        { "soprano", "S." }, { "alto", "A." }, { "tenor", "T." }, { "baritone", "Bar." }, { "flute", "Fl." },
        { "oboe", "Ob." }, { "clarinet", "Cl." }, { "bassoon", "Bsn." }, { "horn", "Hn." },
        { "trumpet", "Tpt." }, { "trombone", "Tbn." }, { "tuba", "Tba." }, { "guitar", "Gtr." },
        { "organ", "Org." }, { "harp", "Hp." }, { "voice", "V." }, { "melody", "Mel." },
        { "drums", "Dr." }, { "strings", "Str." }, { "saxophone", "Sax." }, { "recorder", "Rec." },
        { "harpsichord", "Hpd." }, { "accordion", "Acc." }, { "chords", "Ch." },
    };
    std::vector<std::string> words;
    std::string word;
    for (const char c : name + " ") {
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (words.empty())
        return std::string();
    // The usual abbreviation of a word, or nothing.
    const auto usual = [](const std::string& word) -> const char* {
        std::string lower;
        for (const char c : word)
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        while (!lower.empty() && (lower.back() == '.' || lower.back() == ','))
            lower.pop_back();
        for (const auto& [full, abbreviation] : kShort)
            if (lower == full)
                return abbreviation;
        return nullptr;
    };
    for (std::size_t i = words.size(); i-- > 0;) {
        const char* abbreviation = usual(words[i]);
        if (abbreviation == nullptr)
            continue;
        // The words before it tell staves of one instrument apart ("Lead
        // guitar", "Bass guitar"): each shortened too.
        std::string result;
        for (std::size_t k = 0; k < i; ++k) {
            const char* known = usual(words[k]);
            result += (known != nullptr ? std::string(known) : AbbreviatedWord(words[k])) + " ";
        }
        result += abbreviation;
        for (std::size_t k = i + 1; k < words.size(); ++k)
            result += " " + words[k];
        return result;
    }
    if (name.size() <= 5)
        return name;
    std::string result;
    for (const std::string& w : words)
        result += (result.empty() ? "" : " ") + AbbreviatedWord(w);
    return result;
}

int CScoreDrawer::DrawSystemStartLine(int x, int systemTop)
{
    const ScoreLayout* score = metrics_.Score();
    if (score == nullptr)
        return 0;
    if (score->Structure().StaveCount() == 1 && score->StaveKind(0) != 'C')
        return 0;
    int topOffset = 0;
    int bottomOffset = 0;
    if (!metrics_.JoinedStaveExtent(systemLine_, topOffset, bottomOffset))
        return 0;
    int top = systemTop + topOffset;
    const int bottom = systemTop + bottomOffset;
    top = std::max<int>(top, area_.rect.top);
    if (bottom < top)
        return 0;
    DrawVLine(x, top, bottom, ThinBarThickness());
    return 1;
}
