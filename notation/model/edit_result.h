// EditResult: the outcome of an editing operation: a flag word (bit 0 failed,
// bit 1 beep, bit 2 clear the undo store, bit 16 update all views), a message
// string id (0 none) and the formatted message text (empty: show the message
// by its id). A plain value, passed and returned by copy.
//
// Messages are entries of the notation program's string table with %1 and %2
// inserts. Reporting (beep, message box, optional-warning dialog, yes/no
// question) goes through the installed application services and runs on the
// user-interface thread; the rest is thread-safe.
#pragma once

#include <cstdint>
#include <string>

class EditResult {
public:
    static constexpr std::uint32_t kFailed = 0x1;
    static constexpr std::uint32_t kBeep = 0x2;
    static constexpr std::uint32_t kClearUndo = 0x4;
    static constexpr std::uint32_t kUpdateAllViews = 0x10000;
    // The id that refuses with a beep alone.
    static constexpr std::int32_t kBeepOnly = -1;

    // Success, no beep, no message.
    EditResult() = default;
    // Success for true, a silent failure (bit 0 only) for false.
    explicit EditResult(bool ok) { SetOk(ok); }
    static EditResult EditResultOk(bool ok) { return EditResult(ok); }

    std::uint32_t Flags() const { return flags_; }
    std::int32_t MessageId() const { return messageId_; }
    const std::string& Text() const { return text_; }

    // Each setter changes the result and returns a copy of it.
    EditResult SetFlags(std::uint32_t mask, bool on);
    void SetFlagBits(std::uint32_t mask) { flags_ |= mask; }
    void ClearFlagBits(std::uint32_t mask) { flags_ &= ~mask; }
    EditResult SetOk(bool ok) { return SetFlags(kFailed, !ok); }
    EditResult SetBeep(bool on) { return SetFlags(kBeep, on); }
    void SetClearUndo(bool on) { SetFlags(kClearUndo, on); }
    EditResult& SetUpdateAllViews()
    {
        flags_ |= kUpdateAllViews;
        return *this;
    }

    bool IsOk() const { return (flags_ & kFailed) == 0; }
    bool Beeps() const { return (flags_ & kBeep) != 0; }
    bool ClearsUndo() const { return (flags_ & kClearUndo) != 0; }
    bool UpdatesAllViews() const { return (flags_ & kUpdateAllViews) != 0; }
    bool HasMessage() const { return messageId_ != 0; }
    void SetMessageId(std::int32_t id) { messageId_ = id; }

    // Empties the text; a non-zero id (also -1) marks the result failed and
    // beeping, 0 clears both. An id other than -1 is stored and its text
    // formatted from the string table (%1, %2 replaced by the inserts given);
    // an id the table lacks leaves the text empty. With -1 the stored id stays.
    EditResult SetMessage(std::int32_t id, const char* insert1 = nullptr, const char* insert2 = nullptr);
    // SetMessage with the decimal text of n as insert 1.
    EditResult SetMessageNumber(std::int32_t id, long n);
    // SetMessage with the decimal texts of first and second as inserts.
    EditResult SetMessageNumbers(std::int32_t id, long first, long second);
    // A MIDI input / output result code: 0 succeeds; any other code gives
    // message 12008 / 12009 with the device's error text.
    EditResult FromMidiInError(std::uint32_t code);
    EditResult FromMidiOutError(std::uint32_t code);

    // Beeps when bit 1 is set, then shows the message when there is an id.
    void Report() const;
    // Shows the message: through the optional-warning dialog for the six
    // optional ids (nothing when the text is empty), else in a warning box
    // (the text, or the table's entry).
    void ShowMessage() const;
    // Asks the message as a yes/no question; returns 6 Yes or 7 No, the
    // default answer when an optional question shows nothing (switched off,
    // or without its text), and 2 when there is neither text nor id.
    int AskYesNo(int defaultAnswer) const;

    bool operator==(const EditResult&) const = default;

private:
    std::uint32_t flags_ = 0;
    std::int32_t messageId_ = 0;
    std::string text_;
};
