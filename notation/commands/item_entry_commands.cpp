/*
 * Turns dynamics, symbol and articulation commands into edits of the cells at the caret or
 * selection, with three tables that map a command id to an item word or a bit mask. Symbols pass
 * from RunItemEntryCommand through EnterPlacedSymbolInRange and EnterPlacedItemInRange to
 * EnterPlacedSymbolItem; articulations go through ToggleAccents to ToggleRangeAccents. Both routes
 * start with a dry run, then save the range and caret, hide the caret, edit, reformat and put
 * everything back. ToggleAccents opens its own edit bracket, whereas EnterPlacedItemInRange relies
 * on its caller for one.
 */
#include "notation/commands/item_entry_commands.h"

#include "notation/commands/accidental_commands.h"
#include "notation/commands/edit_executor.h"
#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/edited_strands.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/model/strand.h"

#include <algorithm>

namespace {

constexpr std::int32_t kItemLabelAccent = 40506;

// The meaning of code depends on the table: a complete item word for dynamics and symbols, a bit
// mask for articulations. The two kinds must not be mixed in one table.
struct ItemCommandCode {
    int id;
    std::uint32_t code;
};

// Dynamics.
constexpr ItemCommandCode kDynamicCodes[] = { { 32835, 0xF00015F0u }, { 32834, 0xF00015F1u },
    { 32833, 0xF00015F2u }, { 32832, 0xF00015F3u }, { 32828, 0xF00015F4u }, { 32829, 0xF00015F5u },
    { 32830, 0xF00015F6u }, { 32831, 0xF00015F7u }, { 32827, 0xF00015F8u } };
// Break, bowing, pedal and the playback controls.
constexpr ItemCommandCode kSymbolCodes[] = { { 33021, 0xF0001001u }, { 33017, 0xF0001002u },
    { 33018, 0xF0001003u }, { 33019, 0xF0001004u }, { 33020, 0xF0001005u }, { 33142, 0xF0003000u },
    { 33143, 0xF0003001u } };
// Articulation bits.
constexpr ItemCommandCode kArticulationBits[] = { { 32813, 0x001u }, { 32818, 0x002u }, { 32814, 0x004u },
    { 32819, 0x008u }, { 32811, 0x010u }, { 32816, 0x020u }, { 32812, 0x040u }, { 32817, 0x080u },
    { 32815, 0x100u }, { 32820, 0x200u }, { 33120, 0x400u }, { 33121, 0x800u } };

// The pointer returned points into a constant table, so it stays valid after the call; null means
// the id is not in that table.
template<std::size_t N> const ItemCommandCode* ItemFindCode(const ItemCommandCode (&table)[N], int id)
{
    for (const ItemCommandCode& c : table)
        if (c.id == id)
            return &c;
    return nullptr;
}

// The first placed symbol of a cell (a dynamic, a hairpin end, a chord name,
// a break, bowing or pedal mark, or a playback control).
ITM* ItemFirstPlaced(LNK* cell)
{
    // The cell itself is the first node of its item list, so the walk starts there and not at its
    // next pointer.
    for (CPT* node = cell; node != nullptr; node = node->next)
        if (ItemIsPlacedSymbol(&node->item.word))
            return &node->item;
    return nullptr;
}

} // namespace

EditResult EnterPlacedSymbolItem(BLOC& range, const ITM& item, bool apply)
{
    STATE& working = range.Working();
    Score* score = working.GetScore();
    if (score == nullptr)
        return EditResult(false);
    // The dry run stops before looking at the cell, so its success only says that there is a
    // score.
    if (!apply)
        return EditResult(true);
    // Only a cursor on the cell itself (offset 0) replaces a symbol; from the gap after a cell the
    // item is inserted. The index test keeps a cursor past the last cell from reaching into the
    // strand.
    if (working.CellOffset() == 0) {
        const int index = working.CellIndex();
        Strand& strand = score->StrandAt(working.CurrentStrand());
        if (index >= 0 && index < strand.Count()) {
            if (ITM* placed = ItemFirstPlaced(&strand.CellAt(index))) {
                *placed = item;
                return EditResult(true);
            }
        }
    }
    // Position and end time are read before the insertion, because a new cell shifts the indices
    // of those behind it.
    const CursorPosition at = working.Position();
    const int endTime = range.End().TimePosition();
    // At the start of the part there is nothing to move back over, so the direction is forward
    // there.
    const int direction = working.AtStartOfPart() ? MoveForward : MoveBackward;
    working.InsertCellItems(direction, item, MoveCurrentStrandOnly);
    working.GoTo(at);
    // The end is rebuilt by time from the start cursor, since its old cell index may no longer fit
    // the strand.
    range.End() = range.Start();
    range.End().MoveToTime(endTime, MoveCurrentStrandOnly);
    return EditResult(true);
}

EditResult EnterPlacedSymbolInRange(EditView& view, BLOC& range, bool invalidate, std::uint32_t code)
{
    // The mark stands at the caret's height (two height units a step).
    ITM item { NOTE(code), ItemInfo {} };
    // A caret 3 steps up gives a height of 6.
    PlacedInfoMake(&item.info, 0, 2 * view.CaretSavedPosition().stepOffset);
    // The mask drops the low 12 bits, so 0xF0003000 and 0xF0003001 both match and get the hide
    // value, while 0xF0001002 does not.
    if ((code & 0xFFFFF000u) == 0xF0003000u)
        ItemSetHide(&item.word, 0x2000);
    return EnterPlacedItemInRange(view, range, invalidate, item);
}

EditResult EnterPlacedItemInRange(EditView& view, BLOC& range, bool invalidate, const ITM& item)
{
    // Taken before the edit as the line to repaint from when the reformat reports no first changed
    // line.
    const int line = range.Start().LineCounter();
    if (!EnterPlacedSymbolItem(range, item, false).IsOk())
        return EditResult(false).SetBeep(true);
    const RangeSnapshot snapshot(range);
    const CaretPosition caret = view.CaretSavedPosition();
    view.HideCaret();
    range.RewindWorking();
    EditResult result = EnterPlacedSymbolItem(range, item, true);
    // The edit moved the working and end cursors, so the range is put back before spacing and
    // reformatting use it.
    range.Restore(snapshot);
    {
        // Widening and the all-strand scope are applied to a copy, which leaves the caller's range
        // as it was.
        BLOC spacing(range);
        spacing.Widen(1, 1);
        spacing.ScopeAllStrands();
        SpacingPass1(spacing, true);
    }
    int firstChanged = -1;
    const bool changed = ReformatAfterEdit(view, range, &firstChanged);
    if (invalidate)
        InvalidateFromChange(view, range, changed, firstChanged >= 0 ? firstChanged : line);
    range.Restore(snapshot);
    view.CaretGoTo(caret);
    view.ShowCaret();
    view.ResyncOtherViews();
    return result;
}

// The two modes report differently: a dry run succeeds through missing, an applying run through
// any. A range without a visible timed item sets neither and ends in the beep.
EditResult ToggleRangeAccents(BLOC& range, int bits, bool apply, bool set)
{
    Score* score = range.GetScore();
    if (score == nullptr)
        return EditResult(false);
    bool any = false;
    bool missing = false;
    ForEachEditedStrand(range, *score, [&](int s, Strand& strand) {
        int first = range.Start().StrandCellIndex(s);
        if (first < 0)
            return true;
        // The end cursor may stand past the last cell, hence the clamp; if first then exceeds
        // last, the loop does nothing.
        int last = std::min(range.End().StrandCellIndex(s), strand.Count() - 1);
        // A block that begins inside a cell starts with the next one; the
        // caret alone in the gap after a note (where typing leaves it) marks
        // that note.
        const int offset = range.Start().StrandCursor(s).CellOffset();
        // With an offset, cells 4 to 7 mark 5 to 7, while 4 to 4 still marks 4.
        if (offset != 0 && last > first)
            ++first;
        // The caret alone just after the note typed last (at the end of the
        // music, or before a bar line): that note.
        if (offset == 0 && first == last && first > 0 && !CellHasVisibleTimedItem(&strand.CellAt(first))
            && CellHasVisibleTimedItem(&strand.CellAt(first - 1)))
            first = last = first - 1;
        for (int c = first; c <= last; ++c) {
            LNK* cell = &strand.CellAt(c);
            if (!CellHasVisibleTimedItem(cell))
                continue;
            const int old = CellAccents(cell);
            if (!apply) {
                // One cell lacking a bit settles the dry run, so the walk need not go on.
                if ((old & bits) != bits) {
                    missing = true;
                    return false;
                }
                continue;
            }
            // With old 0x011 and bits 0x010, setting leaves 0x011 and clearing gives 0x001; the
            // other articulations stay.
            const int now = set ? (old | bits) : (old & ~bits);
            CellSetAccents(cell, now);
            any = true;
        }
        return true;
    });
    // Nothing to mark (the caret at a bar line, a clef or the end) is said
    // with a beep.
    return any || missing ? EditResult(true) : EditResult(false).SetBeep(true);
}

// The dry run picks one direction for the whole selection. For bits 0x010 on two notes holding
// 0x010 and 0x000, the second lacks the bit, so both are set; the next call finds none missing and
// clears both.
EditResult ToggleAccents(EditView& view, int bits)
{
    const EditSnapshot edit = BeginEdit(view);
    BLOC& range = view.Selection();
    const bool set = ToggleRangeAccents(range, bits, false, true).IsOk();
    const RangeSnapshot snapshot(range);
    const CaretPosition caret = view.CaretSavedPosition();
    view.HideCaret();
    EditResult result = ToggleRangeAccents(range, bits, true, set);
    range.Restore(snapshot);
    // Layout is redone only if some cell was written; the caret, the other views and the edit
    // bracket are restored either way.
    if (result.IsOk()) {
        int firstChanged = -1;
        const bool changed = ReformatAfterEdit(view, range, &firstChanged);
        InvalidateFromChange(view, range, changed, firstChanged);
    }
    range.Restore(snapshot);
    view.CaretGoTo(caret);
    view.ShowCaret();
    view.ResyncOtherViews();
    EndEdit(view, edit);
    return result;
}

bool IsItemEntryCommand(int id)
{
    return ItemFindCode(kDynamicCodes, id) != nullptr || ItemFindCode(kSymbolCodes, id) != nullptr
        || ItemFindCode(kArticulationBits, id) != nullptr;
}

bool ItemEntryCommandEnabled(const EditView& view, int id)
{
    if (ItemFindCode(kDynamicCodes, id) != nullptr) {
        if (!CanExecute(view, EnableFlag::kNotPlaying | EnableFlag::kNoBlock | EnableFlag::kTextEditorClosed))
            return false;
        // The cast is needed because CaretCursor is called on a const view; the cursor is only
        // read here. A dynamic is refused while the caret is inside a hairpin.
        const STATE& caret = const_cast<EditView&>(view).CaretCursor();
        return !caret.CurrentTimeCursor().InHairpin();
    }
    if (ItemFindCode(kSymbolCodes, id) != nullptr)
        return CanExecute(view, EnableFlag::kNotPlaying | EnableFlag::kTextEditorClosed);
    if (ItemFindCode(kArticulationBits, id) != nullptr) {
        // Also in the gap after a note, where the caret marks that note.
        const STATE& caret = const_cast<EditView&>(view).CaretCursor();
        // The offset test adds the gap after a note, which the block-or-insertion-point flag alone
        // would not let through.
        return CanExecute(view, EnableFlag::kNotPlaying | EnableFlag::kTextEditorClosed)
            && (CanExecute(view, EnableFlag::kBlockOrInsertionPoint) || caret.CellOffset() > 0);
    }
    return false;
}

EditResult RunItemEntryCommand(EditView& view, int id)
{
    // Articulations are looked up first and leave by their own route, since their code is a mask
    // and must not be entered as an item word.
    if (const ItemCommandCode* a = ItemFindCode(kArticulationBits, id)) {
        const int bits = static_cast<int>(a->code);
        return ExecuteInlineEdit(view, LabelByBlock(view, kItemLabelAccent, kLabelTyping),
            [&view, bits]() { return ToggleAccents(view, bits); });
    }
    const ItemCommandCode* c = ItemFindCode(kDynamicCodes, id);
    if (c == nullptr)
        c = ItemFindCode(kSymbolCodes, id);
    if (c == nullptr)
        return EditResult(false);
    const std::uint32_t code = c->code;
    // The bracket is opened here because the entry functions below do not open one.
    return ExecuteInlineEdit(view, kLabelTyping, [&view, code]() {
        const EditSnapshot edit = BeginEdit(view);
        EditResult r = EnterPlacedSymbolInRange(view, view.Selection(), true, code);
        EndEdit(view, edit);
        return r;
    });
}
