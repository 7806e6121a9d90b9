#include "notation/model/progress_report.h"

#include "notation/model/app_services.h"
#include "platform/core/message_dispatcher.h"
#include "platform/core/message_target.h"

#include <chrono>
#include <cstdio>

namespace {

// A worker's report waits for the user-interface thread to handle it, which
// costs far more than the work between two reports of a formatting pass: a
// worker's reports that only move a bar are sent at most this often (the
// dialog cannot show them faster); texts and check marks always go.
constexpr auto kWorkerReportInterval = std::chrono::milliseconds(40);

} // namespace

long ProgressSend(const ProgressRecord& record)
{
    auto* window = static_cast<MessageTarget*>(ProgressWindow());
    if (window == nullptr)
        return 0;
    thread_local std::chrono::steady_clock::time_point lastSent {};
    thread_local long lastReply = 0;
    const MessageDispatcher* dispatcher = GetMessageDispatcher();
    const bool worker = dispatcher != nullptr && !dispatcher->IsDispatchThread();
    const auto now = std::chrono::steady_clock::now();
    if (worker && record.checkItem < 0 && record.text == nullptr && lastReply == 0
        && now - lastSent < kWorkerReportInterval)
        return lastReply;
    lastReply = static_cast<long>(SendMessage(window, kProgressMessage, 0, reinterpret_cast<LPARAM>(&record)));
    lastSent = now;
    return lastReply;
}

long ProgressShowText(int level, int percent, const char* text)
{
    return ProgressSend(ProgressRecord { -1, 0, level, percent, text });
}

long ProgressMarkStep(int item, int state)
{
    return ProgressSend(ProgressRecord { item, state, -1, 0, nullptr });
}

int ProgressFractionPercent(int done, int total)
{
    return total <= 0 ? 0 : static_cast<int>(static_cast<long long>(done) * 100 / total);
}

int ProgressStepPercent(int index, int count)
{
    return count < 2 ? 0 : static_cast<int>(static_cast<long long>(index) * 100 / (count - 1));
}

long ProgressShowFraction(int level, int done, int total, const char* text)
{
    return ProgressShowText(level, ProgressFractionPercent(done, total), text);
}

long ProgressShowRange(int level, int position, int first, int last, const char* text)
{
    const long long span = static_cast<long long>(last) - first;
    const int percent
        = span <= 0 ? 0 : static_cast<int>((static_cast<long long>(position) - first) * 100 / span);
    return ProgressShowText(level, percent, text);
}

long ProgressShowStep(int level, int index, int count, const char* format)
{
    char text[256] = {};
    if (format != nullptr)
        std::snprintf(text, sizeof text, format, index + 1, count);
    return ProgressShowText(level, ProgressStepPercent(index, count), format != nullptr ? text : nullptr);
}
