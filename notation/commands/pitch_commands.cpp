/*
 * Moves notes by whole octaves. The selection commands hand over to PitchChangeOnSelection, which
 * opens its own edit; the bar commands widen the selection first and then go through a dry run,
 * the stave-room offer, the write, and the redoing of accidentals, stems, ties, spacing and
 * layout. ApplyOctaveChange neither opens nor closes an edit, so the bar callback brackets it with
 * BeginEdit and EndEdit.
 */
#include "notation/commands/pitch_commands.h"

#include "notation/commands/accidentals.h"
#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/note_style_commands.h"
#include "notation/commands/pitch_change_commands.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/formatting/range_context.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/formatting/stem_directions.h"
#include "notation/formatting/tie_formatting.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/cell_tests.h"
#include "notation/model/lnk.h"
#include "notation/model/strand.h"

#include <algorithm>

namespace {

bool PitchStaveTakesPart(const Score& score, int strand)
{
    const ScoreStructure& structure = score.Structure();
    const int stave = structure.StaveIndexOfId(structure.Parts().StaveId(strand));
    const char kind = stave >= 0 ? structure.StaveKind(stave) : '5';
    return kind == '5' || kind == 'C';
}

} // namespace

// Cells are reached by index in each strand rather than by stepping the range's cursor, so the
// range is left as it was. With apply the first pass tests and the second writes; a dry run makes
// only the second, with write false.
EditResult OctaveChangeRange(BLOC& range, int octaves, bool apply)
{
    Score* score = range.GetScore();
    if (score == nullptr)
        return EditResult(false);
    if (octaves == 0)
        return EditResult(true);
    const int current = range.Start().CurrentStrand();
    // Checked whole before anything moves, so a refusal changes nothing.
    for (int pass = apply ? 0 : 1; pass < 2; ++pass) {
        const bool write = pass == 1 && apply;
        for (int s = 0; s < score->PartCount() && s < STATE::kMaxStrands; ++s) {
            if ((range.MovesOneStrand() && s != current) || !PitchStaveTakesPart(*score, s))
                continue;
            Strand& strand = score->StrandAt(s);
            int first = range.Start().StrandCellIndex(s);
            if (first < 0)
                continue;
            // A strand standing past a cell's place starts with the next cell, so music begun
            // before the range is not moved.
            if (range.Start().StrandCursor(s).CellOffset() != 0)
                ++first;
            // The end is held inside the strand, and an end-of-part cell is left out: with 12
            // cells, the last of them the end of the part, an end index of 12 becomes 11 and then
            // 10.
            int last = std::min(range.End().StrandCellIndex(s), strand.Count() - 1);
            if (last >= 0 && CellHasEndOfPart(&strand.CellAt(last)))
                --last;
            for (int c = first; c <= last; ++c) {
                LNK* cell = &strand.CellAt(c);
                if (!CellHasNote(cell) && !CellHasGrace(cell))
                    continue;
                // Here 0 means refusal, unlike the value 2 of ItemTranspose; cells without a note
                // or grace note are skipped beforehand.
                if (CellShiftOctaves(cell, octaves, write) == 0)
                    return EditResult().SetMessage(kMessagePitchRange);
                if (write) {
                    // The ornament follows its note.
                    if (ITM* ornament = CellFindItem(cell, ItemIsOrnament)) {
                        // OrnamentHeight reads the cell from a cursor, so a copy is placed on cell
                        // c and the range's own start stays put.
                        STATE at(range.Start());
                        at.SelectStrand(s);
                        at.MoveToCell(c, MoveCurrentStrandOnly);
                        InfoSetHighHalf(&ornament->info, OrnamentHeight(at));
                    }
                }
            }
        }
    }
    return EditResult(true);
}

EditResult ApplyOctaveChange(EditView& view, BLOC& range, int octaves)
{
    EditResult dry = OctaveChangeRange(range, octaves, false);
    // Index -1 makes the offer measure all the notes of the range, not a named one. An octave
    // counts seven stave steps, so -1 octave is a change of -7.
    if (dry.IsOk())
        dry = OfferStaveRoomForPitchChange(view, range, -1, PitchChange(1, 7 * octaves, 0, 0));
    if (!dry.IsOk())
        return dry;
    // Taken once the offer has been dealt with; the range is put back from it before the
    // formatting and again after the reformatting.
    const RangeSnapshot snapshot(range);
    const CaretPosition caret = view.CaretSavedPosition();
    view.HideCaret();
    EditResult result = OctaveChangeRange(range, octaves, true);
    range.Restore(snapshot);
    {
        BLOC bars(range);
        bars.Widen(1, 1);
        ExtendOverTiedBars(bars, 0); // notes tied on across bar lines take their signs from these
        const RangeSnapshot wide(bars);
        FormatAccidentals(bars, 0, -1, kAccidentalsDropOptional, true);
        bars.Restore(wide);
        SetStemDirections(bars, 0, true);
        bars.Restore(wide);
        FormatTies(bars, 0);
        bars.Restore(wide);
        const std::uint32_t flags = bars.Flags();
        bars.ScopeAllStrands();
        SpacingPass1(bars, true);
        bars.SetFlagWord(flags);
    }
    ReformatAfterEdit(view, range);
    view.SendViewHint(kHintRepaintFromLine, 0, true);
    range.Restore(snapshot);
    view.CaretGoTo(caret);
    view.ShowCaret();
    view.ResyncOtherViews();
    return result;
}

std::function<EditResult(EditView&)> PitchCommandCallback(int id)
{
    int octaves = 0;
    bool bars = false;
    switch (id) {
    case 32796:
        octaves = 1;
        break;
    case 32797:
        octaves = -1;
        break;
    case 32842:
        octaves = 1;
        bars = true;
        break;
    case 32843:
        octaves = -1;
        bars = true;
        break;
    default:
        return {};
    }
    if (!bars) {
        // The note commands move the highlighted note alone when the caret
        // highlights one, else every note of the caret's cell or the block.
        return [octaves](EditView& v) { return PitchChangeOnSelection(v, PitchChange(1, 7 * octaves, 0, 0)); };
    }
    return [octaves, bars](EditView& v) {
        const EditSnapshot edit = BeginEdit(v);
        BLOC& range = v.Selection();
        if (bars) {
            // The widening acts on the selection itself, not on a copy, and its first argument
            // depends on whether start and end differ in time.
            const bool spansTime = range.Start().TimePosition() != range.End().TimePosition();
            range.Widen(spansTime ? 1 : 2, 1);
            range.RewindWorking();
        }
        EditResult r = ApplyOctaveChange(v, range, octaves);
        EndEdit(v, edit);
        return r;
    };
}
