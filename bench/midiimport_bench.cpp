// The MIDI import plug-in's analysis on a generated 16-track file.
//
// BM_CleanAndQuantise reads the file and runs the cleaning, bar-line and
// first quantisation passes; BM_WholePipeline goes from the file on disk to
// every item list the host reads (start items, guide strand, all strands).
// Each runs on 100,000 to 800,000 events; the complexity fit printed after
// each family shows how the time grows (O(N) with a small RMS means doubling
// the file doubles the time).
#include "midiimport/midi_document.h"
#include "midiimport/item_list_builder.h"
#include "midiimport/midi_file_reader.h"
#include "midiimport/quant_table.h"
#include "midiimport/testing/track_bytes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace midiimport;

// A played-looking 16-track file (division 96) of about `events` events:
// notes of one to eight semiquavers with a few ticks of jitter, short rests,
// a chord now and then, a conductor track with signatures.
std::vector<std::uint8_t> GenerateFile(int events)
{
    constexpr int kTracks = 16;
    std::mt19937 rng(12345);
    std::vector<testing::TrackBytes> tracks(kTracks);
    tracks[0].Text(0, 0x03, "Bench").TimeSig(0, 4, 2).KeySig(0, -2, 0).Tempo(0, 500000).End();
    const int perTrack = events / (kTracks - 1);
    for (int k = 1; k < kTracks; ++k) {
        testing::TrackBytes& t = tracks[k];
        const int channel = (k - 1) % 16;
        int written = 0;
        std::uint32_t pending = 0;
        while (written + 4 <= perTrack) {
            const int chord = (rng() % 8 == 0) ? 2 : 1;
            const std::uint32_t length = 24 * (1 + rng() % 8) + rng() % 5;
            int keys[2];
            for (int c = 0; c < chord; ++c) {
                keys[c] = 48 + static_cast<int>(rng() % 36) + c * 40;
                t.On(c == 0 ? pending + rng() % 4 : rng() % 3, channel, keys[c], 80);
            }
            for (int c = 0; c < chord; ++c) {
                t.Off(c == 0 ? length : 0, channel, keys[c], 0);
            }
            pending = (rng() % 4 == 0) ? 24 * (1 + rng() % 2) : 0;
            written += 2 * chord;
        }
        t.End();
    }
    return testing::Smf(1, 96, tracks);
}

void BM_CleanAndQuantise(benchmark::State& state)
{
    const std::vector<std::uint8_t> file = GenerateFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CMidiSong song;
        CMidiFileHeader header;
        if (!ReadMidiData(file, header, song)) {
            state.SkipWithError("the generated file was refused");
            break;
        }
        song.ChannelMasksCompute();
        CQuantTable table;
        table.Build(song.Division(), 7, 0, 16);
        song.KillBaddies();
        song.QuantiseFixDelay();
        song.TrackLengthsEqualise();
        song.DuplicateTracksRemove();
        song.FiducialEventsInsert();
        song.BarlinesInsert(false);
        song.QuantiseFirstStep(table);
        benchmark::DoNotOptimize(song.EventCount());
    }
    state.SetComplexityN(state.range(0));
    state.counters["events"] = static_cast<double>(state.range(0));
}
// One track, one channel (as a piano part played in): four voices that
// overlap, every second onset a chord of three keys a few ticks apart, so
// the chord pass moves notes and the strand lists hold chords and several
// strands sounding over each other. The fuzzed stalls of the chord
// confirmation and the strand lists had this shape.
std::vector<std::uint8_t> GenerateOneTrackFile(int events)
{
    std::mt19937 rng(4711);
    std::vector<testing::TrackBytes> tracks(1);
    testing::TrackBytes& t = tracks[0];
    t.TimeSig(0, 4, 2).Tempo(0, 500000);
    struct Sounding {
        int key;
        std::uint32_t end;
    };
    std::vector<Sounding> sounding;
    std::uint32_t now = 0;
    std::uint32_t last = 0;
    int written = 0;
    auto flushUntil = [&](std::uint32_t time) {
        std::sort(sounding.begin(), sounding.end(), [](const Sounding& a, const Sounding& b) { return a.end < b.end; });
        while (!sounding.empty() && sounding.front().end <= time) {
            const std::uint32_t at = std::max(last, sounding.front().end);
            t.Off(at - last, 0, sounding.front().key, 0);
            last = at;
            sounding.erase(sounding.begin());
            ++written;
        }
    };
    while (written + 8 <= events) {
        now += 12 * (1 + rng() % 4);
        flushUntil(now);
        const int voice = static_cast<int>(rng() % 4);
        const int keys = (rng() % 2 == 0) ? 3 : 1;
        const std::uint32_t length = 24 * (1 + rng() % 12);
        for (int k = 0; k < keys; ++k) {
            const int key = 36 + voice * 12 + k * 4 + static_cast<int>(rng() % 3);
            bool taken = false;
            for (const Sounding& s : sounding)
                taken = taken || s.key == key;
            if (taken)
                continue;
            const std::uint32_t at = std::max(last, now + (k == 0 ? 0 : static_cast<std::uint32_t>(rng() % 4)));
            t.On(at - last, 0, key, 80);
            last = at;
            sounding.push_back({ key, at + length });
            ++written;
        }
    }
    flushUntil(~0u);
    t.End();
    return testing::Smf(0, 96, tracks);
}

// The whole import of `file`: from the file on disk to every item list the
// host reads (start items, guide strand, all strands).
void RunPipeline(benchmark::State& state, const std::vector<std::uint8_t>& file)
{
    std::string name = "midiimport-bench-";
    name += std::to_string(file.size());
    name += ".mid";
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }
    ImportSettings settings; // the file defaults: triplets and swing on, finest grid
    settings.triplets = 1;
    std::size_t items = 0;
    for (auto _ : state) {
        CMidiDocument doc(path);
        if (doc.Error() != 0) {
            state.SkipWithError("the generated file was refused");
            break;
        }
        doc.SetSettings(settings);
        doc.Initialise();
        IMPORTITEM item {};
        items = 0;
        auto walk = [&] {
            for (bool ok = doc.GetFirstItem(&item); ok; ok = doc.GetNextItem(&item)) {
                ++items;
            }
        };
        doc.GetStartItems();
        walk();
        doc.GetGuideStrand();
        walk();
        for (bool ok = doc.GetFirstStrand(); ok; ok = doc.GetNextStrand()) {
            walk();
        }
        benchmark::DoNotOptimize(items);
    }
    std::remove(path.c_str());
    state.SetComplexityN(state.range(0));
    state.counters["items"] = static_cast<double>(items);
}

void BM_WholePipeline(benchmark::State& state)
{
    RunPipeline(state, GenerateFile(static_cast<int>(state.range(0))));
}

// The one-track file, doubled from 10,000 to 80,000 events (the file of the
// stall report had about 40 KB): each doubling should at most double the time.
void BM_OneTrackVoices(benchmark::State& state)
{
    RunPipeline(state, GenerateOneTrackFile(static_cast<int>(state.range(0))));
}
// The chord confirmation and the strand lists alone on the one-track file:
// the passes before them run untimed (in the document's order, with its
// default settings: triplets and swing on, finest grid), then
// CMidiSong::ChordsConfirm and every strand's item list are timed.
void BM_OneTrackChordsAndLists(benchmark::State& state)
{
    const std::vector<std::uint8_t> file = GenerateOneTrackFile(static_cast<int>(state.range(0)));
    ImportSettings settings;
    settings.triplets = 1;
    std::size_t items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CMidiSong song;
        CMidiFileHeader header;
        if (!ReadMidiData(file, header, song)) {
            state.SkipWithError("the generated file was refused");
            break;
        }
        song.ChannelMasksCompute();
        CQuantTable table;
        table.Build(song.Division(), settings.quantisationBeat, 0, settings.TupletMask(), &settings);
        const std::uint8_t swing = song.SwingDetect();
        song.SetSwingOffset(swing);
        table.SetSwingOffset(swing);
        song.EndAtLastNote();
        song.KillBaddies();
        song.QuantiseFixDelay();
        song.TrackLengthsEqualise();
        song.DuplicateTracksRemove();
        song.FiducialEventsInsert();
        song.BarlinesInsert(false);
        song.QuantiseFirstStep(table);
        std::vector<CStrandEntry> strands;
        if (song.DurationsAssess("")) {
            song.StrandsAssign(strands, "");
        }
        song.ProprietaryOnOffsInsert();
        song.TripletsAnalyse(strands, table);
        song.SwingAnalyse(strands, table);
        state.ResumeTiming();
        song.ChordsConfirm(strands);
        items = 0;
        for (const CStrandEntry& entry : strands) {
            if (auto list = CItemListBuilder::StrandList(song, entry)) {
                items += list->Size();
            }
        }
        benchmark::DoNotOptimize(items);
    }
    state.SetComplexityN(state.range(0));
    state.counters["items"] = static_cast<double>(items);
}

// 100,000 to 800,000 events, timed in milliseconds, with the O(N) fit.
void EventCounts(benchmark::internal::Benchmark* b)
{
    b->Arg(100000)
        ->Arg(200000)
        ->Arg(400000)
        ->Arg(800000)
        ->Unit(benchmark::kMillisecond)
        ->Complexity(benchmark::oN);
}

BENCHMARK(BM_WholePipeline)->Apply(EventCounts);
BENCHMARK(BM_OneTrackVoices)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_OneTrackChordsAndLists)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(80000)
    ->Arg(160000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_CleanAndQuantise)->Apply(EventCounts);

} // namespace
