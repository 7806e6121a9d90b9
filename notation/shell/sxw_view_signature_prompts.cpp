// The score view's answers to the signature commands: their modal dialogs.
#include "notation/shell/sxw_view.h"

#include "notation/commands/signature_prompts.h"
#include "notation/dialogs/clef_key_selectors.h"
#include "notation/dialogs/instrument_dialog.h"
#include "notation/dialogs/item_property_dialogs.h"
#include "notation/dialogs/percussion_dialogs.h"
#include "notation/dialogs/rhythm_dialogs.h"
#include "notation/dialogs/sheets/score_properties.h"
#include "notation/dialogs/small_option_dialogs.h"
#include "notation/dialogs/stave_type_dialog.h"
#include "notation/model/timesig.h"
#include "platform/ui/message_box.h"

namespace {

// Puts the signature commands' questions to the user through modal dialogs and hands the answers
// back in the caller's own variables. CSxwView::Prompts() sets the parent widget and returns the
// object as a SignaturePrompts; a command then calls one of the Ask methods, which blocks until
// its dialog closes. A true result means the user accepted, and a caller should use the arguments
// as an answer only then. Some methods pass the caller's variable straight to the dialog function,
// others copy the result out after acceptance.
class ViewSignaturePrompts : public SignaturePrompts {
public:
    QWidget* parent = nullptr;

    bool AskClef(CLEF& clef, const std::string& title) override { return RunClefDialog(clef, parent, title) == 1; }
    bool AskKey(KeyChoice& request, const std::string& title) override
    {
        return RunKeySelector(request, parent, title) == 1;
    }
    bool AskTimeSignature(TIMESIG& time, bool overMusic) override
    {
        // The time-signature editor of the model (the reset dialog over
        // music), both titled by the command.
        return TimeSigEdit(time, parent, overMusic, "Time signature");
    }
    bool AskTempo(TEMPO& tempo, int mode, bool& showMarking) override
    {
        // The dialog works on an int copy, so showMarking keeps its old value unless the result is
        // 1; tempo itself is passed directly.
        int show = showMarking ? 1 : 0;
        if (RunTempoDialog(tempo, parent, mode, show) != 1)
            return false;
        showMarking = show != 0;
        return true;
    }
    bool AskInstrument(InstrumentRecord& instrument, int& channel, const std::array<std::uint8_t, 16>& patches,
        const ChannelClaims& claims) override
    {
        return RunInstrumentDialog(instrument, channel, patches, claims, parent) == 1;
    }
    bool AskStaveType(StaveTypeRequest& r) override
    {
        CStaveTypeDlg dialog(r.title, r.kind, r.rhythm, &r.instrument, r.map, r.channel, r.patches, r.holdsMusic,
            parent);
        // The claims must be set before RunModal, which returns only once the dialog has closed.
        dialog.SetChannelClaims(r.claims);
        if (RunModal(dialog) != QDialog::Accepted)
            return false;
        r.kind = dialog.Kind();
        r.rhythm = dialog.ShowRhythm();
        r.map = dialog.Map();
        r.instrumentChosen = dialog.InstrumentEdited();
        // With the instrument left unedited, r.instrument and r.channel keep the caller's values,
        // while kind, rhythm and map are taken on every acceptance.
        if (r.instrumentChosen) {
            r.instrument = dialog.Instrument();
            r.channel = dialog.Channel();
        }
        return true;
    }
    bool AskPercussionMap(PercussionMap& map, int lines) override
    {
        return RunPercussionAssignDialog(parent, map, lines) == 1;
    }
    bool AskScoreLayout(ScoreStructure& working) override
    {
        std::optional<ScoreStructure> edited = RunScoreProperties(working, parent);
        if (!edited)
            return false;
        // An empty optional has already returned false, so the dereference always finds a value.
        working = *edited;
        return true;
    }
    bool AskTimeSignatureProperties(const TIMESIG& time, bool& drawAsSymbol) override
    {
        CTimeSignaturePropertiesDlg dialog(time, drawAsSymbol ? 1 : 0, parent);
        if (RunModal(dialog) != QDialog::Accepted)
            return false;
        drawAsSymbol = dialog.DrawAsSymbol() != 0;
        return true;
    }
    bool AskClefStyle(bool& showEight) override
    {
        std::int32_t on = showEight ? 1 : 0;
        if (RunClefStyleDialog(parent, on) != 1)
            return false;
        showEight = on != 0;
        return true;
    }
};

} // namespace

SignaturePrompts* CSxwView::Prompts()
{
    // One user-interface thread: the dialogs are parented to the asking view.
    static ViewSignaturePrompts prompts;
    // The single static object serves every view, so the parent is set again on each call; a
    // pointer kept from an earlier call follows the latest view. Callers must not delete it.
    prompts.parent = this;
    return &prompts;
}
