// The score cursor walking a whole score: 64 strands of plain 4/4 bars, from
// the start to the end of the part by single steps with every strand
// following. The walk must scale linearly with the score's length: compare
// the time per bar for 250, 500 and 1,000 bars (the complexity fit is O(N)).
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_words.h"

#include "bench_strands.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kStrands = 64;


std::unique_ptr<Score> MakeScore(int bars)
{
    auto score = std::make_unique<Score>();
    score->Structure() = ScoreStructure(kStrands, 0, 0);
    for (int i = 0; i < kStrands; ++i)
        FillBenchStrandOfCrotchets(score->StrandAt(i), bars, i, 4);
    score->RebuildBarIndex(0);
    return score;
}

void BM_ScoreCursorWalk(benchmark::State& state)
{
    const int bars = static_cast<int>(state.range(0));
    const auto score = MakeScore(bars);
    std::int64_t steps = 0;
    for (auto _ : state) {
        STATE cursor(score.get(), 0);
        while (!cursor.AtEndOfPart()) {
            cursor.StepForward(0);
            ++steps;
        }
        benchmark::DoNotOptimize(cursor.TimePosition());
        if (cursor.BarCounter() != bars)
            state.SkipWithError("the walk lost count of the bars");
    }
    SetPerBarCounters(state, bars);
    state.SetItemsProcessed(steps);
}

} // namespace

BENCHMARK(BM_ScoreCursorWalk)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
