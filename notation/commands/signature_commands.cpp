// The signature commands' entries in the view's command binding.
#include "notation/commands/signature_commands.h"

#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/instrument_commands.h"
#include "notation/commands/score_layout_command.h"
#include "notation/commands/stave_type_commands.h"
#include "notation/commands/strand_staves_commands.h"
#include "notation/commands/time_signature_commands.h"

// Maps a command id to a callable that takes the view when it runs, so nothing is captured here.
// Ids without a case go to the stave-type table and then the instrument table. The enable test and
// the direct commands are separate lookups by id.
EditCallback SignatureCommandCallback(int id)
{
    switch (id) {
    case kCmdClef:
        // EditClef takes a range and is bracketed here; EndEdit runs even when it fails, so the
        // result is held until the bracket closes.
        return [](EditView& v) {
            const EditSnapshot edit = BeginEdit(v);
            const EditResult result = EditClef(v, v.Selection(), true);
            EndEdit(v, edit);
            return result;
        };
    case kCmdClefStyle:
        return [](EditView& v) { return EditClefStyle(v); };
    case kCmdKey:
        return [](EditView& v) { return EditKeySignature(v); };
    case kCmdTransposePiece:
        return [](EditView& v) { return TransposePiece(v); };
    case kCmdTimeSignature:
        return [](EditView& v) { return EditTimeSignature(v); };
    case kCmdTempo:
        return [](EditView& v) { return EditTempo(v); };
    case kCmdTempoMarking:
        return [](EditView& v) { return InsertTempoMarking(v); };
    case kCmdSeparateStrands:
        return [](EditView& v) { return SeparateStrandsCallback(v); };
    case kCmdCombineStrands:
        return [](EditView& v) { return CombineStrandsCallback(v); };
    case kCmdScoreLayout:
        return [](EditView& v) { return ScoreLayoutCallback(v); };
    default:
        // An empty callback counts as "not mine"; an id known to both tables would go to the
        // stave-type one.
        if (auto cb = StaveTypeCommandCallback(id))
            return cb;
        return InstrumentCommandCallback(id);
    }
}

// False for ids other than combine and separate, whatever the view's state.
bool SignatureCommandOwnTest(const EditView& view, int id)
{
    if (id == kCmdCombineStrands)
        return CombineStrandsEnabled(view);
    return id == kCmdSeparateStrands && SeparateStrandsEnabled(view);
}

// Must accept the same ids as RunSignatureDirectCommand, which fails for others without touching
// the view.
bool HasSignatureDirectCommand(int id)
{
    return id == kCmdWrittenPitch;
}

EditResult RunSignatureDirectCommand(EditView& view, int id)
{
    if (id == kCmdWrittenPitch)
        return WrittenPitchToggle(view);
    return EditResult(false);
}
