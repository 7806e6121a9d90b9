#include "notation/formatting/score_checks.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/state.h"
#include "notation/document/score.h"
#include "notation/formatting/format_progress.h"
#include "notation/formatting/strand_cursor_set.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_words.h"
#include "notation/model/item_info.h"
#include "notation/model/note.h"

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

// The walk shared by the tempo and clef checks over the parts in `parts`.
int CheckAtSameTime(Score& score, const std::vector<int>& parts, CellTest test, ItemTest items, CommaList& list)
{
    int count = 0;
    for (int part : parts) {
        STATE cursor(&score, part);
        for (;;) {
            const int index = cursor.CellIndex();
            cursor.Seek(test, MoveForward | MoveStepFirst);
            if (cursor.CellIndex() == index || !cursor.TestCell(test))
                break;
            cursor.AlignStrands();
            cursor.SeekAtSameTime(test);
            const int timeInBar = cursor.TimeInBarAt(part, MoveBackward);
            bool consistent = true;
            for (int other : parts) {
                consistent = consistent && cursor.StrandTestCell(test, other)
                    && cursor.StrandCellOffset(other) == 0
                    && cursor.TimeInBarAt(other, MoveBackward) == timeInBar;
            }
            if (consistent)
                continue;
            list.Add(cursor.BarNumberAt(MoveForward) + 1);
            std::vector<int> holders;
            for (int other : parts) {
                if (cursor.StrandTestCell(test, other) && cursor.StrandCellOffset(other) == 0)
                    holders.push_back(other);
            }
            for (std::size_t h = 0; h < holders.size(); ++h) {
                for (int strand = 0; strand < PartCount(score); ++strand) {
                    if (cursor.StrandTestCell(test, strand) && cursor.StrandCellOffset(strand) == 0) {
                        ItemCursor c = cursor.StrandItemCursor(strand);
                        c.DeleteItems(items, 4);
                    }
                }
                ++count;
            }
        }
    }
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
    const int count = CheckAtSameTime(score, parts, CellHasTempoChange, ItemIsTempoChange, list);
    list.CopyBack();
    return count;
}

int CheckClefAlignment(Score& score, std::string* text, int room)
{
    if (PartCount(score) < 2)
        return 0;
    CommaList list(text, room);
    int count = 0;
    const ScoreStructure& structure = score.Structure();
    for (int stave = 0; stave < structure.StaveCount(); ++stave) {
        std::vector<int> parts;
        for (int p = 0; p < PartCount(score); ++p) {
            if (structure.StaveOfPart(p) == stave)
                parts.push_back(p);
        }
        if (parts.size() > 1)
            count += CheckAtSameTime(score, parts, CellHasClefChange, ItemIsClefChange, list);
    }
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
                if (node->item.word.w != kRehearsalMark)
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
            NumberRehearsalMarks(score);
            STATE numbering(&score, 0);
            numbering.ApplyBarNumberInterval();
        }
    }
    return repaired;
}
