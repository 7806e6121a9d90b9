// A time-signature change at the start of a score of 64 staves of plain 4/4
// bars: 4/4 becomes 2/4, so every strand is re-barred (its bar lines
// doubled, its minims cut at the new bar lines into tied crotchets). The
// change must scale linearly with the music after it: compare the time per
// bar for 250, 500 and 1,000 bars (the complexity fit is O(N)).
#include "notation/commands/time_signature_commands.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_words.h"

#include "bench_strands.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kStaves = 64;

// Bars of crotchet, minim, crotchet: the minim crosses the middle of the bar.
void FillStrand(Strand& strand, int bars, int i)
{
    FillBenchStrand(strand, bars, i, [i](Strand& s, int b) {
        NOTE minim(1 + (b + i) % 7, 4);
        ItemSetValue(&minim, 2);
        s.AppendCell(BenchCell(NOTE(1 + i % 7, 4), 0));
        s.AppendCell(BenchCell(minim, 16));
        s.AppendCell(BenchCell(NOTE(3, 4), 32));
    });
}

std::unique_ptr<Score> MakeBenchScore(int bars)
{
    auto score = std::make_unique<Score>();
    score->Structure() = ScoreStructure(kStaves, 0, 0);
    PartTable& parts = score->Parts();
    parts.SetCount(0);
    for (int s = 0; s < kStaves; ++s)
        parts.AddPartForStave(score->Structure().StaveId(s));
    for (int i = 0; i < kStaves; ++i)
        FillStrand(score->StrandAt(i), bars, i);
    score->TuneSettings().SetTimeSig(TIMESIG {});
    score->RebuildBarIndex(0);
    score->RebuildLineTable();
    return score;
}

void BM_TimeSignatureRebar(benchmark::State& state)
{
    const int bars = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto score = MakeBenchScore(bars);
        state.ResumeTiming();
        BLOC range { STATE(score.get(), 0) };
        if (!RangeForTimeSignature(range, false)) {
            state.SkipWithError("no range for the change");
            break;
        }
        const EditResult result = RebarForNumerator(range, 2, true);
        if (!result.IsOk()) {
            state.SkipWithError("the re-barring was refused");
            break;
        }
        benchmark::DoNotOptimize(score->StrandAt(kStaves - 1).Count());
    }
    SetPerBarCounters(state, bars);
}

} // namespace

BENCHMARK(BM_TimeSignatureRebar)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
