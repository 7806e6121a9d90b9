// The MIDI import plug-in's analysis on a generated 16-track file.
//
// BM_CleanAndQuantise reads the file and runs the cleaning, bar-line and
// first quantisation passes; BM_WholePipeline goes from the file on disk to
// every item list the host reads (start items, guide strand, all strands).
// Each runs on 100,000 to 800,000 events; the complexity fit printed after
// each family shows how the time grows (O(N) with a small RMS means doubling
// the file doubles the time).
#include "midiimport/midi_document.h"
#include "midiimport/midi_file_reader.h"
#include "midiimport/quant_table.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace midiimport;

void PutVarLen(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    std::uint8_t tmp[5];
    int n = 0;
    tmp[n++] = v & 0x7F;
    while ((v >>= 7) != 0) {
        tmp[n++] = static_cast<std::uint8_t>((v & 0x7F) | 0x80);
    }
    while (n > 0) {
        out.push_back(tmp[--n]);
    }
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> s));
    }
}

// A played-looking 16-track file (division 96) of about `events` events:
// notes of one to eight semiquavers with a few ticks of jitter, short rests,
// a chord now and then, a conductor track with signatures.
std::vector<std::uint8_t> GenerateFile(int events)
{
    constexpr int kTracks = 16;
    std::mt19937 rng(12345);
    std::vector<std::vector<std::uint8_t>> tracks(kTracks);
    {
        std::vector<std::uint8_t>& t = tracks[0];
        auto meta = [&](std::uint32_t d, std::uint8_t type, std::vector<std::uint8_t> data) {
            PutVarLen(t, d);
            t.push_back(0xFF);
            t.push_back(type);
            PutVarLen(t, static_cast<std::uint32_t>(data.size()));
            t.insert(t.end(), data.begin(), data.end());
        };
        meta(0, 0x03, { 'B', 'e', 'n', 'c', 'h' });
        meta(0, 0x58, { 4, 2, 24, 8 });
        meta(0, 0x59, { 0xFE, 0 });
        meta(0, 0x51, { 0x07, 0xA1, 0x20 });
        meta(0, 0x2F, {});
    }
    const int perTrack = events / (kTracks - 1);
    for (int k = 1; k < kTracks; ++k) {
        std::vector<std::uint8_t>& t = tracks[k];
        const int channel = (k - 1) % 16;
        int written = 0;
        std::uint32_t pending = 0;
        while (written + 4 <= perTrack) {
            const int chord = (rng() % 8 == 0) ? 2 : 1;
            const std::uint32_t length = 24 * (1 + rng() % 8) + rng() % 5;
            int keys[2];
            for (int c = 0; c < chord; ++c) {
                keys[c] = 48 + static_cast<int>(rng() % 36) + c * 40;
                PutVarLen(t, c == 0 ? pending + rng() % 4 : rng() % 3);
                t.push_back(static_cast<std::uint8_t>(0x90 | channel));
                t.push_back(static_cast<std::uint8_t>(keys[c]));
                t.push_back(80);
            }
            for (int c = 0; c < chord; ++c) {
                PutVarLen(t, c == 0 ? length : 0);
                t.push_back(static_cast<std::uint8_t>(0x80 | channel));
                t.push_back(static_cast<std::uint8_t>(keys[c]));
                t.push_back(0);
            }
            pending = (rng() % 4 == 0) ? 24 * (1 + rng() % 2) : 0;
            written += 2 * chord;
        }
        PutVarLen(t, 0);
        t.insert(t.end(), { 0xFF, 0x2F, 0x00 });
    }
    std::vector<std::uint8_t> out = { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, kTracks, 0, 96 };
    for (const std::vector<std::uint8_t>& t : tracks) {
        out.insert(out.end(), { 'M', 'T', 'r', 'k' });
        Put32(out, static_cast<std::uint32_t>(t.size()));
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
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
void BM_WholePipeline(benchmark::State& state)
{
    const std::vector<std::uint8_t> file = GenerateFile(static_cast<int>(state.range(0)));
    std::string name = "midiimport-bench-";
    name += std::to_string(state.range(0));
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
BENCHMARK(BM_WholePipeline)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->Arg(800000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK(BM_CleanAndQuantise)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->Arg(800000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
