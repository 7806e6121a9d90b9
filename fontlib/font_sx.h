// CFontSx: one size and weight of the TrueType music face, with its
// character map and the measured metrics of the 158 symbols.
#pragma once

#include "fontlib/music_font_table.h"
#include "fontlib/sxw_symbol_metric.h"
#include "platform/gdi/gdi_objects.h"

#include <array>
#include <cstdint>
#include <memory>

// A face request: font id (only id 1 has a face), cell height (the face's
// character height is 8 * height + 1 pixels), weight and width scale in
// thousandths (0 = natural; it scales the measured cell width only).
struct MusicFontFaceSpec {
    int fontId = 1;
    int height = 0;
    int weight = 400;
    int widthScale = 0;
};

class CFontSx : public CFont {
public:
    // For font id 1 creates the logical font of the music face (face name
    // from string 12000, character height 8 * height + 1, the weight, symbol
    // character set) and measures the symbols; any other id leaves the face
    // empty: it draws nothing and every metric is zero. Use on the
    // user-interface thread (measuring needs the font engine).
    CFontSx(int fontId, int height, int weight);
    // The same from a face request, measuring the cell with its width scale.
    explicit CFontSx(const MusicFontFaceSpec& spec);
    // Re-creates the font from the source's logical font and copies its
    // character map and metrics.
    CFontSx(const CFontSx& other);
    CFontSx& operator=(const CFontSx& other);
    ~CFontSx() override;

    // Whether the symbols were measured (false for an empty face and when the
    // font engine could not read the face).
    bool Measured() const { return metrics_ != nullptr; }
    // The character that draws `code` (the map's entry, or the code itself
    // without a map); 0 for a code of 158 or more.
    unsigned CharOf(unsigned code) const;
    // The metric of `code`; zeros for a code of 158 or more or an unmeasured face.
    SXWSYMBOLMETRIC Metric(unsigned code) const;
    CPoint Origin(unsigned code) const;
    CSize Size(unsigned code) const;
    // (-origin x, -origin y, width - origin x, height - origin y).
    CRect Rect(unsigned code) const;
    int Depth(unsigned code) const { return Metric(code).height; }
    int Width(unsigned code) const { return Metric(code).width; }
    // The face's cell: the black box of symbol 4 (its width times the width
    // scale / 1000 when the scale is not 0, half its height); (0, 0) unmeasured.
    CSize Cell() const { return cell_; }
    const std::uint8_t* CharMap() const { return map_; }

private:
    void Make(const MusicFontFaceSpec& spec);
    bool Measure(int widthScale);

    const std::uint8_t* map_ = nullptr;
    std::unique_ptr<std::array<SXWSYMBOLMETRIC, kSymbolCount>> metrics_;
    CSize cell_;
};

// Moves the reference point of symbol `code` for a face with cell (cw, ch)
// as the library places symbols (wide heads centred, flags on the stem,
// accidentals centred on the cell, the tenor clefs a space higher, ...).
// Pure function.
void AdjustSymbolOrigin(unsigned code, int cw, int ch, SXWSYMBOLMETRIC& m);
