// The MPEG frame engine on a 60-minute 128 kbit/s stereo file: opening (tag
// probe and scan), saving with one cut, saving with a gain of +1 step (1.5 dB)
// over the whole file and saving a plain copy, beside the peers: mp3gain
// applying the same step to a copy of the file, and `cp`. Each benchmark
// reports bytes_per_second (wall-clock) for the whole file;
// bench/mpegedit_vs_peers.sh runs them side by side and prints the ratios.
//
// The file is built once in the temporary folder from the frames of a short
// LAME encode (sox and lame must be installed), repeated to 60 minutes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mpegedit/audio_document.h"
#include "mpegedit/frame_header.h"
#include "mpegedit/frame_saver.h"

namespace {

namespace fs = std::filesystem;
using namespace mpegedit;

constexpr int64_t kMinutes = 60;

std::string Folder()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr ? tmp : "/tmp") + "/mpegedit-bench";
}

// Returns the 60-minute file, building it on first use; "" when the tools are
// missing.
const std::string& LongFile()
{
    static const std::string path = [] {
        const std::string folder = Folder();
        const std::string out = folder + "/sixty-minutes.mp3";
        const int64_t frames = kMinutes * 60 * 44100 / 1152;
        if (fs::exists(out) && fs::file_size(out) > static_cast<uintmax_t>(frames * 417))
            return out;
        fs::create_directories(folder);
        const std::string wav = folder + "/noise.wav";
        const std::string mp3 = folder + "/noise.mp3";
        const std::string make = "sox -q -n -r 44100 -c 2 -b 16 '" + wav
            + "' synth 20 pinknoise vol 0.3 && lame --quiet -b 128 '" + wav + "' '" + mp3 + "'";
        const bool made = std::system(make.c_str()) == 0;
        std::error_code error;
        fs::remove(wav, error);
        if (!made)
            return std::string();
        std::ifstream in(mp3, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        std::vector<std::pair<size_t, size_t>> spans; // the audio frames, the info frame left out
        for (size_t at = 0; at + 4 <= bytes.size();) {
            FrameHeader header;
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), 4, header.raw.begin());
            if (!FrameHeaderParse(header) || at + header.frameLength > bytes.size())
                break;
            if (at > 0)
                spans.emplace_back(at, header.frameLength);
            at += header.frameLength;
        }
        if (spans.empty())
            return std::string();
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        for (int64_t i = 0; i < frames; ++i) {
            const auto& span = spans[static_cast<size_t>(i) % spans.size()];
            file.write(reinterpret_cast<const char*>(bytes.data() + span.first),
                static_cast<std::streamsize>(span.second));
        }
        return file ? out : std::string();
    }();
    return path;
}

int64_t FileSize()
{
    return static_cast<int64_t>(fs::file_size(LongFile()));
}

// The 60-minute file opened into `doc`; false, the benchmark skipped, when
// it cannot be.
bool OpenLongFile(benchmark::State& state, AudioDocument& doc)
{
    if (LongFile().empty()) {
        state.SkipWithError("sox and lame are needed to build the 60-minute file");
        return false;
    }
    if (!doc.AudioFileOpen(LongFile())) {
        state.SkipWithError("the 60-minute file did not open");
        return false;
    }
    return true;
}

// `doc` saved whole once each iteration (the file's bytes processed).
void TimeSaves(benchmark::State& state, AudioDocument& doc)
{
    const std::string out = Folder() + "/saved.mp3";
    for (auto _ : state) {
        FrameSaver saver(doc);
        if (saver.Begin(out, false) != SaveResult::Running || saver.Finish() != SaveResult::Ok) {
            state.SkipWithError("saving failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * FileSize());
    fs::remove(out);
}

void BM_OpenAndScan(benchmark::State& state)
{
    if (LongFile().empty()) {
        state.SkipWithError("sox and lame are needed to build the 60-minute file");
        return;
    }
    for (auto _ : state) {
        AudioDocument doc;
        if (!doc.AudioFileOpen(LongFile())) {
            state.SkipWithError("the 60-minute file did not open");
            return;
        }
        benchmark::DoNotOptimize(doc.AverageBitrate());
    }
    state.SetBytesProcessed(state.iterations() * FileSize());
}
BENCHMARK(BM_OpenAndScan)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveWithOneCut(benchmark::State& state)
{
    AudioDocument doc;
    if (!OpenLongFile(state, doc))
        return;
    // Cut out minutes 20 to 30.
    const int32_t start = doc.FrameSyncFind(doc.AudioEnd() / 3);
    const int32_t end = doc.FrameSyncFind(doc.AudioEnd() / 2);
    doc.Edits().SelectionSet(start, end);
    if (!doc.Edits().RegionAdd()) {
        state.SkipWithError("the cut was refused");
        return;
    }
    TimeSaves(state, doc);
}
BENCHMARK(BM_SaveWithOneCut)->Unit(benchmark::kMillisecond)->UseRealTime();

// Saves the whole file with `region` (when it is not empty) as the only edit.
void SaveWhole(benchmark::State& state, const EditRegion* region)
{
    AudioDocument doc;
    if (!OpenLongFile(state, doc))
        return;
    if (region != nullptr) {
        EditRegion whole = *region;
        whole.start = doc.FirstFrame();
        whole.end = doc.AudioEnd();
        doc.Edits().Selection() = whole;
        if (!doc.Edits().RegionAdd()) {
            state.SkipWithError("the region was refused");
            return;
        }
    }
    TimeSaves(state, doc);
}

void BM_SaveGainStep(benchmark::State& state)
{
    const EditRegion gain { kRegionGain, 0, 0, 1, 1 };
    SaveWhole(state, &gain);
}
BENCHMARK(BM_SaveGainStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SavePlainCopy(benchmark::State& state)
{
    SaveWhole(state, nullptr);
}
BENCHMARK(BM_SavePlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

// mp3gain applying one step (1.5 dB) without analysis, as a user runs it, to
// its own copy of the file (the sign alternates so the copy never drifts).
void BM_Mp3gainStep(benchmark::State& state)
{
    if (LongFile().empty() || std::system("command -v mp3gain >/dev/null 2>&1") != 0) {
        state.SkipWithError("mp3gain (and sox, lame) are needed");
        return;
    }
    const std::string copy = Folder() + "/mp3gain.mp3";
    fs::copy_file(LongFile(), copy, fs::copy_options::overwrite_existing);
    int step = 1;
    for (auto _ : state) {
        const std::string command = "mp3gain -q -c -g " + std::to_string(step) + " '" + copy + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("mp3gain failed");
            return;
        }
        step = -step;
    }
    state.SetBytesProcessed(state.iterations() * FileSize());
    fs::remove(copy);
}
BENCHMARK(BM_Mp3gainStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainCp(benchmark::State& state)
{
    if (LongFile().empty()) {
        state.SkipWithError("sox and lame are needed to build the 60-minute file");
        return;
    }
    const std::string out = Folder() + "/copied.mp3";
    const std::string command = "cp '" + LongFile() + "' '" + out + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("cp failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * FileSize());
    fs::remove(out);
}
BENCHMARK(BM_PlainCp)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
