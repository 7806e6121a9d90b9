// ScorePageLayout: the part of a score that lays it out on a printer page:
// the printer capabilities the score is laid out for, its page metrics and
// its own drawer. The renderer implements it (the score document does not
// draw) and the installed ScoreServices create it for each score.
//
// Besides the file settings it offers the figures and setters the score's
// line formatting and page fitting work with. Their defaults describe a page
// without a renderer: every figure 0, a line of unbounded length, setters
// that do nothing.
#pragma once

#include "notation/score/stave_gaps.h"

#include <cstdint>
#include <memory>

class ScoreLayout;
struct PageSettings;

// The page metrics and drawer figures the page fitting reads (in the page
// metrics' units unless said).
struct PageFigures {
    int pageWidth = 0;
    int pageDepth = 0;
    int leftMargin = 0;
    int labelWidth = 0; // the stave-label column
    int labelDepth = 0; // the stave-label column's height (a line of name text)
    int staveWidth = 0;
    int scoreDepth = 0; // one system
    int spacingGap = 0; // the page metrics' spacing value 2
    int textWidth = 0;
    int drawerSize = 0; // the drawer's vertical unit
    int musicFontId = 0; // the drawer's music font
    int screenPixelsPerInchY = 0; // the application's screen
    int musicSizePoints = 0; // the stave's size on the printed page
};

class ScorePageLayout {
public:
    // The capacity of a line without a renderer: longer than any line of
    // music, short enough that positions plus it stay within 32 bits.
    static constexpr int kUnboundedLine = 1 << 24;

    virtual ~ScorePageLayout() = default;
    // A copy bound to another score (a score copy takes its source's layout).
    virtual std::unique_ptr<ScorePageLayout> CloneFor(ScoreLayout& score) const = 0;
    // Releases the drawer's music font; runs before the layout is destroyed.
    virtual void DeleteMusicFont() { }
    // Before the score is written: stores the current page metrics, printer
    // record and drawer settings into the score's file values.
    virtual void StoreFileSettings(PageSettings& /*settings*/) const { }
    // After the score was read: takes the values read (margins already
    // recomputed), recomputes the page plan, fits the drawer to the printer
    // and updates the page and line counts.
    virtual void ApplyFileSettings(const PageSettings& /*settings*/) { }

    // --- Lines and pages ---------------------------------------------------------
    // The room for music on line `line` when its start-of-line signatures
    // are `signatureWidth` symbols wide, in the strands' position units (at
    // most kUnboundedLine): the stave width less the line's name margin (the
    // first line's full stave names, the later lines' short ones) and less
    // the note width the closing bar line takes right of the last position.
    virtual int LineTimeCapacity(int /*signatureWidth*/, int /*line*/) const { return kUnboundedLine; }
    // The page (0-based) that line n lies on; the last one of them when the
    // line's system is printed in parts over several pages.
    virtual int PageOfLine(int /*line*/) const { return 0; }
    // Store the counts in the drawer and the page metrics.
    virtual void SetPageCount(int /*pages*/) { }
    virtual void SetLineCount(int /*lines*/) { }

    // --- Page fitting -------------------------------------------------------------
    virtual PageFigures Figures() const { return PageFigures {}; }
    // Stores the stave-label column size in the page metrics and re-derives
    // the drawer's metrics with the page metrics' own scale factors.
    virtual void SetLabelColumnSize(int /*width*/, int /*height*/) { }
    // The left and right parts of the label column.
    virtual void SetLabelColumnParts(int /*left*/, int /*right*/) { }
    virtual void SetExtraSpace(int /*space*/) { }
    virtual void SetStaveWidth(int /*width*/) { }
    virtual void SetShortLabels(bool /*shortLabels*/) { }
    // The depth of the first page's title area, in vertical units (pitch
    // steps); the title block stands at its bottom.
    virtual void SetTitleDepth(int /*units*/) { }
    // The systems a page after the first holds under the present plan, or
    // with the room around each stave `margin` units where that is given
    // (the plan itself unchanged); 0 without a renderer.
    virtual int SystemsPerPage(int /*margin*/ = 0) const { return 0; }
    // The largest music size whose systems fit the page.
    virtual int LargestFittingMusicSize() const { return 0; }
    // The smallest music size a musician reads comfortably, in the same
    // units (a stave space of about 1.2 mm); 0 without a renderer. Fitting
    // a score to its page goes no smaller: a system still deeper than the
    // page is printed in parts.
    virtual int SmallestReadableMusicSize() const { return 0; }
    // The music font library's default music font id.
    virtual int DefaultMusicFontId() const { return 0; }
    // The score's music font at a size (the score properties' change).
    virtual void ApplyMusicFont(int /*fontId*/, int /*size*/) { }
    // The page plan computed again for the score's present structure (its
    // depth after staves came or went), then the drawer's metrics derived
    // again from it.
    virtual void RederiveDrawer() { }
    // Takes another score's layout: its drawer's music font (id and size),
    // a copy of its page metrics (bound to this score) and its drawer's
    // justification, the drawer re-derived after each.
    virtual void AdoptLayout(const ScorePageLayout& /*source*/) { }

    // --- Stave spacing ------------------------------------------------------------
    // The spacing words of the score's page plan in layout units (the room
    // kept around each stave is word 2); the defaults without a plan.
    virtual StaveGaps StaveRoom() const { return StaveGaps(); }
    // Makes the room around each stave `margin` units and plans the pages
    // again; false when there is no plan to change. The half score gap is
    // raised to the margin where it is smaller; with `halfScoreGap` > 0 it is
    // first set to that (so a trial margin can be taken back whole).
    virtual bool SetStaveRoom(int /*margin*/, int /*halfScoreGap*/ = 0) { return false; }
};
