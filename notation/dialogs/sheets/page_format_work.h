// PageFormatWork: the working copy the "Page and score format" sheet's pages
// edit: the score's page plan in layout units, the printer it is measured
// on, the music size (points, the height of a five-line stave) with the
// font choices, and the lyric font. The pages never touch the score; the
// command that ran the sheet applies the copy when the user confirms.
//
// A plain value without Qt. User-interface thread only.
#pragma once

#include "notation/render/device_caps.h"
#include "notation/render/page_metrics.h"
#include "platform/gdi/gdi_types.h"

class PageFormatWork {
public:
    static constexpr int kSmallestSize = 2;
    // The largest size when the margins are kept (the stave then narrows);
    // the largest a score file carries.
    static constexpr int kLargestSize = 96;

    // metrics: the score's plan (layout units); size: its music size in points.
    PageFormatWork(const PageMetrics& metrics, const CDeviceCaps& printer, int size, bool scalableAvailable);

    PageMetrics metrics;
    CDeviceCaps printer;
    bool scalableAvailable = true;
    bool trueType = true;
    // A size change keeps the stave width in font cells (true) or the
    // margins' width on paper (false).
    bool preserveAspect = true;
    bool fontChanged = false;
    LOGFONT lyricFont {};
    bool lyricChanged = false;

    int FontSize() const { return fontSize_; }
    // The music font cell (width, height) of a size on the printer.
    C2Vect CellOf(int size) const;
    // Rebuilds the plan for a new music size: the page counts in cells of
    // the new size; the vertical plan and the name column are kept; the
    // stave keeps its width in cells (preserveAspect, the left margin scaled
    // and moved left when the stave would pass the page) or the margins keep
    // their width on paper. Nothing when the size is unchanged or below the
    // smallest.
    void SetFontSize(int size);
    // The largest size at which the stave, kept at its width in cells,
    // still fits the printer's page width (at least the smallest size);
    // kLargestSize when the margins are kept (keepAspect false).
    int LargestSize(bool keepAspect) const;
    // The lyric font's size in points: music points x lyric height / 16
    // (the lyric height counts in sixteenths of the music size).
    int LyricPoints() const;
    // Takes a font chosen in the font dialog (pointSize10 in tenths of a
    // point): its height becomes sixteenths of the music size, and the lyric
    // line depth follows (3/5 of that height, rounded up to even).
    void SetLyricFont(const LOGFONT& font, int pointSize10);

private:
    int fontSize_;
    int initialSize_;
};
