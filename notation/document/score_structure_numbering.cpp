// Stave renumbering before a score is written and the lyric count words
// derived from the lyric-line map after it is read.
#include "notation/score/score_structure.h"

#include <algorithm>
#include <array>

// Turns stave ids into plain stave indexes and derives packed lyric counts from line positions.
// RenumberStaves looks up the index for the parts before any entry gets its new id, since the
// lookup needs the old ids: with entry ids 4 and 2, a part on id 2 ends up with id 1. Flags are
// rebuilt last.
void ScoreStructure::RenumberStaves()
{
    std::array<std::int32_t, kMaxStaves> staveOfPart {};
    for (int p = 0; p < PartTable::kMaxParts; ++p)
        staveOfPart[static_cast<std::size_t>(p)]
            = p < parts_.Count() ? StaveIndexOfId(parts_.StaveId(p)) : -1;
    for (int p = 0; p < PartTable::kMaxParts; ++p)
        parts_.SetStaveId(p, staveOfPart[static_cast<std::size_t>(p)]);
    for (int i = 0; i < kMaxStaves; ++i)
        staves_[static_cast<std::size_t>(i)].SetId(i);
    parts_.RenumberParts();
    UpdatePartStaveFlags();
}

std::uint16_t ScoreStructure::StaveLyricCountWord(int i) const
{
    if (!IsStaveInUse(i))
        return 0;
    const std::int32_t staveId = staves_[static_cast<std::size_t>(i)].Id();
    int below = 0;
    int above = 0;
    for (const auto& [id, line] : parts_.LyricLineMap().AllLines()) {
        const int part = parts_.IndexOfId(line.partId);
        if (part < 0 || parts_.StaveId(part) != staveId)
            continue;
        // The furthest position serves as the count, which is exact once positions are contiguous.
        below = std::max(below, static_cast<int>(line.position));
        above = std::max(above, -static_cast<int>(line.position));
    }
    // The upper count takes the low three bits and the lower count the next three: 2 above and 3
    // below give 2 + 24 = 26.
    return static_cast<std::uint16_t>((above & 7) | ((below & 7) << 3));
}

void ScoreStructure::UpdateLyricCounts()
{
    for (int i = 0; i < staveCount_; ++i)
        staves_[static_cast<std::size_t>(i)].SetLyricWord(StaveLyricCountWord(i));
}
