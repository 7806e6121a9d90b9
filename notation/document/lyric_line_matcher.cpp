/*
 * Pairs the lyric lines of a source part with those of a target part by rank, nearest first,
 * separately above and below, and turns a source line's id into its partner's. The constructor
 * builds the position tables once; a lookup then goes from id to position, through the tables, and
 * back to an id. Only the part of each map's first entry takes part.
 */
#include "notation/document/lyric_line_matcher.h"

#include <vector>

namespace {
std::int16_t FirstPartId(const LyricLineMap* map)
{
    // For the source map, this -1 later makes TargetId return kNoId at once.
    if (map == nullptr || map->IsEmpty())
        return -1;
    return map->AllLines().begin()->second.partId;
}
} // namespace

LyricLineMatcher::LyricLineMatcher(const LyricLineMap* source, const LyricLineMap* target)
    : source_(source)
    , target_(target)
    , sourcePart_(FirstPartId(source))
    , targetPart_(FirstPartId(target))
{
    if (source == nullptr || target == nullptr)
        return;
    const std::vector<LyricLineRecord> from = source->ListPart(sourcePart_);
    const std::vector<LyricLineRecord> to = target->ListPart(targetPart_);
    if (from.empty() || to.empty())
        return;
    // Lines above come first in position order (most negative first).
    std::vector<int> fromAbove, fromBelow, toAbove, toBelow;
    for (const LyricLineRecord& r : from)
        (r.position < 0 ? fromAbove : fromBelow).push_back(r.position);
    for (const LyricLineRecord& r : to)
        (r.position < 0 ? toAbove : toBelow).push_back(r.position);
    // Below: nearest first (ascending positions).
    for (std::size_t r = 0; r < fromBelow.size() && r < toBelow.size(); ++r) {
        const int position = fromBelow[r];
        if (position >= 1 && position <= 7)
            below_[position] = toBelow[r];
        highestBelow_ = position;
    }
    // Above: nearest first (position -1 first, so walk from the back).
    for (std::size_t r = 0; r < fromAbove.size() && r < toAbove.size(); ++r) {
        // With source lines -3 and -1 and one target line -2, only -1 is paired; matchedAbove_
        // ends at 1, so -3 finds no partner.
        const int position = fromAbove[fromAbove.size() - 1 - r];
        if (position <= -1 && position >= -7)
            above_[-position] = toAbove[toAbove.size() - 1 - r];
        matchedAbove_ = -position;
    }
}

int LyricLineMatcher::MatchPosition(int sourcePosition) const
{
    // The limit of 7 guards the table index, because highestBelow_ is set even for a larger
    // position that was not stored.
    if (sourcePosition >= 1 && sourcePosition <= highestBelow_ && sourcePosition <= 7)
        return below_[sourcePosition];
    if (sourcePosition <= -1 && -sourcePosition <= matchedAbove_ && -sourcePosition <= 7)
        return above_[-sourcePosition];
    return 0;
}

std::int16_t LyricLineMatcher::TargetId(std::int16_t sourceId) const
{
    if (sourcePart_ < 0 || source_ == nullptr || target_ == nullptr)
        return LyricLineMap::kNoId;
    const LyricLine* line = source_->Find(sourceId);
    if (line == nullptr)
        return LyricLineMap::kNoId;
    const int position = MatchPosition(line->position);
    if (position == 0)
        return LyricLineMap::kNoId;
    return target_->IdOf(targetPart_, static_cast<std::int16_t>(position));
}
