// STATE: lyric extensions at the position: extender syllables (the line of
// a held syllable) and continuation syllables at bar lines (a word that
// goes on over a bar line), and the move to the nearest syllable of a line.
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

#include <cstdlib>

namespace {

bool IsExtender(const ITM* lyric)
{
    return lyric != nullptr && ItemIsLyricExtender(&lyric->word) != 0;
}

bool IsContinuation(const ITM* lyric)
{
    return lyric != nullptr && field::lsy.Get(lyric->word.w) != 0;
}

// One step of a walk; false at the strand's bounding cell.
bool StepOn(ItemCursor& c, bool forward)
{
    if (forward)
        return !c.AtEnd() && c.Next() && c.IsValid();
    return !c.AtStart() && c.Prev();
}

// The syllable of the line at `cell` (added when it is missing) once a walk
// back from `c` finds a syllable with text on the line; null otherwise.
ITM* SyllableToExtend(LNK* cell, ItemCursor c, int line)
{
    bool found = false;
    // The walk leaves the starting cell first, so a syllable already at `cell` doesn't count.
    // Syllables without text are passed over, and nothing is added unless the search succeeds, so
    // a failed call leaves the cell as it was.
    while (!found && StepOn(c, false)) {
        const ITM* lyric = c.FindLyric(line);
        found = lyric != nullptr && ItmLyricObject(lyric) != 0;
    }
    return found ? CellLyricGetOrAdd(cell, line) : nullptr;
}

// The lyric offset and the end of the syllable (offset + length) in tenths.
int LyricOffset(const ITM* lyric)
{
    // The 16-bit cast keeps the sign: a low half of 0xFFF6 reads as -10. With a high half of
    // 0x0014, a length of 20, LyricEnd gives 10.
    return static_cast<std::int16_t>(lyric->info.w1 & 0xFFFFu);
}

int LyricEnd(const ITM* lyric)
{
    return LyricOffset(lyric) + static_cast<std::int16_t>(lyric->info.w1 >> 16);
}

} // namespace

int STATE::DeleteExtensionItems(int line)
{
    IdAllocator* objects = score_ ? &score_->Texts().Objects() : nullptr;
    int deleted = 0;
    // Each direction starts afresh from the cursor and steps before it looks, so the syllable at
    // the cursor itself is kept. Cells without a syllable on the line are skipped; the first one
    // that isn't an extender ends that direction.
    for (const bool forward : { false, true }) {
        ItemCursor c = CurrentItemCursor();
        while (StepOn(c, forward)) {
            ITM* lyric = c.FindLyric(line);
            if (lyric == nullptr)
                continue;
            if (!IsExtender(lyric))
                break;
            DeleteItem(lyric, objects, 0);
            CellRemoveZombies(c.Cell());
            ++deleted;
        }
    }
    return deleted;
}

bool STATE::RemoveExtender(int line)
{
    ITM* lyric = CurrentItemCursor().FindLyric(line);
    if (!IsExtender(lyric))
        return false;
    // The flag must go here, since DeleteExtensionItems doesn't visit this cell.
    LyricSetExtender(&lyric->word, false);
    DeleteExtensionItems(line);
    return true;
}

int STATE::FillExtender(int line)
{
    int given = 0;
    ItemCursor c = CurrentItemCursor();
    while (StepOn(c, false)) {
        const ITM* lyric = c.FindLyric(line);
        if (lyric != nullptr && !IsExtender(lyric))
            break;
        if (lyric == nullptr && CellEnsureExtender(c.Cell(), line) == 1)
            ++given;
    }
    return given;
}

bool STATE::AddExtender(int line)
{
    LNK* cell = Cell();
    if (cell == nullptr || IsExtender(CurrentItemCursor().FindLyric(line)))
        return false;
    ITM* lyric = SyllableToExtend(cell, CurrentItemCursor(), line);
    if (lyric == nullptr)
        return false;
    LyricSetExtender(&lyric->word, true);
    // Works back from this cell, which already has its flag, and closes the gaps up to the nearest
    // syllable that isn't an extender.
    FillExtender(line);
    return true;
}

int STATE::DeleteContinuationItems(int line)
{
    IdAllocator* objects = score_ ? &score_->Texts().Objects() : nullptr;
    int deleted = 0;
    ItemCursor c = CurrentItemCursor();
    while (StepOn(c, false)) {
        ITM* lyric = c.FindLyric(line);
        if (lyric == nullptr)
            continue;
        // Only a syllable off the bar lines ends the walk. One on a bar line that isn't a
        // continuation is kept and passed over.
        if (!c.AtBarline())
            break;
        if (IsContinuation(lyric)) {
            DeleteItem(lyric, objects, 0);
            CellRemoveZombies(c.Cell());
            ++deleted;
        }
    }
    return deleted;
}

bool STATE::RemoveContinuation(int line)
{
    ITM* lyric = CurrentItemCursor().FindLyric(line);
    if (!IsContinuation(lyric))
        return false;
    LyricSetContinuation(&lyric->word, false);
    DeleteContinuationItems(line);
    return true;
}

int STATE::FillContinuation(int line)
{
    int given = 0;
    ItemCursor c = CurrentItemCursor();
    while (StepOn(c, false)) {
        const ITM* lyric = c.FindLyric(line);
        if (lyric != nullptr && !c.AtBarline())
            break;
        // Say the cells before the cursor are a note with a syllable, a bar line, a bare note and
        // a bar line: both bar lines are given a continuation, the bare note nothing, and the walk
        // ends at the syllable with a count of 2.
        if (lyric == nullptr && c.AtBarline() && CellEnsureContinuation(c.Cell(), line) == 1)
            ++given;
    }
    return given;
}

bool STATE::AddContinuation(int line)
{
    LNK* cell = Cell();
    if (cell == nullptr || IsContinuation(CurrentItemCursor().FindLyric(line)))
        return false;
    ITM* lyric = SyllableToExtend(cell, CurrentItemCursor(), line);
    if (lyric == nullptr)
        return false;
    LyricSetContinuation(&lyric->word, true);
    FillContinuation(line);
    return true;
}

int STATE::MoveToNearestLyric(int line)
{
    if (score_ == nullptr)
        return 0;
    const int strand = score_->Structure().LyricLinePart(static_cast<std::int16_t>(line));
    if (strand < 0 || strand >= StrandCount())
        return 0;
    ItemCursor back = StrandItemCursor(strand);
    ItemCursor ahead = back;
    int distanceBack = 0;
    int distanceAhead = 0;
    back.Seek(CellHasNoteRestOrGrace, MoveBackward | MoveInclusive, &distanceBack);
    ahead.Seek(CellHasNoteRestOrGrace, MoveForward | MoveStepFirst, &distanceAhead);
    const int offset = StrandCellOffset(strand);
    // Seek measures from the cell, but the cursor may stand inside it. With an offset of 3,
    // distances of 4 back and 8 ahead become 7 and 5.
    distanceBack += offset;
    distanceAhead -= offset;
    const bool backOk = back.HasNoteRestOrGrace();
    const bool aheadOk = ahead.HasNoteRestOrGrace() && ahead.Index() > StrandCellIndex(strand);
    const ItemCursor* winner = nullptr;
    if (backOk && aheadOk) {
        const ITM* behindLyric = back.FindLyric(line);
        const ITM* aheadLyric = ahead.FindLyric(line);
        // Compares the end of the syllable behind with the start of the one ahead, both relative
        // to the cursor. An end of 10 at 30 tenths back gives -20, an offset of -5 at 40 ahead
        // gives 35, so back wins; a tie goes back too.
        const int b = (behindLyric ? LyricEnd(behindLyric) : 0) - NoteWidthsToTenths(distanceBack);
        const int a = NoteWidthsToTenths(distanceAhead) + (aheadLyric ? LyricOffset(aheadLyric) : 0);
        winner = std::abs(b) <= std::abs(a) ? &back : &ahead;
    } else if (backOk) {
        winner = &back;
    } else if (aheadOk) {
        winner = &ahead;
    } else {
        return 0;
    }
    SelectStrand(strand);
    // Read after SelectStrand, so that the result holds only the move to the cell, negative for a
    // move back.
    const int before = timePosition_;
    MoveToCell(winner->Index(), 0);
    return timePosition_ - before;
}
