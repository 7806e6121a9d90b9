// Laying out and printing a large score: 64 staves of 1,000 bars of 4/4
// (crotchets and quavers, a chord on every first beat), built as an import
// builds a score (the import's score builder, the full formatting and the
// line layout on the PDF device's page), then every page drawn by the score's
// layout drawer into a PDF file. Reports the pages (pages) and the printing
// rate (pages_per_second); the layout time is the "Layout" benchmark.
#include "fontlib/sxw_font_api.h"
#include "notation/commands/editing_passes.h"
#include "notation/score/score.h"
#include "notation/formatting/formatting_services.h"
#include "notation/midi/import_score_builder.h"
#include "notation/midi/import_worker.h"
#include "notation/model/cell_edits.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_words.h"
#include "notation/model/pitch.h"
#include "notation/render/render_services.h"
#include "notation/render/score_drawer.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/score_page_painting.h"
#include "notation/shell/shell_score_services.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr int kStaves = 64;

// 1,000 bars; SX_BENCH_BARS gives another number for a quick look.
int Bars()
{
    const char* text = std::getenv("SX_BENCH_BARS");
    const int n = text != nullptr ? std::atoi(text) : 0;
    return n > 0 ? n : 1000;
}

class BenchRenderServices final : public RenderServices {
public:
    int EmbeddedFontFlag() override { return 1; }
};

// The program's services, once for the process.
void SetUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "engraving_bench";
    static char* argv[] = { name, nullptr };
    // Never destroyed: the fonts and services outlive every benchmark.
    new QGuiApplication(argc, argv);
    SxwfSystemFontLoad();
    SxwfAddEmbeddedFont();
    static BenchRenderServices render;
    InstallRenderServices(&render);
    static ShellScoreServices scores;
    InstallScoreServices(&scores);
    static EditingPasses passes;
    InstallFormattingServices(&passes);
}

// One strand in the import's form: each cell's step is the length of the
// timed cell before it. With dynamics, a dynamic opens every eighth bar.
Strand ImportedStrand(int index, int bars, bool dynamics)
{
    const CLEF clef = ClefFromCode(index % 2 != 0 ? kClefBass : kClefTreble);
    TIMESIG time;
    TimeSigInit(time, 4, 4);
    ItemInfo context;
    BarInfoInit(&context, 0, 0);
    BarInfoSetContext(&context, clef, 0, time);
    Strand strand;
    int pending = 0;
    const auto append = [&](LNK cell, int length) {
        cell.SetDuration(pending);
        pending = length;
        strand.AppendCell(std::move(cell));
    };
    append(LNK(ITM { NOTE(kStartOfPart), context }), 0);
    NOTE clefWord;
    ItemSetClef(&clefWord, clef);
    append(LNK(ITM { clefWord, ItemInfo {} }), 0);
    append(LNK(ITM { NOTE(kTimeSignatureItem), context }), 0);
    const int base = index % 2 != 0 ? -12 : 0;
    for (int bar = 0; bar < bars; ++bar) {
        if (dynamics && bar % 8 == 0)
            append(LNK(ITM { NOTE(kDynamicFirst + static_cast<std::uint32_t>(bar / 8 % 8)), ItemInfo {} }), 0);
        for (int beat = 0; beat < 4; ++beat) {
            const bool quavers = (bar + beat) % 3 == 1;
            for (int half = 0; half < (quavers ? 2 : 1); ++half) {
                NOTE w(0u);
                MiddleCInKey(&w, 0);
                ItemSetMidiPitch(&w, base + ((bar + beat * 2 + half) % 12), 0);
                w.w = (w.w & ~0x1Fu) | (quavers ? 4u : 3u);
                ItemInfo info;
                ItemInfoInit(&info, 0, 1, 7, 0);
                LNK cell(ITM { w, info });
                if (beat == 0) {
                    NOTE third = w;
                    ItemSetMidiPitch(&third, base + ((bar + 4) % 12), 0);
                    third.w = (third.w & ~0x1Fu) | 3u;
                    cell.AppendItem(ITM { third, info });
                }
                append(std::move(cell), quavers ? 8 : 16);
            }
        }
        append(LNK(ITM { ItemMakeBarline(true), context }), 0);
    }
    append(LNK(ITM { NOTE(kEndOfPart), context }), 0);
    return strand;
}

// A tune on the first stave: minims, each bar's first tied to the last of
// the bar before (a tie over every bar line, so over every line's end); the
// other staves rest (a whole-bar rest in every bar) after their first bar.
Strand TiedOrSilentStrand(int index, int bars)
{
    TIMESIG time;
    TimeSigInit(time, 4, 4);
    ItemInfo context;
    BarInfoInit(&context, 0, 0);
    BarInfoSetContext(&context, ClefFromCode(kClefTreble), 0, time);
    Strand strand;
    int pending = 0;
    const auto append = [&](LNK cell, int length) {
        cell.SetDuration(pending);
        pending = length;
        strand.AppendCell(std::move(cell));
    };
    append(LNK(ITM { NOTE(kStartOfPart), context }), 0);
    NOTE clefWord;
    ItemSetClef(&clefWord, ClefFromCode(kClefTreble));
    append(LNK(ITM { clefWord, ItemInfo {} }), 0);
    append(LNK(ITM { NOTE(kTimeSignatureItem), context }), 0);
    for (int bar = 0; bar < bars; ++bar) {
        for (int half = 0; half < 2; ++half) {
            NOTE w(0u);
            MiddleCInKey(&w, 0);
            ItemSetMidiPitch(&w, (bar + half) % 12, 0);
            w.w = (w.w & ~0x1Fu) | 2u;
            if (index == 0 && bar > 0 && half == 0)
                w.w = field::tie.Set(w.w, 1);
            ItemInfo info;
            ItemInfoInit(&info, 0, 1, 7, 0);
            LNK cell(ITM { w, info });
            if (index != 0 && bar > 0)
                CellMakeRest(&cell);
            append(std::move(cell), 32);
        }
        append(LNK(ITM { ItemMakeBarline(true), context }), 0);
    }
    append(LNK(ITM { NOTE(kEndOfPart), context }), 0);
    return strand;
}

std::unique_ptr<Score> BuildScore(int staves, int bars, bool dynamics)
{
    ImportedMusic music;
    music.tune = TuneSettings(0, 4, 4, 3, 120);
    music.title = "Benchmark";
    for (int i = 0; i < staves; ++i) {
        music.strands.push_back(ImportedStrand(i, bars, dynamics));
        music.partChannels.push_back(i % 16);
        music.staveNames.emplace_back();
    }
    ImportScoreBuilder builder;
    return builder.BuildScore(music, 0, staves, nullptr);
}

std::unique_ptr<Score> BuildLargeScore()
{
    return BuildScore(kStaves, Bars(), false);
}

void BM_Layout(benchmark::State& state)
{
    SetUp();
    for (auto _ : state) {
        std::unique_ptr<Score> score = BuildLargeScore();
        benchmark::DoNotOptimize(score.get());
        state.counters["lines"] = score != nullptr ? score->LineCount() : 0;
        if (PrinterPageLayout* layout = score != nullptr ? PrinterLayoutOf(score.get()) : nullptr) {
            state.counters["pages"] = layout->PageCount();
            state.counters["music_points"] = layout->MusicSize();
            state.counters["systems_per_page"] = layout->Metrics().SystemsPerPage(1);
        }
    }
}
BENCHMARK(BM_Layout)->Unit(benchmark::kSecond)->Iterations(1);

void BM_PrintToPdf(benchmark::State& state)
{
    SetUp();
    std::unique_ptr<Score> score = BuildLargeScore();
    PrinterPageLayout* layout = score != nullptr ? PrinterLayoutOf(score.get()) : nullptr;
    if (layout == nullptr) {
        state.SkipWithError("no score");
        return;
    }
    const std::string path = (std::filesystem::temp_directory_path() / "engraving_bench.pdf").string();
    int pages = 0;
    for (auto _ : state) {
        pages = PrintLayoutToPdf(*layout, path, "engraving_bench");
        if (pages < 0) {
            state.SkipWithError("no PDF");
            return;
        }
    }
    std::filesystem::remove(path);
    state.counters["pages"] = pages;
    state.counters["pages_per_second"]
        = benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
            benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PrintToPdf)->Unit(benchmark::kSecond)->Iterations(1);

// Prints `score` whole into a PDF file once per iteration; reports its pages
// and the time per page.
void PrintPages(benchmark::State& state, const Score* score, const char* fileName)
{
    PrinterPageLayout* layout = score != nullptr ? PrinterLayoutOf(score) : nullptr;
    if (layout == nullptr) {
        state.SkipWithError("no score");
        return;
    }
    const std::string path = (std::filesystem::temp_directory_path() / fileName).string();
    int pages = 0;
    for (auto _ : state) {
        pages = PrintLayoutToPdf(*layout, path, "engraving_bench");
        if (pages <= 0) {
            state.SkipWithError("no PDF");
            return;
        }
    }
    std::filesystem::remove(path);
    state.counters["pages"] = pages;
    state.counters["time_per_page"] = benchmark::Counter(static_cast<double>(pages),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Printing as a score grows: four staves (a dynamic every eighth bar) of 1
// to 64 minutes at 120 crotchets a minute (30 bars a minute), printed whole
// into a PDF file. time_per_page (seconds) stays flat when each page costs
// the same wherever it lies in the score.
void BM_PrintPerPage(benchmark::State& state)
{
    SetUp();
    const int minutes = static_cast<int>(state.range(0));
    const std::unique_ptr<Score> score = BuildScore(4, minutes * 30, true);
    PrintPages(state, score.get(), "engraving_bench_pages.pdf");
}
BENCHMARK(BM_PrintPerPage)->RangeMultiplier(2)->Range(1, 64)->Unit(benchmark::kMillisecond);

// Printing a tied tune over five staves that rest after their first bar, 8
// to 64 minutes (30 bars a minute): a stave that rests to the end of the
// piece costs each line's end no more than its next bar (it used to be
// walked to the piece's end at every line's end). time_per_page stays flat.
void BM_PrintTiesOverSilentStaves(benchmark::State& state)
{
    SetUp();
    const int bars = static_cast<int>(state.range(0)) * 30;
    ImportedMusic music;
    music.tune = TuneSettings(0, 4, 4, 3, 120);
    music.title = "Benchmark";
    for (int i = 0; i < 6; ++i) {
        music.strands.push_back(TiedOrSilentStrand(i, bars));
        music.partChannels.push_back(i);
        music.staveNames.emplace_back();
    }
    ImportScoreBuilder builder;
    const std::unique_ptr<Score> score = builder.BuildScore(music, 0, 6, nullptr);
    PrintPages(state, score.get(), "engraving_bench_ties.pdf");
}
BENCHMARK(BM_PrintTiesOverSilentStaves)->RangeMultiplier(2)->Range(8, 64)->Unit(benchmark::kMillisecond);

} // namespace
