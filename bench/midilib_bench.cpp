// Real-time playback of a 2,000-event MIDI buffer on the capture device:
// how late each message reaches the device against its scheduled time.
#include "midilib/midi_output.h"
#include "midilib/midi_playback.h"
#include "platform/midi/capture/midi_capture_device.h"
#include "platform/midi/midi_out.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kEvents = 2000;
constexpr int kGapMs = 4; // events come in pairs, one pair every 4 ms

void BM_BufferPlaybackLateness(benchmark::State& state)
{
    auto capture = std::make_shared<MidiCaptureDevice>(SystemClock());
    const auto previous = MidiOutDevices::SetMapperOverride(capture);
    std::vector<double> lateUs;
    for (auto _ : state) {
        capture->Clear();
        CMidiBuffer* buffer = MidiBufferCreate(nullptr, 16); // one tick per 64th
        MidiOutputTrackStart(buffer);
        MidiOutputTempo(buffer, 16 * kGapMs * 1000 / 2, 0); // one tick = kGapMs / 2 ms
        MidiChordSpec gap;
        gap.duration = 2;
        for (int i = 0; i < kEvents; ++i) {
            MidiOutputControlChange(buffer, i % 100, i / 100); // the index is in the message
            if (i % 2 == 1)
                MidiOutputRest(buffer, gap);
        }
        MidiOutputTrackEnd(buffer);
        if (MidiBufferPlay(buffer, -1, -1, 1) != 0) {
            state.SkipWithError("the capture device did not open");
            break;
        }
        capture->WaitUntil(
            [](const std::vector<CapturedMidi>& e) {
                return !e.empty() && e.back().kind == CapturedMidi::Kind::Close;
            },
            60000);
        MidiBufferDelete(&buffer);

        const std::vector<CapturedMidi> sent = capture->Messages();
        if (sent.size() < kEvents)
            continue;
        // The player counts the music from the clock time at which it started and sends the first
        // message (due at 0) right then.
        const std::int64_t origin = sent.front().ticks;
        for (int k = 0; k < kEvents; ++k) {
            const DWORD m = sent[static_cast<std::size_t>(k)].message;
            const int index = static_cast<int>((m >> 16) & 0x7F) * 100 + static_cast<int>((m >> 8) & 0x7F);
            const std::int64_t dueNs = static_cast<std::int64_t>(index / 2) * kGapMs * 1'000'000;
            lateUs.push_back(
                static_cast<double>(sent[static_cast<std::size_t>(k)].ticks - origin - dueNs) / 1000.0);
        }
    }
    MidiOutDevices::SetMapperOverride(previous);
    if (lateUs.empty())
        return;
    std::sort(lateUs.begin(), lateUs.end());
    const double median = lateUs[lateUs.size() / 2];
    const double p99 = lateUs[lateUs.size() * 99 / 100];
    state.counters["median_late_us"] = median;
    state.counters["p99_late_us"] = p99;
    state.counters["max_late_us"] = lateUs.back();
    std::printf("buffer playback, %d events: lateness median %.0f us, 99th percentile %.0f us, max %.0f us\n",
        kEvents, median, p99, lateUs.back());
}
BENCHMARK(BM_BufferPlaybackLateness)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
