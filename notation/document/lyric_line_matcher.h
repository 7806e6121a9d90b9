// LyricLineMatcher: pairs the lyric lines of one part with those of another
// part (possibly of another score) by their order outwards from the stave, on
// each side separately, so that pasted or copied lyrics land on the matching
// line. Positions beyond 7 on either side are not matched. Plain value.
#pragma once

#include "notation/score/lyric_line_map.h"

#include <cstdint>

class LyricLineMatcher {
public:
    // Builds the tables from the source part's map and the target part's map
    // (each a map of one part's lines, as LyricLineMap::PartLines gives);
    // either may be null, which leaves the matcher empty.
    LyricLineMatcher(const LyricLineMap* source, const LyricLineMap* target);

    // The matched target position of a source position; 0 when unmatched.
    int MatchPosition(int sourcePosition) const;
    // The target line id for a source line id; -1 when the source part id is
    // negative, the source line is missing, or no target line fits.
    std::int16_t TargetId(std::int16_t sourceId) const;


private:
    const LyricLineMap* source_ = nullptr;
    const LyricLineMap* target_ = nullptr;
    std::int16_t sourcePart_ = -1;
    std::int16_t targetPart_ = -1;
    int matchedAbove_ = 0; // source lines above that were matched
    int highestBelow_ = 0; // highest source position below that was matched
    int above_[8] = {}; // index 1..7: source position -i -> target position
    int below_[8] = {}; // index 1..7: source position i -> target position
};
