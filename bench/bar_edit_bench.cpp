// Inserting and deleting whole bars in a large score: 64 strands of plain 4/4
// bars; each iteration puts 10 empty bars into the middle of the score (every
// strand) and takes them out again. One insertion or deletion walks each
// strand once and rebuilds the bar index and line table once, so the time
// must grow linearly with the score's length: compare 250, 500 and 1,000
// bars (the complexity fit is O(N)).
//
// The tempo and clef alignment checks that the bar correction (and every
// import) runs: 2 to 32 strands of 250 bars, two strands a stave, a tempo
// change at every eighth bar line of every strand and a clef change at every
// sixteenth in both strands of a stave (all consistent, as an import makes
// them, so nothing is deleted and each iteration checks the same score). The
// time per strand must stay flat as strands are added (the fit is O(N)).
#include "notation/commands/bar_commands.h"
#include "notation/score/score.h"
#include "notation/formatting/score_checks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_words.h"

#include "bench_strands.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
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

constexpr int kCheckBars = 250;

std::unique_ptr<Score> ChangesScore(int strands)
{
    auto score = std::make_unique<Score>();
    const int staves = (strands + 1) / 2;
    score->Structure() = ScoreStructure(staves, 0, 0);
    PartTable& parts = score->Parts();
    parts.SetCount(0);
    for (int i = 0; i < strands; ++i)
        parts.AddPartForStave(score->Structure().StaveId(i / 2));
    for (int i = 0; i < strands; ++i) {
        FillBenchStrand(score->StrandAt(i), kCheckBars, i, [i](Strand& s, int bar) {
            if (bar > 0 && bar % 8 == 0)
                s.AppendCell(BenchCell(NOTE(kTempoChange), 0));
            if (bar > 0 && bar % 16 == 0) {
                NOTE change;
                ItemMakeClefChange(&change, ClefFromCode(bar % 32 ? kClefBass : kClefTreble));
                s.AppendCell(BenchCell(change, 0));
            }
            for (int n = 0; n < 4; ++n)
                s.AppendCell(BenchCell(NOTE(1 + (n + i) % 7, 3), n == 0 ? 0 : 16));
        });
    }
    score->RebuildBarIndex(0);
    score->RebuildLineTable();
    return score;
}

void BM_CheckTempoAndClefChanges(benchmark::State& state)
{
    const int strands = static_cast<int>(state.range(0));
    const auto score = ChangesScore(strands);
    for (auto _ : state) {
        std::string text;
        const int removed = CheckTempoChanges(*score, &text, 1000) + CheckClefAlignment(*score, &text, 1000);
        if (removed != 0 || !text.empty()) {
            state.SkipWithError("the checks found changes out of line");
            break;
        }
    }
    SetPerUnitCounters(state, strands, "strands", "time_per_strand");
}

} // namespace

BENCHMARK(BM_CheckTempoAndClefChanges)
    ->RangeMultiplier(2)
    ->Range(2, 32)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK(BM_InsertAndDeleteBars)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
