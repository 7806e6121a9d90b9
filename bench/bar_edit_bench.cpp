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

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kBarEditStrands = 64;
constexpr int kBarEditInserted = 10;

LNK BarEditCell(NOTE word, int step)
{
    LNK cell(word);
    cell.SetDuration(step);
    return cell;
}

// Start, clef, then bars of four crotchets each closed by a main bar line
// storing the context; then the end.
void BarEditFillStrand(Strand& strand, int bars, int i)
{
    strand.RemoveAll();
    strand.AppendCell(BarEditCell(NOTE(kStartOfPart), 0));
    NOTE clef;
    ItemSetClef(&clef, ClefFromCode(i % 2 ? kClefBass : kClefTreble));
    strand.AppendCell(BarEditCell(clef, 0));
    ItemInfo barInfo;
    BarInfoInit(&barInfo, 0, 0);
    BarInfoSetContext(&barInfo, ClefFromCode(i % 2 ? kClefBass : kClefTreble), 0, TIMESIG {});
    int step = 0;
    for (int b = 0; b < bars; ++b) {
        for (int n = 0; n < 4; ++n) {
            strand.AppendCell(BarEditCell(NOTE(1 + (n + i) % 7, 3), step));
            step = 16;
        }
        LNK bar(ITM { ItemMakeBarline(true), barInfo });
        bar.SetDuration(16);
        strand.AppendCell(std::move(bar));
        step = 0;
    }
    strand.AppendCell(BarEditCell(NOTE(kEndOfPart), 0));
}

std::unique_ptr<Score> BarEditScore(int bars)
{
    auto score = std::make_unique<Score>();
    score->Structure() = ScoreStructure(kBarEditStrands, 0, 0);
    for (int i = 0; i < kBarEditStrands; ++i)
        BarEditFillStrand(score->StrandAt(i), bars, i);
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
    state.SetComplexityN(bars);
    state.counters["bars"] = bars;
    state.counters["time_per_bar"]
        = benchmark::Counter(static_cast<double>(bars) * static_cast<double>(state.iterations()),
            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_InsertAndDeleteBars)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
