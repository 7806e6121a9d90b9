// The optional warnings as the user sees them: a warning (OK) or a question
// (Yes/No) with the check box "&Do not show this warning in future". Each
// warning has a bit of the OptionalWarnings setting; while its bit is clear
// the warning is never shown. User-interface thread only.
#pragma once

#include <cstdint>

class AppSettings;
class QWidget;

// Shows the warning of `bit` with `text` (null: the bit's own text) unless
// the bit is clear (result 0) or the text is empty (nothing shown, result 0).
// On OK the check box decides: checked clears the bit, unchecked sets it;
// the preferences are then written. Returns the check box state (0 or 1).
int ShowOptionalWarning(
    AppSettings& settings, std::uint32_t bit, const char* text, QWidget* parent = nullptr);

// The yes/no form: while the bit is set the question is shown and *answer
// becomes the button (6 Yes, 7 No) and the check box is applied as above;
// while it is clear nothing is shown and *answer keeps its value. Returns
// the check box state.
int AskOptionalWarning(
    AppSettings& settings, int* answer, std::uint32_t bit, const char* text, QWidget* parent = nullptr);
