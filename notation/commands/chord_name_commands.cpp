/*
 * Enters chord names as placed items and toggles their bold bit. Entry first settles which chord
 * word and bold state to use, then normalises the word's fields and hands the item to
 * EnterPlacedItemInRange. The bold command picks a target state, checks that something would
 * change, writes the bits, and then redoes spacing, layout and painting. Both edits run between
 * BeginEdit and EndEdit, so each exit after BeginEdit has to call EndEdit with the same snapshot.
 */
#include "notation/commands/chord_name_commands.h"

#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/item_entry_commands.h"
#include "notation/commands/note_entry_commands.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/item_cursor.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/range_cell_walk.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/cursor/state.h"
#include "notation/cursor/strand_scope.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"

namespace {

constexpr int kBoldChordNameCommand = 33137;

bool ChordNameIsBold(const ITM& item)
{
    return SymbolInfoSStyle1(&item.info) != 0;
}

// The first chord word of the cell whose bold bit differs from `bold`.
ITM* ChordNameDiffering(LNK* cell, bool bold)
{
    // Null means that the cell has no chord word or that its chord words already have the wanted
    // state, so this serves both as the test for work and as the way to find it.
    for (CPT* node = cell; node != nullptr; node = node->next)
        if (ItemIsChordWord(&node->item.word) && ChordNameIsBold(node->item) != bold)
            return &node->item;
    return nullptr;
}

} // namespace

bool ChordNameToEnter(const STATE& cursor, bool repeat, NOTE current, bool bold, ITM* item)
{
    ITM chord {};
    if (repeat) {
        // With the cursor at a cell's start the search begins one item back, so that cell's own
        // chord is not the one repeated; with nothing before it there is nothing to repeat.
        ItemCursor from = cursor.CurrentItemCursor();
        if (cursor.CellOffset() == 0 && !from.Prev())
            return false;
        chord = from.PreviousChordWord(nullptr);
        if (!ItemIsChordWord(&chord.word))
            return false;
        bold = ChordNameIsBold(chord);
    } else {
        chord.word = current;
    }
    // Starting from empty info means a repeated chord hands over its word and bold bit but not its
    // placement or second style.
    ITM made { chord.word, ItemInfo {} };
    PlacedInfoMake(&made.info, 0, 0);
    SymbolInfoSetSStyle1(&made.info, bold ? 1 : 0);
    *item = made;
    return true;
}

EditResult EnterChordName(EditView& view, std::uint32_t flags)
{
    if (view.EditDocument() == nullptr || view.CaretCursor().GetScore() == nullptr)
        return EditResult(false);
    if (CaretOnChordStave(view))
        return EditResult(false).SetBeep(true);
    STATE& caret = view.CaretCursor();
    ITM item {};
    if (!ChordNameToEnter(caret, (flags & EntryFlag::kRepeatChord) != 0, view.EntryChordWord(),
            view.EntryChordBold(), &item))
        return EditResult(false).SetBeep(true);
    // The chord-symbol adjustment (the slash form of a repeated chord) does
    // not apply where the caret stands on a cell that already has a chord.
    const bool onChordCell = caret.CellOffset() == 0 && caret.FindItemInCell(ItemIsChordWord) != nullptr;
    // Stays 0 on a cell that already has a chord, so the name is then entered without a second
    // style.
    int style2 = 0;
    if (!onChordCell) {
        const ITM adjusted = caret.AdjustChordSymbol(item);
        style2 = SymbolInfoSStyle2(&adjusted.info);
    }
    // Dot value 3 marks the word as an untimed chord name. The hidden and tie fields are cleared
    // because a repeated word could bring its own along.
    item.word.w = field::dot.Set(item.word.w, 3u);
    item.word.w = field::hid.Set(item.word.w, 0u);
    item.word.w = field::tie.Set(item.word.w, 0u);
    item.word.w = field::tjn.Set(item.word.w, 0u);
    SymbolInfoSetSStyle2(&item.info, style2);
    const EditSnapshot snapshot = BeginEdit(view);
    EditResult result = EnterPlacedItemInRange(view, view.Selection(), true, item);
    EndEdit(view, snapshot);
    return result;
}

ITM* ChordWordUnderCaret(EditView& view)
{
    STATE& caret = view.CaretCursor();
    if (caret.GetScore() == nullptr || caret.CellOffset() != 0)
        return nullptr;
    LNK* cell = caret.Cell();
    if (cell == nullptr)
        return nullptr;
    const int index = view.CaretDisplayWord();
    // A negative index means no highlighted item; a highlighted item that is not a chord word also
    // falls through to the cell's first chord word.
    if (index >= 0) {
        if (CPT* node = CellNodeItemAt(cell, index); node != nullptr && ItemIsChordWord(&node->item.word))
            return &node->item;
    }
    return CellFindItem(cell, ItemIsChordWord);
}

bool ChordNameBoldChecked(EditView& view)
{
    if (view.CaretCursor().GetScore() == nullptr)
        return false;
    if (!view.IsBlockSelected()) {
        const ITM* chord = ChordWordUnderCaret(view);
        return chord != nullptr && ChordNameIsBold(*chord);
    }
    // Checked when the block has chord words and every one is bold.
    bool any = false;
    // Two bold names and one plain one set both flags and give unchecked; a block without chord
    // words leaves `any` false and is unchecked too.
    bool plain = false;
    ForEachRangeCell(view.Selection(), [&](STATE&, LNK* cell) {
        for (CPT* node = cell; node != nullptr; node = node->next)
            if (ItemIsChordWord(&node->item.word)) {
                any = true;
                plain = plain || !ChordNameIsBold(node->item);
            }
    });
    return any && !plain;
}

EditResult BoldChordName(EditView& view)
{
    if (view.EditDocument() == nullptr || view.CaretCursor().GetScore() == nullptr)
        return EditResult(false);
    const bool block = view.IsBlockSelected();
    // A mixed block goes bold first: with one plain name among three the target is true, and once
    // all are bold the next call finds no plain one and turns them plain.
    bool target = true;
    if (block)
        target = view.Selection().AnyPlainChordWord();
    else if (const ITM* chord = ChordWordUnderCaret(view))
        target = !ChordNameIsBold(*chord);
    // What would change: the chord under the caret, or the first differing
    // chord word of each cell of the block.
    ITM* single = block ? nullptr : ChordWordUnderCaret(view);
    if (!block && (single == nullptr || ChordNameIsBold(*single) == target))
        return EditResult(false).SetBeep(true);
    const EditSnapshot snapshot = BeginEdit(view);
    BLOC& range = view.Selection();
    bool any = single != nullptr;
    // This pass only looks, so a block with nothing to change is refused before the caret is
    // hidden or a bit is written.
    if (block)
        ForEachRangeCell(range, [&](STATE&, LNK* cell) { any = any || ChordNameDiffering(cell, target) != nullptr; });
    if (!any) {
        EndEdit(view, snapshot);
        return EditResult(false).SetBeep(true);
    }
    // Taken before the walks and layout below so that the user's selection can be put back after
    // them.
    const RangeSnapshot before(range);
    // Read before the layout is redone, as the fallback line from which to repaint.
    const int line = range.Start().LineCounter();
    view.HideCaret();
    if (single != nullptr) {
        SymbolInfoSetSStyle1(&single->info, target ? 1 : 0);
    } else {
        ForEachRangeCell(range, [&](STATE&, LNK* cell) {
            if (ITM* chord = ChordNameDiffering(cell, target))
                SymbolInfoSetSStyle1(&chord->info, target ? 1 : 0);
        });
    }
    range.Restore(before);
    {
        // The spacing runs on a copy widened to all strands, leaving the selection's own strand
        // scope as it was.
        BLOC spacing(range);
        spacing.ScopeAllStrands();
        SpacingPass1(spacing, true);
    }
    int firstChanged = -1;
    const bool changed = ReformatAfterEdit(view, range, &firstChanged);
    InvalidateFromChange(view, range, changed, firstChanged >= 0 ? std::min(firstChanged, line) : line);
    // Restored a second time, after the reformatting has worked on the range and before the caret
    // is shown again.
    range.Restore(before);
    view.ShowCaret();
    view.ResyncOtherViews();
    EndEdit(view, snapshot);
    return EditResult(true);
}

EditCallback ChordNameCommandCallback(int id)
{
    if (id != kBoldChordNameCommand)
        return {};
    return [](EditView& v) { return BoldChordName(v); };
}
