// SysColourMap and LoadMappedBitmap: bitmaps that follow the user's desktop
// colours. A bitmap is designed in light grey (0xC0C0C0), black, dark grey
// (0x808080) and white; loading it through a colour map replaces exactly
// these design colours by the current system colours:
//   menu mode (1):  light grey -> menu, black -> menu text;
//   button mode (any other): light grey -> button face, black -> button
//   text, dark grey -> button shadow, white -> button highlight.
// Every other colour stays as designed.
//
// Bitmap resources are found by number in the program's bitmap table
// (RegisterBitmapResource adds or replaces one; the pendulum pictures are
// built in). User-interface thread only.
#pragma once

#include "platform/core/geometry.h"

#include <QImage>

#include <functional>
#include <optional>
#include <vector>

struct ColourMapEntry {
    COLORREF from;
    COLORREF to;
};

class SysColourMap {
public:
    static constexpr int kMenuColours = 1;
    static constexpr int kButtonColours = 0;

    // The pairs for the mode, replacement colours read now.
    explicit SysColourMap(int mode = kButtonColours);

    const ColourMapEntry* Entries() const { return entries_.data(); }
    int Count() const { return static_cast<int>(entries_.size()); }

private:
    std::vector<ColourMapEntry> entries_;
};

// Makes `id` name the image `make` builds (called at each load).
void RegisterBitmapResource(int id, std::function<QImage()> make);
// The design image of a bitmap resource; none when the id is unknown.
std::optional<QImage> FindBitmapResource(int id);

// Loads bitmap resource `id` into `bitmap` with the colour map applied
// (`flags` is 0 for every caller). True when a bitmap was loaded; false
// (bitmap unchanged) for an unknown id.
bool LoadMappedBitmap(QImage& bitmap, int id, int flags, const ColourMapEntry* entries, int count);
// Bitmap resource `id` mapped to the button colours in force (a null image
// for an unknown id).
QImage ButtonColourBitmap(int id);
// The same mapping on an image already in memory.
QImage MapBitmapColours(const QImage& design, const ColourMapEntry* entries, int count);
