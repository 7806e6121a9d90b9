// MSFONTSYSTEM: the bitmap system music font (font id 0), drawing symbols
// from the 158 monochrome bitmaps of the library's single bitmap font object.
//
// Objects share that object (loaded by SxwfSystemFontLoad) and must not
// outlive it (the last SxwfSystemFontUnload deletes it). Without it an object
// measures and draws nothing.
#pragma once

#include "fontlib/msfont.h"

class BitmapMusicFont;

class SX_EXPORT MSFONTSYSTEM : public MSFONT {
public:
    // Uses the loaded bitmap font object; the target cell is its cell, or 0
    // by 0 when none is loaded.
    MSFONTSYSTEM();
    // Uses the bitmap font object only when SxwFontIsInternal(fontId); the
    // target cell height is then the family spec's size and its width header cell
    // width * size / header cell height.
    explicit MSFONTSYSTEM(const MUSICFONTFAMILYSPEC& spec);
    explicit MSFONTSYSTEM(const MUSICFONTSPEC& spec);
    // Copy the target cell, the bitmap font object and the width scale.
    MSFONTSYSTEM(const MSFONTSYSTEM& other);
    MSFONTSYSTEM& operator=(const MSFONTSYSTEM& other);
    ~MSFONTSYSTEM() override;

    bool mfIsSystem() const override;
    int mfBlitEntireNote(CDC* dc, const MUSICFONTNOTESPEC& spec, POINT at, DWORD rop, UINT align) override;
    int mfBlitSymbol(CDC* dc, UINT code, UINT set, POINT at, const RECT* clip, DWORD rop) override;
    int mfBlitSymbolArray(
        CDC* dc, const char* codes, UINT set, POINT at, const RECT* clip, DWORD rop) override;
    // Creates the shared memory DC that symbol drawing then reuses (1), or
    // nothing without the bitmap font object (0).
    int mfFontActivate(CDC* dc) override;
    void mfFontDeactivate() override;
    int mfFontAdopt(CDC* dc) override;
    int mfFontUnadopt() override;
    int mfBarGap() const override;
    int mfBeamGap(int narrow) const override;
    int mfBeamThickness(int narrow) const override;
    int mfBowThickness() const override;
    int mfChdCharGap() const override;
    int mfCueDen() const override;
    int mfCueNum() const override;
    int mfIsScalable() const override;
    int mfIsSysFont() const override;
    int mfLineThickness() const override;
    int mfStemThickness() const override;
    int mfTickLength(int narrow) const override;
    int mfThickBarThickness() const override;
    int mfThinBarThickness() const override;
    CSize mfFontCellArea() const override;
    int mfFontCellHeight() const override;
    int mfFontCellWidth() const override;
    const SXWFONTHEADER& mfHeader() const override;
    int mfFontId() const override;
    // Unscaled origin and size of any code 0 to 157 (zeros above).
    void mfSymbolGetInfo(UINT code, UINT set, CPoint& origin, CSize& size) const override;
    CPoint mfSymbolOrigin(UINT code, UINT set) const override;
    // Ignores the set.
    CRect mfSymbolRect(UINT code, UINT set, POINT at, int cellWidth, int cellHeight) const override;
    CRect mfSymbolRect(UINT code, UINT set) const override;
    int mfSymbolDepth(UINT code, UINT set) const override;
    int mfSymbolWidth(UINT code, UINT set) const override;
    CSize mfSymbolSize(UINT code, UINT set) const override;

    int mfChdStaveDepth() const { return mfHeader().chdStaveDepth; }
    int mfVclStaveDepth() const { return mfHeader().vclStaveDepth; }
    int mfStdTailLength() const { return mfHeader().stdTailLength; }
    int mfSymbolFirst() const { return mfHeader().symbolFirst; }
    int mfSymbolLast() const { return mfHeader().symbolLast; }

private:
    void UseFont(BitmapMusicFont* font);
    void SizeFromSpec(int fontId, int size);

    BitmapMusicFont* m_font = nullptr; // not owned
};
