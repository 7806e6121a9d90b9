// The conversion passes of older score files.
#include "notation/document/old_score_conversions.h"

#include "notation/cursor/bloc.h"
#include "notation/cursor/cell_spacing.h"
#include "notation/cursor/cursor_services.h"
#include "notation/cursor/item_cursor.h"
#include "notation/cursor/state.h"
#include "notation/cursor/time_cursor.h"
#include "notation/document/line_formatting.h"
#include "notation/score/score.h"
#include "notation/model/barline_edits.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

#include <algorithm>

namespace {

// Cells holding an item with either code are dropped from every strand by RemoveObsoleteCells.
constexpr std::uint32_t kObsoleteFirst = 0xF0001601u;
constexpr std::uint32_t kObsoleteSecond = 0xF0001602u;
// The hidden extra bar line put after a signature change in mid-bar.
constexpr std::uint32_t kHiddenExtraBarline = 0xE0000080u | 0x0E000000u;
// Seek flags of the passes.
constexpr int kToNextClass = MoveForward | MoveStepFirst;
// The two bar line seeks stop at main and extra bar lines alike. MoveTempoItems uses this one for
// a tempo at the start of a bar and the next for one at its end.
constexpr int kBackToBarline = MoveBackward | MoveStepFirst | MoveStopMainBarline | MoveStopExtraBarline;
constexpr int kAheadToBarline = MoveForward | MoveStepFirst | MoveStopMainBarline | MoveStopExtraBarline;

// The passes use the part number as a strand index, so the count is capped at the number of
// strands the score's music has.
int Parts(const Score& score)
{
    return std::min(score.PartCount(), ScoreMusic::kStrandCount);
}

// An upper bound of the steps a walk over the score can take.
int WalkLimit(const Score& score)
{
    // Four times the cells of all strands plus 16: strands of 100 and 50 cells give 16 + 400 + 200
    // = 616. The passes take the limit once at loop entry, and the margin leaves room for cells
    // they insert and for walks that go back.
    int cells = 16;
    for (int p = 0; p < Parts(score); ++p)
        cells += 4 * score.StrandAt(p).Count();
    return cells;
}

// Deletes from the current cells of the scoped strands (0x2000 the current
// strand, 0x4000 the current stave, 0 all parts) the items passing the test
// (every item without one); strands whose position is inside a cell are
// left. With several parts and a wider scope the cursor first moves onto a
// cell at the same moment holding such an item. Whether any strand changed.
bool CheckScopedStrands(STATE& cursor, ItemTest test, int scope)
{
    const Score& score = *cursor.GetScore();
    // This moves the caller's own cursor, which is passed by reference, so a caller that needs its
    // old place must keep a copy.
    if (test != nullptr && score.PartCount() > 1 && scope != MoveCurrentStrandOnly)
        cursor.FindItemAtSameTime(test);
    bool changed = false;
    for (int s = 0; s < Parts(score); ++s) {
        if (scope == MoveCurrentStrandOnly && s != cursor.CurrentStrand())
            continue;
        if (scope == MoveFilteredStrands && !cursor.IsOnCurrentStave(s))
            continue;
        if (cursor.StrandCellOffset(s) != 0)
            continue;
        ItemCursor strand = cursor.StrandItemCursor(s);
        // The deletion stands on the left of the || so that it runs for each strand; the other way
        // round, the first changed strand would stop all later deletions.
        changed = strand.DeleteItems(test, 0) || changed;
    }
    return changed;
}

// Merges the item into the cell at the cursor's moment of every part (an
// item of the same class is replaced and keeps its offset).
void InsertEverywhere(STATE& cursor, const ITM& item)
{
    for (int s = 0; s < Parts(*cursor.GetScore()); ++s) {
        // A strand whose position lies inside a cell gets nothing, which is why callers align the
        // strands first.
        if (cursor.StrandCellOffset(s) == 0 && cursor.StrandCell(s) != nullptr)
            CellAddItemMerge(cursor.StrandCell(s), item);
    }
}

// Passes on whether the cursor stands at a line break. MergeClefCells calls the service directly
// instead, with false.
void LayOutSignatures(STATE& cursor)
{
    ActiveCursorServices().LayoutLineStartSignatures(cursor, cursor.AtLineBreak());
}

// The only item of the cursor's cell when it passes the test; null otherwise.
const ITM* LoneItem(const STATE& cursor, ItemTest test)
{
    // The result points into the live cell, so it must be used or copied before the items of that
    // cell are deleted. A cell that holds anything beside the wanted item gives null and is left
    // alone by the passes.
    const LNK* cell = cursor.Cell();
    if (cell == nullptr || cursor.CellItemCount() != 1 || !test(&cell->item.word))
        return nullptr;
    return &cell->item;
}

bool HasTiedNote(const LNK* cell)
{
    // The items of a cell form a chain that starts with the cell itself, so one tied note anywhere
    // in a chord is enough.
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        if (ItemIsNote(&node->item.word) && NoteIsTied(&node->item.word))
            return true;
    }
    return false;
}

// Accepts clef changes as well as the three kinds in its name; MoveChangesToBarlines depends on
// that to carry clef changes to the bar line.
int IsKeyTimeOrTempoChange(const NOTE* word)
{
    return ItemIsKeyChange(word) || ItemIsTimeChange(word) || ItemIsTempoChange(word)
        || ItemIsClefChange(word);
}

// A range over the whole score, all strands.
BLOC WholeScore(Score& score)
{
    BLOC range { STATE(&score, 0) };
    range.ScopeAllStrands();
    range.SpanWholePart(0);
    return range;
}

} // namespace

// Treats each strand separately, without regard to what the other strands hold at the same moment.
// The last cell of a strand is kept whatever it holds, because the walk ends on reaching it.
void RemoveObsoleteCells(Score& score)
{
    for (int p = 0; p < Parts(score); ++p) {
        TimeCursor cursor(&score.StrandAt(p), 0);
        for (int guard = score.StrandAt(p).Count(); guard > 0 && !cursor.IsOutside(); --guard) {
            // The count is read again each round because removing a cell shortens the strand.
            if (cursor.Index() >= score.StrandAt(p).Count() - 1)
                break;
            if (cursor.HasCode(kObsoleteFirst) || cursor.HasCode(kObsoleteSecond))
                cursor.RemoveCell(nullptr);
            cursor.StepForward();
        }
    }
}

// Works in two walks from the start: the first sets the break of each bar line to 0, the second
// puts the hidden bar lines in. Stepping past the signature changes of all strands before
// inserting keeps the new bar line behind the whole group.
void AddBarlinesAfterSignatures(Score& score)
{
    STATE cursor(&score, 0);
    cursor.MoveToStart(0);
    for (int guard = WalkLimit(score); guard > 0 && !cursor.AtEndOfPart(); --guard) {
        if (cursor.AtBarline())
            cursor.SetBarlineBreakAll(0);
        const int index = cursor.CellIndex();
        cursor.SeekClass(kToNextClass);
        // A seek that leaves the index unchanged can get no further, so the walk ends here instead
        // of using up the guard. The other walks of these passes end the same way.
        if (cursor.CellIndex() == index)
            break;
    }
    // The loop tests a cell before moving on, so the cell on which it ended has not been tested
    // yet.
    if (cursor.AtBarline())
        cursor.SetBarlineBreakAll(0);

    // The stops: every bar line and every cell holding a signature change.
    // A change at the start of a bar needs no bar line after it; one in the
    // middle of a bar gets a hidden extra bar line right after it.
    cursor.MoveToStart(0);
    // Gives the lowest strand that has a cell beginning exactly at the cursor's moment with a
    // signature change in it, or -1 when there is none.
    const auto firstChangedStrand = [&] {
        for (int s = 0; s < Parts(score); ++s) {
            if (cursor.StrandCellOffset(s) == 0 && CellHasSignatureChange(cursor.StrandCell(s)))
                return s;
        }
        return -1;
    };
    for (int guard = WalkLimit(score); guard > 0 && !cursor.AtEndOfPart(); --guard) {
        const int index = cursor.CellIndex();
        cursor.Seek(CellHasSignatureChange, kToNextClass | MoveBarlineClasses);
        if (cursor.CellIndex() == index)
            break;
        int strand = firstChangedStrand();
        if (strand < 0 || cursor.CurrentTimeInBarAt(MoveBackward) == 0)
            continue;
        // Selects a strand with a change, steps until that strand has none, then asks again, since
        // another strand may still show a change at the new moment. The loop ends when no strand
        // does.
        for (int inner = WalkLimit(score); strand >= 0 && inner > 0; --inner) {
            cursor.SelectStrand(strand);
            while (cursor.HasSignatureChange() && !cursor.AtEndOfPart()) {
                const int at = cursor.CellIndex();
                cursor.StepForward(0);
                if (cursor.CellIndex() == at)
                    break;
            }
            strand = firstChangedStrand();
        }
        // A bar line already follows the changes, or the music ends there, so none is added.
        if (cursor.AtBarline() || cursor.AtEndOfPart())
            continue;
        ItemInfo info;
        BarInfoInit(&info, 2, 0);
        // The new bar line records the clef, key and time signature in force at the cursor, that
        // is, after the changes just passed.
        BarInfoSetContext(&info, cursor.ClefBeforeCell(), cursor.StoredKey(), cursor.TimeSignature());
        BarInfoClearNumbered(&info);
        const ITM barline { NOTE(kHiddenExtraBarline), info };
        const int room = cursor.StrandRoomNeeded(MoveForward, cursor.CurrentStrand());
        // The bar line needs its own width beyond the room kept after the current cell. With room
        // 10, width 6 and a nearest distance of 12, needed is 4 and the music ahead is moved by 4;
        // with a distance of 20 it is -4 and nothing moves. The space must be made before the
        // cursor advances by the room and inserts.
        const int needed
            = room + ItemNaturalWidth(&barline) - cursor.NearestDistance(MoveForward, kAllStrands);
        if (needed > 0)
            cursor.ChangeSpace(needed, MoveForward);
        cursor.MoveByTime(room, 0);
        cursor.InsertCellItems(MoveForward, barline, 0);
    }
}

// Only cells with at least one tied note are touched. ConvertOldScore runs this after laying the
// whole score out and before the passes that move items.
void RedoTieDirections(Score& score)
{
    for (int p = 0; p < Parts(score); ++p) {
        Strand& strand = score.StrandAt(p);
        for (int i = 0; i < strand.Count(); ++i) {
            if (CellHasNote(&strand.CellAt(i)) && HasTiedNote(&strand.CellAt(i)))
                ItemCursor(&strand, i).SetTieDirections(false);
        }
    }
}

// Handles two kinds of lone clef in each strand: a head clef found past the first cell goes into
// the start cell, and a clef change at the same time in the bar as a neighbouring bar line goes
// into that bar line's cell.
void MergeClefCells(Score& score)
{
    for (int part = 0; part < Parts(score); ++part) {
        STATE p(&score, part);
        p.MoveToStart(part);
        for (int guard = WalkLimit(score); guard > 0 && !p.AtEndOfPart(); --guard) {
            if (p.AtHeadClef()) {
                // The index test keeps the start cell from being merged into itself and then
                // emptied by the deletion below.
                if (const ITM* clef = LoneItem(p, ItemIsClef); clef != nullptr && p.CellIndex() > 0) {
                    STATE q = p;
                    q.MoveToStart(part);
                    CellAddItemMerge(q.Cell(), *clef);
                    // Without a test everything in the cell goes, which is just the clef, since
                    // LoneItem found nothing else there.
                    CheckScopedStrands(p, nullptr, MoveCurrentStrandOnly);
                }
            } else if (const ITM* change = LoneItem(p, ItemIsClefChange)) {
                // Compares the clef's time in the bar with that of the bar line behind it, then of
                // the one ahead, each read on the side facing the clef. A clef right after a bar
                // line has time 0 and matches the first; one at the full bar length matches the
                // second; one between notes matches neither and stays where it is.
                const int t = p.CurrentTimeInBarAt(MoveBackward);
                STATE q = p;
                q.SeekClass(MoveBackward | MoveCurrentStrandOnly | MoveInclusive | MoveStopMainBarline
                    | MoveStopExtraBarline);
                int time = q.CurrentTimeInBarAt(MoveForward);
                if (time != t) {
                    q = p;
                    q.SeekClass(MoveForward | MoveCurrentStrandOnly | MoveInclusive | MoveStopMainBarline
                        | MoveStopExtraBarline);
                    time = q.CurrentTimeInBarAt(MoveBackward);
                }
                // Both seeks are inclusive and may end on the clef's own cell. Merging there and
                // then deleting would lose the clef.
                if (time == t && q.Cell() != p.Cell()) {
                    // A copy is changed and merged, so the original stays intact until its cell is
                    // cleared. Clef changes put into a bar line cell get style 1, as in
                    // MoveChangesToBarlines.
                    ITM moved = *change;
                    ItemInfoSetSty1(&moved.info, 1);
                    CellAddItemMerge(q.Cell(), moved);
                    ActiveCursorServices().LayoutLineStartSignatures(q, false);
                    CheckScopedStrands(p, nullptr, MoveCurrentStrandOnly);
                }
            }
            const int index = p.CellIndex();
            p.StepForward(MoveCurrentStrandOnly);
            if (p.CellIndex() == index)
                break;
        }
    }
}

// Searches the cells before the first main bar line for a time signature alone in its cell and
// copies it into the start cells of all strands. The old cells are cleared only afterwards, strand
// by strand, and only if something was copied.
void MoveFirstTimeSignature(Score& score)
{
    STATE cursor(&score, 0);
    cursor.MoveToStart(0);
    bool moved = false;
    for (int guard = WalkLimit(score); guard > 0 && !cursor.AtEndOfPart() && !cursor.AtMainBarline();
         --guard) {
        const ITM* time = LoneItem(cursor, ItemIsTimeSignature);
        // The code test narrows the match to the plain time signature item, and the index test
        // passes over one that is already in the start cell.
        if (time != nullptr && ItemCode(&time->word) == kTimeSignatureItem && cursor.CellIndex() > 0) {
            ITM item = *time;
            item.info.w1 = infofield::nOffset.Set(item.info.w1, 14);
            STATE start = cursor;
            start.MoveToStart(start.CurrentStrand());
            // InsertEverywhere skips strands that are inside a cell, so they are brought level
            // first.
            start.AlignStrands();
            InsertEverywhere(start, item);
            moved = true;
        }
        const int index = cursor.CellIndex();
        cursor.StepForward(0);
        if (cursor.CellIndex() == index)
            break;
    }
    if (!moved)
        return;
    for (int p = 0; p < Parts(score); ++p) {
        ItemCursor cursor(&score.StrandAt(p), 0);
        cursor.Seek(CellHasTimeSignature, MoveForward | MoveStepFirst);
        // Index 0 holds the copy just inserted and must not be cleared; only a time signature cell
        // found later in the strand is.
        if (cursor.Index() > 0 && cursor.TestCell(CellHasTimeSignature))
            cursor.DeleteItems(nullptr, 0);
    }
}

// At each bar line a second cursor looks through the cells after it, up to the first note, rest,
// bar line or end of part. Each change standing alone in its cell is merged into the bar line
// cells of all strands and then deleted where it was.
void MoveChangesToBarlines(Score& score)
{
    STATE r(&score, 0);
    r.MoveToStart(0);
    for (int guard = WalkLimit(score); guard > 0 && !r.AtEndOfPart(); --guard) {
        if (r.AtBarline()) {
            bool anything = false;
            STATE p = r;
            for (int inner = WalkLimit(score); inner > 0; --inner) {
                const int index = p.CellIndex();
                p.StepForward(0);
                if (p.CellIndex() == index || p.HasNoteOrRest() || p.AtBarline() || p.AtEndOfPart())
                    break;
                const ITM* change = LoneItem(p, IsKeyTimeOrTempoChange);
                // Cells with other contents are passed over without ending the search, so a change
                // behind them still reaches the bar line.
                if (change == nullptr)
                    continue;
                // The copy is needed because the deletion below clears the cell the pointer refers
                // to.
                ITM item = *change;
                if (ItemIsClefChange(&item.word))
                    ItemInfoSetSty1(&item.info, 1);
                // Both the insertion and the deletion leave out strands that are inside a cell, so
                // both cursors are aligned before either runs.
                r.AlignStrands();
                p.AlignStrands();
                InsertEverywhere(r, item);
                CheckScopedStrands(p, ItemIsSignatureChange, 0);
                anything = true;
            }
            // The signatures are laid out once, after all changes for this bar line have arrived.
            if (anything)
                LayOutSignatures(r);
        }
        const int index = r.CellIndex();
        r.StepForward(0);
        if (r.CellIndex() == index)
            break;
    }
}

// Moves a tempo item that is alone in its cell to the bar line at the same moment: back when no
// time of the bar has passed, ahead when the whole bar has. A tempo in the middle of a bar stays.
void MoveTempoItems(Score& score)
{
    STATE p(&score, 0);
    p.MoveToStart(0);
    for (int guard = WalkLimit(score); guard > 0 && !p.AtEndOfPart(); --guard) {
        const ITM* tempo = (p.HasTempoMark() || p.HasTempoChange()) ? LoneItem(p, ItemIsTempo) : nullptr;
        if (tempo != nullptr) {
            // Copied because the original is deleted from the strands before the item is inserted
            // again.
            const ITM item = *tempo;
            const int inBar = p.CurrentTimeInBarAt(MoveBackward);
            STATE r = p;
            bool move = false;
            if (inBar == 0) {
                r.SeekClass(kBackToBarline);
                // The first bar may have no bar line before it, so the start of the part is
                // accepted as a destination too.
                move = r.AtStartOfPart() || r.AtBarline();
            } else if (inBar == p.BarLength()) {
                r.SeekClass(kAheadToBarline);
                move = r.AtBarline();
            }
            if (move) {
                r.AlignStrands();
                p.AlignStrands();
                // Clears the tempo items around this moment in every strand: in the cell itself,
                // in the cell found by the backward seek, and in the cells after that up to a
                // note, rest or chord symbol. This must come before InsertEverywhere, or the
                // freshly placed item could be deleted too.
                for (int s = 0; s < Parts(score); ++s) {
                    ItemCursor cursor = p.StrandItemCursor(s);
                    cursor.DeleteItems(ItemIsTempo, 0);
                    cursor.SeekTimed(MoveBackward | MoveInclusive);
                    cursor.DeleteItems(ItemIsTempo, 0);
                    for (int inner = score.StrandAt(s).Count(); inner > 0; --inner) {
                        if (!cursor.Next() || cursor.HasNoteOrRest() || cursor.HasNoteOrChordSymbol())
                            break;
                        cursor.DeleteItems(ItemIsTempo, 0);
                    }
                }
                InsertEverywhere(r, item);
                // The walk goes on from the destination, as the cells around the old position have
                // just been edited.
                p = r;
            }
        }
        const int index = p.CellIndex();
        p.StepForward(0);
        if (p.CellIndex() == index)
            break;
    }
}

namespace {
// In one strand, the first bar line of the cells at the moment of cell k
// (cells of no width before it that hold no note or rest belong to it),
// and the bar line after it that only non-note cells separate from it.
// False when the strand has no such pair there.
bool BarlinePair(Strand& strand, int k, int& first, int& second)
{
    if (k < 0 || k >= strand.Count())
        return false;
    // Goes back to the first cell of the moment, then forward to a bar line. With a note in cell
    // 0, bar lines in cells 1 and 3, a clef in cell 2 and no duration in cells 1 to 3, k = 2 goes
    // back to 1, and the result is first = 1, second = 3.
    while (k > 0 && CellStoredDuration(&strand.CellAt(k)) == 0 && !CellHasNoteOrRest(&strand.CellAt(k - 1)))
        --k;
    while (k < strand.Count() && !CellHasBarline(&strand.CellAt(k)) && !CellHasNoteOrRest(&strand.CellAt(k)))
        ++k;
    if (k >= strand.Count() || !CellHasBarline(&strand.CellAt(k)))
        return false;
    for (int j = k + 1; j < strand.Count(); ++j) {
        const LNK* cell = &strand.CellAt(j);
        // A note, a rest or the end of the part rules the pair out. The end is tested before the
        // bar line, so a bar line in the cell that ends the part is never taken as the second. The
        // outputs are written only on success.
        if (CellHasNoteOrRest(cell) || CellHasEndOfPart(cell))
            return false;
        if (CellHasBarline(cell)) {
            first = k;
            second = j;
            return true;
        }
    }
    return false;
}
} // namespace

// Finds a bar line followed by another with no note or rest between them and joins the two. The
// marks of the bar line that goes are added to the one that stays before its cell is cleared.
void MergeDoubleBarlines(Score& score)
{
    STATE q(&score, 0);
    q.MoveToStart(0);
    for (int guard = WalkLimit(score); guard > 0 && !q.AtEndOfPart(); --guard) {
        if (q.AtBarline()) {
            q.AlignStrands();
            STATE p = q;
            for (int inner = WalkLimit(score); inner > 0; --inner) {
                const int index = p.CellIndex();
                p.StepForward(0);
                if (p.CellIndex() == index || p.HasNoteOrRest() || p.AtEndOfPart() || p.AtBarline())
                    break;
            }
            // Also requires that the second cursor really moved, so that a bar line is not paired
            // with itself.
            if (p.AtBarline() && !p.AtEndOfPart() && p.CellIndex() != q.CellIndex()) {
                p.AlignStrands();
                // A main bar line wins over an extra one; when both are of the same kind the
                // earlier stays. Only an extra bar line followed by a main one makes the later one
                // stay.
                const bool qKeeps = q.AtMainBarline() || !p.AtMainBarline();
                STATE& keep = qKeeps ? q : p;
                STATE& going = qKeeps ? p : q;
                // The whole cell of the bar line that goes is emptied, so the pair is left as it
                // is when any strand has a signature change there.
                if (!going.AnyStrandAtSignatureChange()) {
                    // Each strand's own pair of bar lines at this moment.
                    for (int s = 0; s < Parts(score); ++s) {
                        Strand& strand = score.StrandAt(s);
                        int first = 0;
                        int second = 0;
                        // Cell indices differ from strand to strand, so each strand looks up its
                        // own pair, and one without a pair is skipped.
                        if (!BarlinePair(strand, q.StrandCellIndex(s), first, second))
                            continue;
                        LNK& keptCell = strand.CellAt(qKeeps ? first : second);
                        LNK& goneCell = strand.CellAt(qKeeps ? second : first);
                        ITM* a = CellFindItem(&keptCell, ItemIsBarline);
                        const ITM* b = CellFindItem(&goneCell, ItemIsBarline);
                        if (a == nullptr || b == nullptr)
                            continue;
                        BarInfoMerge(&a->info, &b->info);
                        a->word.w |= b->word.w & 0x0Cu; // repeat start and end
                        // Joins the two field values bit by bit, so values 1 and 2 become 3.
                        a->word.w = field::drn.Set(
                            a->word.w, field::drn.Get(a->word.w) | field::drn.Get(b->word.w));
                        ItemSetAutoHide(&a->word);
                        ItemCursor(&strand, qKeeps ? second : first).DeleteItems(nullptr, 0);
                    }
                    going.SpareSpace(MoveForward, true);
                    LayOutSignatures(keep);
                    keep.SpareSpace(MoveForward, true);
                }
            }
        }
        const int index = q.CellIndex();
        q.StepForward(0);
        if (q.CellIndex() == index)
            break;
    }
}

// Steps before testing, so the start cell is never examined. Only bar lines where some strand has
// a signature change are given the space they lack before them.
void MakeRoomAtSignatureChanges(Score& score)
{
    STATE cursor(&score, 0);
    cursor.MoveToStart(0);
    for (int guard = WalkLimit(score); guard > 0 && !cursor.AtEndOfPart(); --guard) {
        const int index = cursor.CellIndex();
        cursor.StepForward(0);
        if (cursor.CellIndex() == index)
            break;
        if (cursor.AtBarline() && cursor.AnyStrandAtSignatureChange()) {
            cursor.AlignStrands();
            cursor.MissingSpace(MoveBackward, kAllStrands, true);
        }
    }
}

void ClearReiterationStrokes(Score& score)
{
    // Every note's reiteration strokes go (the range operation with the
    // count 0 over the whole score).
    for (int p = 0; p < Parts(score); ++p) {
        for (LNK& cell : score.StrandAt(p)) {
            // Follows the chain so that every note of a chord is reached, not just the first item
            // of the cell.
            for (CPT* node = &cell; node != nullptr; node = node->next) {
                if (ItemIsNote(&node->item.word) && infofield::sty4.Get(node->item.info.w2) != 0)
                    ItemInfoSetSty4(&node->item.info, 0);
            }
        }
    }
}

void RefitMultipletBrackets(Score& score)
{
    BLOC range = WholeScore(score);
    range.PlaceMultipletBrackets(true);
}

// The order matters: changes are first gathered into bar line cells, then double bar lines are
// joined, which depends on where those changes now stand, and space is made last, for the bar
// lines that remain.
void ConvertScore23(Score& score)
{
    MergeClefCells(score);
    MoveFirstTimeSignature(score);
    MoveChangesToBarlines(score);
    MoveTempoItems(score);
    MergeDoubleBarlines(score);
    MakeRoomAtSignatureChanges(score);
}

void ConvertOldMusic(Score& score, int version)
{
    if (version >= 14)
        return;
    RemoveObsoleteCells(score);
    AddBarlinesAfterSignatures(score);
}

// The thresholds add up: version 12 runs all three blocks, version 17 skips the tie directions,
// version 22 runs only the last block, and 23 or above does nothing.
void ConvertOldScore(Score& score, int version)
{
    if (version < 20)
        FormatFrom(score, nullptr);
    if (version < 15)
        RedoTieDirections(score);
    if (version < 23) {
        ConvertScore23(score);
        ClearReiterationStrokes(score);
        RefitMultipletBrackets(score);
        // The passes have moved and removed items, so the lines are laid out again before the page
        // and line counts are taken from the result.
        FormatLines(score, nullptr, true, nullptr, false);
        score.UpdatePageCount();
        score.UpdateLineCount();
    }
}
