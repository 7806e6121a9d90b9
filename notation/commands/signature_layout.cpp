/*
 * Works out how far clef, key and time symbols stand from their bar line and how much room they
 * need, then stores both in the score. FormatKeyAndTimeSignatures walks a range and calls
 * LayoutLineStartSignatures wherever a strand holds a change. That function first gathers one set
 * of values from all strands at the position and then writes the same set into each strand's cell,
 * so the staves line up. The values build on each other: the time offset follows from the key
 * offset and symbol count, and the gaps follow from both.
 */
#include "notation/commands/signature_layout.h"

#include "notation/cursor/bloc.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/formatting/format_progress.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/key.h"
#include "notation/model/lnk.h"

#include <algorithm>

namespace {

// Tenths of a note width to whole widths: mode 0 toward zero, mode 4 up.
int TenthsToWidths(int tenths, int mode)
{
    // Adding one less than the divisor rounds up: 15 tenths give 2 widths in mode 4, but 1 in mode
    // 0, where the division drops the rest.
    if (mode == 4 && tenths > 0)
        return (tenths + NoteWidthTenths - 1) / NoteWidthTenths;
    return tenths / NoteWidthTenths;
}

// The cell is itself the first node of its list. The node is returned, not just its word, so that
// the caller can write the item's info; a null cell gives null.
CPT* FindItem(LNK* cell, ItemTest test)
{
    for (CPT* node = cell; node != nullptr; node = node->next) {
        if (test(&node->item.word))
            return node;
    }
    return nullptr;
}

// One stave that is neither percussion nor of kind 'C' is enough. Without such a stave, or without
// a score, key changes get no offset and no room.
bool ScoreHasPitchedStave(const Score* score)
{
    if (score == nullptr)
        return false;
    const int n = score->Structure().StaveCount();
    for (int i = 0; i < n; ++i) {
        const char kind = score->StaveKind(i);
        const bool percussion = kind == '1' || kind == '2' || kind == '3' || kind == '4' || kind == 'P';
        if (!percussion && kind != 'C')
            return true;
    }
    return false;
}

// The cell of strand i at the cursor's position (null when that strand
// stands inside a cell, at another time).
LNK* CellAtPosition(const STATE& cursor, int i)
{
    return cursor.StrandCellOffset(i) == 0 ? cursor.StrandCell(i) : nullptr;
}

bool HasTimeChange(LNK* cell)
{
    return FindItem(cell, ItemIsTimeNumeratorChange) || FindItem(cell, ItemIsTimeDenominatorChange)
        || FindItem(cell, ItemIsRestartTimeSignature);
}

// Takes null so that a FindItem result can be passed straight in. True means an offset was stored,
// even if it equals the old one.
bool WriteOffset(CPT* node, int offset)
{
    if (node == nullptr)
        return false;
    ItemInfoSetOffset(&node->item.info, offset);
    return true;
}

} // namespace

bool LayoutLineStartSignatures(STATE& position, bool /*lineStart*/)
{
    // The other strands are brought to this cell's time on a copy, so that
    // each strand's cell at the position is seen (the caller's cursor stays).
    STATE cursor = position;
    cursor.AlignStrands();
    const int n = cursor.StrandCount();
    LNK* here = cursor.Cell();
    const bool counts = cursor.AnyStrandAtSignatureChange()
        || (here != nullptr && FindItem(here, ItemIsRestartTimeSignature) != nullptr);
    // Clearing matters after a deletion: otherwise the gaps from an earlier layout would keep room
    // for signatures that are gone.
    if (!counts) {
        for (int i = 0; i < n; ++i) {
            if (LNK* cell = CellAtPosition(cursor, i))
                CellSetGaps(cell, 0, 0);
        }
        return false;
    }
    const CPT* bar = here ? FindItem(here, ItemIsBarline) : nullptr;
    const bool repeatStart = bar != nullptr && ItemIsRepeatStart(&bar->item.word);

    int clefOffset = 0;
    // Clef changes are shifted only against a bar line; without one the offset stays 0.
    if (bar != nullptr) {
        for (int i = 0; i < n; ++i) {
            LNK* cell = CellAtPosition(cursor, i);
            const CPT* change = cell ? FindItem(cell, ItemIsClefChange) : nullptr;
            if (change == nullptr)
                continue;
            // Negative values lie before the bar line. The base is -20, or -12 with the sty1 bit
            // set; a repeat start makes that -25 or -17, and a repeat end -30 or -22. If several
            // strands hold a clef change, the last one decides for all.
            clefOffset = -20 + (infofield::sty1.Get(change->item.info.w1) ? 8 : 0);
            if (repeatStart)
                clefOffset -= 5;
            else if (ItemIsRepeatEnd(&bar->item.word))
                clefOffset -= 10;
        }
    }

    const bool pitched = ScoreHasPitchedStave(cursor.GetScore());
    const bool keyHere = here != nullptr && FindItem(here, ItemIsKeyChange) != nullptr;
    // The key stands 10 tenths after the bar line, or 15 after a repeat start.
    const int keyOffset = pitched && keyHere ? 10 + (repeatStart ? 5 : 0) : 0;
    int keySymbols = 0;
    if (pitched && keyHere) {
        for (int i = 0; i < n; ++i) {
            LNK* cell = CellAtPosition(cursor, i);
            if (cell == nullptr || FindItem(cell, ItemIsKeyChange) == nullptr)
                continue;
            // Counts the symbols needed to go from the key before to the key after in this strand.
            // The largest count is kept, so the widest change sets the room for all staves.
            const int count
                = KeyChangeSymbolCount(cursor.StrandKeyFor(MoveBackward, i), cursor.StrandKeyFor(MoveForward, i));
            keySymbols = std::max(keySymbols, count);
        }
    }
    int timeOffset = 0;
    if (here != nullptr && HasTimeChange(here)) {
        // After the accidentals as the drawer places them (lead, one note
        // width each) and a note width of clear space.
        if (keyOffset != 0 || keySymbols != 0)
            timeOffset = keyOffset + KeyChangeLeadTenths + NoteWidthTenths * keySymbols + SignatureGapTenths;
        else
            timeOffset = 14 + (repeatStart ? 5 : 0);
    }
    // With a time change the room is its offset plus 30: 14 + 30 = 44 tenths, so cgap is 4. For a
    // key change of three symbols alone it is 10 + 10 * 4 = 50, so cgap is 5.
    int cgapTenths = 0;
    if (timeOffset != 0)
        cgapTenths = timeOffset + 30;
    else if (keyOffset != 0 || keySymbols != 0)
        cgapTenths = keyOffset + 10 * (keySymbols + 1);
    const int cgap = TenthsToWidths(cgapTenths, 0);
    // The key offset is rounded up here: three symbols at offset 10 give 3 + 1 = 4, and at offset
    // 15 they give 3 + 2 = 5. A restart bar line takes no such room.
    const int lgap = bar != nullptr && ItemIsRestartBarline(&bar->item.word)
        ? 0
        : keySymbols + TenthsToWidths(keyOffset, 4);

    bool written = false;
    for (int i = 0; i < n; ++i) {
        LNK* cell = CellAtPosition(cursor, i);
        if (cell == nullptr)
            continue;
        const ITM* b = nullptr;
        const ITM* k = nullptr;
        const ITM* num = nullptr;
        const ITM* den = nullptr;
        // Only the returned bool is used; the four pointers are there because the call needs them.
        const bool signatures = CellFindSignatures(cell, &b, &k, &num, &den);
        CPT* restated = FindItem(cell, ItemIsRestartTimeSignature);
        // Strands without a signature in this cell keep the gaps they have.
        if (signatures || restated != nullptr) {
            written |= WriteOffset(FindItem(cell, ItemIsKeyChange), keyOffset);
            written |= WriteOffset(FindItem(cell, ItemIsTimeNumeratorChange), timeOffset);
            written |= WriteOffset(FindItem(cell, ItemIsTimeDenominatorChange), timeOffset);
            written |= WriteOffset(restated, timeOffset);
            CellSetGaps(cell, cgap, lgap);
        }
        // The clef is handled outside the test above, so it gets its offset even in a cell without
        // other signatures. A clef is preferred to a clef change.
        CPT* clef = FindItem(cell, ItemIsClef);
        if (clef == nullptr)
            clef = FindItem(cell, ItemIsClefChange);
        written |= WriteOffset(clef, clefOffset);
    }
    return written;
}

bool LayoutLineStart(STATE& cursor) { return LayoutLineStartSignatures(cursor, cursor.AtBarline()); }

bool FormatKeyAndTimeSignatures(BLOC& range)
{
    PassProgress progress(range, kChecklistKeyAndTime);
    if (progress.Shown())
        progress.Note(ReportCellProgress(range, "Formatting key and time signatures..."));
    // The walk runs on strand 0 alone, since each layout call covers the other strands itself. The
    // caller's strand is selected again at the end.
    const int current = range.Start().CurrentStrand();
    range.SelectStrand(0);
    range.RewindWorking();
    STATE& w = range.Working();
    const int last = range.End().CellIndex();
    bool written = false;
    while (!progress.Cancelled() && w.CellIndex() <= last && !w.AtEndOfPart()) {
        // A true result from Cells ends the walk; offsets already written stay.
        if (progress.Shown() && progress.Cells())
            break;
        if (w.AnyStrandAtSignatureChange())
            written |= LayoutLineStartSignatures(w, true);
        const int before = w.CellIndex();
        w.StepForward(0);
        // A step that does not reach a new cell ends the walk, which would otherwise never finish.
        if (w.CellIndex() == before)
            break;
    }
    range.RewindWorking();
    if (progress.Shown())
        ReportCellProgress(range, "");
    range.SelectStrand(current);
    progress.Finish();
    return written;
}
