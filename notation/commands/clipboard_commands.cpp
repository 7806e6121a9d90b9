/*
 * Copies, cuts, deletes and pastes stretches of music in an edit view, and supplies the callbacks
 * and enabling tests for those commands. Copying widens a copy of the selection to a bar start and
 * past a multiplet, builds a separate score from it and hands that to the clipboard port. Pasting
 * reads a score back, checks it against the target, appends bars when the music ends too soon, and
 * then replaces target bars one at a time in each part. Cut, delete and paste run between
 * BeginEdit and EndEdit, while copy takes a direct route. Edits can shift cell indices, so cursors
 * are saved as positions or snapshots and set again afterwards.
 */
#include "notation/commands/clipboard_commands.h"
#include "notation/commands/music_end_tidy.h"

#include "notation/commands/accidentals.h"
#include "notation/commands/bar_operations.h"
#include "notation/commands/bars_rest_commands.h"
#include "notation/commands/edit_executor.h"
#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/note_entry_commands.h"
#include "notation/commands/signature_deletion.h"
#include "notation/commands/spacing_commands.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/item_cursor.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/cursor/state.h"
#include "notation/document/clipboard_port.h"
#include "notation/score/score.h"
#include "notation/document/score_copies.h"
#include "notation/formatting/range_context.h"
#include "notation/formatting/beaming.h"
#include "notation/formatting/range_clearing.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/formatting/stem_directions.h"
#include "notation/formatting/strand_runs.h"
#include "notation/formatting/tie_formatting.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/clef.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/model/strand.h"
#include "notation/model/text_ref.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {


// The first cell after the part header of a strand (its end when none).
int ClipFirstMusicIndex(const Strand& strand)
{
    int i = 0;
    while (i < strand.Count() && CellHasStartOfPart(&strand.CellAt(i)))
        ++i;
    return i;
}

// The end-of-part cell of a strand (its count when none).
int ClipEndIndex(const Strand& strand)
{
    for (int i = 0; i < strand.Count(); ++i)
        if (CellHasEndOfPart(&strand.CellAt(i)))
            return i;
    return strand.Count();
}

// The bars of one clipboard strand: [first, last] cell indices, the closing
// main bar line included when there is one.
struct ClipBar {
    int first;
    int last;
    // False for a last bar that runs out without a main bar line; PasteMusic then pads it to the
    // bar length and adds the line itself.
    bool closed;
};

// Cuts the music between header and end cell at its main bar lines. With header cells 0 and 1, bar
// lines at 4 and 7 and the end cell at 8, the result is {2, 4, closed} and {5, 7, closed}. If the
// end cell is at 10 instead and a note stands at 8, an open bar {8, 9} follows. A strand with no
// music gives an empty list.
std::vector<ClipBar> ClipBarsOf(const Strand& strand)
{
    std::vector<ClipBar> bars;
    const int end = ClipEndIndex(strand);
    int from = ClipFirstMusicIndex(strand);
    for (int i = from; i < end; ++i) {
        if (CellHasMainBarline(&strand.CellAt(i))) {
            bars.push_back({ from, i, true });
            from = i + 1;
            // A bar line with a line or page break is passed over, with one
            // further bar-line cell after it.
            while (from < end && CellHasBarline(&strand.CellAt(from)) && !CellHasNoteOrRest(&strand.CellAt(from)))
                ++from;
            // The loop's own increment then lands on from, the first cell of the next bar, so a
            // passed-over bar-line cell cannot open a bar of its own.
            i = from - 1;
        }
    }
    // Cells left after the last main bar line count as a bar only when one of them holds a timed
    // item; otherwise a stray untimed cell would raise the bar count and make a paste ask for room
    // it doesn't need.
    bool anyTimed = false;
    for (int i = from; i < end; ++i)
        anyTimed = anyTimed || CellHasTimedItem(&strand.CellAt(i));
    if (from < end && anyTimed)
        bars.push_back({ from, end - 1, false });
    return bars;
}


// These kinds form one group for StaveKindCompatibility and decide in PasteMusic whether notes are
// converted to or from percussion.
bool ClipIsPercussionKind(char kind)
{
    return (kind >= '1' && kind <= '4') || kind == 'P';
}

// Goes from the part to its stave id and from there to the stave's index. A part whose stave is
// not found is treated as kind '5'.
char ClipStaveKindOfPart(const Score& score, int part)
{
    const ScoreStructure& structure = score.Structure();
    const int stave = structure.StaveIndexOfId(structure.Parts().StaveId(part));
    return stave >= 0 ? structure.StaveKind(stave) : '5';
}

// The clef in force at the start of a clipboard strand's music.
CLEF ClipStartClef(const Score& clipboard, int part)
{
    // The cursor takes a non-const score, hence the cast; it is used here just to ask for the
    // clef.
    STATE c(const_cast<Score*>(&clipboard), part);
    return c.ClefAt(MoveForward);
}

// Answers whether a single cell of the strand passes the test, stopping at the first hit.
// PasteMusic uses it to skip the phrase, hairpin and lyric work when the clipboard part has none.
bool ClipStrandHas(const Strand& strand, CellTest test)
{
    for (const LNK& cell : strand)
        if (test(&cell) != 0)
            return true;
    return false;
}

// Turns the phrase role into 0 or 1 so that it fits the CellTest signature ClipStrandHas expects.
int ClipCellHasPhrase(const LNK* cell)
{
    return CellPhraseRole(cell) != 0 ? 1 : 0;
}

int ClipCellHasLyric(const LNK* cell)
{
    const int n = CellItemCount(cell);
    for (int k = 0; k < n; ++k)
        if (const ITM* item = CellItemAt(cell, k); item != nullptr && ItemIsLyric(&item->word))
            return 1;
    return 0;
}

// A change that cannot be pasted: a clef, key or time change inside the music.
int ClipCellHasChange(const LNK* cell)
{
    return (CellHasClefChange(cell) || CellHasKeyChange(cell) || CellHasTimeNumeratorChange(cell)
               || CellHasTimeDenominatorChange(cell))
        ? 1
        : 0;
}

// Clipboard lyric line id -> target line id (-1: no counterpart) for the
// lines of clipboard part `source` and target part `target`, by position.
std::vector<int> ClipLyricLineMapping(const Score& clipboard, int source, const Score& score, int target)
{
    // Indexed by clipboard line id. If line id 3 of the source part stands at position 1, entry 3
    // receives the id of the target part's line at position 1. Lines of other parts, and ids
    // outside the table, leave their entries at -1.
    std::vector<int> map(LyricLineMap::kMaxLines, -1);
    const PartTable& clipParts = clipboard.Structure().Parts();
    const PartTable& parts = score.Structure().Parts();
    const auto clipId = static_cast<std::int16_t>(clipParts.At(source).id);
    const auto targetId = static_cast<std::int16_t>(parts.At(target).id);
    for (const auto& [id, line] : clipParts.LyricLineMap().AllLines()) {
        if (line.partId != clipId || id < 0 || id >= LyricLineMap::kMaxLines)
            continue;
        map[static_cast<std::size_t>(id)] = parts.LyricLineMap().IdOf(targetId, line.position);
    }
    return map;
}

// The texts and lyric objects of the run's items brought from the clipboard
// score's stores into the target's, and the lyrics moved to the target's
// lines (a lyric whose line has no counterpart goes).
void ClipImportRunTexts(Strand& run, Score& score, const Score& clipboard, const std::vector<int>* lyricLines)
{
    // A cell is itself the first node of its item list, so the walk starts at the cell and follows
    // next to reach the other items of a chord or stack.
    for (LNK& cell : run) {
        for (CPT* node = &cell; node != nullptr; node = node->next) {
            ITM& item = node->item;
            if (ItemIsLyric(&item.word)) {
                score.RegisterLyricObject(item, clipboard);
            } else if (ItemIsText(&item.word)) {
                // String and font ids refer to the clipboard score's stores and mean nothing in
                // the target. Each text is imported first, and the new ids, cut to 16 bits, are
                // written back while the remaining fields of the reference are kept.
                const TextRef ref = TextRef::FromTextInfo(item.info);
                int handle = 0;
                int fontId = 0;
                score.ImportTextRef(&handle, &fontId, clipboard, static_cast<int>(ref.stringId),
                    static_cast<int>(ref.fontId & 0xFFFFu), false);
                TextRef copied = ref;
                copied.stringId = static_cast<std::uint32_t>(handle) & 0xFFFFu;
                copied.fontId = static_cast<std::uint32_t>(fontId) & 0xFFFFu;
                TextInfo::SetFromTextRef(item.info, copied);
            }
        }
        // This comes after the walk over the items, because remapping may drop a lyric from the
        // cell and the lyric objects must already be registered with the target score. A null map
        // means the clipboard part has no lyrics.
        if (lyricLines != nullptr)
            CellRemapLyricLines(&cell, *lyricLines, &score.Texts().Objects());
    }
}

// The time the run's timed items take.
int ClipRunTime(const Strand& run)
{
    int t = 0;
    for (const LNK& cell : run)
        t += CellDuration(&cell);
    return t;
}

// Moves the cursor (its strand only) forward over n main bar lines.
void ClipForwardOverBars(STATE& cursor, int n)
{
    // Stops early at the end of the part, so asking for more bars than remain leaves the cursor
    // there. Each seek steps first, so a cursor already on a bar line goes on to the next one.
    for (int k = 0; k < n; ++k) {
        if (cursor.AtEndOfPart())
            return;
        cursor.Seek(CellHasMainBarlineOrEnd, MoveForward | MoveStepFirst | MoveCurrentStrandOnly);
    }
}

// Seeks the cursor (its strand only) back to the main bar line before it
// (stepping at least one cell); at the start of the part it stands on the
// last header cell instead.
void ClipBackToBarStart(STATE& cursor)
{
    if (cursor.CellIndex() > 0)
        cursor.Seek(CellHasMainBarlineOrStart, MoveBackward | MoveStepFirst | MoveCurrentStrandOnly);
    if (cursor.AtStartOfPart()) {
        const Strand* strand = cursor.CurrentTimeCursor().GetStrand();
        // The last header cell plays the role of the missing opening bar line: in both cases the
        // bar's first cell is the one after the cursor, which PasteMusic relies on when it sets
        // barStart.
        if (strand != nullptr)
            cursor.MoveToCell(std::max(ClipFirstMusicIndex(*strand) - 1, 0), MoveCurrentStrandOnly);
    }
}

} // namespace

// ---- Copy, cut, delete ----------------------------------------------------------------

bool SkipPastMultiplet(STATE& cursor)
{
    constexpr int one = MoveForward | MoveCurrentStrandOnly;
    const int before = cursor.CellIndex();
    // At the opening cell of a multiplet the cursor is stepped inside before its state is tested;
    // anywhere else a state of 0 means there is nothing to skip.
    if (cursor.AtMultipletStart() && !cursor.AtMultipletEnd()) {
        cursor.StepForward(one);
    } else if (cursor.MultipletState() == 0) {
        return false;
    }
    while (cursor.MultipletState() != 0 && !cursor.AtEndOfPart()) {
        const int index = cursor.CellIndex();
        cursor.StepForward(one);
        // A step that doesn't move the cursor ends the loop, which would otherwise never finish.
        if (cursor.CellIndex() == index)
            break;
    }
    return cursor.CellIndex() != before;
}

// Works on its own copy of the selection, so the widening below doesn't alter what the user sees
// selected. Returns false when there is no score, no clipboard port or no score could be built
// from the range.
bool CopySelection(EditView& view)
{
    Score* score = view.Selection().GetScore();
    ClipboardPort* clipboard = view.EditClipboard();
    if (score == nullptr || clipboard == nullptr)
        return false;
    RemoveZombiesInRange(view, view.Selection());
    BLOC range(view.Selection());
    const int flags = range.ScopeMoveFlags();
    STATE& start = range.Start();
    // Both ends on one main bar line stand for the bar which that line closes. The seek below
    // steps before it tests, so it goes back to the previous bar line and takes the bar in.
    const bool sameBarline = STATE::SamePosition(range.Start(), range.End()) && start.AtMainBarline();
    // A start in the gap after the part's opening cells (where a drag from
    // the first note begins) is widened like any other: to the opening time
    // signature, never left inside the part's header.
    const bool onBarline = start.CellOffset() == 0 && (start.AtMainBarline() || start.AtStartOfPart());
    // A start inside a bar is moved back to the bar line that opens it, so the copy begins with a
    // whole bar. A start already on a bar line, with the end elsewhere, stays where it is.
    if (sameBarline || !onBarline) {
        start.Seek(CellHasMainBarlineOrStart, MoveBackward | MoveStepFirst | (flags & MoveOneStrandMask));
        // With no bar line before the start, the seek back ends at the start of the part. It then
        // goes forward to the time signature, and MoveInclusive lets the cell it already stands on
        // count.
        if (start.AtStartOfPart())
            start.SeekCode(kTimeSignatureItem, MoveForward | MoveInclusive | (flags & MoveOneStrandMask));
    }
    SkipPastMultiplet(range.End());
    range.RewindWorking();
    std::unique_ptr<Score> copy = MakeSelectionScore(*score, range);
    if (!copy)
        return false;
    TidyForClipboard(*copy);
    return copy->CopyToClipboard(*clipboard);
}

// Copies without BeginEdit and EndEdit, and shows the caret again whether or not the copy
// succeeded.
bool CopySelectionCommand(EditView& view)
{
    view.HideCaret();
    const bool ok = CopySelection(view);
    view.ShowCaret();
    view.UpdateWindow();
    return ok;
}

// Shared by cut and delete. Deletes first, then the lyrics, then reformats a widened range, and
// lastly puts back the range's flags and the caret. The result is a success if either music or
// lyrics went; when neither did, formatting and redrawing are skipped.
EditResult DeleteRangeAndReformat(EditView& view, BLOC& range, bool redraw, int itemIndex)
{
    const std::uint32_t flags = range.Flags();
    const int line = range.Start().LineCounter();
    // Read before the caret is hidden and before anything is deleted, since it is the place the
    // caret returns to at the end.
    const CaretPosition caret = view.CaretSavedPosition();
    view.HideCaret();
    const RangeSnapshot before(range);
    // The caret's chosen item goes alone (one note of a chord, a dynamic
    // beside a note...); otherwise everything in the range.
    EditResult result(false);
    if (itemIndex >= 0 && STATE::SamePosition(range.Start(), range.End()))
        result = DeleteItemAt(range, itemIndex);
    else
        result = ClearRange(range);
    // The deletion may leave the cursors elsewhere, so the original stretch is restored; the lyric
    // pass then covers the same music. It is restored once more below for the formatting.
    range.Restore(before);
    // The words sung to the deleted music go with it.
    if (DeleteMatchingInScope(range, ItemIsLyric, 0).IsOk())
        result = EditResult(true);
    range.Restore(before);
    if (result.IsOk()) {
        BLOC widened(range);
        widened.Widen(1, 1);
        ExtendOverTiedBars(widened, 0); // a note tied from a deleted one needs its own sign
        FormatEditedBars(widened);
        RemoveZombiesKeepingTimes(view, range);
        BLOC fresh(view.Selection());
        ReformatAfterEdit(view, fresh);
        view.SendViewHint(8, 0, false);
        if (redraw)
            LineInvalidate(view, line, true);
    }
    range.SetFlagWord(flags);
    view.CaretGoTo(caret);
    view.ShowCaret();
    return result;
}

// Sorts out the cases that must not reach DeleteRangeAndReformat: the end of the part, a bars'
// rest in a one-part score, and a structural item chosen at the caret. The first two are refused
// with a beep.
EditResult DeleteSelection(EditView& view, BLOC& range, bool redraw, int itemIndex)
{
    if (range.Start().AtEndOfPart())
        return EditResult(false).SetBeep(true);
    const Score* score = range.GetScore();
    if (score != nullptr && score->PartCount() == 1) {
        const int strand = range.Start().CurrentStrand();
        // Both ends are tested, so a range that merely begins or finishes inside a bars' rest is
        // refused too.
        if (InsideBarsRest(*score, strand, range.Start().CellIndex())
            || InsideBarsRest(*score, strand, range.End().CellIndex()))
            return EditResult(false).SetBeep(true);
    }
    // Applies to a chosen item at a single position, not to a selected stretch. A signature that
    // may be deleted goes through its own routine; another structural item gives a beep.
    if (itemIndex >= 0 && STATE::SamePosition(range.Start(), range.End())
        && CellItemIsStructural(range.Start(), itemIndex)) {
        RangeHolder holder(range.Start());
        static_cast<BLOC&>(holder) = range;
        holder.SetItemIndex(itemIndex);
        if (IsDeletableSignatureItem(holder))
            return DeleteSignatureItem(view, holder, redraw);
        // A main bar line is not deleted item by item.
        return EditResult(false).SetBeep(true);
    }
    return DeleteRangeAndReformat(view, range, redraw, itemIndex);
}

EditResult CutCallback(EditView& view)
{
    if (!view.IsBlockSelected())
        return EditResult(false).SetBeep(true);
    const EditSnapshot snapshot = BeginEdit(view);
    EditResult result(false);
    // Nothing is deleted unless the copy reached the clipboard, so a failed copy cannot lose the
    // music.
    if (CopySelection(view))
        result = DeleteRangeAndReformat(view, view.Selection(), true);
    EndEdit(view, snapshot);
    return result;
}

EditResult DeleteCallback(EditView& view)
{
    // Read before BeginEdit, so the choice below rests on the state in which the command was
    // given.
    const bool block = view.IsBlockSelected();
    const EditSnapshot snapshot = BeginEdit(view);
    EditResult result(false);
    // A block, or a caret standing exactly on a cell, deletes music; the snapshot's display word
    // serves as the index of the chosen item. A caret at an offset from its cell stands in space,
    // so space is removed instead.
    if (block || view.CaretCellOffset() == 0)
        result = DeleteSelection(view, view.Selection(), true, snapshot.displayWord);
    else
        result = DeleteSpaceAtCaret(view, true, 1);
    // A failure that carries its own message is left to that message; one without would otherwise
    // pass unnoticed.
    if (!result.IsOk() && !result.HasMessage())
        result.SetBeep(true);
    EndEdit(view, snapshot);
    return result;
}

// ---- Paste ------------------------------------------------------------------------------------

int StaveKindCompatibility(char target, char clipboard)
{
    if (target == clipboard)
        return 0;
    const auto group = [](char k) {
        if (k == '5')
            return 0;
        if (ClipIsPercussionKind(k))
            return 1;
        if (k == 'C')
            return 2;
        return 3;
    };
    const int t = group(target);
    const int c = group(clipboard);
    // Group 3 gathers the remaining kinds, which need not resemble each other, so two different
    // ones don't match merely by sharing it. Equal kinds were already accepted above.
    if (t == c && t != 3)
        return 0;
    if (t <= 1 && c <= 1)
        return 1;
    return 2;
}

// A one-part clipboard is compared with the part under the cursor, whichever that is. With more
// parts the counts must agree and parts are paired by index; the worst pair decides, and the loop
// stops once it reaches 2.
int PasteStaveCompatibility(const Score& target, const Score& clipboard, const STATE& cursor)
{
    if (clipboard.PartCount() == 1)
        return StaveKindCompatibility(
            ClipStaveKindOfPart(target, cursor.CurrentStrand()), ClipStaveKindOfPart(clipboard, 0));
    if (clipboard.PartCount() != target.PartCount())
        return 2;
    int worst = 0;
    for (int i = 0; i < clipboard.PartCount() && worst < 2; ++i)
        worst = std::max(
            worst, StaveKindCompatibility(ClipStaveKindOfPart(target, i), ClipStaveKindOfPart(clipboard, i)));
    return worst;
}

// Takes the longest part: parts of 3 and 4 bars give 4, so the room asked for holds them both.
int ClipboardBarCount(const Score& clipboard)
{
    int bars = 0;
    for (int i = 0; i < clipboard.PartCount(); ++i)
        bars = std::max(bars, static_cast<int>(ClipBarsOf(clipboard.StrandAt(i)).size()));
    return bars;
}

namespace {
// The start of the cursor's bar (the bar a main bar line at the cursor
// closes), from where a paste counts its empty bars, so that music before
// the cursor in its bar is never taken for room.
STATE PasteBarStart(const STATE& cursor, int flags)
{
    STATE from(cursor);
    // The seek steps before it tests, so a cursor on a main bar line goes back over the bar which
    // that line closes.
    if (from.CellIndex() > 0)
        from.Seek(CellHasMainBarlineOrStart, MoveBackward | MoveStepFirst | flags);
    if (from.AtStartOfPart()) {
        const Strand* strand = from.CurrentTimeCursor().GetStrand();
        if (strand != nullptr)
            from.MoveToCell(ClipFirstMusicIndex(*strand), flags);
    }
    return from;
}
} // namespace

// Searches forward, bar by bar, for the first place the clipboard would fit, and returns its bar
// number for the refusal text, or -1 if there is none. A one-part clipboard looks at the caret's
// strand alone.
int PasteRoomBar(const Score& clipboard, const STATE& cursor, bool upbeat)
{
    const int flags = clipboard.PartCount() > 1 ? 0 : MoveCurrentStrandOnly;
    const int needed = ClipboardBarCount(clipboard);
    STATE from = PasteBarStart(cursor, flags);
    const Strand* strand = from.CurrentTimeCursor().GetStrand();
    if (strand == nullptr)
        return -1;
    while (!from.AtEndOfPart()) {
        bool reachesEnd = false;
        // Empty bars that run to the end of the music are enough even when too few, because
        // PreparePasteRange can append the missing ones.
        if (EmptyBarsAhead(from, &reachesEnd, flags) >= needed || reachesEnd) {
            // The bars closed before this one (the bar line that opens it
            // included), counted in the caret's strand.
            int bar = upbeat ? 0 : 1;
            // With two main bar lines up to and including this cell the answer is bar 3, or bar 2
            // when the score opens with an upbeat, which isn't numbered.
            for (int i = 0; i <= from.CellIndex(); ++i)
                bar += CellHasMainBarline(&strand->CellAt(i)) != 0 ? 1 : 0;
            return bar;
        }
        const int index = from.CellIndex();
        from.Seek(CellHasMainBarline, MoveForward | MoveStepFirst | flags);
        if (from.CellIndex() == index)
            break;
    }
    return -1;
}

// Changes nothing in either score, so CanPasteAtCaret can use it as a test as well. The shortfall
// is set above 0 solely when the empty bars reach the end of the music; bars blocked by existing
// notes leave it at 0.
EditResult CheckPaste(const Score& target, const Score& clipboard, const STATE& cursor, int* shortfall)
{
    if (shortfall != nullptr)
        *shortfall = 0;
    const int parts = clipboard.PartCount();
    if (parts > 1 && parts != target.PartCount())
        return EditResult().SetMessage(kMessagePastePartCount);
    const TIMESIG clipTime = clipboard.TuneSettings().TimeSig();
    const TIMESIG here = cursor.TimeSignatureAt(MoveForward);
    if (clipTime.numerator != here.numerator || clipTime.denominator != here.denominator)
        return EditResult().SetMessage(kMessagePasteTimeSignature);
    for (int i = 0; i < parts; ++i) {
        const Strand& strand = clipboard.StrandAt(i);
        const int first = ClipFirstMusicIndex(strand);
        // Header cells are left out of this test. The opening time signature was compared above,
        // and a difference in the opening clef is dealt with by the octave shift in PasteMusic.
        for (int c = first; c < strand.Count(); ++c)
            if (ClipCellHasChange(&strand.CellAt(c)))
                return EditResult().SetMessage(kMessagePasteChanges);
    }
    if (PasteStaveCompatibility(target, clipboard, cursor) == 2)
        return EditResult().SetMessage(kMessagePasteIncompatible);

    const int needed = ClipboardBarCount(clipboard);
    bool reachesEnd = false;
    const int flags = parts > 1 ? 0 : MoveCurrentStrandOnly;
    const STATE from = PasteBarStart(cursor, flags);
    const int available = EmptyBarsAhead(from, &reachesEnd, flags);
    if (available < needed) {
        const int id = reachesEnd ? kMessagePasteNoRoomAtEnd : kMessagePasteNoRoom;
        // If 4 bars are needed and a single empty one is left before the end, the shortfall is 3.
        if (reachesEnd && shortfall != nullptr)
            *shortfall = needed - available;
        return EditResult().SetMessageNumbers(id, needed, parts);
    }
    return EditResult(true);
}

// Makes the target ready and leaves the range on the bars to be replaced. It may already alter the
// score, by appending bars and removing phrase marks, so it belongs inside an edit. A success can
// carry the stave-kind notice, which PasteScoreAt shows before going on.
EditResult PreparePasteRange(BLOC& range, const Score& clipboard)
{
    Score* score = range.GetScore();
    if (score == nullptr)
        return EditResult(false);
    int shortfall = 0;
    EditResult result = CheckPaste(*score, clipboard, range.Start(), &shortfall);
    if (!result.IsOk() && result.MessageId() == kMessagePasteNoRoomAtEnd && shortfall > 0) {
        const int strand = range.Start().CurrentStrand();
        const CursorPosition at = range.Start().Position();
        BLOC end(range);
        // One bar more than the shortfall is added: for a shortfall of 3, four bars. The work is
        // done on a copy of the range.
        CloseMusicAndAppendBars(end, shortfall + 1, 0);
        // Appending changes the strands, so a new cursor is built and sent to the remembered
        // position instead of reusing the old ones.
        STATE fresh(score, strand);
        fresh.GoTo(at);
        range.SetAllCursors(fresh);
        // No shortfall is asked for this time: bars are appended once at most, and a second
        // refusal goes back to the caller.
        result = CheckPaste(*score, clipboard, range.Start(), nullptr);
    }
    if (!result.IsOk())
        return result;
    if (clipboard.PartCount() == 1)
        range.ScopeCurrentStrandOnly();
    else
        range.ScopeAllStrands();
    // Back to the bar line that opens the caret's bar (on a main bar line: the
    // bar it closes).
    STATE& start = range.Start();
    ClipBackToBarStart(start);
    range.End() = start;
    range.Working() = start;
    // For a clipboard of 3 bars the end passes three main bar lines, so the range runs from the
    // line before the first target bar to the line closing the third.
    ClipForwardOverBars(range.End(), ClipboardBarCount(clipboard));
    RemovePhraseMarksInScope(range);
    const int compatibility = PasteStaveCompatibility(*score, clipboard, start);
    if (compatibility == 1)
        result.SetMessage(kMessagePasteStaveKinds);
    return result;
}

// Reports success only when at least one hairpin was removed, so a failed result can simply mean
// there were none.
EditResult RemoveHairpinsInRange(BLOC& range)
{
    Score* score = range.GetScore();
    if (score == nullptr)
        return EditResult(false);
    bool any = false;
    const int strands = range.Start().StrandCount();
    const int current = range.Start().CurrentStrand();
    for (int s = 0; s < strands; ++s) {
        if (range.MovesOneStrand() && s != current)
            continue;
        const int from = std::max(range.Start().StrandCellIndex(s), 0);
        const int to = range.End().StrandCellIndex(s);
        for (int c = to; c >= from; --c) {
            if (!CellHasHairpin(&score->StrandAt(s).CellAt(c)))
                continue;
            STATE at(score, s);
            at.MoveToCell(c, MoveCurrentStrandOnly);
            int other = -1;
            // The call stands to the left of the || so that it still runs once any is true; the
            // other way round, deletion would stop after the first hairpin.
            any = DeleteHairpinAt(at, &other) || any;
        }
    }
    return EditResult(any);
}

// Pastes one clipboard part into one target part, replacing a bar at a time. Each bar is built as
// a separate run of cells, given the target's texts and converted if need be, and then put in
// place. Afterwards the range spans the pasted bars in the target strand and has its old flags
// back.
EditResult PasteMusic(BLOC& range, const Score& clipboard, int target, int source)
{
    Score* score = range.GetScore();
    if (score == nullptr || source < 0 || source >= clipboard.PartCount() || target < 0
        || target >= score->PartCount())
        return EditResult(false);
    const Strand& clip = clipboard.StrandAt(source);
    const std::vector<ClipBar> bars = ClipBarsOf(clip);
    if (bars.empty())
        return EditResult(true); // an empty part pastes nothing

    const CLEF clipClef = ClipStartClef(clipboard, source);
    const char clipKind = ClipStaveKindOfPart(clipboard, source);
    const bool phrases = ClipStrandHas(clip, ClipCellHasPhrase);
    const bool hairpins = ClipStrandHas(clip, CellHasHairpin);
    const bool lyrics = ClipStrandHas(clip, ClipCellHasLyric);

    const std::uint32_t flags = range.Flags();
    range.ScopeCurrentStrandOnly();
    range.Start().SelectStrand(target);
    range.End().SelectStrand(target);
    range.Working().SelectStrand(target);
    STATE start(range.Start());
    // PreparePasteRange has already put the start on the opening bar line. Seeking back from there
    // would step over it and paste one bar too early, so this is done just for a start that stands
    // elsewhere.
    if (!(start.AtMainBarline() && start.CellOffset() == 0))
        ClipBackToBarStart(start);
    const STATE saved(start);

    const char targetKind = ClipStaveKindOfPart(*score, target);
    // The distance between the clef in force at the target and the clipboard's opening clef. For
    // two '5' staves with the same clef it is 0, and the cells are pasted unchanged.
    const int shift = ClefRank(start.ClefAt(MoveForward)) - ClefRank(clipClef);
    enum { kNone, kToPercussion, kFromPercussion, kOctaves } conversion = kNone;
    const bool targetPerc = ClipIsPercussionKind(targetKind);
    const bool clipPerc = ClipIsPercussionKind(clipKind);
    if (targetPerc && clipKind == '5')
        conversion = kToPercussion;
    else if (targetKind == '5' && clipPerc)
        conversion = kFromPercussion;
    else if (targetKind == '5' && clipKind == '5' && shift != 0)
        conversion = kOctaves;

    // Done over the whole stretch before the loop starts, while the old bars are still in place.
    // Old marks are cleared only when the incoming music brings marks of the same sort.
    if (phrases || hairpins) {
        BLOC stretch(range);
        stretch.SetAllCursors(start);
        ClipForwardOverBars(stretch.End(), static_cast<int>(bars.size()));
        stretch.ScopeCurrentStrandOnly();
        if (phrases)
            RemovePhraseMarks(stretch);
        if (hairpins)
            RemoveHairpinsInRange(stretch);
    }

    std::vector<int> lyricLines;
    if (lyrics)
        lyricLines = ClipLyricLineMapping(clipboard, source, *score, target);

    EditResult result(true);
    // The target bar's first cell index and the bar line that closes it.
    int barStart = start.CellIndex() + 1;
    const TIMESIG ts = start.TimeSignatureAt(MoveForward);
    for (std::size_t b = 0; b < bars.size() && result.IsOk(); ++b) {
        const ClipBar& bar = bars[b];
        // The run is tied to the target strand's text store and filled with copies, so importing
        // texts and shifting notes leave the clipboard score as it was and the next bar starts
        // from clean cells.
        Strand run(score->StrandAt(target).TextStoreLink(), 8);
        for (int c = bar.first; c <= bar.last; ++c)
            run.AppendCell(clip.CellAt(c));
        ClipImportRunTexts(run, *score, clipboard, lyrics ? &lyricLines : nullptr);
        if (conversion == kToPercussion)
            StrandToPercussionNotes(run);
        for (LNK& cell : run) {
            switch (conversion) {
            case kToPercussion:
                break;
            case kFromPercussion:
            case kOctaves:
                CellShiftOctaves(&cell, conversion == kOctaves ? shift : shift, true);
                break;
            default:
                break;
            }
        }
        if (!bar.closed) {
            const int used = ClipRunTime(run);
            // An open bar whose items take a quarter of the bar time gets empty cells for the
            // other three quarters. The closing bar line is added either way, since every run must
            // end on one.
            if (used < TimeSigBarLength(ts)) {
                std::unique_ptr<Strand> pad
                    = StrandOfEmptyCells(score->StrandAt(target).TextStoreLink(), ts, used, TimeSigBarLength(ts));
                if (pad)
                    run.InsertCellsFrom(run.Count(), *pad, 0, -1);
            }
            LNK barline(ITM { ItemMakeBarline(true), ItemInfo {} });
            barline.SetDuration(2);
            run.AppendCell(std::move(barline));
        }
        BLOC one(range);
        STATE at(score, target);
        at.MoveToCell(barStart, MoveCurrentStrandOnly);
        one.SetAllCursors(at);
        one.ScopeCurrentStrandOnly();
        result = ReplaceRangeWithStrand(one, run);
        // Bars replaced before a failure stay in place; the code after the loop still runs, so the
        // range gets its cursors and flags back.
        if (!result.IsOk())
            break;
        // The next target bar begins after the bar line the replacement ended on.
        barStart = one.End().CellIndex() + 1;
        const Strand& strand = score->StrandAt(target);
        // Further bar-line cells that aren't main bar lines still belong to the boundary, as in
        // ClipBarsOf. Without this step the next bar would be written over them.
        while (barStart < strand.Count() && CellHasBarline(&strand.CellAt(barStart))
            && !CellHasMainBarline(&strand.CellAt(barStart)))
            ++barStart;
    }

    // Replacing cells makes older cursors unreliable, so the start is found again from its saved
    // position with a new cursor.
    STATE back(score, target);
    back.GoTo(saved.Position());
    range.SetAllCursors(back);
    ClipForwardOverBars(range.End(), static_cast<int>(bars.size()));
    range.SetFlagWord(flags);
    return result;
}

EditResult PasteAllParts(BLOC& range, const Score& clipboard)
{
    if (clipboard.PartCount() == 1)
        return PasteMusic(range, clipboard, range.Start().CurrentStrand(), 0);
    EditResult all(true);
    for (int i = 0; i < clipboard.PartCount(); ++i) {
        const CursorPosition at = range.Start().Position();
        const EditResult one = PasteMusic(range, clipboard, i, i);
        if (!one.IsOk())
            all = one;
        // PasteMusic leaves the range on the strand it pasted into. The start goes back to its
        // former strand and position, so each part begins from the same place.
        STATE again(range.GetScore(), at.strand);
        again.GoTo(at);
        range.Start() = again;
    }
    return all;
}

// Carries a paste through from check to redraw. The caret is saved first and put back on both the
// refused and the completed path.
EditResult PasteScoreAt(EditView& view, BLOC& range, const Score& clipboard, bool redraw)
{
    const CaretPosition caret = view.CaretSavedPosition();
    view.HideCaret();
    EditResult result = PreparePasteRange(range, clipboard);
    if (result.MessageId() == kMessagePasteNoRoom) {
        // Music stands in the bars: the refusal names the bar from which
        // there is room.
        const int bar = PasteRoomBar(clipboard, view.CaretCursor(), view.ViewDrawerLeadIn() != 0);
        if (bar >= 0) {
            const std::string refusal = result.Text();
            const std::string from = std::to_string(bar);
            result.SetMessage(kMessagePasteRoomFrom, refusal.c_str(), from.c_str());
        }
    }
    // The notice about differing stave kinds is no refusal: it is shown here, and a plain success
    // takes its place so that the paste goes on.
    if (result.MessageId() == kMessagePasteStaveKinds) {
        result.ShowMessage();
        result = EditResult(true);
    }
    if (!result.IsOk()) {
        RemoveZombiesInRange(view, range);
        view.CaretGoTo(caret);
        view.ShowCaret();
        return result;
    }
    const int line = range.Start().LineCounter();
    PasteAllParts(range, clipboard);
    {
        // Formatting runs on a copy set to cover all strands and widened at both ends, so the
        // neighbouring music is formatted along with the pasted bars while the range itself keeps
        // its scope.
        BLOC widened(range);
        widened.ScopeAllStrands();
        widened.Widen(1, 1);
        FormatEditedBars(widened);
    }
    RemoveZombiesInRange(view, range);
    BLOC fresh(range);
    ReformatAfterEdit(view, fresh);
    if (redraw)
        LineInvalidate(view, line, true);
    view.CaretGoTo(caret);
    view.ShowCaret();
    view.ResyncOtherViews();
    return result;
}

EditResult PasteAtCaret(EditView& view, BLOC& range, bool redraw)
{
    ClipboardPort* port = view.EditClipboard();
    if (port == nullptr || !ClipboardHasMusic(*port))
        return EditResult(false);
    Score clipboard;
    if (!clipboard.ReadClipboard(*port) || (clipboard.Status() & ScoreLayout::kStatusUnusable) != 0
        || clipboard.PartCount() < 1)
        return EditResult(false);
    // A clipboard score without a bar of music pastes nothing: no undo step
    // for an edit that did not happen.
    if (ClipboardBarCount(clipboard) == 0)
        return EditResult(false).SetBeep(true);
    return PasteScoreAt(view, range, clipboard, redraw);
}

EditResult PasteCallback(EditView& view)
{
    // Paste fills empty bars at the caret; over a block it says so.
    if (view.IsBlockSelected())
        return EditResult(false).SetMessage(kMessagePasteOverBlock);
    const EditSnapshot snapshot = BeginEdit(view);
    EditResult result = PasteAtCaret(view, view.Selection(), true);
    EndEdit(view, snapshot);
    return result;
}

// Tests by the same CheckPaste the paste itself uses, without changing the score. Too few bars at
// the end of the music counts as pasteable, because PreparePasteRange would append them.
bool CanPasteAtCaret(EditView& view)
{
    if (view.IsBlockSelected())
        return false;
    ClipboardPort* port = view.EditClipboard();
    if (port == nullptr || !ClipboardHasMusic(*port) || view.Selection().GetScore() == nullptr)
        return false;
    Score clipboard;
    if (!clipboard.ReadClipboard(*port) || clipboard.PartCount() < 1 || ClipboardBarCount(clipboard) == 0)
        return false;
    int shortfall = 0;
    const EditResult r = CheckPaste(*view.Selection().GetScore(), clipboard, view.CaretCursor(), &shortfall);
    return r.IsOk() || (r.MessageId() == kMessagePasteNoRoomAtEnd && shortfall > 0);
}

// ---- Bindings ----------------------------------------------------------------------------------

namespace {
constexpr int kClipCopy = 57634;
constexpr int kClipCut = 57635;
constexpr int kClipPaste = 57637;
constexpr int kClipDelete = 32786;
} // namespace

// Gives an empty function for an id it doesn't handle, so a caller must test the result before
// calling it. Copy is among those ids; it runs through RunClipboardDirectCommand.
std::function<EditResult(EditView&)> ClipboardCommandCallback(int id)
{
    switch (id) {
    case kClipCut:
        return [](EditView& v) { return CutCallback(v); };
    case kClipPaste:
        return [](EditView& v) { return PasteCallback(v); };
    case kClipDelete:
        return [](EditView& v) { return DeleteCallback(v); };
    default:
        return {};
    }
}

// Delete has a callback above but no test of its own here; ClipboardCommandOwnTest would answer
// false for it.
bool IsClipboardOwnTest(int id) { return id == kClipCut || id == kClipPaste; }

bool ClipboardCommandOwnTest(const EditView& view, int id)
{
    switch (id) {
    case kClipCut:
        return CanExecute(view, EnableFlag::kBlock | EnableFlag::kNotPlaying | EnableFlag::kTextEditorClosed);
    case kClipPaste: {
        if (!CanExecute(view, EnableFlag::kNotPlaying | EnableFlag::kTextEditorClosed))
            return false;
        const ClipboardPort* port = view.EditClipboard();
        // Asks just whether the clipboard holds music. Whether it fits at the caret is found out
        // when the paste runs, so that a refusal can give its reason.
        return port != nullptr && ClipboardHasMusic(*port);
    }
    default:
        return false;
    }
}

bool IsClipboardDirectCommand(int id) { return id == kClipCopy; }

bool ClipboardDirectCommandEnabled(const EditView& view, int id)
{
    // Unlike cut and paste, copy doesn't ask for kNotPlaying, since it leaves the score's music to
    // be edited by others.
    return id == kClipCopy && CanExecute(view, EnableFlag::kBlock | EnableFlag::kTextEditorClosed);
}

EditResult RunClipboardDirectCommand(EditView& view, int id)
{
    // Tests for a block itself, so a call that didn't go through ClipboardDirectCommandEnabled
    // first fails without touching the clipboard.
    if (id != kClipCopy || !view.IsBlockSelected())
        return EditResult(false);
    return EditResult(CopySelectionCommand(view));
}
