#include "notation/formatting/score_checks.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/document/score_services.h"
#include "notation/formatting/format_progress.h"
#include "notation/formatting/strand_cursor_set.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_words.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/note.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

int PartCount(const Score& score)
{
    return std::min(score.Parts().Count(), STATE::kMaxStrands);
}

// The bar list of the tempo and clef checks: numbers after a "," without a
// space, built on a copy and kept only when not empty and shorter than room.
class CommaList {
public:
    CommaList(std::string* text, int room)
        : text_(text)
        , room_(room)
        , copy_(text ? *text : std::string())
    {
    }
    void Add(int number)
    {
        if (!copy_.empty())
            copy_ += ",";
        copy_ += std::to_string(number);
    }
    void CopyBack() const
    {
        if (text_ != nullptr && !copy_.empty() && static_cast<int>(copy_.size()) < room_)
            *text_ = copy_;
    }

private:
    std::string* text_;
    int room_;
    std::string copy_;
};

// Every strand of the score as the tempo and clef checks' score cursor sees
// it while its own strand walks forward: each other strand follows by time, so
// at a time t it stands where a move by t from its start leaves it (the last
// cell of that moment, or inside the span before the next cell). Kept for
// times that only grow, so all the walks share one pass over each strand.
class StrandsAtTime {
public:
    explicit StrandsAtTime(const STATE& start)
    {
        const int n = start.StrandCount();
        cursors_.reserve(static_cast<std::size_t>(n));
        ends_.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            cursors_.push_back(start.StrandCursor(i));
            TimeCursor end = start.StrandCursor(i);
            int time = 0;
            while (!end.AtEnd()) {
                const int index = end.Index();
                time += end.StepForward();
                if (end.Index() == index)
                    break;
            }
            ends_.push_back({ time, end });
        }
    }

    int Count() const { return static_cast<int>(cursors_.size()); }
    // Every strand to `time` (not less than the last time asked for).
    void MoveTo(int time)
    {
        for (std::size_t i = 0; i < cursors_.size(); ++i) {
            const int end = ends_[i].first;
            if (time < end) {
                cursors_[i].MoveByTime(time - time_);
                continue;
            }
            // A strand that has ended stands on its end, past it by the time
            // gone since (it has no cell at a later time).
            cursors_[i] = ends_[i].second;
            if (time > end)
                cursors_[i].SetCellOffset(std::min(time - end, 0x7FFF));
        }
        time_ = time;
    }

    // Strand i at the current time.
    const TimeCursor& At(int i) const { return cursors_[static_cast<std::size_t>(i)]; }

private:
    std::vector<TimeCursor> cursors_;
    std::vector<std::pair<int, TimeCursor>> ends_;
    int time_ = 0;
};

// How many cells of the cursor's moment (the cell and its zero-step
// neighbours, as TimeCursor::SeekAtSameTime searches them) pass the test.
int TestCellsAtMoment(const TimeCursor& at, CellTest test)
{
    ItemCursor back = at;
    int count = back.TestCell(test) ? 1 : 0;
    while (back.CellDuration() == 0 && !back.AtStart() && back.Prev())
        count += back.TestCell(test) ? 1 : 0;
    ItemCursor forward = at;
    while (!forward.AtEnd() && forward.NextCellDuration() == 0 && forward.Next())
        count += forward.TestCell(test) ? 1 : 0;
    return count;
}

// One listed part's walk over its cells that pass the test: a score cursor
// whose own strand alone moves, the others set from StrandsAtTime when the
// walk stops at a new time.
struct ChangeWalk {
    ChangeWalk(Score& score, std::size_t group, int part, CellTest test)
        : group(group)
        , part(part)
        , cursor(&score, part)
    {
        Advance(test);
    }

    // On to the next cell passing the test; done when there is none.
    void Advance(CellTest test)
    {
        const int index = cursor.CellIndex();
        cursor.Seek(test, MoveForward | MoveStepFirst | MoveCurrentStrandOnly);
        done = cursor.CellIndex() == index || !cursor.TestCell(test);
    }

    std::size_t group;
    int part;
    STATE cursor;
    bool done = false;
    int othersSetAt = -1; // the time the other strands were last set for
};

// The walk shared by the tempo and clef checks, over the groups of parts in
// `groups` one after the other (the tempo check: all parts; the clef check:
// the parts of each stave). Each part's changes are taken in turn: the score
// cursor aligns all strands there, and the point is consistent when every
// part of the group has a change at a cell boundary there, all at the same
// time in the bar. An inconsistent point lists its bar and deletes the
// changes at that time from every strand of the score, counting one for
// each part of the group that had one.
//
// All the walks run side by side in time order (what a look at a time does
// depends only on the cells at that time, and at one time the groups and
// their parts look in their order), and the bars are listed afterwards group
// by group and part by part. A point found consistent where each strand of
// the group has a single change at that moment reads the same from every
// part, so the group's other walks pass it unchecked.
int CheckAtSameTime(
    Score& score, const std::vector<std::vector<int>>& groups, CellTest test, ItemTest items, CommaList& list)
{
    std::vector<ChangeWalk> walks;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (int part : groups[g])
            walks.emplace_back(score, g, part, test);
    }
    if (walks.empty())
        return 0;
    StrandsAtTime strands(STATE(&score, walks.front().part));
    std::vector<std::pair<std::size_t, int>> bars; // (the walk, bar number)
    int count = 0;
    // One look from walk w's current cell; true when the point is consistent.
    const auto check = [&](std::size_t w, int time) {
        ChangeWalk& walk = walks[w];
        const std::vector<int>& parts = groups[walk.group];
        STATE& cursor = walk.cursor;
        if (walk.othersSetAt != time) {
            for (int i = 0; i < strands.Count(); ++i) {
                if (i != walk.part)
                    cursor.StrandCursor(i) = strands.At(i);
            }
            walk.othersSetAt = time;
        }
        cursor.AlignStrands();
        cursor.SeekAtSameTime(test);
        const int timeInBar = cursor.TimeInBarAt(walk.part, MoveBackward);
        bool consistent = true;
        for (int other : parts) {
            consistent = consistent && cursor.StrandTestCell(test, other) && cursor.StrandCellOffset(other) == 0
                && cursor.TimeInBarAt(other, MoveBackward) == timeInBar;
        }
        if (consistent)
            return true;
        bars.emplace_back(w, cursor.BarNumberAt(MoveForward) + 1);
        int holders = 0;
        for (int other : parts) {
            if (cursor.StrandTestCell(test, other) && cursor.StrandCellOffset(other) == 0)
                ++holders;
        }
        for (int strand = 0; holders > 0 && strand < PartCount(score); ++strand) {
            if (cursor.StrandTestCell(test, strand) && cursor.StrandCellOffset(strand) == 0) {
                ItemCursor c = cursor.StrandItemCursor(strand);
                c.DeleteItems(items, 4);
            }
        }
        count += holders;
        return false;
    };
    // True when a consistent point reads the same from every part's walk.
    const auto settled = [&](std::size_t w) {
        const STATE& cursor = walks[w].cursor;
        for (int other : groups[walks[w].group]) {
            if (TestCellsAtMoment(cursor.StrandCursor(other), test) != 1)
                return false;
        }
        return true;
    };
    std::vector<bool> passed(groups.size());
    for (;;) {
        int time = 0;
        bool any = false;
        for (const ChangeWalk& walk : walks) {
            if (!walk.done && (!any || walk.cursor.TimePosition() < time)) {
                time = walk.cursor.TimePosition();
                any = true;
            }
        }
        if (!any)
            break;
        strands.MoveTo(time);
        std::fill(passed.begin(), passed.end(), false);
        for (std::size_t w = 0; w < walks.size(); ++w) {
            ChangeWalk& walk = walks[w];
            while (!walk.done && walk.cursor.TimePosition() == time) {
                // A change deleted by an earlier look at this time is passed.
                if (!passed[walk.group] && walk.cursor.TestCell(test))
                    passed[walk.group] = check(w, time) && settled(w);
                walk.Advance(test);
            }
        }
    }
    // The walks stand in group order, each group's in the order of its parts.
    std::stable_sort(bars.begin(), bars.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [walk, bar] : bars)
        list.Add(bar);
    return count;
}

} // namespace

int CheckCellOrder(Score& score)
{
    int repaired = 0;
    for (int part = 0; part < PartCount(score); ++part) {
        Strand& strand = score.StrandAt(part);
        if (strand.Count() == 0)
            continue;
        if (CellStoredDuration(&strand.CellAt(0)) != 0)
            strand.CellAt(0).SetDuration(0);
        for (int i = 1; i < strand.Count(); ++i) {
            LNK& cell = strand.CellAt(i);
            const int t = CellStoredDuration(&cell);
            if (t >= 0)
                continue;
            ++repaired;
            if (i + 1 == strand.Count()) {
                cell.SetDuration(0);
                break;
            }
            LNK& next = strand.CellAt(i + 1);
            const auto holdsMusic = [](const LNK* c) { return !CellAllMatch(c, ItemIsSpanMarker); };
            const int now = holdsMusic(&cell) && holdsMusic(&next) ? 1 : 0;
            next.SetDuration(CellStoredDuration(&next) - (now - t));
            cell.SetDuration(now);
        }
    }
    return repaired;
}

bool CheckLyricAnchors(Score& score)
{
    const LyricLineMap& map = score.Structure().LyricMap();
    const PartTable& parts = score.Parts();
    std::size_t anchors = 0;
    bool consistent = true;
    for (int part = 0; part < PartCount(score); ++part) {
        const Strand& strand = score.StrandAt(part);
        if (strand.Count() == 0)
            continue;
        for (const CPT* node = &strand.CellAt(0); node != nullptr; node = node->next) {
            if (!ItemIsLyric(&node->item.word))
                continue;
            ++anchors;
            const LyricLine* line = map.Find(static_cast<std::int16_t>(LyricLineOf(&node->item.word)));
            consistent = consistent && line != nullptr && line->partId == parts.Id(part);
        }
    }
    if (consistent && anchors == map.AllLines().size())
        return false;
    IdAllocator* objects = &score.Texts().Objects();
    for (int part = 0; part < PartCount(score); ++part) {
        Strand& strand = score.StrandAt(part);
        if (strand.Count() == 0)
            continue;
        LNK& first = strand.CellAt(0);
        DeleteMatchingItems(&first, ItemIsLyric, objects, 0);
        for (const auto& [id, line] : map.AllLines()) {
            if (line.partId == parts.Id(part))
                CellLyricGetOrAdd(&first, id);
        }
        CellRemoveZombies(&first);
    }
    return true;
}

int CheckTempoChanges(Score& score, std::string* text, int room)
{
    if (PartCount(score) < 2)
        return 0;
    std::vector<int> parts;
    for (int p = 0; p < PartCount(score); ++p)
        parts.push_back(p);
    CommaList list(text, room);
    const int count = CheckAtSameTime(score, { parts }, CellHasTempoChange, ItemIsTempoChange, list);
    list.CopyBack();
    return count;
}

int CheckClefAlignment(Score& score, std::string* text, int room)
{
    if (PartCount(score) < 2)
        return 0;
    CommaList list(text, room);
    // The staves that hold more than one part, in order, with their parts.
    const ScoreStructure& structure = score.Structure();
    std::vector<std::vector<int>> staves(static_cast<std::size_t>(std::max(structure.StaveCount(), 0)));
    for (int p = 0; p < PartCount(score); ++p) {
        const int stave = structure.StaveOfPart(p);
        if (stave >= 0 && stave < structure.StaveCount())
            staves[static_cast<std::size_t>(stave)].push_back(p);
    }
    std::erase_if(staves, [](const std::vector<int>& parts) { return parts.size() < 2; });
    const int count = CheckAtSameTime(score, staves, CellHasClefChange, ItemIsClefChange, list);
    list.CopyBack();
    return count;
}

int FirstFlaggedBarOfScore(Score& score)
{
    STATE cursor(&score, 0);
    cursor.Rewind();
    return cursor.FirstFlaggedBar();
}

int NumberRehearsalMarks(Score& score)
{
    int marks = 0;
    for (int part = 0; part < PartCount(score); ++part) {
        int number = 0;
        for (LNK& cell : score.StrandAt(part)) {
            for (CPT* node = &cell; node != nullptr; node = node->next) {
                // A mark hidden from print keeps its place in the lettering.
                if (!ItemIsRehearsalMark(&node->item.word))
                    continue;
                node->item.info.w2
                    = infofield::markNumber.Set(node->item.info.w2, static_cast<std::uint32_t>(number++));
                ++marks;
                break;
            }
        }
    }
    return marks;
}

bool CheckScore(Score& score, std::string* text, int room, int level)
{
    level &= 0xFF;
    // Each step's title; true when the step is to run.
    const auto step = [level](const char* title) { return level == 0 || SendProgress(1, 0, title) == 0; };
    bool repaired = false;
    if (step("Checking ordering..."))
        repaired = CheckCellOrder(score) > 0 || repaired;
    if (step("Checking lyric line anchors..."))
        repaired = CheckLyricAnchors(score) || repaired;
    if (step("Checking tempo changes..."))
        repaired = CheckTempoChanges(score, text, room) > 0 || repaired;
    if (step("Checking clef alignment..."))
        repaired = CheckClefAlignment(score, text, room) > 0 || repaired;
    if (step("Indexing bar lines..."))
        repaired = FirstFlaggedBarOfScore(score) >= 0 || repaired;
    StrandCursorSet set(score);
    if (step("Indexing time and key signatures...")) {
        set.Rewind();
        repaired = set.AlignSignatureItems() || repaired;
    }
    if (step("Checking beats in bars...")) {
        set.Rewind();
        repaired = set.CheckBeatsInBars(text, room) || repaired;
    }
    if (step("Aligning bar lines...")) {
        set.Rewind();
        repaired = set.NormaliseTimeSignatureOffsets() || repaired;
        repaired = set.AlignBarlines(level) || repaired;
        score.RebuildBarIndex(0);
        STATE start(&score, 0);
        start.RebuildBarAndLineTables();
    }
    if (step("Aligning notes...")) {
        STATE start(&score, 0);
        int cancelled = 0;
        repaired = start.WalkWithProgress(level, &cancelled) || repaired;
        if (cancelled == 0) {
            // The signatures shown at the start of each line follow the
            // repaired bar lines.
            CurrentScoreServices().LayoutAllLineStarts(score);
            NumberRehearsalMarks(score);
            STATE numbering(&score, 0);
            numbering.ApplyBarNumberInterval();
        }
    }
    return repaired;
}
