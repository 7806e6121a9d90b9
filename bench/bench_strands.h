// Strands of plain bars for the benchmarks: the start of the part, a clef
// (bass on odd strands), `bars` bars whose notes a writer puts in, each
// closed by a main bar line storing the context, then the end of the part.
#pragma once

#include "notation/score/score.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_words.h"

#include <benchmark/benchmark.h>

#include <utility>

inline LNK BenchCell(NOTE word, int step)
{
    LNK cell(word);
    cell.SetDuration(step);
    return cell;
}

// `writeBar(strand, bar)` appends the bar's notes; the first of them takes a
// step of 0 (the bar line before it carries the bar's last step).
template <typename BarWriter>
void FillBenchStrand(Strand& strand, int bars, int i, BarWriter writeBar)
{
    strand.RemoveAll();
    strand.AppendCell(BenchCell(NOTE(kStartOfPart), 0));
    NOTE clef;
    ItemSetClef(&clef, ClefFromCode(i % 2 ? kClefBass : kClefTreble));
    strand.AppendCell(BenchCell(clef, 0));
    ItemInfo barInfo;
    BarInfoInit(&barInfo, 0, 0);
    BarInfoSetContext(&barInfo, ClefFromCode(i % 2 ? kClefBass : kClefTreble), 0, TIMESIG {});
    for (int b = 0; b < bars; ++b) {
        writeBar(strand, b);
        LNK bar(ITM { ItemMakeBarline(true), barInfo });
        bar.SetDuration(16);
        strand.AppendCell(std::move(bar));
    }
    strand.AppendCell(BenchCell(NOTE(kEndOfPart), 0));
}

// Four crotchets of `value` (strand i's pitches vary a little).
inline void FillBenchStrandOfCrotchets(Strand& strand, int bars, int i, int value)
{
    FillBenchStrand(strand, bars, i, [i, value](Strand& s, int) {
        for (int n = 0; n < 4; ++n)
            s.AppendCell(BenchCell(NOTE(1 + (n + i) % 7, value), n == 0 ? 0 : 16));
    });
}

// The figures of a benchmark over `n` units (bars, strands): the complexity
// fit's N, the count under `name` and the time per unit under `perUnit`.
inline void SetPerUnitCounters(benchmark::State& state, int n, const char* name, const char* perUnit)
{
    state.SetComplexityN(n);
    state.counters[name] = n;
    state.counters[perUnit]
        = benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same over `bars` bars.
inline void SetPerBarCounters(benchmark::State& state, int bars)
{
    SetPerUnitCounters(state, bars, "bars", "time_per_bar");
}
