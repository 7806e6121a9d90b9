#include "midiimport/progress_notifier.h"

#include "platform/core/message_dispatcher.h"

#include <algorithm>
#include <chrono>

namespace midiimport {

CProgressNotifier& Progress()
{
    // Created on the first call and shared by all callers from then on.
    static CProgressNotifier notifier;
    return notifier;
}

int CProgressNotifier::Percent(int position, int count)
{
    if (count < 2) {
        return 0;
    }
    // Position 0 of 4 gives 25 and position 3 gives 100. The product is formed in long long so
    // that large positions do not overflow, and positions outside the range are clamped.
    long long p = (static_cast<long long>(position) + 1) * 100 / count;
    return static_cast<int>(std::clamp<long long>(p, 0, 100));
}

void CProgressNotifier::SetTarget(MessageTarget* window, UINT message)
{
    window_ = window;
    message_ = message;
    reply_ = 0;
    caption1_.clear();
    caption2_.clear();
    number1_ = number2_ = -1;
    pos1_ = count1_ = pos2_ = count2_ = 0;
    text1_.clear();
    text2_.clear();
    // -1 is no possible percentage, so the first SetLine2Position after this differs from it.
    sent1_ = sent2_ = -1;
}

std::string CProgressNotifier::LineText(const std::string& caption, int number) const
{
    // The caption is one of the module's own texts; "%d" takes number + 1
    // and "%%" stands for "%".
    std::string out;
    // Only the first %d is replaced: "Track %d of 12" with number 2 gives "Track 3 of 12". With a
    // negative number, %d stays as written.
    bool used = false;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '%' && i + 1 < caption.size()) {
            if (caption[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (caption[i + 1] == 'd' && number >= 0 && !used) {
                out += std::to_string(number + 1);
                used = true;
                ++i;
                continue;
            }
        }
        out += caption[i];
    }
    return out;
}

LRESULT CProgressNotifier::Send(int level, int percent, const char* text)
{
    if (!window_) {
        return reply_;
    }
    // From the host's import worker every report waits for the host's
    // user-interface thread, which costs more than the analysis between two
    // bar moves: a bar alone moves at most every 40 ms there.
    const auto now = std::chrono::steady_clock::now();
    // Only a bar without text may be dropped, and only off the dispatch thread and while the reply
    // is 0. A dropped report leaves sent1_ and sent2_ alone, so SetLine2Position tries again at
    // the next call even if the percentage is the same.
    const MessageDispatcher* dispatcher = GetMessageDispatcher();
    if (text == nullptr && reply_ == 0 && dispatcher != nullptr && !dispatcher->IsDispatchThread()
        && now - lastSent_ < std::chrono::milliseconds(40)) {
        return reply_;
    }
    lastSent_ = now;
    // The record lives on the stack and points to the caller's text, which works because
    // SendMessage returns only after the window has handled it.
    IMPORTPROGRESS record { -1, 0, level, percent, text };
    reply_ = SendMessage(window_, message_, 0, reinterpret_cast<LPARAM>(&record));
    if (level == 1) {
        sent1_ = percent;
    } else {
        sent2_ = percent;
    }
    return reply_;
}

LRESULT CProgressNotifier::BeginPass(std::string_view caption, int count, std::string_view unit)
{
    count1_ = count;
    pos1_ = 0;
    caption1_ = std::string(caption);
    count2_ = 0;
    pos2_ = 0;
    if (count < 1) {
        caption2_.clear();
        number2_ = -1;
    } else {
        // "%s %%d of %d" with the unit word and the count.
        caption2_ = std::string(unit) + std::string(" %d of ") + std::to_string(count);
        number2_ = 0;
    }
    text1_ = LineText(caption1_, number1_);
    text2_ = LineText(caption2_, number2_);
    Send(1, Percent(pos1_, count1_), text1_.c_str());
    return Send(2, Percent(pos2_, count2_), text2_.c_str());
}

LRESULT CProgressNotifier::Step(int index)
{
    pos1_ = index;
    pos2_ = 0;
    if (number2_ >= 0) {
        number2_ = index;
    }
    text2_ = LineText(caption2_, number2_);
    Send(1, Percent(pos1_, count1_), nullptr);
    return Send(2, Percent(pos2_, count2_), text2_.c_str());
}

LRESULT CProgressNotifier::SetLine2Position(int index)
{
    pos2_ = index;
    int p = Percent(pos2_, count2_);
    // With a count of 1000, positions 9 to 18 all give 1 %, so at most the first of them that gets
    // through is sent.
    return p == sent2_ ? reply_ : Send(2, p, nullptr);
}

LRESULT CProgressNotifier::SetLine2Count(int count)
{
    count2_ = count;
    pos2_ = 0;
    return Send(2, Percent(pos2_, count2_), nullptr);
}

LRESULT CProgressNotifier::AppendLine2(std::string_view detail)
{
    // Built from the caption each time, so a new detail replaces the previous one.
    text2_ = LineText(caption2_, number2_) + std::string(detail);
    return Send(2, Percent(pos2_, count2_), text2_.c_str());
}

LRESULT CProgressNotifier::BlankLine2()
{
    // text2_ is left unchanged, and the blank counts as text, so the report is not held back by
    // the time limit.
    return Send(2, 0, " ");
}

} // namespace midiimport
