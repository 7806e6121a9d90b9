/*
 * Records the outcome of an edit as flags, a message id and a finished text, and later presents it
 * through the installed application services. The setters prepare the text at once; `Report`,
 * `ShowMessage` and `AskYesNo` only read it. Without services nothing is shown, and questions fall
 * back on a given answer.
 */
#include "notation/model/edit_result.h"

#include "notation/model/app_services.h"
#include "notation/model/optional_warnings.h"
#include "notation/res/notation_strings.h"

#include <string>

// Returns a copy, so a call chained onto the result changes that copy and not this object.
EditResult EditResult::SetFlags(std::uint32_t mask, bool on)
{
    if (on)
        SetFlagBits(mask);
    else
        ClearFlagBits(mask);
    return *this;
}

// An id of 0 clears the failed and beep flags, any other sets them. `kBeepOnly` returns before an
// id is stored or a text loaded.
EditResult EditResult::SetMessage(std::int32_t id, const char* insert1, const char* insert2)
{
    text_.clear();
    SetFlags(kFailed | kBeep, id != 0);
    if (id == kBeepOnly)
        return *this;
    messageId_ = id;
    const StringTable& table = NotationStrings();
    const UINT key = static_cast<UINT>(id);
    // A second insert without a first still uses the two-insert form, with an empty string in the
    // first place.
    if (insert2 != nullptr)
        table.Format2(key, insert1 != nullptr ? insert1 : "", insert2, text_);
    else if (insert1 != nullptr)
        table.Format1(key, insert1, text_);
    else
        table.Load(key, text_);
    return *this;
}

EditResult EditResult::SetMessageNumber(std::int32_t id, long n)
{
    const std::string text = std::to_string(n);
    return SetMessage(id, text.c_str());
}

EditResult EditResult::SetMessageNumbers(std::int32_t id, long first, long second)
{
    const std::string a = std::to_string(first);
    const std::string b = std::to_string(second);
    return SetMessage(id, a.c_str(), b.c_str());
}

namespace {
std::string Limit(std::string text)
{
    // The device error text arrives in a buffer of 257 characters.
    if (text.size() > 256)
        text.resize(256);
    return text;
}
} // namespace

// Code 0 counts as success. Otherwise message 12008 is set even when no services are installed,
// then with an empty error text.
EditResult EditResult::FromMidiInError(std::uint32_t code)
{
    if (code == 0)
        return SetOk(true);
    AppServices* services = InstalledAppServices();
    const std::string error = Limit(services ? services->MidiInErrorText(code) : std::string());
    return SetMessage(12008, error.c_str());
}

EditResult EditResult::FromMidiOutError(std::uint32_t code)
{
    if (code == 0)
        return SetOk(true);
    AppServices* services = InstalledAppServices();
    const std::string error = Limit(services ? services->MidiOutErrorText(code) : std::string());
    return SetMessage(12009, error.c_str());
}

void EditResult::Report() const
{
    AppServices* services = InstalledAppServices();
    if (Beeps() && services != nullptr)
        services->Beep();
    if (HasMessage())
        ShowMessage();
}

void EditResult::ShowMessage() const
{
    AppServices* services = InstalledAppServices();
    if (services == nullptr)
        return;
    // A bit of 0 means the message is not optional and goes to the plain message box below.
    const std::uint32_t bit = messageId_ != 0 ? OptionalWarningBit(messageId_) : 0;
    if (bit != 0) {
        // An optional warning without its text shows nothing.
        if (!text_.empty())
            services->ShowOptionalWarning(bit, text_.c_str());
        return;
    }
    // A prepared text takes precedence and is passed with id 0; only when it is empty is the
    // string looked up by its id.
    if (!text_.empty()) {
        services->MessageBox(text_, kMbIconWarning, 0);
    } else if (messageId_ != 0) {
        services->MessageBox(
            NotationStrings().Text(static_cast<UINT>(messageId_)), kMbIconWarning, messageId_);
    }
}

// Tries an optional question, then the prepared text, then the string of the message id. With
// neither text nor id the result is 2, whatever `defaultAnswer` is.
int EditResult::AskYesNo(int defaultAnswer) const
{
    AppServices* services = InstalledAppServices();
    const std::uint32_t bit = messageId_ != 0 ? OptionalWarningBit(messageId_) : 0;
    if (bit != 0) {
        // Starting from the default gives a valid answer when the question cannot be asked.
        int answer = defaultAnswer;
        if (services != nullptr && !text_.empty())
            services->ShowOptionalQuestion(&answer, bit, text_.c_str());
        return answer;
    }
    if (!text_.empty())
        return services ? services->MessageBox(text_, kMbYesNo | kMbIconQuestion, 0) : defaultAnswer;
    if (messageId_ != 0) {
        return services ? services->MessageBox(NotationStrings().Text(static_cast<UINT>(messageId_)),
                   kMbYesNo | kMbIconQuestion, messageId_)
                        : defaultAnswer;
    }
    return 2;
}
