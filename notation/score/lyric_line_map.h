// LyricLineMap: every lyric line of a score under its 16-bit line id (0..63),
// each line belonging to one part (by the part's id) at a position beside the
// part's stave (-1, -2 ... above, 1, 2 ... below; 1 and -1 nearest). Ids of
// deleted lines are reused, the last freed first. Every id below the next id
// is either in use or free. Not thread-safe: it belongs to a score.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct LyricLine {
    std::int16_t partId = 0; // negative while parts are renumbered
    std::int16_t position = 0; // never 0 for a line

    bool operator==(const LyricLine&) const = default;
};

// One line as ListPart reports it.
struct LyricLineRecord {
    std::int16_t id = 0;
    std::int16_t partId = 0;
    std::int16_t position = 0;
};

class LyricLineMap {
public:
    static constexpr int kMaxLines = 64;
    static constexpr std::int16_t kNoId = -1;

    using Lines = std::map<std::int16_t, LyricLine>;

    const Lines& AllLines() const { return lines_; }
    const std::vector<std::int16_t>& FreeIds() const { return free_; }

    // The lowest id never handed out.
    std::int16_t NextFreshId() const { return nextId_; }
    // The id Add would hand out now: the last free id, else the next id.
    std::int16_t NextId() const;
    bool IsFull() const { return NextId() > 63; }
    bool IsEmpty() const { return lines_.empty(); }
    // Stores a new line and returns its id (the caller checks IsFull first).
    std::int16_t Add(std::int16_t partId, std::int16_t position);
    // Stores (or replaces) a line under a given id; ids skipped on the way up
    // become free. Returns the id.
    std::int16_t AddWithId(std::int16_t id, const LyricLine& line);
    // The line of the id, or null.
    const LyricLine* Find(std::int16_t id) const;
    // The lowest id whose line has exactly that part and position; -1 when none.
    std::int16_t IdOf(std::int16_t partId, std::int16_t position) const;
    // Frees the id and removes the line; returns the following position.
    Lines::iterator Erase(Lines::iterator position);
    // Erase of the line with the id; false when there is none.
    bool EraseId(std::int16_t id);
    // Removes every line of the part; the number removed.
    int ErasePart(std::int16_t partId);
    // Removes every line whose part id is negative.
    void EraseDetached();
    // Every part id p becomes -(p + 1); an already negative one becomes -65.
    void DetachAll();
    // Every line of the old part id gets the new part id.
    void Reassign(std::int16_t oldPartId, std::int16_t newPartId);
    bool HasLines(std::int16_t partId) const;
    // Counts the part's lines below (positive positions) and above.
    void CountSides(std::int16_t partId, int* below, int* above) const;
    // (lowest, highest) position of the part's lines, starting from (0, 0).
    std::pair<int, int> PositionRange(std::int16_t partId) const;
    // The lyric count word of the part alone: bits 0-2 lines above, 3-5 below.
    std::uint16_t SideCounts(std::int16_t partId) const;
    // Moves the part's lines below (delta > 0) or above (delta < 0) by delta;
    // true when any line moved.
    bool ShiftSide(std::int16_t partId, int delta);
    // Gives the line of the id a new position; false when there is none.
    bool SetPosition(std::int16_t id, std::int16_t position);
    // Exchanges the positions of two lines; false for equal or missing ids.
    bool SwapPositions(std::int16_t a, std::int16_t b);
    // Adds every line of the part from the source under its id; the number copied.
    int CopyPartLines(const LyricLineMap& source, std::int16_t partId);
    // A new map holding only the part's lines under their ids.
    static LyricLineMap PartLines(const LyricLineMap& source, std::int16_t partId);
    // Gives the line of the id to the part, or stores a new line for the part
    // just below its lowest line below the stave.
    void Attach(std::int16_t id, std::int16_t partId);
    // The part's lines sorted by position, then part id.
    std::vector<LyricLineRecord> ListPart(std::int16_t partId) const;
    // After the lines were read from a file: every id below the highest stored
    // id that is not stored is free (ascending); the next id is the highest + 1.
    void RebuildFreeIds();

private:
    Lines lines_;
    std::vector<std::int16_t> free_;
    std::int16_t nextId_ = 0;
};

// The map as text, one line per id 0..63 and the next id (the debug dump).
std::string FormatLyricLineMap(const LyricLineMap& map, const char* prefix);
// Writes the dump to the debug trace.
void DumpLyricLineMap(const LyricLineMap& map, const char* prefix);
