/*
 * Adds, edits and deletes text items at the caret, and offers the record and storing helpers that
 * such edits share. `TextItemCommand` edits the item under the caret if there is one and otherwise
 * defines a new one. Both paths fill a record, run the view's editor on it and store the result
 * through `StoreEditedText`. Changes to the music lie between `BeginEdit` and `EndEdit`, with the
 * selection and caret saved first and put back after the new layout.
 */
#include "notation/commands/text_item_commands.h"

#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/score/score_page_layout.h"
#include "notation/document/score_services.h"
#include "notation/score/stave_gaps.h"
#include "notation/formatting/range_clearing.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/model/app_services.h"
#include "notation/model/app_settings.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"
#include "notation/model/note.h"
#include "notation/model/text_utilities.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kTextItemCommandId = 32836;

// Uses the application's settings when they are available, otherwise the default of the current
// score services, so a font is found without installed services too.
LOGFONT TextItemDefaultFont(int kind)
{
    AppServices* services = InstalledAppServices();
    if (AppSettings* settings = services != nullptr ? services->Settings() : nullptr)
        return settings->TextFont(kind);
    return CurrentScoreServices().DefaultTextLogFont(kind);
}

// Without services or settings the choice is dropped silently; the text itself has still been
// stored with its font.
void TextItemSetDefaultFont(int kind, const LOGFONT& font)
{
    AppServices* services = InstalledAppServices();
    if (AppSettings* settings = services != nullptr ? services->Settings() : nullptr)
        settings->SetTextFont(kind, font);
}

// The caret's cell when the caret stands at its start, else null.
LNK* TextItemCaretCell(EditView& view)
{
    STATE& caret = view.CaretCursor();
    if (caret.GetScore() == nullptr || caret.CellOffset() != 0)
        return nullptr;
    return caret.Cell();
}

// Lays the range out again after a text item came, changed or went, and
// repaints from the first line that changed.
void TextItemRelayout(EditView& view, BLOC& range, int line)
{
    {
        // The widening is done on a copy, so the caller's range keeps its ends for the
        // reformatting below.
        BLOC spacing(range);
        spacing.Widen(1, 1);
        spacing.ScopeAllStrands();
        SpacingPass1(spacing, true);
    }
    int firstChanged = -1;
    const bool changed = ReformatAfterEdit(view, range, &firstChanged);
    InvalidateFromChange(view, range, changed, firstChanged >= 0 ? std::min(firstChanged, line) : line);
}

// Deletes the first text item of the range's start cell: its text and font
// are released, the item goes and the cell that held it is removed.
void DeleteTextItemInRange(EditView& view, BLOC& range, ITM& item)
{
    Score* score = range.GetScore();
    // Must come before the deletion, because the ids to release are read from the item.
    TextInfo::ReleaseText(item.info, score != nullptr ? &score->Texts() : nullptr);
    STATE& start = range.Start();
    DeleteTextItemAt(start);
    range.RewindWorking();
    RemoveZombiesInRange(view, range);
}

EditResult EditTextItemCell(EditView& view, LNK* cell)
{
    Score* score = view.CaretCursor().GetScore();
    ITM* item = cell != nullptr ? CellFindItem(cell, ItemIsText) : nullptr;
    if (score == nullptr || item == nullptr)
        return EditResult(false);
    // A working copy of the item's ids; the item keeps its old ones until `SetFromTextRef` writes
    // the result back.
    TextRef ref = TextRef::FromTextInfo(item->info);
    TextEditRecord record = MakeTextEditRecord(*score, ref, kTextKindTextItem);
    record.staveSizePoints = TextEditorStaveSizePoints(*score);
    record.title = "Edit text item";
    // Cancel returns before `BeginEdit`, so nothing has been changed or needs restoring.
    if (!view.RunTextEditor(record))
        return EditResult(false);

    const EditSnapshot edit = BeginEdit(view);
    BLOC& range = view.Selection();
    const RangeSnapshot before(range);
    const CaretPosition caret = view.CaretSavedPosition();
    const int line = range.Start().LineCounter();
    view.HideCaret();
    // Blanking the text is how an item is deleted: " \r\n " counts as blank.
    if (StringIsBlank(record.text.c_str())) {
        DeleteTextItemInRange(view, range, *item);
    } else {
        InvalidateFromChange(view, range, false, line);
        StoreEditedText(*score, record, ref, kTextKindTextItem, ref.stringId);
        TextInfo::SetFromTextRef(item->info, ref);
    }
    range.Restore(before);
    TextItemRelayout(view, range, line);
    // Restored a second time because the relayout works on this same range and may leave it moved.
    range.Restore(before);
    view.CaretGoTo(caret);
    view.ShowCaret();
    view.ResyncOtherViews();
    EndEdit(view, edit);
    return EditResult(true);
}

EditResult DefineTextItem(EditView& view)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    if (score == nullptr)
        return EditResult(false);
    TextRef ref;
    ref.stringId = 0;
    // Both 0xFFFF and 0 make `MakeTextEditRecord` take the default font. It is set to 0 before
    // storing, so the store starts from an empty reference.
    ref.fontId = 0xFFFF;
    TextEditRecord record = MakeTextEditRecord(*score, ref, kTextKindTextItem);
    record.staveSizePoints = TextEditorStaveSizePoints(*score);
    record.title = "Define text item";
    if (!view.RunTextEditor(record))
        return EditResult(false);
    // OK on an empty text adds nothing (and leaves no undo step).
    if (StringIsBlank(record.text.c_str()))
        return EditResult(false);
    ref.fontId = 0;
    if (!StoreEditedText(*score, record, ref, kTextKindTextItem, 0))
        return EditResult(false).SetBeep(true);

    const CaretPosition place = view.CaretSavedPosition();
    int margin = 0;
    if (const ScorePageLayout* layout = score->PageLayout())
        margin = layout->StaveRoom().StaveMargin();
    // The height is fixed once, from the caret's step at this moment, and becomes the item's note
    // code.
    ITM item { NOTE(TextItemCodeForHeight(TextItemHeightAtCaret(place.stepOffset, caret.StaveLineCount(), margin))),
        ItemInfo {} };
    TextInfo::SetFromTextRef(item.info, ref);

    const EditSnapshot edit = BeginEdit(view);
    BLOC& range = view.Selection();
    const RangeSnapshot before(range);
    const int line = range.Start().LineCounter();
    view.HideCaret();
    range.RewindWorking();
    STATE& working = range.Working();
    const CursorPosition at = working.Position();
    // At the start of a part the insertion goes forward, elsewhere backward.
    const int direction = working.AtStartOfPart() ? MoveForward : MoveBackward;
    const ITM inserted = working.InsertCellItems(direction, item, MoveCurrentStrandOnly);
    // The returned item tells whether the insertion worked: anything but a text item means
    // failure. The stored text then has no item to own it and is released.
    const bool ok = ItemIsText(&inserted.word) != 0;
    if (!ok)
        TextItemRelease(ref, &score->Texts());
    working.GoTo(at);
    range.Restore(before);
    if (ok)
        TextItemRelayout(view, range, line);
    range.Restore(before);
    view.CaretGoTo(place);
    view.ShowCaret();
    view.ResyncOtherViews();
    EndEdit(view, edit);
    return ok ? EditResult(true) : EditResult(false).SetBeep(true);
}

} // namespace

// Codes run downwards from height 111: height 10 gives offset 101, or 0x65, hence 0xF0007F65.
// Heights outside the range are clamped to the first or last text code. The subtraction is done in
// `long long` so that an extreme height cannot overflow.
std::uint32_t TextItemCodeForHeight(int height)
{
    const long long offset = std::clamp(111LL - height, 0LL, static_cast<long long>(kTextLast - kTextFirst));
    return kTextFirst + static_cast<std::uint32_t>(offset);
}

// Heights are in half steps of the caret's unit, hence the doubling. With five lines and margin 4,
// steps within 6 of the middle snap to 10 above or 2 * (1 - 5 - 4) = -16 below, while step 7 gives
// its own 14.
int TextItemHeightAtCaret(int stepOffset, int lineCount, int margin)
{
    if (std::abs(stepOffset) <= lineCount + 1)
        return stepOffset < 0 ? 2 * (1 - lineCount - margin) : 2 * lineCount;
    return 2 * stepOffset;
}

TextEditRecord MakeTextEditRecord(const Score& score, const TextRef& ref, int kind)
{
    TextEditRecord record;
    const int id = static_cast<int>(ref.stringId & 0xFFFFu);
    if (id != 0) {
        const char* text = score.Texts().Pool().StringAt(id);
        record.text = text != nullptr ? text : "";
    }
    LOGFONT font;
    const int fontId = static_cast<int>(ref.fontId & 0xFFFFu);
    // `font` is uninitialised until the lookup succeeds, so the order of these tests matters; an
    // id missing from the table falls back to the default.
    record.font = fontId != 0 && fontId != 0xFFFF && score.FontTableLookup(fontId, font) ? font
                                                                                         : TextItemDefaultFont(kind);
    record.title = "Text";
    return record;
}

// Returns whether `ref` now holds a stored text. An `oldStringId` of 0 in its low 16 bits marks a
// new text, which takes the default font unless one was chosen.
bool StoreEditedText(Score& score, const TextEditRecord& record, TextRef& ref, int kind, std::uint32_t oldStringId)
{
    if (StringIsBlank(record.text.c_str())) {
        TextItemRelease(ref, &score.Texts());
        return false;
    }
    LOGFONT font {};
    const LOGFONT* toStore = nullptr;
    if (record.fontChanged) {
        font = record.font;
        toStore = &font;
    } else if ((oldStringId & 0xFFFFu) == 0) {
        font = TextItemDefaultFont(kind);
        toStore = &font;
    }
    // A null font is passed when an existing text is edited without a font change, and the item
    // then keeps its own font.
    TextItemStore(ref, &score.Texts(), record.text.c_str(), toStore);
    const bool stored = (ref.stringId & 0xFFFFu) != 0;
    // The default changes only after a successful store, so a failed edit leaves later texts
    // unaffected.
    if (stored && record.fontChanged)
        TextItemSetDefaultFont(kind, record.font);
    return stored;
}

bool CaretAtTextItem(EditView& view)
{
    const LNK* cell = TextItemCaretCell(view);
    return cell != nullptr && CellFindFirst(cell, ItemIsText) != 0;
}

EditResult EditTextItemAtCaret(EditView& view)
{
    return CaretAtTextItem(view) ? EditTextItemCell(view, TextItemCaretCell(view)) : EditResult(false);
}

EditResult TextItemCommand(EditView& view)
{
    STATE& caret = view.CaretCursor();
    if (caret.GetScore() == nullptr)
        return EditResult(false);
    // Texts are refused inside a part's header, with a beep, before any dialog opens.
    if (caret.InPartHeader(NOTE(kTextFirst)))
        return EditResult(false).SetBeep(true);
    view.HideCaret();
    EditResult result = CaretAtTextItem(view) ? EditTextItemCell(view, TextItemCaretCell(view)) : DefineTextItem(view);
    view.ShowCaret();
    return result;
}

// An id other than the text item command gives an empty callback, which the caller can test before
// use.
EditCallback TextItemCommandCallback(int id)
{
    if (id == kTextItemCommandId)
        return [](EditView& v) { return TextItemCommand(v); };
    return {};
}
