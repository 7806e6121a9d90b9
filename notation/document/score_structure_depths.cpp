// Stave depths and extents: the vertical size of each stave and of the room
// around it, in the units of the page plan's spacing words.
#include "notation/score/score_structure.h"

int ScoreStructure::StaveDepth(const StaveGaps& gaps, int i) const
{
    return IsStaveInUse(i) ? staves_[static_cast<std::size_t>(i)].Depth(gaps) : 0;
}

int ScoreStructure::StaveHalfExtent(const StaveGaps& gaps, int i) const
{
    // The halving drops an odd unit: depth 25 with margin 10 gives 12 + 10 = 22, so StaveExtent
    // returns -22 and 22. A stave not in use has depth 0 and keeps the margin alone.
    return StaveDepth(gaps, i) / 2 + gaps.StaveMargin();
}

std::pair<int, int> ScoreStructure::StaveExtent(const StaveGaps& gaps, int i) const
{
    const int h = StaveHalfExtent(gaps, i);
    return { -h, h };
}

int ScoreStructure::StaveLyricCount(int i, int side) const
{
    const StaveEntry* entry = StaveEntryAt(i);
    return entry != nullptr ? entry->LyricCount(side) : 0;
}

int ScoreStructure::LyricBandDepth(const StaveGaps& gaps, int i, int side) const
{
    return StaveLyricCount(i, side) * gaps.LyricLineDepth();
}

int ScoreStructure::StaveSpace(const StaveGaps& gaps, int i, int side) const
{
    // A chord stave returns before the lyric band is added, so its lyric lines take no space here.
    if (IsChordStave(i))
        return 0;
    // Each side keeps the margin, or the stave's own room where its notes
    // reach further.
    const StaveEntry* entry = StaveEntryAt(i);
    int room = gaps.StaveMargin();
    // Without an entry the room stays at one margin, or two for kBoth. Any other side value also
    // gets a single margin.
    if (entry != nullptr && (side == LyricCountWord::kBelow || side == LyricCountWord::kAbove))
        room = entry->SideRoom(gaps, side);
    else if (side == LyricCountWord::kBoth)
        room = entry != nullptr ? entry->SideRoom(gaps, 0) + entry->SideRoom(gaps, 1) : 2 * room;
    return room + LyricBandDepth(gaps, i, side);
}

int ScoreStructure::SystemDepth(const StaveGaps& gaps) const
{
    int depth = 0;
    for (int i = 0; i < staveCount_; ++i) {
        // The space above the first stave and below the last is left out; SystemEdgeSpace supplies
        // it. Two staves of depth 40 with 10 below the first and 12 above the second give 40 + 10
        // + 12 + 40 = 102.
        if (i > 0)
            depth += StaveSpace(gaps, i, LyricCountWord::kAbove);
        depth += StaveDepth(gaps, i);
        if (i < staveCount_ - 1)
            depth += StaveSpace(gaps, i, LyricCountWord::kBelow);
    }
    return depth;
}

int ScoreStructure::SystemEdgeSpace(const StaveGaps& gaps, int kind) const
{
    const int last = staveCount_ - 1;
    switch (kind) {
    case 0:
        return StaveSpace(gaps, last, LyricCountWord::kBelow) + gaps.EdgeGap();
    case 1:
        return StaveSpace(gaps, 0, LyricCountWord::kAbove) + gaps.EdgeGap();
    // This equals the sum of cases 0 and 1, both edge gaps included.
    case 2:
        return StaveSpace(gaps, last, LyricCountWord::kBelow) + StaveSpace(gaps, 0, LyricCountWord::kAbove)
            + 2 * gaps.EdgeGap();
    default:
        return 0;
    }
}

int ScoreStructure::LyricLineOffset(const StaveGaps& gaps, std::int16_t lineId) const
{
    const LyricLine* line = parts_.LyricLineMap().Find(lineId);
    if (line == nullptr)
        return 0;
    // A lyric line names its part by id, so the id is turned into a part index before the stave is
    // looked up. An unknown line, or a part on no stave, gives offset 0.
    const int s = StaveOfPart(parts_.IndexOfId(line->partId));
    return s < 0 ? 0 : staves_[static_cast<std::size_t>(s)].LyricLineOffset(gaps, line->position);
}

int ScoreStructure::StaveSignatureWidth(int i, KEY key) const
{
    return IsStaveInUse(i) ? staves_[static_cast<std::size_t>(i)].SignatureWidth(key) : 0;
}
