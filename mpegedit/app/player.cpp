/*
 * Passes a fixed set of buffers round between the document and the wave output. PlayStart opens a
 * decoder and the output, then primes each buffer by handing it to PlayBufferDone, the same method
 * that later answers the output's messages. That method has DecodeBuffer fill the buffer with PCM
 * and writes it out again. The document's position is therefore the read position and runs ahead
 * of playedPosition_, which comes from the stamp in each finished header. PlayStop takes
 * everything down and moves the document back to what was heard.
 */
#include "mpegedit/app/player.h"

#include "mpegedit/app/editor_host.h"
#include "mpegedit/app/status_texts.h"
#include "mpegedit/audio_document.h"
#include "mpegedit/vantrim_settings.h"

#include <algorithm>
#include <cstring>

namespace vantrim {

using sx::audio::WaveHeader;

namespace {

// The codes of a failed stream opening as the message shows them.
int MappedAcmError(int code)
{
    // Codes without a case pass through unchanged, so 512 is shown as 1 but 8 stays 8.
    switch (code) {
    case 512:
        return 1;
    case 10:
        return 2;
    case 5:
        return 3;
    case 11:
        return 4;
    case 7:
        return 5;
    default:
        return code;
    }
}

} // namespace

Player::Player(mpegedit::AudioDocument& document, mpegedit::VantrimSettings& settings, LevelMeter& meter,
    MpglibLibrary& mpglib, sx::audio::WaveOut& waveOut, EditorHost& host)
    : document_(document)
    , settings_(settings)
    , meter_(meter)
    , mpglib_(mpglib)
    , waveOut_(waveOut)
    , host_(host)
{
}

Player::~Player()
{
    // The stop still uses the document, the meter and the wave output, so these must outlive the
    // player.
    PlayStop();
}

bool Player::OpenDecoder(std::string& message)
{
    const mpegedit::FrameHeader& header = document_.Header();
    // PlayStart's cleanup and PlayStop choose the decoder to close by this flag, so it is set only
    // after Init has succeeded.
    useMpglib_ = false;
    if (settings_.use_mpglib != 0) {
        if (!mpglib_.Loaded() && !mpglib_.Load()) {
            message = "Error loading \"mpglib.dll\". Switched to ACM, try Play again.";
            settings_.use_mpglib = 0;
        } else if (mpglib_.Init()(&mpglibState_) == 0) {
            message = "Error initializing mpglib. Switched to ACM, try Play again.";
            settings_.use_mpglib = 0;
        } else {
            useMpglib_ = true;
        }
        return message.empty();
    }
    if (header.layer != 3) {
        message = "Layer II only supported with mpglib.dll v0.92 or higher\n(can be found at Vantrim's "
                  "homepage).";
        return false;
    }
    // The stream's format as the compression manager describes MPEG Layer-3.
    sx::codec::AcmFormat source = sx::codec::Mp3FormatRecord(
        mono_ ? 1 : 2, header.sampleRate, static_cast<int>(header.bitrate) * 1000);
    // These fields replace what the format record filled in; the block size becomes the frame
    // length of this stream's header.
    source.blockAlign = 0;
    source.flags = 0;
    source.blockSize = header.frameLength;
    const sx::codec::AcmFormat target = sx::codec::PcmFormatRecord(source.channels, header.sampleRate);
    if (const int rc = acm_.Open(source, target); rc != sx::codec::kAcmOk) {
        message = Format(
            "Error opening ACM Codec (%d). Try using mpglib.dll\n(can be found at Vantrim's homepage).",
            MappedAcmError(rc));
        return false;
    }
    uint32_t sourceSize = 0;
    // The query serves as a check of the new stream. On failure the stream is closed here, because
    // the caller closes a decoder only when this method returned true.
    if (acm_.SourceSize(static_cast<uint32_t>(bufferSize_), sourceSize) != sx::codec::kAcmOk) {
        message = "ACM stream size error.";
        acm_.Close();
        return false;
    }
    return true;
}

bool Player::PlayStart(const TargetHandle& window)
{
    if (waveOut_.IsOpen())
        return false;
    document_.ResetSyncErrors();
    // A setting below 1 counts as 1. With a setting of 8 each buffer holds 8 * 5000 = 40000 bytes.
    bufferSize_ = std::max<int>(1, settings_.bufferswitch) * kBytesPerFrameSlot;

    if (document_.PlayMode() > mpegedit::AudioDocument::kPlayNormal) {
        // The setup falls back to normal mode when the selection does not suit the preview; the
        // start is then refused instead of playing on from the position.
        PlayRangeSetup();
        if (document_.PlayMode() == mpegedit::AudioDocument::kPlayNormal)
            return false;
    }
    if (!document_.Header().IsValid())
        return false;

    // The headers keep raw pointers into these vectors, so they must not be resized while the
    // output is open.
    buffers_.assign(kBufferCount, std::vector<uint8_t>(static_cast<size_t>(bufferSize_), 0));
    headers_ = {};
    mono_ = document_.Header().IsMono();

    std::string message;
    bool decoderOpen = OpenDecoder(message);
    if (message.empty()) {
        const sx::audio::PcmFormat format { static_cast<uint16_t>(mono_ ? 1 : 2),
            document_.Header().sampleRate, 16 };
        if (waveOut_.Open(format, window) != sx::audio::kWaveOk)
            message = "Error opening Wave Device.";
    }
    if (!message.empty()) {
        host_.ShowMessage(message, "Vantrim", MessageStyle::Plain);
        waveOut_.Close();
        if (decoderOpen) {
            if (useMpglib_)
                mpglib_.Exit()(&mpglibState_);
            acm_.Close();
        }
        FreeBuffers();
        document_.SetPlayMode(mpegedit::AudioDocument::kPlayNormal);
        document_.SetPlaying(false);
        return false;
    }

    // Priming moves both the document's position and playedPosition_, so the starting point is
    // saved first.
    const int32_t start = document_.Position();
    for (int i = 0; i < kBufferCount && waveOut_.IsOpen(); ++i) {
        WaveHeader& h = headers_[static_cast<size_t>(i)];
        h = WaveHeader {};
        h.data = buffers_[static_cast<size_t>(i)].data();
        h.bufferLength = static_cast<uint32_t>(bufferSize_);
        h.loops = 1;
        h.user = document_.Position();
        // Each empty buffer is treated as one just played, which fills and queues it.
        // PlayBufferDone may also stop playback here, hence the checks that the output is still
        // open.
        PlayBufferDone(waveOut_.Serial(), &h);
    }
    if (!waveOut_.IsOpen())
        return false;
    // No buffer has been played yet: the played position is where playback starts.
    playedPosition_ = start;
    document_.SetPlaying(true);
    return true;
}

void Player::PlayBufferDone(WPARAM serial, WaveHeader* header)
{
    // The serial must be tested before the header is touched: a late message can refer to a buffer
    // that PlayStop has already released.
    if (!waveOut_.IsOpen() || serial != waveOut_.Serial() || header == nullptr)
        return;
    // The stamp is the read position after this buffer was filled, so it marks where the audio
    // just heard ends.
    playedPosition_ = static_cast<int32_t>(header->user);
    waveOut_.Unprepare(header);
    meter_.Update(std::span<const uint8_t>(header->data, header->bufferLength),
        std::max<int>(1, settings_.bufferswitch) * 5, 80 / std::max<int>(1, settings_.bufferswitch), mono_);

    const int mode = document_.PlayMode();
    // The comparison uses the played position, not the read position, so buffers already queued
    // are heard before the preview ends.
    if (mode > mpegedit::AudioDocument::kPlayNormal && playedPosition_ >= rangeEnd_) {
        PlayStop();
        document_.SetPlaying(false);
        return;
    }
    // Once reading is more than 70 frames into a selection longer than 140, it jumps to 70 frames
    // before the end. With 417-byte frames and a selection from 100000 to 200000, passing 129190
    // makes it continue near 170810. The mode change lets this happen only once; shorter
    // selections play straight through.
    if (mode == mpegedit::AudioDocument::kPlaySelectionEnds) {
        const auto& selection = document_.Edits().Selection();
        const int64_t frame = document_.Header().frameLength;
        if (selection.end - selection.start > 140 * frame
            && document_.Position() - selection.start > 70 * frame) {
            const int32_t found = document_.FrameSyncFind(static_cast<int32_t>(selection.end - 70 * frame));
            if (found >= 0)
                document_.SetPosition(found);
            document_.SetPlayMode(mpegedit::AudioDocument::kPlaySelectionSecondEnd);
        }
    }
    if (playedPosition_ >= document_.AudioEnd()) {
        PlayStop();
        document_.SetPlaying(false);
        return;
    }
    const int bytes = DecodeBuffer(header->data, bufferSize_);
    if (bytes > 0) {
        header->bufferLength = static_cast<uint32_t>(bytes);
    } else {
        // Half a buffer of silence is queued when nothing was decoded, so that another done
        // message follows and the end tests above run again.
        header->bufferLength = static_cast<uint32_t>(bufferSize_ / 2);
        std::memset(header->data, 0, header->bufferLength);
    }
    // The stamp has to follow DecodeBuffer, which moves the document's position past the frames it
    // took.
    header->user = document_.Position();
    waveOut_.Prepare(header);
    waveOut_.Write(header);
}

void Player::PlayRangeSetup()
{
    const auto& selection = document_.Edits().Selection();
    if (selection.start < 0) {
        document_.SetPlayMode(mpegedit::AudioDocument::kPlayNormal);
        return;
    }
    returnPosition_ = document_.Position();
    const int64_t frame = document_.Header().frameLength;
    if (document_.PlayMode() == mpegedit::AudioDocument::kPlayAroundSelection) {
        // The preview starts 70 frames early, but not before the first frame, and at a frame found
        // by the sync search. With 417-byte frames and a selection from 100000 to 200000, the
        // search starts at 70810 and rangeEnd_ is 229190.
        const int64_t from = std::max<int64_t>(selection.start - 70 * frame, document_.FirstFrame());
        const int32_t found = document_.FrameSyncFind(static_cast<int32_t>(from));
        document_.SetPosition(found >= 0 ? found : document_.FirstFrame());
        rangeEnd_ = static_cast<int32_t>(std::min<int64_t>(selection.end + 70 * frame, INT32_MAX));
    } else if (document_.PlayMode() == mpegedit::AudioDocument::kPlaySelectionEnds) {
        // A selection of 20 frames or fewer has no separate ends worth playing, so the mode
        // returns to normal and PlayStart gives up.
        if (selection.start + 20 * frame < selection.end) {
            document_.SetPosition(selection.start);
            rangeEnd_ = selection.end;
        } else {
            document_.SetPlayMode(mpegedit::AudioDocument::kPlayNormal);
        }
    }
}

int32_t Player::CurrentPos() const
{
    return waveOut_.IsOpen() ? playedPosition_ : document_.Position();
}

void Player::FreeBuffers()
{
    // The headers point into the buffers, so both are emptied together, and only after the output
    // has been closed.
    buffers_.clear();
    headers_ = {};
}

void Player::PlayStop()
{
    if (waveOut_.IsOpen()) {
        // The played position must be read before the output closes, since CurrentPos answers with
        // the document's read-ahead position afterwards.
        const int32_t played = CurrentPos();
        const int32_t found = document_.FrameSyncFind(played);
        document_.SetPosition(found >= 0 ? found : played);
        waveOut_.Reset();
        for (WaveHeader& h : headers_)
            waveOut_.Unprepare(&h);
        waveOut_.Close();
        FreeBuffers();
        if (useMpglib_) {
            // Unload clears the function pointers, so Exit can be called only while the library is
            // still loaded.
            if (mpglib_.Loaded())
                mpglib_.Exit()(&mpglibState_);
        } else {
            acm_.Close();
        }
        // The position was moved to a frame start and may lie a little short of the range end, so
        // six frames of slack count as finished: with 417-byte frames and an end of 229190,
        // anything from 226688 on. A preview stopped earlier stays where it was. This test needs
        // the mode that is reset below.
        const int64_t frame = document_.Header().frameLength;
        if (document_.PlayMode() > mpegedit::AudioDocument::kPlayNormal
            && document_.Position() + 6 * frame >= rangeEnd_)
            document_.SetPosition(returnPosition_); // the preview ran out by itself
    }
    document_.SetPlayMode(mpegedit::AudioDocument::kPlayNormal);
    meter_.Clear();
}

int Player::DecodeBuffer(uint8_t* pcm, int capacity)
{
    int32_t position = document_.Position();
    int32_t bytes = 0;
    // A fill may copy nothing yet move the position on, and then the loop tries again from there.
    // If the position did not move either, it is set to the audio end, or the loop would never
    // finish.
    while (bytes == 0 && position < document_.AudioEnd()) {
        int region = mpegedit::AudioDocument::kNoRegion;
        const int32_t before = position;
        bytes = document_.FrameBufferFill(std::max<int>(1, settings_.bufferswitch), position, &region);
        if (region != mpegedit::AudioDocument::kNoRegion && settings_.autoselect != 0)
            document_.Edits().SetActive(region);
        if (bytes == 0 && position <= before)
            position = document_.AudioEnd(); // nothing more can be copied
    }
    // The position is stored before decoding, so frames that fail to decode are not read again by
    // the next call.
    document_.SetPosition(position);
    if (bytes <= 0 || capacity <= 0)
        return 0;

    const uint8_t* frames = document_.FrameBuffer().data();
    if (useMpglib_) {
        int n = 0;
        // The first call hands over all the frames; the calls with null input then draw out the
        // remaining PCM, each appending after `total`, until the decoder has no more or `pcm` is
        // full.
        mpglib_.Decode()(&mpglibState_, frames, bytes, pcm, capacity, &n);
        int total = std::max(n, 0);
        int answer = 0;
        do {
            n = 0;
            answer = mpglib_.Decode()(&mpglibState_, nullptr, 0, pcm + total, capacity - total, &n);
            total += std::max(n, 0);
        } while (answer == kMpglibOk && total < capacity);
        // After an error the decoder state is rebuilt and reading resumes at the next frame found.
        // PCM decoded before the error is still returned.
        if (answer == kMpglibError) {
            const int32_t found = document_.FrameSyncFind(document_.Position());
            if (found >= 0)
                document_.SetPosition(found);
            mpglib_.Exit()(&mpglibState_);
            mpglib_.Init()(&mpglibState_);
        }
        return total;
    }
    uint32_t used = 0;
    acm_.Convert(std::span<const uint8_t>(frames, static_cast<size_t>(bytes)),
        std::span<uint8_t>(pcm, static_cast<size_t>(capacity)), used);
    return static_cast<int>(used);
}

} // namespace vantrim
