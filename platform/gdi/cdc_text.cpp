// CDC: text output, measuring and formatted text.
#include "platform/gdi/cdc.h"

#include "platform/gdi/internal/call_format.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
// A negative count means that text ends at its zero terminator. Otherwise exactly count bytes are
// taken, so the buffer needs no terminator and zeros inside it are kept. A null pointer gives
// empty text whatever the count.
std::string_view Counted(const char* text, int count)
{
    if (text == nullptr)
        return {};
    return count < 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(count));
}

// Removes '&' prefixes: "&&" stays one '&', "&x" becomes "x".
std::string StripPrefixes(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            // For a double '&' the index moves to the second one, which is appended below; a
            // single one is dropped, also at the end of the text. "A&&B &C&" gives "A&B C".
            if (i + 1 < text.size() && text[i + 1] == '&')
                ++i;
            else
                continue;
        }
        out += text[i];
    }
    return out;
}

std::string ExpandTabs(std::string_view text)
{
    std::string out;
    for (char c : text) {
        // Fills up to the next multiple of 8: after "ab" a tab adds 6 blanks, after 8 characters
        // it adds 8, so it adds at least one.
        if (c == '\t')
            out.append(8 - out.size() % 8, ' ');
        else
            out += c;
    }
    return out;
}
} // namespace

bool CDC::TextOut(int x, int y, std::string_view text)
{
    if (!CanDraw())
        return false;
    CPoint at(x, y);
    // With TA_UPDATECP the arguments x and y are ignored and the text goes to the current
    // position; the log shows the position really used.
    const bool updateCp = (state_.textAlign & TA_UPDATECP) != 0;
    if (updateCp)
        at = state_.currentPos;
    if (Recording())
        Log("TextOut(" + std::to_string(at.x) + "," + std::to_string(at.y) + "," + gdi::Quoted(text) + ") ["
            + gdi::TextStateText(state_, true) + "]");
    const bool ok = backend_->TextOut(state_, at, text, 0, nullptr);
    if (updateCp) {
        const int width = GetTextExtent(text).cx;
        // The horizontal alignment is compared as one field. Left-aligned text moves the position
        // forward by its width, right-aligned text moves it back, and centred text leaves it
        // alone; y does not change.
        const UINT h = state_.textAlign & TA_HORZ_MASK;
        if (h == TA_LEFT)
            state_.currentPos.x += width;
        else if (h == TA_RIGHT)
            state_.currentPos.x -= width;
    }
    return ok;
}

bool CDC::TextOut(int x, int y, const char* text, int count)
{
    return TextOut(x, y, Counted(text, count));
}

bool CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, std::string_view text)
{
    if (!CanDraw())
        return false;
    if (Recording())
        Log("ExtTextOut(" + std::to_string(x) + "," + std::to_string(y) + "," + gdi::HexText(options) + ","
            + (rect != nullptr ? gdi::RectText(*rect) : std::string("null")) + "," + gdi::Quoted(text) + ") ["
            + gdi::TextStateText(state_, true) + "]");
    // Without a rectangle there is nothing to fill or clip to, so the options are dropped. The log
    // still shows them as they were passed.
    return backend_->TextOut(state_, CPoint(x, y), text, rect != nullptr ? options : 0, rect);
}

CSize CDC::GetTextExtent(std::string_view text) const
{
    // Measuring needs a back end but not CanDraw(), so it does not depend on there being a
    // surface.
    if (!backend_)
        return {};
    SIZE size {};
    if (!backend_->MeasureText(state_, text, &size))
        return {};
    return size;
}

CSize CDC::GetTextExtent(const char* text, int count) const
{
    return GetTextExtent(Counted(text, count));
}

bool CDC::GetTextMetrics(TEXTMETRIC* metrics) const
{
    return backend_ && metrics != nullptr && backend_->TextMetrics(state_, metrics);
}

bool CDC::GetCharWidth(UINT first, UINT last, int* widths) const
{
    // Each code is measured as a single byte, hence the limit of 255. The caller's array needs
    // last - first + 1 entries; if measuring fails midway, the entries before that point are
    // already written.
    if (!backend_ || widths == nullptr || first > last || last > 255)
        return false;
    for (UINT c = first; c <= last; ++c) {
        const char ch = static_cast<char>(c);
        SIZE size {};
        if (!backend_->MeasureText(state_, std::string_view(&ch, 1), &size))
            return false;
        widths[c - first] = size.cx;
    }
    return true;
}

int CDC::DrawText(const char* text, int count, RECT* rect, UINT format)
{
    return DrawText(Counted(text, count), rect, format);
}

// Lays the text out in steps whose order matters: prefixes go before tabs are expanded, lines are
// split before they are wrapped, and shortening comes before the widest line is measured.
// DT_CALCRECT stops there; otherwise each line is drawn on its own. Returns 0 on failure.
int CDC::DrawText(std::string_view text, RECT* rect, UINT format)
{
    if (!backend_ || rect == nullptr)
        return 0;
    const bool calc = (format & DT_CALCRECT) != 0;
    // DT_CALCRECT only measures, so it needs no surface.
    if (!calc && !CanDraw())
        return 0;
    TEXTMETRIC tm {};
    if (!backend_->TextMetrics(state_, &tm))
        return 0;
    // DrawText places text itself: left/top alignment, no current position.
    DcState s = state_;
    s.textAlign = TA_LEFT | TA_TOP;
    auto width = [&](std::string_view t) {
        SIZE size {};
        backend_->MeasureText(s, t, &size);
        return static_cast<int>(size.cx);
    };

    std::string body = (format & DT_NOPREFIX) ? std::string(text) : StripPrefixes(text);
    if (format & DT_EXPANDTABS)
        body = ExpandTabs(body);

    // Split into lines.
    std::vector<std::string> lines;
    const CRect box(*rect);
    if (format & DT_SINGLELINE) {
        // Each break character becomes one blank, so "\r\n" leaves two, and the text stays a
        // single line.
        std::replace(body.begin(), body.end(), '\n', ' ');
        std::replace(body.begin(), body.end(), '\r', ' ');
        lines.push_back(body);
    } else {
        std::size_t start = 0;
        for (;;) {
            // A '\r', a '\n' or the pair "\r\n" ends a line: "a\r\n\nb" gives "a", "" and "b".
            // Empty text still gives one empty line, so lines is never empty.
            const std::size_t nl = body.find_first_of("\r\n", start);
            lines.push_back(body.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
            if (nl == std::string::npos)
                break;
            start = nl + ((body[nl] == '\r' && nl + 1 < body.size() && body[nl + 1] == '\n') ? 2 : 1);
        }
        if (format & DT_WORDBREAK) {
            std::vector<std::string> wrapped;
            for (const std::string& line : lines) {
                std::string current;
                std::size_t i = 0;
                bool any = false;
                // The bound includes line.size() so that an empty line passes through once and is
                // kept, and a trailing blank yields a last empty word.
                while (i <= line.size()) {
                    const std::size_t sp = std::min(line.find(' ', i), line.size());
                    const std::string word = line.substr(i, sp - i);
                    const std::string candidate = current.empty() && !any ? word : current + " " + word;
                    // With 10 units a character and a box of 60, "aaa bbb cc" breaks after "aaa",
                    // since "aaa bbb" needs 70; "bbb cc" needs exactly 60 and stays together.
                    // `any` keeps the first word from breaking, so a word wider than the box gets
                    // its own line without an empty one before it.
                    if (any && width(candidate) > box.Width()) {
                        wrapped.push_back(current);
                        current = word;
                    } else {
                        current = candidate;
                    }
                    any = true;
                    i = sp + 1;
                }
                wrapped.push_back(current);
            }
            lines = std::move(wrapped);
        }
    }
    if (format & DT_END_ELLIPSIS)
        for (std::string& line : lines)
            if (width(line) > box.Width()) {
                // Drops one byte at a time until the rest fits with the dots. In a box narrower
                // than the dots the line ends up as "..." alone.
                while (!line.empty() && width(line + "...") > box.Width())
                    line.pop_back();
                line += "...";
            }

    const int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    const int total = lineHeight * static_cast<int>(lines.size());
    int maxWidth = 0;
    for (const std::string& line : lines)
        maxWidth = std::max(maxWidth, width(line));

    if (calc) {
        // Only the right and bottom edges change, and the width may shrink as well as grow.
        // Returning here means that nothing is logged or drawn.
        rect->right = rect->left + maxWidth;
        rect->bottom = rect->top + total;
        return total;
    }

    int y = box.top;
    if (format & DT_SINGLELINE) {
        // Vertical placement applies to single lines only. In a box 40 high a line of 12 starts 14
        // below the top.
        if (format & DT_VCENTER)
            y = box.top + (box.Height() - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = box.bottom - lineHeight;
    }
    if (Recording())
        Log("DrawText(" + gdi::RectText(box) + "," + gdi::Quoted(text) + "," + gdi::HexText(format) + ") ["
            + gdi::TextStateText(state_, false) + "]");
    // Lines are cut at the box unless DT_NOCLIP is set; then the back end gets no rectangle at
    // all.
    const UINT clip = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    const int top = y;
    for (const std::string& line : lines) {
        int x = box.left;
        if (format & DT_CENTER)
            x = box.left + (box.Width() - width(line)) / 2;
        else if (format & DT_RIGHT)
            x = box.right - width(line);
        backend_->TextOut(s, CPoint(x, y), line, clip, clip != 0 ? &box : nullptr);
        y += lineHeight;
    }
    // Measured from the top of the box to the end of the last line: the centred line of 12 in a
    // box of 40 gives 14 + 12 = 26.
    return (top - box.top) + total;
}
