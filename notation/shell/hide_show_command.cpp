/*
 * Hides or shows notation items, in a block or at the caret. The callback gathers the present
 * level for the dialog, hands the user's choice to ApplyHideRequest inside one edit, and then
 * reformats and redraws if anything changed. A level can spread beyond the chosen items: a hairpin
 * passes it to its other end, and a bar-level item to its kind at the same time on the other
 * strands. Starts and ends of parts are passed over throughout. The setters report whether
 * something changed, and that decides whether the edit counts.
 */
#include "notation/shell/hide_show_command.h"

#include "notation/commands/edit_scaffold.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/cursor/state.h"
#include "notation/cursor/strand_scope.h"
#include "notation/dialogs/sheets/print_properties.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_description.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"
#include "notation/cursor/range_cell_walk.h"
#include "notation/shell/sxw_view.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int kHideScopeBarlines = 2;
// ApplyHideRequest drops all other bits before it sets an item: a request of 0x800F would arrive
// as 0x0007.
constexpr std::uint32_t kHideLevelBits = 0x2007;

int HideShowIsHairpinStart(const NOTE* word) { return ItemIsHairpin(word) && !HairpinIsEnd(word) ? 1 : 0; }
int HideShowIsHairpinEnd(const NOTE* word) { return ItemIsHairpin(word) && HairpinIsEnd(word) ? 1 : 0; }
// The cell is itself the first node of its item chain, so the walk starts with the cell and not
// with its next pointer. The two cell tests serve as search conditions for Seek.
int HideShowCellHasHairpinStart(const LNK* cell)
{
    for (const CPT* node = cell; node != nullptr; node = node->next)
        if (HideShowIsHairpinStart(&node->item.word))
            return 1;
    return 0;
}
int HideShowCellHasHairpinEnd(const LNK* cell)
{
    for (const CPT* node = cell; node != nullptr; node = node->next)
        if (HideShowIsHairpinEnd(&node->item.word))
            return 1;
    return 0;
}

// The other end of the hairpin `word` (in the cursor's current cell) takes
// the same level.
bool HideShowHairpinPartner(const STATE& cursor, const NOTE* word, std::uint32_t request)
{
    // The search moves a copy, so the caller's walk stays where it is.
    STATE c = cursor;
    const bool end = HairpinIsEnd(word) != 0;
    // From an end the search goes back to a cell with a start, from a start forward to a cell with
    // an end.
    const CellTest partnerCell = end ? HideShowCellHasHairpinStart : HideShowCellHasHairpinEnd;
    c.Seek(partnerCell, MoveCurrentStrandOnly | MoveStepFirst | (end ? MoveBackward : MoveForward));
    LNK* cell = c.Cell();
    // The search may stop without a match, so the cell is tested again; a hairpin without its
    // other end changes nothing here.
    if (cell == nullptr || c.CellOffset() != 0 || !partnerCell(cell))
        return false;
    bool changed = false;
    for (CPT* node = cell; node != nullptr; node = node->next) {
        NOTE* partner = &node->item.word;
        if (end ? HideShowIsHairpinStart(partner) : HideShowIsHairpinEnd(partner)) {
            changed |= ItemSetHide(partner, static_cast<int>(request));
            // One partner is enough: further hairpins in that cell are left alone.
            break;
        }
    }
    return changed;
}

// The start and end of a part are never printed and keep their level.
bool HideShowIsPartEnd(const NOTE* word) { return ItemIsStartOfPart(word) || ItemIsEndOfPart(word); }

// Sets the items of the cell that match the scope; hairpins take their
// partners with them (not in the bar-line scope).
bool HideShowCell(const STATE& cursor, LNK* cell, std::uint32_t request, int scope)
{
    bool changed = false;
    for (CPT* node = cell; node != nullptr; node = node->next) {
        NOTE* word = &node->item.word;
        if (HideShowIsPartEnd(word) || !ItemPassesFilter(word, scope))
            continue;
        // The |= always evaluates its right side, so later items are still set once changed is
        // true; a || would skip them.
        changed |= ItemSetHide(word, static_cast<int>(request));
        if (ItemIsHairpin(word) && scope != kHideScopeBarlines)
            changed |= HideShowHairpinPartner(cursor, word, request);
    }
    return changed;
}

// Chooses the test by which items on other strands count as the same kind. Bar lines and time
// changes match their own kind; other items match anything at bar level.
ItemTest HideShowKindTest(const NOTE* word)
{
    if (ItemIsBarline(word))
        return ItemIsBarline;
    if (ItemIsTimeChangeAny(word))
        return ItemIsTimeChangeAny;
    return ItemIsBarLevel;
}

// The items of the bar-level item's kind at the same time on every other
// strand take the level too.
bool HideShowAcrossStaves(const STATE& cursor, const NOTE* word, std::uint32_t request, int scope)
{
    const ItemTest test = HideShowKindTest(word);
    STATE c = cursor;
    c.FindItemAtSameTime(test);
    bool changed = false;
    const int n = c.StrandCount();
    for (int j = 0; j < n; ++j) {
        // The caller has dealt with the current strand. A strand whose offset is not 0 is inside a
        // cell at this time, so no cell of it begins here.
        if (j == cursor.CurrentStrand() || c.StrandCellOffset(j) != 0)
            continue;
        LNK* cell = c.StrandCell(j);
        for (CPT* node = cell; node != nullptr; node = node->next) {
            NOTE* other = &node->item.word;
            if (HideShowIsPartEnd(other) || !test(other))
                continue;
            // The first item of the kind ends the walk, even when the scope filter rejects it. A
            // time change is set through a test over the cell, other items one by one.
            if (ItemPassesFilter(other, scope)) {
                if (ItemIsTimeChange(other))
                    changed |= CellSetHideWhere(cell, static_cast<int>(request), ItemIsTimeChange);
                else
                    changed |= ItemSetHide(other, static_cast<int>(request));
            }
            break;
        }
    }
    return changed;
}

} // namespace

// Collects levels until it is known whether they agree: levels 1, 1 and 3 leave first_ at 1 and
// set mixed_.
void HideStateAccumulator::Add(const NOTE* word)
{
    if (HideShowIsPartEnd(word))
        return;
    const int level = ItemHide(word);
    if (!any_) {
        any_ = true;
        first_ = level;
    } else if (level != first_) {
        mixed_ = true;
    }
    // Compared with this item's own automatic level, so items with different levels can all be at
    // their defaults.
    if (level != ItemAutoHideLevel(word))
        allDefault_ = false;
}

void HideStateAccumulator::AddCell(const LNK* cell)
{
    for (const CPT* node = cell; node != nullptr; node = node->next)
        Add(&node->item.word);
}

// The order matters: with no item counted there is no level to show, and with mixed levels first_
// would speak for just some of them. Otherwise the common level is returned, with kPrintDefault
// added if each item had its automatic level.
std::uint32_t HideStateAccumulator::Word() const
{
    if (!any_)
        return kPrintNoChange;
    if (mixed_)
        return kPrintDefaultUnknown;
    return static_cast<std::uint32_t>(first_) | (allDefault_ ? kPrintDefault : 0u);
}

bool HideShowItemHasPrintScope(const NOTE* word)
{
    return ItemIsBarLevel(word) || ItemIsRest(word) || ItemIsChordSymbol(word);
}

// Works in three ways: over the cells of a block, on the whole cell at the range's start (index
// below 0), or on the one item at index. Returns true when at least one item changed. The caller
// must have turned away kPrintNoChange, since the mask below would hide it.
bool ApplyHideRequest(BLOC& range, bool block, int index, std::uint32_t request, int scope)
{
    request &= kHideLevelBits;
    // A scope outside 0 to 3 is treated as 0, so 5 becomes 0.
    if (scope < 0 || scope > 3)
        scope = 0;
    if (block) {
        bool changed = false;
        int firstStrand = -1;
        // A cursor of every strand kept at the first strand's cell: the walk
        // moves the current strand only. It only ever moves forward.
        std::optional<STATE> sync;
        ForEachRangeCell(range, [&](STATE& w, LNK* cell) {
            changed |= HideShowCell(w, cell, request, scope);
            // Bar-level items of the first strand walked take those at the
            // same time on the staves outside the block's scope with them.
            if (firstStrand < 0)
                firstStrand = w.CurrentStrand();
            // One strand is enough to spread from: the others in the block get their levels from
            // their own cells, and spreading from each would repeat the work.
            if (w.CurrentStrand() != firstStrand)
                return;
            for (CPT* node = cell; node != nullptr; node = node->next) {
                const NOTE* word = &node->item.word;
                if (!ItemIsBarLevel(word) || HideShowIsPartEnd(word) || !ItemPassesFilter(word, scope))
                    continue;
                // Made at the first bar-level item that needs it, then kept. It is sent to the
                // strand's start once and moved on from cell to cell, so the walk does not begin
                // again for each bar line.
                if (!sync) {
                    sync.emplace(w);
                    sync->MoveToStart(firstStrand);
                }
                sync->MoveToCell(w.CellIndex(), 0);
                // The other strands are compared by time, so the spread is skipped unless the
                // cursor stands exactly at the start of the walked cell.
                if (sync->CellIndex() == w.CellIndex() && sync->CellOffset() == 0)
                    changed |= HideShowAcrossStaves(*sync, word, request, scope);
            }
        });
        return changed;
    }
    STATE& cursor = range.Start();
    // Without a block, the range's start is the caret's place. A null cell or a place inside a
    // cell gives nothing to set.
    LNK* cell = cursor.Cell();
    if (cell == nullptr || cursor.CellOffset() != 0)
        return false;
    if (index < 0) {
        // The whole cell (a group at the caret).
        bool changed = HideShowCell(cursor, cell, request, scope);
        // HideShowCell has set the items on this strand; this second pass carries the bar-level
        // ones to the others.
        for (CPT* node = cell; node != nullptr; node = node->next) {
            const NOTE* word = &node->item.word;
            if (ItemIsBarLevel(word) && !HideShowIsPartEnd(word) && ItemPassesFilter(word, scope))
                changed |= HideShowAcrossStaves(cursor, word, request, scope);
        }
        return changed;
    }
    CPT* node = CellNodeItemAt(cell, index);
    if (node == nullptr)
        return false;
    NOTE* word = &node->item.word;
    if (HideShowIsPartEnd(word) || !ItemPassesFilter(word, scope))
        return false;
    bool changed = CellSetHideAt(cell, static_cast<int>(request), scope, index);
    if (ItemIsHairpin(word) && scope != kHideScopeBarlines)
        changed |= HideShowHairpinPartner(cursor, word, request);
    // Part starts and ends have already returned above, so this needs no test for them, unlike the
    // whole-cell loop.
    if (ItemIsBarLevel(word))
        changed |= HideShowAcrossStaves(cursor, word, request, scope);
    return changed;
}

EditResult HideShowCallback(EditView& editView)
{
    auto* view = dynamic_cast<CSxwView*>(&editView);
    if (view == nullptr || view->GetScore() == nullptr)
        return EditResult(false);

    // What the dialog shows: the block's common state, or the caret's item.
    PrintItemInfo item;
    std::uint32_t request = kPrintNoChange;
    int index = -1;
    const bool block = view->IsBlockSelected();
    if (block) {
        HideStateAccumulator state;
        ForEachRangeCell(view->Selection(), [&state](STATE&, LNK* cell) { state.AddCell(cell); });
        request = state.Word();
    } else {
        CR& caret = view->Caret();
        LNK* cell = caret.IsPlainInsertionPoint() ? caret.CurrentCell() : nullptr;
        if (cell == nullptr)
            return EditResult(false);
        // The highlighted item, or the whole cell when the caret shows groups.
        index = caret.HighlightsItems() ? caret.DisplayWord() : -1;
        // For the whole cell the first node stands in, so the dialog's description and print scope
        // are those of the cell's first item.
        CPT* shown = index >= 0 ? CellNodeItemAt(cell, index) : cell;
        if (shown == nullptr)
            return EditResult(false);
        if (index >= 0) {
            // A single item goes in with its bare level, without the kPrintDefault that Word() may
            // add; its automatic level travels in defaultProperties.
            request = static_cast<std::uint32_t>(ItemHide(&shown->item.word));
        } else {
            HideStateAccumulator state;
            state.AddCell(cell);
            request = state.Word();
        }
        const NOTE* word = &shown->item.word;
        item.item = word->w;
        item.description = ItemDescription(word);
        item.hasPrintScope = HideShowItemHasPrintScope(word);
        item.defaultProperties = static_cast<std::uint32_t>(ItemAutoHideLevel(word));
    }
    // A selection with nothing to set, such as one holding just part starts and ends, stops here
    // before the dialog.
    if (request & kPrintNoChange)
        return EditResult(false);

    const HideShowResult chosen = RunHideShow(item, request, view);
    // This leaves before BeginEdit, so a dialog closed without a choice opens no edit. After
    // BeginEdit there is no early return, so EndEdit is always reached.
    if (chosen.word & kPrintNoChange)
        return EditResult(false);

    const EditSnapshot snapshot = BeginEdit(*view);
    BLOC& range = view->Selection();
    const int line = range.Start().LineCounter();
    const RangeSnapshot before(range);
    // A block keeps its own strands while the levels are set, because widening it would set items
    // on staves the user did not select.
    if (!block)
        range.ScopeAllStrands();
    const bool changed = ApplyHideRequest(range, block, index, chosen.word, chosen.scope);
    if (changed) {
        // Now the block is widened too: bar-level items may have changed on staves outside it, and
        // the spacing has to take them in.
        range.ScopeAllStrands();
        SpacingPass1(range, true);
        int first = -1;
        const bool layout = ReformatAfterEdit(*view, range, &first);
        InvalidateFromChange(*view, range, layout, first >= 0 ? std::min(first, line) : line);
        view->ResyncOtherViews();
    }
    // Undoes the widening of the scope, so the user's selection is as it was, whether or not
    // anything changed.
    range.Restore(before);
    EndEdit(*view, snapshot);
    // Nothing changed: no undo step.
    return EditResult(changed);
}
