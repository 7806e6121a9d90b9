#include "notation/commands/bar_commands.h"

#include "notation/commands/backspace_command.h"
#include "notation/commands/bars_rest_commands.h"
#include "notation/commands/break_commands.h"
#include "notation/commands/clipboard_commands.h"
#include "notation/commands/compress_commands.h"
#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/extra_barline.h"
#include "notation/commands/numbering_commands.h"
#include "notation/commands/signature_layout.h"
#include "notation/commands/time_signature_commands.h"
#include "notation/commands/whole_bar_commands.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/item_cursor.h"
#include "notation/cursor/jump_marks.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/phrase_marks.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/cursor/state.h"
#include "notation/document/repeat_marks.h"
#include "notation/score/score.h"
#include "notation/formatting/range_clearing.h"
#include "notation/formatting/score_checks.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/model/barline_edits.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_words.h"
#include "notation/model/tempo.h"
#include "notation/model/lnk.h"

#include <algorithm>
#include <functional>
#include <vector>

void UntieNoteCellFrom(Strand& strand, int from)
{
    for (int k = from; k < strand.Count(); ++k) {
        LNK* cell = &strand.CellAt(k);
        if (CellHasNoteOrRest(cell) == 0)
            continue;
        for (CPT* node = cell; node != nullptr; node = node->next)
            if (ItemIsPitched(&node->item.word) != 0)
                node->item.word.w = field::tie.Set(node->item.word.w, 0);
        return;
    }
}

namespace {

constexpr int kBarIdInsertBars = 32854;
constexpr int kBarIdDeleteBars = 32855;
constexpr int kBarIdCutBars = 32856;
constexpr int kBarIdBarline = 32821;
constexpr int kBarIdRepeat = 32822;
constexpr int kBarIdFinal = 32823;
constexpr int kBarIdFirstTime = 32825;
constexpr int kBarIdSecondTime = 32826;
constexpr int kBarIdWholeBarRest = 32845;
constexpr int kBarIdRehearsalMark = 33144;
constexpr int kBarlineProperties = 6;
constexpr int kBarIdNumber = 32824;
constexpr int kBarIdBarsRest = 32846;
constexpr int kBarIdCompressBar = 32844;
constexpr int kBarIdCompressEnd = 32841;
constexpr int kBarIdNumbering = 33145;
constexpr int kBarIdLineBreak = 33146;
constexpr int kBarIdMusicBreak = 33148;
constexpr int kBarIdWholeBarRepeat = 33049;

constexpr std::uint32_t kExtraBarlineWord = 0xE0000080u;
constexpr int kMaxInsertedBars = 1000;
constexpr int kMaxBracketNumber = 7;

// The time of each cell of a strand is the sum of the steps up to it.
int BarCellTime(const Strand& strand, int index)
{
    int t = 0;
    for (int k = 0; k <= index && k < strand.Count(); ++k)
        t += CellStoredDuration(&strand.CellAt(k));
    return t;
}

// The first cell of the strand that starts at time t, or -1.
int BarCellStartingAt(const Strand& strand, int t)
{
    int pos = 0;
    for (int k = 0; k < strand.Count(); ++k) {
        pos += CellStoredDuration(&strand.CellAt(k));
        if (pos == t)
            return k;
        if (pos > t)
            return -1;
    }
    return -1;
}

// From cell `first` on, the first cell at the same time (steps of 0) that
// passes the test; -1 when none does.
int BarCellInGroup(const Strand& strand, int first, int (*test)(const LNK*))
{
    for (int k = first; k >= 0 && k < strand.Count(); ++k) {
        if (k > first && CellStoredDuration(&strand.CellAt(k)) != 0)
            break;
        if (test(&strand.CellAt(k)) != 0)
            return k;
    }
    return -1;
}

ITM* BarlineItemOf(Strand& strand, int index)
{
    if (strand.IsIndexOutside(index))
        return nullptr;
    return CellFindItem(&strand.CellAt(index), ItemIsBarline);
}

// Where new cells go after the start of a part: past the cells at time 0
// that hold no note, rest, bar line, multiplet marker or end of the part
// (the signatures).
int BarStartInsertionPoint(const Strand& strand)
{
    int p = 1;
    while (p < strand.Count() && CellStoredDuration(&strand.CellAt(p)) == 0 && !CellHasNoteOrRest(&strand.CellAt(p))
        && !CellHasBarline(&strand.CellAt(p)) && !CellHasEndOfPart(&strand.CellAt(p))
        && !CellHasMultipletBoundary(&strand.CellAt(p)))
        ++p;
    return p;
}

// The bar line at the time of the given cell in each strand (the cell index,
// or -1 when the strand has none there).
std::vector<int> BarlinesAtSameTime(const Score& score, int strand, int cellIndex, bool mainOnly)
{
    std::vector<int> at = CellsAtSameTime(score, strand, cellIndex);
    for (std::size_t i = 0; i < at.size(); ++i)
        if (at[i] >= 0)
            at[i] = BarCellInGroup(score.StrandAt(static_cast<int>(i)), at[i], mainOnly ? CellHasMainBarline : CellHasBarline);
    return at;
}

void RebuildBars(Score& score)
{
    score.RebuildBarIndex(0);
    score.RebuildLineTable();
    if (score.BarNumberInterval() > 0)
        RenumberBars(score); // the new or remaining bar lines counted again
}

// After cells were added or removed the view's range is made again on a
// cell of the changed strands (its old cursors counted the old cells).
void BarSelectionAt(EditView& view, Score& score, int strand, int cell)
{
    STATE at(&score, strand);
    at.MoveToCell(std::clamp(cell, 0, score.StrandAt(strand).Count() - 1), 0);
    BLOC& range = view.Selection();
    const std::uint32_t flags = range.Flags();
    range.SetAllCursors(at);
    range.SetFlagWord(flags);
}

// The view's range over cells first..last of a strand (all strands at those
// times), for the spacing after bars went in.
void BarSelectionOver(EditView& view, Score& score, int strand, int first, int last)
{
    BarSelectionAt(view, score, strand, first);
    BLOC& range = view.Selection();
    range.End().MoveToCell(std::clamp(last, first, score.StrandAt(strand).Count() - 1), 0);
    range.End().AlignStrands();
}

// The layout after a change of bar lines or bars: spacing over the view's
// range and the lines laid out again from it.
void BarRelayout(EditView& view, bool wholeView)
{
    BLOC& range = view.Selection();
    const std::uint32_t flags = range.Flags();
    const int line = range.Start().LineCounter();
    range.ScopeAllStrands();
    SpacingPass1(range, true);
    range.SetFlagWord(flags);
    int first = -1;
    const bool changed = ReformatAfterEdit(view, range, &first);
    if (wholeView)
        view.SendViewHint(kHintRepaintFromLine, 0, true);
    else
        InvalidateFromChange(view, range, changed, first >= 0 ? std::min(first, line) : line);
}

// Runs an edit on the score with the caret put back on `caretCell` of its
// strand (the same music) afterwards.
template <typename Edit>
EditResult BarEdit(EditView& view, Edit edit)
{
    view.HideCaret();
    CaretPosition saved = view.CaretSavedPosition();
    const EditSnapshot snapshot = BeginEdit(view);
    const EditResult result = edit(saved);
    EndEdit(view, snapshot);
    view.CaretGoTo(saved);
    view.ResyncOtherViews();
    view.ShowCaret();
    return result;
}


// Bars of another metre put in after bar line `start` (cell 0: the start of
// the part) up to bar line `end`: the new metre is written at the start (the
// score's starting signature at the start of the part) and the metre that
// was in force after the start is written back at the end, so the music after
// the new bars keeps its bars. The line starts of both ends are laid out
// again.
void WriteMetreAroundNewBars(Score& score, int strand, int start, int end, const TIMESIG& ts)
{
    STATE from(&score, strand);
    from.MoveToCell(start, 0);
    from.AlignStrands();
    BLOC range(from);
    range.Start() = from;
    range.End().MoveToCell(end, 0);
    range.End().AlignStrands();
    range.RewindWorking();
    if (!WriteTimeSignatureOverRange(range, ts).IsOk())
        return;
    STATE startAt(&score, strand);
    startAt.MoveToCell(start, 0);
    if (start > 0)
        LayoutLineStart(startAt);
    STATE endAt(&score, strand);
    endAt.MoveToCell(end, 0);
    LayoutLineStart(endAt);
}

// --- Bar-line styles --------------------------------------------------------------------------

struct FoundBarline {
    int index = -1;
    bool ahead = false;
};

// The nearest cell with an item other than a placed symbol, backward from
// the caret (its own cell included), when it holds a bar line; else the
// same forward (from the next cell when the caret stands inside its cell).
FoundBarline FindBarlineNearCaret(const Strand& strand, int index, int offset)
{
    FoundBarline found;
    for (int k = std::min(index, strand.Count() - 1); k >= 0; --k) {
        if (CellHasContent(&strand.CellAt(k)) == 0)
            continue;
        if (CellHasBarline(&strand.CellAt(k)) != 0)
            found.index = k;
        break;
    }
    if (found.index >= 0)
        return found;
    for (int k = index + (offset > 0 ? 1 : 0); k < strand.Count(); ++k) {
        if (CellHasContent(&strand.CellAt(k)) == 0)
            continue;
        if (CellHasBarline(&strand.CellAt(k)) != 0) {
            found.index = k;
            found.ahead = true;
        }
        break;
    }
    return found;
}

// Which repeat mark the Repeat command toggles: 256 the end, 512 the start.
int RepeatSide(const Strand& strand, const FoundBarline& found, int caretCell, int caretOffset)
{
    constexpr int kEnd = 256;
    constexpr int kStart = 512;
    if (found.ahead)
        return kEnd;
    if (caretCell == strand.Count() - 1) {
        bool space = false;
        for (int k = found.index + 1; k < strand.Count() && !space; ++k)
            space = CellStoredDuration(&strand.CellAt(k)) != 0;
        if (!space)
            return kEnd;
    }
    if (caretOffset > 0 || CellHasBarline(&strand.CellAt(caretCell)) == 0)
        return kStart;
    return kEnd;
}

// The jump-mark record of the strand around the bar line in `cell`.
RepeatMarks BarlineJumpRecord(Score& score, int strandIndex, int cell)
{
    STATE at(&score, strandIndex);
    at.MoveToCell(cell, 0);
    JumpMarks marks;
    at.CurrentItemCursor().ScanJumpMarks(marks, strandIndex);
    RepeatMarks record;
    record.strand = strandIndex;
    record.position = cell;
    record.segno = marks.segno;
    record.toCoda = marks.toCoda;
    record.fine = marks.fine;
    const int a = marks.dsJump;
    const int b = marks.dcJump;
    record.firstJump = a < 0 ? b : (b < 0 ? a : std::min(a, b));
    record.secondJump = (a >= 0 && b >= 0) ? std::max(a, b) : -1;
    record.coda = marks.coda;
    record.timeBeforePosition = marks.barBehind;
    record.timeAfterPosition = marks.barAhead;
    record.timeAtToCoda = marks.barBehindToCoda;
    record.timeAfterCoda = marks.barAheadCoda;
    record.timeBeforeCoda = marks.barBehindCoda;
    return record;
}

// The bar line's properties from the dialog: its word and numbering in
// every strand; a changed jump mark first moves or removes the marks it
// contradicts (the user agreed in the dialog), every strand alike.
EditResult EditBarlineProperties(EditView& view, Score& score, int strandIndex, int cell)
{
    ITM* bar = BarlineItemOf(score.StrandAt(strandIndex), cell);
    if (bar == nullptr)
        return EditResult(false);
    ITM edited = *bar;
    const int oldMark = static_cast<int>(field::drn.Get(bar->word.w));
    RepeatMarks record = BarlineJumpRecord(score, strandIndex, cell);
    if (!view.AskBarlineProperties(edited, &record) || ItemIsBarline(&edited.word) == 0)
        return EditResult(false);
    const int newMark = static_cast<int>(field::drn.Get(edited.word.w));
    return BarEdit(view, [&](CaretPosition&) {
        if (newMark != oldMark) {
            STATE at(&score, strandIndex);
            at.MoveToCell(cell, 0);
            const std::uint16_t conflicts = record.OtherConflicts(newMark);
            if (conflicts != 0 && record.RemoveConflicts(at, conflicts)) {
                for (const int other : { record.segno, record.toCoda, record.fine, record.firstJump,
                         record.secondJump, record.coda }) {
                    const ITM* changed = BarlineItemOf(score.StrandAt(strandIndex), other);
                    if (changed != nullptr && other != cell)
                        SetBarlineInAllStrands(score, strandIndex, other, changed->word,
                            infofield::nNo.Get(changed->info.w1) != 0,
                            infofield::bvE.Get(changed->info.w2) != 0);
                }
            }
        }
        const bool numbered = infofield::nNo.Get(edited.info.w1) != 0;
        const bool hook = infofield::brktE.Get(edited.info.w2) != 0 && infofield::bvE.Get(edited.info.w2) != 0;
        if (SetBarlineInAllStrands(score, strandIndex, cell, edited.word, numbered, hook) == 0)
            return EditResult(false);
        RenumberBars(score);
        BarRelayout(view, true);
        return EditResult(true);
    });
}

EditResult EditBarlineNearCaret(EditView& view, int code)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    const int strandIndex = caret.CurrentStrand();
    Strand& strand = score->StrandAt(strandIndex);
    const int caretCell = caret.CellIndex();
    const int caretOffset = caret.CellOffset();
    const FoundBarline found = FindBarlineNearCaret(strand, caretCell, caretOffset);
    ITM* bar = BarlineItemOf(strand, found.index);
    if (bar == nullptr)
        return EditResult(false);
    NOTE word = bar->word;
    const ItemInfo info = bar->info;
    switch (code) {
    case kBarlineDouble:
        BarlineToggleDouble(&word);
        break;
    case kBarlineRepeat:
        BarlineSetRepeat(&word, RepeatSide(strand, found, caretCell, caretOffset), 2);
        if (field::rpb.Get(word.w) != 0 || field::rpe.Get(word.w) != 0)
            word.w = field::hid.Set(word.w, 0);
        break;
    case kBarlineFinal:
        BarlineToggleFinal(&word);
        break;
    case kBarlineProperties:
        return EditBarlineProperties(view, *score, strandIndex, found.index);
    default:
        return EditResult(false);
    }
    const bool numbered = infofield::nNo.Get(info.w1) != 0;
    const bool hook = infofield::brktE.Get(info.w2) != 0 && infofield::bvE.Get(info.w2) != 0;
    return BarEdit(view, [&](CaretPosition&) {
        if (SetBarlineInAllStrands(*score, strandIndex, found.index, word, numbered, hook) == 0)
            return EditResult(false);
        BarRelayout(view, false);
        return EditResult(true);
    });
}

// Whether the Bar line command at the caret closes the first bar short: the
// caret stands inside the first bar after some music, and no strand has
// music (ghost rests included) past the caret's time or a bar line in that
// bar yet. The bar then becomes the upbeat.
bool ClosesFirstBarShort(const STATE& caret)
{
    const int t = caret.TimeInBar();
    if (caret.BarCounter() != 0 || t <= 0 || t >= caret.BarLength())
        return false;
    Score* score = caret.GetScore();
    for (int i = 0; i < caret.StrandCount(); ++i) {
        STATE walk(score, i);
        while (!walk.AtEndOfPart()) {
            if (walk.AtMainBarline())
                return false;
            const int index = walk.CellIndex();
            walk.StepForward(MoveCurrentStrandOnly);
            if (walk.CellIndex() == index)
                break;
        }
        if (walk.TimeInBar() > t)
            return false;
    }
    return true;
}

// A bar line at the caret, in every strand at the caret's time; notes or
// rests sounding across that time are split into tied pieces, a multiplet
// across it cut as one note, when the user agrees (16010). An extra bar line
// (not counted as a bar), or with `main` the bar line that closes the first
// bar short (the upbeat: strands ending short of it are padded with hidden
// rests), made final when `final`.
EditResult InsertBarlineAtCaret(EditView& view, bool main, bool final = false)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    const int strandIndex = caret.CurrentStrand();
    const int cell = caret.CellIndex();
    const int t = caret.TimeInBar();
    int flags = 0;
    EditResult check = InsertExtraBarlineAt(*score, strandIndex, cell, t, false, &flags);
    if (!check.IsOk())
        return check.HasMessage() ? check : check.SetBeep(true);
    const char* what = (flags & kSplitMultiplet) != 0 ? "multiplets"
        : (flags & kSplitNote) != 0                   ? "notes"
                                                      : "rests";
    if ((flags & (kSplitMultiplet | kSplitNote | kSplitRest)) != 0 && !view.AskYesNoText(16010, what))
        return EditResult(false).SetBeep(true);
    return BarEdit(view, [&](CaretPosition& saved) {
        int at = 0;
        int end = 0;
        const EditResult result = InsertExtraBarlineAt(*score, strandIndex, cell, t, true, nullptr, &at, &end);
        if (!result.IsOk())
            return result;
        if (main) {
            // The bar line counts: the first bar ends here.
            const std::vector<int> cells = BarlinesAtSameTime(*score, strandIndex, at, false);
            for (std::size_t i = 0; i < cells.size(); ++i)
                if (ITM* bar = BarlineItemOf(score->StrandAt(static_cast<int>(i)), cells[i])) {
                    bar->word.w = field::xtr.Set(bar->word.w, 0);
                    if (final)
                        BarlineToggleFinal(&bar->word);
                }
            FirstFlaggedBarOfScore(*score);
        }
        RebuildBars(*score);
        // The caret stays on the music at the point: the cell after the bar line.
        saved.strand = strandIndex;
        saved.cell = at + 1;
        saved.offset = 0;
        int start = at;
        while (start > 0 && CellHasMainBarline(&score->StrandAt(strandIndex).CellAt(start)) == 0)
            --start;
        BarSelectionOver(view, *score, strandIndex, start, end);
        BarRelayout(view, true);
        return EditResult(true);
    });
}

// --- Brackets ---------------------------------------------------------------------------------

// The nearest cell of the strand from `from` in a direction whose cell passes
// the test (the start included when `inclusive`), or -1.
int BarSeek(const Strand& strand, int from, int direction, bool inclusive, int (*test)(const LNK*))
{
    const int step = direction == MoveBackward ? -1 : 1;
    for (int k = inclusive ? from : from + step; k >= 0 && k < strand.Count(); k += step)
        if (test(&strand.CellAt(k)) != 0)
            return k;
    return -1;
}

int RemoveBracketChain(Score& score, int strandIndex, int start)
{
    const Strand& strand = score.StrandAt(strandIndex);
    int removed = 0;
    int s = start;
    while (s >= 0 && CellHasBracketStartBarline(&strand.CellAt(s)) != 0 && removed <= kMaxBracketNumber) {
        const int e = BarSeek(strand, s, MoveForward, false, CellHasBracketEndBarline);
        if (e < 0 || !ClearBracket(score, strandIndex, s, e))
            break;
        ++removed;
        s = e;
    }
    return removed;
}

int BracketContextAt(const Score& score, int strandIndex, int cell, int direction)
{
    STATE at(const_cast<Score*>(&score), strandIndex);
    at.MoveToCell(cell, 0);
    return at.CurrentItemCursor().BracketContext(direction);
}

EditResult BracketFrame(EditView& view, const std::function<EditResult(Score&, int, int, int)>& operation)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    const int strandIndex = caret.CurrentStrand();
    const int cell = caret.CellIndex();
    const int offset = caret.CellOffset();
    view.HideCaret();
    const CaretPosition saved = view.CaretSavedPosition();
    const EditSnapshot snapshot = BeginEdit(view);
    const EditResult result = operation(*score, strandIndex, cell, offset);
    BarRelayout(view, !result.IsOk());
    EndEdit(view, snapshot);
    view.CaretGoTo(saved);
    view.ResyncOtherViews();
    view.ShowCaret();
    return result;
}

EditResult FirstTimeBracket(Score& score, int strandIndex, int s, int offset)
{
    const Strand& strand = score.StrandAt(strandIndex);
    const int context = BracketContextAt(score, strandIndex, s, offset == 0 ? MoveBackward : MoveForward);
    const LNK* cell = &strand.CellAt(s);
    const ITM* bar = CellFindItem(cell, ItemIsBarline);
    // Where nothing can start, the refusal says why (the bracket's rules
    // stay as they are).
    if (bar == nullptr)
        return EditResult(false).SetMessage(kMessageFirstTimeAtBarline);
    if (ItemIsRepeatBarline(&bar->word) != 0)
        return EditResult(false).SetMessage(kMessageFirstTimeNotAtRepeat);
    if (CellHasBracketStartBarline(cell) != 0 && CellHasBracketEndBarline(cell) == 0)
        return EditResult(RemoveBracketChain(score, strandIndex, s) > 0);
    const auto repeatEndAhead = [&]() { return BarSeek(strand, s, MoveForward, false, CellHasRepeatEndBarline); };
    if ((context & 2) != 0)
        return EditResult(false).SetBeep(true);
    if ((context & (1 | 4)) != 0) {
        const int e = repeatEndAhead();
        if (e <= s)
            return EditResult(false).SetMessage(kMessageFirstTimeNoRepeatEnd);
        const int oldStart = BarSeek(strand, s, (context & 1) != 0 ? MoveBackward : MoveForward, false,
            CellHasBracketStartBarline);
        if (oldStart >= 0) {
            const int oldEnd = BarSeek(strand, oldStart, MoveForward, false, CellHasBracketEndBarline);
            ClearBracket(score, strandIndex, oldStart, oldEnd >= 0 ? oldEnd : e);
        }
        return EditResult(SetBracket(score, strandIndex, s, e));
    }
    if ((context & 0x40) != 0) {
        const int e = repeatEndAhead();
        if (e <= s)
            return EditResult(false).SetMessage(kMessageFirstTimeNoRepeatEnd);
        return EditResult(SetBracket(score, strandIndex, s, e));
    }
    // No repeat end ahead at all is said as such; any other context beeps.
    if (repeatEndAhead() <= s)
        return EditResult(false).SetMessage(kMessageFirstTimeNoRepeatEnd);
    return EditResult(false).SetBeep(true);
}

EditResult SecondTimeBracket(Score& score, int strandIndex, int caretCell, int offset)
{
    const Strand& strand = score.StrandAt(strandIndex);
    int s = BarSeek(strand, caretCell + (offset > 0 ? 1 : 0), MoveForward, true, CellHasContent);
    if (s < 0 || s == strand.Count() - 1)
        s = BarSeek(strand, s < 0 ? strand.Count() - 1 : s, MoveBackward, false, CellHasContent);
    if (s <= 0 || CellHasBarline(&strand.CellAt(s)) == 0 || CellHasStartOfPart(&strand.CellAt(s)) != 0)
        return EditResult(false).SetMessage(kMessageSecondTimeAtBarline);
    const int context = BracketContextAt(score, strandIndex, s, MoveBackward);
    if (CellHasBracketEndBarline(&strand.CellAt(s)) != 0) {
        const int start = BarSeek(strand, s, MoveBackward, false, CellHasBracketStartBarline);
        return EditResult(start >= 0 && RemoveBracketChain(score, strandIndex, start) > 0);
    }
    if ((context & 1) != 0)
        return EditResult(false).SetBeep(true);
    if ((context & 2) != 0 && (context & 0x100) != 0) {
        const int oldEnd = BarSeek(strand, s, MoveForward, true, CellHasBracketEndBarline);
        const int oldStart = BarSeek(strand, s, MoveBackward, false, CellHasBracketStartBarline);
        if (oldEnd < 0 || oldStart < 0 || !ClearBracket(score, strandIndex, oldStart, oldEnd))
            return EditResult(false);
        return EditResult(SetBracket(score, strandIndex, oldStart, s));
    }
    if ((context & 8) != 0) {
        const int previousEnd = BarSeek(strand, s, MoveBackward, false, CellHasBracketEndBarline);
        return EditResult(previousEnd >= 0 && SetBracket(score, strandIndex, previousEnd, s));
    }
    return EditResult(false).SetBeep(true);
}

} // namespace

// Whether the Bar line command at the caret closes the last bar short: the
// piece begins with an upbeat, the caret stands inside a later bar after
// some music, and no strand has music past the caret's time: the short bar
// that ends the piece, which the upbeat completes.
bool ClosesLastBarShort(const STATE& caret)
{
    Score* score = caret.GetScore();
    const int t = caret.TimeInBar();
    if (score == nullptr || caret.BarCounter() == 0 || t <= 0 || t >= caret.BarLength()
        || ScoreUpbeatLength(*score) == 0)
        return false;
    for (int i = 0; i < caret.StrandCount(); ++i) {
        STATE end(score, i);
        end.MoveToCell(score->StrandAt(i).Count() - 1, MoveCurrentStrandOnly);
        if (end.TimePosition() > caret.TimePosition())
            return false;
    }
    return true;
}

std::vector<int> CellsAtSameTime(const Score& score, int strand, int cellIndex)
{
    const int strands = std::min(score.PartCount(), ScoreMusic::kStrandCount);
    std::vector<int> at(static_cast<std::size_t>(std::max(strands, 0)), -1);
    if (strand < 0 || strand >= strands || score.StrandAt(strand).IsIndexOutside(cellIndex))
        return at;
    const int t = BarCellTime(score.StrandAt(strand), cellIndex);
    for (int i = 0; i < strands; ++i)
        at[static_cast<std::size_t>(i)] = BarCellStartingAt(score.StrandAt(i), t);
    // Several cells may start at t: the strand's own cell is the one asked for.
    at[static_cast<std::size_t>(strand)] = cellIndex;
    return at;
}

int SetBarlineInAllStrands(Score& score, int strand, int cellIndex, NOTE word, bool numbered, bool hookEnd)
{
    if (ItemIsBarline(&word) == 0)
        return 0;
    if (score.StrandAt(strand).IsIndexOutside(cellIndex) || CellHasBarline(&score.StrandAt(strand).CellAt(cellIndex)) == 0)
        return 0;
    const std::vector<int> at = BarlinesAtSameTime(score, strand, cellIndex, false);
    int written = 0;
    for (std::size_t i = 0; i < at.size(); ++i) {
        ITM* bar = BarlineItemOf(score.StrandAt(static_cast<int>(i)), at[i]);
        if (bar == nullptr)
            continue;
        bar->word = word;
        bar->info.w1 = infofield::nNo.Set(bar->info.w1, numbered ? 1u : 0u);
        if (infofield::brktE.Get(bar->info.w2) != 0)
            bar->info.w2 = infofield::bvE.Set(bar->info.w2, hookEnd ? 1u : 0u);
        ++written;
    }
    return written;
}

EditResult BarlineCommand(EditView& view, int code)
{
    STATE& caret = view.CaretCursor();
    if (caret.GetScore() == nullptr)
        return EditResult(false);
    if (caret.TimeInBar() == 0 && caret.BarCounter() == 0)
        return EditResult(false).SetBeep(true);
    // At the end of the music the caret stands on the end of the part just
    // after the last bar line: that bar line is the one at the caret.
    const bool atBarline = caret.AtBarline() || caret.TimeInBar() == caret.BarLength()
        || (caret.AtEndOfPart() && caret.TimeInBar() == 0);
    if (code == kBarlineRepeat) {
        const int context = caret.CurrentItemCursor().BracketContext(caret.CellOffset() == 0 ? MoveBackward : MoveForward);
        if ((context & (1 | 2)) != 0)
            return EditResult(false).SetMessage(15030);
    }
    switch (code) {
    case kBarlineDouble:
        if (atBarline)
            return EditBarlineNearCaret(view, code);
        return InsertBarlineAtCaret(view, ClosesFirstBarShort(caret) || ClosesLastBarShort(caret));
    case kBarlineRepeat:
        return EditBarlineNearCaret(view, code);
    case kBarlineFinal:
        // The short bar that ends a piece begun with an upbeat is closed
        // with the final bar line.
        if (!atBarline && ClosesLastBarShort(caret))
            return InsertBarlineAtCaret(view, true, true);
        [[fallthrough]];
    case kBarlineProperties:
        return atBarline ? EditBarlineNearCaret(view, code) : EditResult(false);
    default:
        return EditResult(false);
    }
}

// --- Inserting and removing bars --------------------------------------------------------------

int InsertBarsAt(Score& score, int strand, int cellIndex, int count, bool ordinaryRests, const TIMESIG& ts,
    int* insertedCells, int* insertedAt)
{
    if (insertedCells != nullptr)
        *insertedCells = 0;
    if (count <= 0 || count > kMaxInsertedBars || strand < 0 || strand >= score.PartCount()
        || score.StrandAt(strand).IsIndexOutside(cellIndex) || ts.barLength <= 0)
        return 0;
    const Strand& own = score.StrandAt(strand);
    int s = cellIndex;
    while (s > 0 && CellHasMainBarline(&own.CellAt(s)) == 0)
        --s;
    const bool atStart = CellHasMainBarline(&own.CellAt(s)) == 0;

    STATE at(&score, strand);
    at.MoveToCell(s, 0);
    at.AlignStrands();
    const TIMESIG inForce = at.TimeSignatureAt(MoveForward);
    const bool otherMetre = inForce.numerator != ts.numerator || inForce.denominator != ts.denominator;
    const KEY key = at.Key();

    // Every strand's insertion point first: nothing changes when one lacks it.
    const std::vector<int> bars = atStart ? std::vector<int>() : BarlinesAtSameTime(score, strand, s, true);
    const int strands = std::min(score.PartCount(), ScoreMusic::kStrandCount);
    std::vector<int> points(static_cast<std::size_t>(strands), -1);
    for (int i = 0; i < strands; ++i) {
        const int p = atStart ? BarStartInsertionPoint(score.StrandAt(i)) : bars[static_cast<std::size_t>(i)] + 1;
        if (p <= 0 || p > score.StrandAt(i).Count() - 1)
            return 0;
        points[static_cast<std::size_t>(i)] = p;
    }

    // A phrase mark across the insertion point would reach over the new bars:
    // it goes.
    for (int i = 0; i < strands; ++i) {
        STATE at(&score, i);
        at.MoveToCell(points[static_cast<std::size_t>(i)], MoveCurrentStrandOnly);
        const int context = PhraseContextOf(at, i);
        if (context != 2 && context != 4) // it ends at the point or runs on past it
            continue;
        BLOC crossing(at);
        crossing.ScopeCurrentStrandOnly();
        RemovePhraseMarks(crossing);
    }

    NOTE rest = ItemMakeWholeBarRest(ts, true);
    if (!ordinaryRests)
        ItemToGhostRest(&rest);
    for (int i = 0; i < strands; ++i) {
        Strand& target = score.StrandAt(i);
        ItemInfo context;
        BarInfoSetContext(&context, at.StrandClefAt(MoveForward, i), key, ts);
        Strand run;
        run.SetTextStoreLink(target.TextStoreLink());
        for (int b = 0; b < count; ++b) {
            LNK restCell(rest);
            restCell.SetDuration(0);
            run.AppendCell(restCell);
            LNK barCell(ITM { NOTE(kNewBarlineWord), context });
            barCell.SetDuration(ts.barLength);
            run.AppendCell(barCell);
        }
        target.InsertCellsFrom(points[static_cast<std::size_t>(i)], run, 0, -1);
        // A tie into the music after the new bars no longer has its note.
        UntieNoteCellFrom(target, points[static_cast<std::size_t>(i)] + run.Count());
    }
    if (otherMetre)
        WriteMetreAroundNewBars(score, strand, atStart ? 0 : s, points[static_cast<std::size_t>(strand)] + 2 * count - 1, ts);
    RebuildBars(score);
    if (insertedCells != nullptr)
        *insertedCells = 2 * count;
    if (insertedAt != nullptr)
        *insertedAt = points[static_cast<std::size_t>(strand)];
    return count;
}

namespace {

// Before the cells a+1..b (b the closing bar line) of a strand go: the key,
// time and clef changes of the closing bar line's cell are carried onto the
// kept bar line `a` (the key as the change `keyChange` from the key before
// the gap, none when it is the null word; the metre as the change from
// `timeBefore`), and the last tempo change of the removed cells onto it too
// unless the tempo after the gap is the one before it. At the start of the
// part (`atStart`, no kept bar line) the tempo change goes to the first cell
// after the gap; the signatures are refused there before.
void KeepContextAfterGap(Strand& strand, int a, int b, bool atStart, NOTE keyChange, const TIMESIG& timeBefore,
    const TIMESIG& timeAfter, bool sameTempo, CLEF clefBefore)
{
    const ITM* tempo = nullptr;
    for (int k = a + 1; k <= b; ++k)
        if (const ITM* found = CellFindItem(&strand.CellAt(k), ItemIsTempoChange))
            tempo = found;
    LNK* closing = &strand.CellAt(b);
    LNK* kept = &strand.CellAt(a);
    LNK* tempoCell = atStart ? (b + 1 < strand.Count() ? &strand.CellAt(b + 1) : nullptr) : kept;
    if (tempo != nullptr && tempoCell != nullptr) {
        const ITM item = *tempo;
        if (CellFindItem(tempoCell, ItemIsTempoChange) != nullptr) {
            DeleteMatchingItems(tempoCell, ItemIsTempoChange, nullptr, 0);
            CellRemoveZombies(tempoCell);
        }
        if (!sameTempo)
            CellAddItem(tempoCell, item);
    }
    if (atStart)
        return;
    // The strand's clef after the gap is the closing bar line's change when
    // it has one: it replaces the kept bar line's change, unless it is the
    // clef in force before the kept bar line (a change of nothing goes).
    const ITM* clef = CellFindItem(closing, ItemIsClefChange);
    if (clef != nullptr) {
        ITM item = *clef;
        ItemInfoSetSty1(&item.info, 1);
        if (CellFindItem(kept, ItemIsClefChange) != nullptr) {
            DeleteMatchingItems(kept, ItemIsClefChange, nullptr, 0);
            CellRemoveZombies(kept);
        }
        if (ItemClef(&item.word) != clefBefore.code)
            CellAddItem(kept, item);
    }
    if (CellFindItem(closing, ItemIsKeyChange) != nullptr) {
        if (CellFindItem(kept, ItemIsKeyChange) != nullptr) {
            DeleteMatchingItems(kept, ItemIsKeyChange, nullptr, 0);
            CellRemoveZombies(kept);
        }
        if (keyChange.w != 0)
            CellAddItem(kept, ITM { keyChange, ItemInfo {} });
    }
    if (CellFindItem(closing, ItemIsTimeChange) != nullptr)
        SetCellTimeChange(kept, timeAfter, timeBefore);
}

// The hairpins and phrase marks of the strand that the cells a+1..b cut go
// whole: a hairpin's other end outside them becomes a deleted item (true
// when there is one, to be purged after the cells went), a phrase mark's
// roles are cleared from its first cell to its last.
bool RemoveMarksCutByGap(Score& score, int strandIndex, int a, int b)
{
    Strand& strand = score.StrandAt(strandIndex);
    bool outside = false;
    for (int k = b; k > a; --k) {
        if (CellHasHairpin(&strand.CellAt(k)) == 0)
            continue;
        STATE at(&score, strandIndex);
        at.MoveToCell(k, MoveCurrentStrandOnly);
        int other = -1;
        if (DeleteHairpinAt(at, &other) && other >= 0 && (other <= a || other > b))
            outside = true;
    }
    BLOC gap { STATE(&score, strandIndex) };
    gap.Start().MoveToCell(a + 1, MoveCurrentStrandOnly);
    gap.End().MoveToCell(b, MoveCurrentStrandOnly);
    gap.ScopeCurrentStrandOnly();
    gap.RewindWorking();
    RemovePhraseMarks(gap);
    return outside;
}

} // namespace

EditResult RemoveBarsBetween(Score& score, int strand, int first, int last, bool perform, int* startCell)
{
    if (strand < 0 || strand >= score.PartCount())
        return EditResult(false);
    Strand& own = score.StrandAt(strand);
    if (own.IsIndexOutside(first) || own.IsIndexOutside(last) || last < first)
        return EditResult(false);
    if (perform && score.PartCount() == 1) {
        // Multi-bar rests the bars cut into become separate bars first.
        const int from = BarCellTime(own, first);
        const int to = BarCellTime(own, last);
        if (RemoveBarsRests(score, strand, first, last) > 0) {
            first = std::max(BarCellStartingAt(own, from), 0);
            last = std::max(BarCellStartingAt(own, to), first);
        }
    }
    int s = first;
    while (s > 0 && CellHasMainBarline(&own.CellAt(s)) == 0)
        --s;
    const bool atStart = CellHasMainBarline(&own.CellAt(s)) == 0;
    if (atStart)
        s = BarStartInsertionPoint(own) - 1;
    int e = std::max(last, s + 1);
    while (e < own.Count() && CellHasMainBarline(&own.CellAt(e)) == 0)
        ++e;
    if (e >= own.Count())
        return EditResult(false).SetBeep(true); // the bars must end on a bar line

    for (int k = s + 1; k < e; ++k)
        if (CellHasSignatureChange(&own.CellAt(k)) != 0)
            return EditResult(false).SetMessage(15031);
    int open = 0;
    bool partial = false;
    for (int k = s; k <= e; ++k) {
        const LNK* cell = &own.CellAt(k);
        if (k > s && CellHasBracketEndBarline(cell) != 0) {
            if (open > 0)
                --open;
            else
                partial = true;
        }
        if (k < e && CellHasBracketStartBarline(cell) != 0)
            ++open;
    }
    if (partial || open > 0)
        return EditResult(false).SetMessage(15032);
    // From the start of the part the closing bar line goes too: a bracket
    // that starts there would lose its start, and a key, time or clef change
    // on it must be deleted by itself first (it would become the start's).
    if (atStart && CellHasBracketStartBarline(&own.CellAt(e)) != 0)
        return EditResult(false).SetMessage(15032);
    if (atStart && CellHasSignatureChange(&own.CellAt(e)) != 0)
        return EditResult(false).SetMessage(15031);

    const int strands = std::min(score.PartCount(), ScoreMusic::kStrandCount);
    std::vector<int> starts(static_cast<std::size_t>(strands));
    std::vector<int> ends = BarlinesAtSameTime(score, strand, e, true);
    const std::vector<int> startBars = atStart ? std::vector<int>() : BarlinesAtSameTime(score, strand, s, true);
    for (int i = 0; i < strands; ++i) {
        starts[static_cast<std::size_t>(i)]
            = atStart ? BarStartInsertionPoint(score.StrandAt(i)) - 1 : startBars[static_cast<std::size_t>(i)];
        if (starts[static_cast<std::size_t>(i)] < 0 || ends[static_cast<std::size_t>(i)] <= starts[static_cast<std::size_t>(i)])
            return EditResult(false);
    }
    if (startCell != nullptr)
        *startCell = s;
    if (!perform)
        return EditResult(true);

    // The music after the gap keeps the key, metre and tempo it had: what
    // was in force after the closing bar line goes onto the kept one.
    STATE beforeGap(&score, strand);
    beforeGap.MoveToCell(s, 0);
    STATE afterGap(&score, strand);
    afterGap.MoveToCell(e, 0);
    const KEY keyBefore = beforeGap.KeyAt(MoveBackward);
    const KEY keyAfter = afterGap.KeyAt(MoveForward);
    const TIMESIG timeBefore = beforeGap.TimeSignatureAt(MoveBackward);
    const TIMESIG timeAfter = afterGap.TimeSignatureAt(MoveForward);
    const TEMPO tempoBefore = beforeGap.TempoAt(MoveBackward);
    const TEMPO tempoAfter = afterGap.TempoAt(MoveForward);
    const bool sameTempo
        = tempoBefore.perMinute == tempoAfter.perMinute && (tempoBefore.beat.w & 0x1F) == (tempoAfter.beat.w & 0x1F);

    // Each strand's clef before the kept bar line (its own change left out).
    std::vector<CLEF> clefsBefore(static_cast<std::size_t>(strands));
    for (int i = 0; i < strands && !atStart; ++i) {
        STATE at(&score, i);
        at.MoveToCell(starts[static_cast<std::size_t>(i)], MoveCurrentStrandOnly);
        clefsBefore[static_cast<std::size_t>(i)] = at.ClefAt(MoveBackward);
    }

    bool markGone = false;
    for (int i = 0; i < strands; ++i) {
        Strand& target = score.StrandAt(i);
        const int a = starts[static_cast<std::size_t>(i)];
        const int b = ends[static_cast<std::size_t>(i)];
        KeepContextAfterGap(target, a, b, atStart, keyAfter != keyBefore ? ItemMakeKeyChange(keyAfter, keyBefore) : NOTE(),
            timeBefore, timeAfter, sameTempo, clefsBefore[static_cast<std::size_t>(i)]);
        const bool hairpinEndsOutside = RemoveMarksCutByGap(score, i, a, b);
        // Deleting the last bars: the bar line that closed them (a final bar
        // line) closes the music again.
        bool last = true;
        for (int k = b + 1; k < target.Count() && last; ++k)
            last = CellHasNoteOrRest(&target.CellAt(k)) == 0;
        ITM* closing = BarlineItemOf(target, b);
        ITM* kept = BarlineItemOf(target, a);
        if (!atStart && closing != nullptr && kept != nullptr) {
            if (last) {
                kept->word = closing->word;
            } else {
                // The kept bar line ends the bar before the gap and starts the
                // bar after it: what the closing bar line started moves to it.
                kept->word.w = field::rpb.Set(kept->word.w, field::rpb.Get(closing->word.w));
            }
            kept->info.w2 = infofield::brktS.Set(kept->info.w2, infofield::brktS.Get(closing->info.w2));
            kept->info.w2 = infofield::nVs.Set(kept->info.w2, infofield::nVs.Get(closing->info.w2));
        }
        for (int k = a + 1; k <= b && !markGone; ++k)
            markGone = CellHasRehearsalMark(&target.CellAt(k)) != 0;
        target.RemoveAt(a + 1, b - a);
        UntieNoteCellFrom(target, a + 1); // its tie came from the removed music
        if (hairpinEndsOutside) {
            BLOC whole { STATE(&score, i) };
            whole.SpanWholePart(i);
            whole.ScopeCurrentStrandOnly();
            whole.RemoveZombies();
        }
    }
    RebuildBars(score);
    if (!atStart) {
        // The kept bar line's signatures (those it took over included) get
        // their room at the head of the music after the gap.
        STATE kept(&score, strand);
        kept.MoveToCell(s, 0);
        LayoutLineStart(kept);
    }
    if (markGone)
        RenumberRehearsalMarks(score); // the later marks move up a letter
    return EditResult(true);
}

bool SetBracket(Score& score, int strand, int start, int end)
{
    Strand& own = score.StrandAt(strand);
    const ITM* startBar = BarlineItemOf(own, start);
    if (startBar == nullptr || BarlineItemOf(own, end) == nullptr || end <= start)
        return false;
    int number = 1;
    int depth = 6;
    int location = 1;
    if (infofield::brktE.Get(startBar->info.w2) != 0) {
        number = static_cast<int>(infofield::bRpt.Get(startBar->info.w2)) + 1;
        depth = static_cast<int>(infofield::bDep.Get(startBar->info.w2));
        location = static_cast<int>(infofield::bLoc.Get(startBar->info.w2));
    }
    if (number > kMaxBracketNumber)
        return false;
    const std::vector<int> starts = BarlinesAtSameTime(score, strand, start, false);
    const std::vector<int> ends = BarlinesAtSameTime(score, strand, end, false);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        Strand& target = score.StrandAt(static_cast<int>(i));
        if (ITM* e = BarlineItemOf(target, ends[i]))
            BarInfoSetBracketEnd(&e->info, 1, 1, number, depth, location);
        if (ITM* s = BarlineItemOf(target, starts[i]))
            BarInfoSetBracketStart(&s->info, 1, 1);
    }
    return true;
}

bool ClearBracket(Score& score, int strand, int start, int end)
{
    const std::vector<int> starts = BarlinesAtSameTime(score, strand, start, false);
    const std::vector<int> ends = BarlinesAtSameTime(score, strand, end, false);
    bool found = false;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        Strand& target = score.StrandAt(static_cast<int>(i));
        if (ITM* e = BarlineItemOf(target, ends[i])) {
            BarInfoSetBracketEnd(&e->info, 0, 0, 0, 0, 0);
            found = true;
        }
        if (ITM* s = BarlineItemOf(target, starts[i])) {
            BarInfoSetBracketStart(&s->info, 0, 0);
            found = true;
        }
    }
    return found;
}

EditResult InsertBarsCommand(EditView& view)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    if (score == nullptr)
        return EditResult(false);
    int count = 1;
    int fill = 0;
    TIMESIG time = caret.TimeSignatureAt(MoveBackward);
    if (!view.AskInsertBars(count, fill, time))
        return EditResult(false);
    if (view.IsBlockSelected())
        return EditResult(false).SetMessage(15010);
    const int strandIndex = caret.CurrentStrand();
    const int cell = caret.CellIndex();
    return BarEdit(view, [&](CaretPosition& saved) {
        int inserted = 0;
        int point = 0;
        if (InsertBarsAt(*score, strandIndex, cell, count, fill != 0, time, &inserted, &point) == 0)
            return EditResult(false).SetBeep(true);
        if (saved.strand == strandIndex && saved.cell >= point)
            saved.cell += inserted; // the caret stays on its music
        else if (saved.strand != strandIndex)
            saved.cell = point + inserted;
        // From the bar line before the new bars to the cell after them: the
        // time changes written around them get their room.
        BarSelectionOver(view, *score, strandIndex, point - 1, point + inserted);
        BarRelayout(view, true);
        return EditResult(true);
    });
}

namespace {

// Delete bars and Cut bars: the same removal, Cut putting the selected music
// on the clipboard first (a failed copy removes nothing).
EditResult RemoveSelectedBars(EditView& view, bool cut)
{
    if (!view.IsBlockSelected())
        return EditResult(false);
    BLOC& block = view.Selection();
    Score* score = block.Start().GetScore();
    if (score == nullptr)
        return EditResult(false);
    const int strandIndex = block.Start().CurrentStrand();
    const int first = block.Start().CellIndex();
    const int last = std::max(block.End().CellIndex(), first);
    EditResult check = RemoveBarsBetween(*score, strandIndex, first, last, false, nullptr);
    if (!check.IsOk())
        return check;
    if (!view.AskYesNo(cut ? 12011 : 12007))
        return EditResult(false);
    view.HideCaret();
    EditSnapshot snapshot = BeginEdit(view);
    if (cut && !CopySelection(view)) {
        EndEdit(view, snapshot);
        view.ShowCaret();
        return EditResult(false).SetBeep(true);
    }
    int start = 0;
    const EditResult result = RemoveBarsBetween(*score, strandIndex, first, last, true, &start);
    CaretPosition caretAt;
    caretAt.strand = strandIndex;
    caretAt.cell = std::min(start + 1, score->StrandAt(strandIndex).Count() - 1);
    if (result.IsOk()) {
        snapshot.blockSelected = 0; // the block is gone with its bars
        // From the kept bar line over the bar after it: the signatures it
        // took over get their room.
        const Strand& strand = score->StrandAt(strandIndex);
        int next = caretAt.cell;
        while (next < strand.Count() - 1 && CellHasMainBarline(&strand.CellAt(next)) == 0)
            ++next;
        BarSelectionOver(view, *score, strandIndex, start, next);
        BarRelayout(view, true);
    }
    EndEdit(view, snapshot);
    if (result.IsOk())
        view.CaretGoTo(caretAt);
    view.ResyncOtherViews();
    view.ShowCaret();
    return result;
}

} // namespace

EditResult DeleteBarsCommand(EditView& view) { return RemoveSelectedBars(view, false); }

EditResult CutBarsCommand(EditView& view) { return RemoveSelectedBars(view, true); }

EditResult FirstTimeBracketCommand(EditView& view)
{
    if (view.CaretCursor().GetScore() == nullptr)
        return EditResult(false);
    return BracketFrame(view, FirstTimeBracket);
}

EditResult SecondTimeBracketCommand(EditView& view)
{
    if (view.CaretCursor().GetScore() == nullptr)
        return EditResult(false);
    return BracketFrame(view, SecondTimeBracket);
}

bool HasBarDirectCommand(int id) { return id == kBarIdCompressEnd; }

bool BarDirectCommandEnabled(const EditView& view, int id)
{
    return HasBarDirectCommand(id) && CanExecute(view, EnableFlag::kNotPlaying | EnableFlag::kTextEditorClosed);
}

EditResult RunBarDirectCommand(EditView& view, int id)
{
    if (id != kBarIdCompressEnd)
        return EditResult(false);
    // No undo step: the view reports the result (a beep when nothing went).
    EditResult result(CompressEnd(view, 0) != 0);
    if (!result.IsOk())
        result.SetBeep(true);
    result.Report();
    return result;
}

bool BarCommandOwnTest(const EditView& view, int id)
{
    // Insert bars refuses a block itself, with its message.
    if (id == kBarIdWholeBarRest)
        return CanExecute(view, EnableFlag::kNotPlaying);
    if (id == kBarIdRehearsalMark)
        return CanExecute(view, EnableFlag::kNotPlaying | EnableFlag::kNoBlock)
            && RehearsalMarkCell(const_cast<EditView&>(view).CaretCursor()) >= 0;
    return id == kBarIdInsertBars && CanExecute(view, EnableFlag::kNotPlaying | EnableFlag::kTextEditorClosed);
}

EditCallback BarCommandCallback(int id)
{
    switch (id) {
    case kBarIdBarline:
        return [](EditView& v) { return BarlineCommand(v, kBarlineDouble); };
    case kBarIdRepeat:
        return [](EditView& v) { return BarlineCommand(v, kBarlineRepeat); };
    case kBarIdFinal:
        return [](EditView& v) { return BarlineCommand(v, kBarlineFinal); };
    case kBarIdInsertBars:
        return [](EditView& v) { return InsertBarsCommand(v); };
    case kBarIdDeleteBars:
        return [](EditView& v) { return DeleteBarsCommand(v); };
    case kBarIdCutBars:
        return [](EditView& v) { return CutBarsCommand(v); };
    case kBarIdFirstTime:
        return [](EditView& v) { return FirstTimeBracketCommand(v); };
    case kBarIdSecondTime:
        return [](EditView& v) { return SecondTimeBracketCommand(v); };
    case kBarIdWholeBarRest:
        return [](EditView& v) { return WholeBarCommand(v, true); };
    case kBarIdCompressBar:
        return [](EditView& v) { return CompressBarCommand(v); };
    case kBarIdBarsRest:
        return [](EditView& v) { return BarsRestCommand(v); };
    case kBarIdNumber:
        return [](EditView& v) { return NumberBarsCommand(v); };
    case kBarIdNumbering:
        return [](EditView& v) { return BarNumberingCommand(v); };
    case kBarIdLineBreak:
        return [](EditView& v) { return BreakCommand(v, false); };
    case kBarIdMusicBreak:
        return [](EditView& v) { return BreakCommand(v, true); };
    case kBarIdRehearsalMark:
        return [](EditView& v) { return RehearsalMarkCommand(v); };
    case kBarIdWholeBarRepeat:
        return [](EditView& v) { return WholeBarCommand(v, false); };
    case kBackspaceCommandId:
        return [](EditView& v) { return DeleteBeforeCaretCommand(v); };
    default:
        return {};
    }
}
