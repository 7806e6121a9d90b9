// Inserting and deleting whole bars in a large score: 64 strands of plain 4/4
// bars; each iteration puts 10 empty bars into the middle of the score (every
// strand) and takes them out again. One insertion or deletion walks each
// strand once and rebuilds the bar index and line table once, so the time
// must grow linearly with the score's length: compare 250, 500 and 1,000
// bars (the complexity fit is O(N)).
#include "notation/commands/bar_commands.h"
#include "notation/document/score.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_words.h"

#include "bench_strands.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kBarEditStrands = 64;
constexpr int kBarEditInserted = 10;


std::unique_ptr<Score> BarEditScore(int bars)
{
    auto score = std::make_unique<Score>();
    score->Structure() = ScoreStructure(kBarEditStrands, 0, 0);
    for (int i = 0; i < kBarEditStrands; ++i)
        FillBenchStrandOfCrotchets(score->StrandAt(i), bars, i, 3);
    score->RebuildBarIndex(0);
    score->RebuildLineTable();
    return score;
}

void BM_InsertAndDeleteBars(benchmark::State& state)
{
    const int bars = static_cast<int>(state.range(0));
    const auto score = BarEditScore(bars);
    // A note in the middle bar of strand 0 (five cells a bar after two).
    const int middle = 2 + 5 * (bars / 2) + 1;
    const int cells = score->StrandAt(0).Count();
    for (auto _ : state) {
        int at = 0;
        if (InsertBarsAt(*score, 0, middle, kBarEditInserted, false, TIMESIG {}, nullptr, &at) != kBarEditInserted) {
            state.SkipWithError("the bars did not go in");
            break;
        }
        if (!RemoveBarsBetween(*score, 0, at, at + 2 * kBarEditInserted - 2, true, nullptr).IsOk()
            || score->StrandAt(0).Count() != cells) {
            state.SkipWithError("the bars did not come out again");
            break;
        }
    }
    SetPerBarCounters(state, bars);
}

} // namespace

BENCHMARK(BM_InsertAndDeleteBars)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
