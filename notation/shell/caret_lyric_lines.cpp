// The caret's lyric-line navigation: the strands and lyric lines of the
// staves in screen order.
#include "notation/shell/caret.h"

#include "notation/score/lyric_line_map.h"
#include "notation/score/part_table.h"
#include "notation/score/score.h"

#include <algorithm>
#include <vector>

namespace {

struct CaretLyricStop {
    int strand;
    int line;
    int position;
};

// The lyric lines of a stave, top to bottom (lines above the stave first).
std::vector<CaretLyricStop> CaretLyricLinesOfStave(const STATE& caret, int stave)
{
    std::vector<CaretLyricStop> stops;
    const Score* score = caret.GetScore();
    if (score == nullptr)
        return stops;
    const LyricLineMap& map = score->Parts().LyricLineMap();
    for (int s = 0; s < caret.StrandCount(); ++s) {
        if (caret.StaveOfStrand(s) != stave || s >= score->Parts().Count())
            continue;
        for (const LyricLineRecord& r : map.ListPart(static_cast<std::int16_t>(score->Parts().Id(s))))
            stops.push_back({ s, r.id, r.position });
    }
    std::stable_sort(stops.begin(), stops.end(),
        [](const CaretLyricStop& a, const CaretLyricStop& b) { return a.position < b.position; });
    return stops;
}

int CaretFirstStrandOfStave(const STATE& caret, int stave)
{
    for (int s = 0; s < caret.StrandCount(); ++s)
        if (caret.StaveOfStrand(s) == stave)
            return s;
    return -1;
}

int CaretLastStrandOfStave(const STATE& caret, int stave)
{
    for (int s = caret.StrandCount() - 1; s >= 0; --s)
        if (caret.StaveOfStrand(s) == stave)
            return s;
    return -1;
}

int CaretLastStave(const STATE& caret)
{
    int last = 0;
    for (int s = 0; s < caret.StrandCount(); ++s)
        last = std::max(last, caret.StaveOfStrand(s));
    return last;
}

// The index of the lyric line in the stave's list; -1 when it is not there.
int CaretLyricIndex(const std::vector<CaretLyricStop>& stops, int line)
{
    for (std::size_t i = 0; i < stops.size(); ++i)
        if (stops[i].line == line)
            return static_cast<int>(i);
    return -1;
}

bool CaretLyricFound(int strand, int line, int* outStrand, int* outLine)
{
    if (strand < 0)
        return false;
    *outStrand = strand;
    *outLine = line;
    return true;
}

} // namespace

bool CR::LyricLineBelow(int* strand, int* line) const
{
    if (GetScore() == nullptr || strand == nullptr || line == nullptr)
        return false;
    const int s = CurrentStrand();
    const int t = StaveOfStrand(s);
    const int lastStave = CaretLastStave(*this);
    const std::vector<CaretLyricStop> here = CaretLyricLinesOfStave(*this, t);
    const int editing = ownerView_ != nullptr ? ownerView_->CaretEditorLyricLine() : -1;
    const int n = editing >= 0 ? CaretLyricIndex(here, editing) : -1;
    if (editing < 0) {
        // From a strand: the next strand of the stave, then the stave's lyric
        // lines, then the next stave's, then the next strand.
        if (s + 1 < StrandCount() && StaveOfStrand(s + 1) == t)
            return CaretLyricFound(s + 1, -1, strand, line);
        if (!here.empty())
            return CaretLyricFound(here.front().strand, here.front().line, strand, line);
        if (t < lastStave) {
            const std::vector<CaretLyricStop> next = CaretLyricLinesOfStave(*this, t + 1);
            if (!next.empty())
                return CaretLyricFound(next.front().strand, next.front().line, strand, line);
        }
        if (s + 1 < StrandCount())
            return CaretLyricFound(s + 1, -1, strand, line);
        return false;
    }
    // From a lyric line: the stave's next line, then the next stave's first
    // line, or else its first strand.
    if (n >= 0 && n + 1 < static_cast<int>(here.size()))
        return CaretLyricFound(here[n + 1].strand, here[n + 1].line, strand, line);
    if (n < 0)
        return CaretLyricFound(CaretFirstStrandOfStave(*this, t), -1, strand, line);
    if (t >= lastStave)
        return false;
    const std::vector<CaretLyricStop> next = CaretLyricLinesOfStave(*this, t + 1);
    if (!next.empty())
        return CaretLyricFound(next.front().strand, next.front().line, strand, line);
    return CaretLyricFound(CaretFirstStrandOfStave(*this, t + 1), -1, strand, line);
}

bool CR::LyricLineAbove(int* strand, int* line) const
{
    if (GetScore() == nullptr || strand == nullptr || line == nullptr)
        return false;
    const int s = CurrentStrand();
    const int t = StaveOfStrand(s);
    const std::vector<CaretLyricStop> here = CaretLyricLinesOfStave(*this, t);
    const int editing = ownerView_ != nullptr ? ownerView_->CaretEditorLyricLine() : -1;
    const int n = editing >= 0 ? CaretLyricIndex(here, editing) : -1;
    if (editing < 0) {
        // From a strand: the previous strand of the stave, then the previous
        // stave's last lyric line, then the previous strand.
        if (s > 0 && StaveOfStrand(s - 1) == t)
            return CaretLyricFound(s - 1, -1, strand, line);
        if (t > 0) {
            const std::vector<CaretLyricStop> previous = CaretLyricLinesOfStave(*this, t - 1);
            if (!previous.empty())
                return CaretLyricFound(previous.back().strand, previous.back().line, strand, line);
        }
        if (s > 0)
            return CaretLyricFound(s - 1, -1, strand, line);
        return false;
    }
    // From a lyric line: the stave's previous line, else the stave's last
    // strand.
    if (n >= 1)
        return CaretLyricFound(here[n - 1].strand, here[n - 1].line, strand, line);
    return CaretLyricFound(CaretLastStrandOfStave(*this, t), -1, strand, line);
}
