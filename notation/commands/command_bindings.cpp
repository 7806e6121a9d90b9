#include "notation/commands/command_bindings.h"

#include "notation/commands/accidental_commands.h"
#include "notation/commands/accidentals.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/note_entry_commands.h"
#include "notation/commands/spacing_commands.h"
#include "notation/commands/title_commands.h"

namespace {

// Space on a chord-symbol stave goes to the chord road.
std::uint32_t BindKeyboardEntryFlags(const EditView& view, std::uint32_t flags)
{
    if (CaretOnChordStave(view))
        flags |= EntryFlag::kChordStave;
    return flags;
}

constexpr int kBindEnterNote = 33023;
constexpr int kBindEnterRest = 33024;
constexpr int kBindEnterNoteStay = 33025;
constexpr int kBindEnterRestStay = 33026;
constexpr int kBindInsertSpaceBefore = 32782;
constexpr int kBindDeleteSpace = 32784;
constexpr int kBindInsertSpace = 32785;
constexpr int kBindOptionalAccidental = 32788;
constexpr int kBindBarAccidentals = 32791;
constexpr int kBindFlatten = 32775;
constexpr int kBindSharpen = 32776;

} // namespace

EditCallback EditCommandCallback(int id)
{
    switch (id) {
    case kBindEnterNote:
        return [](EditView& v) { return EnterFromKeyboard(v, BindKeyboardEntryFlags(v, 0)); };
    case kBindEnterRest:
        return [](EditView& v) { return EnterAtCaret(v, EntryFlag::kNoEcho | EntryFlag::kRest); };
    case kBindEnterNoteStay:
        return [](EditView& v) { return EnterFromKeyboard(v, BindKeyboardEntryFlags(v, EntryFlag::kStay)); };
    case kBindEnterRestStay:
        return [](EditView& v) {
            return EnterAtCaret(v, EntryFlag::kStay | EntryFlag::kNoEcho | EntryFlag::kRest);
        };
    case kBindInsertSpaceBefore:
    case kBindInsertSpace:
        return [](EditView& v) { return InsertSpaceCallback(v); };
    case kBindDeleteSpace:
        return [](EditView& v) {
            if (v.IsBlockSelected())
                return EditResult(false).SetBeep(true); // compressing a block is not here yet
            EditResult r = DeleteSpaceAtCaret(v, true, 1);
            if (!r.IsOk())
                r.SetBeep(true);
            return r;
        };
    case kBindOptionalAccidental:
        return [](EditView& v) { return OnOptionalAccidental(v); };
    case kBindBarAccidentals:
        return [](EditView& v) { return OnBarAccidentals(v); };
    default:
        if (auto cb = TitleCommandCallback(id))
            return cb;
        return {};
    }
}

bool EditCommandOwnTest(const EditView& view, int id)
{
    switch (id) {
    case kBindInsertSpaceBefore:
    case kBindInsertSpace:
        // Enabled while the score does not play; with a block the command
        // itself refuses.
        return CanExecute(view, EnableFlag::kNotPlaying);
    default:
        return false;
    }
}

bool HasDirectEditCommand(int id) { return id == kBindFlatten || id == kBindSharpen; }

bool DirectEditCommandEnabled(const EditView& view, int id)
{
    if (!HasDirectEditCommand(id))
        return false;
    return CanExecute(view, EnableFlag::kNotPlaying | EnableFlag::kTextEditorClosed);
}

EditResult RunDirectEditCommand(EditView& view, int id)
{
    switch (id) {
    case kBindFlatten:
        return ChromaticStepCommand(view, kChromaticFlatten);
    case kBindSharpen:
        return ChromaticStepCommand(view, kChromaticSharpen);
    default:
        return EditResult(false);
    }
}
