// The font engine behind the TrueType music face: measuring glyph boxes and
// registering the embedded faces privately. Qt stays inside face_engine.cpp.
#pragma once

#include <memory>
#include <string>

namespace sxw32f {

// The black box of one glyph in device pixels: the pixels a fill of the
// glyph's outline covers (a pixel is covered when its centre lies inside), as
// the raster device context draws text. left is the box's left edge from the
// pen origin, top its top edge from the baseline (negative above it); an
// empty glyph has a zero box.
struct GlyphBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Measures glyphs of the embedded music face (the bold face for weights of
// 600 and more, else the regular one) at a character height of `pixelSize`
// pixels. Needs a QGuiApplication; without one, or with a size below 1, the
// measurer is not valid. Use on the user-interface thread.
// The glyph boxes of one face (regular, or bold from weight 600) at one
// pixel size are measured once for the process and shared by every measurer
// of that face and size (each music font object measures its symbols when it
// is made, and a score's printer layout makes its font again whenever its
// plan changes). Thread-safe.
class FaceMeasurer {
public:
    FaceMeasurer(int weight, int pixelSize);
    ~FaceMeasurer();
    FaceMeasurer(const FaceMeasurer&) = delete;
    FaceMeasurer& operator=(const FaceMeasurer&) = delete;

    bool IsValid() const;
    // The box of the glyph at character `ch` (a byte of the character map,
    // read as code point U+00ch); zero when the face has no such glyph or the
    // measurer is not valid.
    GlyphBox Box(unsigned ch) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Registers the embedded regular and bold faces with the application's font
// database (never system-wide); the registration lasts for the process.
// Returns whether both faces were registered (true again on later calls once
// they are). Needs a QGuiApplication. Use on the user-interface thread.
bool RegisterEmbeddedFaces();

// The family the font database gives for a request of face `face`, character
// height `pixelSize` and `weight`; empty without a QGuiApplication. Use on the
// user-interface thread.
std::string MatchedFamily(const std::string& face, int pixelSize, int weight);

// Whether a QGuiApplication exists (text can be measured and drawn).
bool HaveGuiApplication();

} // namespace sxw32f
