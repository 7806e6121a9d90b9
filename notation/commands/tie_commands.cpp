/*
 * Sets, turns over and removes ties at the caret. A tie is stored on the cell where it ends, so a
 * command first finds that end cell, then looks back from it for the start cell, and reads the
 * present style from the end cell's bows. The commands differ in how they pick the new code; the
 * writing itself goes through WriteTieStyle, which also lays out the accidentals again. At the end
 * of the music there is no end cell yet, so the request is kept in the view's waitingTie and
 * TieWaitingNote completes it after a note has been entered.
 */
#include "notation/commands/tie_commands.h"

#include "notation/commands/accidentals.h"
#include "notation/commands/edit_executor.h"
#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_ref.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"
#include "notation/model/strand.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// 0 untied, 1 tied under, 2 tied over.
int TieBowOf(const NOTE* w)
{
    // The tie bit is tested first: the direction bit of an untied note must not count as a bow.
    if (w == nullptr || field::tie.Get(w->w) == 0)
        return 0;
    return field::tdr.Get(w->w) != 0 ? 2 : 1;
}

// A cell a tie can start or end on: a pitched note or a chord symbol.
bool TieCellHolds(const LNK* cell)
{
    return cell != nullptr && (CellHasNote(cell) || CellHasChordSymbol(cell));
}

// Null without a score or when the current strand is outside 0..PartCount() - 1; the searches
// below then report -1.
const Strand* TieStrandOf(const STATE& cursor)
{
    const Score* score = cursor.GetScore();
    if (score == nullptr || cursor.CurrentStrand() < 0 || cursor.CurrentStrand() >= score->PartCount())
        return nullptr;
    return &score->StrandAt(cursor.CurrentStrand());
}

// The caret stands where a tie is asked for: inside a cell's time, or on a
// cell of markings (no note or rest) or of grace notes.
bool TieCaretPlaceFits(const STATE& caret)
{
    const LNK* cell = caret.Cell();
    if (caret.CellOffset() != 0)
        return true;
    // From here the caret is at the very start of the cell, where a plain note or rest is refused.
    if (cell == nullptr)
        return false;
    return CellHasMarking(cell) || CellHasGrace(cell) || !CellHasNoteOrRest(cell);
}

// Cell indices within the cursor's strand, -1 when missing. Without an end the start is not looked
// for, so callers need both to be 0 or more before building a range.
struct TieCells {
    int start = -1;
    int end = -1;
};

TieCells TieCellsAt(const STATE& cursor)
{
    TieCells cells;
    // The end comes first because the start is the nearest holder before the end, not before the
    // caret. With notes in cells 4 and 7 and the caret on a marking in cell 5, the end is 7 and
    // the search back from 6 gives 4.
    cells.end = TieEndCell(cursor);
    if (cells.end >= 0)
        cells.start = TieStartCell(cursor, cells.end);
    return cells;
}

// A range on the tie's cells in the cursor's strand.
BLOC TieRangeOn(const STATE& cursor, const TieCells& cells)
{
    STATE start(cursor);
    start.MoveToCell(cells.start, MoveCurrentStrandOnly);
    BLOC range(start);
    range.End().MoveToCell(cells.end, MoveCurrentStrandOnly);
    range.RewindWorking();
    return range;
}

// The automatic style of a tie from one cell to the next.
int TieAutomaticStyle(const LNK* start, const LNK* end)
{
    // 0 means that no style could be chosen, and each caller handles it in its own way: Tie asks
    // the user, a waiting tie falls back to 1, and Invert refuses.
    if (start == nullptr || end == nullptr)
        return 0;
    if (CellHasChordSymbol(end) || CellHasGrace(start))
        return 1;
    return CellTieCode(start, end);
}

// Takes an index of -1 or past the end and gives null, which the style functions accept.
const LNK* TieCellAt(const STATE& cursor, int index)
{
    const Strand* strand = TieStrandOf(cursor);
    if (strand == nullptr || index < 0 || index >= strand->Count())
        return nullptr;
    return &strand->CellAt(index);
}

EditResult TieBeep()
{
    return EditResult(false).SetBeep(true);
}

// SetTieStyleAt with the caret's cursor.
EditResult TieSetStyleAt(EditView& view, const STATE& cursor, int code, bool redraw)
{
    if (view.IsBlockSelected() || cursor.AtEndOfPart())
        return TieBeep();
    if (!TieCaretPlaceFits(cursor))
        return TieBeep();
    const TieCells cells = TieCellsAt(cursor);
    // A missing neighbour is refused without a beep; InvertTieCallback adds one itself.
    if (cells.start < 0 || cells.end < 0)
        return EditResult(false);
    BLOC range = TieRangeOn(cursor, cells);
    return EditResult(WriteTieStyle(view, range, code, redraw));
}

} // namespace

int ReadTieStyle(const LNK* cell)
{
    if (cell == nullptr)
        return 0;
    ItemRef any = ItemRef::OfCell(cell);
    // With at most one pitched note the first note or chord symbol in the cell decides, so the
    // result is 0, 1 or 2.
    if (any.PitchedCount() <= 1) {
        for (const CPT* node = cell; node != nullptr; node = node->next)
            if (ItemIsNote(&node->item.word) || ItemIsChordSymbol(&node->item.word))
                return TieBowOf(&node->item.word);
        return 0;
    }
    ItemRef top = ItemRef::OfCell(cell);
    ItemRef bottom = ItemRef::OfCell(cell);
    if (!top.ToMainItem() || !bottom.ToLastNote())
        return kTieStyleMixed;
    const int t = TieBowOf(top.Word());
    const int b = TieBowOf(bottom.Word());
    // -1 stands for a chord without inner notes. Otherwise the inner notes must all have the same
    // bow, since a style code has just one value for them.
    int inner = -1;
    for (CPT* node = bottom.Node()->prev; node != nullptr; node = node->prev) {
        if (node == top.Node() || !ItemIsNote(&node->item.word))
            continue;
        const int m = TieBowOf(&node->item.word);
        if (inner >= 0 && m != inner)
            return kTieStyleMixed;
        inner = m;
    }
    // Bows as TieBowOf gives them, with the code they make. A three-note chord with the top over
    // and the two others under is 2, 1, 1 and reads as 16; a two-note chord with both over skips
    // the inner test and reads as 128. An untied top above a bottom tied over matches no row and
    // is mixed.
    const struct {
        int top, inner, bottom, code;
    } rows[] = { { 0, 0, 0, 0 }, { 0, 0, 1, 1 }, { 2, 0, 0, 2 }, { 2, 0, 1, 4 }, { 2, 1, 1, 16 }, { 2, 2, 1, 32 },
        { 1, 1, 1, 64 }, { 2, 2, 2, 128 } };
    for (const auto& r : rows) {
        if (r.top == t && r.bottom == b && (inner < 0 || inner == r.inner)) {
            // Without inner notes 16 and 32 read as 4.
            if (inner < 0 && (r.code == 16 || r.code == 32))
                continue;
            return r.code;
        }
    }
    return kTieStyleMixed;
}

// Codes without a counterpart, such as 0, 4 and kTieStyleMixed, come back unchanged, which
// InvertTieCallback takes as a refusal.
int InvertedTieStyle(int code)
{
    switch (code) {
    case 1:
        return 2;
    case 2:
        return 1;
    case 16:
        return 32;
    case 32:
        return 16;
    case 64:
        return 128;
    case 128:
        return 64;
    default:
        return code;
    }
}

int FittingTieStyles(const LNK* start, const LNK* end)
{
    if (start == nullptr || end == nullptr)
        return 0;
    if (CellHasChordSymbol(end))
        return 1;
    if (!CellHasNote(end))
        return 0;
    // One bow under or over fits any note. Chords of 3 and 3 notes get every style (247), chords
    // of 3 and 2 add only 4 (7 in all), and a single note to a chord keeps 3.
    int set = 1 | 2;
    const int a = ItemRef::OfCell(start).PitchedCount();
    const int b = ItemRef::OfCell(end).PitchedCount();
    if (a == b && a > 1)
        set |= 4 | 16 | 32 | 64 | 128;
    if (a > 1 && b > 1)
        set |= 4;
    return set;
}

int TieEndCell(const STATE& cursor)
{
    const Strand* strand = TieStrandOf(cursor);
    if (strand == nullptr)
        return -1;
    // The cursor's own cell is never the end, whatever the offset in it. The end of the part stops
    // the search before the cell is tested for a note.
    for (int i = cursor.CellIndex() + 1; i < strand->Count(); ++i) {
        const LNK* cell = &strand->CellAt(i);
        if (CellHasEndOfPart(cell))
            return -1;
        if (TieCellHolds(cell))
            return i;
    }
    return -1;
}

int TieStartCell(const STATE& cursor, int endCell)
{
    const Strand* strand = TieStrandOf(cursor);
    if (strand == nullptr)
        return -1;
    // endCell itself is left out, so a caller may also pass the caret's cell. The loop stops
    // before cell 0, which is never a start.
    for (int i = std::min(endCell, strand->Count()) - 1; i > 0; --i) {
        const LNK* cell = &strand->CellAt(i);
        if (CellHasStartOfPart(cell))
            return -1;
        if (TieCellHolds(cell))
            return i;
    }
    return -1;
}

bool WriteTieStyle(EditView& view, BLOC& range, int code, bool redraw)
{
    Score* score = range.GetScore();
    if (score == nullptr)
        return false;
    range.ScopeCurrentStave();
    const int strandIndex = range.End().CurrentStrand();
    const int endIndex = range.End().CellIndex();
    Strand& strand = score->StrandAt(strandIndex);
    if (endIndex < 0 || endIndex >= strand.Count())
        return false;
    LNK* end = &strand.CellAt(endIndex);
    // Asking for the style already there is no change, so the command reports false.
    const int before = ReadTieStyle(end);
    if (before == code)
        return false;
    CellApplyTieCode(end, code);
    // The cell is read again because a code need not read back as itself: without inner notes 16
    // and 32 read as 4, so asking for 16 on a two-note chord that reads 4 passes the test above.
    if (ReadTieStyle(end) == before)
        return false;
    // A tied note does not repeat its accidental: the end cell's signs again,
    // against the bar's; the other notes keep theirs (cautionary ones too).
    BLOC cell(range);
    // Only the copy shrinks to the end cell; the caller's range keeps its start, which the redraw
    // below needs.
    cell.Start() = range.End();
    cell.ScopeCurrentStrandOnly();
    cell.RewindWorking();
    FormatAccidentals(cell, 0, -1, kAccidentalsDropOptional, true);
    // Redraws from the line of the start cell, as the tie begins there and the end cell may stand
    // on a later line.
    if (redraw)
        LineInvalidate(view, range.Start().LineCounter(), true);
    return true;
}

EditResult TieCallback(EditView& view)
{
    if (view.IsBlockSelected())
        return TieBeep();
    STATE& caret = view.CaretCursor();
    if (caret.AtEndOfPart()) {
        // No note to tie to yet: the note entered next, right after the last
        // one, takes the tie (T again forgets it). Nothing changes now.
        const int start = TieStartCell(caret, caret.CellIndex());
        const EditView::WaitingTie asked { caret.CurrentStrand(), start };
        // Both strand and cell must match to count as pressing T again. If the last note is cell
        // 12 of strand 0, the first T stores 0 and 12, the second clears them and a third stores
        // them once more.
        const bool again = view.waitingTie.strand == asked.strand && view.waitingTie.cell == asked.cell;
        view.waitingTie = (start < 0 || again) ? EditView::WaitingTie {} : asked;
        return EditResult(false);
    }
    // The caret at the start of a note or rest: the tie is set from just
    // after the note, and the refusal says so.
    if (!TieCaretPlaceFits(caret))
        return EditResult(false).SetMessage(kMessageTieFromAfterNote);
    const TieCells cells = TieCellsAt(caret);
    if (cells.end < 0 || cells.start < 0)
        return EditResult(false);
    const LNK* start = TieCellAt(caret, cells.start);
    const LNK* end = TieCellAt(caret, cells.end);
    // Code 0 unties, and it stays 0 for any tied end cell, a mixed one included. Only an untied
    // cell gets the automatic style, or the choice of styles when there is none.
    int code = 0;
    if (ReadTieStyle(end) == 0) {
        code = TieAutomaticStyle(start, end);
        if (code == 0)
            return SelectTieStyle(view);
    }
    view.HideCaret();
    BLOC range = TieRangeOn(caret, cells);
    const bool written = WriteTieStyle(view, range, code, true);
    view.ShowCaret();
    return EditResult(written);
}

bool TieWaitingNote(EditView& view)
{
    // The wait is taken out before any test, so it ends on every return below, also when no tie is
    // written.
    const EditView::WaitingTie waiting = std::exchange(view.waitingTie, EditView::WaitingTie {});
    STATE& caret = view.CaretCursor();
    const Strand* strand = TieStrandOf(caret);
    if (waiting.strand < 0 || strand == nullptr || caret.CurrentStrand() != waiting.strand)
        return false;
    // The note just entered: the nearest note before the caret, which has
    // moved on past it (a bar line may stand between them).
    int end = -1;
    // At offset 0 the caret has passed the new note, so the search begins one cell back; inside a
    // cell it begins with that cell.
    for (int i = std::min(caret.CellIndex() - (caret.CellOffset() == 0 ? 1 : 0), strand->Count() - 1); i > 0; --i) {
        if (TieCellHolds(&strand->CellAt(i))) {
            end = i;
            break;
        }
    }
    // The note before the new one must still be the one T was pressed after. With the wait on cell
    // 12, a bar line in 13 and the new note in 14, the search back from 14 gives 12 and the tie is
    // written; another note between them drops it.
    if (end < 0 || TieStartCell(caret, end) != waiting.cell)
        return false;
    const TieCells cells { waiting.cell, end };
    int code = TieAutomaticStyle(TieCellAt(caret, cells.start), TieCellAt(caret, cells.end));
    // This runs as part of note entry, so no popup is opened; the tie goes under.
    if (code == 0)
        code = 1;
    BLOC range = TieRangeOn(caret, cells);
    return WriteTieStyle(view, range, code, true);
}

EditResult ApplyTieStyle(EditView& view, int code)
{
    view.HideCaret();
    // The place tests are inside this call, so the caret is shown again after a refusal too.
    EditResult r = TieSetStyleAt(view, view.CaretCursor(), code, true);
    view.ShowCaret();
    return r;
}

EditResult InvertTieCallback(EditView& view)
{
    if (view.IsBlockSelected())
        return TieBeep();
    const STATE& caret = view.CaretCursor();
    if (caret.AtEndOfPart() || !TieCaretPlaceFits(caret))
        return TieBeep();
    const TieCells cells = TieCellsAt(caret);
    if (cells.end < 0 || cells.start < 0)
        return TieBeep();
    int code = ReadTieStyle(TieCellAt(caret, cells.end));
    // An untied cell is treated as if it had the automatic style, so inverting ties it the other
    // way: automatic 1 writes 2.
    if (code == 0)
        code = TieAutomaticStyle(TieCellAt(caret, cells.start), TieCellAt(caret, cells.end));
    const int inverted = InvertedTieStyle(code);
    if (inverted == code)
        return TieBeep();
    EditResult r = ApplyTieStyle(view, inverted);
    if (!r.IsOk())
        r.SetBeep(true);
    return r;
}

EditResult SelectTieStyle(EditView& view)
{
    const STATE& caret = view.CaretCursor();
    if (view.IsBlockSelected() || caret.AtEndOfPart() || !TieCaretPlaceFits(caret))
        return TieBeep();
    const TieCells cells = TieCellsAt(caret);
    if (cells.end < 0 || cells.start < 0)
        return TieBeep();
    const LNK* end = TieCellAt(caret, cells.end);
    const int current = ReadTieStyle(end);
    const int fitting = FittingTieStyles(TieCellAt(caret, cells.start), end);
    std::vector<int> options;
    // 240 is the four chord styles 16, 32, 64 and 128 counted as one choice. It is never written
    // as a code, because whenever it is present 1 and 2 fit as well and there is more than one
    // option.
    if ((fitting & (16 | 32 | 64 | 128)) != 0)
        options.push_back(240);
    if ((fitting & 1) != 0)
        options.push_back(1);
    if ((fitting & 2) != 0)
        options.push_back(2);
    if (current != 0)
        options.push_back(0);
    // When the only fitting style is already set, untying is all that is left. With a chord symbol
    // at the end only 1 fits: an untied cell gets 1 at once, and a cell that reads 1 is untied at
    // once.
    if (options.size() == 2 && current != 0 && fitting == current)
        options = { 0 };
    if (options.size() == 1)
        return ApplyTieStyle(view, options.front());
    if (options.empty())
        return EditResult(false);
    // The popup's entries (33720..33727) run as commands of their own: one
    // picture entry per fitting style, a separator (0), Untie and Invert tie.
    constexpr std::pair<int, int> kPopupStyles[] = {
        { 0x02, 33720 }, { 0x01, 33721 }, { 0x20, 33722 }, { 0x10, 33723 },
        { 0x80, 33724 }, { 0x40, 33725 }, { 0x04, 33726 },
    };
    std::vector<int> ids;
    // The table's order is the order in the popup. For a fitting set of 3 the list becomes 33720,
    // 33721, 0, 33727, 32960.
    for (const auto& [bit, id] : kPopupStyles)
        if ((fitting & bit) != 0)
            ids.push_back(id);
    if (!ids.empty())
        ids.push_back(0);
    ids.push_back(33727);
    ids.push_back(32960);
    view.ShowCommandPopup(ids);
    return EditResult(false);
}

std::function<EditResult(EditView&)> TieCommandCallback(int id)
{
    // The style of each tool bar and popup command.
    static constexpr struct {
        // Two runs of ids, 33712..33719 and 33720..33727, give the same codes in the same order;
        // 33714 and 33722 both write 32.
        int id;
        int code;
    } kStyles[] = { { 33712, 2 }, { 33713, 1 }, { 33714, 32 }, { 33715, 16 }, { 33716, 128 }, { 33717, 64 },
        { 33718, 4 }, { 33719, 0 }, { 33720, 2 }, { 33721, 1 }, { 33722, 32 }, { 33723, 16 }, { 33724, 128 },
        { 33725, 64 }, { 33726, 4 }, { 33727, 0 } };
    switch (id) {
    case 32795:
        return [](EditView& v) { return TieCallback(v); };
    case 32904:
        return [](EditView& v) { return SelectTieStyle(v); };
    case 32960:
        return [](EditView& v) { return InvertTieCallback(v); };
    default:
        break;
    }
    for (const auto& s : kStyles)
        if (s.id == id) {
            // Copied out of the row so that the callback holds its own value.
            const int code = s.code;
            return [code](EditView& v) { return ApplyTieStyle(v, code); };
        }
    // Callers must test the result before calling it, since calling an empty std::function throws.
    return {};
}

int TieStylesForMenu(EditView& view)
{
    const STATE& caret = view.CaretCursor();
    if (view.IsBlockSelected() || caret.AtEndOfPart() || !TieCaretPlaceFits(caret))
        return -1;
    const TieCells cells = TieCellsAt(caret);
    if (cells.end < 0 || cells.start < 0)
        return -1;
    // The largest set is 247, so the mask drops nothing and the result cannot be confused with -1.
    return FittingTieStyles(TieCellAt(caret, cells.start), TieCellAt(caret, cells.end)) & 0xFFFF;
}
