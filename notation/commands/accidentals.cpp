/*
 * Walks a range strand by strand to step the alteration of notes and to decide which accidentals
 * are drawn. Both passes take an apply flag: without it they leave the notes as they are, stop at
 * the first change they would make and report it. After a real step, the drawing pass runs over
 * the range, extended across tied bars, because later notes depend on the changed ones.
 */
#include "notation/commands/accidentals.h"

#include "notation/cursor/bloc.h"
#include "notation/cursor/item_handle.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/cursor/strand_scope.h"
#include "notation/formatting/range_context.h"
#include "notation/formatting/format_progress.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_info.h"
#include "notation/model/item_ref.h"
#include "notation/model/item_tests.h"
#include "notation/model/scale_state.h"

namespace {

// Degree 0 and a negative octave each switch their filter off; otherwise both must match.
bool PassesFilters(const NOTE* word, int degree, int octave)
{
    return (degree == 0 || static_cast<int>(field::scl.Get(word->w)) == degree)
        && (octave < 0 || static_cast<int>(field::oct.Get(word->w)) == octave);
}

// The drAc a note gets: a needed sign stays (or becomes 1); an optional one
// is dropped with flag 2, added with flag 4, else kept as it is.
int NewDrawnAccidental(int current, bool needed, int flags)
{
    // A needed sign that already has a non-zero value keeps that value, so 2 stays 2 and only 0
    // becomes 1.
    if (needed)
        return current != 0 ? current : 1;
    if (current != 0)
        return (flags & kAccidentalsDropOptional) ? 0 : current;
    return (flags & kAccidentalsShowOptional) ? 1 : 0;
}

// The first strand of each stave, in stave order.
bool IsFirstStrandOfStave(const STATE& cursor, int strand)
{
    const int stave = cursor.StaveOfStrand(strand);
    // With strands on staves 0, 0, 1 this accepts strands 0 and 2 and refuses strand 1.
    for (int i = 0; i < strand; ++i) {
        if (cursor.StaveOfStrand(i) == stave)
            return false;
    }
    return true;
}

// The notes of the working cursor's cell; false when a dry run found a
// change (the walk stops then).
bool FormatCell(STATE& w, const ScaleState& bar, int degree, int octave, int flags, bool apply, bool& changed)
{
    // On other stave types no sign counts as needed, so the flags alone decide: dropping clears
    // every sign that passes the filters, and showing gives each note one.
    const bool standard = w.StaveType() == '5';
    const ItemCursor cursor = w.CurrentItemCursor();
    for (CPT* node = w.Cell(); node != nullptr; node = node->next) {
        const NOTE* word = &node->item.word;
        if (!ItemIsNoteOrGrace(word) || !PassesFilters(word, degree, octave))
            continue;
        const int current = static_cast<int>(infofield::drAc.Get(node->item.info.w1));
        const bool needed = standard
            && cursor.NeedsAccidental(ItemRef(node), bar, (flags & kAccidentalsOctaveRule) != 0);
        const int next = NewDrawnAccidental(current, needed, flags);
        if (next == current)
            continue;
        changed = true;
        // One change answers a dry run, so the rest of the chord is not looked at.
        if (!apply)
            return false;
        node->item.info.w1 = infofield::drAc.Set(node->item.info.w1, static_cast<std::uint32_t>(next));
    }
    // Comes after the loop, when the drawn signs of the whole chord are settled.
    const ItemHandle handle = w.MakeState();
    if (handle.ref.IsValid())
        handle.ArrangeChordAccidentals(bar, apply);
    return true;
}

} // namespace

bool FormatAccidentals(BLOC& range, int degree, int octave, int flags, bool apply)
{
    PassProgress progress(range, kChecklistAccidentals);
    StrandScopeGuard guard(&range);
    bool changed = false;
    bool found = false;
    const int n = range.StaveCount();
    // Each included stave is walked once, through its first strand; its other strands are skipped.
    for (int i = 0; i < n && !progress.Cancelled() && !found; ++i) {
        if (!IsFirstStrandOfStave(range.Start(), i)
            || !guard.Scope().IncludesStave(range.Start().StaveOfStrand(i)))
            continue;
        range.SelectStrand(i);
        range.RewindWorking();
        STATE& w = range.Working();
        if (w.StaveType() == 'C')
            continue;
        if (progress.StartStrand("Formatting accidentals..."))
            break;
        // A position inside a cell belongs to an event that began before the range, so the walk
        // starts at the next one.
        if (w.CellOffset() != 0 && w.StepToNextEvent(true) < 0)
            continue;
        // Accidentals already in force in the bar count even when the range starts in its middle.
        // At a bar line the state is taken looking forward, into the new bar.
        ScaleState bar = w.BarAccidentalsAt(w.AtBarline() && w.CellOffset() == 0 ? MoveForward : MoveBackward);
        ScaleState time;
        bool pending = false;
        while (!range.WorkingPastEnd()) {
            if (progress.Cells())
                break;
            if (w.HasNoteOrGrace()) {
                if (!pending) {
                    // Collected once for each moment and before FormatCell can change a sign
                    // there. It is held apart from bar, so that all notes sounding together are
                    // judged against what came before them.
                    time = w.AccidentalsAtTime();
                    pending = true;
                }
                if (!FormatCell(w, bar, degree, octave, flags, apply, changed)) {
                    found = true;
                    break;
                }
            }
            const int advanced = w.StepToNextEvent(true);
            if (advanced < 0)
                break;
            if (w.AtBarline()) {
                // A bar line cancels the accidentals in force, so those still pending are
                // discarded rather than merged.
                bar = ScaleState {};
                pending = false;
            } else if (advanced > 0 && pending) {
                // Only a real advance in time merges them. At an advance of 0 the next cell
                // belongs to the same moment: if two such cells hold the same sharpened note,
                // merging early would make the second look already signed.
                ScaleStateMerge(bar, time);
                pending = false;
            }
        }
        if (progress.Shown())
            ShowStrandProgress(range, "");
    }
    range.RewindWorking();
    guard.Release();
    progress.Finish();
    return changed;
}

bool ChromaticStep(BLOC& range, int step, int degree, int octave, bool apply)
{
    bool changed = false;
    {
        StrandScopeGuard guard(&range);
        const int n = range.StaveCount();
        for (int i = 0; i < n && (apply || !changed); ++i) {
            if (!guard.Includes(i))
                continue;
            range.SelectStrand(i);
            range.RewindWorking();
            STATE& w = range.Working();
            // Skips a cell that the range enters only partway.
            if (w.CellOffset() != 0)
                w.StepForward(MoveCurrentStrandOnly);
            while (!range.WorkingPastEnd() && (apply || !changed)) {
                for (CPT* node = w.Cell(); node != nullptr; node = node->next) {
                    NOTE* word = &node->item.word;
                    if (!ItemIsPitched(word) || !PassesFilters(word, degree, octave))
                        continue;
                    NOTE copy = *word;
                    // The dry run steps a copy and so leaves the note untouched. A note that
                    // refuses the step does not count as a change, and the others still go on.
                    if (!ItemSetAccidental(apply ? word : &copy, step))
                        continue;
                    changed = true;
                    if (!apply)
                        break;
                }
                const int before = w.CellIndex();
                w.StepForward(MoveCurrentStrandOnly);
                // A step that stays on the same cell means the strand has ended; without this test
                // the loop would not finish.
                if (w.CellIndex() == before)
                    break;
            }
        }
        range.RewindWorking();
        // The strand selection ends here because FormatAccidentals below sets up its own guard on
        // the same range.
        guard.Release();
    }
    if (!apply || !changed)
        return changed;
    // Notes later in the bar, and notes tied on across bar lines, take their
    // signs from the changed ones: the pass runs on to the bar line after
    // the last of them.
    ExtendOverTiedBars(range, 0);
    // On '5' staves the needed signs are worked out afresh, so dropping removes just the rest.
    // Elsewhere none counts as needed and dropping would wipe them all, so the signs are shown
    // instead. The stave at the range's end decides for the whole range.
    const int flags = range.End().StaveType() == '5' ? kAccidentalsDropOptional : kAccidentalsShowOptional;
    FormatAccidentals(range, degree, octave, flags, true);
    range.UpdateChordSymbols();
    return true;
}
