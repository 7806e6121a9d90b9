/*
 * Stores lyric lines in a map ordered by id and keeps a stack of freed ids beside it, so that Add
 * can reuse an id before taking a fresh one. Adding and removing lines through Add, AddWithId and
 * Erase keeps the map, the stack and the next id in step; the other removals go through Erase for
 * that reason. Part membership and position are plain values in a line, so moving, swapping or
 * reassigning lines leaves the ids alone. After a direct load of lines, RebuildFreeIds derives the
 * stack and the next id again.
 */
#include "notation/score/lyric_line_map.h"

#include "notation/model/trace_output.h"

#include <algorithm>
#include <cstdio>

std::int16_t LyricLineMap::NextId() const
{
    // Looks at the same end of the stack that Add pops, so the answer holds until the next change
    // to the ids.
    return free_.empty() ? nextId_ : free_.back();
}

std::int16_t LyricLineMap::Add(std::int16_t partId, std::int16_t position)
{
    std::int16_t id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = nextId_++;
    }
    lines_[id] = LyricLine { partId, position };
    return id;
}

std::int16_t LyricLineMap::AddWithId(std::int16_t id, const LyricLine& line)
{
    // With a next id of 2, storing id 5 frees 2, 3 and 4 and makes the next id 6; a following Add
    // then returns 4, the last one pushed.
    if (id >= nextId_) {
        for (std::int16_t skipped = nextId_; skipped < id; ++skipped)
            free_.push_back(skipped);
        nextId_ = static_cast<std::int16_t>(id + 1);
    } else {
        // An id taken here must leave the stack, or a later Add would hand it out again and
        // overwrite this line.
        const auto it = std::find(free_.begin(), free_.end(), id);
        if (it != free_.end())
            free_.erase(it);
    }
    lines_[id] = line;
    return id;
}

const LyricLine* LyricLineMap::Find(std::int16_t id) const
{
    const auto it = lines_.find(id);
    return it == lines_.end() ? nullptr : &it->second;
}

std::int16_t LyricLineMap::IdOf(std::int16_t partId, std::int16_t position) const
{
    // The map runs in ascending id order, so the first match has the lowest id.
    for (const auto& [id, line] : lines_) {
        if (line.partId == partId && line.position == position)
            return id;
    }
    return kNoId;
}

LyricLineMap::Lines::iterator LyricLineMap::Erase(Lines::iterator position)
{
    // The id is read before the erase, which invalidates the iterator. The position must refer to
    // a stored line, not the end.
    free_.push_back(position->first);
    return lines_.erase(position);
}

bool LyricLineMap::EraseId(std::int16_t id)
{
    const auto it = lines_.find(id);
    if (it == lines_.end())
        return false;
    Erase(it);
    return true;
}

int LyricLineMap::ErasePart(std::int16_t partId)
{
    int removed = 0;
    for (auto it = lines_.begin(); it != lines_.end();) {
        if (it->second.partId == partId) {
            // Erase returns the following line, so the loop advances only when nothing was
            // removed.
            it = Erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

void LyricLineMap::EraseDetached()
{
    for (auto it = lines_.begin(); it != lines_.end();) {
        if (it->second.partId < 0)
            it = Erase(it);
        else
            ++it;
    }
}

void LyricLineMap::DetachAll()
{
    for (auto& entry : lines_) {
        LyricLine& line = entry.second;
        // The added 1 makes part 0 negative too: 0 becomes -1 and 63 becomes -64, which leaves -65
        // distinct from the code of any id 0..63. Reassign can then turn a code such as -4 into
        // the new id of old part 3 without mixing old and new ids, and EraseDetached removes what
        // stays negative.
        line.partId = line.partId < 0 ? std::int16_t(-65) : static_cast<std::int16_t>(-(line.partId + 1));
    }
}

void LyricLineMap::Reassign(std::int16_t oldPartId, std::int16_t newPartId)
{
    for (auto& entry : lines_) {
        if (entry.second.partId == oldPartId)
            entry.second.partId = newPartId;
    }
}

bool LyricLineMap::HasLines(std::int16_t partId) const
{
    return std::any_of(
        lines_.begin(), lines_.end(), [partId](const auto& e) { return e.second.partId == partId; });
}

void LyricLineMap::CountSides(std::int16_t partId, int* below, int* above) const
{
    int b = 0, a = 0;
    for (const auto& entry : lines_) {
        if (entry.second.partId != partId)
            continue;
        if (entry.second.position > 0)
            ++b;
        else if (entry.second.position < 0)
            ++a;
    }
    // Either pointer may be null when that count is not wanted.
    if (below)
        *below = b;
    if (above)
        *above = a;
}

std::pair<int, int> LyricLineMap::PositionRange(std::int16_t partId) const
{
    std::pair<int, int> range { 0, 0 };
    for (const auto& entry : lines_) {
        if (entry.second.partId != partId)
            continue;
        range.first = std::min<int>(range.first, entry.second.position);
        range.second = std::max<int>(range.second, entry.second.position);
    }
    return range;
}

std::uint16_t LyricLineMap::SideCounts(std::int16_t partId) const
{
    // The counts come from the farthest positions, not from the number of lines as in CountSides:
    // a single line at 3 counts as 3 below. A range of -2..3 gives 2 | (3 << 3) = 26.
    const std::pair<int, int> range = PositionRange(partId);
    const int below = range.second;
    const int above = -range.first;
    return static_cast<std::uint16_t>((above % 8) | ((below % 8) << 3));
}

bool LyricLineMap::ShiftSide(std::int16_t partId, int delta)
{
    if (delta == 0)
        return false;
    bool moved = false;
    for (auto& entry : lines_) {
        LyricLine& line = entry.second;
        if (line.partId != partId)
            continue;
        // The sign of delta picks the side as well as the direction, so lines move away from the
        // stave and cannot land on 0: a delta of -1 takes -1 to -2 and leaves 1 alone.
        if ((delta > 0 && line.position > 0) || (delta < 0 && line.position < 0)) {
            line.position = static_cast<std::int16_t>(line.position + delta);
            moved = true;
        }
    }
    return moved;
}

bool LyricLineMap::SetPosition(std::int16_t id, std::int16_t position)
{
    const auto it = lines_.find(id);
    if (it == lines_.end())
        return false;
    it->second.position = position;
    return true;
}

bool LyricLineMap::SwapPositions(std::int16_t a, std::int16_t b)
{
    if (a == b)
        return false;
    const auto ia = lines_.find(a);
    const auto ib = lines_.find(b);
    if (ia == lines_.end() || ib == lines_.end())
        return false;
    // Only the positions change hands; both lines keep their ids and parts.
    std::swap(ia->second.position, ib->second.position);
    return true;
}

int LyricLineMap::CopyPartLines(const LyricLineMap& source, std::int16_t partId)
{
    int copied = 0;
    for (const auto& [id, line] : source.lines_) {
        if (line.partId == partId) {
            // A line already stored here under the same id is replaced, and ids skipped on the way
            // become free.
            AddWithId(id, line);
            ++copied;
        }
    }
    return copied;
}

LyricLineMap LyricLineMap::PartLines(const LyricLineMap& source, std::int16_t partId)
{
    LyricLineMap map;
    for (const auto& [id, line] : source.lines_) {
        if (line.partId == partId)
            map.lines_[id] = line;
    }
    return map;
}

void LyricLineMap::Attach(std::int16_t id, std::int16_t partId)
{
    const auto it = lines_.find(id);
    if (it != lines_.end()) {
        // An existing line keeps its position when it changes part.
        it->second.partId = partId;
        return;
    }
    // The range starts at 0, so a part with no line below the stave gets position 1, and one whose
    // lowest line is at 2 gets 3.
    const int position = std::max(PositionRange(partId).second + 1, 1);
    AddWithId(id, LyricLine { partId, static_cast<std::int16_t>(position) });
}

std::vector<LyricLineRecord> LyricLineMap::ListPart(std::int16_t partId) const
{
    std::vector<LyricLineRecord> records;
    for (const auto& [id, line] : lines_) {
        if (line.partId == partId && records.size() < kMaxLines)
            records.push_back(LyricLineRecord { id, line.partId, line.position });
    }
    // Lines run from the farthest above to the farthest below, such as -2, -1, 1, 2; equal
    // positions stay in id order.
    std::stable_sort(records.begin(), records.end(), [](const LyricLineRecord& a, const LyricLineRecord& b) {
        return a.position != b.position ? a.position < b.position : a.partId < b.partId;
    });
    return records;
}

void LyricLineMap::RebuildFreeIds()
{
    free_.clear();
    nextId_ = 0;
    std::int16_t expected = 0;
    for (const auto& entry : lines_) {
        const std::int16_t id = entry.first;
        if (id < 0)
            continue;
        for (; expected < id; ++expected)
            free_.push_back(expected);
        expected = static_cast<std::int16_t>(id + 1);
        nextId_ = expected;
    }
}

std::string FormatLyricLineMap(const LyricLineMap& map, const char* prefix)
{
    std::string text;
    char line[128];
    const auto& freeIds = map.FreeIds();
    for (int id = 0; id < LyricLineMap::kMaxLines; ++id) {
        const bool isFree = std::find(freeIds.begin(), freeIds.end(), id) != freeIds.end();
        const LyricLine* stored = map.Find(static_cast<std::int16_t>(id));
        // An id that is neither free nor stored prints nothing.
        if (isFree) {
            if (prefix)
                std::snprintf(line, sizeof line, "%s %2d is free\r\n", prefix, id);
            else
                std::snprintf(line, sizeof line, "%2d is free\r\n", id);
            text += line;
        } else if (stored) {
            if (prefix)
                std::snprintf(
                    line, sizeof line, "%s %2d (%2d,%d)\r\n", prefix, id, stored->partId, stored->position);
            else
                std::snprintf(line, sizeof line, "%2d (%2d,%d)\r\n", id, stored->partId, stored->position);
            text += line;
        }
    }
    if (prefix)
        std::snprintf(line, sizeof line, "%s %2d is next\r\n", prefix, map.NextFreshId());
    else
        std::snprintf(line, sizeof line, "%2d is next\r\n", map.NextFreshId());
    text += line;
    return text;
}

void DumpLyricLineMap(const LyricLineMap& map, const char* prefix)
{
    TraceOutput(FormatLyricLineMap(map, prefix));
}
