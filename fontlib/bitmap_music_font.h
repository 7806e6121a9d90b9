// BitmapMusicFont: the single bitmap font object behind every MSFONTSYSTEM,
// loaded from the library's "SYS" metrics resource and bitmaps 100 to 257.
#pragma once

#include "fontlib/music_font_table.h"
#include "fontlib/resource_module.h"
#include "fontlib/sxw_font_header.h"
#include "platform/gdi/cdc.h"

#include <array>
#include <memory>

// One symbol: its reference point inside the bitmap, the bitmap's size (0 by
// 0 while it is not loaded), the bitmap and its resource id.
struct BitmapSymbol {
    std::int16_t originX = 0;
    std::int16_t originY = 0;
    std::int16_t reserved1 = 0;
    std::int16_t reserved2 = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::unique_ptr<CBitmap> bitmap;
    unsigned resourceId = 0;
};

class BitmapMusicFont {
public:
    // Starts from the header the cell formula gives for a 6 by 2 cell
    // (symbols 0 to 157, no character map); reads the resource named by
    // MusicFontTable entry `resourceIndex` ("Sys") of type "SXWFONTRESOURCE"
    // from `module` when it is there and well formed (header fields, each
    // symbol's bitmap id and origin), then loads the bitmaps. A missing or
    // short resource leaves the 6 by 2 header and no bitmap ids. `module` must
    // outlive the object. Use on the user-interface thread.
    BitmapMusicFont(int resourceIndex, const ResourceModule& module);
    ~BitmapMusicFont();
    BitmapMusicFont(const BitmapMusicFont&) = delete;
    BitmapMusicFont& operator=(const BitmapMusicFont&) = delete;

    SXWFONTHEADER& Header() { return header_; }
    const SXWFONTHEADER& Header() const { return header_; }
    // The record of `code` (0 to 157).
    const BitmapSymbol& Symbol(unsigned code) const { return symbols_[code]; }
    // Whether `code` lies inside the header's first to last symbol.
    bool InRange(unsigned code) const;
    int LoadCount() const { return loadCount_; }

    // Loads the bitmaps when the load count is 0 or less (each code inside
    // first to last, by its resource id, taking its size); the count becomes
    // 1 when code 0's bitmap loaded, else 0. A positive count is only raised.
    void LoadBitmaps();
    // Lowers the load count (a count above 1 first becomes 1); at 0 every
    // bitmap and the memory DC are deleted.
    void UnloadBitmaps();

    // Creates (after deleting any earlier one) the memory DC that symbol
    // drawing reuses, compatible with `dc`. Returns 1, or 0 when none could
    // be made.
    int Activate(CDC* dc);
    // Deletes the memory DC.
    void Deactivate();

    // Draws the bitmap of `code` with its reference point at `at`, scaled
    // from the header's cell to `target` (set 2: the target shrunk by the cue
    // ratio first), by the raster operation `rop` with the DC's text colour
    // black; nothing when `clip` is given and the placed rectangle misses it.
    // Returns the scaled width minus the scaled origin x, or 0 when the code
    // has no bitmap, lies outside 0 to 157 or `dc` is null.
    int DrawSymbol(CDC* dc, unsigned code, unsigned set, CSize target, POINT at, const RECT* clip, DWORD rop);

    // Metrics of `code` from its record, multiplied by the cue ratio when
    // `set` is 2; zeros outside first to last.
    CPoint Origin(unsigned code, unsigned set) const;
    CSize Size(unsigned code, unsigned set) const;

private:
    bool ReadResource(int resourceIndex);
    int CueScale(int v, unsigned set) const;

    const ResourceModule& module_;
    SXWFONTHEADER header_;
    std::unique_ptr<CDC> memoryDc_;
    int loadCount_ = 0;
    std::array<BitmapSymbol, kSymbolCount> symbols_;
};

// The bitmap font object loaded by SxwfSystemFontLoad, or null. Use on the
// user-interface thread.
BitmapMusicFont* SystemBitmapFont();
