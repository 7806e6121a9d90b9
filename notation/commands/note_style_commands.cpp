/*
 * Applies ornaments, grace notes, note head styles, small notes, chord head sides, stem directions
 * and reiteration counts to the music at the caret or in the selected range. A command id becomes
 * a callback that opens an edit, tries the change with its apply flag off, and on refusal closes
 * the edit again, usually with a beep. Otherwise the selection and caret are saved, the caret is
 * hidden, the change is made, and the music is respaced where needed, laid out and repainted. The
 * edits share the view's selection, whose start, end and working cursor are moved by the passes,
 * so the saved range is restored between steps and at the end. An item index of zero or more
 * narrows an edit to one item of a single-cell selection; a negative one means the whole range.
 */
#include "notation/commands/note_style_commands.h"

#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/note_entry_commands.h"
#include "notation/cursor/accent_layout.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/item_handle.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/cursor/state.h"
#include "notation/cursor/strand_scope.h"
#include "notation/score/score.h"
#include "notation/formatting/range_context.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/formatting/stem_directions.h"
#include "notation/formatting/strand_wholes.h"
#include "notation/formatting/tie_formatting.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/model/strand.h"

#include <algorithm>
#include <functional>

namespace {

// Visits the cells of the range (see the header) with the working cursor
// on each, strand by strand; a visit returning true ends the walk. The
// strand that was current is selected again. Whether a visit ended it.
template<class Visit> bool NsWalkCells(BLOC& range, Visit visit)
{
    // Start and end are read again after each strand is selected, so the bounds belong to the
    // strand being walked. The walk uses the range's own working cursor, so a visit must not rely
    // on a position stored there before, and a visit that moves the cursor changes where the walk
    // goes on.
    StrandScopeGuard guard(&range);
    bool stopped = false;
    const int n = range.StaveCount();
    for (int strand = 0; strand < n && !stopped; ++strand) {
        if (!guard.Includes(strand))
            continue;
        range.SelectStrand(strand);
        STATE& w = range.Working();
        w = range.Start();
        const int last = range.End().CellIndex();
        // A start inside a cell's time does not include that cell: the walk begins with the next
        // one.
        if (w.CellOffset() > 0)
            w.StepForward(0);
        while (!w.AtEndOfPart() && w.CellIndex() <= last) {
            if (visit(w)) {
                stopped = true;
                break;
            }
            const int index = w.CellIndex();
            w.StepForward(0);
            // A step that leaves the cell index unchanged would repeat the same visit forever, so
            // it ends this strand.
            if (w.CellIndex() == index)
                break;
        }
    }
    guard.RestoreStrand();
    range.RewindWorking();
    return stopped;
}

// The item the index names in the range's start cell, when the range is
// that one cell.
ITM* NsNamedItem(BLOC& range, int itemIndex)
{
    // An index given with a range of more than one position yields null. Callers then fail instead
    // of falling back to the whole range.
    if (itemIndex < 0 || !STATE::SamePosition(range.Start(), range.End()))
        return nullptr;
    LNK* cell = range.Start().Cell();
    return cell != nullptr ? CellItemAt(cell, itemIndex) : nullptr;
}

int NsValue(const NOTE* w) { return static_cast<int>(field::typ.Get(w->w)); }

// Null is accepted so that the result of NsNamedItem can be tested directly.
bool NsIsNoteOrRest(const ITM* item) { return item != nullptr && ItemIsNoteOrRest(&item->word); }

// The changed stretch spaced, laid out and repainted; the caret goes back.
void NsRelayout(EditView& view, BLOC& range, const RangeSnapshot& snapshot, const CaretPosition& caret, bool spacing)
{
    // The line is read before spacing and layout, which may move the range or renumber lines. It
    // is the fallback start of the repaint when the layout reports no first line.
    const int line = range.Start().LineCounter();
    if (spacing) {
        // Spacing works on a widened copy over all strands, because cells that sound together in
        // other strands share the horizontal space. The selection itself is not widened.
        BLOC wide(range);
        WidenOneUnit(wide);
        wide.Widen(1, 1);
        wide.ScopeAllStrands();
        SpacingPass1(wide, true);
    }
    range.Restore(snapshot);
    int first = -1;
    const bool changed = ReformatAfterEdit(view, range, &first);
    // The repaint starts at the earlier of the two lines: with a first changed line of 3 and an
    // edited line of 5 it starts at 3, and with -1 reported it starts at 5.
    InvalidateFromChange(view, range, changed, first >= 0 ? std::min(first, line) : line);
    range.Restore(snapshot);
    view.CaretGoTo(caret);
    view.ShowCaret();
    view.ResyncOtherViews();
}

// A range edit run twice: as a check on a copy of the selection (a refusal
// beeps and changes nothing), then for real, and the music laid out again.
EditResult NsCheckedRangeEdit(
    EditView& view, const EditSnapshot& edit, bool spacing, const std::function<EditResult(BLOC&, bool)>& op)
{
    // The operation must honour its flag, since it is called with false on the copy and then with
    // true on the selection. The edit opened by the caller is closed here on both paths, so
    // callers must not close it again.
    BLOC& range = view.Selection();
    {
        BLOC probe(range);
        if (!op(probe, false).IsOk()) {
            EndEdit(view, edit);
            return EditResult(false).SetBeep(true);
        }
    }
    // Saved only after the check has passed and before the operation runs, so that NsRelayout can
    // put the range back where the user had it.
    const RangeSnapshot snapshot(range);
    const CaretPosition caret = view.CaretSavedPosition();
    view.HideCaret();
    EditResult result = op(range, true);
    NsRelayout(view, range, snapshot, caret, spacing);
    EndEdit(view, edit);
    return result;
}

// ---- Grace notes ------------------------------------------------------------------------

bool NsGraceCellAt(Strand& strand, int index)
{
    // Indexes outside the strand answer false, which lets callers probe index - 1 or index + 1 at
    // the strand's ends without a check of their own.
    return index >= 0 && index < strand.Count() && CellHasGrace(&strand.CellAt(index)) != 0;
}

const ITM* NsFirstGrace(const LNK* cell) { return CellFindItem(cell, ItemIsGrace); }

// The defaults stand for no neighbouring grace note. A style of 2 marks an appoggiatura; other
// styles are the grace note's own sty3.
struct NsGraceLook {
    int typ = 0;
    int value = 1;
    int style = 0;
};

// The grace group next to the cell at index (the cell itself, else the cell
// before it): a plain grace note gives its value, group value and `sty3`;
// an appoggiatura its value, group value and style 2.
NsGraceLook NsGraceStyle(Strand& strand, int index)
{
    NsGraceLook look;
    // The cell itself wins over the one before it. With graces in cells 4 and 5, index 5 reads
    // cell 5, and index 6, holding a plain note, also reads cell 5.
    int at = NsGraceCellAt(strand, index) ? index : (NsGraceCellAt(strand, index - 1) ? index - 1 : -1);
    if (at < 0)
        return look;
    const ITM* g = NsFirstGrace(&strand.CellAt(at));
    look.typ = NsValue(&g->word);
    look.value = GracePlayDuration(&g->word);
    look.style = ItemInfoSty1(&g->info) != 0 ? 2 : ItemInfoSty3(&g->info);
    return look;
}

// A new grace cell before the working cursor's cell, or, on a grace cell,
// its grace note re-pitched (an appoggiatura met by an acciaccatura turns
// into one); the group regrouped.
bool NsInsertGraceItem(BLOC& range, const ITM& item, bool apply)
{
    if (!apply)
        return true;
    STATE& start = range.Start();
    Score* score = start.GetScore();
    Strand& strand = score->StrandAt(start.CurrentStrand());
    if (start.CellOffset() == 0 && start.HasGrace()) {
        // Only the first grace note with the same sty3 as the new item is changed. It takes over
        // step, octave and alteration and keeps its own value, and no cell is added, so the range
        // needs no repositioning.
        const int sty3 = ItemInfoSty3(&item.info);
        for (CPT* node = start.Cell(); node != nullptr; node = node->next) {
            ITM& g = node->item;
            if (!ItemIsGrace(&g.word) || ItemInfoSty3(&g.info) != sty3)
                continue;
            if (sty3 == 0 && ItemInfoSty1(&g.info) != 0 && NsValue(&item.word) == 0) {
                GraceMakeAcciaccatura(&g);
            } else {
                g.word.w = field::scl.Set(g.word.w, field::scl.Get(item.word.w));
                g.word.w = field::oct.Set(g.word.w, field::oct.Get(item.word.w));
                g.word.w = field::acc.Set(g.word.w, field::acc.Get(item.word.w));
            }
            break;
        }
        return true;
    }
    STATE& w = range.Working();
    // The new cell shifts the cell indexes after it, so the end is remembered as a time and found
    // again from the new cell.
    const int endTime = range.End().TimePosition();
    // A nonzero sty3 puts the cell after the cursor's position, zero puts it before.
    const int direction = ItemInfoSty3(&item.info) != 0 ? MoveForward : MoveBackward;
    w.InsertCellItems(direction, item, MoveCurrentStrandOnly);
    // The working cursor stands on the new cell.
    const int inserted = w.CellIndex();
    range.Start() = w;
    range.End() = w;
    range.End().MoveToTime(endTime, MoveCurrentStrandOnly);
    return StrandRegroupGraces(strand, inserted);
}

ITM NsGraceItem(const NOTE& entry, int typ, int value, int style, bool appoggiatura)
{
    // The entry note supplies the pitch only; value, dot, ties and kind are overwritten, since a
    // dot or tie left from the entry note would otherwise be carried into the grace note. The info
    // is built afresh, with sty3 set only for style 1 and sty1 only for an appoggiatura.
    ITM item;
    item.word = entry;
    item.word.w = field::typ.Set(item.word.w, static_cast<std::uint32_t>(typ));
    item.word.w = field::dot.Set(item.word.w, 0);
    item.word.w = field::tie.Set(item.word.w, 0);
    item.word.w = field::tjn.Set(item.word.w, 0);
    item.word.w = field::ctg.Set(item.word.w, kKindGrace);
    GraceSetPlayDuration(&item.word, value);
    item.info = ItemInfo {};
    item.info.w1 = 0;
    item.info.w1 = infofield::tDrn.Set(item.info.w1, 0);
    item.info.w1 = infofield::tLen.Set(item.info.w1, 5);
    item.info.w1 = infofield::sty3.Set(item.info.w1, style == 1 ? 1u : 0u);
    item.info.w1 = infofield::sty1.Set(item.info.w1, appoggiatura ? 1u : 0u);
    return item;
}

EditResult NsInsertAcciaccatura(BLOC& range, const NOTE& entry, bool apply)
{
    // There is no place an acciaccatura refuses, so the check succeeds at once and leaves the
    // range alone.
    if (!apply)
        return EditResult(true);
    STATE& start = range.Start();
    Strand& strand = start.GetScore()->StrandAt(start.CurrentStrand());
    // From inside a cell's time the grace note goes before the next cell, not before the one the
    // cursor is in.
    if (start.CellOffset() != 0)
        start.StepForward(0);
    // NsInsertGraceItem inserts at the working cursor without setting it first, so this must come
    // after the start has moved.
    range.RewindWorking();
    range.End() = start;
    NsGraceLook look = NsGraceStyle(strand, start.CellIndex());
    // An acciaccatura next to an appoggiatura does not copy its look: it gets typ 5, group value 1
    // and style 0 instead.
    if (look.style == 2)
        look = NsGraceLook { 5, 1, 0 };
    const ITM item = NsGraceItem(entry, look.typ, look.value, look.style, false);
    return EditResult(NsInsertGraceItem(range, item, true));
}

// Where an appoggiatura goes from the cursor: false when it cannot; the
// index of a grace cell to turn into one (-1 for none) and of the main note.
bool NsAppoggiaturaPlace(const STATE& at, int* turn, int* main)
{
    *turn = -1;
    *main = -1;
    // The main note is searched forward first, then the cells before it are scanned backward for a
    // grace cell. On a false return the turn index may already be set, so callers must look at the
    // result before using either index.
    Strand& strand = at.GetScore()->StrandAt(at.CurrentStrand());
    int from = at.CellIndex();
    if (at.CellOffset() == 0) {
        if (at.HasGraceWithSty1())
            return false;
        if (at.HasGrace()) {
            *turn = from;
        } else if (at.HasNoteOrRest() || at.HasNoteOrChordSymbol() || at.AtEndOfPart()) {
            return false;
        }
    }
    // The main note: the next note or rest cell, before any bar line (an
    // extra one too).
    int m = from + 1;
    for (; m < strand.Count(); ++m) {
        const LNK* cell = &strand.CellAt(m);
        if (CellHasBarline(cell) || CellHasEndOfPart(cell))
            return false;
        if (CellHasNoteOrRest(cell))
            break;
    }
    // The search stops at a rest as well as at a note, but a rest cannot be the main note and
    // refuses the edit.
    if (m >= strand.Count() || !CellHasNote(&strand.CellAt(m)))
        return false;
    // At most one grace cell, not an appoggiatura, between it and the music
    // before it.
    int graces = 0;
    // The backward scan also finds a grace cell the cursor is not on. With the cursor inside note
    // cell 4, a grace in cell 5 and a note in cell 6, the main note is 6 and cell 5 is the one to
    // turn. A second grace between them would refuse.
    for (int c = m - 1; c > 0; --c) {
        const LNK* cell = &strand.CellAt(c);
        if (CellHasNoteOrRest(cell) || CellHasBarline(cell) || CellHasStartOfPart(cell))
            break;
        if (!CellHasGrace(cell))
            continue;
        if (++graces > 1 || CellHasGraceWithSty1(cell))
            return false;
        *turn = c;
    }
    *main = m;
    return true;
}

EditResult NsInsertAppoggiatura(BLOC& range, const NOTE& entry, bool apply)
{
    // All refusals come before the apply test, so the dry run and the real run answer alike and a
    // refusal leaves the music unchanged.
    STATE& start = range.Start();
    int turn = -1;
    int main = -1;
    if (!NsAppoggiaturaPlace(start, &turn, &main))
        return EditResult(false);
    Strand& strand = start.GetScore()->StrandAt(start.CurrentStrand());
    const ITM* head = CellFindItem(&strand.CellAt(main), ItemIsNote);
    // The appoggiatura gets a typ one above the main note's, so 6 is the highest main value
    // accepted: typ 2 gives 3, typ 6 gives 7, and 7 is refused.
    if (head == nullptr || NsValue(&head->word) > 6)
        return EditResult(false);
    if (!apply)
        return EditResult(true);
    const int typ = NsValue(&head->word) + 1;
    if (turn >= 0) {
        // The value word comes from the main note with its dot cleared, not from the entry note.
        // No cell is added on this path, so the cell indexes and the range stay valid.
        NOTE value = head->word;
        value.w = field::typ.Set(value.w, static_cast<std::uint32_t>(typ));
        value.w = field::dot.Set(value.w, 0);
        CellMakeAppoggiaturas(&strand.CellAt(turn), &value);
        // The main note carries the tie (drawn as the appoggiatura's slur).
        CellApplyTieCode(&strand.CellAt(main), 1);
        return EditResult(true);
    }
    STATE& w = range.Working();
    w = start;
    // Inserting backward from the main note puts the new cell directly before it, whatever other
    // cells lie between the cursor and that note.
    w.MoveToCell(main, MoveCurrentStrandOnly);
    const ITM item = NsGraceItem(entry, typ, 1, 0, true);
    const int endTime = range.End().TimePosition();
    w.InsertCellItems(MoveBackward, item, MoveCurrentStrandOnly);
    range.Start() = w;
    range.End() = w;
    range.End().MoveToTime(endTime, MoveCurrentStrandOnly);
    const bool grouped = StrandRegroupGraces(strand, w.CellIndex());
    // The working cursor stands on the new grace cell, so the next index is the main note. The tie
    // code is applied only when the regrouping worked and that cell really holds a note.
    if (grouped && w.CellIndex() + 1 < strand.Count() && CellHasNote(&strand.CellAt(w.CellIndex() + 1)))
        CellApplyTieCode(&strand.CellAt(w.CellIndex() + 1), 1);
    return EditResult(grouped);
}

// ---- View commands ---------------------------------------------------------------------

EditResult NsOrnamentCommand(EditView& view, int type)
{
    const EditSnapshot edit = BeginEdit(view);
    BLOC& range = view.Selection();
    EditResult result(false);
    {
        // The check needs only a copy of the start cursor, since an ornament goes on the one cell
        // there; the rest of a longer selection is not touched.
        STATE probe = range.Start();
        if (!PutOrnament(probe, type, false)) {
            EndEdit(view, edit);
            return EditResult(false).SetBeep(true);
        }
    }
    const RangeSnapshot snapshot(range);
    const CaretPosition caret = view.CaretSavedPosition();
    view.HideCaret();
    result = EditResult(PutOrnament(range.Start(), type, true));
    NsRelayout(view, range, snapshot, caret, true);
    EndEdit(view, edit);
    return result;
}

// After a grace cell went in (or changed): the caret kept on its note, the
// bars around respaced and their stems set, the lines laid out again.
EditResult NsFinishGraceEdit(EditView& view, const EditSnapshot& edit, BLOC& range, const RangeSnapshot& snapshot,
    const CaretPosition& caret, int strandIndex, int cellsBefore, EditResult result)
{
    // A new grace cell before the caret's note keeps the caret on the note.
    const int added = range.GetScore()->StrandAt(strandIndex).Count() - cellsBefore;
    CaretPosition caretAfter = caret;
    if (added > 0 && caret.strand == strandIndex && caret.cell >= range.Start().CellIndex())
        caretAfter.cell += added;
    {
        BLOC bars(range);
        bars.Widen(2, 1);
        bars.ScopeAllStrands();
        // The spacing pass may move the range it is given, so the widened bars are saved and
        // restored for the stem pass to cover the same stretch.
        const RangeSnapshot wide(bars);
        SpacingPass1(bars, true);
        bars.Restore(wide);
        SetStemDirections(bars, kStemGraceNotes | kStemRuleKeep, true);
    }
    int first = -1;
    const bool changed = ReformatAfterEdit(view, range, &first);
    InvalidateFromChange(view, range, changed, first);
    range.Restore(snapshot);
    view.CaretGoTo(caretAfter);
    view.ShowCaret();
    view.ResyncOtherViews();
    EndEdit(view, edit);
    return result;
}

EditResult NsGraceCommand(EditView& view, bool appoggiatura)
{
    // Done before the check, so the entry note takes the caret's pitch even when the grace note is
    // then refused.
    const NOTE entry = EntryItemAtCaret(view, false);
    const EditSnapshot edit = BeginEdit(view);
    BLOC& range = view.Selection();
    {
        BLOC probe(range);
        const EditResult dry = appoggiatura ? NsInsertAppoggiatura(probe, entry, false)
                                            : NsInsertAcciaccatura(probe, entry, false);
        if (!dry.IsOk()) {
            EndEdit(view, edit);
            return EditResult(false).SetBeep(true);
        }
    }
    const RangeSnapshot snapshot(range);
    const CaretPosition caret = view.CaretSavedPosition();
    view.HideCaret();
    // Strand and cell count are taken before the edit, because NsFinishGraceEdit works out the
    // caret's shift from the difference.
    const int strandIndex = range.Start().CurrentStrand();
    const int cellsBefore = range.GetScore()->StrandAt(strandIndex).Count();
    EditResult result = appoggiatura ? NsInsertAppoggiatura(range, entry, true)
                                     : NsInsertAcciaccatura(range, entry, true);
    return NsFinishGraceEdit(view, edit, range, snapshot, caret, strandIndex, cellsBefore, result);
}

// The grace note at the caret split in two: a copy of its cell's first
// grace note goes in just before it, and the group is made whole again.
EditResult NsSplitGraceCommand(EditView& view)
{
    const EditSnapshot edit = BeginEdit(view);
    BLOC& range = view.Selection();
    STATE& start = range.Start();
    const ITM* grace = start.CellOffset() == 0 ? NsFirstGrace(start.Cell()) : nullptr;
    // A cell that also holds an item with a duration is refused: only a cell of its own can be
    // split as a grace note.
    if (grace == nullptr || CellFindFirst(start.Cell(), ItemHasDuration) != 0) {
        EndEdit(view, edit);
        return EditResult(false).SetBeep(true);
    }
    // Copied by value, because the pointer leads into the cell and the insertion below may change
    // the strand's storage.
    const ITM copy = *grace;
    range.ScopeCurrentStrandOnly();
    const RangeSnapshot snapshot(range);
    const CaretPosition caret = view.CaretSavedPosition();
    view.HideCaret();
    const int strandIndex = start.CurrentStrand();
    Strand& strand = range.GetScore()->StrandAt(strandIndex);
    const int cellsBefore = strand.Count();
    STATE& w = range.Working();
    w = start;
    w.InsertCellItems(MoveBackward, copy, MoveCurrentStrandOnly);
    const EditResult result(StrandRegroupGraces(strand, w.CellIndex()));
    return NsFinishGraceEdit(view, edit, range, snapshot, caret, strandIndex, cellsBefore, result);
}

EditResult NsNoteHeadsCommand(EditView& view, int style)
{
    const EditSnapshot edit = BeginEdit(view);
    return NsCheckedRangeEdit(view, edit, false,
        [&](BLOC& range, bool doIt) { return SetNoteHeads(range, edit.displayWord, style, doIt); });
}

EditResult NsCueCommand(EditView& view, int word)
{
    const EditSnapshot edit = BeginEdit(view);
    BLOC& range = view.Selection();
    // CueState gives 0 for no notes or rests, 1 for all small, 2 for none small and 3 for a
    // mixture. The word 0x10000 asks for a toggle: state 1 turns small notes off, while 2 and 3
    // turn them on. A mixed range thus becomes all small first, and the next toggle makes it all
    // normal.
    const int state = CueState(range, edit.displayWord);
    if (state == 0) {
        EndEdit(view, edit);
        return EditResult(false);
    }
    const int flag = word == 0x10000 ? (state == 1 ? 0 : 1) : word;
    return NsCheckedRangeEdit(view, edit, false,
        [&](BLOC& target, bool doIt) { return SetCue(target, edit.displayWord, flag, doIt); });
}

EditResult NsFlipCommand(EditView& view)
{
    const EditSnapshot edit = BeginEdit(view);
    BLOC& range = view.Selection();
    int index = edit.displayWord;
    const LNK* cell = range.Start().Cell();
    // Without a named item, a single cell with exactly one pitched item is treated as if that item
    // were named. A chord of three gives a count of 3, so the index goes back to -1 and the chord
    // is arranged as a whole.
    if (index < 0 && cell != nullptr && STATE::SamePosition(range.Start(), range.End())) {
        int pitched = 0;
        for (int k = 0; k < CellItemCount(cell); ++k) {
            const ITM* item = CellItemAt(cell, k);
            if (item != nullptr && ItemIsPitched(&item->word)) {
                ++pitched;
                index = k;
            }
        }
        if (pitched != 1)
            index = -1;
    }
    const RangeSnapshot snapshot(range);
    const CaretPosition caret = view.CaretSavedPosition();
    EditResult result(false);
    if (index >= 0) {
        STATE probe = range.Start();
        if (!probe.FlipNoteHead(index, false)) {
            EndEdit(view, edit);
            return EditResult(false).SetBeep(true);
        }
        view.HideCaret();
        result = EditResult(range.Start().FlipNoteHead(index, true));
    } else {
        BLOC probe(range);
        BLOC spacing(range);
        WidenOneUnit(spacing);
        spacing.ScopeAllStrands();
        // Refused only when neither the chord arrangement nor the spacing would change anything.
        // Both are tried on copies, because they move the cursors of the range they work on.
        if (!ArrangeRangeChords(probe, false) && SpacingPass1(spacing, false) == 0) {
            EndEdit(view, edit);
            return EditResult(false).SetBeep(true);
        }
        view.HideCaret();
        ArrangeRangeChords(range, true);
        result = EditResult(true);
    }
    // NsRelayout reads the line from the range's start, so the range has to be back in place
    // first.
    range.Restore(snapshot);
    NsRelayout(view, range, snapshot, caret, true);
    view.SendViewHint(kHintRepaintFromLine, 0, true);
    EndEdit(view, edit);
    return result;
}

EditResult NsStemCommand(EditView& view, bool invert, bool bars)
{
    const EditSnapshot edit = BeginEdit(view);
    BLOC& range = view.Selection();
    // The selection is widened before the target is chosen and the snapshot taken, so the whole
    // bars are also what stays selected afterwards.
    if (bars) {
        ExtendToWholeBars(range, true, true);
        range.RewindWorking();
    }
    int rule = kStemRuleDefault;
    if (invert) {
        const int target = StemTarget(range, edit.displayWord);
        // A target of 0 means ordinary notes, which says nothing about whether there are any, so
        // the range is also searched for one.
        if (target == 0 && !range.AnyCell(ItemIsNote)) {
            EndEdit(view, edit);
            return EditResult(false).SetBeep(true);
        }
        if (target != 0) {
            // The ends move onto the grace cells around them.
            Strand& strand = range.GetScore()->StrandAt(range.Start().CurrentStrand());
            int a = range.Start().CellIndex();
            int b = range.End().CellIndex();
            // A grace group is inverted as a whole. With graces in cells 3 to 5 and only cell 4
            // selected, the ends move to 3 and 5. If either end is not on a grace cell, both stay
            // where they are.
            if (NsGraceCellAt(strand, a) && NsGraceCellAt(strand, b)) {
                while (NsGraceCellAt(strand, a - 1))
                    --a;
                while (NsGraceCellAt(strand, b + 1))
                    ++b;
                range.Start().MoveToCell(a, MoveCurrentStrandOnly);
                range.End().MoveToCell(b, MoveCurrentStrandOnly);
                range.RewindWorking();
            }
        } else {
            range.AdjustEnds(0);
        }
        rule = target | kStemRuleInvert;
    } else {
        BLOC probe(range);
        if (!SetStemDirections(probe, rule, false)) {
            EndEdit(view, edit);
            return EditResult(false).SetBeep(true);
        }
        range.AdjustEnds(0);
    }
    const RangeSnapshot snapshot(range);
    const CaretPosition caret = view.CaretSavedPosition();
    view.HideCaret();
    const EditResult result(SetStemDirections(range, rule, true));
    range.Restore(snapshot);
    {
        // Ties are redone after the stems have their new directions, on a widened copy so that
        // ties reaching past the selection are included.
        BLOC wide(range);
        wide.Widen(2, 1);
        FormatTies(wide, 0);
    }
    range.Restore(snapshot);
    NsRelayout(view, range, snapshot, caret, true);
    view.SendViewHint(kHintRepaintFromLine, 0, true);
    EndEdit(view, edit);
    return result;
}

EditResult NsReiterationCommand(EditView& view, int count)
{
    const EditSnapshot edit = BeginEdit(view);
    return NsCheckedRangeEdit(
        view, edit, true, [count](BLOC& range, bool doIt) { return SetReiteration(range, count, doIt); });
}

} // namespace

NOTE OrnamentWordMake(int type)
{
    NOTE word(0);
    word.w = field::ctg.Set(field::orn.Set(0, static_cast<std::uint32_t>(type)), kKindOrnament);
    return word;
}

int OrnamentHeight(const STATE& at)
{
    // The height is twice the distance from the top of the marks to the stave's middle line. A
    // note at step 2 with a top offset of -5 gives 2 * (2 + 5) = 14. A main item that is not a
    // note counts as step 0, and a position without an item gives 0.
    ItemHandle main = at.MakeState();
    if (!main.ref.IsValid())
        return 0;
    main.ref.ToMainItem();
    const NOTE* w = main.ref.Word();
    const int step = w != nullptr && ItemIsNote(w) ? main.StaveStep() : 0;
    // The top of the mark stack is a stave-step offset above the note
    // (negative); placed heights count half steps.
    const int top = AccentLayout::FromItem(main, 1).Extent(1, 1);
    return 2 * (step - top);
}

bool PutOrnament(STATE& at, int type, bool apply)
{
    // The cursor must stand on the cell itself, not inside its time, and the cell must hold a
    // pitched note. The dry run checks just that and adds nothing.
    LNK* cell = at.Cell();
    if (cell == nullptr || at.CellOffset() != 0 || !at.HasPitchedNote())
        return false;
    if (!apply)
        return true;
    // A cell keeps one ornament: an existing one gets a new word, while its info, and so its
    // placement, stays as it was.
    if (ITM* old = CellFindItem(cell, ItemIsOrnament)) {
        old->word = OrnamentWordMake(type);
        return true;
    }
    ITM item { OrnamentWordMake(type), ItemInfo {} };
    PlacedInfoMake(&item.info, 0, 0);
    // The height is measured while the new ornament is not yet in the cell, so it cannot count
    // itself among the marks, and is written after the placement info has been set up.
    InfoSetHighHalf(&item.info, OrnamentHeight(at));
    CellAddItem(cell, item);
    return true;
}

EditResult InsertGraceNote(BLOC& range, const NOTE& entry, bool appoggiatura, bool apply)
{
    // The helpers use the score without testing it, so a range without one is refused here.
    if (range.GetScore() == nullptr)
        return EditResult(false);
    return appoggiatura ? NsInsertAppoggiatura(range, entry, apply) : NsInsertAcciaccatura(range, entry, apply);
}

EditResult SetNoteHeads(BLOC& range, int itemIndex, int style, bool apply)
{
    // A named item that is not a note or rest, or an index used with a longer range, fails.
    // Success means that something could take the style, not that its style was different before.
    if (itemIndex >= 0) {
        ITM* item = NsNamedItem(range, itemIndex);
        if (!NsIsNoteOrRest(item))
            return EditResult(false);
        if (apply)
            ItemInfoSetSty2(&item->info, style);
        return EditResult(true);
    }
    bool any = false;
    NsWalkCells(range, [&](STATE& w) {
        if (!w.HasNoteOrRest())
            return false;
        any = true;
        // The check ends the walk at the first note or rest found; the real run returns false to
        // go on to the rest of the range.
        if (!apply)
            return true;
        CellSetHeadStyle(w.Cell(), style);
        return false;
    });
    return EditResult(any);
}

int CueState(BLOC& range, int itemIndex)
{
    if (itemIndex >= 0) {
        const ITM* item = NsNamedItem(range, itemIndex);
        if (!NsIsNoteOrRest(item))
            return 0;
        return ItemInfoSty1(&item->info) != 0 ? 1 : 2;
    }
    // Bit 1 records a small note or rest and bit 2 a normal one. Once both are set the result
    // cannot change, so the walk stops at 3.
    int state = 0;
    NsWalkCells(range, [&](STATE& w) {
        for (const CPT* node = w.Cell(); node != nullptr; node = node->next)
            if (ItemIsNoteOrRest(&node->item.word))
                state |= ItemInfoSty1(&node->item.info) != 0 ? 1 : 2;
        return state == 3;
    });
    return state;
}

EditResult SetCue(BLOC& range, int itemIndex, int flag, bool apply)
{
    if (itemIndex >= 0) {
        if (!NsIsNoteOrRest(NsNamedItem(range, itemIndex)))
            return EditResult(false);
        // The index only has to name a note or rest; the change then goes to the whole cell, so
        // the other notes of a chord follow.
        LNK* cell = range.Start().Cell();
        return EditResult(apply ? CellSetSmallNotes(cell, flag != 0) : CellHasNoteOrRest(cell) != 0);
    }
    bool any = false;
    NsWalkCells(range, [&](STATE& w) {
        if (!w.HasNoteOrRest())
            return false;
        any = true;
        if (!apply)
            return true;
        CellSetSmallNotes(w.Cell(), flag != 0);
        return false;
    });
    return EditResult(any);
}

bool ArrangeChordHeadSides(LNK* cell, bool apply)
{
    if (cell == nullptr)
        return false;
    return ItemRef(cell).FlipHeads(apply);
}

bool ArrangeRangeChords(BLOC& range, bool apply)
{
    // The dry run stops at the first chord that would change. The real run has to visit all the
    // cells, so it returns false from the visit after a change.
    bool changed = false;
    // The head sides, then the accidental columns of every chord.
    NsWalkCells(range, [&](STATE& w) {
        if (!w.HasNoteOrGrace() || !w.ArrangeChordNotes(apply))
            return false;
        changed = true;
        return !apply;
    });
    return changed;
}

bool CellSetReiteration(LNK* cell, int count, bool apply)
{
    // Rests and grace notes are passed over, and a note that already has the count is no
    // difference. A cell of such notes alone gives false.
    bool differs = false;
    for (CPT* node = cell; node != nullptr; node = node->next) {
        ITM& item = node->item;
        if (!ItemIsNote(&item.word) || ItemInfoSty4(&item.info) == count)
            continue;
        differs = true;
        if (!apply)
            return true;
        // Beams and reiteration strokes share a limit of four. A count of 3 on a note with two
        // beams is stored as 2, and a note with four beams gets 0.
        count = std::min(count, std::max(4 - ItemBeamCount(&item.word), 0));
        ItemInfoSetSty4(&item.info, count);
    }
    return differs;
}

EditResult SetReiteration(BLOC& range, int count, bool apply)
{
    // Fails when no note differs from the count asked for, so through NsCheckedRangeEdit, choosing
    // the count the notes already have beeps and changes nothing.
    bool any = false;
    NsWalkCells(range, [&](STATE& w) {
        if (!CellSetReiteration(w.Cell(), count, apply))
            return false;
        any = true;
        return !apply;
    });
    return EditResult(any);
}

int StemTarget(BLOC& range, int itemIndex)
{
    // A named item decides by itself, and a single position scoped to one strand by its cell. A
    // longer range targets grace notes only when it holds some and no ordinary note, so a mixture
    // is treated as ordinary notes.
    bool graces = false;
    if (itemIndex >= 0 && STATE::SamePosition(range.Start(), range.End())) {
        const ITM* item = NsNamedItem(range, itemIndex);
        graces = item != nullptr && ItemIsGrace(&item->word);
    } else if (STATE::SamePosition(range.Start(), range.End()) && range.TestFlags(BLOC::kScopeStrand)) {
        graces = range.Start().HasGrace();
    } else {
        graces = range.AnyCell(ItemIsGrace) && !range.AnyCell(ItemIsNote);
    }
    return graces ? kStemGraceNotes : 0;
}

EditCallback NoteStyleCommandCallback(int id)
{
    // Ids that are not listed give an empty callback, which the caller has to test before calling.
    switch (id) {
    case 33086:
        return [](EditView& v) { return NsOrnamentCommand(v, kOrnamentTrill); };
    case 33088:
        return [](EditView& v) { return NsOrnamentCommand(v, kOrnamentMordent); };
    case 33089:
        return [](EditView& v) { return NsOrnamentCommand(v, kOrnamentInvertedMordent); };
    case 33090:
        return [](EditView& v) { return NsOrnamentCommand(v, kOrnamentTurn); };
    case 33091:
        return [](EditView& v) { return NsOrnamentCommand(v, kOrnamentInvertedTurn); };
    case 33087:
        return [](EditView& v) { return NsGraceCommand(v, false); };
    case 33116:
        return [](EditView& v) { return NsGraceCommand(v, true); };
    case 33058:
    case 33059:
    case 33060:
    case 33061:
        // The offset from the first id is the head style, so 33058 gives 0 and 33061 gives 3. The
        // id is captured by value because the callback outlives this call.
        return [id](EditView& v) { return NsNoteHeadsCommand(v, id - 33058); };
    case 33117:
        return [](EditView& v) { return NsCueCommand(v, 0x10000); };
    case 32935:
        return [](EditView& v) { return NsFlipCommand(v); };
    case 33014:
        // The two flags are invert and whole bars, in that order: the four stem commands are their
        // combinations.
        return [](EditView& v) { return NsStemCommand(v, false, false); };
    case 33015:
        return [](EditView& v) { return NsStemCommand(v, false, true); };
    case 32909:
        return [](EditView& v) { return NsStemCommand(v, true, false); };
    case 32910:
        return [](EditView& v) { return NsStemCommand(v, true, true); };
    case 33098:
    case 33099:
    case 33100:
    case 33101:
        // As with the head styles, the offset is the argument: 33098 takes the strokes off with a
        // count of 0, and 33101 asks for 3.
        return [id](EditView& v) { return NsReiterationCommand(v, id - 33098); };
    default:
        return {};
    }
}

EditResult SplitGraceNoteCommand(EditView& view)
{
    return NsSplitGraceCommand(view);
}
