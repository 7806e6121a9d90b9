#include "notation/commands/note_entry_commands.h"
#include "notation/commands/tie_commands.h"

#include "notation/commands/accidentals.h"
#include "notation/commands/chord_entry_commands.h"
#include "notation/commands/chord_stave_entry.h"
#include "notation/commands/bar_operations.h"
#include "notation/commands/bars_rest_commands.h"
#include "notation/commands/whole_bar_commands.h"
#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/piano_entry_commands.h"
#include "notation/commands/rhythm_commands.h"
#include "notation/commands/spacing_commands.h"
#include "notation/commands/stave_spacing_offer.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/cursor/state.h"
#include "notation/score/percussion_map.h"
#include "notation/score/score.h"
#include "notation/score/stave_gaps.h"
#include "notation/formatting/beaming.h"
#include "notation/formatting/note_entry.h"
#include "notation/formatting/opcode.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/formatting/strand_runs.h"
#include "notation/formatting/stem_directions.h"
#include "notation/formatting/tie_formatting.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/model/percussion_marks.h"
#include "notation/model/pitch.h"
#include "notation/model/strand.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Items that do not make music for the end-of-music test.
bool EntryItemIsAnnotation(const NOTE* w)
{
    return ItemIsText(w) || ItemIsLyric(w) || ItemIsPlacedSymbol(w) || ItemIsZombie(w) || ItemIsStartOfPart(w)
        || ItemIsEndOfPart(w);
}

bool EntryCellHoldsMusic(const LNK* cell)
{
    const int n = CellItemCount(cell);
    for (int k = 0; k < n; ++k) {
        const ITM* item = CellItemAt(cell, k);
        if (item != nullptr && !EntryItemIsAnnotation(&item->word))
            return true;
    }
    return false;
}

// The end-of-part cell of the cursor's strand; -1 when there is none.
int EntryEndOfPartIndex(const Strand& strand)
{
    for (int k = strand.Count() - 1; k >= 0; --k)
        if (CellHasEndOfPart(&strand.CellAt(k)))
            return k;
    return -1;
}

// The caret place of a cursor, keeping the caret's vertical step.
CaretPosition EntryCaretPlace(const EditView& view, const STATE& at)
{
    CaretPosition place = view.CaretSavedPosition();
    place.strand = at.CurrentStrand();
    place.cell = at.CellIndex();
    place.offset = at.CellOffset();
    return place;
}

// The bars around the cursor: start back at the bar's opening bar line (or
// the start of the part), end at the end of the part.
void EntrySpanBarToEnd(BLOC& range, const STATE& at)
{
    range.SetAllCursors(at);
    range.Start().SeekClass(MoveBackward | MoveStepFirst | MoveStopMainBarline);
    range.End().MoveToEnd(0);
    range.RewindWorking();
}


// Plays the entered note on the MIDI output, at the pitch it sounds (the
// concert key, whether the score shows written or concert pitch); on a
// percussion stave the key its place has in the stave's percussion map.
void EntryEcho(EditView& view, const STATE& at, const NOTE& item)
{
    if (!ItemIsNote(&item))
        return;
    const CLEF clef = at.ClefBeforeCell();
    const int key = ClefIsPercussion(clef) ? ItemPercussionKey(&item, at.StavePercussionMap())
                                           : ItemMidiKey(&item, clef, at.KeyOrNone());
    if (key > 127)
        return; // no MIDI key for this pitch: nothing to play
    const int channel = at.StrandMidiChannel(at.CurrentStrand());
    int patch = channel >= 0 && channel <= 15 ? at.ChannelPatch(channel) : 255;
    if (patch > 127)
        patch = 1;
    view.EchoNote(channel, key, patch);
}

// Changes the caret's own cell (a note to a rest, or a visible rest to the
// entered note) as one edit.
EditResult EntryChangeCaretCell(EditView& view, const NOTE* note)
{
    return ChangeCaretCell(view, [note](STATE& start) {
        LNK* cell = start.Cell();
        if (cell == nullptr)
            return false;
        if (note == nullptr)
            return CellMakeRest(cell);
        if (!CellFillRest(cell, note))
            return false;
        if (ITM* item = CellItemAt(cell, 0); item != nullptr && ItemIsNote(&item->word))
            item->info.w1 = infofield::tLen.Set(item->info.w1, 7u);
        CellSetStemDirection(cell, 1);
        return true;
    });
}

} // namespace

// Beams, stems, ties, accidentals and spacing from the range's start to its end.
void FormatEditedBars(BLOC& range)
{
    const RangeSnapshot snapshot(range);
    range.RewindWorking();
    FormatBeams(range, true, 1);
    range.Restore(snapshot);
    FormatEditedBarsKeepingBeams(range, snapshot);
}

void FormatEditedBarsKeepingBeams(BLOC& range, const RangeSnapshot& snapshot)
{
    SetStemDirections(range, 0, true);
    range.Restore(snapshot);
    FormatTies(range, 0);
    range.Restore(snapshot);
    // Percussion notes never need a sign but always show their mark.
    const int accidentalFlags
        = range.End().StaveType() == '5' ? kAccidentalsDropOptional : kAccidentalsShowOptional;
    FormatAccidentals(range, 0, -1, accidentalFlags, true);
    range.Restore(snapshot);
    const std::uint32_t flags = range.Flags();
    range.ScopeAllStrands();
    SpacingPass1(range, true);
    range.SetFlagWord(flags);
    range.Restore(snapshot);
}

EditResult ChangeCaretCell(EditView& view, const std::function<bool(STATE&)>& change)
{
    const EditSnapshot snapshot = BeginEdit(view);
    BLOC& range = view.Selection();
    STATE& start = range.Start();
    const bool changed = start.Cell() != nullptr && change(start);
    EditResult result(changed);
    if (changed) {
        const int line = start.LineCounter();
        const RangeSnapshot before(range);
        EntrySpanBarToEnd(range, start);
        range.End() = range.Start();
        range.End().SeekClass(MoveForward | MoveStepFirst | MoveStopMainBarline);
        FormatEditedBars(range);
        int first = -1;
        const bool relaid = ReformatAfterEdit(view, range, &first);
        InvalidateFromChange(view, range, relaid, first >= 0 ? std::min(first, line) : line);
        range.Restore(before);
    }
    EndEdit(view, snapshot);
    return result;
}

NOTE PitchWordAtCaret(const STATE& cursor, int stepOffset)
{
    NOTE note(1, 4);
    ItemSetStaveStep(&note, stepOffset, cursor.ClefBeforeCell(), cursor.KeyValue());
    return note;
}

NOTE EntryItemAtCaret(EditView& view, bool rest)
{
    const NOTE pitch = PitchWordAtCaret(view.CaretCursor(), view.CaretSavedPosition().stepOffset);
    view.EntryNoteTakePitch(pitch, false);
    NOTE item = view.EntryNote();
    ItemSetScaleStep(&item, ItemScaleStep(&pitch));
    ItemSetOctave(&item, ItemOctave(&pitch));
    if (rest)
        ItemToRest(&item);
    return item;
}

bool AtEndOfMusic(const STATE& cursor)
{
    const Score* score = cursor.GetScore();
    const LNK* here = cursor.Cell();
    if (score == nullptr || here == nullptr)
        return false;
    const Strand& strand = score->StrandAt(cursor.CurrentStrand());
    int k = cursor.CellIndex();
    if (cursor.CellOffset() != 0)
        ++k;
    for (; k < strand.Count(); ++k)
        if (EntryCellHoldsMusic(&strand.CellAt(k)))
            return false;
    return true;
}

namespace {

// The caret after a note written over rests: on to the next cell holding a
// rest (shown or hidden, over bar lines) or the end of the part; at a note
// it stays on the new cell.
STATE EntryNextRest(const STATE& from)
{
    STATE next = from;
    for (int guard = 0; guard < 8; ++guard) {
        const int index = next.CellIndex();
        next.StepForward(MoveCurrentStrandOnly);
        if (next.CellIndex() == index)
            break;
        if (next.HasGhost() || next.HasVisibleRest() || next.AtEndOfPart())
            return next;
        if (next.HasNoteOrRest())
            break;
    }
    return from;
}

// Every rest item of a cell hidden (a ghost rest) or shown again; the words
// before the change are kept in `words` when hiding, and given back from
// there when showing.
void EntryHideRests(LNK* cell, bool hide, std::vector<NOTE>& words)
{
    std::size_t k = 0;
    for (CPT* node = cell; node != nullptr; node = node->next) {
        NOTE& w = node->item.word;
        if (!ItemIsRest(&w))
            continue;
        if (hide) {
            words.push_back(w);
            ItemSetHide(&w, 7);
        } else if (k < words.size()) {
            w = words[k++];
        }
    }
}

// The hidden rests the entry left in [noteEnd, runEnd) of the bar after the
// note at `noteCell` become shown rests, cut at the beats (RestPieceSizes).
// The cells after them keep their places. The index of the first of them,
// or -1 when none was left.
int ShowRestOfRun(Score& score, int strandIndex, int noteCell, int noteEnd, int runEnd, const TIMESIG& ts)
{
    Strand& strand = score.StrandAt(strandIndex);
    int first = -1;
    int last = -1;
    int t = noteEnd;
    bool other = false; // a cell other than a hidden rest among them
    for (int k = noteCell + 1; k < strand.Count() && t < runEnd; ++k) {
        const LNK* cell = &strand.CellAt(k);
        if (CellHasBarline(cell) || CellHasEndOfPart(cell))
            break;
        if (CellHasGhostRest(cell)) {
            if (first < 0)
                first = k;
            last = k;
            t += CellDuration(cell);
        } else if (CellHasTimedItem(cell)) {
            break;
        } else if (first >= 0) {
            other = true;
        }
    }
    if (first < 0)
        return -1;
    std::vector<int> sizes;
    int oldSpan = 0;
    for (int k = first + 1; k <= last + 1 && k < strand.Count(); ++k)
        oldSpan += CellStoredDuration(&strand.CellAt(k));
    int lead = 0; // the new cells' steps before the last one
    const bool recut = !other && last + 1 < strand.Count() && RestPieceSizes(strand.TextStoreLink(), ts, noteEnd, t, &sizes);
    for (std::size_t i = 0; recut && i + 1 < sizes.size(); ++i)
        lead += sizes[i];
    if (!recut || sizes.empty() || oldSpan - lead < sizes.back()) {
        // As they are, only shown.
        for (int k = first; k <= last; ++k)
            for (CPT* node = &strand.CellAt(k); node != nullptr; node = node->next)
                if (ItemIsRest(&node->item.word))
                    ItemSetHide(&node->item.word, 0);
        return first;
    }
    Strand run(strand.TextStoreLink(), 6);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        NOTE w;
        if (!ItemMakeGhostRestOfDuration(&w, sizes[i]))
            return -1;
        ItemSetHide(&w, 0);
        LNK cell(ITM { w, ItemInfo {} });
        cell.SetDuration(i == 0 ? CellStoredDuration(&strand.CellAt(first)) : sizes[i - 1]);
        run.AppendCell(std::move(cell));
    }
    strand.RemoveAt(first, last - first + 1);
    strand.InsertCellsFrom(first, run, 0, run.Count());
    strand.CellAt(first + run.Count()).SetDuration(oldSpan - lead);
    score.RebuildBarIndex(0);
    score.RebuildLineTable();
    return first;
}

} // namespace

bool SeparateBarsRestAtCaret(EditView& view)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    const int strandIndex = caret.CurrentStrand();
    const int cell = caret.CellIndex();
    if (score == nullptr || !InsideBarsRest(*score, strandIndex, cell))
        return false;
    const auto markersBefore = [&] {
        const Strand& strand = score->StrandAt(strandIndex);
        int n = 0;
        for (int k = 0; k < cell && k < strand.Count(); ++k)
            n += CellHasBarsRestMarker(&strand.CellAt(k)) != 0 ? 1 : 0;
        return n;
    };
    const int before = markersBefore();
    if (RemoveBarsRests(*score, strandIndex, cell, cell) == 0)
        return false;
    CaretPosition place = view.CaretSavedPosition();
    place.strand = strandIndex;
    place.cell = cell - (before - markersBefore());
    RelayoutAfterBarChange(view, *score, strandIndex, place.cell);
    view.CaretGoTo(place);
    return true;
}

EditResult WriteOverShownRests(EditView& view, const NOTE* items, int count, bool advance)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    if (score == nullptr || items == nullptr || count < 1 || caret.CellOffset() != 0 || !caret.HasVisibleRest())
        return EditResult(false);
    const int strandIndex = caret.CurrentStrand();
    Strand& strand = score->StrandAt(strandIndex);
    const int from = caret.CellIndex();
    // Hidden rests just before would take the note in their place.
    for (int k = from - 1; k > 0; --k) {
        const LNK* cell = &strand.CellAt(k);
        if (CellHasBarline(cell) || CellHasTimedItem(cell)) {
            if (CellHasGhostRest(cell))
                return EditResult(false).SetBeep(true);
            break;
        }
    }
    const int noteTime = caret.CurrentTimeInBarAt(MoveBackward);
    const TIMESIG ts = caret.TimeSignature();
    // The rests from the caret on to the next music or bar line.
    std::vector<int> shown;
    int runEnd = noteTime;
    for (int k = from; k < strand.Count(); ++k) {
        const LNK* cell = &strand.CellAt(k);
        if (CellHasBarline(cell) || CellHasEndOfPart(cell))
            break;
        if (CellHasVisibleRest(cell))
            shown.push_back(k);
        else if (!CellHasGhostRest(cell) && CellHasTimedItem(cell))
            break;
        if (CellHasTimedItem(cell))
            runEnd += CellDuration(cell);
    }
    const EditSnapshot snapshot = BeginEdit(view);
    std::vector<std::vector<NOTE>> kept(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i)
        EntryHideRests(&strand.CellAt(shown[i]), true, kept[i]);
    STATE at(score, strandIndex);
    at.MoveToCell(from, 0);
    view.Selection().SetAllCursors(at);
    EditResult result = InsertRunOnRange(view, view.Selection(), true, items, count, false);
    if (!result.IsOk()) {
        for (std::size_t i = 0; i < shown.size(); ++i)
            EntryHideRests(&strand.CellAt(shown[i]), false, kept[i]);
        view.CaretGoTo(EntryCaretPlace(view, at));
        EndEdit(view, snapshot);
        return result;
    }
    const int noteCell = view.CaretCursor().CellIndex();
    const int noteEnd = noteTime + ItemDuration(&items[0]);
    const int firstRest = ShowRestOfRun(*score, strandIndex, noteCell, noteEnd, runEnd, ts);
    BLOC& range = view.Selection();
    at.MoveToCell(noteCell, 0);
    const int line = at.LineCounter();
    EntrySpanBarToEnd(range, at);
    range.End() = range.Start();
    range.End().SeekClass(MoveForward | MoveStepFirst | MoveStopMainBarline);
    range.End().SeekClass(MoveForward | MoveStepFirst | MoveStopMainBarline);
    FormatEditedBars(range);
    int changed = -1;
    const bool relaid = ReformatAfterEdit(view, range, &changed);
    InvalidateFromChange(view, range, relaid, changed >= 0 ? std::min(changed, line) : line);
    STATE caretAt(score, strandIndex);
    caretAt.MoveToCell(noteCell, 0);
    if (advance) {
        if (firstRest >= 0)
            caretAt.MoveToCell(firstRest, 0);
        else
            caretAt = EntryNextRest(caretAt);
    }
    range.SetAllCursors(caretAt);
    view.CaretGoTo(EntryCaretPlace(view, caretAt));
    view.CaretScrollIntoView();
    view.ResyncOtherViews();
    EndEdit(view, snapshot);
    return result;
}

namespace {

// Before an entry at the caret (no block): a note splits a multi-bar rest
// at the caret into its bars; at the start of a strand that holds nothing
// timed yet (a new score's stave holds only its clef and signatures) the
// caret goes to the end of the part, where its music begins; and a caret on
// a cell with no note or rest goes to the note or rest at the same time.
// `offset` is the caret's offset in its cell when the entry began.
void EntrySettleCaret(EditView& view, bool rest, int offset)
{
    STATE& caret = view.CaretCursor();
    if (!rest)
        SeparateBarsRestAtCaret(view);
    if (offset == 0 && caret.CellIndex() == 0 && !caret.AtEndOfPart() && caret.GetScore() != nullptr) {
        const Strand& strand = caret.GetScore()->StrandAt(caret.CurrentStrand());
        const int end = EntryEndOfPartIndex(strand);
        bool timed = end < 0;
        for (int k = caret.CellIndex(); k < end && !timed; ++k)
            timed = CellHasTimedItem(&strand.CellAt(k)) != 0;
        if (!timed) {
            STATE at = caret;
            at.MoveToCell(end, 0);
            view.CaretGoTo(EntryCaretPlace(view, at));
            return;
        }
    }
    if (offset == 0 && !caret.HasNoteOrRest())
        caret.SeekAtSameTime(CellHasNoteOrRest);
}

// The entry of a note, rest or chord where the caret stands on no note:
// over shown rests (a shown whole-bar rest included) a note or chord takes
// their time and what it leaves stays shown rests, a rest changes nothing;
// over hidden rests the items go in as a run; after the end of the music
// they are appended. Elsewhere (between notes, or before the first note)
// nothing is squeezed in, and the user is told where entries go.
EditResult EntryOverRestsOrAtEnd(EditView& view, const NOTE* items, int count, bool rest, bool advance)
{
    STATE& caret = view.CaretCursor();
    const bool onCell = caret.CellOffset() == 0;
    EditResult result(false);
    if (onCell && caret.HasVisibleRest()) {
        if (!rest)
            result = WriteOverShownRests(view, items, count, advance);
    } else if (caret.GhostRestAround()) {
        const EditSnapshot snapshot = BeginEdit(view);
        result = InsertRunOnRange(view, view.Selection(), true, items, count, advance);
        EndEdit(view, snapshot);
    } else if ((!onCell || caret.AtEndOfPart()) && AtEndOfMusic(caret)) {
        const EditSnapshot snapshot = BeginEdit(view);
        result = EnterNoteOrChordOnRange(view, view.Selection(), true, items, count, advance);
        EndEdit(view, snapshot);
    } else {
        result.SetMessage(kMessageNoPlaceForEntry);
    }
    return result;
}

} // namespace

EditResult EnterFromKeyboard(EditView& view, std::uint32_t flags)
{
    if ((flags & EntryFlag::kChordStave) != 0)
        return EnterOnChordStave(view, flags); // chord symbols are entered on their own road
    return EnterAtCaret(view, flags);
}

EditResult EnterAtCaret(EditView& view, std::uint32_t flags)
{
    EditResult result(false);
    const bool rest = (flags & EntryFlag::kRest) != 0;
    const bool advance = (flags & EntryFlag::kStay) == 0;
    if (view.EditDocument() == nullptr || view.CaretCursor().GetScore() == nullptr)
        return result;
    view.HideCaret();
    STATE& caret = view.CaretCursor();
    const int offset = caret.CellOffset();
    if (view.IsBlockSelected()) {
        // Only the piano keyboard bar enters with a block: a rest turns the
        // block's notes into rests, a note joins the chords of its notes.
        const NOTE item = EntryItemAtCaret(view, rest);
        const EditSnapshot snapshot = BeginEdit(view);
        result = rest ? ConvertToRestsOnRange(view, view.Selection(), true, false, true)
                      : AddPitchesToChordsOnRange(view, view.Selection(), true, &item, 1);
        EndEdit(view, snapshot);
        if (result.IsOk() && !rest && (flags & EntryFlag::kNoEcho) == 0)
            EntryEcho(view, view.CaretCursor(), item);
    } else {
        EntrySettleCaret(view, rest, offset);
        const NOTE item = EntryItemAtCaret(view, rest);
        const bool onCell = caret.CellOffset() == 0;
        if (onCell && caret.HasPitchedNote()) {
            // A rest turns the note into a rest; a note adds the caret's
            // pitch to the chord.
            if (rest)
                result = EntryChangeCaretCell(view, nullptr);
            else
                result = AddStepToChordsAtCaret(view);
        } else {
            result = EntryOverRestsOrAtEnd(view, &item, 1, rest, advance);
        }
        if (result.IsOk() && !rest)
            TieWaitingNote(view);
        view.waitingTie = {};
        if ((flags & EntryFlag::kNoEcho) == 0 && result.IsOk())
            EntryEcho(view, view.CaretCursor(), item);
    }
    view.ShowCaret();
    return result;
}

EditResult EnterMidiChord(EditView& view, std::uint32_t keysLow, std::uint32_t keysHigh)
{
    STATE& caret = view.CaretCursor();
    if (view.EditDocument() == nullptr || caret.GetScore() == nullptr)
        return EditResult(false).SetBeep(true);
    NOTE words[8];
    int outside = 0;
    const NOTE entry = view.EntryNote();
    const bool rest = keysLow == 0 && keysHigh == 0;
    int count = 0;
    if (rest) {
        // Both words 0: a rest of the entry value.
        words[0] = entry;
        ItemToRest(&words[0]);
        count = 1;
    } else {
        // Only the keys the caret's stave can show under its clef and key.
        const std::optional<StaveGaps> room = ScoreStaveRoom(*caret.GetScore());
        const auto [lowStep, highStep] = caret.StaveExtent(room ? *room : StaveGaps());
        Span keys;
        SpanFromStaveSteps(&keys, lowStep, highStep, caret.ClefBeforeCell(), caret.KeyValue());
        count = ChordNotesFromMidi(words, keysLow, keysHigh, caret.Key(), &keys, &outside);
        if (count <= 0)
            return outside > 0 ? EditResult(false).SetMessage(kMessageKeyOutsideStave)
                               : EditResult(false).SetBeep(true);
        for (int i = 0; i < count; ++i)
            ItemSetValueAndDots(&words[i], ItemValue(&entry), ItemDots(&entry));
        view.EntryNoteTakePitch(words[0], true);
    }
    EditResult result = EditResult(false).SetBeep(true);
    view.HideCaret();
    if (view.IsBlockSelected()) {
        // Over a block a rest turns its notes into rests and keys join the
        // chords of its notes.
        const EditSnapshot snapshot = BeginEdit(view);
        result = rest ? ConvertToRestsOnRange(view, view.Selection(), true, false, true)
                      : AddPitchesToChordsOnRange(view, view.Selection(), true, words, count);
        EndEdit(view, snapshot);
    } else {
        EntrySettleCaret(view, rest, caret.CellOffset());
        if (caret.CellOffset() == 0 && caret.TestCell(CellHasNote)) {
            // On a note the keys join its chord (a rest turns it into a rest).
            if (rest) {
                const EditSnapshot snapshot = BeginEdit(view);
                result = ConvertToRestsOnRange(view, view.Selection(), true, false, true);
                EndEdit(view, snapshot);
            } else {
                const CLEF clef = caret.ClefBeforeCell();
                const ValuePair key = caret.KeyValue();
                result = ChangeCaretCell(view, [&](STATE& at) {
                    bool added = false;
                    for (int i = 0; i < count; ++i)
                        added = AddStepToChord(at, ItemStaveStep(&words[i], clef, key), ItemAccidental(&words[i]),
                                    true, true)
                            || added;
                    return added;
                });
            }
        } else {
            // Elsewhere the chord goes where a typed note would: over shown
            // rests (a whole-bar rest included), over hidden rests, or after
            // the end of the music.
            result = EntryOverRestsOrAtEnd(view, words, count, rest, true);
        }
        if (!result.IsOk())
            result.SetBeep(true);
    }
    view.ShowCaret();
    if (outside > 0) {
        // Keys outside the stave were dropped: the warning goes with the
        // outcome, and what was entered stays entered (and undoable).
        const bool entered = result.IsOk();
        result.SetMessage(kMessageKeyOutsideStave);
        if (entered) {
            result.SetOk(true);
            result.SetBeep(false);
        }
    }
    return result;
}

EditResult EnterNoteOrChord(BLOC& range, const NOTE* items, int count, int lineCapacity, bool* barClosed, int chordStyle)
{
    if (barClosed != nullptr)
        *barClosed = false;
    STATE& start = range.Start();
    Score* score = start.GetScore();
    if (score == nullptr || items == nullptr || count < 1 || !AtEndOfMusic(start))
        return EditResult(false);
    const NOTE first = items[0];
    const bool chordSymbol = ItemIsChordSymbol(&first) != 0;
    if ((!ItemIsNoteOrRest(&first) && !chordSymbol) || ItemIsWholeBar(&first))
        return EditResult(false);
    const int duration = ItemDuration(&first);
    if (duration <= 0)
        return EditResult(false);

    const int strandIndex = start.CurrentStrand();
    Strand& strand = score->StrandAt(strandIndex);
    const int endIndex = EntryEndOfPartIndex(strand);
    if (endIndex <= 0)
        return EditResult(false);
    STATE at(score, strandIndex);
    at.MoveToCell(endIndex, MoveCurrentStrandOnly);
    if (at.MultipletState() == 1)
        return EditResult(false); // inside a multiplet
    const int barLength = at.BarLength();
    const int timeInBar = at.TimeInBar() >= barLength ? 0 : at.TimeInBar();
    if (timeInBar + duration > barLength)
        return EditResult(false).SetMessage(kMessageNoRoomInBar);
    // Past the line's room the music goes on while its bar began after the
    // line's start: the formatting takes that bar to the next line. A
    // signature change on the last bar line (a key, clef or time change
    // where the music stops) may take the end of the music past the room of
    // a full line. A bar that alone fills its line is refused with a beep.
    if (!FitsInLine(start, lineCapacity)) {
        STATE barStart = at;
        const bool found = barStart.Seek(CellHasMainBarline, MoveBackward | MoveStepFirst) != 0
            && CellHasMainBarline(barStart.Cell()) != 0;
        if (!found || barStart.TimePosition() <= score->Lines().StartTime(start.LineCounter()))
            return EditResult(false).SetBeep(true);
    }

    // The new cell takes the end's place after the last cell; the end of the
    // part follows it by the note's duration.
    ItemInfo info;
    info.w1 = infofield::tLen.Set(info.w1, 7u);
    if (ItemIsNote(&first))
        info.w1 = infofield::drAc.Set(info.w1, at.NeedsAccidental(first, false) ? 1u : 0u);
    if (chordSymbol) { // placed, its name shown or not as the symbols before it in the bar say
        PlacedInfoMake(&info, 0, 0);
        SymbolInfoSetSStyle1(&info, chordStyle != 0 ? 1 : 0);
    }
    LNK cell(chordSymbol ? at.AdjustChordSymbol(ITM { first, info }) : ITM { first, info });
    if (ItemIsNote(&first)) {
        for (int i = 1; i < count; ++i) {
            NOTE extra = items[i];
            if (!ItemIsNote(&extra))
                continue;
            ItemSetValue(&extra, ItemValue(&first));
            ItemSetDots(&extra, ItemDots(&first));
            cell.AppendItem(ITM { extra, ItemInfo {} });
        }
    }
    LNK& endCell = strand.CellAt(endIndex);
    cell.SetDuration(CellStoredDuration(&endCell));
    endCell.SetDuration(duration);
    strand.InsertAt(endIndex, cell);
    score->RebuildBarIndex(0);
    score->RebuildLineTable();

    STATE placed(score, strandIndex);
    placed.MoveToCell(endIndex, 0);
    if (placed.StrandCount() > 1)
        CatchUpOtherStrands(placed, timeInBar + duration);
    EntrySpanBarToEnd(range, placed);
    FormatEditedBars(range);

    STATE ended(score, strandIndex);
    ended.MoveToEnd(0);
    if (ended.TimeInBar() == barLength) {
        CloseMusic(range, 0);
        if (barClosed != nullptr)
            *barClosed = true;
    }
    STATE onNew(score, strandIndex);
    onNew.MoveToCell(endIndex, 0);
    range.SetAllCursors(onNew);
    return EditResult(true);
}

EditResult EnterNoteOrChordOnRange(
    EditView& view, BLOC& range, bool invalidate, const NOTE* items, int count, bool advance, int chordStyle)
{
    if (!AtEndOfMusic(range.Start()))
        return EditResult(false).SetBeep(true);
    Score* score = range.Start().GetScore();
    const int line = range.Start().LineCounter();
    const int strandIndex = range.Start().CurrentStrand();
    const std::uint32_t flags = range.Flags();
    range.ScopeCurrentStrandOnly();
    const EditResult result = EnterNoteOrChord(range, items, count, LineCapacityAt(range.Start()), nullptr, chordStyle);
    if (result.IsOk()) {
        int first = -1;
        const bool changed = ReformatAfterEdit(view, range, &first);
        if (invalidate)
            InvalidateFromChange(view, range, changed, first >= 0 ? std::min(first, line) : line);
        STATE at(score, strandIndex);
        if (advance)
            at.MoveToEnd(0);
        else
            at.GoTo(range.Start().Position());
        view.CaretGoTo(EntryCaretPlace(view, at));
        view.CaretScrollIntoView();
        view.ResyncOtherViews();
    }
    range.SetFlagWord(flags);
    return result;
}

namespace {

// The time of a strand's cell: the sum of the steps up to it.
int ReplaceCellTime(const Strand& strand, int index)
{
    int t = 0;
    for (int k = 0; k <= index && k < strand.Count(); ++k)
        t += CellStoredDuration(&strand.CellAt(k));
    return t;
}

// Moves every cell at or after time t in every strand but `except` on by
// `amount`.
void ShiftStrandsFrom(Score& score, int except, int t, int amount)
{
    for (int i = 0; i < score.PartCount(); ++i) {
        if (i == except)
            continue;
        Strand& other = score.StrandAt(i);
        int time = 0;
        for (int k = 0; k < other.Count(); ++k) {
            time += CellStoredDuration(&other.CellAt(k));
            if (time >= t) {
                other.CellAt(k).SetDuration(CellStoredDuration(&other.CellAt(k)) + amount);
                break;
            }
        }
    }
}

} // namespace

EditResult ReplaceRangeWithStrand(BLOC& range, const Strand& run)
{
    STATE& start = range.Start();
    Score* score = start.GetScore();
    if (score == nullptr || run.Count() == 0)
        return EditResult(false);
    // The run's content: its cells before a trailing bar line or end of part.
    int content = run.Count();
    while (content > 0
        && (CellHasBarline(&run.CellAt(content - 1)) || CellHasEndOfPart(&run.CellAt(content - 1))))
        --content;
    if (content == 0)
        return EditResult(false);
    const int strandIndex = start.CurrentStrand();
    Strand& strand = score->StrandAt(strandIndex);
    const int from = start.CellIndex();
    int close = from;
    while (close < strand.Count() && !CellHasBarline(&strand.CellAt(close)) && !CellHasEndOfPart(&strand.CellAt(close)))
        ++close;
    if (from <= 0 || close >= strand.Count())
        return EditResult(false);
    // The closing cell takes the run's step to it (the time after the content).
    int closingStep = 0;
    if (content < run.Count())
        closingStep = CellStoredDuration(&run.CellAt(content));
    else
        closingStep = CellStoredDuration(&strand.CellAt(close));
    // The other strands share this strand's time line: the closing cell
    // keeps its place when the new music fits before it, and when it needs
    // more room every strand makes it at the same time point, so that bar
    // lines and the music after them stay together across the staves.
    int oldSpan = 0;
    for (int k = from; k <= close; ++k)
        oldSpan += CellStoredDuration(&strand.CellAt(k));
    int newSpan = closingStep;
    for (int k = 0; k < content; ++k)
        newSpan += CellStoredDuration(&run.CellAt(k));
    const bool shared = score->PartCount() > 1;
    const int closeTime = shared ? ReplaceCellTime(strand, close) : 0;
    if (shared && newSpan < oldSpan)
        closingStep += oldSpan - newSpan;
    else if (shared && newSpan > oldSpan)
        ShiftStrandsFrom(*score, strandIndex, closeTime, newSpan - oldSpan);
    strand.RemoveAt(from, close - from);
    strand.InsertCellsFrom(from, run, 0, content);
    strand.CellAt(from + content).SetDuration(closingStep);
    score->RebuildBarIndex(0);
    score->RebuildLineTable();

    STATE fresh(score, strandIndex);
    fresh.MoveToCell(from, 0);
    range.SetAllCursors(fresh);
    range.End().MoveToCell(from + content, MoveCurrentStrandOnly);
    return EditResult(true);
}

bool FormatAfterRun(BLOC& range, int /*option*/, bool chordSymbol)
{
    range.Widen(1, 1);
    if (chordSymbol) {
        range.UpdateChordSymbols();
        return SpacingPass1(range, true) != 0;
    }
    FormatEditedBars(range);
    return true;
}

namespace {

// The common road of the run insertions: `build` makes the run (null: no
// ghost rest there, a beep; a refusal is thrown as OPCODE) and leaves the
// range's start on the cell the run begins with; the run replaces the
// stretch, the bars are formatted and laid out again, and the caret goes to
// the run's first cell, or on past it to the next ghost rest or the end of
// the part.
EditResult ReplaceWithBuiltRun(EditView& view, BLOC& range, bool invalidate, bool advance, bool chordSymbol,
    const std::function<std::unique_ptr<Strand>(BLOC&)>& build)
{
    Score* score = range.Start().GetScore();
    if (score == nullptr)
        return EditResult(false);
    const int line = range.Start().LineCounter();
    const std::uint32_t flags = range.Flags();
    range.ScopeCurrentStrandOnly();
    const int strandIndex = range.Start().CurrentStrand();
    EditResult result(false);
    std::unique_ptr<Strand> run;
    try {
        run = build(range);
        if (!run)
            result.SetBeep(true);
    } catch (const OPCODE& refused) {
        result = refused.Result();
    }
    int newCell = -1;
    if (run) {
        newCell = range.Start().CellIndex();
        result = ReplaceRangeWithStrand(range, *run);
        if (result.IsOk()) {
            FormatAfterRun(range, 0, chordSymbol);
            STATE at(score, strandIndex);
            at.MoveToCell(newCell, 0);
            range.SetAllCursors(at);
        }
    }
    if (result.IsOk()) {
        int first = -1;
        const bool changed = ReformatAfterEdit(view, range, &first);
        if (invalidate)
            InvalidateFromChange(view, range, changed, first >= 0 ? std::min(first, line) : line);
        STATE at(score, strandIndex);
        at.MoveToCell(newCell, 0);
        if (advance) {
            // On past the new cell: to the next ghost rest (over bar lines),
            // or the end of the part.
            STATE next = at;
            for (int guard = 0; guard < 8; ++guard) {
                const int index = next.CellIndex();
                next.StepForward(MoveCurrentStrandOnly);
                if (next.CellIndex() == index)
                    break;
                if (next.HasGhost() || next.AtEndOfPart()) {
                    at = next;
                    break;
                }
                if (!next.AtBarline())
                    break;
            }
        }
        view.CaretGoTo(EntryCaretPlace(view, at));
        view.CaretScrollIntoView();
        view.ResyncOtherViews();
    }
    range.SetFlagWord(flags);
    return result;
}

} // namespace

EditResult InsertRunOnRange(
    EditView& view, BLOC& range, bool invalidate, const NOTE* items, int count, bool advance, int chordStyle)
{
    if (range.Start().GetScore() == nullptr || items == nullptr || count < 1)
        return EditResult(false);
    return ReplaceWithBuiltRun(view, range, invalidate, advance, ItemIsChordWord(&items[0]) != 0,
        [items, count, chordStyle](BLOC& r) -> std::unique_ptr<Strand> {
            std::unique_ptr<Strand> run = EnterItems(r, items, count, chordStyle);
            if (run) {
                // Stem, accidental sign and the other attributes of a new note.
                LNK& head = run->CellAt(0);
                if (ITM* item = CellItemAt(&head, 0); item != nullptr && ItemIsNote(&item->word)) {
                    item->info.w1 = infofield::tLen.Set(item->info.w1, 7u);
                    item->info.w1
                        = infofield::drAc.Set(item->info.w1, r.Start().NeedsAccidental(item->word, false) ? 1u : 0u);
                }
            }
            return run;
        });
}

EditResult InsertDottedRunOnRange(EditView& view, BLOC& range, bool invalidate, bool doubleDots)
{
    return ReplaceWithBuiltRun(view, range, invalidate, true, false,
        [doubleDots](BLOC& r) { return ToggleDots(r, doubleDots); });
}
