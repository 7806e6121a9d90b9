// Score-wide queries of the parts and their music, the first ties, chord
// objects, and the lyric-line map rebuilt from the lyric items with the
// navigation through a stave's lines.
#include "notation/score/score.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_words.h"

#include <algorithm>

// Clears the breaks in the music of every part, then the table that describes them. The line table
// is left empty, so a caller that needs lines must rebuild it.
void ScoreMusic::ClearLineBreaks()
{
    // The line-feed field (bits 4-5) and the restart bit (6) of a bar line.
    constexpr std::uint32_t kBreakBits = 0x70u;
    for (int p = 0; p < std::min(PartCount(), kStrandCount); ++p) {
        for (LNK& cell : StrandAt(p)) {
            for (CPT* node = &cell; node != nullptr; node = node->next) {
                NOTE& word = node->item.word;
                // The top four bits, value 14, pick out bar lines. The test looks at bits 4-5
                // only: low bits 0x50 are cleared to 0, while a restart bit standing alone (0x40)
                // stays.
                if ((word.w >> 28) == 14 && (word.w & 0x30u) != 0)
                    word.w &= ~kBreakBits;
            }
        }
    }
    lines_.Clear();
}

// Two missing maps count as equal and one missing as different; two present maps are compared by
// content, not by address.
bool ScoreMusic::PercussionMapsDiffer(int staveA, int staveB) const
{
    const PercussionMap* a = structure_.StavePercussionMap(staveA);
    const PercussionMap* b = structure_.StavePercussionMap(staveB);
    if ((a == nullptr) != (b == nullptr))
        return true;
    return a != nullptr && !(*a == *b);
}

// A negative stave id accepts any stave; empty strands are passed over, and -1 means no part
// matched.
int ScoreMusic::FirstPartWithMusic(std::int32_t staveId) const
{
    for (int p = 0; p < std::min(PartCount(), kStrandCount); ++p) {
        if (StrandAt(p).Count() == 0)
            continue;
        if (staveId < 0 || Parts().StaveId(p) == staveId)
            return p;
    }
    return -1;
}

bool ScoreMusic::PartHasNotes(int i) const
{
    if (i < 0 || i >= std::min(PartCount(), kStrandCount))
        return false;
    const ::Strand& strand = StrandAt(i);
    return std::any_of(strand.begin(), strand.end(), [](const LNK& cell) { return CellHasNote(&cell) != 0; });
}

bool ScoreMusic::StaveHasNotes(int i) const
{
    for (int p = 0; p < std::min(PartCount(), kStrandCount); ++p) {
        if (structure_.PartIsOnStave(p, i) && PartHasNotes(p))
            return true;
    }
    return false;
}

bool ScoreMusic::AnyPartHasCode(std::uint32_t code) const
{
    for (int p = 0; p < std::min(PartCount(), kStrandCount); ++p) {
        for (const LNK& cell : StrandAt(p)) {
            for (const CPT* node = &cell; node != nullptr; node = node->next) {
                if (ItemHasCode(&node->item.word, code))
                    return true;
            }
        }
    }
    return false;
}

// The empty-strand test has to come before CellAt(0), which needs a cell to be there.
bool ScoreMusic::StartCellHasItem(int strand, ItemTest test) const
{
    if (strand < 0 || strand >= kStrandCount || test == nullptr || StrandAt(strand).Count() == 0)
        return false;
    return CellFindFirst(&StrandAt(strand).CellAt(0), test) != 0;
}

// Percussion is tested first, so such a part gets KEY(0) whether or not written pitch is shown.
// Otherwise written pitch moves the key by the negated transposition: a transposition of 2 shifts
// it by -2 fifths. The key is a by-value copy, so the caller's stays unchanged.
KEY ScoreMusic::KeyForPart(KEY key, int part) const
{
    if (structure_.PartOnPercussionStave(part))
        return KEY(0);
    if (ShowsWrittenPitch())
        KeyAddFifths(key, -Parts().TranspositionKey(part));
    return key;
}

// Touches only the first cell with a note in each part; the break leaves the cell loop and the
// next part follows.
void ScoreMusic::ClearFirstTies()
{
    for (int p = 0; p < std::min(PartCount(), kStrandCount); ++p) {
        for (LNK& cell : StrandAt(p)) {
            if (CellHasNote(&cell)) {
                CellClearTies(&cell);
                break;
            }
        }
    }
}

// Marks and sweeps: all lines are detached, those found in the music are attached again, and the
// rest are erased. Lines still in use thus keep their entries. Renumbering comes after the erasure
// so that dropped lines take no position, and the counts are updated last.
void ScoreMusic::RebuildLyricLineMap()
{
    LyricLineMap& map = structure_.LyricMap();
    map.DetachAll();
    for (int p = 0; p < std::min(PartCount(), kStrandCount); ++p) {
        const std::int32_t partId = Parts().Id(p);
        // The map takes 16-bit part ids, so a part whose id would not fit is left out; 0x7FFF
        // itself is excluded too.
        if (partId < 0 || partId >= 0x7FFF)
            continue;
        for (const LNK& cell : StrandAt(p)) {
            for (const CPT* node = &cell; node != nullptr; node = node->next) {
                // Runs for every lyric item, so Attach receives the same line and part many times
                // over.
                if (ItemIsLyric(&node->item.word))
                    map.Attach(static_cast<std::int16_t>(LyricLineOf(&node->item.word)),
                        static_cast<std::int16_t>(partId));
            }
        }
    }
    map.EraseDetached();
    for (int i = 0; i < structure_.StaveCount(); ++i)
        structure_.RenumberLyricLines(i);
    structure_.UpdateLyricCounts();
}

// Looks only at the items of each strand's first cell, so a lyric line is found only if that cell
// carries an item for it. The first matching part wins.
int ScoreMusic::PartOfLyricLine(std::int16_t line) const
{
    for (int p = 0; p < std::min(PartCount(), kStrandCount); ++p) {
        const ::Strand& strand = StrandAt(p);
        if (strand.Count() == 0)
            continue;
        for (const CPT* node = &strand.CellAt(0); node != nullptr; node = node->next) {
            if (ItemIsLyric(&node->item.word) && LyricLineOf(&node->item.word) == line)
                return p;
        }
    }
    return -1;
}

bool ScoreMusic::LyricLineHasNotes(std::int16_t line) const
{
    const int p = PartOfLyricLine(line);
    if (p < 0)
        return false;
    const ::Strand& strand = StrandAt(p);
    // Starts at the second cell, since the first is the one that PartOfLyricLine searched. That
    // search succeeded, so the strand has at least one cell and begin() + 1 is at most end().
    return std::any_of(
        strand.begin() + 1, strand.end(), [](const LNK& cell) { return CellHasNoteRestOrGrace(&cell) != 0; });
}

namespace {
// Steps through a stave's lyric lines from `id` with `step` (the structure's
// neighbour query) until a line with notes is found; -1 when none.
template<class Step>
std::int16_t FirstWithNotes(const ScoreMusic& score, std::int16_t id, bool includeEmpty, Step step)
{
    // The guard ends the search even if the steps run in a circle. Suppose the lines come as 4, 7,
    // 2 and only 2 has notes: the result is 2, or 4 at once with includeEmpty.
    for (int guard = 0; id != ScoreStructure::kNoLyricLine && guard <= LyricLineMap::kMaxLines; ++guard) {
        if (includeEmpty || score.LyricLineHasNotes(id))
            return id;
        // The neighbour queries take a position, not an id, so the id is translated before each
        // step.
        id = step(score.Structure().LyricLinePosition(id));
    }
    return ScoreStructure::kNoLyricLine;
}
} // namespace

// Begins with the neighbour of the given position and keeps going down past lines without notes,
// unless includeEmpty accepts them.
std::int16_t ScoreMusic::LyricLineBelow(int stave, int position, bool includeEmpty) const
{
    const auto below = [&](int p) { return structure_.LyricLineBelow(stave, p); };
    return FirstWithNotes(*this, below(position), includeEmpty, below);
}

std::int16_t ScoreMusic::LyricLineAbove(int stave, int position, bool includeEmpty) const
{
    const auto above = [&](int p) { return structure_.LyricLineAbove(stave, p); };
    return FirstWithNotes(*this, above(position), includeEmpty, above);
}

// Begins at the bottom line and searches upwards, so the result is the lowest line that qualifies;
// TopLyricLine mirrors this from the top down.
std::int16_t ScoreMusic::LowestLyricLine(int stave, bool includeEmpty) const
{
    const auto above = [&](int p) { return structure_.LyricLineAbove(stave, p); };
    return FirstWithNotes(*this, structure_.LowestLyricLine(stave), includeEmpty, above);
}

std::int16_t ScoreMusic::TopLyricLine(int stave, bool includeEmpty) const
{
    const auto below = [&](int p) { return structure_.LyricLineBelow(stave, p); };
    return FirstWithNotes(*this, structure_.TopLyricLine(stave), includeEmpty, below);
}
