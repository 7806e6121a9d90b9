// Message boxes, the optional-warning box, beeps and modal dialogs.
//
// A message box takes the programs' style word (buttons in the low nibble:
// 0 OK, 1 OK/Cancel, 3 Yes/No/Cancel, 4 Yes/No; icon 0x10 stop, 0x20
// question, 0x30 warning, 0x40 information) and answers with the button
// pressed (1 OK, 2 Cancel, 6 Yes, 7 No). The optional-warning box adds the
// check box "&Do not show this warning in future" (control 1248) under the
// text (control 1249).
//
// Tests (and programs run without a display) install hooks that answer in
// place of the user: a message-box hook, a beep hook and a modal hook that
// runs a dialog's exec(). Texts are Windows-1252. User-interface thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class QDialog;
class QWidget;

inline constexpr unsigned kMbOkButton = 0x00;
inline constexpr unsigned kMbOkCancelButtons = 0x01;
inline constexpr unsigned kMbYesNoCancelButtons = 0x03;
inline constexpr unsigned kMbYesNoButtons = 0x04;
inline constexpr unsigned kMbStopIcon = 0x10;
inline constexpr unsigned kMbQuestionIcon = 0x20;
inline constexpr unsigned kMbWarningIcon = 0x30;
inline constexpr unsigned kMbInformationIcon = 0x40;
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

// The control ids of the optional-warning box.
inline constexpr int kOptionalWarningCheckId = 1248;
inline constexpr int kOptionalWarningTextId = 1249;
inline constexpr int kOptionalWarningIconId = 1254;

// What a hook sees (and may change: the check box state).
struct MessageBoxRequest {
    std::string text; // Windows-1252
    std::string caption;
    unsigned style = 0;
    bool optionalWarning = false; // with the "Do not show" check box
    bool doNotShowAgain = false; // the check box (in: initial state, out: final state)
};

using MessageBoxHook = std::function<int(MessageBoxRequest& request)>;
using BeepHook = std::function<void(unsigned type)>;
using ModalHook = std::function<int(QDialog& dialog)>;

// Install a hook (an empty function removes it); each returns the previous one.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
BeepHook SetBeepHook(BeepHook hook);
ModalHook SetModalHook(ModalHook hook);

std::string MessageBoxCaption();

// Shows a message box; returns the button pressed.
int SxMessageBox(QWidget* parent, std::string_view text, unsigned style, std::string_view caption = {});
// Shows the optional-warning box (Yes/No buttons with `yesNo`, else OK) with
// the check box starting as `doNotShowAgain`; on return the flag holds the
// check box's state. Returns the button pressed.
int OptionalWarningBox(QWidget* parent, std::string_view text, bool yesNo, bool& doNotShowAgain);
// Sounds a beep (`type` is the programs' sound kind; 0 default, 0x30 warning).
void MessageBeep(unsigned type);
// Runs `dialog` modally (or through the modal hook) and returns its result.
int RunModal(QDialog& dialog);
