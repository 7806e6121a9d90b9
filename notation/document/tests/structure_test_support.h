// Builders of score structures for the structure tests.
#pragma once

#include "notation/score/score_structure.h"

#include <string>
#include <vector>

// A structure of `staves` standard staves (ids 0..n-1) whose part i lies on
// stave partStaves[i] (by index; a negative entry detaches the part), with
// the strand counts recounted.
inline ScoreStructure StructureWithParts(int staves, const std::vector<int>& partStaves)
{
    ScoreStructure s(staves, 0, 0);
    PartTable& parts = s.Parts();
    parts.SetCount(static_cast<int>(partStaves.size()));
    for (int p = 0; p < parts.Count(); ++p) {
        const int stave = partStaves[static_cast<std::size_t>(p)];
        parts.SetId(p, p);
        parts.SetStaveId(p, stave < 0 ? -1 : s.StaveId(stave));
    }
    s.RecountStaveStrands();
    s.UpdatePartStaveFlags();
    return s;
}

// The structure's staves as kind characters, top to bottom ("5C5").
inline std::string StaveKinds(const ScoreStructure& s)
{
    std::string kinds;
    for (int i = 0; i < s.StaveCount(); ++i)
        kinds += s.StaveKind(i);
    return kinds;
}

// The stave ids / strand counts, top to bottom.
inline std::vector<int> StaveIdList(const ScoreStructure& s)
{
    std::vector<int> ids;
    for (int i = 0; i < s.StaveCount(); ++i)
        ids.push_back(s.StaveId(i));
    return ids;
}

inline std::vector<int> StrandCounts(const ScoreStructure& s)
{
    std::vector<int> counts;
    for (int i = 0; i < s.StaveCount(); ++i)
        counts.push_back(s.StaveStrandCount(i));
    return counts;
}
