// Fonts of the Qt back ends: a logical font as a QFont, text bytes as a
// QString, and the metrics the programs read.
#pragma once

#include "platform/gdi/gdi_types.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <string_view>

class QPaintDevice;

namespace gdi {

// Whether Qt's font machinery can be used (a QGuiApplication exists).
bool FontsAvailable();

// Windows-1252 bytes as Unicode; with SYMBOL_CHARSET each byte b is U+00bb.
QString TextToQt(std::string_view bytes, BYTE charSet);

// The installed family that draws a logical font's face name, chosen here
// rather than by the system's font substitution, so that text has the same
// widths on every machine whatever else is installed:
// - "Arial", "Times New Roman", "Courier New" and their old names
//   ("Helvetica", "Helv", "MS Sans Serif", "Times", "Tms Rmn", "MS Serif",
//   "Courier") are drawn with the metric-compatible Liberation faces
//   (`kSansFace`, `kSerifFace`, `kMonoFace`);
// - a family that is installed or that a library registered (the music
//   fonts) is drawn as named;
// - any other name, and an empty one, takes the fall-back by its pitch and
//   family bits: fixed pitch or FF_MODERN the mono face, FF_ROMAN the serif
//   face, anything else the sans face.
// The Liberation faces are taken from their installed files when the font
// database does not list them; without them the choice stands and a warning
// is printed once.
QString DrawingFamily(std::string_view faceName, BYTE pitchAndFamily);
inline constexpr const char* kSansFace = "Liberation Sans";
inline constexpr const char* kSerifFace = "Liberation Serif";
inline constexpr const char* kMonoFace = "Liberation Mono";

struct QtFontEntry {
    QFont font;
    int ascent = 0;
    int descent = 0;
    int emHeight = 0;
    int leading = 0;
    int averageWidth = 0;
    int maxWidth = 0;
};

// QFonts made from logical fonts for one paint device, kept for reuse.
// Not thread-safe (one per back end).
class QtFontCache {
public:
    // `device` gives the resolution fonts are measured at (may be null: a 96 dpi image).
    explicit QtFontCache(QPaintDevice* device = nullptr)
        : device_(device)
    {
    }
    // The font for `lf`, or null when fonts are not available.
    const QtFontEntry* Get(const LOGFONT& lf);
    // Width of the text in the font (advance, no kerning).
    int Width(const QtFontEntry& entry, const QString& text) const;
    void SetDevice(QPaintDevice* device)
    {
        device_ = device;
        cache_.clear();
    }
    void FillMetrics(const QtFontEntry& entry, const LOGFONT& lf, TEXTMETRIC* tm) const;

private:
    QFontMetrics Metrics(const QFont& font) const;
    QPaintDevice* device_;
    std::map<std::string, std::unique_ptr<QtFontEntry>> cache_;
};

} // namespace gdi
