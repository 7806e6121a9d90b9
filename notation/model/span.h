// Span: a pair of ints {low, high} (MIDI keys or stave steps), and StepRange,
// the same pair with a third word that conversions carry unchanged.
#pragma once

#include <cstdint>

struct Span {
    int low = 0;
    int high = 0;

    constexpr bool operator==(const Span&) const = default;
};

struct StepRange {
    int low = 0;
    int high = 0;
    std::int32_t tag = 0;

    constexpr bool operator==(const StepRange&) const = default;
};

// Adds n to both ends in place.
inline Span& SpanShift(Span& span, int n)
{
    span.low += n;
    span.high += n;
    return span;
}
// A copy shifted by n.
inline Span SpanShifted(Span span, int n)
{
    return SpanShift(span, n);
}
