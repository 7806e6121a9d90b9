/*
 * Builds the strand fragment that stands for part of a bar after a note, rest or chord symbol is
 * entered or its dots are changed. EnterItems and ToggleDots each prepare one cell and hand it to
 * ApplyDuration, which widens the range over ghost rests, fills the time with fresh cells, appends
 * copies of the bar's remaining cells and then corrects the steps between them. A cell's stored
 * duration is used throughout as its distance from the cell before it, so changing one step shifts
 * everything after it. The range's cursors move along the way, while the strand's own cells are
 * only read. An entry that cannot be made ends in null or in a thrown OPCODE.
 */
#include "notation/formatting/note_entry.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/item_cursor.h"
#include "notation/score/score.h"
#include "notation/formatting/ghost_runs.h"
#include "notation/formatting/strand_runs.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {


Strand* CurrentStrandOf(const BLOC& range)
{
    return range.Start().CurrentItemCursor().GetStrand();
}

// The index of the last cell a walk from the end cursor copies: the first
// bar line or end-of-part cell after it (the strand's last cell when none).
int RestOfBarEnd(const BLOC& range)
{
    // Stops where AppendRestOfBar stops, so the index matches the last cell copied there.
    ItemCursor c = range.End().CurrentItemCursor();
    while (c.Next() && c.IsValid()) {
        if (c.AtEnd() || CellHasBarline(c.Cell()))
            return c.Index();
    }
    const Strand* strand = c.GetStrand();
    return strand ? strand->Count() - 1 : -1;
}

// The times (in bar) and positions, counted from the start cell, of the
// notes and rests that stand in the start cursor's bar after it: those of
// every other strand, and the replaced cells of its own strand up to
// `endIndex`.
std::vector<std::pair<int, int>> EntryPartnerPositions(const STATE& start, int endIndex)
{
    std::vector<std::pair<int, int>> partners;
    const int strands = start.StrandCount();
    for (int i = 0; i < strands; ++i) {
        const bool own = i == start.CurrentStrand();
        TimeCursor walk = start.StrandCursor(i);
        if (walk.IsOutside())
            continue;
        // A cursor standing 10 past its cell starts at -10; if the next cell's step is 24, that
        // cell lies at position 14 from the start.
        int position = -walk.CellOffset();
        for (;;) {
            // Tested before stepping, so the cell at endIndex is still counted, and nothing is
            // when start and end share a cell.
            if (own && walk.Index() >= endIndex)
                break;
            const int index = walk.Index();
            if (walk.AtEnd())
                break;
            walk.StepForward();
            // A step that does not change the index would otherwise loop for ever.
            if (walk.Index() == index)
                break;
            const LNK* cell = walk.Cell();
            position += CellStoredDuration(cell);
            if (CellHasMainBarline(cell) || CellHasEndOfPart(cell))
                break;
            if (position > 0 && CellHasNoteOrRest(cell))
                partners.emplace_back(walk.TimeInBar(), position);
        }
    }
    return partners;
}

// Each fresh cell of the fragment (those before `fresh`) that falls at the
// time of a note or rest already standing in the bar, in another strand or
// among the replaced cells, takes that position, so the notes of one time
// stand one above the other. The fragment's steps are note lengths on entry;
// a cell at a time of its own keeps its length after the cell before it.
void AlignFreshCellsWithPartners(const STATE& start, int endIndex, int startTime, Strand& fragment, int fresh)
{
    const std::vector<std::pair<int, int>> partners = EntryPartnerPositions(start, endIndex);
    // Time adds up note lengths while `at` adds up stretched positions. With lengths 24 and 24
    // from time 0 and a partner at time 48, position 60, the first cell keeps step 24 and the
    // second gets 60 - 24 = 36.
    int time = startTime;
    int at = 0; // the position of the previous fragment cell
    for (int k = 1; k < fresh && k < fragment.Count(); ++k) {
        LNK& cell = fragment.CellAt(k);
        const int length = CellStoredDuration(&cell);
        time += length;
        int wanted = at + length;
        if (CellHasNoteOrRest(&cell)) {
            int partner = 0;
            for (const auto& [t, p] : partners)
                if (t == time)
                    partner = std::max(partner, p);
            // A partner at or before the previous cell is ignored, which keeps the step from
            // becoming zero or negative.
            if (partner > at)
                wanted = partner;
        }
        cell.SetDuration(wanted - at);
        at = wanted;
    }
}

[[noreturn]] void RefuseWithBeep()
{
    EditResult refused(false);
    refused.SetBeep(true);
    throw OPCODE(refused);
}

} // namespace

int SpanGhostRests(BLOC& range)
{
    STATE& start = range.Start();
    STATE& end = range.End();
    // Taken before either cursor moves, because the result is the new start measured against the
    // old end.
    const int endBefore = end.TimePosition();
    start.MoveOverGhostRests(MoveCurrentStrandOnly);
    if (STATE::ComparePosition(end, start) < 0)
        end = start;
    ItemCursor c = end.CurrentItemCursor();
    int last = -1;
    while (c.Next() && c.IsValid() && !c.AtEnd()) {
        const LNK* cell = c.Cell();
        // Only ghost cells set `last`, so markup after the final ghost rest is passed over but
        // stays outside the range.
        if (CellHoldsOnlyGhostRests(cell))
            last = c.Index();
        else if (!IsPassableMarkupCell(cell))
            break;
    }
    if (last >= 0)
        end.MoveToCell(last, MoveCurrentStrandOnly);
    return start.TimePosition() - endBefore;
}

bool AppendRestOfBar(BLOC& range, Strand& fragment)
{
    ItemCursor c = range.End().CurrentItemCursor();
    while (c.Next() && c.IsValid()) {
        fragment.AppendCell(*c.Cell());
        if (c.AtEnd() || CellHasBarline(c.Cell()))
            break;
    }
    StrandRemoveDeadCells(fragment);
    return true;
}

// Copies the marking cells from the start cell up to, but not including, firstAfter into the
// fragment at their old times. Returns how many went in, which the caller adds to its count of
// fresh cells.
int CarryMarkingsInto(BLOC& range, int firstAfter, Strand& fragment, int limit)
{
    const STATE& start = range.Start();
    const int startTime = start.CurrentTimeInBarAt(MoveBackward);
    TimeCursor walk = start.CurrentTimeCursor();
    int inserted = 0;
    while (walk.Index() < firstAfter && walk.IsValid() && !walk.AtEnd()) {
        const LNK* cell = walk.Cell();
        const bool markingOnly = !CellHasTimedItem(cell) && !CellHasBarline(cell) && !CellHoldsOnlyDeletedItems(cell)
            && !ItemIsNullItem(&cell->item.word);
        if (markingOnly && fragment.Count() > 0) {
            // Cell 0 is never displaced, since ApplyDuration later overwrites it with the new
            // item.
            const int t = walk.TimeInBar();
            // The first fragment cell standing at or after the marking's time.
            int at = 1;
            int before = startTime;
            while (at < fragment.Count() && !CellHasMainBarline(&fragment.CellAt(at))) {
                const int next = before + CellStoredDuration(&fragment.CellAt(at));
                if (next >= t)
                    break;
                before = next;
                ++at;
            }
            // Keeps markings among the fresh cells; the limit moves up with each one inserted.
            // `before` is wound back with `at` so that it remains the time of the cell preceding
            // the insertion point.
            while (at > limit + inserted && at > 1) {
                --at;
                before -= CellStoredDuration(&fragment.CellAt(at));
            }
            LNK copy(*cell);
            // The following cell's step is split, leaving the total unchanged: a marking at 24
            // between cells at 0 and 48 takes step 24 and leaves 24. Capping at the following step
            // stops that one going negative.
            int step = std::max(0, t - before);
            if (at < fragment.Count()) {
                LNK& following = fragment.CellAt(at);
                const int rest = CellStoredDuration(&following);
                step = std::min(step, std::max(0, rest));
                following.SetDuration(rest - step);
            }
            copy.SetDuration(step);
            fragment.InsertAt(at, copy);
            ++inserted;
        }
        const int index = walk.Index();
        walk.StepForward();
        if (walk.Index() == index)
            break;
    }
    return inserted;
}

std::unique_ptr<Strand> ApplyDuration(BLOC& range, const LNK& newCell)
{
    SpanGhostRests(range);
    STATE& start = range.Start();
    STATE& end = range.End();
    Strand* strand = CurrentStrandOf(range);
    if (strand == nullptr || start.Cell() == nullptr)
        return nullptr;

    const KEY key = start.KeyAt(MoveBackward);
    const TIMESIG ts = start.TimeSignature();
    const int b = start.CurrentTimeInBarAt(MoveBackward);
    const int c = end.CurrentTimeInBarAt(MoveForward);
    const NOTE main = CellMainItemWord(&newCell);
    const int d = ItemDuration(&main);
    // An exact fit passes: from 48 to 96 a duration of 48 is accepted and 49 throws.
    if (c - b < d)
        throw OPCODE(EditResult().SetMessage(kMessageDurationTooLong));

    // A ghost rest of the same duration lays out the cells first; the real item then replaces cell
    // 0.
    NOTE filler;
    if (d <= 0 || !ItemMakeGhostRestOfDuration(&filler, d))
        return nullptr;
    std::unique_ptr<Strand> fragment = StrandOfItem(strand->TextStoreLink(), ts, b, c, filler);
    if (!fragment)
        return nullptr;
    // Counted before the old cells are appended, so once the carried markings are added n is the
    // index of the first copied cell.
    int n = fragment->Count();
    const int startIndex = start.CellIndex();
    const int endIndex = end.CellIndex();
    const int lastReplaced = RestOfBarEnd(range);

    AppendRestOfBar(range, *fragment);
    n += CarryMarkingsInto(range, endIndex + 1, *fragment, n);

    if (fragment->Count() > 0) {
        LNK first(newCell);
        // The first cell keeps the old step from the cell before the fragment, while the second's
        // is worked out afresh because its neighbour is no longer the filler.
        first.SetDuration(CellStoredDuration(start.Cell()));
        fragment->SetAt(0, first);
        if (fragment->Count() > 1) {
            LNK& second = fragment->CellAt(1);
            second.SetDuration(CombineItemTimes(&fragment->CellAt(0), &second));
        }
    }

    AlignFreshCellsWithPartners(start, endIndex, b, *fragment, n);

    // Keep the cells after the replaced time where they stood.
    const int t = StrandDurationBetween(*fragment, 0, n);
    int s = 0;
    for (int k = startIndex + 1; k <= endIndex + 1 && k < strand->Count(); ++k)
        s += CellStoredDuration(&strand->CellAt(k));
    // If the old steps came to 96 and the new ones to 80, the first copied cell's step grows by
    // 16. A longer fragment is left to the retiming below.
    if (t < s && n < fragment->Count()) {
        LNK& cell = fragment->CellAt(n);
        cell.SetDuration(CellStoredDuration(&cell) + s - t);
    }

    // When the fragment grew beyond the time it replaces, retime it whole.
    int replaced = 0;
    for (int k = startIndex + 1; k <= lastReplaced && k < strand->Count(); ++k)
        replaced += CellStoredDuration(&strand->CellAt(k));
    if (StrandDurationBetween(*fragment, 0, -1) > replaced)
        StrandRetimeCells(*fragment, key, 0, -1);
    return fragment;
}

std::unique_ptr<Strand> ToggleDots(BLOC& range, bool doubleDots)
{
    STATE& start = range.Start();
    start.MoveOverGhostRests(MoveCurrentStrandOnly);
    // The end stays at the ghost position while the start goes back to the note, so the range
    // covers the time a dotted note may grow into.
    range.End() = start;
    if (!start.HasGhost() || start.CurrentTimeInBarAt(MoveBackward) == 0)
        RefuseWithBeep();
    start.Seek(CellHasVisibleTimedItem, MoveBackward | MoveStepFirst | MoveStopMainBarline
            | MoveStopExtraBarline | MoveCurrentStrandOnly);
    if (!start.HasVisibleTimedItem())
        RefuseWithBeep();

    const LNK* cell = start.Cell();
    const NOTE main = CellMainItemWord(cell);
    // Asking for the dots already there removes them; a single-dotted note asked for two goes to
    // two.
    int wanted = doubleDots ? 2 : 1;
    if (ItemDots(&main) == wanted)
        wanted = 0;
    const int value = ItemValue(&main);
    // Checked even when dots are being removed.
    if (value == 7 || (doubleDots && value == 6))
        RefuseWithBeep();

    // Dots are set on a copy, leaving the strand's cell as it was.
    LNK copy(*cell);
    CellSetDots(&copy, wanted);
    return ApplyDuration(range, copy);
}

std::unique_ptr<Strand> EnterItems(BLOC& range, const NOTE* words, int count, int stemValue)
{
    if (words == nullptr || count < 1)
        return nullptr;
    const NOTE first = words[0];
    const bool chordSymbol = ItemIsChordWord(&first) != 0;
    const bool rest = !chordSymbol && ItemIsRest(&first) != 0;

    STATE& start = range.Start();
    start.MoveOverGhostRests(MoveCurrentStrandOnly);
    // Collapses the range to one position; ApplyDuration widens it again over the ghost rests that
    // follow.
    range.End() = start;
    if (!start.HasGhost())
        return nullptr;

    ITM item { first, ItemInfo {} };
    if (chordSymbol) {
        PlacedInfoMake(&item.info, 0, 0);
        // stemValue matters only for chord symbols, where any nonzero value sets the flag. It is
        // set before AdjustChordSymbol, which receives the whole item.
        item.info.w2 = infofield::sStyle1.Set(item.info.w2, static_cast<std::uint32_t>(stemValue != 0));
        item = start.AdjustChordSymbol(item);
    }
    LNK cell(item);
    // Rests and chord symbols use only the first word; for notes the heads are arranged once all
    // words are in the cell.
    if (!chordSymbol && !rest) {
        for (int i = 1; i < count; ++i)
            cell.AppendItem(ITM { words[i], ItemInfo {} });
        CellArrangeChordHeads(&cell, true);
    }
    return ApplyDuration(range, cell);
}
