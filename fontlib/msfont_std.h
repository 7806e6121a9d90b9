// MSFONTSTD: the scalable TrueType music font (font id 1), drawing symbols
// as characters of the face "Scorix6" in three faces: normal, cue size and bold.
#pragma once

#include "fontlib/msfont.h"

#include <memory>
#include <string>

class MusicFontFamily;
class CFontSx;
struct SXWSYMBOLMETRIC;

class SX_EXPORT MSFONTSTD : public MSFONT {
public:
    // Builds the three faces from the family spec, takes its width scale, measures
    // the font cell on the normal face and makes the header from the family spec's
    // font id and that cell (bar gap lowered by 1 when above 1, cue ratio from
    // the family spec); the target cell is the header's cell. A spec whose font id is
    // not 1 gives empty faces: nothing is drawn and every measure is 0.
    explicit MSFONTSTD(const MUSICFONTFAMILYSPEC& spec);
    // Copies the target cell, the family (faces re-created with copies of
    // their metrics) and the header.
    MSFONTSTD(const MSFONTSTD& other);
    MSFONTSTD& operator=(const MSFONTSTD&) = delete;
    ~MSFONTSTD() override;

    bool mfIsStd() const override;
    int mfBlitEntireNote(CDC* dc, const MUSICFONTNOTESPEC& spec, POINT at, DWORD rop, UINT align) override;
    int mfBlitTempo(CDC* dc, const MUSICFONTTEMPOSPEC& spec, POINT at, DWORD rop) override;
    int mfBlitSymbol(CDC* dc, UINT code, UINT set, POINT at, const RECT* clip, DWORD rop) override;
    int mfBlitSymbolArray(
        CDC* dc, const char* codes, UINT set, POINT at, const RECT* clip, DWORD rop) override;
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
    void mfSymbolGetInfo(UINT code, UINT set, CPoint& origin, CSize& size) const override;
    CPoint mfSymbolOrigin(UINT code, UINT set) const override;
    CRect mfSymbolRect(UINT code, UINT set, POINT at, int cellWidth, int cellHeight) const override;
    CRect mfSymbolRect(UINT code, UINT set) const override;
    int mfSymbolDepth(UINT code, UINT set) const override;
    int mfSymbolWidth(UINT code, UINT set) const override;
    CSize mfSymbolSize(UINT code, UINT set) const override;

    // The advance mfBlitSymbolArray returns for the codes on the device
    // context, without drawing them (0 where it draws nothing).
    int mfSymbolArrayAdvance(CDC* dc, const char* codes, UINT set) const;

    int mfChdStaveDepth() const { return mfHeader().chdStaveDepth; }
    int mfVclStaveDepth() const { return mfHeader().vclStaveDepth; }
    int mfStdTailLength() const { return mfHeader().stdTailLength; }
    int mfSymbolFirst() const { return mfHeader().symbolFirst; }
    int mfSymbolLast() const { return mfHeader().symbolLast; }

private:
    CFontSx& mfFont(UINT set) const;
    // The face's characters of the codes below the symbol count and the
    // first such code (-1, empty text, for none).
    std::string mfSymbolText(const CFontSx& face, const char* codes, int* first) const;
    // The face of `set` and the text of `codes` in it (`first`: the first
    // code drawn); null when there is no device, no code, no face or no text.
    CFontSx* mfSymbolRun(CDC* dc, const char* codes, UINT set, std::string& text, int* first) const;
    SXWSYMBOLMETRIC mfSymbolMetric(UINT code, UINT set) const;

    std::unique_ptr<MusicFontFamily> m_family;
};
