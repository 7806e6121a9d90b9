// Progress reporting of long passes (formatting a score, reading a file, the
// import worker) to the progress dialog the main frame owns, which can also
// cancel them.
//
// Every report is a ProgressRecord sent synchronously with the progress
// message (wParam 0, lParam the record's address) to the progress window
// (ProgressWindow in app_services.h, a MessageTarget set by the main frame).
// Each function returns the window's reply, the dialog's cancel flag:
// non-zero means the user pressed Cancel and the caller is to stop. Without
// a progress window nothing is sent and the reply is 0. From a worker
// thread, a report that only moves a bar (no text, no check box) follows
// the worker's previous report by at least 40 ms or is not sent (the
// previous reply is returned): each one waits for the user-interface thread.
//
// Thread-safety: callable from any thread; from a worker the call waits
// until the user-interface thread has handled the report, so the record may
// live on the worker's stack.
#pragma once

#include <cstdint>

// The progress message (WM_SX_PROGRESS).
inline constexpr unsigned kProgressMessage = 0x8001;

// The five fields of a report, in the order the import module's record has
// them (the progress dialog reads both alike).
struct ProgressRecord {
    std::int32_t checkItem = -1; // control id of a check box to change; -1 none
    std::int32_t checkState = 0; // its new check state
    std::int32_t level = -1; // -1 none, 0 the caption, 1 / 2 the first / second line and bar
    std::int32_t percent = 0; // 0-100 for the bars of levels 1 and 2
    const char* text = nullptr; // null: the text stays, the bar is still set
};

// Sends the record; the reply.
long ProgressSend(const ProgressRecord& record);
// {-1, 0, level, percent, text}.
long ProgressShowText(int level, int percent, const char* text);
// {item, state, -1, 0, null}: ticks one step of the work.
long ProgressMarkStep(int item, int state);
// percent = done x 100 / total (0 when total is 0 or less).
long ProgressShowFraction(int level, int done, int total, const char* text);
// percent = (position - first) x 100 / (last - first) (0 when last - first <= 0).
long ProgressShowRange(int level, int position, int first, int last, const char* text);
// percent = index x 100 / (count - 1) (0 when count < 2); the text is the
// printf format filled with index + 1 and count (two integers).
long ProgressShowStep(int level, int index, int count, const char* format);
// The percentages above, for callers that report otherwise.
int ProgressFractionPercent(int done, int total);
int ProgressStepPercent(int index, int count);
