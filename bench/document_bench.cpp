// The score file: writing and reading a score of 64 strands and 1,000 bars
// of 4/4 (crotchets, every first beat a two-note chord, bar lines storing
// their context). Reports the throughput (bytes_per_second) and the size of
// the file (file_bytes).
#include "notation/score/score.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_words.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kStrands = 64;
constexpr int kBars = 1000;

// Leaves one start cell, five cells a bar and one end cell, so 1,000 bars give 5,002 cells. The
// start cell holds two items, the start of the part and the clef, and the start, every bar line
// and the end carry the same context.
void FillStrand(Strand& strand, int bars, int i)
{
    strand.RemoveAll();
    const CLEF clef = ClefFromCode(i % 2 ? kClefBass : kClefTreble);
    ItemInfo context;
    BarInfoInit(&context, 0, 0);
    BarInfoSetContext(&context, clef, 0, TIMESIG {});
    LNK start(ITM { NOTE(kStartOfPart | 0x0E000000u), context });
    NOTE clefWord;
    ItemSetClef(&clefWord, clef);
    start.AppendItem(ITM { clefWord, ItemInfo {} });
    strand.AppendCell(std::move(start));
    // A cell's step is the length of the cell before it. Each bar therefore runs 0, 16, 16, 16
    // over its notes and 16 on the bar line, 64 in all, and the reset after the bar line keeps the
    // next bar from starting late.
    int step = 0;
    for (int b = 0; b < bars; ++b) {
        for (int n = 0; n < 4; ++n) {
            LNK note(ITM { NOTE(1 + (n + i) % 7, 4), ItemInfo {} });
            // The second chord note lies two steps up modulo 7, so it never equals the first:
            // strand 5 gets 6 and then 1. Both share one cell and so one step.
            if (n == 0)
                note.AppendItem(ITM { NOTE(1 + (n + i + 2) % 7, 4), ItemInfo {} });
            note.SetDuration(step);
            strand.AppendCell(std::move(note));
            step = 16;
        }
        LNK bar(ITM { ItemMakeBarline(true), context });
        bar.SetDuration(16);
        strand.AppendCell(std::move(bar));
        step = 0;
    }
    strand.AppendCell(LNK(ITM { NOTE(kEndOfPart | 0x0E000000u), context }));
}

std::unique_ptr<Score> MakeScore()
{
    auto score = std::make_unique<Score>();
    score->Structure() = ScoreStructure(kStrands, 0, 0);
    for (int i = 0; i < kStrands; ++i)
        FillStrand(score->StrandAt(i), kBars, i);
    score->RebuildBarIndex(0);
    return score;
}

void BM_WriteScoreFile(benchmark::State& state)
{
    const auto score = MakeScore();
    std::size_t size = 0;
    for (auto _ : state) {
        // A fresh vector each time, so growing the buffer is part of the measured time.
        std::vector<std::uint8_t> bytes;
        score->WriteScoreFile(bytes);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(size) * state.iterations());
    state.counters["file_bytes"] = static_cast<double>(size);
}

void BM_ReadScoreFile(benchmark::State& state)
{
    const auto source = MakeScore();
    std::vector<std::uint8_t> bytes;
    source->WriteScoreFile(bytes);
    for (auto _ : state) {
        // Constructed inside the loop: every pass loads into an empty score, and building and
        // destroying it count towards the time.
        Score score;
        if (score.LoadFromBytes(bytes, "bench.sx") != 25)
            state.SkipWithError("the score did not read back");
        benchmark::DoNotOptimize(score.StrandAt(kStrands - 1).Count());
    }
    // The input is written once before the loop, so the rate is the file's size times the passes.
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes.size()) * state.iterations());
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

} // namespace

BENCHMARK(BM_WriteScoreFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadScoreFile)->Unit(benchmark::kMillisecond);
