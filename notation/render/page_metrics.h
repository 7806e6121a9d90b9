// PageMetrics: the page plan a score is laid out and drawn on: page size,
// stave column and margins, the header, title and footer depths of the first
// page and of the following pages, the depth of one system ("score") and the
// gap between systems, and from these the systems per page.
//
// A score keeps one in layout units (vertical unit 1, x factor 1); every
// score drawer keeps one in device units, a scaled copy of the score's whose
// factors are the music font's cell width (x factor) and height (vertical
// unit) on its device. Index 0 of each per-page pair belongs to the first
// page, index 1 to every following page (page p uses 0 when p = 0).
//
// Layout from the top of a page: header, title (together the top area), the
// systems (used depth), the free depth, the footer at the bottom. Systems are
// stacked with a pitch of score depth + score gap.
//
// The plan asks the score (not owned; may be null: a plan without a score
// has no staves and no lines) for its structure and line table, so that the
// answers come in the plan's units. All arithmetic is 32-bit integer
// arithmetic truncating towards zero, as stored in score files. A plain value;
// not thread-safe (a plan belongs to its score or drawer).
#pragma once

#include "notation/model/item_fields.h"
#include "notation/render/stave_spacing.h"
#include "platform/core/geometry.h"
#include "platform/gdi/gdi_types.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CDeviceCaps;
class ScoreLayout;

class PageMetrics {
public:
    // The cleared plan (Clear).
    PageMetrics();
    // The default plan of a device: page size = the device resolution
    // (HORZRES, VERTRES), divisors = the cell of the default music font of
    // `fontSize` points on the device, so that the page counts in font cells.
    PageMetrics(const ScoreLayout* score, const CDeviceCaps& device, int fontSize);
    // The default plan of a page w x d measured with the given divisors.
    PageMetrics(const ScoreLayout* score, int width, int depth, int xDivisor, int yDivisor);
    PageMetrics(const PageMetrics&) = default;
    PageMetrics& operator=(const PageMetrics&) = default;

    // ---- Construction and copying ------------------------------------------
    // A drawer's starting plan: spacing (0, 0, 0, 6, 6), no score, every other
    // field 0.
    void Clear();
    // Spacing defaults (1, 6, 8, 6, 6); page depth d / yDivisor; no title,
    // header or footer; x factor 1; page width w / xDivisor; stave width 8/10
    // of the page width, centred; the page plan and margins computed; page
    // count from the plan when both page kinds hold systems (else 0); line
    // count the score's. A divisor of 0 counts as 1.
    void DefaultPlan(int width, int depth, int xDivisor, int yDivisor);
    // DefaultPlan with half stave gap 4, half score gap 4, chord-stave depth 2
    // and lyric-line depth 2.
    void DefaultCompactPlan(int width, int depth, int xDivisor, int yDivisor);
    // Every field of another plan.
    void CopyFrom(const PageMetrics& other) { *this = other; }
    // Every field of another plan, then bound to `score` with the page plan
    // recomputed (the copy for a copied score).
    void CopyFor(const PageMetrics& other, const ScoreLayout* score);
    // Spacing, score gap and depth and the fourteen per-page depths of
    // another plan, then the page plan recomputed; returns 1.
    int CopyVerticalPlan(const PageMetrics& other);
    // This plan becomes `source` scaled by the factors (x factor fx, vertical
    // unit fy). A page that would change by less than one factor keeps its
    // present size (a narrower page width moves the difference into the left
    // margin and the kept width). A factor of 0 counts as 1 and makes the
    // result false.
    bool ScaledCopy(const PageMetrics& source, int fx, int fy);
    // ScaledCopy for a device: page size the device resolution, factors the
    // cell of the default music font of `fontSize` points on it.
    bool ScaledForDevice(const PageMetrics& source, const CDeviceCaps& device, int fontSize);
    // ScaledCopy after setting the page size to (width, depth).
    bool ScaledToPage(const PageMetrics& source, int width, int depth, int fx, int fy);
    // ScaledCopy after setting the page size to 0.
    bool ScaledBy(const PageMetrics& source, int fx, int fy);
    // ScaledCopy of the source with this plan's own factors.
    bool RescaleFrom(const PageMetrics& source) { return ScaledCopy(source, xFactor_, spacing_.Unit()); }
    // A score plan in layout units from a device plan: see the implementation.
    // With staveWidth <= 0 the device margins are kept; otherwise the free
    // width is shared in the proportion of this plan's present margins.
    void FromDevice(int staveWidth, int fx, int fy, const PageMetrics& device);

    // ---- Setters (values in layout units are multiplied by the unit) ------
    // Title depth [i] = v x vertical unit; page plan. i outside 0..1: nothing.
    void SetPlanDepth(int i, int v);
    void SetTitleDepth(int v) { SetPlanDepth(0, v); }
    void SetHeaderDepth(int i, int v);
    void SetFooterDepth(int i, int v);
    // Half stave gap = v x unit (raising the half score gap); page plan.
    void SetStaveGap(int v);
    // Half score gap = v x unit (lowering the half stave gap); page plan.
    void SetScoreGap(int v);
    // Score gap = max(v, present half score gap / unit), then stave gap = v.
    void SetStaveAndScoreGap(int v);
    // Chord-stave / lyric-line depth = v x unit rounded up to even; page plan.
    void SetChordStaveDepth(int v);
    void SetLyricLineDepth(int v);
    // Refused (0, nothing changed) when v < 10 x factors or v > page width;
    // else stave width v, margins recomputed, page and line counts 0, 1.
    int SetStaveWidth(int v);
    // Stave width = page width - left - right, refused as SetStaveWidth; else
    // left margin = left, margins, counts 0, 1.
    int SetMargins(int left, int right);
    // Left margin = v x x factor; margins only.
    void SetLeftMargin(int v);
    // Stave width = v x x factor; margins only.
    void SetStaveWidthUnits(int v);
    // Centres the stave column: left = free - free / 2 (free = page width -
    // stave width) when the free width is positive, else the free width.
    void Centre();
    // With `centre`: Centre and 0. Otherwise moves the column right to make
    // room for the name column (see the implementation); 1 when the left
    // margin changed.
    int FitNameColumn(bool centre);
    void SetNameColumn(int width, int depth)
    {
        nameWidth_ = width;
        nameDepth_ = depth;
    }
    CSize NameColumn() const { return CSize(nameWidth_, nameDepth_); }
    int NameWidth() const { return nameWidth_; }
    // The name margin of the later systems (their short names with the gap
    // before the brace; 0 when they name no stave). The name width is that
    // of the first system, whose full names it holds.
    void SetShortNameWidth(int width) { shortNameWidth_ = width; }
    int ShortNameWidth() const { return shortNameWidth_; }
    // How far the staves of line n stand right of the left margin: the name
    // margin of the first system for line 0, of the later systems for the
    // others; 0 when the score shows no stave names.
    int LineIndent(int n) const;
    // The x where the staves of line n start.
    int LineLeft(int n) const { return leftMargin_ + LineIndent(n); }
    // The gap between a stave name's right end and the stave start: room
    // for a brace (the widest mark before the staves) and a little air.
    int NameGap() const { return xFactor_ / 3 + 2 * (xFactor_ + xFactor_ / 3); }
    void SetPageSize(int width, int depth)
    {
        pageWidth_ = width;
        pageDepth_ = depth;
    }
    void SetPageWidth(int width) { pageWidth_ = width; }
    void SetPageDepth(int depth) { pageDepth_ = depth; }
    void SetScaleFactors(int x, int y)
    {
        xFactor_ = x;
        spacing_.SetUnit(y);
    }
    void SetLineCount(int n) { lineCount_ = n; }
    void SetPageCount(int n) { pageCount_ = n; }
    void SetScore(const ScoreLayout* score) { score_ = score; }

    // ---- Getters ------------------------------------------------------------
    const StaveSpacing& Spacing() const { return spacing_; }
    const ScoreLayout* Score() const { return score_; }
    int PageWidth() const { return pageWidth_; }
    int PageDepth() const { return pageDepth_; }
    CSize PageSize() const { return CSize(pageWidth_, pageDepth_); }
    // (x factor, vertical unit).
    CSize ScaleFactors() const { return CSize(xFactor_, spacing_.Unit()); }
    int UnitX() const { return xFactor_; }
    // Horizontal layout positions (cell steps, time positions, the line
    // table's positions, item offsets) count in tenths of a note width; page
    // widths and start-of-line signature widths count in whole note widths
    // (x factor each). Device x of a position distance: n x X / 10, floored.
    int PositionsToX(int positions) const;
    // The position distance nearest a device distance (the inverse, floored).
    int XToPositions(int x) const;
    int UnitY() const { return spacing_.Unit(); }
    // 2 x vertical unit: the distance between two stave lines.
    int StaveLineGap() const { return 2 * spacing_.Unit(); }
    int LeftMargin() const { return leftMargin_; }
    int RightEdge() const { return rightEdge_; }
    int RightMargin() const { return rightMargin_; }
    int StaveWidth() const { return staveWidth_; }
    int StaveWidthUnits() const { return staveWidthUnits_; }
    int KeptWidth() const { return keptWidth_; }
    int FreeWidth() const { return pageWidth_ - staveWidth_; }
    // left margin - name width - X/3 - (X + X/3).
    int NameColumnX() const;
    int ScoreDepth() const { return scoreDepth_; }
    int ScoreGap() const { return scoreGap_; }
    int PageCount() const { return pageCount_; }
    int LineCount() const { return lineCount_; }
    // Per page kind (0 first page, 1 following pages; other values read 1).
    int TitleDepth(int i) const { return titleDepth_[Kind(i)]; }
    int TopArea(int i) const { return topArea_[Kind(i)]; }
    int HeaderDepth(int i) const { return headerDepth_[Kind(i)]; }
    int FooterDepth(int i) const { return footerDepth_[Kind(i)]; }
    int UsedDepth(int i) const { return usedDepth_[Kind(i)]; }
    int FreeDepth(int i) const { return freeDepth_[Kind(i)]; }
    int SystemsPerPage(int i) const { return systemsPerPage_[Kind(i)]; }

    // ---- Score structure through the plan (0 / false without a score) ------
    int StaveCount() const;
    // 2 x (lines - 1) x unit; a chord-symbol stave takes the chord-stave
    // depth (doubled with flag 0x200); 0 for a stave without lines.
    int StaveDepth(int s) const;
    // Kind 0 below, 1 above, 2 both (twice the half stave gap), 3 the half
    // stave gap alone; plus the lyric lines on that side x lyric-line depth.
    // 0 for a chord-symbol stave or a stave not in use.
    int StaveSpace(int s, int kind) const;
    // 0 space below a line, 1 space above a line, 2 the score gap: the outer
    // staves' spaces plus (half score gap - half stave gap) once per side.
    int LineSpace(int kind) const;
    // Depth of one system: every stave with the spaces between the staves.
    int StructureDepth() const;
    bool StaveHasLines(int s) const;
    char StaveKind(int s) const;
    // The strand entry of stave s (0 the upper, count - 1 the lowest strand
    // on it) nearest a vertical distance above its centre: upper strands above
    // the centre, lower ones below; -1 for a stave not in use.
    int StaveStrandAt(int s, int distance) const;
    // Offset of text (lyric) line n of stave s from its centre: with c =
    // depth / 2 + half stave gap and d the lyric-line depth, n > 0 gives
    // c + d (n - 1) (below), n < 0 gives n d - c (above), 0 gives 0.
    int TextLineOffset(int s, int n) const;
    // (min(depth / 2 + 4 units, y), y) with y = depth / 2 + space below.
    CPoint StaveReach(int s) const;
    // Offsets of the top of the first and the bottom of the last stave the
    // system's opening line joins (the staves that take bar lines) in line
    // n; false when there is none.
    bool JoinedStaveExtent(int n, int& top, int& bottom) const;
    // The lowest part on stave s; -1 when none.
    int FirstPartOfStave(int s) const;

    // ---- Texts of the score through the plan ------------------------------
    // The stave-name font with its height multiplied by the unit and halved.
    LOGFONT StaveNameLogFont() const;
    // The text of a text block (1 title, 2 credit, 3 index, 4 header, 5
    // footer, 8 copyright) for a page kind; empty without one.
    std::string TextBlock(int block, int pageKind) const;

    // ---- Line table through the plan --------------------------------------
    int FirstPositionOfLine(int n) const;
    int LastPositionOfLine(int n) const;
    // -1 for c < 0.
    int LineOfPosition(int c) const;
    // Entries less one.
    int LineTableCount() const;
    int LineMargin(int n) const;
    int LineMarginWidth(int n) const { return LineMargin(n) * xFactor_; }
    // The fifth word of entry n; 0 for n <= 0.
    int LineEndWord(int n) const;
    int LinePositionCount(int n) const;
    // The line's positions and one note width of room for its closing bar
    // line (the line table counts that room as one position). The last line
    // ends at the bar line that closes the music: room stored after it (the
    // end of the part's own step) is not music and draws no stave.
    int LineNaturalWidth(int n) const
    {
        int count = LinePositionCount(n);
        if (count > 0 && n == LineTableCount() - 1)
            count = std::max(1, count - PositionsAfterClosingBarline());
        return count > 0 ? PositionsToX(count - 1 + NoteWidthTenths) : 0;
    }
    // The positions from the bar line that closes the music to the end of
    // the part; 0 when timed cells run on to the end (no closing bar line).
    int PositionsAfterClosingBarline() const;
    int LineAvailableWidth(int n) const { return staveWidth_ - LineIndent(n) - LineMargin(n) * xFactor_; }
    int LineSlack(int n) const { return LineAvailableWidth(n) - LineNaturalWidth(n); }
    // (device x of the first position, that plus the available width).
    std::pair<int, int> LineXRange(int n) const;
    int KeyOfLine(int n) const;

    // ---- Systems deeper than a page -------------------------------------------
    // A system deeper than the room a page has for music (its depth less the
    // top area and the footer, the smaller of the two page kinds) is printed
    // in parts, one part a page: the first part on the line's first page,
    // the next on the page after, and so on. A part holds the staves from
    // its first to the next part's first, as many as fit the room (a braced
    // pair is kept on one page where the part holds more than the pair);
    // every part holds at least one stave. 1 when systems stand whole.
    int SystemParts() const { return partFirst_.empty() ? 1 : static_cast<int>(partFirst_.size()); }
    // Whether one whole system fits on each page kind (not printed in parts).
    bool WholeSystemFits() const { return partFirst_.empty() && systemsPerPage_[0] >= 1 && systemsPerPage_[1] >= 1; }
    // On paper the music keeps a fiftieth of the page's depth (about 6 mm)
    // from the top and bottom edges, where there is no top area or footer
    // (a PDF page has no printer margin).
    static constexpr int kPaperEdgeDivisor = 50;
    int PaperEdge() const { return pageDepth_ / kPaperEdgeDivisor; }
    // Where the room of a page of kind i for a part of a system begins and
    // ends: under the top area and above the footer, or the paper's edge
    // margins where they are deeper.
    int PartRoomTop(int i) const { return std::max(topArea_[Kind(i)], PaperEdge()); }
    int PartRoomBottom(int i) const { return pageDepth_ - std::max(footerDepth_[Kind(i)], PaperEdge()); }
    // The first stave of part j (0 for j <= 0 or a whole system); the
    // stave count for j = SystemParts().
    int PartFirstStave(int j) const;
    // The part of its line that page p shows (0 for whole systems).
    int PartOfPage(int p) const { return SystemParts() > 1 && p > 0 ? p % SystemParts() : 0; }
    // The part of line n's system that page p shows, in y seen from the
    // current page `current`: (top, bottom) of the band between the part's
    // own staves and its neighbours' (halfway between the staves), the
    // page's top and bottom on the outer sides. The whole page for whole
    // systems.
    std::pair<int, int> PartBand(int p, int current) const;

    // ---- Page and line arithmetic -------------------------------------------
    int SystemsOnPage(int p) const { return systemsPerPage_[p == 0 ? 0 : 1]; }
    int FirstLineOfPage(int p) const;
    // The page holding line n (the first of its parts); -1 when a page on
    // the way holds no system.
    int PageOfLine(int n) const;
    // The last page holding line n (the page of its last part).
    int LastPageOfLine(int n) const
    {
        const int page = PageOfLine(n);
        return page < 0 ? page : page + SystemParts() - 1;
    }
    // (first line of p, first line + systems on p - 1).
    std::pair<int, int> LinesOfPage(int p) const;
    int IndexOnPage(int n) const { return n - FirstLineOfPage(PageOfLine(n)); }
    // y of the top of the first stave of line n, seen from page p (its plan
    // place, moved down by the line's shift when its page has shifts).
    int LineY(int n, int p) const;
    // Systems moved down from their plan places so that the music reaching
    // above a system's top stave or below its bottom one stays on the page
    // and clear of the system before it: per line of page p, from its first,
    // the distance moved (this plan's units). The drawer sets them for a
    // page before it draws it; the page plan clears them. Inside a system
    // the staves may stand apart further than the plan has them, where the
    // music hanging below one stave would meet what stands above the next:
    // per line of p, per stave, how far the stave stands below its plan
    // offset (0 for the top stave; none: every stave at its plan offset).
    void SetLineShifts(int p, std::vector<int> shifts, std::vector<std::vector<int>> staveShifts = {});
    bool HasLineShifts(int p) const { return lineShifts_.count(p) != 0; }
    void ClearLineShifts() { lineShifts_.clear(); }
    int LineShift(int n) const;
    // How far stave s of line n stands below its plan offset.
    int StaveShift(int n, int s) const;
    // Offset of stave s's top from the line's y in the plan (every system
    // alike): 0 for s <= 0 or past the staves.
    int PlanStaveOffset(int s) const;
    // Offset of stave s's top from line n's y where the line's page draws
    // it: the plan offset and the stave's shift. Drawing, hit tests and
    // scrolling all take a stave's place from here.
    int StaveOffset(int n, int s) const { return PlanStaveOffset(s) + StaveShift(n, s); }
    int StaveBottom(int n, int s) const { return StaveOffset(n, s) + StaveDepth(s); }
    int StaveCentreY(int n, int s, int p) const { return LineY(n, p) + StaveOffset(n, s) + StaveDepth(s) / 2; }
    // Depth of line n's system: the score depth and its bottom stave's shift.
    int LineDepth(int n) const { return scoreDepth_ + StaveShift(n, StaveCount() - 1); }
    int StaveHalfExtent(int s) const { return StaveDepth(s) / 2 + spacing_.StaveMargin(); }
    // Top area + footer of page kind i + n systems.
    int DepthForLines(int n, int i) const;
    // The same for a system of another depth and gap.
    int DepthForLines(int n, int i, int scoreDepth, int scoreGap) const;
    // (first, last) lines of page p meeting [top, bottom) seen from the
    // current page; first > last when none.
    std::pair<int, int> LinesInRect(int p, int currentPage, int top, int bottom) const;
    // Pages of the score: the last page of its last line + 1.
    int ComputePageCount() const;

    // ---- The plan -------------------------------------------------------------
    // Score gap and depth from the score, then for both page kinds the top
    // area, systems per page, used and free depth.
    void ComputePagePlan();
    // Right edge and right margin; a negative right margin is taken from the
    // left margin as far as it goes; then the stave width in units.
    void UpdateMargins();

private:
    static int Kind(int i) { return i == 0 ? 0 : 1; }
    int ScoreLineCount() const;

    StaveSpacing spacing_;
    const ScoreLayout* score_ = nullptr;
    std::int32_t scoreGap_ = 0;
    std::int32_t scoreDepth_ = 0;
    std::int32_t titleDepth_[2] = {};
    std::int32_t topArea_[2] = {};
    std::int32_t headerDepth_[2] = {};
    std::int32_t footerDepth_[2] = {};
    std::int32_t usedDepth_[2] = {};
    std::int32_t freeDepth_[2] = {};
    std::int32_t systemsPerPage_[2] = {};
    std::int32_t xFactor_ = 0;
    std::int32_t staveWidth_ = 0;
    std::int32_t leftMargin_ = 0;
    std::int32_t rightEdge_ = 0;
    std::int32_t rightMargin_ = 0;
    std::int32_t keptWidth_ = 0;
    std::int32_t staveWidthUnits_ = 0;
    std::int32_t pageWidth_ = 0;
    std::int32_t pageDepth_ = 0;
    std::int32_t pageCount_ = 0;
    std::int32_t lineCount_ = 0;
    std::int32_t nameWidth_ = 0;
    std::int32_t nameDepth_ = 0;
    std::int32_t shortNameWidth_ = 0;
    struct PageShifts {
        std::vector<int> lines; // shift of each line of the page
        std::vector<std::vector<int>> staves; // per line, the shift of each stave
    };
    const PageShifts* ShiftsOfLine(int n, int& index) const;
    std::map<int, PageShifts> lineShifts_; // page -> its shifts
    // The parts of a system deeper than a page: the first stave and its
    // plan offset of each part; empty while systems stand whole.
    std::vector<int> partFirst_;
    std::vector<int> partTop_;
    // Splits the system into parts that fit `room`.
    void SplitSystem(int room);
};
