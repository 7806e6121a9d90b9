/*
 * Both prompts return 0 without a box when the warning's bit is clear or its text is empty.
 * Otherwise they show the box and, for an accepted button only, put the check box into the
 * settings and write the preferences at once.
 */
#include "notation/shell/optional_warning_prompts.h"

#include "notation/model/optional_warnings.h"
#include "notation/model/app_settings.h"
#include "notation/shell/preferences_profile.h"
#include "platform/ui/message_box.h"

#include <string>

namespace {
std::string TextFor(std::uint32_t bit, const char* text)
{
    // Only null selects the bit's own text; an empty string is kept and suppresses the box.
    return text != nullptr ? std::string(text) : OptionalWarningText(bit);
}

void Apply(AppSettings& settings, std::uint32_t bit, bool doNotShow)
{
    // Other bits are kept: with settings 6 and bit 2, checked gives 4 and unchecked gives 6.
    settings.SetOptionalWarnings(
        doNotShow ? (settings.OptionalWarnings() & ~bit) : (settings.OptionalWarnings() | bit));
    WritePreferences(settings);
}
} // namespace

int ShowOptionalWarning(AppSettings& settings, std::uint32_t bit, const char* text, QWidget* parent)
{
    if ((settings.OptionalWarnings() & bit) == 0)
        return 0;
    const std::string shown = TextFor(bit, text);
    if (shown.empty())
        return 0;
    bool doNotShow = false;
    const int answer = OptionalWarningBox(parent, shown, false, doNotShow);
    if (answer == kAnswerOk)
        Apply(settings, bit, doNotShow);
    return doNotShow ? 1 : 0;
}

int AskOptionalWarning(
    AppSettings& settings, int* answer, std::uint32_t bit, const char* text, QWidget* parent)
{
    if ((settings.OptionalWarnings() & bit) == 0)
        return 0;
    const std::string shown = TextFor(bit, text);
    if (shown.empty())
        return 0;
    bool doNotShow = false;
    const int button = OptionalWarningBox(parent, shown, true, doNotShow);
    // Set for whichever button came back, even one that is neither Yes nor No. The early returns
    // leave it alone, so the caller must give it a default first.
    if (answer != nullptr)
        *answer = button;
    if (button == kAnswerYes || button == kAnswerNo)
        Apply(settings, bit, doNotShow);
    return doNotShow ? 1 : 0;
}
