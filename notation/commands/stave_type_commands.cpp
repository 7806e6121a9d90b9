#include "notation/commands/stave_type_commands.h"

#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/instrument_commands.h"
#include "notation/commands/signature_prompts.h"
#include "notation/commands/view_setup.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/score/percussion_map.h"
#include "notation/score/score.h"
#include "notation/score/score_structure.h"
#include "notation/score/stave_entry.h"
#include "notation/score/stave_kind.h"
#include "notation/formatting/clef_changes.h"
#include "notation/formatting/range_clearing.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace {

CLEF StaveTypeStartClef(char kind)
{
    if (StaveKindIsPercussion(kind))
        return ClefFromCode(kClefPercussion);
    if (StaveKindIsChord(kind))
        return ClefFromCode(kClefNone);
    return ClefFromCode(kClefTreble);
}

// The whole music of the stave of the strand: from the cell holding the
// clef at its start to the end of every strand of the stave.
std::optional<BLOC> StaveTypeWholeStave(Score* score, int strand)
{
    STATE start(score, strand);
    if (!start.HasClef())
        start.Seek(CellHasClef, MoveForward | MoveStepFirst | MoveCurrentStrandOnly);
    if (!start.HasClef())
        return std::nullopt;
    std::optional<BLOC> range(std::in_place, start);
    range->ScopeCurrentStave();
    STATE end = start;
    end.MoveToEnd(0);
    range->End() = end;
    range->RewindWorking();
    return range;
}

// Deletes the clef changes of the stave when its new start clef is not the
// treble clef, then writes the start clef when the stave changed its class of
// kind (a stave that becomes a standard one had no clef changes to keep).
void StaveTypeSetClefs(Score* score, int strand, CLEF clef, bool writeClef)
{
    std::optional<BLOC> range = StaveTypeWholeStave(score, strand);
    if (!range)
        return;
    if (clef.code != kClefTreble) {
        DeleteMatchingInScope(*range, ItemIsClefChange, 0);
        range->RewindWorking();
    }
    if (writeClef)
        ApplyClefToRange(*range, clef);
}

// A cell whose music becomes a percussion note: a note, a grace note or a
// timed chord symbol (which takes its value and dots).
int StaveTypeCellHasPercussionSource(const LNK* cell)
{
    return CellHasNote(cell) || CellHasGrace(cell) || CellFindFirst(cell, ItemIsChordSymbol);
}

// Converts the cells of every strand of the stave from the old kind to the
// new: notes onto the percussion stave's middle step (a chord keeps its first
// note), the notes and shown rests of a stave that becomes a chord-symbol
// stave deleted, the chord symbols of a stave that becomes a standard one
// deleted. Whether any cell changed.
bool StaveTypeConvertCells(Score* score, int stave, char oldKind, char kind)
{
    enum { kKeep, kToPercussion, kToChords, kToStandard } conversion = kKeep;
    if (StaveKindIsPercussion(kind) && !StaveKindIsPercussion(oldKind))
        conversion = kToPercussion;
    else if (StaveKindIsChord(kind) && !StaveKindIsChord(oldKind))
        conversion = kToChords;
    else if (StaveKindIsStandard(kind) && !StaveKindIsStandard(oldKind))
        conversion = kToStandard;
    if (conversion == kKeep)
        return false;
    IdAllocator* objects = &score->Texts().Objects();
    const ScoreStructure& structure = score->Structure();
    bool changed = false;
    for (int p = 0; p < score->PartCount(); ++p) {
        if (structure.StaveOfPart(p) != stave)
            continue;
        for (LNK& cell : score->StrandAt(p)) {
            if (conversion == kToPercussion)
                changed = (StaveTypeCellHasPercussionSource(&cell) && CellMakePercussionNote(&cell, 0)) || changed;
            else if (conversion == kToChords)
                changed = CellClearMusic(&cell, objects) != 0 || changed;
            else
                changed = CellClearChordSymbols(&cell, objects) != 0 || changed;
        }
    }
    return changed;
}

// The chord symbols of the stave shown or hidden again after its rhythm
// changed: with rhythm off and the preferences' repeat option set, a symbol
// that repeats the one before is hidden; with rhythm on every one shows.
int StaveTypeRealignChordSymbols(Score* score, int stave)
{
    int touched = 0;
    for (int p = 0; p < score->PartCount(); ++p) {
        if (score->Structure().StaveOfPart(p) != stave)
            continue;
        BLOC range { STATE(score, p) };
        range.ScopeCurrentStrandOnly();
        range.Start().MoveToStart(p);
        STATE end = range.Start();
        end.MoveToEnd(0);
        range.End() = end;
        range.RewindWorking();
        touched += range.UpdateChordSymbols();
    }
    return touched;
}

} // namespace

EditResult ChordRhythmCallback(EditView& view)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    if (score == nullptr)
        return EditResult(false);
    ScoreStructure& structure = score->Structure();
    const int stave = caret.StaveOfStrand(caret.CurrentStrand());
    if (!structure.IsStaveInUse(stave) || !structure.IsChordStave(stave))
        return EditResult(false).SetBeep(true);
    const EditSnapshot edit = BeginEdit(view);
    const CaretPosition caretAt = view.CaretSavedPosition();
    view.HideCaret();
    // Only the rhythm flag turns over: the parts' channels and clefs stay.
    structure.SetStaveFlags(stave, structure.StaveFlags(stave) ^ kStaveDoubleChord);
    StaveTypeRealignChordSymbols(score, stave);
    score->RebuildLineTable();
    RelayoutWholeScore(view, true);
    view.CaretGoTo(caretAt);
    view.ResyncOtherViews();
    view.ShowCaret();
    EndEdit(view, edit);
    return EditResult();
}

EditResult ChangeStaveType(EditView& view, int stave, char kind, bool rhythm, const PercussionMap* map)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    if (score == nullptr)
        return EditResult(false);
    ScoreStructure& structure = score->Structure();
    if (!structure.IsStaveInUse(stave) || !StaveKindIsKnown(kind))
        return EditResult(false);
    const char oldKind = structure.StaveKind(stave);
    const bool oldDouble = structure.IsDoubleChordStave(stave);
    const bool holdsMusic = score->StaveHasNotes(stave);
    const int firstPart = caret.FirstPartOfStave(stave);
    const CaretPosition caretAt = view.CaretSavedPosition();
    view.HideCaret();
    view.BeginWaitCursor();

    // The same kind again keeps its parts' channels, clefs and transpositions
    // (only the chord rhythm and the percussion map may change).
    if (kind != oldKind) {
        structure.SetStaveKind(stave, kind, StaveKindIsChord(kind) && rhythm);
    } else if (StaveKindIsChord(kind)) {
        const std::uint32_t flags = structure.StaveFlags(stave);
        structure.SetStaveFlags(stave, rhythm ? (flags | kStaveDoubleChord) : (flags & ~kStaveDoubleChord));
    }
    const CLEF clef = StaveTypeStartClef(kind);
    const bool classChanged = StaveKindIsPercussion(kind) != StaveKindIsPercussion(oldKind)
        || StaveKindIsChord(kind) != StaveKindIsChord(oldKind)
        || StaveKindIsStandard(kind) != StaveKindIsStandard(oldKind);
    if (firstPart >= 0)
        StaveTypeSetClefs(score, firstPart, clef, classChanged);
    if (StaveTypeConvertCells(score, stave, oldKind, kind) && firstPart >= 0)
        if (std::optional<BLOC> range = StaveTypeWholeStave(score, firstPart))
            RemoveZombiesInRange(view, *range);
    const bool oldRhythm = StaveKindIsChord(oldKind) && oldDouble;
    if (StaveKindIsChord(kind) && rhythm != oldRhythm)
        StaveTypeRealignChordSymbols(score, stave);
    if (StaveKindIsChord(kind) && !StaveKindIsChord(oldKind) && holdsMusic)
        structure.SetStaveName(stave, "");
    structure.SetStavePercussionMap(stave, StaveKindIsPercussion(kind) ? map : nullptr);
    score->RebuildLineTable();
    RelayoutWholeScore(view, true);
    view.CaretGoTo(caretAt);
    view.EndWaitCursor();
    view.ResyncOtherViews();
    view.ShowCaret();
    return EditResult();
}

EditResult StaveTypeCallback(EditView& view)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    SignaturePrompts* prompts = view.Prompts();
    if (score == nullptr || prompts == nullptr)
        return EditResult(false);
    const ScoreStructure& structure = score->Structure();
    const int part = caret.CurrentStrand();
    const int stave = caret.StaveOfStrand(part);
    if (!structure.IsStaveInUse(stave))
        return EditResult(false);
    StaveTypeRequest request;
    request.title = structure.StaveDisplayName(stave);
    request.kind = structure.StaveKind(stave);
    request.rhythm = StaveKindIsChord(request.kind) && structure.IsDoubleChordStave(stave);
    request.instrument = score->Parts().Instrument(part);
    if (const PercussionMap* map = structure.StavePercussionMap(stave))
        request.map = *map;
    request.channel = score->Parts().MidiChannel(part);
    for (int c = 0; c < 16; ++c)
        request.patches[static_cast<std::size_t>(c)] =
            static_cast<std::uint8_t>(score->TuneSettings().Channels().Patch(c));
    request.claims = ChannelClaimsBesides(score->Parts(), part);
    request.holdsMusic = score->StaveHasNotes(stave);
    if (!prompts->AskStaveType(request))
        return EditResult(false);
    const EditSnapshot edit = BeginEdit(view);
    EditResult result = ChangeStaveType(view, stave, request.kind, request.rhythm, &request.map);
    EndEdit(view, edit);
    if (result.IsOk() && StaveKindIsStandard(request.kind) && request.instrumentChosen)
        result = SetPartInstrument(view, part, request.instrument, request.channel);
    return result;
}

EditResult PercussionAssignment(EditView& view)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    SignaturePrompts* prompts = view.Prompts();
    if (score == nullptr || prompts == nullptr)
        return EditResult(false);
    ScoreStructure& structure = score->Structure();
    const int stave = caret.StaveOfStrand(caret.CurrentStrand());
    if (!structure.IsStaveInUse(stave) || !structure.IsPercussionStave(stave))
        return EditResult(false);
    PercussionMap map;
    if (const PercussionMap* current = structure.StavePercussionMap(stave))
        map = *current;
    const bool accepted = prompts->AskPercussionMap(map, StaveKindLineCount(structure.StaveKind(stave)));
    if (accepted)
        structure.SetStavePercussionMap(stave, &map);
    view.UpdateAllViews();
    return EditResult(accepted);
}

EditCallback StaveTypeCommandCallback(int id)
{
    if (id == kCmdStaveType)
        return [](EditView& v) { return StaveTypeCallback(v); };
    if (id == kCmdChordRhythm)
        return [](EditView& v) { return ChordRhythmCallback(v); };
    return {};
}
