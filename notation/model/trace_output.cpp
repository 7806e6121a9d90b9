/*
 * Passes trace text to one atomic sink pointer, loaded once per call so the pointer tested is the
 * one called.
 */
#include "notation/model/trace_output.h"

#include <atomic>

namespace {
std::atomic<TraceSink> gSink { nullptr };
} // namespace

TraceSink SetTraceSink(TraceSink sink)
{
    return gSink.exchange(sink);
}

void TraceOutput(const std::string& text)
{
    if (TraceSink sink = gSink.load())
        sink(text);
}
