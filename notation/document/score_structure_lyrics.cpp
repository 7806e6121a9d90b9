// Lyric lines of staves: adding lines, the queries by stave and position,
// moving lines up and down, keeping the positions of a stave contiguous and
// making room when a part brings its lines to another stave.
#include "notation/score/score_structure.h"

#include <algorithm>

namespace {
bool IsPartId(std::int32_t id)
{
    // Lyric lines keep part ids in 16 bits, so this check comes before the narrowing casts below.
    return id >= 0 && id < 0x7FFF;
}
} // namespace

// Adds a line for part p on the given side of its stave, or returns kNoLyricLine with nothing
// changed if the part has no stave or usable id, or there is no room.
std::int16_t ScoreStructure::AddLyricLine(int p, int side)
{
    LyricLineMap& map = parts_.LyricLineMap();
    const int s = StaveOfPart(p);
    // Fullness is tested first because the stave's count word is stored before the line is added
    // to the map.
    if (map.IsFull() || s < 0 || !IsPartId(parts_.Id(p)))
        return kNoLyricLine;
    StaveEntry& entry = staves_[static_cast<std::size_t>(s)];
    LyricCountWord counts = entry.LyricCounts();
    const int position = counts.AddLine(side);
    if (position == 0)
        return kNoLyricLine;
    entry.SetLyricWord(counts.Word());
    return map.Add(static_cast<std::int16_t>(parts_.Id(p)), static_cast<std::int16_t>(position));
}

int ScoreStructure::LyricLinePart(std::int16_t id) const
{
    const LyricLine* line = parts_.LyricLineMap().Find(id);
    return line == nullptr ? -1 : parts_.IndexOfId(line->partId);
}

int ScoreStructure::LyricLinePosition(std::int16_t id) const
{
    const LyricLine* line = parts_.LyricLineMap().Find(id);
    // Zero can stand for an unknown line because real positions skip it: -1 is nearest above the
    // stave and 1 nearest below.
    return line == nullptr ? 0 : line->position;
}

std::vector<LyricLineRecord> ScoreStructure::StaveLyricLines(int i) const
{
    std::vector<LyricLineRecord> records;
    if (!IsStaveInUse(i))
        return records;
    for (const auto& [id, line] : parts_.LyricLineMap().AllLines()) {
        if (records.size() >= static_cast<std::size_t>(LyricLineMap::kMaxLines))
            break;
        if (PartIsOnStave(parts_.IndexOfId(line.partId), i))
            records.push_back(LyricLineRecord { id, line.partId, line.position });
    }
    // Sorting puts the topmost line first and the lowest last, which TopLyricLine, LowestLyricLine
    // and RenumberLyricLines rely on. Part id settles equal positions.
    std::stable_sort(records.begin(), records.end(), [](const LyricLineRecord& a, const LyricLineRecord& b) {
        return a.position != b.position ? a.position < b.position : a.partId < b.partId;
    });
    return records;
}

std::int16_t ScoreStructure::LyricLineAtPosition(int i, int position) const
{
    for (const LyricLineRecord& record : StaveLyricLines(i)) {
        if (record.position == position)
            return record.id;
    }
    return kNoLyricLine;
}

std::int16_t ScoreStructure::LyricLineBelow(int i, int position) const
{
    // Stepping down from -1 lands on 1, as there is no position 0.
    return LyricLineAtPosition(i, position == -1 ? 1 : position + 1);
}

std::int16_t ScoreStructure::LyricLineAbove(int i, int position) const
{
    return LyricLineAtPosition(i, position == 1 ? -1 : position - 1);
}

std::int16_t ScoreStructure::LowestLyricLine(int i) const
{
    const std::vector<LyricLineRecord> lines = StaveLyricLines(i);
    // The last record counts only if it lies below the stave; a stave with lines just above it has
    // no lowest line.
    return (!lines.empty() && lines.back().position > 0) ? lines.back().id : kNoLyricLine;
}

std::int16_t ScoreStructure::TopLyricLine(int i) const
{
    const std::vector<LyricLineRecord> lines = StaveLyricLines(i);
    return (!lines.empty() && lines.front().position < 0) ? lines.front().id : kNoLyricLine;
}

// Finds the lyric line at height v, where positive v is above the stave. A height inside the
// stave, its edges included, or in a slot without a line gives kNoLyricLine.
std::int16_t ScoreStructure::LyricLineAt(const StaveGaps& gaps, int i, int v) const
{
    const int h = StaveHalfExtent(gaps, i);
    const int depth = gaps.LyricLineDepth();
    if (depth <= 0)
        return kNoLyricLine;
    int position = 0;
    if (v > h)
        position = -((v - h) / depth + 1);
    else if (v < -h)
        position = (-h - v) / depth + 1;
    else
        return kNoLyricLine;
    return LyricLineAtPosition(i, position);
}

int ScoreStructure::FindOverfullLyricStave() const
{
    // Walking parts instead of staves skips staves without parts, which have no lines. The stave
    // returned is that of the first such part, not necessarily the topmost one.
    for (int p = 0; p < parts_.Count(); ++p) {
        const int s = StaveOfPart(p);
        if (s < 0)
            continue;
        int above = 0;
        int below = 0;
        for (const LyricLineRecord& record : StaveLyricLines(s)) {
            above += record.position < 0 ? 1 : 0;
            below += record.position > 0 ? 1 : 0;
        }
        if (above > LyricCountWord::kMaxPerSide || below > LyricCountWord::kMaxPerSide)
            return s;
    }
    return -1;
}

LyricLineMap ScoreStructure::PartLyricMap(int p) const
{
    if (p < 0 || p >= parts_.Count() || !IsPartId(parts_.Id(p)))
        return LyricLineMap();
    return LyricLineMap::PartLines(parts_.LyricLineMap(), static_cast<std::int16_t>(parts_.Id(p)));
}

EditResult ScoreStructure::MoveLyricLineUp(std::int16_t id)
{
    return MoveLyricLine(id, -1);
}

EditResult ScoreStructure::MoveLyricLineDown(std::int16_t id)
{
    return MoveLyricLine(id, 1);
}

// Moves a line one place within its side, or across the stave when it is the nearest line. Moving
// past the outermost line fails and changes nothing.
EditResult ScoreStructure::MoveLyricLine(std::int16_t id, int step)
{
    LyricLineMap& map = parts_.LyricLineMap();
    const LyricLine* line = map.Find(id);
    const int s = line != nullptr ? StaveOfPart(parts_.IndexOfId(line->partId)) : -1;
    if (s < 0)
        return EditResult(false);
    // step -1 moves up (towards negative positions), +1 down.
    const int p = line->position;
    const int nearest = -step; // the nearest position on the side the line leaves
    // Crossing skips 0: moving up from 1 targets -1, while moving up from 3 targets 2.
    const int target = p == nearest ? step : p + step;
    const LyricCountWord counts(StaveLyricCountWord(s));
    const int onTargetSide = step < 0 ? counts.Above() : counts.Below();
    const std::int16_t other = LyricLineAtPosition(s, target);
    if (other != kNoLyricLine) {
        // When crossing with room to spare, the lines on the far side move outwards to free the
        // nearest place. With lines at -1, 1 and 2, moving 1 up sends -1 to -2 and the moved line
        // to -1; TidyLyricLines then turns 2 into 1.
        if (p == nearest && onTargetSide < LyricCountWord::kMaxPerSide) {
            for (const LyricLineRecord& record : StaveLyricLines(s)) {
                if (record.position * step > 0)
                    map.SetPosition(record.id, static_cast<std::int16_t>(record.position + step));
            }
            map.SetPosition(id, static_cast<std::int16_t>(step));
        } else {
            // Within one side, or when the far side is full, the two lines trade places, which
            // leaves the counts per side unchanged.
            map.SwapPositions(id, other);
        }
    } else if (p == nearest) {
        map.SetPosition(id, static_cast<std::int16_t>(step));
    } else {
        return EditResult(false);
    }
    // Closes the gap left on the old side and refreshes the stored counts.
    TidyLyricLines();
    return EditResult(true);
}

// Makes positions contiguous on both sides while keeping their order. A stave not in use has an
// empty list, so nothing happens.
void ScoreStructure::RenumberLyricLines(int i)
{
    const std::vector<LyricLineRecord> lines = StaveLyricLines(i);
    const int k = static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [](const LyricLineRecord& r) { return r.position < 0; }));
    LyricLineMap& map = parts_.LyricLineMap();
    for (int j = 0; j < static_cast<int>(lines.size()); ++j) {
        // The k lines above end at -1 and the rest start at 1: positions -4, -2, 3, 5 have k = 2
        // and become -2, -1, 1, 2.
        const int position = j < k ? j - k : j - k + 1;
        map.SetPosition(lines[static_cast<std::size_t>(j)].id, static_cast<std::int16_t>(position));
    }
}

// Erases lines whose part no longer exists, then renumbers and recounts; returns the number
// erased. The counts come last because they are derived from the positions.
int ScoreStructure::TidyLyricLines()
{
    LyricLineMap& map = parts_.LyricLineMap();
    int removed = 0;
    for (auto it = map.AllLines().begin(); it != map.AllLines().end();) {
        if (parts_.IndexOfId(it->second.partId) < 0) {
            const std::int16_t gone = it->first;
            // The iterator moves on before the erase, so it never refers to the erased line.
            ++it;
            map.EraseId(gone);
            ++removed;
        } else {
            ++it;
        }
    }
    for (int i = 0; i < staveCount_; ++i)
        RenumberLyricLines(i);
    UpdateLyricCounts();
    return removed;
}

// Makes room on stave i for the lines of part p. It must run before the part's stave id changes,
// as it compares the old stave with i. Returns 1 when positions were adjusted, 0 when the part has
// no lines to move and -1 when they do not fit.
int ScoreStructure::MovePartLyricLines(int p, int i)
{
    if (p < 0 || p >= parts_.Count() || !IsPartId(parts_.Id(p)))
        return 0;
    LyricLineMap& map = parts_.LyricLineMap();
    const auto partId = static_cast<std::int16_t>(parts_.Id(p));
    if (!map.HasLines(partId))
        return 0;
    const LyricCountWord target(StaveLyricCountWord(i));
    const std::pair<int, int> own = map.PositionRange(partId);
    const int partAbove = -own.first;
    const int partBelow = own.second;
    // Both sides are checked before any shift, so a refusal leaves the positions untouched.
    if (target.Above() + partAbove > LyricCountWord::kMaxPerSide
        || target.Below() + partBelow > LyricCountWord::kMaxPerSide)
        return -1;
    std::vector<std::int16_t> targetParts;
    for (int q = 0; q < parts_.Count(); ++q) {
        if (q != p && PartIsOnStave(q, i) && IsPartId(parts_.Id(q)))
            targetParts.push_back(static_cast<std::int16_t>(parts_.Id(q)));
    }
    // A part from higher up keeps its upper lines outermost and its lower lines next to the stave,
    // so the target's lower lines make way. A detached part has stave -1 and is treated the same
    // way.
    if (StaveOfPart(p) < i) {
        map.ShiftSide(partId, -target.Above());
        for (const std::int16_t q : targetParts)
            map.ShiftSide(q, partBelow);
    } else {
        // From below, the roles are reversed: the part's lower lines go outside the target's, and
        // the target's upper lines move out past the part's.
        map.ShiftSide(partId, target.Below());
        for (const std::int16_t q : targetParts)
            map.ShiftSide(q, -partAbove);
    }
    return 1;
}
