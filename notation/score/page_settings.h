// PageSettings: the values of a score's page layout that its file carries:
// the page metrics of the score (the five stave-spacing words, the eight
// page-plan depths, the x scale factor, stave width, margins, page size, the
// width slack and the stave-name column), the printer record the score is
// laid out for, and the settings of the score's own drawer (the scale
// factors of its page metrics, its music font id and its option word).
//
// The renderer owns the live page metrics, printer record and drawer
// (ScorePageLayout); it stores its values here before a score is written and
// takes them back after a score was read. Without a renderer these values
// are the score's page layout. Plain value; thread-safe to copy.
#pragma once

#include <array>
#include <cstdint>

struct PrinterRecord {
    std::uint16_t first = 0; // the record's first field (written unsigned 16-bit)
    std::int32_t horzRes = 0; // HORZRES: printable width in pixels
    std::int32_t vertRes = 0; // VERTRES
    std::int32_t horzSize = 0; // HORZSIZE: printable width in millimetres
    std::int32_t vertSize = 0; // VERTSIZE
    std::int32_t logPixelsX = 0; // LOGPIXELSX: pixels per inch
    std::int32_t logPixelsY = 0; // LOGPIXELSY
    std::int32_t aspectX = 0; // ASPECTX
    std::int32_t aspectY = 0; // ASPECTY
    bool valid = false; // describes a live device (cleared when read from a file)

    bool operator==(const PrinterRecord&) const = default;
};

struct PageSettings {
    // Page-plan entries: header, top area, title and footer depth, each for
    // the first page (even index) and the following pages (odd index).
    enum PlanEntry : int {
        kHeaderFirst = 0,
        kHeaderFollowing = 1,
        kTitleFirst = 4,
        kTitleFollowing = 5,
        kFooterFirst = 6,
        kFooterFollowing = 7,
    };

    // Stave-spacing words 1..5 at index 0..4: word 1 the vertical unit (1
    // in a score's own metrics), word 2 the stave margin, word 3 the edge
    // gap bound, word 4 the chord-stave depth, word 5 the lyric-line depth.
    std::array<std::int32_t, 5> spacing { 1, 6, 8, 6, 6 };
    std::array<std::int32_t, 8> plan {};
    std::int32_t xScale = 1;
    std::int32_t staveWidth = 0;
    std::int32_t leftMargin = 0;
    std::int32_t rightEdge = 0; // left margin + stave width
    std::int32_t rightMargin = 0;
    std::int32_t widthSlack = 0;
    std::int32_t unscaledStaveWidth = 0; // stave width / x scale
    std::int32_t pageWidth = 0;
    std::int32_t pageDepth = 0;
    std::int32_t nameColumnWidth = 0;
    std::int32_t nameColumnHeight = 0;

    PrinterRecord printer;

    // The score's drawer.
    // The scale factors of its page metrics (CELL:). A score whose plan the
    // program changed writes its music size in points in both halves, so
    // that a size fitted to the page is read back with its plan.
    std::int32_t drawerScaleX = 0;
    std::int32_t drawerScaleY = 0;
    std::int32_t drawerFontId = 0; // 0 bitmap system font, 1 TrueType music font
    std::uint32_t drawerOptions = 0; // its option word

    bool operator==(const PageSettings&) const = default;

    std::int32_t VerticalUnit() const { return spacing[0]; }
    // Spacing word n (2..5) := value times the vertical unit. Word 2 raises
    // word 3 to it when word 3 is smaller; word 3 lowers word 2 to it when
    // word 2 is larger. Other n are ignored.
    void SetSpacingWord(int n, std::int32_t value);
    // Plan entry i (0..7) := value times the vertical unit.
    void SetPlanDepth(int i, std::int32_t value);
    // Right edge = left margin + stave width; right margin = page width -
    // right edge; a negative right margin that the left margin can absorb
    // moves the left margin left (the right margin becomes 0); finally the
    // unscaled stave width = stave width / x scale (a scale of 0 counts as 1).
    void RecomputeMargins();
};
