#include "notation/commands/command_bindings.h"

#include "notation/commands/accidental_commands.h"
#include "notation/commands/accidentals.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/note_entry_commands.h"
#include "notation/commands/spacing_commands.h"

namespace {

// Space on a chord-symbol stave goes to the chord road.
std::uint32_t KeyboardEntryFlags(const EditView& view, std::uint32_t flags)
{
    if (CaretOnChordStave(view))
        flags |= EntryFlag::kChordStave;
    return flags;
}

constexpr int kEnterNote = 33023;
constexpr int kEnterRest = 33024;
constexpr int kEnterNoteStay = 33025;
constexpr int kEnterRestStay = 33026;
constexpr int kInsertSpaceBefore = 32782;
constexpr int kDeleteSpace = 32784;
constexpr int kInsertSpace = 32785;
constexpr int kOptionalAccidental = 32788;
constexpr int kBarAccidentals = 32791;
constexpr int kFlatten = 32775;
constexpr int kSharpen = 32776;

} // namespace

EditCallback EditCommandCallback(int id)
{
    switch (id) {
    case kEnterNote:
        return [](EditView& v) { return EnterFromKeyboard(v, KeyboardEntryFlags(v, 0)); };
    case kEnterRest:
        return [](EditView& v) { return EnterAtCaret(v, EntryFlag::kNoEcho | EntryFlag::kRest); };
    case kEnterNoteStay:
        return [](EditView& v) { return EnterFromKeyboard(v, KeyboardEntryFlags(v, EntryFlag::kStay)); };
    case kEnterRestStay:
        return [](EditView& v) {
            return EnterAtCaret(v, EntryFlag::kStay | EntryFlag::kNoEcho | EntryFlag::kRest);
        };
    case kInsertSpaceBefore:
    case kInsertSpace:
        return [](EditView& v) { return InsertSpaceCallback(v); };
    case kDeleteSpace:
        return [](EditView& v) {
            if (v.IsBlockSelected())
                return EditResult(false).SetBeep(true); // compressing a block is not here yet
            EditResult r = DeleteSpaceAtCaret(v, true, 1);
            if (!r.IsOk())
                r.SetBeep(true);
            return r;
        };
    case kOptionalAccidental:
        return [](EditView& v) { return OnOptionalAccidental(v); };
    case kBarAccidentals:
        return [](EditView& v) { return OnBarAccidentals(v); };
    default:
        return {};
    }
}

bool EditCommandOwnTest(const EditView& view, int id)
{
    switch (id) {
    case kInsertSpaceBefore:
    case kInsertSpace:
        return CanExecute(view, EnableFlag::kNotPlaying | EnableFlag::kNoBlock | EnableFlag::kTextEditorClosed);
    default:
        return false;
    }
}

bool HasDirectEditCommand(int id) { return id == kFlatten || id == kSharpen; }

bool DirectEditCommandEnabled(const EditView& view, int id)
{
    if (!HasDirectEditCommand(id))
        return false;
    return CanExecute(view, EnableFlag::kNotPlaying | EnableFlag::kTextEditorClosed);
}

EditResult RunDirectEditCommand(EditView& view, int id)
{
    switch (id) {
    case kFlatten:
        return ChromaticStepCommand(view, kChromaticFlatten);
    case kSharpen:
        return ChromaticStepCommand(view, kChromaticSharpen);
    default:
        return EditResult(false);
    }
}
