/*
 * Carries PCM from the wave input through one of two encoders into a write buffer and from there
 * to the file. RecordStart opens the encoder and the input, after which each RecordData message
 * feeds the meter and requeues its buffer. Only once RecordFileOpen has set writing_ does
 * RecordData also call Encode, whose output AppendEncoded collects and FlushWriteBuffer writes.
 * RecordStop closes input, encoder and file in that order, so that the encoder's last bytes still
 * reach the file.
 */
#include "mpegedit/app/recorder.h"

#include "mpegedit/app/editor_host.h"
#include "mpegedit/app/status_texts.h"
#include "mpegedit/audio_document.h"
#include "mpegedit/vantrim_settings.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrim {

using sx::audio::WaveHeader;

namespace {

// This is the default clock when the constructor gets no function; localtime_r fills the caller's
// own struct instead of a shared one.
std::tm LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm when {};
    localtime_r(&now, &when);
    return when;
}

} // namespace

Recorder::Recorder(mpegedit::AudioDocument& document, mpegedit::VantrimSettings& settings, LevelMeter& meter,
    LameEncLibrary& lame, sx::audio::WaveIn& waveIn, EditorHost& host, std::function<std::tm()> localTime)
    : document_(document)
    , settings_(settings)
    , meter_(meter)
    , lame_(lame)
    , waveIn_(waveIn)
    , host_(host)
    , localTime_(localTime ? std::move(localTime) : LocalNow)
    , writeBuffer_(kWriteBufferSize)
{
}

Recorder::~Recorder()
{
    // A recording still running is finished and its file committed here, so the input, meter,
    // library and host must outlive the recorder.
    RecordStop();
}

std::string Recorder::RecordFileName(const std::string& base, bool addDate, const std::tm& when)
{
    if (!addDate)
        return base + ".mp3";
    std::string name = base
        + Format("-%2d-%2d-%2d--%2d-%2d-%2d.mp3", when.tm_year + 1900, when.tm_mon + 1, when.tm_mday,
            when.tm_hour, when.tm_min, when.tm_sec);
    // The format pads single digits with blanks, so hour 7 arrives as " 7" and becomes "07".
    // Replacing starts after the base name, which keeps its own blanks.
    std::replace(name.begin() + static_cast<std::ptrdiff_t>(base.size()), name.end(), ' ', '0');
    return name;
}

bool Recorder::RecordStart(const TargetHandle& window)
{
    if (IsRecording())
        return false;
    // A fresh recording state.
    writing_ = false;
    fill_ = 0;
    pending_ = 0;
    cues_.clear();
    writeFailed_ = false;
    fileName_ = RecordFileName(settings_.file_savepath, settings_.rec_adddate != 0, localTime_());
    bytesInFile_ = 0;
    // When appending, the size of the existing file is reported from the start, before
    // RecordFileOpen has opened it.
    struct stat info { };
    if (settings_.rec_appenddata != 0 && ::stat(fileName_.c_str(), &info) == 0)
        bytesInFile_ = info.st_size;

    std::string errors;
    sx::audio::PcmFormat input;
    // It stays false when the LAME library fails to load, so the input is not opened without a
    // known format.
    bool haveInput = false; // the encoder settled the input format
    useLame_ = settings_.rec_encoder == 1;
    if (useLame_) {
        if (!lame_.Loaded() && !lame_.Load()) {
            errors += "lame_enc.dll load failed!\r\n";
            settings_.rec_encoder = 0;
        } else {
            channels_ = settings_.enc1_mode == 3 ? 1 : 2;
            input
                = { static_cast<uint16_t>(channels_), static_cast<uint32_t>(settings_.enc1_samplerate), 16 };
            haveInput = true;
            LameEncConfig config;
            // Fields not set below must be zero. Both rates are the same, so no resampling is
            // asked for, and the bitrate is passed in thousands: 128000 becomes 128.
            std::memset(&config, 0, sizeof config);
            config.kind = kLameConfigLame;
            config.format.lame.structVersion = 1;
            config.format.lame.structSize = sizeof(LameEncConfig);
            config.format.lame.sampleRate = static_cast<uint32_t>(settings_.enc1_samplerate);
            config.format.lame.resampleRate = static_cast<uint32_t>(settings_.enc1_samplerate);
            config.format.lame.mode = settings_.enc1_mode;
            config.format.lame.bitrate = static_cast<uint32_t>(settings_.enc1_bitrate / 1000);
            config.format.lame.original = 1;
            uint32_t outputSize = 0;
            const uint32_t rc = lame_.InitStream()(&config, &samplesPerChunk_, &outputSize, &lameStream_);
            if (rc != kLameOk) {
                errors += Format("beInitStream: %d\r\n", static_cast<int>(rc));
                lameStream_ = 0;
            } else {
                // The buffer takes the size the library asks for, but at least kEncoderOutputSize
                // bytes.
                encoded_.assign(std::max<size_t>(kEncoderOutputSize, outputSize), 0);
            }
        }
    } else {
        channels_ = settings_.enc0_mode == 1 ? 1 : 2;
        input = { static_cast<uint16_t>(settings_.enc0_mode),
            static_cast<uint32_t>(settings_.enc0_samplerate), 16 };
        haveInput = true;
        sx::codec::AcmFormat source
            = sx::codec::PcmFormatRecord(settings_.enc0_mode, settings_.enc0_samplerate);
        sx::codec::AcmFormat target = sx::codec::Mp3FormatRecord(
            settings_.enc0_mode, settings_.enc0_samplerate, settings_.enc0_bitrate);
        target.blockAlign = 0;
        target.flags = 2; // padding off
        target.blockSize = settings_.enc0_blocksize;
        // The formats are first only queried and then opened for real, so the message tells an
        // unsupported format from a failed opening.
        if (const int rc = acm_.Open(source, target, true); rc != sx::codec::kAcmOk)
            errors += Format("acmStreamOpen (Query): %d\r\n", rc);
        else if (const int init = acm_.Open(source, target); init != sx::codec::kAcmOk)
            errors += Format("acmStreamOpen (Init):  %d\r\n", init);
        encoded_.assign(kEncoderOutputSize, 0);
    }

    if (haveInput) {
        const int rc = waveIn_.Open(input, window);
        if (rc == sx::audio::kWaveErrBadFormat)
            errors += Format("waveInOpen (Query): %d\r\n", rc);
        else if (rc != sx::audio::kWaveOk)
            errors += Format("waveInOpen (Init): %d\r\n", rc);
    }

    bool started = false;
    if (errors.empty()) {
        // The chunk size counts 16-bit samples over all channels, hence two bytes each: 2304
        // samples need 4608 bytes. The lower bound of 2 keeps a buffer from being empty.
        const size_t size = useLame_ ? static_cast<size_t>(samplesPerChunk_) * 2 : kAcmBufferBytes;
        buffers_.assign(kBufferCount, std::vector<uint8_t>(std::max<size_t>(size, 2), 0));
        for (int i = 0; i < kBufferCount && errors.empty(); ++i) {
            WaveHeader& h = headers_[static_cast<size_t>(i)];
            h = WaveHeader {};
            h.data = buffers_[static_cast<size_t>(i)].data();
            h.bufferLength = static_cast<uint32_t>(buffers_[static_cast<size_t>(i)].size());
            // Each buffer is prepared before it is queued, and the loop ends at the first error,
            // so one fault gives one line of text.
            if (const int rc = waveIn_.Prepare(&h); rc != sx::audio::kWaveOk)
                errors += Format("waveInPrepareHeader: %d\r\n", rc);
            else if (const int added = waveIn_.AddBuffer(&h); added != sx::audio::kWaveOk)
                errors += Format("waveInAddBuffer: %d\r\n", added);
        }
        if (errors.empty())
            started = waveIn_.Start() == sx::audio::kWaveOk;
    }
    if (!errors.empty()) {
        host_.ShowMessage(errors, "Errors initializing record", MessageStyle::Warning);
        // RecordStop copes with a half-finished start: it closes only the parts that were opened.
        RecordStop();
        return false;
    }
    if (!started)
        RecordStop();
    return started;
}

bool Recorder::RecordFileOpen()
{
    if (writing_)
        return false; // already writing: the file and its byte count go on
    // The append setting is read when writing starts, while the file name was fixed in
    // RecordStart.
    appending_ = settings_.rec_appenddata != 0;
    SafeFileOptions options;
    options.append = appending_;
    options.keepWritten = true; // what was recorded is kept even after a write error
    if (!file_.Open(fileName_, options))
        return false;
    // An appended file already has a length, so byte counts and cues are measured from the start
    // of the whole file.
    bytesInFile_ = file_.Size();
    fill_ = 0;
    samplesEncoded_ = 0;
    document_.SetFileName(fileName_);
    // Set last, because from here on RecordData encodes; audio that arrived earlier has only moved
    // the meter.
    writing_ = true;
    return true;
}

void Recorder::RecordData(WPARAM serial, WaveHeader* header)
{
    // Messages from an earlier opening carry another serial; their headers may no longer have
    // buffers behind them.
    if (!IsRecording() || serial != waveIn_.Serial() || header == nullptr)
        return;
    waveIn_.Unprepare(header);
    const bool lame = useLame_;
    meter_.Update(std::span<const uint8_t>(header->data, header->bytesRecorded), lame ? 4 : 40,
        lame ? 30 : 10, channels_ == 1);
    if (writing_)
        Encode(header);
    waveIn_.Prepare(header);
    waveIn_.AddBuffer(header);
    // Buffers not queued after this one went back are still waiting for their message: with 29 of
    // 32 queued, 3 are pending.
    pending_ = std::clamp(kBufferCount - waveIn_.QueuedCount(), 0, kBufferCount);
}

void Recorder::Encode(WaveHeader* header)
{
    uint32_t n = 0;
    if (useLame_) {
        if (lameStream_ == 0)
            return;
        // The count is limited to one chunk and cut to whole sample groups, so 2303 stereo samples
        // become 2302.
        uint32_t samples = std::min(samplesPerChunk_, header->bytesRecorded / 2);
        samples -= samples % static_cast<uint32_t>(channels_);
        if (lame_.EncodeChunk()(
                lameStream_, samples, reinterpret_cast<const int16_t*>(header->data), encoded_.data(), &n)
            != kLameOk)
            n = 0;
        // Counted per channel, so 2304 stereo samples add 1152. A chunk that fails to encode is
        // counted too, although it adds no bytes.
        samplesEncoded_ += samples / static_cast<uint32_t>(channels_);
    } else {
        acm_.Convert(std::span<const uint8_t>(header->data, header->bytesRecorded), encoded_, n);
        // Two bytes per sample and channel: 20000 stereo bytes add 5000.
        samplesEncoded_ += header->bytesRecorded / (2 * static_cast<uint32_t>(channels_));
    }
    AppendEncoded(encoded_.data(), n);
}

void Recorder::AppendEncoded(const uint8_t* bytes, uint32_t count)
{
    while (count > 0) {
        // Data that would not fit causes a flush first: with 60000 bytes held, 2500 more write out
        // the 60000 and start again at 0. A block larger than the whole buffer is split over
        // several rounds.
        if (fill_ + static_cast<int64_t>(count) > kWriteBufferSize - 1)
            FlushWriteBuffer();
        const uint32_t take = std::min<uint32_t>(count, static_cast<uint32_t>(kWriteBufferSize - fill_));
        std::memcpy(writeBuffer_.data() + fill_, bytes, take);
        fill_ += static_cast<int>(take);
        bytes += take;
        count -= take;
    }
}

void Recorder::FlushWriteBuffer()
{
    if (file_.IsOpen() && fill_ > 0) {
        if (!file_.Write(writeBuffer_.data(), static_cast<size_t>(fill_)))
            writeFailed_ = true;
        bytesInFile_ = file_.Size();
    }
    // The buffer is emptied even if the write failed, so recording goes on; writeFailed_ keeps the
    // failure for CloseFile to show.
    fill_ = 0;
}

bool Recorder::AddCue()
{
    if (!writing_ || static_cast<int>(cues_.size()) >= kMaxCues)
        return false;
    // Bytes still in the write buffer count as well: 124000 in the file and 500 held put the cue
    // at 124500. A second cue is refused until more encoded bytes have arrived, which keeps the
    // list strictly rising.
    const int64_t at = bytesInFile_ + fill_;
    if (!cues_.empty() && at <= cues_.back())
        return false;
    cues_.push_back(static_cast<int32_t>(std::min<int64_t>(at, INT32_MAX)));
    return true;
}

void Recorder::CloseEncoder()
{
    if (lameStream_ != 0) {
        uint32_t n = 0;
        // Deinit hands out the frames the encoder still holds, which are appended only while
        // writing. The stream is closed whether or not that worked.
        if (lame_.DeinitStream()(lameStream_, encoded_.data(), &n) == kLameOk && writing_)
            AppendEncoded(encoded_.data(), n);
        lame_.CloseStream()(lameStream_);
        lameStream_ = 0;
    }
    // The system encoder's last frames too, so the end of a recording is kept.
    if (acm_.IsOpen() && writing_) {
        // Starting n at 1 enters the loop; Finish is repeated until it delivers no more bytes.
        for (uint32_t n = 1; n > 0;) {
            acm_.Finish(encoded_, n);
            AppendEncoded(encoded_.data(), n);
        }
    }
    acm_.Close();
}

void Recorder::CloseFile()
{
    if (!file_.IsOpen())
        return;
    // The rest of the buffer must be written before the commit. A failed commit is reported in the
    // same way as a failed write.
    FlushWriteBuffer();
    if (!file_.Commit())
        writeFailed_ = true;
    if (writeFailed_)
        host_.ShowMessage(WithReason("Error writing file:\r\n" + fileName_, file_.Reason()), "Vantrim",
            MessageStyle::Warning);
}

void Recorder::RecordStop()
{
    if (IsRecording()) {
        waveIn_.Reset();
        for (WaveHeader& h : headers_)
            waveIn_.Unprepare(&h);
        waveIn_.Close();
        // The buffers are released only after the input that was filling them has closed.
        buffers_.clear();
        headers_ = {};
    }
    // This must come before writing_ is cleared, since CloseEncoder drops the last frames when not
    // writing. The cues and the file name are kept for reading until the next RecordStart.
    CloseEncoder();
    if (writing_)
        CloseFile();
    writing_ = false;
    pending_ = 0;
    meter_.Clear();
}

} // namespace vantrim
