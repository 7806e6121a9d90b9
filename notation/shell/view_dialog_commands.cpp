/*
 * Maps command ids to callbacks that run a dialog and then apply its outcome to the score. Each
 * callback defined here casts the EditView it receives to CSxwView, which serves as the dialog's
 * parent and, for MIDI options and swing, gives access to the score. The swing and pitch commands
 * let the dialog edit local values and write them back only when it returns 1. Ids not handled
 * here are passed on to the chord style and page format modules.
 */
#include "notation/shell/view_dialog_commands.h"

#include "notation/commands/multiplet_commands.h"
#include "notation/commands/pitch_change_commands.h"
#include "notation/dialogs/midi_options.h"
#include "notation/dialogs/multiplet_selector.h"
#include "notation/dialogs/pitch_change_dialog.h"
#include "notation/dialogs/rhythm_dialogs.h"
#include "notation/score/score.h"
#include "notation/model/app_services.h"
#include "notation/model/app_settings.h"
#include "notation/shell/chord_style_command.h"
#include "notation/shell/hide_show_command.h"
#include "notation/shell/item_offset_command.h"
#include "notation/shell/item_properties_command.h"
#include "notation/shell/page_format_command.h"
#include "notation/shell/sxw_view.h"

namespace {

constexpr int kViewItemProperties = 33010;
constexpr int kViewItemOffset = 33013;
constexpr int kViewItemHide = 33012;
constexpr int kViewMultiplet = 32806;
constexpr int kViewTriplet = 32807;
constexpr int kViewDoublet = 32808;
constexpr int kViewMidiOptions = 32878;
constexpr int kViewSwing = 32879;
constexpr int kViewPitch = 32798;

// One factory serves three command ids: the returned callback remembers just the kind, and finds
// the view afresh on each run.
EditCallback MultipletCommand(int kind)
{
    return [kind](EditView& editView) {
        // The cast gives null for an EditView that is not a CSxwView, and the chooser then hands
        // that null to the selector as its parent.
        auto* view = dynamic_cast<CSxwView*>(&editView);
        // Passed as a function so that SplitIntoMultiplet can ask the user without knowing the
        // dialog; true means the selector was confirmed.
        const MultipletChooser choose = [view](MPLTINFO& info, const TIMESIG& ts) {
            return RunMultipletSelector(view, info, ts) == 1;
        };
        return SplitIntoMultiplet(editView, kind, choose);
    };
}

// View > MIDI options: the "Midi options" sheet on copies of the score's tune
// settings and structure, copied back on OK.
EditResult MidiOptionsCommand(EditView& editView)
{
    auto* view = dynamic_cast<CSxwView*>(&editView);
    Score* score = view != nullptr ? view->GetScore() : nullptr;
    // Stops before a dialog opens when the view is of another type or has no score.
    if (score == nullptr)
        return EditResult(false);
    // Handed over as a function, so the settings are read when the volume is asked for, not when
    // the command starts. Without services or settings the answer is 127, the highest MIDI value.
    const auto defaultVolume = [] {
        AppServices* services = InstalledAppServices();
        const AppSettings* settings = services != nullptr ? services->Settings() : nullptr;
        return settings != nullptr ? static_cast<int>(settings->DefaultMidiVolume()) : 127;
    };
    return EditResult(EditMidiOptions(score->TuneSettings(), score->Structure(), view, defaultVolume));
}

// View > Swing: the swing factor of the tune settings and the score's swing switch.
EditResult SwingCommand(EditView& editView)
{
    auto* view = dynamic_cast<CSxwView*>(&editView);
    Score* score = view != nullptr ? view->GetScore() : nullptr;
    if (score == nullptr)
        return EditResult(false);
    // Keeps the low 16 bits only: a stored 0x10003 would open the dialog with 3.
    int factor = score->TuneSettings().Swing() & 0xFFFF;
    bool on = score->SwingIsOn();
    // The dialog changes the two locals, so any result other than 1 leaves the score untouched.
    if (RunSwingDialog(factor, on, view) != 1)
        return EditResult(false);
    // The factor is stored whether or not swing is on, so switching swing off does not lose it.
    score->TuneSettings().SetSwing(factor);
    if (on)
        score->EditModeSet(Score::kEditSwing);
    else
        score->EditModeClear(Score::kEditSwing);
    return EditResult(true);
}

// Item > Note > Pitch...: the "Pitch change" dialog on the remembered
// change; OK remembers the new one and moves the selection by it. Cancel
// changes nothing (and leaves no undo step).
EditResult PitchDialogCommand(EditView& editView)
{
    auto* view = dynamic_cast<CSxwView*>(&editView);
    // A copy, so the remembered change stays as it was until the dialog is confirmed.
    PitchChange change = RememberedPitchChange();
    if (RunPitchChangeDialog(view, change) != 1)
        return EditResult(false);
    // Stored before the move, so the choice is remembered whatever result PitchChangeOnSelection
    // returns.
    RememberedPitchChange() = change;
    return PitchChangeOnSelection(editView, change);
}

} // namespace

EditCallback ViewDialogCommandCallback(int id)
{
    switch (id) {
    case kViewItemProperties:
        return ItemPropertiesCallback;
    case kViewItemOffset:
        return ItemOffsetCallback;
    case kViewItemHide:
        return HideShowCallback;
    case kViewMultiplet:
        return MultipletCommand(kMultipletChosen);
    case kViewTriplet:
        return MultipletCommand(kMultipletTriplet);
    case kViewDoublet:
        return MultipletCommand(kMultipletDoublet);
    case kViewMidiOptions:
        return MidiOptionsCommand;
    case kViewSwing:
        return SwingCommand;
    case kViewPitch:
        return PitchDialogCommand;
    default:
        // An empty callback tests false, so an id the chord style module does not know falls
        // through to page format. That last result is returned as it is, and may be empty.
        if (EditCallback cb = ChordStyleCommandCallback(id))
            return cb;
        return PageFormatCommandCallback(id);
    }
}
