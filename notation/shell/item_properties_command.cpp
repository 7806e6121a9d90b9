/*
 * Finds out what kind of thing the caret or block stands on and runs the matching properties
 * dialog. ItemPropertiesCallback handles an open text editor first, then switches on the class
 * from CaretPropertiesClass; the handlers check the item again before they use it. Handlers for
 * chord symbols, grace notes and blocks share one order: dialog, BeginEdit, range snapshot,
 * change, relayout, restore, EndEdit. Ornaments and the general item dialog don't go through the
 * relayout here and ask for the views to be updated instead.
 */
#include "notation/shell/item_properties_command.h"

#include "notation/commands/bar_commands.h"
#include "notation/commands/edit_scaffold.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/dialogs/sheets/selection_properties.h"
#include "notation/score/score.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/chord_name.h"
#include "notation/commands/text_item_commands.h"
#include "notation/commands/time_signature_commands.h"
#include "notation/dialogs/item_property_dialogs.h"
#include "notation/model/cell_queries.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_ref.h"
#include "notation/model/item_tests.h"
#include "notation/cursor/range_cell_walk.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/message_box.h"

#include <algorithm>

namespace {

// Classes the callback's switch tells apart. The block class comes from CaretPropertiesClass
// itself, the three small numbers from the classification of the cell.
constexpr int kPropertiesBlock = 0x20000;
constexpr int kPropertiesOrnament = 6;
constexpr int kPropertiesChordSymbol = 7;
constexpr int kPropertiesGrace = 8;

// The caret's cell and its highlighted item (-1 when none).
LNK* PropertiesCell(CSxwView& view, int* index)
{
    CR& caret = view.Caret();
    *index = caret.DisplayWord();
    return caret.CurrentCell();
}

EditResult OrnamentProperties(CSxwView& view)
{
    int index = -1;
    LNK* cell = PropertiesCell(view, &index);
    ItemRef ref = ItemRef::OfCell(cell);
    if (cell == nullptr || index < 0 || !ItemRefToIndex(ref, index) || ref.Word() == nullptr
        || !ItemIsOrnament(ref.Word()))
        return EditResult(false).SetBeep(true);
    // The ornamented note is the next note of the chain.
    ItemRef note = ref;
    // The search moves a copy, so the first reference stays on the ornament that is to be changed.
    // When no note follows in the chain, the dialog gets step 0.
    const int step = note.StepTo(ItemIsNote) ? static_cast<int>(field::scl.Get(note.Word()->w)) : 0;
    COrnamentPropertiesDlg dialog(*ref.Word(), &view, view.Caret().Key(), step);
    if (RunModal(dialog) != QDialog::Accepted)
        return EditResult(false);
    if (ref.Word()->w == dialog.Ornament().w)
        return EditResult(true);
    view.HideCaret();
    // The dialog works on its own ornament, and only this word is taken back into the score.
    ref.Word()->w = dialog.Ornament().w;
    view.ShowCaret();
    EditResult result(true);
    result.SetUpdateAllViews();
    return result;
}

EditResult GenericProperties(CSxwView& view, int kind)
{
    int index = -1;
    LNK* cell = PropertiesCell(view, &index);
    if (cell == nullptr)
        return EditResult(false);
    // The dialog edits the cell directly, so the word is kept beforehand; the update of all views
    // is requested only if the dialog succeeded and this word differs.
    const std::uint32_t before = cell->word;
    EditResult result = RunItemPropertiesDialog(cell, index, kind, &view);
    if (result.IsOk() && cell->word != before)
        result.SetUpdateAllViews();
    return result;
}

// The caret's highlighted item when it passes the test, else null.
CPT* HighlightedItem(CSxwView& view, ItemTest test)
{
    int index = -1;
    LNK* cell = PropertiesCell(view, &index);
    // An item index alone isn't enough: the caret must also be a plain insertion point. Callers
    // treat null as "nothing to edit" and end without a change.
    if (cell == nullptr || index < 0 || !view.Caret().IsPlainInsertionPoint())
        return nullptr;
    CPT* node = CellNodeItemAt(cell, index);
    return node != nullptr && test(&node->item.word) ? node : nullptr;
}

// Lays the range out again after items changed in it and repaints.
void RelayoutAfterPropertyChange(CSxwView& view, BLOC& range, int line)
{
    // The range stays widened to all strands on return. Callers must take a RangeSnapshot before
    // the call and restore it afterwards, or the user's scope is lost.
    range.ScopeAllStrands();
    SpacingPass1(range, true);
    int first = -1;
    const bool layout = ReformatAfterEdit(view, range, &first);
    InvalidateFromChange(view, range, layout, first >= 0 ? std::min(first, line) : line);
    view.ResyncOtherViews();
}

// "Chord symbol properties": the chord's name as the score spells it in the
// key at the caret, and its bold flag.
EditResult ChordSymbolProperties(CSxwView& view)
{
    CPT* node = HighlightedItem(view, ItemIsChordWord);
    if (node == nullptr)
        return EditResult(false);
    const auto style = static_cast<ChordStyle>(view.GetScore()->Texts().ChordStyle());
    const std::string text = ChordNameString(&node->item.word, view.Caret().Key(), style, false);
    const int bold = SymbolInfoSStyle1(&node->item.info);
    CChordSymbolPropertiesDlg dialog(node->item.word, text, bold, &view);
    // The name is for display; only the bold flag is read back. If it is the same as before, the
    // method ends before BeginEdit.
    if (RunModal(dialog) != QDialog::Accepted || dialog.Bold() == bold)
        return EditResult(false);
    const EditSnapshot snapshot = BeginEdit(view);
    BLOC& range = view.Selection();
    const RangeSnapshot before(range);
    // Read before the relayout, which may move the music to another line.
    const int line = range.Start().LineCounter();
    SymbolInfoSetSStyle1(&node->item.info, dialog.Bold());
    RelayoutAfterPropertyChange(view, range, line);
    range.Restore(before);
    EndEdit(view, snapshot);
    return EditResult(true);
}

// A cell of the caret's run of grace notes: grace notes without a note or a
// bar line in the cell.
int GraceRunCell(const LNK* cell)
{
    // A null cell counts as outside the run, so the loops can pass in a neighbour without testing
    // it first. Notes, rests and bar lines end a run.
    return cell != nullptr && CellHasGrace(cell) && !CellHasNoteOrRest(cell) && !CellHasBarline(cell) ? 1 : 0;
}

// "Grace note properties": beams, playing duration and where it plays, for
// the whole run of grace notes the caret's grace note belongs to.
EditResult GraceNoteProperties(CSxwView& view)
{
    CPT* node = HighlightedItem(view, ItemIsGrace);
    if (node == nullptr)
        return EditResult(false);
    CGraceNotePropertiesDlg dialog(node->item, &view);
    if (RunModal(dialog) != QDialog::Accepted)
        return EditResult(false);
    const EditSnapshot snapshot = BeginEdit(view);
    BLOC& range = view.Selection();
    const RangeSnapshot before(range);
    const int line = range.Start().LineCounter();
    // A copy of the start walks through the run, so the range itself stays where it is.
    STATE c = range.Start();
    // Looks at the previous cell before stepping, and so stops on the first cell of the run. With
    // a note followed by grace cells A, B, C and the caret on C, it steps back twice to A; the
    // loop below then covers A, B and C.
    while (GraceRunCell(c.StrandPrevCell(c.CurrentStrand()))) {
        const int index = c.CellIndex();
        c.StepBack(MoveCurrentStrandOnly);
        // An unchanged cell index means that the step didn't move, and the loop would otherwise
        // never end. The forward loop has the same guard.
        if (c.CellIndex() == index)
            break;
    }
    const auto code = static_cast<std::uint32_t>(dialog.NoteValue());
    while (GraceRunCell(c.Cell())) {
        LNK* cell = c.Cell();
        for (CPT* item = cell; item != nullptr; item = item->next) {
            // Only the grace notes of the chain get the new value; other items in the same cell
            // keep their type.
            if (ItemIsGrace(&item->item.word))
                item->item.word.w = field::typ.Set(item->item.word.w, code);
        }
        // Duration and place of playing are set per cell, once its notes have their new value.
        CellSetGracePlay(cell, dialog.Duration(), dialog.PlayIndex());
        const int index = c.CellIndex();
        c.StepForward(MoveCurrentStrandOnly);
        if (c.CellIndex() == index)
            break;
    }
    RelayoutAfterPropertyChange(view, range, line);
    range.Restore(before);
    EndEdit(view, snapshot);
    return EditResult(true);
}

// What the "Selection properties" sheet shows of the block.
SelectionSummary SummariseSelection(CSxwView& view, BLOC& range)
{
    SelectionSummary s;
    s.firstBar = range.Start().DisplayBarNumber();
    s.endBar = range.End().DisplayBarNumber();
    // Offset 0 is needed as well as the bar line.
    s.endsOnBarLine = range.End().CellOffset() == 0 && range.End().AtMainBarline();
    const StrandScope scope(range);
    // The strand limit is tested first, so it decides when both limits are set.
    s.scope = scope.currentStrandOnly ? SelectionSummary::Scope::Strand
        : scope.currentStave          ? SelectionSummary::Scope::Stave
                                      : SelectionSummary::Scope::All;
    s.strand = range.Start().CurrentStrand();
    s.stave = range.Start().StaveOfStrand(s.strand);
    const ScoreStructure& structure = view.GetScore()->Structure();
    // An index outside the structure leaves the name as the summary was created.
    if (s.strand >= 0 && s.strand < structure.Parts().Count())
        s.partName = structure.Parts().Name(s.strand);
    if (s.stave >= 0)
        s.staveName = structure.StaveName(s.stave);
    int bold = -1;
    ForEachRangeCell(range, [&bold](STATE&, LNK* cell) {
        // Folds the cells into one value: -1 for no chord symbol, 0 or 1 when all agree, 2 when
        // they differ. Cells giving -1, 1, 1, 0 lead to -1, 1, 1, 2, and once 2 is reached it
        // stays.
        const int cellBold = CellChordStyleSummary(cell);
        if (cellBold < 0 || bold == 2)
            return;
        bold = bold < 0 || bold == cellBold ? cellBold : 2;
    });
    s.chordBold = bold;
    return s;
}

// "Selection properties" on the block; OK with "&Bold" set or cleared makes
// the block's chord symbols bold or plain.
EditResult SelectionProperties(CSxwView& view)
{
    if (!view.IsBlockSelected())
        return EditResult(false);
    const SelectionSummary summary = SummariseSelection(view, view.Selection());
    view.HideCaret();
    const std::optional<int> choice = RunSelectionProperties(summary, &view);
    view.ShowCaret();
    // Nothing is edited without a definite choice of 0 or 1, without chord symbols in the block,
    // or when all have the chosen style already. A mixed block (2) equals neither choice, so both
    // take effect.
    if (!choice || (*choice != 0 && *choice != 1) || summary.chordBold < 0 || summary.chordBold == *choice)
        return EditResult(false);
    const EditSnapshot snapshot = BeginEdit(view);
    BLOC& range = view.Selection();
    const RangeSnapshot before(range);
    const int line = range.Start().LineCounter();
    // Runs over the block's own scope, which is why it must come before the relayout widens the
    // range.
    ForEachRangeCell(range, [&choice](STATE&, LNK* cell) { CellSetChordSymbolStyle(cell, *choice); });
    RelayoutAfterPropertyChange(view, range, line);
    range.Restore(before);
    EndEdit(view, snapshot);
    return EditResult(true);
}

// The lyric under the caret: the item properties for it.
EditResult LyricProperties(CSxwView& view)
{
    // Serves only as a check; the dialog finds the item again from the caret.
    if (HighlightedItem(view, ItemIsLyric) == nullptr)
        return EditResult(false);
    return GenericProperties(view, kCaretLyric);
}

// With the lyric editor open: the syllable of its line in the caret's cell,
// as typed so far; the caret moves onto it. Nothing without one.
EditResult EditorLyricProperties(CSxwView& view)
{
    const int line = view.CaretEditorLyricLine();
    if (line < 0)
        return EditResult(false);
    // The typed text must be in the cell before the syllable is looked up in it.
    view.CommitTextEntry();
    CR& caret = view.Caret();
    const LNK* cell = caret.CurrentCell();
    const ITM* lyric = cell != nullptr ? CellLyric(cell, line) : nullptr;
    int index = 0;
    const CPT* node = cell;
    // Turns the syllable's address into its position in the chain: the third item gives index 2. A
    // missing syllable runs to the end and is caught by the test below.
    while (node != nullptr && &node->item != lyric) {
        node = node->next;
        ++index;
    }
    if (lyric == nullptr || node == nullptr)
        return EditResult(false);
    // GenericProperties takes its item from the caret, so the syllable has to be highlighted
    // before the call.
    caret.SetHighlightItems();
    caret.SetItemIndex(index);
    return GenericProperties(view, kCaretLyric);
}

} // namespace

EditResult ItemPropertiesCallback(EditView& editView)
{
    auto* view = dynamic_cast<CSxwView*>(&editView);
    if (view == nullptr || view->GetScore() == nullptr)
        return EditResult(false);
    // Tested before the class, because with an editor open the line being typed decides, not the
    // item at the caret.
    if (view->IsTextEntryOpen())
        return EditorLyricProperties(*view);
    const int kind = CaretPropertiesClass(*view);
    // A text item: the text editor on it.
    if (kind == 0xFFFF && CaretAtTextItem(editView))
        return EditTextItemAtCaret(editView);
    switch (kind) {
    case 0:
        return EditResult(false).SetBeep(true);
    case kPropertiesOrnament:
        return OrnamentProperties(*view);
    case 1: // bar line: the "Barline properties" dialog of the bar commands
        return BarlineCommand(editView, 6);
    case kPropertiesChordSymbol:
        return ChordSymbolProperties(*view);
    case kPropertiesGrace:
        return GraceNoteProperties(*view);
    case kCaretLyric:
        return LyricProperties(*view);
    case kPropertiesBlock:
        return SelectionProperties(*view);
    case 5: // time signature
        return EditTimeSignatureProperties(editView);
    default:
        // Takes the remaining classes, including 0xFFFF when the caret is not on a text item.
        return GenericProperties(*view, kind);
    }
}

int CaretPropertiesClass(const CSxwView& view)
{
    const CR& caret = view.Caret();
    // A block comes first and hides whatever is at the caret; the cell is looked at only for a
    // plain insertion point.
    if (view.IsBlockSelected())
        return kPropertiesBlock;
    if (!caret.IsPlainInsertionPoint())
        return 0;
    const LNK* cell = caret.CurrentCell();
    if (cell == nullptr)
        return 0;
    return CellSelectionClassAt(cell, caret.DisplayWord());
}
