/*
 * Renders drawing state and call arguments as short, locale-free text tokens such as
 * pen=solid,1,#FF0000. The functions keep no state, and the larger ones build on the smaller:
 * TextStateText joins FontText and ColourText, and FontText passes the face name through Quoted.
 * Values that make no difference to the drawing are normalised or left out, so equivalent pens
 * give equal text.
 */
#include "platform/gdi/internal/call_format.h"

#include <cstdio>
#include <cstring>

namespace gdi {

std::string ColourText(COLORREF c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

std::string PenText(const LOGPEN& pen)
{
    // Indexed by the PS_ value, so the order must follow PS_SOLID (0) to PS_INSIDEFRAME (6).
    static const char* const kStyles[]
        = { "solid", "dash", "dot", "dashdot", "dashdotdot", "null", "insideframe" };
    if (pen.lopnStyle == PS_NULL)
        return "pen=null";
    // lopnStyle is unsigned, so the upper bound alone keeps the index inside the table.
    const char* style = pen.lopnStyle <= PS_INSIDEFRAME ? kStyles[pen.lopnStyle] : "?";
    return std::string("pen=") + style + "," + std::to_string(pen.lopnWidth.x < 1 ? 1 : pen.lopnWidth.x) + ","
        + ColourText(pen.lopnColor);
}

std::string BrushText(const DcBrush& brush)
{
    if (brush.IsNull())
        return "brush=null";
    if (brush.value.lbStyle == BS_PATTERN)
        return "brush=pattern";
    return "brush=solid," + ColourText(brush.value.lbColor);
}

std::string FontText(const LOGFONT& f)
{
    // strnlen stops at LF_FACESIZE, so a name filling all 32 bytes without a NUL is not read past
    // its end.
    std::string s = "font=" + Quoted(std::string_view(f.lfFaceName, strnlen(f.lfFaceName, LF_FACESIZE))) + ","
        + std::to_string(f.lfHeight) + "," + std::to_string(f.lfWeight);
    if (f.lfWidth != 0)
        s += ",w" + std::to_string(f.lfWidth);
    if (f.lfEscapement != 0)
        s += ",esc" + std::to_string(f.lfEscapement);
    if (f.lfItalic)
        s += ",italic";
    if (f.lfUnderline)
        s += ",underline";
    if (f.lfStrikeOut)
        s += ",strike";
    if (f.lfCharSet == SYMBOL_CHARSET)
        s += ",symbol";
    return s;
}

std::string TextStateText(const DcState& s, bool withAlign)
{
    std::string out = FontText(s.font) + " colour=" + ColourText(s.textColour);
    if (withAlign) {
        // Compare the whole masked field: TA_CENTER (6) contains the TA_RIGHT bit (2), and
        // TA_BASELINE (24) contains TA_BOTTOM (8).
        const UINT h = s.textAlign & TA_HORZ_MASK;
        const UINT v = s.textAlign & TA_VERT_MASK;
        out += " align=";
        out += h == TA_RIGHT ? "right" : h == TA_CENTER ? "center" : "left";
        out += v == TA_BASELINE ? "|baseline" : v == TA_BOTTOM ? "|bottom" : "|top";
        if (s.textAlign & TA_UPDATECP)
            out += "|updatecp";
    }
    out += s.bkMode == OPAQUE ? " bk=opaque," + ColourText(s.bkColour) : std::string(" bk=transparent");
    return out;
}

std::string Rop2Text(const DcState& s)
{
    // The leading space lets a caller append the result directly; the default mode adds nothing.
    return s.rop2 == R2_COPYPEN ? std::string() : " rop2=" + std::to_string(s.rop2);
}

std::string Quoted(std::string_view bytes)
{
    std::string out = "\"";
    // Unsigned, so byte 0xE9 prints as \xE9 instead of being sign-extended.
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string PointsText(std::span<const POINT> points)
{
    std::string out;
    for (const POINT& p : points) {
        if (!out.empty())
            out += ' ';
        out += std::to_string(p.x) + "," + std::to_string(p.y);
    }
    return out;
}

std::string RectText(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + ","
        + std::to_string(r.bottom);
}

std::string HexText(DWORD v)
{
    char buf[16];
    // Zero-padded to eight digits: SRCCOPY gives 0x00CC0020.
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(v));
    return buf;
}

} // namespace gdi
