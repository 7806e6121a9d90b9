// Score texts of the score drawer: text items and the page text blocks in
// their own fonts and alignments, and the "&" codes of headers and footers.
#include "notation/render/score_drawer.h"

#include "notation/cursor/item_handle.h"
#include "notation/score/score.h"
#include "notation/model/text_block.h"
#include "notation/model/text_ref.h"
#include "notation/render/drawer_view.h"
#include "platform/gdi/cdc.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {
// Draws a score text by measuring it in its font at the drawer's scale, moving the measured box so
// that its anchor falls on the wanted point, and drawing it there if the box meets the drawing
// area. TextRect and DrawTextRef share the scoped font and AnchorRect; the first returns the box
// and may borrow a device context from the owner view, the second needs the drawer's own. Before
// drawing, "&" codes give way to page number, title, date and the like, and the y position decides
// the page.
constexpr int kMeasureWidth = 0x7FFF;

// The rectangle moved so that its anchor point (bits 0-1 left, centre,
// right; bits 2-3 top, middle, bottom) lies at (x, y).
CRect AnchorRect(const CRect& measured, int anchor, int x, int y)
{
    // Just the size of the measured box counts, its origin is dropped. Anchor 5 is centre and
    // middle: a 100 x 20 box for (200, 50) starts at (150, 40). A field value of 3 acts like 0.
    const int w = measured.Width();
    const int h = measured.Height();
    int left = x;
    int top = y;
    switch (anchor & 3) {
    case 1:
        left -= w / 2;
        break;
    case 2:
        left -= w;
        break;
    default:
        break;
    }
    switch ((anchor >> 2) & 3) {
    case 1:
        top -= h / 2;
        break;
    case 2:
        top -= h;
        break;
    default:
        break;
    }
    return CRect(left, top, left + w, top + h);
}

// Strips spaces alone, so line ends must have become spaces before the call.
std::string Trimmed(std::string text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string FileTitle(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Selects the font of a score text for the drawer's units on `dc` while it
// lives: height x unit / 2; the bitmap system music font gets text 6/5 as wide.
class ScoreTextFont {
public:
    ScoreTextFont(CDC& dc, LOGFONT lf, int unit, bool systemFont)
        : dc_(dc)
    {
        // With unit 8 a stored height of 5 becomes 20.
        lf.lfHeight = unit * lf.lfHeight / 2;
        if (!font_.CreateFontIndirect(&lf))
            return;
        old_ = dc_.SelectObject(&font_);
        // The average width can be read while the font is selected, and the font must leave the
        // context again before it is deleted. An average width of 10 becomes 12.
        if (systemFont) {
            TEXTMETRIC tm {};
            dc_.GetTextMetrics(&tm);
            dc_.SelectObject(old_);
            font_.DeleteObject();
            lf.lfWidth = tm.tmAveCharWidth * 6 / 5;
            if (!font_.CreateFontIndirect(&lf)) {
                // The context already has its former font back, so ok_ stays false and the
                // destructor has nothing to undo.
                old_ = nullptr;
                return;
            }
            old_ = dc_.SelectObject(&font_);
        }
        ok_ = true;
    }
    ~ScoreTextFont()
    {
        // Runs before font_ is destroyed, so the font is out of the context by then.
        if (ok_)
            dc_.SelectObject(old_);
    }
    ScoreTextFont(const ScoreTextFont&) = delete;
    ScoreTextFont& operator=(const ScoreTextFont&) = delete;
    bool Ok() const { return ok_; }

private:
    CDC& dc_;
    CFont font_;
    CFont* old_ = nullptr;
    bool ok_ = false;
};

UINT TextFlags(const TextRef& text)
{
    // With DT_CALCRECT DrawText would measure and draw nothing; callers add it where they measure.
    return static_cast<UINT>(text.style & 0xFFFFu) & ~static_cast<UINT>(DT_CALCRECT);
}
} // namespace

CPoint CScoreDrawer::TextAnchorPoint(const TextBlock& block, int page) const
{
    CPoint p = AnchorPoint(block.layout2, page);
    p.x += block.value1 * metrics_.UnitX();
    p.y += block.value2 * metrics_.UnitY();
    return p;
}

CRect CScoreDrawer::TextRect(const TextRef& text, int alignment, int x, int y)
{
    LOGFONT lf {};
    if (!ScoreFont(static_cast<int>(text.fontId & 0xFFFFu), lf))
        return CRect(0, 0, 0, 0);
    CDC* dc = dc_;
    // Text can be measured outside a paint: the window lends a context, which goes back below.
    const bool borrowed = dc == nullptr && ownerView_ != nullptr;
    if (borrowed)
        dc = ownerView_->GetDC();
    if (dc == nullptr)
        return CRect(0, 0, 0, 0);
    // Starts very wide so that a word-wrapping style does not break lines early; DT_CALCRECT then
    // shrinks it to the text.
    CRect measured(0, 0, kMeasureWidth, 0);
    {
        // The inner block ends the font's life before ReleaseDC, so the context is returned with
        // its former font.
        ScoreTextFont font(*dc, lf, metrics_.UnitY(), FontIsSystem() != 0);
        if (font.Ok()) {
            const std::string s = PoolString(static_cast<int>(text.stringId & 0xFFFFu));
            dc->DrawText(s, &measured, TextFlags(text) | DT_NOPREFIX | DT_CALCRECT);
        } else {
            measured = CRect(0, 0, 0, 0);
        }
    }
    if (borrowed)
        ownerView_->ReleaseDC(dc);
    return AnchorRect(measured, alignment, x, y);
}

CRect CScoreDrawer::TextBlockRect(const TextBlock& block, int page)
{
    const CPoint anchor = TextAnchorPoint(block, page);
    return TextRect(block.ref, block.layout1, anchor.x, anchor.y);
}

int CScoreDrawer::DrawTextItem(const ItemHandle& item, DrawPosition p)
{
    const ItemInfo* info = item.ref.Info();
    if (info == nullptr)
        return 0;
    const TextRef ref = TextRef::FromTextInfo(*info);
    // A low font byte of 255 marks a text that is not drawn.
    if ((ref.fontId & 0xFFu) == 255)
        return 0;
    const CPoint at = JustifiedPosition(p);
    // Anchor 8 is left and bottom (8 >> 2 is 2), so the text stands on the point.
    return DrawTextRef(ref, 8, at.x, at.y) ? 1 : 0;
}

bool CScoreDrawer::DrawTextRef(const TextRef& text, int anchor, int x, int y)
{
    const int id = static_cast<int>(text.stringId & 0xFFFFu);
    // String 0 is no text and counts as drawn.
    if (id == 0)
        return true;
    // Codes are expanded before measuring, so that the box fits the text that is drawn.
    const std::string s = ExpandTextCodes(PoolString(id), x, y);
    LOGFONT lf {};
    if (!ScoreFont(static_cast<int>(text.fontId & 0xFFFFu), lf) || dc_ == nullptr)
        return false;
    ScoreTextFont font(*dc_, lf, metrics_.UnitY(), FontIsSystem() != 0);
    if (!font.Ok())
        return false;
    const UINT flags = TextFlags(text);
    CRect measured(0, 0, kMeasureWidth, 0);
    dc_->DrawText(s, &measured, flags | DT_NOPREFIX | DT_EXTERNALLEADING | DT_CALCRECT);
    CRect placed = AnchorRect(measured, anchor, x, y);
    CRect meet;
    // A text wholly outside the area is reported as not drawn; an empty box meets nothing and ends
    // here too.
    if (!meet.IntersectRect(placed, area_.rect))
        return false;
    // An alignment left in the context would shift the text out of its measured box.
    const UINT oldAlign = dc_->SetTextAlign(TA_LEFT | TA_TOP);
    dc_->DrawText(s, &placed, flags | DT_NOPREFIX | DT_NOCLIP);
    dc_->SetTextAlign(oldAlign);
    return true;
}

std::string CScoreDrawer::ExpandTextCodes(const std::string& text, int /*x*/, int y) const
{
    if (text.find('&') == std::string::npos)
        return text;
    return ExpandHeaderCodes(text, y);
}

std::string CScoreDrawer::ExpandCode(char code, int number, int y) const
{
    const ScoreLayout* score = metrics_.Score();
    std::string out;
    switch (code) {
    case '&':
        return "&";
    case 'C':
    case 'c':
        // The score's own copyright block wherever it has one (an imported
        // file's notice is printed as the file gave it); a printed page of a
        // score without one shows the program's notice.
        if (score != nullptr) {
            out = score->CopyrightText(0);
            if (out.empty() && colourTable_ == 1)
                out = score->CopyrightText(1);
        }
        return out.empty() ? "<copyright>" : out;
    case 'T':
    case 't':
        if (score != nullptr) {
            out = score->TextBlockText(kTextBlockTitle, 0);
            // Comes before trimming, so "\nSonata\n" ends as "Sonata"; a "\r\n" inside the title
            // leaves two spaces.
            for (char& c : out) {
                if (c == '\r' || c == '\n')
                    c = ' ';
            }
            out = Trimmed(out);
        }
        return out.empty() ? "<title>" : out;
    case 'P':
    case 'p':
        return std::to_string(PageNumberOfY(y));
    case 'D':
    case 'd':
        return PrintDateText();
    // Case matters from here on: f gives the file name, F the whole path.
    case 'f':
        if (ownerView_ != nullptr)
            out = FileTitle(ownerView_->DocumentPath());
        return out.empty() ? "<filename>" : out;
    case 'F':
        if (ownerView_ != nullptr)
            out = ownerView_->DocumentPath();
        return out.empty() ? "<pathname>" : out;
    case 'i': {
        // The code counts strands from 1, PartLabel from 0.
        PartLabel(number - 1, out);
        if (!out.empty())
            return out;
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "<Strand %d label>", number);
        return buffer;
    }
    // An unknown code stays as typed: "R&B" comes out unchanged.
    default:
        return std::string("&") + code;
    }
}

std::string CScoreDrawer::PrintDateText() const
{
    // A zero print date stands for the present time.
    const std::time_t when = printDate_ != 0 ? static_cast<std::time_t>(printDate_) : std::time(nullptr);
    std::tm local {};
    if (localtime_r(&when, &local) == nullptr)
        return {};
    char buffer[16];
    if (std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local) == 0)
        return {};
    return buffer;
}

std::string CScoreDrawer::ExpandHeaderCodes(const std::string& text, int y) const
{
    std::string out;
    std::size_t plain = 0;
    std::size_t i = 0;
    // An "&" that ends the text has no letter after it and is copied as plain text.
    while (i + 1 < text.size()) {
        if (text[i] != '&') {
            ++i;
            continue;
        }
        // plain marks where uncopied text begins. For "A&&B" this copies "A", the code adds "&",
        // and "B" follows after the loop. Replacements are not scanned again, so a title may
        // contain "&".
        out.append(text, plain, i - plain);
        const char code = text[i + 1];
        i += 2;
        int number = 0;
        if (code == 'i') {
            // The digits after the letter name the strand (1 when none).
            const std::size_t digits = i;
            // Six digits at most keep atoi in range: "&i1234567" is strand 123456 and a plain 7.
            while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - digits < 6)
                ++i;
            number = i > digits ? std::atoi(text.substr(digits, i - digits).c_str()) : 1;
        }
        out += ExpandCode(code, number, y);
        plain = i;
    }
    out.append(text, plain, std::string::npos);
    return out;
}
