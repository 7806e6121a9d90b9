// Score-wide operations: applying a new structure with its checks, the
// upbeat and widest bar, and the clean-ups over all parts.
#include "notation/document/score_wide_operations.h"

#include "notation/cursor/bloc.h"
#include "notation/cursor/item_cursor.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/document/score_services.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_tests.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// The old-score part with the same id as part i of the structure; -1.
int OldPartOf(const Score& score, const ScoreStructure& structure, int i)
{
    // A negative id marks a part without a counterpart in the old score.
    const std::int32_t id = structure.Parts().Id(i);
    return id < 0 ? -1 : score.Parts().IndexOfId(id);
}

// The first item of the cell that passes the test; null.
const ITM* FindInCell(const LNK* cell, ItemTest test)
{
    // The cell is itself the first node of the chain, so its own item is tested before those
    // linked to it. A null cell gives null.
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        if (test(&node->item.word))
            return &node->item;
    }
    return nullptr;
}

bool HasItemWithCode(const LNK* cell, std::uint32_t code)
{
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        if (ItemCode(&node->item.word) == code)
            return true;
    }
    return false;
}

// The test StripEndChanges hands to DeleteItems; items of any other sort stay in the cell.
int IsEndChange(const NOTE* word)
{
    return ItemIsKeyChange(word) || ItemIsTimeChange(word) || ItemIsTempoChange(word)
        || ItemIsClefChange(word);
}

} // namespace

// Takes each part of the new structure in turn, walks its clef changes in the old music and looks
// for the same change in the parts that will share its stave. As every pair is visited from both
// sides, a change that only one of the two parts has is found as well.
bool ClefConflict(Score& score, const ScoreStructure& structure, int* a, int* b, int* bar)
{
    const PartTable& parts = structure.Parts();
    for (int i = 0; i < parts.Count(); ++i) {
        const int old = OldPartOf(score, structure, i);
        if (old < 0 || old >= score.PartCount())
            continue;
        STATE cursor(&score, old);
        cursor.MoveToStart(old);
        // Every move goes forward or ends at the end of the part.
        for (int guard = score.StrandAt(old).Count() + 1; guard > 0; --guard) {
            cursor.Seek(CellHasClefChange, MoveForward | MoveStepFirst);
            if (!cursor.AtClefChange())
                break;
            // The other strands are read through this same cursor below, so they are aligned with
            // its position first.
            cursor.AlignStrands();
            const ITM* clef = FindInCell(cursor.Cell(), ItemIsClefChange);
            if (clef == nullptr)
                break;
            const std::uint32_t code = ItemCode(&clef->word);
            for (int j = 0; j < parts.Count(); ++j) {
                if (j == i || parts.StaveId(j) != parts.StaveId(i))
                    continue;
                // A part new to the score has no music yet and cannot conflict.
                const int other = OldPartOf(score, structure, j);
                if (other < 0 || other >= score.PartCount())
                    continue;
                // Offset 0 means the other strand has a cell exactly at this position. The same
                // clef a little earlier or later therefore counts as a conflict, just like a
                // different clef here.
                const bool same
                    = cursor.StrandCellOffset(other) == 0 && HasItemWithCode(cursor.StrandCell(other), code);
                if (!same) {
                    // Each output may be null; CheckStructure asks for the bar alone.
                    if (a)
                        *a = i;
                    if (b)
                        *b = j;
                    if (bar)
                        *bar = cursor.DisplayBarNumber();
                    return true;
                }
            }
        }
    }
    return false;
}

EditResult CheckStructure(Score& score, const ScoreStructure& structure)
{
    EditResult result;
    // Incompatible parts are reported first and end the check, so the clefs are compared only for
    // parts that may share a stave at all.
    if (!structure.StavePartsCompatible()) {
        result.SetMessage(kMsgIncompatibleParts);
        return result;
    }
    int bar = 0;
    if (ClefConflict(score, structure, nullptr, nullptr, &bar))
        result.SetMessageNumber(kMsgClefConflict, bar);
    return result;
}

// Works in a fixed order: check, save the ids, park the old strands, install the structure, hand
// each strand to its new part, fill the parts still empty, release what is left over. Nothing in
// the score is replaced before the check has passed.
EditResult ApplyStructure(Score& score, const ScoreStructure& structure)
{
    const EditResult checked = CheckStructure(score, structure);
    if (!checked.IsOk())
        return checked;
    ScoreStructure next(structure);
    next.RemoveEmptyStaves();
    // Renumbering makes the part ids indices: the music is matched by the
    // ids the parts had before.
    std::array<std::int32_t, ScoreMusic::kStrandCount> ids {};
    for (int i = 0; i < ScoreMusic::kStrandCount; ++i)
        ids[static_cast<std::size_t>(i)] = next.Parts().Id(i);
    next.RenumberStaves();
    // A copy, because score.Structure() is overwritten below while the old ids must still be
    // looked up.
    const ScoreStructure old(score.Structure());

    // The old strands move out (exchanged, not copied).
    std::array<Strand, ScoreMusic::kStrandCount> parked;
    for (int p = 0; p < ScoreMusic::kStrandCount; ++p) {
        // After this exchange the score holds the blank strands and parked holds the music, so
        // both sides are linked to the score's text store.
        std::swap(parked[static_cast<std::size_t>(p)], score.StrandAt(p));
        parked[static_cast<std::size_t>(p)].SetTextStoreLink(&score.Texts());
        score.StrandAt(p).SetTextStoreLink(&score.Texts());
    }
    score.Structure() = next;
    for (int i = 0; i < next.PartCount() && i < ScoreMusic::kStrandCount; ++i) {
        const std::int32_t id = ids[static_cast<std::size_t>(i)];
        // The saved id is looked up in the old parts. If new part 0 had id 4 and the old structure
        // has id 4 at index 2, part 0 takes parked strand 2.
        const int from = id < 0 ? -1 : old.Parts().IndexOfId(id);
        if (from >= 0 && from < ScoreMusic::kStrandCount) {
            // The exchange leaves a blank strand in parked, so the release loop at the end meets
            // only music that no new part has taken.
            std::swap(score.StrandAt(i), parked[static_cast<std::size_t>(from)]);
            score.StrandAt(i).SetTextStoreLink(&score.Texts());
        }
    }

    const ScoreServices& services = CurrentScoreServices();
    const int first = score.FirstPartWithMusic(-1);
    // No part kept any music, so there is no start to copy from and the score gets fresh start
    // music instead.
    if (first < 0) {
        score.BuildStartMusic();
    } else {
        for (int i = 0; i < score.PartCount() && i < ScoreMusic::kStrandCount; ++i) {
            // Parts that received their old music, and parts without a stave, are skipped.
            if (score.StrandAt(i).Count() != 0 || score.Structure().StaveOfPart(i) < 0)
                continue;
            const int sameStave = score.FirstPartWithMusic(score.Parts().StaveId(i));
            services.CopyStrandStart(score, i, sameStave >= 0 ? sameStave : first);
        }
    }
    for (Strand& strand : parked) {
        // The texts go back to the store while the cells that refer to them still exist; after
        // RemoveAll the references would be lost.
        for (LNK& cell : strand)
            CellReleaseTexts(&cell, &score.Texts());
        strand.RemoveAll();
    }
    // The bars are checked only now, when every strand has its final content.
    services.CheckBarsFromStart(score);
    score.Structure().UpdatePartStaveFlags();
    return EditResult(true);
}

int UpbeatLength(Score& score)
{
    return STATE(&score, 0).UpbeatLength();
}

int WidestBar(Score& score)
{
    STATE cursor(&score, 0);
    cursor.MoveToStart(0);
    int widest = 0;
    // Two things end the walk besides the end of the part: the guard, and a move that leaves the
    // cell index unchanged.
    for (int guard = score.StrandAt(0).Count() + 1; guard > 0 && !cursor.AtEndOfPart(); --guard) {
        widest = std::max(widest, cursor.SpaceToNextBarline());
        const int index = cursor.CellIndex();
        cursor.SeekClass(MoveForward | MoveStepFirst);
        if (cursor.CellIndex() == index)
            break;
    }
    return widest;
}

int RemoveRedundantExtraBarlines(Score& score)
{
    STATE cursor(&score, 0);
    cursor.MoveToStart(0);
    int removed = 0;
    // The guard is larger than one step per cell because a removal goes round again without the
    // test for a standing cursor.
    for (int guard = 4 * score.StrandAt(0).Count() + 4; guard > 0 && !cursor.AtEndOfPart(); --guard) {
        const int index = cursor.CellIndex();
        cursor.Seek(LNK::FindExtraBarline, MoveForward | MoveStepFirst);
        // The line is redundant when the time in the bar is 0 seen backward or the full bar length
        // seen forward. With a bar length of 64, a time of 0 or 64 removes it, while 32 in both
        // directions keeps it.
        if (cursor.HasExtraBarline()
            && (cursor.CurrentTimeInBarAt(MoveBackward) == 0
                || cursor.CurrentTimeInBarAt(MoveForward) == cursor.BarLength())) {
            cursor.AlignStrands();
            if (cursor.RemoveBarLevelCell(0))
                ++removed;
            // After a removal the index may equal the one noted above although the walk has made
            // progress, so the test below is passed over.
            continue;
        }
        if (cursor.CellIndex() == index)
            break;
    }
    return removed;
}

int StripEndChanges(Score& score)
{
    const int parts = std::min(score.PartCount(), ScoreMusic::kStrandCount);
    // All parts are tested before any is changed. One part that ends otherwise leaves every strand
    // as it was.
    bool endsAtMainBarlines = true;
    for (int p = 0; p < parts && endsAtMainBarlines; ++p) {
        ItemCursor cursor(&score.StrandAt(p), 0);
        // The strand closes with its end-of-part cell, so the bar line is expected one step before
        // the last position.
        endsAtMainBarlines = cursor.MoveToLast() && cursor.Prev() && cursor.AtMainBarline();
    }
    for (int p = 0; p < parts && endsAtMainBarlines; ++p) {
        ItemCursor cursor(&score.StrandAt(p), 0);
        cursor.MoveToLast();
        // Index 0 stops the walk back in a strand without a bar line, which is then skipped.
        while (!cursor.AtBarline() && cursor.Index() > 0)
            cursor.Prev();
        if (!cursor.AtBarline())
            continue;
        // The cell is considered for removal only when something was deleted from it.
        if (cursor.DeleteItems(IsEndChange, 0))
            cursor.RemoveDeletedCellAddingStep();
    }
    return CurrentScoreServices().CheckBarsFromStart(score);
}

bool FixHairpins(Score& score, bool removeZombies)
{
    BLOC range { STATE(&score, 0) };
    range.ScopeAllStrands();
    range.SpanWholePart(0);
    const bool changed = range.RemoveUnpairedHairpins();
    if (changed && removeZombies) {
        range.WorkingToEnd();
        range.RemoveZombies();
    }
    return changed;
}

bool CopyGuideTempoChanges(Score& score, const Strand& guide)
{
    const ScoreServices& services = CurrentScoreServices();
    bool changed = false;
    // The call stands to the left of the ||, so it runs for every part even when an earlier one
    // has already changed.
    for (int p = 0; p < std::min(score.PartCount(), ScoreMusic::kStrandCount); ++p)
        changed = services.CopyGuideTempoChanges(score.StrandAt(p), guide) || changed;
    return changed;
}

CLEF StartClef(Score& score, int part)
{
    // The limit is the number of strands, not the part count. An index outside it gives the unset
    // clef instead of reaching the cursor.
    if (part < 0 || part >= ScoreMusic::kStrandCount)
        return ClefFromCode(kClefUnset);
    return STATE(&score, 0).StrandStartClef(part);
}

EditResult GatherRestsForSinglePart(Score& score)
{
    if (score.PartCount() != 1)
        return EditResult();
    return CurrentScoreServices().GatherMultiBarRests(score);
}
