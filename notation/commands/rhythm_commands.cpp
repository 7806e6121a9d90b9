#include "notation/commands/rhythm_commands.h"

#include "notation/commands/accidentals.h"
#include "notation/commands/chord_entry_commands.h"
#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/note_entry_commands.h"
#include "notation/commands/note_style_commands.h"
#include "notation/commands/whole_bar_commands.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/item_cursor.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/cursor/state.h"
#include "notation/cursor/strand_scope.h"
#include "notation/score/caret_position.h"
#include "notation/score/score.h"
#include "notation/formatting/multiplets.h"
#include "notation/formatting/range_clearing.h"
#include "notation/formatting/scoped_cells.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/formatting/stem_directions.h"
#include "notation/formatting/tie_formatting.h"
#include "notation/formatting/strand_runs.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/pitch.h"
#include "notation/model/cell_walks.h"
#include "notation/model/lnk.h"
#include "notation/model/strand.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kRhythmConvertToNote = 32799;
constexpr int kRhythmConvertToRest = 32800;
constexpr int kRhythmMerge = 32801;
constexpr int kRhythmSplitEvenly = 32802;
constexpr int kRhythmSplitLongShort = 32803;
constexpr int kRhythmSplitShortLong = 32804;
constexpr int kRhythmRemoveMultiplet = 32809;
constexpr int kRhythmPadWithRests = 32887;

EditResult RhythmBeep()
{
    return EditResult(false).SetBeep(true);
}

// Visits every cell the conversions act on: from the start cell (the next
// one when the start stands inside it) to the end cell of every strand in
// scope. `visit` returns whether the cell qualified; with `stopEarly` the
// walk ends at the first that did. Whether any did.
template<class Visit> bool RhythmVisitCells(const BLOC& range, bool stopEarly, Visit visit)
{
    bool any = false;
    const int startIndex = range.Start().CellIndex();
    const int startStrand = range.Start().CurrentStrand();
    ForEachScopedCell(range, [&](int strand, STATE& cursor) {
        const int first = strand == startStrand ? startIndex : range.Start().StrandCellIndex(strand);
        const int offset = strand == startStrand ? range.Start().CellOffset() : range.Start().StrandCellOffset(strand);
        if (offset != 0 && cursor.CellIndex() == first)
            return true;
        LNK* cell = cursor.Cell();
        if (cell != nullptr && visit(strand, cursor, cell)) {
            any = true;
            if (stopEarly)
                return false;
        }
        return true;
    });
    return any;
}

// Stems, ties, accidentals and the first spacing pass over the range; the
// beams stay as they are (they may have been set by hand).
void RhythmFormatKeepingBeams(BLOC& range)
{
    FormatEditedBarsKeepingBeams(range, RangeSnapshot(range));
}

// The range's bars (widened to whole bars) stemmed, their ties, accidentals
// and spacing redone and laid out again; the range comes back.
void RhythmFormatCells(EditView& view, BLOC& range, bool invalidate)
{
    const int line = range.Start().LineCounter();
    const RangeSnapshot before(range);
    range.Widen(2, 1);
    RhythmFormatKeepingBeams(range);
    int first = -1;
    const bool relaid = ReformatAfterEdit(view, range, &first);
    if (invalidate)
        InvalidateFromChange(view, range, relaid, first >= 0 ? std::min(first, line) : line);
    range.Restore(before);
}

// The cell index of the bar line (or start of part) at or before `index`, and
// of the bar line (or end of part) after it.
int RhythmBarStart(const Strand& strand, int index)
{
    for (int k = std::min(index, strand.Count() - 1); k > 0; --k)
        if (CellHasBarline(&strand.CellAt(k)) || CellHasStartOfPart(&strand.CellAt(k)))
            return k;
    return 0;
}

int RhythmBarClose(const Strand& strand, int index)
{
    for (int k = std::max(index + 1, 1); k < strand.Count(); ++k)
        if (CellHasBarline(&strand.CellAt(k)) || CellHasEndOfPart(&strand.CellAt(k)))
            return k;
    return strand.Count() - 1;
}

// After cells of one bar changed their durations or lost their items: the
// dead cells go, the bar's cells are timed again, the bar index and line table
// rebuilt, and the range set over the bar (start on its bar line, end on the
// closing one). Returns the bar start index.
int RhythmRetimeBar(BLOC& range, Score* score, int strandIndex, int index)
{
    Strand& strand = score->StrandAt(strandIndex);
    int barStart = RhythmBarStart(strand, index);
    StrandRemoveDeadCells(strand);
    barStart = std::min(barStart, strand.Count() - 1);
    const int close = RhythmBarClose(strand, barStart);
    STATE keyed(score, strandIndex);
    keyed.MoveToCell(barStart, 0);
    StrandRetimeCells(strand, keyed.KeyAt(MoveBackward), barStart, close);
    score->RebuildBarIndex(0);
    score->RebuildLineTable();
    STATE fresh(score, strandIndex);
    fresh.MoveToCell(barStart, 0);
    range.SetAllCursors(fresh);
    range.End().MoveToCell(close, MoveCurrentStrandOnly);
    return barStart;
}

// The caret put on a cell of its strand (clamped to the strand).
void RhythmCaretToCell(EditView& view, Score* score, int strandIndex, int cell)
{
    const Strand& strand = score->StrandAt(strandIndex);
    STATE at(score, strandIndex);
    at.MoveToCell(std::clamp(cell, 0, strand.Count() - 1), 0);
    CaretPosition place = view.CaretSavedPosition();
    place.strand = strandIndex;
    place.cell = at.CellIndex();
    place.offset = 0;
    view.CaretGoTo(place);
    view.CaretScrollIntoView();
    view.ResyncOtherViews();
}

// The index of the start-of-multiplet cell the cell lies in, or -1.
int RhythmEnclosingMultiplet(const Strand& strand, int index)
{
    for (int k = index; k > 0; --k) {
        const LNK* cell = &strand.CellAt(k);
        if (CellHasMultipletStart(cell))
            return k;
        if ((k != index && CellHasMultipletEnd(cell)) || CellHasBarline(cell) || CellHasStartOfPart(cell))
            return -1;
    }
    return -1;
}

// Cells that end the search for the neighbours of a merge: anything musical
// (notes, rests, grace notes, bar lines, signatures, multiplet boundaries)
// counts; texts, lyrics and placed symbols do not.
bool RhythmMergeStop(const LNK* cell)
{
    return CellHasTimedOrGrace(cell) || CellHasBarline(cell) || CellHasMultipletBoundary(cell)
        || CellHasSignatureChange(cell) || CellHasClefOrClefChange(cell) || CellHasStartOfPart(cell)
        || CellHasEndOfPart(cell) || CellHasTimeSignature(cell);
}

bool RhythmPitchless(const LNK* cell)
{
    return (CellFindFirst(cell, ItemIsNote) == 0) && (CellFindFirst(cell, ItemIsChordSymbol) == 0);
}

// The phrase mark of the merged cell from the roles of the two cells.
int RhythmMergedPhraseRole(int first, int second, bool firstNote, bool secondNote)
{
    if (first == 1)
        return (second == 2 && secondNote) ? 0 : 1;
    if (first == 2 && firstNote)
        return second == 1 ? 0 : 2;
    if (second == 1)
        return 1;
    if (second == 2 && secondNote)
        return 2;
    return 0;
}

// The last cell with a timed item before `index` in its bar, or -1.
// The note or rest after cell `index` loses the ties it carries from that
// cell's notes (over bar lines; up to the end of the part).
void RhythmClearTiesFrom(Strand& strand, int index)
{
    for (int k = index + 1; k < strand.Count(); ++k) {
        LNK* next = &strand.CellAt(k);
        if (CellHasEndOfPart(next) || CellHasNoteOrRest(next)) {
            if (CellHasNote(next))
                CellClearTies(next);
            return;
        }
    }
}

int RhythmTimedBefore(const Strand& strand, int index, bool overBarlines = false)
{
    for (int k = index - 1; k > 0; --k) {
        const LNK* cell = &strand.CellAt(k);
        if ((!overBarlines && CellHasBarline(cell)) || CellHasStartOfPart(cell))
            return -1;
        if ((CellFindFirst(cell, ItemHasDuration) != 0))
            return k;
    }
    return -1;
}

// Beams that cannot stand after a change of values: a crotchet or longer, or
// a note joined on to one, loses its join (cells from..to of the strand).
void RhythmClearImpossibleBeams(Strand& strand, int from, int to)
{
    const auto longNote = [](const LNK* cell) {
        const NOTE main = CellMainItemWord(cell);
        return ItemValue(&main) <= 3;
    };
    int previous = -1;
    for (int k = std::max(from, 1); k <= to && k < strand.Count(); ++k) {
        LNK* cell = &strand.CellAt(k);
        if (CellFindFirst(cell, ItemHasDuration) == 0)
            continue;
        if (longNote(cell)) {
            CellSetTjn(cell, 0);
            if (previous > 0)
                CellSetTjn(&strand.CellAt(previous), 0);
        }
        previous = k;
    }
}

// The merge itself on cells a < b of one strand; false (nothing changed) when
// the pair cannot merge.
bool RhythmMergeCells(Strand& strand, int a, int b, bool doIt)
{
    LNK* first = &strand.CellAt(a);
    LNK* second = &strand.CellAt(b);
    const bool timedA = (CellFindFirst(first, ItemHasDuration) != 0);
    const bool timedB = (CellFindFirst(second, ItemHasDuration) != 0);
    const bool graceA = !timedA && CellHasGrace(first);
    const bool graceB = !timedB && CellHasGrace(second);
    if (graceA && graceB) {
        if (!doIt)
            return true;
        const bool joined = CellTjn(second) != 0;
        ItemCursor clear(&strand, b);
        ClearItemCursorCell(clear);
        if (!joined)
            CellSetTjn(first, 0);
        return true;
    }
    if (!timedA || !timedB || CellHasGhostRest(first) || CellHasGhostRest(second))
        return false;
    const NOTE wordA = CellMainItemWord(first);
    const NOTE wordB = CellMainItemWord(second);
    if (ItemIsWholeBar(&wordA) || ItemIsWholeBar(&wordB))
        return false;
    NOTE merged = wordA;
    if (!ItemSetDuration(&merged, ItemDuration(&wordA) + ItemDuration(&wordB)))
        return false;
    if (!doIt)
        return true;

    const bool pitchlessA = RhythmPitchless(first);
    const bool pitchlessB = RhythmPitchless(second);
    const bool joinedB = CellTjn(second) != 0;
    // Ties are marked on the note where they end. The tie between the two
    // notes goes; the first note keeps the tie that leads into it, and the
    // next note keeps the one from the merged note. A rest swallowing a
    // note ends the tie that note led on to the next.
    CellClearTies(second);
    if (pitchlessA && !pitchlessB)
        RhythmClearTiesFrom(strand, b);
    // Beams: the merged note keeps the second one's join on; a crotchet or
    // longer takes no beam, nor does the note before it join into it.
    int joined = joinedB ? 1 : 0;
    const int before = RhythmTimedBefore(strand, a);
    if (pitchlessA && !pitchlessB && !joinedB && before > 0)
        CellSetTjn(&strand.CellAt(before), 0);
    if (!pitchlessA && ItemDuration(&merged) > 15) {
        joined = 0;
        if (before > 0)
            CellSetTjn(&strand.CellAt(before), 0);
    }
    const int role = RhythmMergedPhraseRole(CellPhraseRole(first), CellPhraseRole(second), !pitchlessA, !pitchlessB);

    ItemCursor clear(&strand, b);
    ClearItemCursorCell(clear);
    CellSetPhraseRole(second, 0);
    CellSetValueAndDotsOf(first, &merged);
    CellSetPhraseRole(first, role);
    CellSetTjn(first, joined);
    return true;
}

// The strand's multiplet that starts at `startCell` holds a single timed cell.
bool RhythmMultipletHasOneCell(const Strand& strand, int startCell)
{
    int timed = 0;
    for (int k = startCell + 1; k < strand.Count(); ++k) {
        const LNK* cell = &strand.CellAt(k);
        if (CellHasMultipletEnd(cell) || CellHasBarline(cell) || CellHasEndOfPart(cell))
            break;
        if ((CellFindFirst(cell, ItemHasDuration) != 0))
            ++timed;
    }
    return timed == 1;
}

// Every chord symbol of the strand from cell `from` to the end of its part is
// shown again as the symbols before it say (a repeat drawn as a slash or
// hidden only while the chord before it is the same).
void RhythmAdjustChordSymbolsFrom(Score* score, int strandIndex, int from)
{
    if (from >= score->StrandAt(strandIndex).Count())
        return;
    STATE at(score, strandIndex);
    at.MoveToCell(from, MoveCurrentStrandOnly);
    while (at.Cell() != nullptr) {
        for (CPT* node = at.Cell(); node != nullptr; node = node->next)
            if (ItemIsChordSymbolWord(&node->item.word))
                node->item = at.AdjustChordSymbol(node->item);
        const int index = at.CellIndex();
        if (at.AtEndOfPart())
            break;
        at.StepForward(MoveCurrentStrandOnly);
        if (at.CellIndex() == index)
            break;
    }
}

// The strands in the range's scope.
template<class Visit> void RhythmForEachScopedStrand(const BLOC& range, Visit visit)
{
    const StrandScope scope(range);
    for (int strand = 0; strand < range.StaveCount(); ++strand)
        if (scope.Includes(strand))
            visit(strand);
}

} // namespace

EditResult ConvertRestsToNotesOnRange(
    EditView& view, BLOC& range, bool invalidate, const NOTE* words, int count, bool ghost, bool visible)
{
    if (range.GetScore() == nullptr || words == nullptr || count <= 0)
        return RhythmBeep();
    const auto qualifies = [ghost, visible](const LNK* cell) {
        const NOTE main = CellMainItemWord(cell);
        if (ItemIsWholeBar(&main) || CellHasNote(cell))
            return false;
        return (ghost && CellHasGhostRest(cell)) || (visible && CellHasVisibleRest(cell));
    };
    if (!RhythmVisitCells(range, true, [&](int, STATE&, LNK* cell) { return qualifies(cell); }))
        return RhythmBeep();
    view.HideCaret();
    RhythmVisitCells(range, false, [&](int, STATE&, LNK* cell) {
        if (!qualifies(cell))
            return false;
        if (CellHasGhostRest(cell))
            CellGhostRestToNote(cell, &words[0]);
        else
            CellFillRest(cell, &words[0]);
        CellRemoveZombies(cell);
        const NOTE main = CellMainItemWord(cell);
        for (int i = 1; i < count; ++i) {
            ITM chordNote {};
            chordNote.word = words[i];
            ItemSetValueAndDots(&chordNote.word, ItemValue(&main), ItemDots(&main));
            CellAddItem(cell, chordNote);
        }
        if (count > 1)
            CellArrangeChordHeads(cell, true);
        if (ITM* item = CellItemAt(cell, 0); item != nullptr && ItemIsNote(&item->word))
            item->info.w1 = infofield::tLen.Set(item->info.w1, 7u);
        CellSetStemDirection(cell, 1);
        return true;
    });
    RhythmFormatCells(view, range, invalidate);
    view.ShowCaret();
    return EditResult(true);
}

EditResult ConvertRestsToChordSymbolsOnRange(EditView& view, BLOC& range, bool invalidate, NOTE chord, bool bold,
    bool ghost, bool shown, bool chordSymbols, bool adjust)
{
    if (range.GetScore() == nullptr || !ItemIsChordWord(&chord))
        return RhythmBeep();
    // The item the chord takes the place of: a hidden rest, else a shown rest
    // or rootless chord item, else a chord symbol.
    const auto placeOf = [ghost, shown, chordSymbols](LNK* cell) -> ITM* {
        const NOTE main = CellMainItemWord(cell);
        if (ItemIsWholeBar(&main) || CellHasNote(cell))
            return nullptr;
        for (CPT* node = cell; node != nullptr; node = node->next)
            if (ghost && ItemIsGhost(&node->item.word))
                return &node->item;
        for (CPT* node = cell; node != nullptr; node = node->next)
            if (shown && ItemIsVisibleRestLike(&node->item.word))
                return &node->item;
        for (CPT* node = cell; node != nullptr; node = node->next)
            if (chordSymbols && ItemIsChordSymbol(&node->item.word))
                return &node->item;
        return nullptr;
    };
    if (!RhythmVisitCells(range, true, [&](int, STATE&, LNK* cell) { return placeOf(cell) != nullptr; }))
        return RhythmBeep();
    const int line = range.Start().LineCounter();
    const RangeSnapshot before(range);
    view.HideCaret();
    RhythmVisitCells(range, false, [&](int, STATE& at, LNK* cell) {
        ITM* place = placeOf(cell);
        if (place == nullptr) {
            // A symbol left standing is shown again as the ones before it say.
            for (CPT* node = cell; node != nullptr; node = node->next)
                if (ItemIsChordSymbol(&node->item.word))
                    node->item = at.AdjustChordSymbol(node->item);
            return false;
        }
        NOTE word = chord;
        ItemSetValueAndDots(&word, ItemValue(&place->word), ItemDots(&place->word));
        word.w = field::tie.Set(word.w, 0u);
        word.w = field::tjn.Set(word.w, 0u);
        word.w = field::hid.Set(word.w, 0u);
        ITM made { word, ItemInfo {} };
        PlacedInfoMake(&made.info, 0, 0);
        SymbolInfoSetSStyle1(&made.info, bold ? 1 : 0);
        // Its name shows as the symbols before it in the bar say.
        *place = adjust ? at.AdjustChordSymbol(made) : made;
        return true;
    });
    // The symbols after the range follow the changed ones.
    RhythmForEachScopedStrand(range, [&](int strand) {
        RhythmAdjustChordSymbolsFrom(range.GetScore(), strand, range.End().StrandCellIndex(strand) + 1);
    });
    range.Widen(1, 1);
    SpacingPass1(range, true);
    int first = -1;
    const bool relaid = ReformatAfterEdit(view, range, &first);
    if (invalidate)
        InvalidateFromChange(view, range, relaid, first >= 0 ? std::min(first, line) : line);
    range.Restore(before);
    view.ShowCaret();
    view.ResyncOtherViews();
    return EditResult(true);
}

EditResult AddPitchesToChordsOnRange(EditView& view, BLOC& range, bool invalidate, const NOTE* words, int count)
{
    if (range.GetScore() == nullptr || words == nullptr || count <= 0)
        return RhythmBeep();
    const auto addAll = [words, count](STATE& at, bool apply) {
        if (at.CellOffset() != 0 || !at.HasPitchedNote())
            return false;
        const CLEF clef = at.ClefBeforeCell();
        const ValuePair key = at.KeyValue();
        bool took = false;
        for (int i = 0; i < count; ++i)
            took = AddStepToChord(at, ItemStaveStep(&words[i], clef, key), ItemAccidental(&words[i]), true, apply)
                || took;
        return took;
    };
    if (!RhythmVisitCells(range, true, [&](int, STATE& at, LNK*) { return addAll(at, false); }))
        return RhythmBeep();
    view.HideCaret();
    RhythmVisitCells(range, false, [&](int, STATE& at, LNK*) { return addAll(at, true); });
    RhythmFormatCells(view, range, invalidate);
    view.ShowCaret();
    return EditResult(true);
}

EditResult ConvertToRestsOnRange(EditView& view, BLOC& range, bool invalidate, bool ghost, bool notes)
{
    if (range.GetScore() == nullptr)
        return RhythmBeep();
    // A ghost whole-bar rest becomes a shown whole-bar rest; with the notes a
    // chord symbol becomes a rootless chord item.
    const auto qualifies = [ghost, notes](const LNK* cell) {
        if (notes && (CellHasNote(cell) || CellHasChordSymbol(cell)))
            return true;
        return ghost && CellHasGhostRest(cell);
    };
    if (!RhythmVisitCells(range, true, [&](int, STATE&, LNK* cell) { return qualifies(cell); }))
        return RhythmBeep();
    view.HideCaret();
    std::vector<std::pair<int, int>> symbolsGone; // strand, cell
    RhythmVisitCells(range, false, [&](int strand, STATE& cursor, LNK* cell) {
        if (!qualifies(cell))
            return false;
        if (notes && CellHasNote(cell)) {
            DeleteGraceNotesBack(cursor.StrandItemCursor(strand));
            // The rest ends the ties into the note and on from it.
            RhythmClearTiesFrom(range.GetScore()->StrandAt(strand), cursor.CellIndex());
            CellClearTies(cell);
            CellSetTjn(cell, 0);
            CellMakeRest(cell);
        } else if (notes && CellHasChordSymbol(cell)) {
            CellMakeRest(cell);
            symbolsGone.emplace_back(strand, cursor.CellIndex());
        } else {
            CellShowGhostRest(cell);
        }
        CellRemoveZombies(cell);
        return true;
    });
    // The symbols after a removed one are shown again as the ones before
    // them now say (a repeat of the removed chord no longer is one).
    int lastStrand = -1;
    for (const auto& [strand, cell] : symbolsGone)
        if (strand != lastStrand) {
            RhythmAdjustChordSymbolsFrom(range.GetScore(), strand, cell + 1);
            lastStrand = strand;
        }
    RhythmFormatCells(view, range, invalidate);
    RemoveZombiesInRange(view, range);
    view.ShowCaret();
    return EditResult(true);
}

EditResult ConvertToNoteCommand(EditView& view)
{
    STATE& caret = view.CaretCursor();
    if (view.EditDocument() == nullptr || caret.GetScore() == nullptr)
        return RhythmBeep();
    const bool block = view.IsBlockSelected();
    if (CaretOnChordStave(view)) {
        // On a chord-symbol stave the rests (and, without a block, the chord
        // symbol at the caret) take the chord set up for entry. On a symbol
        // drawn as a repeat the new chord is shown in full.
        const LNK* cell = caret.CellOffset() == 0 ? caret.Cell() : nullptr;
        const bool adjust = cell == nullptr || CellFindFirst(cell, ItemIsChordWordStyle2) == 0;
        const EditSnapshot snapshot = BeginEdit(view);
        EditResult result = ConvertRestsToChordSymbolsOnRange(view, view.Selection(), true, view.EntryChordWord(),
            view.EntryChordBold(), true, !block, !block, adjust);
        EndEdit(view, snapshot);
        return result;
    }
    const NOTE pitch = PitchWordAtCaret(caret, view.CaretSavedPosition().stepOffset);
    const EditSnapshot snapshot = BeginEdit(view);
    EditResult result = ConvertRestsToNotesOnRange(view, view.Selection(), true, &pitch, 1, true, !block);
    EndEdit(view, snapshot);
    return result;
}

EditResult ConvertToRestCommand(EditView& view)
{
    if (view.EditDocument() == nullptr || view.CaretCursor().GetScore() == nullptr)
        return RhythmBeep();
    const bool block = view.IsBlockSelected();
    const EditSnapshot snapshot = BeginEdit(view);
    EditResult result = ConvertToRestsOnRange(view, view.Selection(), true, true, !block);
    EndEdit(view, snapshot);
    return result;
}

EditResult PadWithRestsCommand(EditView& view)
{
    if (view.EditDocument() == nullptr || view.CaretCursor().GetScore() == nullptr)
        return RhythmBeep();
    const EditSnapshot snapshot = BeginEdit(view);
    BLOC& range = view.Selection();
    const RangeSnapshot before(range);
    range.Widen(2, 1);
    EditResult result = ConvertToRestsOnRange(view, range, true, true, false);
    range.Restore(before);
    EndEdit(view, snapshot);
    return result;
}

EditResult MergeNotesCommand(EditView& view)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    if (view.EditDocument() == nullptr || score == nullptr || view.IsBlockSelected())
        return RhythmBeep();
    const int strandIndex = caret.CurrentStrand();
    Strand& strand = score->StrandAt(strandIndex);
    const int here = caret.CellIndex();
    const LNK* hereCell = caret.Cell();
    if (hereCell == nullptr || (caret.CellOffset() == 0 && CellHasNoteOrRest(hereCell))
        || CellHasMultipletBoundary(hereCell))
        return RhythmBeep();
    // The cell at or before the caret and the next one, each the nearest
    // musical cell; both must hold notes, rests or grace notes.
    int a = here;
    if (caret.CellOffset() == 0 || caret.AtEndOfPart())
        --a;
    while (a > 0 && !RhythmMergeStop(&strand.CellAt(a)))
        --a;
    int b = here + 1;
    while (b < strand.Count() && !RhythmMergeStop(&strand.CellAt(b)))
        ++b;
    if (a <= 0 || b >= strand.Count() || a == b)
        return RhythmBeep();
    if (!RhythmMergeCells(strand, a, b, false))
        return RhythmBeep();

    view.HideCaret();
    const EditSnapshot snapshot = BeginEdit(view);
    BLOC& range = view.Selection();
    const int line = range.Start().LineCounter();
    RhythmMergeCells(strand, a, b, true);
    // A multiplet left with one timed cell becomes that note at its real length.
    const int multiplet = RhythmEnclosingMultiplet(strand, a);
    int caretCell = a;
    if (multiplet > 0 && RhythmMultipletHasOneCell(strand, multiplet)) {
        RemoveMultiplet(ItemCursor(&strand, multiplet));
        caretCell = multiplet;
    }
    // The grace notes leading into the merged note take its new value.
    ItemCursor(&strand, a).FormatGraceNotes();
    const std::uint32_t flags = range.Flags();
    range.ScopeCurrentStrandOnly();
    const int barStart = RhythmRetimeBar(range, score, strandIndex, a);
    RhythmClearImpossibleBeams(strand, barStart, RhythmBarClose(strand, barStart));
    range.SetFlagWord(flags);
    RhythmFormatKeepingBeams(range);
    int first = -1;
    const bool relaid = ReformatAfterEdit(view, range, &first);
    InvalidateFromChange(view, range, relaid, first >= 0 ? std::min(first, line) : line);
    // The caret on the merged cell (a multiplet's start marker went with it).
    STATE at(score, strandIndex);
    at.MoveToCell(std::min(caretCell, strand.Count() - 1), 0);
    if (!at.HasNoteOrRest())
        at.Seek(CellHasNoteOrRest, MoveForward | MoveInclusive | MoveCurrentStrandOnly);
    RhythmCaretToCell(view, score, strandIndex, at.CellIndex());
    EndEdit(view, snapshot);
    view.ShowCaret();
    return EditResult(true);
}

EditResult RemoveMultipletCommand(EditView& view)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    if (view.EditDocument() == nullptr || score == nullptr)
        return RhythmBeep();
    const bool block = view.IsBlockSelected();
    if (!block && caret.MultipletState() == 0 && !caret.AtMultipletStart())
        return RhythmBeep();
    view.HideCaret();
    const EditSnapshot snapshot = BeginEdit(view);
    BLOC& range = view.Selection();
    if (block && !range.AnyCellHasCode(0xF0000101u)) {
        EndEdit(view, snapshot);
        view.ShowCaret();
        return RhythmBeep();
    }
    const int line = range.Start().LineCounter();
    const int strandIndex = range.Start().CurrentStrand();
    const int startCell = range.Start().CellIndex();
    // Every strand in scope: the first cell of its range, to re-time its bars.
    std::vector<std::pair<int, int>> touched;
    const StrandScope scope(range);
    for (int s = 0; s < range.StaveCount(); ++s)
        if (scope.Includes(s))
            touched.emplace_back(s, range.Start().StrandCellIndex(s));
    const int lastCell = range.End().CellIndex();
    const int removed = RemoveMultiplets(range, false);
    EditResult result(removed > 0);
    if (removed > 0) {
        for (const auto& [s, from] : touched) {
            Strand& strand = score->StrandAt(s);
            StrandRemoveDeadCells(strand);
            const int barStart = RhythmBarStart(strand, std::min(from, strand.Count() - 1));
            const int close = std::min(
                RhythmBarClose(strand, std::max(barStart, std::min(lastCell, strand.Count() - 1))), strand.Count() - 1);
            STATE keyed(score, s);
            keyed.MoveToCell(barStart, 0);
            StrandRetimeCells(strand, keyed.KeyAt(MoveBackward), barStart, close);
            RhythmClearImpossibleBeams(strand, barStart, close);
        }
        score->RebuildBarIndex(0);
        score->RebuildLineTable();
        const Strand& own = score->StrandAt(strandIndex);
        const int barStart = RhythmBarStart(own, std::min(startCell, own.Count() - 1));
        STATE fresh(score, strandIndex);
        fresh.MoveToCell(barStart, 0);
        range.SetAllCursors(fresh);
        range.End().MoveToCell(RhythmBarClose(own, std::max(barStart, std::min(lastCell, own.Count() - 1))), 0);
        RhythmFormatKeepingBeams(range);
        int first = -1;
        const bool relaid = ReformatAfterEdit(view, range, &first);
        InvalidateFromChange(view, range, relaid, first >= 0 ? std::min(first, line) : line);
        // The caret on the note that replaced the caret's multiplet.
        STATE at(score, strandIndex);
        at.MoveToCell(std::min(startCell, own.Count() - 1), 0);
        if (!at.HasNoteOrRest())
            at.Seek(CellHasNoteOrRest, MoveBackward | MoveInclusive | MoveCurrentStrandOnly);
        RhythmCaretToCell(view, score, strandIndex, at.CellIndex());
    }
    EndEdit(view, snapshot);
    view.ShowCaret();
    return result;
}

EditResult SplitNoteCommand(EditView& view, int mode)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    if (view.EditDocument() == nullptr || score == nullptr || view.IsBlockSelected() || caret.CellOffset() != 0)
        return RhythmBeep();
    const LNK* cell = caret.Cell();
    if (cell != nullptr && CellFindFirst(cell, ItemHasDuration) == 0 && CellHasGrace(cell))
        return SplitGraceNoteCommand(view); // a grace note splits into two grace notes
    if (cell != nullptr && CellFindItem(cell, ItemIsRepeatBar) != nullptr)
        return WriteOutRepeatBarCommand(view); // a repeat sign becomes the bar it repeats
    if (cell == nullptr || (CellFindFirst(cell, ItemHasDuration) == 0) || CellHasGhostRest(cell))
        return RhythmBeep();
    view.HideCaret();
    const EditSnapshot snapshot = BeginEdit(view);
    BLOC& range = view.Selection();
    STATE& start = range.Start();
    const int line = start.LineCounter();
    const int strandIndex = start.CurrentStrand();
    const int index = start.CellIndex();
    const bool chordSymbol = CellHasChordSymbol(start.Cell()) != 0;
    const std::uint32_t flags = range.Flags();
    range.ScopeCurrentStrandOnly();
    EditResult result = RhythmBeep();
    if (std::unique_ptr<Strand> run = SplitNote(range, mode)) {
        result = ReplaceRangeWithStrand(range, *run);
        if (result.IsOk()) {
            // The grace notes leading into the split note follow its first part's value.
            ItemCursor(&score->StrandAt(strandIndex), index).FormatGraceNotes();
            FormatAfterRun(range, 0, chordSymbol);
        } else {
            result.SetBeep(true);
        }
    }
    range.SetFlagWord(flags);
    if (result.IsOk()) {
        int first = -1;
        const bool relaid = ReformatAfterEdit(view, range, &first);
        InvalidateFromChange(view, range, relaid, first >= 0 ? std::min(first, line) : line);
        RhythmCaretToCell(view, score, strandIndex, index);
    }
    EndEdit(view, snapshot);
    view.ShowCaret();
    return result;
}

EditCallback RhythmCommandCallback(int id)
{
    switch (id) {
    case kRhythmConvertToNote:
        return [](EditView& v) { return ConvertToNoteCommand(v); };
    case kRhythmConvertToRest:
        return [](EditView& v) { return ConvertToRestCommand(v); };
    case kRhythmPadWithRests:
        return [](EditView& v) { return PadWithRestsCommand(v); };
    case kRhythmMerge:
        return [](EditView& v) { return MergeNotesCommand(v); };
    case kRhythmRemoveMultiplet:
        return [](EditView& v) { return RemoveMultipletCommand(v); };
    case kRhythmSplitEvenly:
        return [](EditView& v) { return SplitNoteCommand(v, kSplitEvenly); };
    case kRhythmSplitShortLong:
        return [](EditView& v) { return SplitNoteCommand(v, kSplitShortLong); };
    case kRhythmSplitLongShort:
        return [](EditView& v) { return SplitNoteCommand(v, kSplitLongShort); };
    default:
        return {};
    }
}
