// The page plan itself: construction, copies, scaling and the setters.
#include "notation/render/page_metrics.h"

#include "notation/score/score.h"
#include "notation/score/stave_entry.h"

#include "midilib/c2_vect.h"
#include "notation/render/device_caps.h"

#include <algorithm>

namespace {
// Guards a divisor: 0 becomes 1, so the division leaves its dividend unchanged.
int NonZero(int v)
{
    return v == 0 ? 1 : v;
}
} // namespace

PageMetrics::PageMetrics()
{
    Clear();
}

PageMetrics::PageMetrics(const ScoreLayout* score, const CDeviceCaps& device, int fontSize)
{
    Clear();
    score_ = score;
    const C2Vect cell = device.DefaultMusicFontCell(fontSize);
    DefaultPlan(device.horzRes, device.vertRes, cell.x, cell.y);
}

PageMetrics::PageMetrics(const ScoreLayout* score, int width, int depth, int xDivisor, int yDivisor)
{
    Clear();
    score_ = score;
    DefaultPlan(width, depth, xDivisor, yDivisor);
}

void PageMetrics::Clear()
{
    spacing_.SetDefaults();
    spacing_.SetWord(0, 0);
    spacing_.SetWord(1, 0);
    spacing_.SetWord(2, 0);
    score_ = nullptr;
    scoreGap_ = scoreDepth_ = 0;
    for (int i = 0; i < 2; ++i) {
        titleDepth_[i] = topArea_[i] = headerDepth_[i] = footerDepth_[i] = 0;
        usedDepth_[i] = freeDepth_[i] = systemsPerPage_[i] = 0;
    }
    xFactor_ = staveWidth_ = leftMargin_ = rightEdge_ = rightMargin_ = keptWidth_ = 0;
    staveWidthUnits_ = pageWidth_ = pageDepth_ = pageCount_ = lineCount_ = 0;
    nameWidth_ = nameDepth_ = shortNameWidth_ = 0;
}

// Works in whole units, hence the factor of 1. A width of 2400 with divisor 10 gives a page 240
// wide, a stave width of 192 and a left margin of 24.
void PageMetrics::DefaultPlan(int width, int depth, int xDivisor, int yDivisor)
{
    spacing_.SetDefaults();
    pageDepth_ = depth / NonZero(yDivisor);
    for (int i = 0; i < 2; ++i)
        titleDepth_[i] = headerDepth_[i] = footerDepth_[i] = 0;
    xFactor_ = 1;
    pageWidth_ = width / NonZero(xDivisor);
    staveWidth_ = pageWidth_ * 8 / 10;
    leftMargin_ = (pageWidth_ - staveWidth_) / 2;
    keptWidth_ = 0;
    // The plan comes before the page count, which is only taken when both page kinds hold at least
    // one system.
    ComputePagePlan();
    UpdateMargins();
    pageCount_ = (systemsPerPage_[0] > 0 && systemsPerPage_[1] > 0) ? ComputePageCount() : 0;
    lineCount_ = ScoreLineCount();
    nameWidth_ = nameDepth_ = shortNameWidth_ = 0;
}

void PageMetrics::DefaultCompactPlan(int width, int depth, int xDivisor, int yDivisor)
{
    DefaultPlan(width, depth, xDivisor, yDivisor);
    spacing_.SetUnit(1);
    spacing_.SetStaveMargin(4);
    spacing_.SetHalfScoreGap(4);
    spacing_.SetChordStaveDepth(1);
    spacing_.SetLyricLineDepth(2);
    // DefaultPlan planned with the default spacing, so the plan and the page count are made again
    // for the tighter one.
    ComputePagePlan();
    pageCount_ = (systemsPerPage_[0] > 0 && systemsPerPage_[1] > 0) ? ComputePageCount() : 0;
}

void PageMetrics::CopyFor(const PageMetrics& other, const ScoreLayout* score)
{
    *this = other;
    score_ = score;
    // The copied plan was made for the other score; the system depth and any split into parts must
    // follow this score's structure.
    ComputePagePlan();
}

// Takes the spacing and the depths but keeps this page's own depth and score. The closing
// ComputePagePlan therefore derives the gap, the system depth and the systems per page afresh from
// them.
int PageMetrics::CopyVerticalPlan(const PageMetrics& other)
{
    spacing_ = other.spacing_;
    scoreGap_ = other.scoreGap_;
    scoreDepth_ = other.scoreDepth_;
    for (int i = 0; i < 2; ++i) {
        titleDepth_[i] = other.titleDepth_[i];
        topArea_[i] = other.topArea_[i];
        headerDepth_[i] = other.headerDepth_[i];
        footerDepth_[i] = other.footerDepth_[i];
        usedDepth_[i] = other.usedDepth_[i];
        freeDepth_[i] = other.freeDepth_[i];
        systemsPerPage_[i] = other.systemsPerPage_[i];
    }
    ComputePagePlan();
    return 1;
}

// Multiplies a plan in units by the factors of a device. The page size held on entry matters: it
// is compared with the scaled size to recover what whole units cut off. A factor of 0 is replaced
// by 1 and the copy still made, but the result is false.
bool PageMetrics::ScaledCopy(const PageMetrics& source, int fx, int fy)
{
    const int oldWidth = pageWidth_;
    const int oldDepth = pageDepth_;
    bool ok = true;
    if (fx == 0) {
        fx = 1;
        ok = false;
    }
    if (fy == 0) {
        fy = 1;
        ok = false;
    }
    score_ = source.score_;
    xFactor_ = fx;
    // Word 0 takes the vertical factor itself; the four words after it are scaled from the source.
    spacing_.SetWord(0, fy);
    for (int w = 1; w < 5; ++w)
        spacing_.SetWord(w, source.spacing_.Word(w) * fy);
    for (int i = 0; i < 2; ++i) {
        titleDepth_[i] = source.titleDepth_[i] * fy;
        headerDepth_[i] = source.headerDepth_[i] * fy;
        footerDepth_[i] = source.footerDepth_[i] * fy;
    }
    pageDepth_ = source.pageDepth_ * fy;
    keptWidth_ = 0;
    staveWidth_ = source.staveWidth_ * fx;
    leftMargin_ = source.leftMargin_ * fx;
    pageWidth_ = source.pageWidth_ * fx;
    pageCount_ = source.pageCount_;
    lineCount_ = source.lineCount_;
    // A page that would shrink by less than one unit keeps its size.
    const int depthLoss = oldDepth - pageDepth_;
    // With fy 10, a page 847 deep and a source of 84 units, the scaled depth is 840; the loss of 7
    // is under one unit, so 847 stays.
    if (depthLoss >= 1 && depthLoss <= fy - 1)
        pageDepth_ = oldDepth;
    const int widthLoss = oldWidth - pageWidth_;
    if (widthLoss >= 1 && widthLoss <= fx - 1) {
        pageWidth_ = oldWidth;
        // The lost width goes to the left margin, so UpdateMargins finds the same right margin as
        // for the scaled page.
        leftMargin_ += widthLoss;
        keptWidth_ = widthLoss;
    }
    nameWidth_ = source.nameWidth_ * fx;
    nameDepth_ = source.nameDepth_ * fy;
    shortNameWidth_ = source.shortNameWidth_ * fx;
    ComputePagePlan();
    UpdateMargins();
    return ok;
}

bool PageMetrics::ScaledForDevice(const PageMetrics& source, const CDeviceCaps& device, int fontSize)
{
    const C2Vect cell = device.DefaultMusicFontCell(fontSize);
    // The size must be set before ScaledCopy, which reads it as the page size to preserve.
    SetPageSize(device.horzRes, device.vertRes);
    return ScaledCopy(source, cell.x, cell.y);
}

bool PageMetrics::ScaledToPage(const PageMetrics& source, int width, int depth, int fx, int fy)
{
    SetPageSize(width, depth);
    return ScaledCopy(source, fx, fy);
}

bool PageMetrics::ScaledBy(const PageMetrics& source, int fx, int fy)
{
    SetPageSize(0, 0);
    return ScaledCopy(source, fx, fy);
}

// Turns a device plan back into units. A stave width of 0 or less means taking the width between
// the device's margins; otherwise the free width is shared in the ratio of this plan's present
// margins.
void PageMetrics::FromDevice(int staveWidth, int fx, int fy, const PageMetrics& device)
{
    fx = NonZero(fx);
    fy = NonZero(fy);
    const int width = device.pageWidth_ / fx;
    int left = 0;
    if (staveWidth <= 0) {
        staveWidth = width - device.leftMargin_ / fx - device.rightMargin_ / fx;
        left = device.leftMargin_ / fx;
    } else {
        const int free = (device.pageWidth_ - staveWidth * fx) / fx;
        const int oldLeft = leftMargin_;
        const int oldRight = rightMargin_;
        if (oldLeft + oldRight <= 0)
            left = free - free / 2;
        else
            left = width - staveWidth
                - static_cast<int>(static_cast<long long>(oldRight) * free / (oldLeft + oldRight));
    }
    pageWidth_ = width;
    pageDepth_ = device.pageDepth_ / fy;
    staveWidth_ = staveWidth;
    leftMargin_ = left;
    ComputePagePlan();
    UpdateMargins();
}

// Sets the title depth of one of the two page kinds; another index is ignored. The value is in
// units and stored multiplied, and the plan is remade because the room for systems changes.
void PageMetrics::SetPlanDepth(int i, int v)
{
    if (i != 0 && i != 1)
        return;
    titleDepth_[i] = v * spacing_.Unit();
    ComputePagePlan();
}

void PageMetrics::SetHeaderDepth(int i, int v)
{
    if (i != 0 && i != 1)
        return;
    headerDepth_[i] = v * spacing_.Unit();
    ComputePagePlan();
}

void PageMetrics::SetFooterDepth(int i, int v)
{
    if (i != 0 && i != 1)
        return;
    footerDepth_[i] = v * spacing_.Unit();
    ComputePagePlan();
}

void PageMetrics::SetStaveGap(int v)
{
    spacing_.SetStaveMargin(v * spacing_.Unit());
    ComputePagePlan();
}

void PageMetrics::SetScoreGap(int v)
{
    spacing_.SetHalfScoreGap(v * spacing_.Unit());
    ComputePagePlan();
}

void PageMetrics::SetStaveAndScoreGap(int v)
{
    const int present = spacing_.HalfScoreGap() / NonZero(spacing_.Unit());
    // The score gap can grow but not shrink here: with a present gap of 6 units, v = 4 keeps 6 and
    // only the stave gap becomes 4.
    SetScoreGap(std::max(v, present));
    SetStaveGap(v);
}

void PageMetrics::SetChordStaveDepth(int v)
{
    spacing_.SetChordStaveDepth(v * spacing_.Unit());
    ComputePagePlan();
}

void PageMetrics::SetLyricLineDepth(int v)
{
    spacing_.SetLyricLineDepth(v * spacing_.Unit());
    ComputePagePlan();
}

int PageMetrics::SetStaveWidth(int v)
{
    // A width below ten units or beyond the page is refused with nothing changed.
    if (v < 10 * xFactor_ || v > pageWidth_)
        return 0;
    staveWidth_ = v;
    UpdateMargins();
    // The counts were made for the old width, so they go back to 0.
    pageCount_ = 0;
    lineCount_ = 0;
    return 1;
}

int PageMetrics::SetMargins(int left, int right)
{
    const int width = pageWidth_ - left - right;
    // The upper bound also refuses margins whose sum is negative.
    if (width < 10 * xFactor_ || width > pageWidth_)
        return 0;
    staveWidth_ = width;
    leftMargin_ = left;
    UpdateMargins();
    pageCount_ = 0;
    lineCount_ = 0;
    return 1;
}

void PageMetrics::SetLeftMargin(int v)
{
    leftMargin_ = v * xFactor_;
    UpdateMargins();
}

void PageMetrics::SetStaveWidthUnits(int v)
{
    staveWidth_ = v * xFactor_;
    UpdateMargins();
}

void PageMetrics::Centre()
{
    const int free = FreeWidth();
    // An odd unit goes left (7 free gives 4), and a negative free width becomes the left margin
    // whole.
    leftMargin_ = free > 0 ? free - free / 2 : free;
    UpdateMargins();
}

// Places the stave so that names fit to its left. Returns 1 only when the margin moved in the
// uncentred case; centring returns 0 even if it moved.
int PageMetrics::FitNameColumn(bool centre)
{
    if (centre) {
        Centre();
        return 0;
    }
    const int a = FreeWidth();
    const int b = nameWidth_;
    int left = 0;
    // With 100 free and names 20 wide, the left margin is 100 - 80 * 3 / 4 = 40; with 30 free it
    // is 30 - 10 / 2 = 25; with 20 or less it is 0.
    if (a > 2 * b)
        left = a - (a - b) * 3 / 4;
    else if (a <= b)
        left = 0;
    else
        left = a - (a - b) / 2;
    if (left == leftMargin_)
        return 0;
    leftMargin_ = left;
    UpdateMargins();
    return 1;
}

int PageMetrics::NameColumnX() const
{
    const int x = xFactor_;
    // The names end a little over one and a half units before the stave: for a factor of 10 the
    // gap is 3 + 13 = 16.
    return leftMargin_ - nameWidth_ - x / 3 - (x + x / 3);
}

// Derives everything vertical from the spacing, the depths and the structure, so each change to
// those must end here. It also drops the line shifts and any split, which belong to the previous
// plan.
void PageMetrics::ComputePagePlan()
{
    lineShifts_.clear();
    scoreGap_ = LineSpace(2);
    scoreDepth_ = StructureDepth();
    const int pitch = scoreGap_ + scoreDepth_;
    for (int i = 0; i < 2; ++i) {
        topArea_[i] = titleDepth_[i] + headerDepth_[i];
        const int room = pageDepth_ - topArea_[i] - footerDepth_[i];
        // A structure without depth or gap holds no systems (nothing to
        // stack), and neither does a page whose top area and footer leave no
        // room; its free depth then shows the overflow.
        if (pitch > 0 && room > 0) {
            // A room of 220 and a pitch of 50 give 4 systems, 200 used and 20 free.
            systemsPerPage_[i] = room / pitch;
            freeDepth_[i] = room % pitch;
        } else {
            systemsPerPage_[i] = 0;
            freeDepth_[i] = room;
        }
        usedDepth_[i] = pitch * systemsPerPage_[i];
    }
    partFirst_.clear();
    partTop_.clear();
    if (pitch > 0 && (systemsPerPage_[0] < 1 || systemsPerPage_[1] < 1) && StaveCount() > 1) {
        // Parts can land on either page kind, so they are cut for the smaller room.
        const int room = std::min(PartRoomBottom(0) - PartRoomTop(0), PartRoomBottom(1) - PartRoomTop(1));
        if (room > 0)
            SplitSystem(room);
    }
}

// Cuts a system too deep for a page into runs of staves, recording each run's first stave and its
// offset in the system, then replaces the systems per page found before.
void PageMetrics::SplitSystem(int room)
{
    // Staves are added to a part while the part with the score gap fits the
    // room; a braced pair that would be cut goes to the next part whole when
    // the part keeps a stave without it.
    const ScoreStructure& structure = score_->Structure();
    const int staves = StaveCount();
    const auto depthOf = [&](int a, int b) {
        return PlanStaveOffset(b) + StaveDepth(b) - PlanStaveOffset(a) + scoreGap_;
    };
    std::vector<int> firsts;
    // Each part takes stave a without testing it, so a stave deeper than the room still gets a
    // part and the loop moves on.
    for (int a = 0; a < staves;) {
        int b = a;
        while (b + 1 < staves && depthOf(a, b + 1) <= room)
            ++b;
        if (b + 1 < staves && structure.GroupContinuesFromAbove(b + 1)
            && (structure.StaveFlags(b + 1) & kStaveBrace) != 0) {
            // Walks back to the first stave of the group. If that is the part's own first stave,
            // moving the group would leave the part empty, so the cut stays.
            int start = b;
            while (start > a && structure.GroupContinuesFromAbove(start))
                --start;
            if (start > a)
                b = start - 1;
        }
        firsts.push_back(a);
        a = b + 1;
    }
    // A single part is no split, and the plan stays as computed.
    if (firsts.size() < 2)
        return;
    partFirst_ = std::move(firsts);
    for (const int first : partFirst_)
        partTop_.push_back(PlanStaveOffset(first));
    // Every page shows one part of one line.
    for (int i = 0; i < 2; ++i) {
        const int pageRoom = pageDepth_ - topArea_[i] - footerDepth_[i];
        systemsPerPage_[i] = 1;
        // The used depth is capped at the room: a system and gap of 520 in a room of 300 count as
        // 300 used, 0 free.
        usedDepth_[i] = std::min(pageRoom, scoreDepth_ + scoreGap_);
        freeDepth_[i] = pageRoom - usedDepth_[i];
    }
}

// Part j covers the staves from this value up to that of j + 1, which is why an index past the
// last part gives the stave count. With parts starting at 0, 3 and 6 of 8 staves, j = 2 gives 6
// and j = 3 gives 8.
int PageMetrics::PartFirstStave(int j) const
{
    if (partFirst_.empty() || j <= 0)
        return 0;
    if (j >= static_cast<int>(partFirst_.size()))
        return StaveCount();
    return partFirst_[static_cast<std::size_t>(j)];
}

void PageMetrics::UpdateMargins()
{
    rightEdge_ = leftMargin_ + staveWidth_;
    rightMargin_ = pageWidth_ - rightEdge_;
    // A stave running off the right edge is pulled left when the page is wide enough: page 200,
    // stave 180 and left 30 give right -10, so left becomes 20 and right 0. A stave wider than the
    // page keeps its negative margin.
    if (rightMargin_ < 0 && leftMargin_ + rightMargin_ >= 0) {
        leftMargin_ += rightMargin_;
        rightEdge_ = leftMargin_ + staveWidth_;
        rightMargin_ = 0;
    }
    staveWidthUnits_ = staveWidth_ / NonZero(xFactor_);
}
