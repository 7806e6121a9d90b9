// What the page plan asks of its score: the structure measured in the plan's
// units, the score's texts and its line table.
#include "notation/render/page_metrics.h"

#include "notation/score/score.h"
#include "notation/model/cell_queries.h"
#include "notation/model/item_fields.h"
#include "notation/render/text_fonts.h"

#include <algorithm>
#include <cstdlib>

namespace {
// The plan's spacing words in the form the score structure measures with.
StaveGaps GapsOf(const StaveSpacing& spacing)
{
    return StaveGaps({ spacing.Word(0), spacing.Word(1), spacing.Word(2), spacing.Word(3), spacing.Word(4) });
}
} // namespace

int PageMetrics::StaveCount() const
{
    // The 0 for a plan without a score guards other methods: LineSpace and JoinedStaveExtent use
    // score_ only after this count has proved positive.
    return score_ != nullptr ? score_->Structure().StaveCount() : 0;
}

int PageMetrics::StaveDepth(int s) const
{
    return score_ != nullptr ? score_->Structure().StaveDepth(GapsOf(spacing_), s) : 0;
}

int PageMetrics::StaveSpace(int s, int kind) const
{
    // A stave not in use is answered here, so callers adding up spaces get 0 for it and the
    // structure is never asked to measure it.
    if (score_ == nullptr || !score_->Structure().IsStaveInUse(s))
        return 0;
    return score_->Structure().StaveSpace(GapsOf(spacing_), s, kind);
}

int PageMetrics::LineSpace(int kind) const
{
    if (StaveCount() <= 0)
        return 0;
    return score_->Structure().SystemEdgeSpace(GapsOf(spacing_), kind);
}

int PageMetrics::StructureDepth() const
{
    return score_ != nullptr ? score_->Structure().SystemDepth(GapsOf(spacing_)) : 0;
}

bool PageMetrics::StaveHasLines(int s) const
{
    return score_ != nullptr && score_->Structure().StaveLineCount(s) > 0;
}

char PageMetrics::StaveKind(int s) const
{
    return score_ != nullptr ? score_->Structure().StaveKind(s) : 0;
}

int PageMetrics::StaveStrandAt(int s, int distance) const
{
    if (score_ == nullptr || !score_->Structure().IsStaveInUse(s))
        return -1;
    const int strands = std::max(1, static_cast<int>(score_->Structure().StaveStrandCount(s)));
    if (strands == 1)
        return 0;
    // Split the stave's extent into one band per strand, upper strands on top.
    const int half = std::max(1, StaveHalfExtent(s));
    // Turns a distance above the centre into a depth from the top of the extent. The clamp keeps
    // the quotient below the strand count: with half 12 and 2 strands, distance 5 gives 7 * 2 / 24
    // = 0, distance 0 gives 1, and -30 is clamped to 23, also 1.
    const int fromTop = std::clamp(half - distance, 0, 2 * half - 1);
    return fromTop * strands / (2 * half);
}

int PageMetrics::TextLineOffset(int s, int n) const
{
    if (score_ != nullptr && score_->Structure().IsStaveInUse(s))
        return score_->Structure().StaveEntryAt(s)->LyricLineOffset(GapsOf(spacing_), n);
    // Without a stave to measure, the depth term drops out and the margin stands alone. With
    // margin 6 and line depth 8, n = 1 gives 6, n = 2 gives 14 and n = -1 gives -14.
    const int centre = spacing_.StaveMargin();
    const int d = spacing_.LyricLineDepth();
    if (n > 0)
        return centre + d * (n - 1);
    if (n < 0)
        return n * d - centre;
    return 0;
}

CPoint PageMetrics::StaveReach(int s) const
{
    const int half = StaveDepth(s) / 2;
    const int y = half + StaveSpace(s, 0);
    const int x = std::min(half + 4 * spacing_.Unit(), y);
    return CPoint(x, y);
}

bool PageMetrics::JoinedStaveExtent(int n, int& top, int& bottom) const
{
    const int count = StaveCount();
    int first = -1;
    int last = -1;
    for (int s = 0; s < count; ++s) {
        // Skipped staves do not end the search, so one lying between two joined staves still falls
        // inside the extent.
        if (!score_->Structure().StaveTakesBarLines(s))
            continue;
        if (first < 0)
            first = s;
        last = s;
    }
    // The caller's top and bottom are left untouched in this case.
    if (first < 0)
        return false;
    top = StaveOffset(n, first);
    bottom = StaveBottom(n, last);
    return true;
}

int PageMetrics::FirstPartOfStave(int s) const
{
    if (score_ == nullptr || !score_->Structure().IsStaveInUse(s))
        return -1;
    // Parts refer to their stave by id, not by index. The upward scan makes the first match the
    // lowest part.
    const std::int32_t id = score_->Structure().StaveId(s);
    const PartTable& parts = score_->Parts();
    for (int p = 0; p < parts.Count(); ++p)
        if (parts.StaveId(p) == id)
            return p;
    return -1;
}

int PageMetrics::LineIndent(int n) const
{
    if (score_ == nullptr || !score_->Structure().ShowsStaveLabels())
        return 0;
    return std::max(0, n <= 0 ? nameWidth_ : shortNameWidth_);
}

LOGFONT PageMetrics::StaveNameLogFont() const
{
    LOGFONT font = DefaultStaveNameLogFont();
    // Multiplying before halving keeps the odd half: height 15 with unit 3 gives 22, while halving
    // first would give 21.
    font.lfHeight = font.lfHeight * spacing_.Unit() / 2;
    return font;
}

std::string PageMetrics::TextBlock(int block, int pageKind) const
{
    return score_ != nullptr ? score_->TextBlockText(block, pageKind) : std::string();
}

int PageMetrics::FirstPositionOfLine(int n) const
{
    return score_ != nullptr ? score_->Lines().StartTime(n) : 0;
}

int PageMetrics::LastPositionOfLine(int n) const
{
    return score_ != nullptr ? score_->Lines().EndTime(n) : 0;
}

int PageMetrics::LineOfPosition(int c) const
{
    if (c < 0)
        return -1;
    return score_ != nullptr ? score_->Lines().LineOfTime(c) : -1;
}

int PageMetrics::LineTableCount() const
{
    return score_ != nullptr ? score_->Lines().LineCount() : 0;
}

int PageMetrics::LineMargin(int n) const
{
    return score_ != nullptr ? score_->Lines().Margin(n) : 0;
}

int PageMetrics::LineEndWord(int n) const
{
    if (n <= 0 || score_ == nullptr)
        return 0;
    return score_->Lines().ChangeRoom(n);
}

int PageMetrics::LinePositionCount(int n) const
{
    return score_ != nullptr ? score_->Lines().TimeSpan(n) : 0;
}

int PageMetrics::PositionsAfterClosingBarline() const
{
    if (score_ == nullptr || score_->PartCount() <= 0)
        return 0;
    // Every strand has its bar lines at the positions strand 0 has.
    const Strand& strand = score_->StrandAt(0);
    int after = 0;
    // Walks back from the end, adding the stored durations of untimed cells until a bar line is
    // met. Untimed cells of 3 and 2 after the bar line give 5. Cell 0 is not examined.
    for (int k = strand.Count() - 1; k > 0; --k) {
        const LNK* cell = &strand.CellAt(k);
        if (LNK::FindMainBarline(cell) != 0)
            return after;
        // A timed cell met before any bar line means music runs to the end, so the sum so far is
        // dropped.
        if (CellDuration(cell) > 0)
            return 0;
        after += CellStoredDuration(cell);
    }
    return 0;
}

std::pair<int, int> PageMetrics::LineXRange(int n) const
{
    const int first = PositionsToX(FirstPositionOfLine(n));
    return { first, LineAvailableWidth(n) + first };
}

int PageMetrics::KeyOfLine(int n) const
{
    return score_ != nullptr ? score_->Lines().Key(n) : 0;
}

int PageMetrics::ScoreLineCount() const
{
    return score_ != nullptr ? score_->LineCount() : 0;
}

int PageMetrics::ComputePageCount() const
{
    const int breaks = score_ != nullptr ? score_->LastLineIndex() : 0;
    return LastPageOfLine(breaks) + 1;
}

int PageMetrics::PositionsToX(int positions) const
{
    const long long v = static_cast<long long>(positions) * xFactor_;
    long long q = v / NoteWidthTenths;
    // Division truncates towards zero, so negative remainders need one step down: -7 positions at
    // factor 12 give -84 / 10 = -8, then -9.
    if (v % NoteWidthTenths != 0 && v < 0)
        --q;
    return static_cast<int>(q);
}

int PageMetrics::XToPositions(int x) const
{
    // A cleared plan has x factor 0, which would otherwise divide by zero below.
    if (xFactor_ <= 0)
        return 0;
    const long long v = static_cast<long long>(x) * NoteWidthTenths;
    long long q = v / xFactor_;
    if (v % xFactor_ != 0 && v < 0)
        --q;
    return static_cast<int>(q);
}
