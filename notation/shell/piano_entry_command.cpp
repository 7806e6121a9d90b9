/*
 * Connects the piano bar's key button to note entry: the callback reads the pressed key and the
 * Shift and Ctrl states from the main frame's bar and passes them to EnterPianoKey, declining when
 * the view, frame or bar is absent.
 */
#include "notation/shell/piano_entry_command.h"

#include "notation/commands/piano_entry_commands.h"
#include "notation/dialogs/piano_keyboard_bar.h"
#include "notation/model/app_services.h"
#include "notation/model/app_settings.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_view.h"

namespace {

// "Mute &piano toolbar" among the show options.
constexpr std::uint32_t kPianoEntryMute = 0x20;

EditResult PianoEntryFromFrame(EditView& editView)
{
    auto* view = dynamic_cast<CSxwView*>(&editView);
    AppServices* services = InstalledAppServices();
    CMainFrame* frame = services != nullptr ? services->MainFrame() : nullptr;
    if (view == nullptr || frame == nullptr || frame->PianoBar() == nullptr)
        return EditResult(false);
    const PianoKeyboardBar& piano = *frame->PianoBar();
    const AppSettings* settings = services->Settings();
    const bool mute = settings != nullptr && settings->HasShowOption(kPianoEntryMute);
    // The bar counts pitches from 60, so a pressed pitch of 4 is entered as 64.
    EditResult result = EnterPianoKey(editView, 60 + piano.PressedPitch(), piano.ShiftHeld() != 0,
        piano.CtrlHeld() != 0, mute, view->Caret().StepLimit());
    // Runs after a failed entry too, so the next keystrokes go to the score.
    view->setFocus();
    return result;
}

} // namespace

EditCallback PianoEntryCommandCallback(int id)
{
    if (id == PianoKeyboardBar::kPianoButton)
        return PianoEntryFromFrame;
    return {};
}
