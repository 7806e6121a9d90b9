// CProgressNotifier: the module-wide progress reporter every analysis pass
// drives, and whose last reply is the cancel flag.
//
// Each report is an IMPORTPROGRESS record sent synchronously to the target
// window with the target message (wParam 0, lParam the record's address);
// the message's result is stored as the reply. Line 1 names the pass, line 2
// the track or strand ("Track 3 of 12") with an optional detail. Updates that
// carry no text and would not change the shown percentage are not sent.
//
// Thread-safety: one analysis at a time (the target is module-wide); the
// notifier is called only on the thread that runs it.
#pragma once

#include "midiimport/sxmidiin.h"

#include <chrono>
#include <string>
#include <string_view>

namespace midiimport {

class CProgressNotifier {
public:
    // Sets the target (window may be null: nothing is sent and the reply is
    // 0) and resets the lines and the reply.
    void SetTarget(MessageTarget* window, UINT message);
    MessageTarget* Window() const { return window_; }
    UINT Message() const { return message_; }

    // Starts a pass: line 1 = caption, line 2 = "<unit> %d of <count>" (empty
    // when count < 1). Sends both lines. Each call returns the reply.
    LRESULT BeginPass(std::string_view caption, int count, std::string_view unit);
    // Line 1 at `index`, line 2 names item index + 1 from 0 %.
    LRESULT Step(int index);
    LRESULT SetLine2Position(int index);
    LRESULT SetLine2Count(int count);
    // Line 2 becomes its caption text followed by `detail`.
    LRESULT AppendLine2(std::string_view detail);
    // Sends one level-2 record with percent 0 and the text " ".
    LRESULT BlankLine2();

    bool Cancelled() const { return reply_ != 0; }

    // Percent shown for a position of a count: (position + 1) x 100 / count
    // when count >= 2, else 0.
    static int Percent(int position, int count);

private:
    LRESULT Send(int level, int percent, const char* text);
    std::string LineText(const std::string& caption, int number) const;

    MessageTarget* window_ = nullptr;
    UINT message_ = 0;
    LRESULT reply_ = 0;
    std::string caption1_;
    std::string caption2_;
    int number1_ = -1;
    int number2_ = -1;
    int pos1_ = 0;
    int count1_ = 0;
    int pos2_ = 0;
    int count2_ = 0;
    std::string text1_;
    std::string text2_;
    int sent1_ = -1; // last percent sent on each line
    int sent2_ = -1;
    std::chrono::steady_clock::time_point lastSent_ {}; // when the last report went
};

// The module's one notifier.
CProgressNotifier& Progress();

} // namespace midiimport
