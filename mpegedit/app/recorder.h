// Recording from the wave input straight into an MP3 file. The PCM is
// encoded by the compression-manager stream (the system encoder) or by the
// by-name LAME library, chosen by `rec_encoder`. After RecordStart only the
// level meter moves; RecordFileOpen starts writing; while writing, up to 40
// cues can be placed, which become cue regions when the recording is opened.
#pragma once

#include "platform/core/safe_file.h"

#include "mpegedit/app/lame_enc_library.h"
#include "mpegedit/app/level_meter.h"
#include "platform/audio/wave_in.h"
#include "platform/codec/acm_stream.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace mpegedit {
class AudioDocument;
struct VantrimSettings;
} // namespace mpegedit

namespace vantrim {

class EditorHost;

class Recorder {
public:
    static constexpr int kBufferCount = 32;
    static constexpr int kMaxCues = 40;
    static constexpr int kAcmBufferBytes = 20000;
    static constexpr int kWriteBufferSize = 62000;
    static constexpr int kEncoderOutputSize = 10000;

    // `localTime` gives the time that dated recording names carry.
    Recorder(mpegedit::AudioDocument& document, mpegedit::VantrimSettings& settings, LevelMeter& meter,
        LameEncLibrary& lame, sx::audio::WaveIn& waveIn, EditorHost& host,
        std::function<std::tm()> localTime = nullptr);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The recording file name: "%s.mp3" of the base name, or with `addDate`
    // "%s-%2d-%2d-%2d--%2d-%2d-%2d.mp3" with the date and time, every blank
    // after the base name made '0' ("Recording-2001-11-22--19-05-09.mp3").
    static std::string RecordFileName(const std::string& base, bool addDate, const std::tm& when);

    // Opens the encoder and the wave input (notifications to `window`),
    // queues 32 buffers and starts the input. Start errors are gathered into
    // one text shown under "Errors initializing record"; everything is then
    // stopped and the result is false. When the LAME library cannot be loaded
    // `rec_encoder` is switched to the system encoder for the next attempt.
    bool RecordStart(const TargetHandle& window);

    // Starts writing: the recording file is created (through a temporary file
    // beside it, renamed into place when the recording stops), or with
    // `rec_appenddata` opened for appending. The file becomes the document's
    // file name. Returns false when the file cannot be opened; also false,
    // changing nothing, while already writing.
    bool RecordFileOpen();

    // The wave input's data message: level meter, encoding while writing,
    // requeue. Messages of an earlier opening are ignored.
    void RecordData(WPARAM serial, sx::audio::WaveHeader* header);

    // Stops the input, flushes and closes the encoder and writes the rest.
    // A write failure is shown once the file is closed. Safe when idle.
    void RecordStop();

    // "Set begin" while writing: a cue at the bytes recorded so far, when
    // fewer than 40 exist and it lies after the last one. Returns true when
    // one was added.
    bool AddCue();

    bool IsRecording() const { return waveIn_.IsOpen(); }
    bool IsWriting() const { return writing_; }
    const std::string& FileName() const { return fileName_; }
    int64_t BytesInFile() const { return bytesInFile_; }
    int BufferFill() const { return fill_; }
    // Input buffers whose data messages were waiting at the last one (0..32).
    int PendingCount() const { return pending_; }
    const std::vector<int32_t>& Cues() const { return cues_; }
    // The input's channel count of this recording.
    int Channels() const { return channels_; }
    // Samples per channel handed to the encoder since writing started.
    int64_t SamplesEncoded() const { return samplesEncoded_; }

private:
    void Encode(sx::audio::WaveHeader* header);
    void AppendEncoded(const uint8_t* bytes, uint32_t count);
    void FlushWriteBuffer();
    void CloseEncoder();
    void CloseFile();

    mpegedit::AudioDocument& document_;
    mpegedit::VantrimSettings& settings_;
    LevelMeter& meter_;
    LameEncLibrary& lame_;
    sx::audio::WaveIn& waveIn_;
    EditorHost& host_;
    std::function<std::tm()> localTime_;

    std::string fileName_;
    std::array<sx::audio::WaveHeader, kBufferCount> headers_ {};
    std::vector<std::vector<uint8_t>> buffers_;
    bool useLame_ = false;
    sx::codec::AcmStream acm_;
    LameStreamHandle lameStream_ = 0;
    uint32_t samplesPerChunk_ = 0;
    int channels_ = 2;
    bool writing_ = false;
    bool appending_ = false;
    SafeFile file_; // the recording, through the safe writer
    bool writeFailed_ = false;
    int64_t bytesInFile_ = 0;
    std::vector<uint8_t> writeBuffer_;
    int fill_ = 0;
    std::vector<uint8_t> encoded_;
    int pending_ = 0;
    int64_t samplesEncoded_ = 0;
    std::vector<int32_t> cues_;
};

} // namespace vantrim
