// Playback of the open file as the saved result would sound: frames are
// taken through the document's frame copy (cuts skipped, gain regions
// rewritten), decoded to PCM by the by-name decoder library or by the
// compression-manager stream, and played through the wave output in four
// buffers; every played buffer feeds the level meter. Two preview modes play
// around the selection or its two ends.
#pragma once

#include "mpegedit/app/level_meter.h"
#include "mpegedit/app/mpglib_library.h"
#include "platform/audio/wave_out.h"
#include "platform/codec/acm_stream.h"

#include <array>
#include <cstdint>
#include <vector>

namespace mpegedit {
class AudioDocument;
struct VantrimSettings;
} // namespace mpegedit

namespace vantrim {

class EditorHost;

class Player {
public:
    static constexpr int kBufferCount = 4;
    static constexpr int kBytesPerFrameSlot = 5000; // PCM bytes per frame of a play buffer

    Player(mpegedit::AudioDocument& document, mpegedit::VantrimSettings& settings, LevelMeter& meter,
        MpglibLibrary& mpglib, sx::audio::WaveOut& waveOut, EditorHost& host);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Opens the decoder and the wave output (notifications to `window`) and
    // queues the four buffers from the document's position; in a preview mode
    // (the document's play mode 1 or 2) the range is set up first. Returns
    // true when playing. A failure shows its message (caption "Vantrim") and
    // leaves nothing open; when the decoder library is missing or fails,
    // `use_mpglib` is switched off for the next attempt.
    bool PlayStart(const TargetHandle& window);

    // Stops and releases everything: the position becomes the frame at the
    // played position (or the return position when a preview ran to its end),
    // the play mode 0, and the level meter is cleared. Safe when not playing.
    void PlayStop();

    // The wave output's buffer-done message: refills and requeues the buffer
    // or ends playback. Messages of an earlier opening are ignored.
    void PlayBufferDone(WPARAM serial, sx::audio::WaveHeader* header);

    // Fills `pcm` with the next frames decoded; returns the PCM bytes (0 at
    // the end or when nothing decoded).
    int DecodeBuffer(uint8_t* pcm, int capacity);

    // Prepares the preview modes from the selection (may set the mode to 0).
    void PlayRangeSetup();

    // The played position while playing, else the document's position.
    int32_t CurrentPos() const;
    bool IsPlaying() const { return waveOut_.IsOpen(); }
    int32_t RangeEnd() const { return rangeEnd_; }

private:
    bool OpenDecoder(std::string& message);
    void FreeBuffers();

    mpegedit::AudioDocument& document_;
    mpegedit::VantrimSettings& settings_;
    LevelMeter& meter_;
    MpglibLibrary& mpglib_;
    sx::audio::WaveOut& waveOut_;
    EditorHost& host_;

    std::array<sx::audio::WaveHeader, kBufferCount> headers_ {};
    std::vector<std::vector<uint8_t>> buffers_;
    int bufferSize_ = 0;
    bool mono_ = false;
    bool useMpglib_ = false; // the decoder this playback opened
    MpglibState mpglibState_ {};
    sx::codec::AcmStream acm_;
    int32_t playedPosition_ = 0;
    int32_t rangeEnd_ = 0;
    int32_t returnPosition_ = 0;
};

} // namespace vantrim
