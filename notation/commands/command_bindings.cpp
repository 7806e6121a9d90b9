/*
 * Turns a command id into the work behind it, either as a callback handed out for an undoable
 * command or as a direct call that runs at once. EditCommandCallback knows the note entry, spacing
 * and accidental ids itself and asks the other editing areas in turn for the rest; if none
 * answers, the callback is empty. The direct side is a membership test, an enable test and a
 * runner, which must agree on the same ids. Nothing is stored here, and the callbacks receive the
 * view only when they run.
 */
#include "notation/commands/command_bindings.h"

#include "notation/commands/accidental_commands.h"
#include "notation/commands/accidentals.h"
#include "notation/commands/bar_commands.h"
#include "notation/commands/beam_commands.h"
#include "notation/commands/clipboard_commands.h"
#include "notation/commands/compress_commands.h"
#include "notation/commands/dot_commands.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/enharmonics.h"
#include "notation/commands/hairpin_commands.h"
#include "notation/commands/item_entry_commands.h"
#include "notation/commands/lyric_line_enable.h"
#include "notation/commands/note_entry_commands.h"
#include "notation/commands/multiplet_style_commands.h"
#include "notation/commands/note_style_commands.h"
#include "notation/commands/phrase_mark_commands.h"
#include "notation/commands/pitch_change_commands.h"
#include "notation/commands/chord_name_commands.h"
#include "notation/commands/chord_stave_entry.h"
#include "notation/commands/pitch_commands.h"
#include "notation/commands/reformat_command.h"
#include "notation/commands/rhythm_commands.h"
#include "notation/commands/signature_commands.h"
#include "notation/commands/spacing_commands.h"
#include "notation/commands/spacing_compress.h"
#include "notation/commands/tie_commands.h"
#include "notation/commands/text_item_commands.h"
#include "notation/commands/title_commands.h"

namespace {

// Space and Shift+Space on a chord-symbol stave go to the chord road.
std::uint32_t BindKeyboardEntryFlags(const EditView& view, std::uint32_t flags)
{
    // The chord flag is added to the flags passed in, so the four entry commands keep their own
    // stay, rest and echo choices on a chord-symbol stave.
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

// The piano bar's key button: enabled while the score does not play.
bool PianoKeyOwnTest(const EditView& view, int id)
{
    return id == 33710 && CanExecute(view, EnableFlag::kNotPlaying);
}

} // namespace

EditCallback EditCommandCallback(int id)
{
    switch (id) {
    case kBindEnterNote:
        // The flags are worked out inside the lambda, when the command runs, so the stave under
        // the caret at that moment decides and not the one at the time of the lookup.
        return [](EditView& v) { return EnterFromKeyboard(v, BindKeyboardEntryFlags(v, 0)); };
    case kBindEnterRest:
        return [](EditView& v) { return EnterFromKeyboard(v, BindKeyboardEntryFlags(v, EntryFlag::kNoEcho | EntryFlag::kRest)); };
    case kBindEnterNoteStay:
        return [](EditView& v) { return EnterFromKeyboard(v, BindKeyboardEntryFlags(v, EntryFlag::kStay)); };
    case kBindEnterRestStay:
        return [](EditView& v) {
            return EnterFromKeyboard(
                v, BindKeyboardEntryFlags(v, EntryFlag::kStay | EntryFlag::kNoEcho | EntryFlag::kRest));
        };
    case kBindInsertSpaceBefore:
    case kBindInsertSpace:
        return [](EditView& v) { return InsertSpaceCallback(v); };
    case kBindDeleteSpace:
        return [](EditView& v) {
            // With a block the whole job goes to CompressBlockSpace and its result is returned
            // untouched; the beep below is added only to a failed deletion at the caret.
            if (v.IsBlockSelected())
                return CompressBlockSpace(v);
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
        break;
    }
    // The other areas of the editor bind their own commands.
    for (EditCallback (*area)(int) : { SignatureCommandCallback, DotCommandCallback, BarCommandCallback,
             ClipboardCommandCallback, TieCommandCallback, EnharmonicCommandCallback, PitchCommandCallback,
             PhraseMarkCommandCallback, TitleCommandCallback, NoteStyleCommandCallback,
             PitchChangeCommandCallback, RhythmCommandCallback, BeamCommandCallback,
             ChordStaveCommandCallback, TextItemCommandCallback, ChordNameCommandCallback,
             ReformatCommandCallback, MultipletStyleCommandCallback }) {
        // The first area with a non-empty callback wins, so the order of the list matters only if
        // two areas answer to one id.
        if (EditCallback cb = area(id))
            return cb;
    }
    return {};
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
        // The results are joined by ||, so each test has to return false for ids that are not its
        // own, or it would enable foreign commands. ClipboardCommandOwnTest is asked only after
        // IsClipboardOwnTest has accepted the id.
        return SignatureCommandOwnTest(view, id) || BarCommandOwnTest(view, id) || PianoKeyOwnTest(view, id)
            || (IsClipboardOwnTest(id) && ClipboardCommandOwnTest(view, id))
            || LyricLineCommandOwnTest(view, id) || MultipletStyleOwnTest(view, id);
    }
}

bool HasDirectEditCommand(int id)
{
    // An area added here also needs its branch in RunDirectEditCommand, and one in
    // DirectEditCommandEnabled unless the common rule at its end suits it.
    return id == kBindFlatten || id == kBindSharpen || HasSignatureDirectCommand(id) || HasBarDirectCommand(id)
        || IsClipboardDirectCommand(id) || IsItemEntryCommand(id) || IsHairpinCommand(id);
}

bool DirectEditCommandEnabled(const EditView& view, int id)
{
    if (HasBarDirectCommand(id))
        return BarDirectCommandEnabled(view, id);
    if (IsClipboardDirectCommand(id))
        return ClipboardDirectCommandEnabled(view, id);
    if (IsItemEntryCommand(id))
        return ItemEntryCommandEnabled(view, id);
    if (IsHairpinCommand(id))
        return HairpinCommandEnabled(view, id);
    // Bar, clipboard, item entry and hairpin ids have returned by now, so what passes this test is
    // flatten, sharpen or a signature command, and these share the rule below.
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
        break;
    }
    if (HasSignatureDirectCommand(id))
        return RunSignatureDirectCommand(view, id);
    if (HasBarDirectCommand(id))
        return RunBarDirectCommand(view, id);
    if (IsClipboardDirectCommand(id))
        return RunClipboardDirectCommand(view, id);
    if (IsItemEntryCommand(id))
        return RunItemEntryCommand(view, id);
    if (IsHairpinCommand(id))
        return RunHairpinCommand(view, id);
    // Reached for an id that no area claims; the caller gets a failed result and the view is not
    // touched.
    return EditResult(false);
}
