// ColourRef: the program's colour value: a COLORREF (0x00BBGGRR) with a kind
// that can tie it to a system colour, so that an entry set to "automatic"
// follows the user's desktop colours. Kinds: 0 the value itself, 1 white,
// 2 the window text colour ("automatic" in the colour lists), 3 the window
// colour, 4 the button face colour ("other" in the colour lists: a colour
// still to be chosen in the colour dialog); any other kind reads as the
// value. The kind is resolved at every use (Colour).
//
// Text form in the profile: "%lx %ld", the value in hexadecimal, one blank,
// the kind in decimal. A plain value; thread-safe to copy.
#pragma once

#include "platform/core/geometry.h"

#include <cstdint>
#include <string>
#include <string_view>

class CDC;

class ColourRef {
public:
    static constexpr int kValue = 0;
    static constexpr int kWhite = 1;
    static constexpr int kWindowText = 2;
    static constexpr int kWindow = 3;
    static constexpr int kButtonFace = 4;

    // Value 0, kind 0.
    ColourRef() = default;
    // The value itself (kind 0).
    explicit ColourRef(COLORREF value)
        : value_(value)
    {
    }
    // Stores both, then the value becomes the colour the kind gives now (so a
    // system kind written to the profile carries the colour of that moment).
    ColourRef(COLORREF value, int kind);

    // The automatic colour (kind 2) and the "other" colour (kind 4) of this moment.
    static ColourRef Automatic() { return ColourRef(0, kWindowText); }
    static ColourRef Other() { return ColourRef(0, kButtonFace); }

    // Value = the colour, kind 0.
    void SetChosen(COLORREF colour)
    {
        value_ = colour;
        kind_ = kValue;
    }
    // The resolved colour: kind 1 white, 2 window text, 3 window, 4 button
    // face (asked now), any other kind the stored value.
    COLORREF Colour() const;
    COLORREF Value() const { return value_; }
    int Kind() const { return kind_; }

    // Reads "%lx %ld" into the value and the kind; a field that does not
    // parse keeps its present content. Returns the number of fields read (0..2).
    int Parse(std::string_view text);
    // "%lx %ld" of the stored value and the kind.
    std::string Format() const;

    // Draws the swatch of a colour-list entry into `rect` with a black
    // one-pixel frame: solid fills it with the colour; otherwise kind 2 shows
    // the window colour with the window text colour inset by 3, kind 4 shows
    // rainbow stripes inset by 1 (red, yellow, green, cyan, blue, magenta,
    // width / 6 wide, at least 3, else 2), any other kind the colour. With
    // `nearest` the colour is matched to the device (every device of this
    // system shows any colour, so nothing changes). Restores the pen and brush.
    void DrawSwatch(CDC& dc, const RECT& rect, bool solid, bool nearest) const;
    // The colour itself, except that kind 4 first runs the colour dialog
    // (installed render services) and becomes the chosen colour (kind 0) on
    // OK; on Cancel it stays as it was. User-interface thread.
    ColourRef Choose() const;

    bool operator==(const ColourRef&) const = default;

private:
    COLORREF value_ = 0;
    std::int32_t kind_ = 0;
};
