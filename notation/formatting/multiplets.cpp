/*
 * Builds replacement strands for notes that are divided or regrouped, and maintains multiplet
 * markers in place. MakeMultiplet, SplitNote, RegroupTieChain and RegroupTiedNotes return a new
 * Strand owned by the caller, or null when the music does not allow the operation or needs no
 * change. RegroupTieChain works on the chain that SpanTieChain has put between the range's start
 * and end, so that call comes first. The marker functions walk each strand in scope separately,
 * and those that change marker data widen the range first so that both markers of a multiplet are
 * reached.
 */
#include "notation/formatting/multiplets.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/strand_scope.h"
#include "notation/formatting/note_entry.h"
#include "notation/formatting/range_context.h"
#include "notation/formatting/strand_runs.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

#include <vector>

namespace {

constexpr std::uint32_t kPhraseBits = 0x7u << 16; // side (16) and field (17-18)

void ClearPhrase(LNK& cell)
{
    cell.word &= ~kPhraseBits;
}

// Steps the walk to the next cell of its strand; false at the cell `last`,
// at the end of the part or when the walk cannot move.
bool StepWithinStrand(STATE& walk, int last)
{
    // Tested before stepping, so callers that look at a cell and then step still handle the cell
    // `last` itself.
    const int index = walk.CellIndex();
    if (index >= last || walk.AtEndOfPart())
        return false;
    walk.StepForward(MoveCurrentStrandOnly);
    return walk.CellIndex() != index;
}

// A copy for the second and later pieces: no shown accidentals, no lyrics.
LNK Continuation(const LNK& first)
{
    LNK copy(first);
    CellClearAccidentalColumns(&copy);
    // Begins after the head item, which is part of the LNK and cannot be deleted on its own. The
    // following node is read before the delete, as the node is gone afterwards.
    for (CPT* node = copy.next; node != nullptr;) {
        CPT* following = node->next;
        if (ItemIsLyric(&node->item.word))
            delete node; // the node unlinks itself
        node = following;
    }
    return copy;
}

ITM HiddenMarker(std::uint32_t code, const MPLTINFO& info)
{
    NOTE word(code);
    word.w = field::hid.Set(word.w, 7);
    return ITM { word, info };
}

// The replaced cell's phrase mark passes to the pieces (a start to the
// first, an end to the last, a middle point is dropped); then appends the
// rest of the bar and puts the fragment's steps in order.
std::unique_ptr<Strand> Finish(BLOC& range, std::unique_ptr<Strand> fragment, const LNK& source)
{
    StrandSetPhraseMark(*fragment, CellPhraseRole(&source), CellPhraseAbove(&source));
    // Collapses the range onto the replaced cell before the rest of its bar is appended.
    range.End() = range.Start();
    // Must follow the phrase mark: with the rest of the bar already appended, a phrase end would
    // land on the bar's last cell instead of the last piece.
    AppendRestOfBar(range, *fragment);
    StrandRetimeCells(*fragment, range.Start().KeyAt(MoveBackward), 0, -1);
    return fragment;
}

TextStore* LinkOf(const BLOC& range)
{
    const Strand* strand = range.Start().CurrentItemCursor().GetStrand();
    return strand ? strand->TextStoreLink() : nullptr;
}

} // namespace

ITM ItemMakeHiddenMultipletStart(const MPLTINFO& info)
{
    return HiddenMarker(kMultipletStart, info);
}

ITM ItemMakeHiddenMultipletEnd(const MPLTINFO& info)
{
    return HiddenMarker(kMultipletEnd, info);
}

// Replaces the start cell by n pieces of the multiplet's unit, between hidden start and end
// markers. Null when the cursor is not at the front of a cell, the main item has no duration or
// has value 7, or the multiplet has no unit or a first number below 1.
std::unique_ptr<Strand> MakeMultiplet(BLOC& range, const MPLTINFO& info)
{
    const LNK* start = range.Start().CellOffset() == 0 ? range.Start().Cell() : nullptr;
    if (start == nullptr)
        return nullptr;
    const NOTE main = CellMainItemWord(start);
    const int unit = MpltUnit(&info);
    if (ItemDuration(&main) <= 0 || ItemValue(&main) == 7 || unit == 0)
        return nullptr;
    const int n = MpltFirstNumber(&info);
    if (n < 1)
        return nullptr;
    // With both numbers alike, n units fill the time of n, so the pieces are ordinary notes and
    // get no markers.
    const bool equal = MpltSecondNumber(&info) == n;
    const bool beamed = ItemIsNoteOrChordSymbol(&main) && unit > 3;

    auto fragment = std::make_unique<Strand>(LinkOf(range), 6);
    if (!equal)
        fragment->AppendCell(LNK(ItemMakeHiddenMultipletStart(info)));
    LNK first(*start);
    CellSetValueAndDots(&first, unit, 0);
    ClearPhrase(first);
    // Cleared so that the pieces do not each repeat the replaced cell's stored duration; the
    // fragment's first cell gets it below.
    first.SetDuration(0);
    // Derived after the value is set and the phrase cleared, so the later pieces inherit both.
    const LNK next = Continuation(first);
    for (int i = 0; i < n; ++i) {
        LNK cell(i == 0 ? first : next);
        // Set on every piece but the last: three beamed pieces get 1, 1, 0.
        CellSetTjn(&cell, beamed && i + 1 < n ? 1 : 0);
        fragment->AppendCell(std::move(cell));
    }
    if (!equal)
        fragment->AppendCell(LNK(ItemMakeHiddenMultipletEnd(info)));
    // The first cell is the start marker when the numbers differ and the first piece otherwise;
    // either way it takes over the replaced cell's place in time.
    fragment->CellAt(0).SetDuration(CellStoredDuration(start));
    return Finish(range, std::move(fragment), *start);
}

// Replaces the start cell by shorter pieces that together take its time. The mode matters only for
// dotted notes: 0 asks for equal pieces, 1 puts the dots' share first, and other modes put it
// last.
std::unique_ptr<Strand> SplitNote(BLOC& range, int mode)
{
    const LNK* start = range.Start().CellOffset() == 0 ? range.Start().Cell() : nullptr;
    if (start == nullptr)
        return nullptr;
    const LNK source(*start);
    const NOTE main = CellMainItemWord(&source);
    if (ItemDuration(&main) <= 0 || ItemIsRepeatBar(&main) || ItemValue(&main) == 7)
        return nullptr;
    const int dots = ItemDots(&main);
    if (dots == 0)
        mode = 0;
    const TIMESIG ts = range.Start().TimeSignature();
    int parts = 0;
    int value = 0;
    ItemSplitValue(&main, mode, ts, &parts, &value);
    const bool wholeBarRest = ItemIsWholeBarRest(&main) != 0;
    // A whole-bar rest may come out as a single part, while other items need at least two parts
    // and a value of 7 or less.
    if (parts < (wholeBarRest ? 1 : 2) || (!wholeBarRest && value > 7))
        return nullptr;

    auto fragment = std::make_unique<Strand>(LinkOf(range), 6);
    const auto append = [&](LNK cell) {
        ClearPhrase(cell);
        fragment->AppendCell(std::move(cell));
    };
    if (wholeBarRest) {
        if (parts == 1) {
            append(source);
        } else {
            // The rest is replaced by the empty cells of a full bar in this time signature, from
            // time 0 to the bar length.
            std::unique_ptr<Strand> empty = StrandOfEmptyCells(LinkOf(range), ts, 0, ts.barLength);
            if (!empty)
                return nullptr;
            for (const LNK& cell : *empty)
                append(cell);
        }
    } else {
        LNK first(source);
        // The dots' share: half the undotted length for one dot, three
        // quarters for two.
        const int undotted = ItemUndottedLength(&main);
        // An undotted length of 96 gives 48 for one dot and 96 * 3 / 4 = 72 for two.
        const int dotLength = dots == 2 ? undotted * 3 / 4 : undotted / 2;
        if (parts > 2 || dots == 0) {
            CellSetValueAndDots(&first, value, 0);
            const LNK next = Continuation(first);
            append(first);
            for (int i = 1; i < parts; ++i)
                append(next);
        } else if (mode == 0) {
            // Two equal halves of a dotted note are dotted themselves.
            CellSetValueAndDots(&first, value, 1);
            const LNK next = Continuation(first);
            append(first);
            append(next);
        } else {
            LNK shortPiece(first);
            // For a single-dotted note of undotted length 96, the short piece is 48 and the long
            // one 96, so either order adds up to 144.
            CellSetTimedDurations(&shortPiece, dotLength);
            LNK longPiece(first);
            CellSetValueAndDots(&longPiece, value, 0);
            if (mode == 1) {
                // Whichever piece comes second is made a continuation, so accidentals and lyrics
                // appear once, on the first.
                append(shortPiece);
                append(Continuation(longPiece));
            } else {
                append(longPiece);
                append(Continuation(shortPiece));
            }
        }
    }
    // Guards the access to cell 0 below.
    if (fragment->Count() == 0)
        return nullptr;
    fragment->CellAt(0).SetDuration(CellStoredDuration(start));
    return Finish(range, std::move(fragment), source);
}

// Moves the range's start back and its end forward until neither cuts through a multiplet in the
// strands in scope. Returns the time gained: a range of 48 widened to 96 returns 48.
int ExtendToMultiplets(BLOC& range)
{
    const int before = range.End().TimePosition() - range.Start().TimePosition();
    const StrandScope scope(range);
    const auto widen = [&](int strand) {
        bool moved = false;
        STATE& start = range.Start();
        STATE& end = range.End();
        start.SelectStrand(strand);
        end.SelectStrand(strand);
        // A bar line or the start of the part also stops the search, so a multiplet without a
        // start marker cannot pull the range further back.
        while (start.MultipletState() != 0 && !start.AtMultipletStart() && !start.AtMainBarline()
            && !start.AtStartOfPart() && start.CellIndex() > 0) {
            const int index = start.CellIndex();
            start.StepBack(range.IsOneStrandMove() ? MoveCurrentStrandOnly : 0);
            if (start.CellIndex() == index)
                break;
            moved = true;
        }
        while (end.MultipletState() != 0 && !end.AtMultipletEnd() && !end.AtMainBarline() && !end.AtEndOfPart()) {
            const int index = end.CellIndex();
            end.StepForward(range.IsOneStrandMove() ? MoveCurrentStrandOnly : 0);
            if (end.CellIndex() == index)
                break;
            moved = true;
        }
        return moved;
    };
    const int current = range.CurrentStrand();
    if (range.IsOneStrandMove()) {
        widen(current);
    } else {
        // Here a step moves all strands together, so widening for one strand can put a cursor
        // inside a multiplet of another. Rounds repeat until one moves nothing; the cap bounds the
        // loop.
        for (int round = 0; round < STATE::kMaxStrands; ++round) {
            bool any = false;
            for (int s = 0; s < range.StaveCount(); ++s) {
                // The call stands before `any`: the other way round, short-circuiting would skip
                // the remaining strands once one had moved.
                if (scope.Includes(s))
                    any = widen(s) || any;
            }
            if (!any)
                break;
        }
    }
    range.SelectStrand(current);
    return range.End().TimePosition() - range.Start().TimePosition() - before;
}

// Places the bracket of each multiplet that ends in the range, or that the range's end cuts
// through, and returns how many were placed.
int FormatMultiplets(BLOC& range)
{
    const StrandScope scope(range);
    int placed = 0;
    for (int s = 0; s < range.StaveCount(); ++s) {
        if (!scope.Includes(s))
            continue;
        STATE walk = range.Start();
        walk.SelectStrand(s);
        const int last = range.End().StrandCellIndex(s);
        for (;;) {
            if (walk.AtMultipletEnd()) {
                walk.PlaceMultipletBracket(true);
                ++placed;
            }
            if (!StepWithinStrand(walk, last))
                break;
        }
        // The walk stopped inside a multiplet, so its end marker lies beyond the range; the walk
        // runs on to it. One that stopped on an end marker was already counted in the loop.
        if (walk.MultipletState() != 0 && !walk.AtMultipletEnd()) {
            walk.StepToMultipletEnd(MoveCurrentStrandOnly);
            if (walk.AtMultipletEnd()) {
                walk.PlaceMultipletBracket(true);
                ++placed;
            }
        }
    }
    return placed;
}

// Calls the change on the info of every start and end marker of the multiplets touched by the
// range; returns whether there were any. The widening is done on a copy, so the caller's range
// stays as it was.
bool ForEachMultipletMarker(BLOC& range, bool apply, const std::function<void(MPLTINFO*)>& change)
{
    BLOC whole(range);
    ExtendToMultiplets(whole);
    const StrandScope scope(whole);
    bool found = false;
    for (int s = 0; s < whole.StaveCount(); ++s) {
        if (!scope.Includes(s))
            continue;
        STATE walk = whole.Start();
        walk.SelectStrand(s);
        const int last = whole.End().StrandCellIndex(s);
        for (;;) {
            if (walk.AtMultipletBoundary()) {
                found = true;
                // A test run needs only one marker to know the answer.
                if (!apply)
                    return true;
                // A marker need not be the head item, so the whole item chain of the cell is
                // searched.
                for (CPT* node = walk.Cell(); node != nullptr; node = node->next) {
                    if (ItemIsMultipletStart(&node->item.word) || ItemIsMultipletEnd(&node->item.word))
                        change(&node->item.info);
                }
                // The bracket is placed at the end marker, when the start marker has already been
                // changed on the way.
                if (walk.AtMultipletEnd())
                    walk.PlaceMultipletBracket(true);
            }
            if (!StepWithinStrand(walk, last))
                break;
        }
    }
    return found;
}

bool ToggleMultipletFlags(BLOC& range, bool apply)
{
    // Each marker is toggled on its own; the two of a multiplet stay alike because the widened
    // range visits both.
    return ForEachMultipletMarker(range, apply, [](MPLTINFO* info) { MpltTogglePlacement(info); });
}

namespace {

int IsPitchedOrChord(const NOTE* word)
{
    return ItemIsNote(word) || ItemIsChordWord(word);
}

// The pitch (or chord) words of a cell without their durations and ties.
std::vector<std::uint32_t> PitchKey(const LNK* cell)
{
    std::vector<std::uint32_t> key;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        if (!IsPitchedOrChord(&node->item.word))
            continue;
        const std::uint32_t w = node->item.word.w;
        // Packs the degree, the octave from bit 3 and the accidental from bit 6: 3, 4 and 1 give 3
        // + 32 + 64 = 99. A chord word drops its low byte and sets the top bit, which keeps it
        // apart from a note.
        key.push_back(ItemIsNote(&node->item.word)
                ? (field::scl.Get(w) | field::oct.Get(w) << 3 | field::acc.Get(w) << 6)
                : (w & 0xFFFFFF00u) | 0x80000000u);
    }
    return key;
}

} // namespace

// Whether two cells hold the same music regardless of length: both ghost rests, both visible
// rests, or the same pitches and chords in the same item order.
bool CellSameContent(const LNK* cell, const LNK* other)
{
    if (cell == nullptr || other == nullptr)
        return false;
    if (CellHasGhostRest(cell) && CellHasGhostRest(other))
        return true;
    if (CellHasVisibleRest(cell) && CellHasVisibleRest(other))
        return true;
    const std::vector<std::uint32_t> a = PitchKey(cell);
    // Two cells without any pitch have equal empty keys, which must not count as the same content.
    return !a.empty() && a == PitchKey(other);
}

bool CellHasTiedNote(const LNK* cell)
{
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        if (IsPitchedOrChord(&node->item.word) && field::tie.Get(node->item.word.w) != 0)
            return true;
    }
    return false;
}

// Sets the range's end to the last note tied on from the start cell and returns the number of
// notes in the chain: 1 for an untied note, 0 when the start cell holds no note or chord symbol.
int SpanTieChain(BLOC& range)
{
    const LNK* first = range.Start().CellOffset() == 0 ? range.Start().Cell() : nullptr;
    if (first == nullptr || !CellHasNoteOrChordSymbol(first))
        return 0;
    range.Working() = range.Start();
    range.End() = range.Start();
    STATE walk = range.Start();
    int count = 1;
    for (;;) {
        const int index = walk.CellIndex();
        walk.StepForward(MoveCurrentStrandOnly);
        if (walk.CellIndex() == index || walk.Cell() == nullptr)
            break;
        const LNK* cell = walk.Cell();
        if (CellHasNoteOrChordSymbol(cell)) {
            // The tie bit is read from the later note, so a cell joins only if it carries a tie
            // itself and repeats the first cell's content.
            if (!CellSameContent(first, cell) || !CellHasTiedNote(cell))
                break;
            // The end moves only onto joined notes, so span markers after the last one stay
            // outside the chain.
            range.End() = walk;
            ++count;
            continue;
        }
        // Between the notes only cells made up entirely of span markers may lie; anything else
        // ends the chain.
        if (walk.AtEndOfPart() || !CellAllMatch(cell, ItemIsSpanMarker) || CellFindFirst(cell, ItemIsMarker) != 0)
            break;
    }
    return count;
}

// Rewrites a tie chain with the note lengths that StrandOfEmptyCells gives for the same stretch of
// the bar.
std::unique_ptr<Strand> RegroupTieChain(BLOC& range)
{
    STATE& start = range.Start();
    const STATE& end = range.End();
    const LNK* first = start.CellOffset() == 0 ? start.Cell() : nullptr;
    Strand* strand = start.CurrentItemCursor().GetStrand();
    if (first == nullptr || strand == nullptr || !CellHasNoteOrChordSymbol(first))
        return nullptr;
    const TIMESIG ts = start.TimeSignature();
    // Taken before the first note and after the last, so the two times enclose the whole sound of
    // the chain.
    const int from = start.CurrentTimeInBarAt(MoveBackward);
    const int to = end.CurrentTimeInBarAt(MoveForward);
    std::unique_ptr<Strand> pieces = StrandOfEmptyCells(LinkOf(range), ts, from, to, CellHasNote(first) != 0);
    if (!pieces)
        return nullptr;

    std::vector<int> own;
    std::vector<int> standard;
    for (int i = start.CellIndex(); i <= end.CellIndex(); ++i) {
        if (CellHasTimedItem(&strand->CellAt(i)))
            own.push_back(CellDuration(&strand->CellAt(i)));
    }
    int previous = from;
    for (int i = 1; i <= pieces->Count(); ++i) {
        // Each length is the distance between successive piece starts, and the last piece ends at
        // `to`. Pieces starting at 0 and 48 with `to` at 72 give 48 and 24.
        const int at = i < pieces->Count() ? from + StrandDurationBetween(*pieces, 0, i) : to;
        standard.push_back(at - previous);
        previous = at;
    }

    auto result = std::make_unique<Strand>(LinkOf(range), 6);
    // The lengths are already standard, so the cells are copied as they stand, including the
    // untimed ones between the notes.
    if (own == standard) {
        result->InsertCellsFrom(0, *strand, start.CellIndex(), end.CellIndex() - start.CellIndex() + 1);
        return result;
    }
    // The new notes no longer match the old positions, so the untimed cells of the chain are
    // gathered in front of them.
    for (int i = start.CellIndex() + 1; i <= end.CellIndex(); ++i) {
        const LNK& cell = strand->CellAt(i);
        if (!CellHasTimedItem(&cell))
            result->AppendCell(cell);
    }
    for (std::size_t i = 0; i < standard.size(); ++i) {
        LNK piece(i == 0 ? *first : Continuation(*first));
        CellSetTimedDurations(&piece, standard[i]);
        // Later pieces are tied to the one before; the first keeps the tie bit it had, which may
        // join it to a note before the chain.
        if (i > 0) {
            for (CPT* node = &piece; node != nullptr; node = node->next) {
                if (IsPitchedOrChord(&node->item.word))
                    node->item.word.w = field::tie.Set(node->item.word.w, 1);
            }
        }
        result->AppendCell(std::move(piece));
    }
    StrandRemoveDeadCells(*result);
    // Set after the dead cells are gone, since their removal can change which cell is first.
    result->CellAt(0).SetDuration(CellStoredDuration(first));
    StrandRetimeCells(*result, start.KeyAt(MoveBackward), 0, -1);
    return result;
}

// Copies the range's cells into a new strand, regrouping each tie chain on the way, and stops at a
// bar-level cell. Null when a chain cannot be regrouped and also when nothing would change.
std::unique_ptr<Strand> RegroupTiedNotes(BLOC& range)
{
    Strand* strand = range.Start().CurrentItemCursor().GetStrand();
    if (strand == nullptr)
        return nullptr;
    auto result = std::make_unique<Strand>(LinkOf(range), 6);
    const int first = range.Start().CellIndex();
    const int last = range.End().CellIndex();
    // SpanTieChain moves the working and end cursors, so it gets its own copy of the range.
    BLOC sub(range);
    STATE walk = range.Start();
    // Index of the last source cell taken over; it starts one before the range, meaning none.
    int covered = first - 1;
    while (walk.CellIndex() <= last && walk.Cell() != nullptr) {
        const LNK* cell = walk.Cell();
        if (CellHasNoteOrChordSymbol(cell)) {
            sub.Start() = walk;
            if (SpanTieChain(sub) > 0) {
                std::unique_ptr<Strand> chain = RegroupTieChain(sub);
                if (!chain)
                    return nullptr;
                result->InsertCellsFrom(result->Count(), *chain, 0, -1);
                // Jumps over the cells the chain replaced. A chain that begins inside the range is
                // taken whole, even if it ends after `last`.
                walk = sub.End();
            }
        } else if (CellFindFirst(cell, ItemIsBarLevel) != 0) {
            break;
        } else {
            result->AppendCell(*cell);
        }
        covered = walk.CellIndex();
        const int index = walk.CellIndex();
        walk.StepForward(MoveCurrentStrandOnly);
        if (walk.CellIndex() == index)
            break;
    }
    // Nothing to do when the result is the range's own cells.
    bool same = result->Count() == covered - first + 1;
    // Compares the head word, stored duration and item count of each cell; one difference is
    // enough to return the result.
    for (int i = 0; same && i < result->Count(); ++i) {
        const LNK& a = result->CellAt(i);
        const LNK& b = strand->CellAt(first + i);
        same = a.item.word.w == b.item.word.w && CellStoredDuration(&a) == CellStoredDuration(&b)
            && CellItemCount(&a) == CellItemCount(&b);
    }
    // The move is required: the conditional expression would otherwise have to copy a unique_ptr,
    // which does not compile.
    return same ? nullptr : std::move(result);
}
