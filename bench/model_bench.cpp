// Item model benchmarks: building, searching and copying strands of cells.
//
// A strand of 100,000 cells (a note with a lyric in most cells, a bar line
// with a signature every fifth cell) is built, walked with the cell searches
// and copied; a 64-strand score of 1,000 bars is walked cell by cell.
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"
#include "notation/model/strand.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
// Cells per strand in the single-strand benchmarks. As a multiple of five it ends on a whole bar:
// 100,000 cells make 20,000 groups of four notes and a bar line.
constexpr int kCells = 100000;

LNK MakeCell(int i)
{
    // The bar line closes each group of five: i = 0 to 3 give notes, i = 4 the bar line, i = 5 the
    // next note.
    if (i % 5 == 4) {
        LNK bar { NOTE(0xE0000000u) };
        bar.AppendItem(ITM { NOTE(0xF000150Fu), ItemInfo {} }); // key change
        return bar;
    }
    LNK cell { NOTE(0x00000423u | (static_cast<std::uint32_t>(i % 7 + 1) << 5)) };
    // The lyric item carries i, so no two note cells of a strand are identical.
    cell.AppendItem(ITM { NOTE(0x50000000u), ItemInfo { 0, static_cast<std::uint32_t>(i) } });
    cell.word = 16;
    return cell;
}

Strand BuildStrand(int cells, int growBy)
{
    Strand strand(nullptr, growBy);
    for (int i = 0; i < cells; ++i)
        strand.AppendCell(MakeCell(i));
    return strand;
}

// Built on the first call and then kept, so callers fetch it before their timed loop. It is const
// because the walk and the copy benchmark both read it; one that edits cells must build its own
// strand.
const Strand& SharedStrand()
{
    static const Strand strand = BuildStrand(kCells, 0);
    return strand;
}

void BM_BuildStrandGrowing(benchmark::State& state)
{
    for (auto _ : state) {
        Strand strand = BuildStrand(kCells, 0);
        benchmark::DoNotOptimize(strand.Count());
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
// The count is fixed at five runs, 500,000 cells in all, instead of being chosen by the library.
BENCHMARK(BM_BuildStrandGrowing)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BuildStrandPresized(benchmark::State& state)
{
    for (auto _ : state) {
        Strand strand(nullptr, 16);
        // SetSize makes indices 0 to kCells - 1 exist, so the loop assigns cells in place;
        // appending here would add them behind the presized ones.
        strand.SetSize(kCells);
        for (int i = 0; i < kCells; ++i)
            strand.CellAt(i) = MakeCell(i);
        benchmark::DoNotOptimize(strand.Count());
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_BuildStrandPresized)->Unit(benchmark::kMillisecond);

void BM_WalkWithCellSearches(benchmark::State& state)
{
    const Strand& strand = SharedStrand();
    for (auto _ : state) {
        long duration = 0;
        int bars = 0, lyrics = 0, keys = 0;
        for (const LNK& cell : strand) {
            duration += CellDuration(&cell);
            bars += LNK::FindMainBarline(&cell);
            lyrics += CellHasLyricOnLine(&cell, 0);
            keys += CellKeyChange(&cell);
        }
        // Using the combined sum keeps the compiler from dropping the four searches as unused
        // work.
        benchmark::DoNotOptimize(duration + bars + lyrics + keys);
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_WalkWithCellSearches)->Unit(benchmark::kMicrosecond);

void BM_CopyStrand(benchmark::State& state)
{
    const Strand& strand = SharedStrand();
    for (auto _ : state) {
        // The copy dies at the end of each pass, so its destruction is timed too.
        Strand copy(strand);
        benchmark::DoNotOptimize(copy.Count());
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_CopyStrand)->Unit(benchmark::kMillisecond);

void BM_InsertCellsInTheMiddle(benchmark::State& state)
{
    Strand strand = BuildStrand(kCells, 0);
    const LNK cell = MakeCell(1);
    for (auto _ : state) {
        strand.InsertAt(kCells / 2, cell, 1);
        // Removing the cell just inserted brings the strand back to 100,000 cells, so every pass
        // does the same work. One processed item is therefore an insert and remove pair.
        strand.RemoveAt(kCells / 2, 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InsertCellsInTheMiddle)->Unit(benchmark::kMicrosecond);

void BM_WalkScore64Strands1000Bars(benchmark::State& state)
{
    // 1,000 bars of four crotchets and a bar line in each of 64 strands.
    static const std::vector<Strand> score = [] {
        std::vector<Strand> strands;
        // 5,000 cells at five to a bar give the 1,000 bars, and 64 strands make 320,000 cells per
        // pass.
        for (int s = 0; s < 64; ++s)
            strands.push_back(BuildStrand(5000, 0));
        return strands;
    }();
    for (auto _ : state) {
        long total = 0;
        for (const Strand& strand : score)
            for (const LNK& cell : strand)
                total += CellDuration(&cell) + CellHasNoteOrRest(&cell);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * 64 * 5000);
}
BENCHMARK(BM_WalkScore64Strands1000Bars)->Unit(benchmark::kMicrosecond);
} // namespace
