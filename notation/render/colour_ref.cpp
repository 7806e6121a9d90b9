/*
 * Resolves a stored colour and kind to an actual colour, and reads, writes, draws and chooses such
 * values. Colour is the central step: the two-argument constructor, the swatch and the dialog all
 * go through it, whereas Format writes the stored value without resolving it.
 */
#include "notation/render/colour_ref.h"

#include "notation/render/render_services.h"
#include "notation/render/system_colours.h"
#include "platform/gdi/cdc.h"

#include <cstdio>
#include <cstdlib>
#include <string>

ColourRef::ColourRef(COLORREF value, int kind)
    : value_(value)
    , kind_(kind)
{
    value_ = Colour();
}

COLORREF ColourRef::Colour() const
{
    switch (kind_) {
    case kWhite:
        return 0xFFFFFF;
    case kWindowText:
        return SystemColour(COLOR_WINDOWTEXT);
    case kWindow:
        return SystemColour(COLOR_WINDOW);
    case kButtonFace:
        return SystemColour(COLOR_BTNFACE);
    default:
        return value_;
    }
}

int ColourRef::Parse(std::string_view text)
{
    // sscanf needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    unsigned long value = 0;
    long kind = 0;
    const int read = std::sscanf(copy.c_str(), "%lx %ld", &value, &kind);
    if (read >= 1)
        value_ = static_cast<COLORREF>(value);
    if (read >= 2)
        kind_ = static_cast<std::int32_t>(kind);
    // sscanf returns a negative EOF for an empty text, which is reported as 0 fields.
    return read < 0 ? 0 : read;
}

std::string ColourRef::Format() const
{
    char text[40];
    std::snprintf(text, sizeof text, "%lx %ld", static_cast<unsigned long>(value_), static_cast<long>(kind_));
    return text;
}

void ColourRef::DrawSwatch(CDC& dc, const RECT& rect, bool solid, bool /*nearest*/) const
{
    const COLORREF colour = Colour();
    CPen pen(PS_SOLID, 0, 0x000000);
    // For the window text kind this fill is only the ground around the inner block drawn below.
    CBrush brush(!solid && kind_ == kWindowText ? SystemColour(COLOR_WINDOW) : colour);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.Rectangle(&rect);
    if (!solid && kind_ == kWindowText) {
        CRect inner(rect);
        inner.DeflateRect(3, 3);
        CBrush text(SystemColour(COLOR_WINDOWTEXT));
        dc.FillRect(&inner, &text);
    } else if (!solid && kind_ == kButtonFace) {
        static constexpr COLORREF kStripes[] = { 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF };
        CRect inner(rect);
        inner.DeflateRect(1, 1);
        int stripe = inner.Width() / 6;
        // An inner width of 60 gives stripes of 10. The fallback of 2 also keeps the step above 0
        // for very narrow swatches, where the loop would otherwise never end.
        if (stripe < 3)
            stripe = 2;
        int index = 0;
        for (int x = inner.left; x < inner.right; x += stripe, index = (index + 1) % 6) {
            CBrush band(kStripes[index]);
            // The last stripe is cut at the right edge so that it does not cover the frame.
            const CRect part(x, inner.top, x + stripe < inner.right ? x + stripe : inner.right, inner.bottom);
            dc.FillRect(&part, &band);
        }
    }
    // The old objects go back before pen and brush are destroyed at the end of the scope, as GDI
    // objects must not be deleted while selected.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

ColourRef ColourRef::Choose() const
{
    if (kind_ != kButtonFace)
        return *this;
    RenderServices* services = InstalledRenderServices();
    COLORREF colour = Colour();
    if (services == nullptr || !services->ChooseColour(colour))
        return *this;
    ColourRef chosen;
    chosen.SetChosen(colour);
    return chosen;
}
