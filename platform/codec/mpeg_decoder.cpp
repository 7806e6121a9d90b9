/*
 * Feeds bytes to a libmpg123 handle and hands out its decoded frames as 16-bit PCM. Open fixes the
 * accepted output formats, Feed adds input, and Decode copies one frame at a time into pending_,
 * from which callers take as much as they have room for. DecodeAvailable repeats Decode until the
 * room is full, the input runs short or the stream breaks. pendingAt_ marks how much of pending_
 * is already handed out, and a new frame is decoded only when nothing is left there.
 */
#include "platform/codec/mpeg_decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace sx::codec {

namespace {

mpg123_handle* H(void* handle)
{
    return static_cast<mpg123_handle*>(handle);
}

void InitLibrary()
{
    // Several decoders may open at once on different threads; the flag lets one of them initialise
    // the library while the others wait.
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

} // namespace

MpegDecoder::MpegDecoder() = default;

MpegDecoder::~MpegDecoder()
{
    Close();
}

bool MpegDecoder::Open(int sampleRate, int channels)
{
    Close();
    InitLibrary();
    int error = 0;
    mpg123_handle* h = mpg123_new(nullptr, &error);
    if (h == nullptr)
        return false;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_IGNORE_INFOFRAME, 0);
    // Gapless decoding is on by default in libmpg123 and would cut samples at the ends of a
    // stream, so it has to be removed explicitly.
    mpg123_param(h, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    // Clears the list of accepted output formats. What is added below is then all that libmpg123
    // may produce, which makes it convert when a fixed format was asked for.
    mpg123_format_none(h);
    bool ok = false;
    if (sampleRate > 0 && channels > 0) {
        ok = mpg123_format(h, sampleRate, channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_SIGNED_16)
            == MPG123_OK;
    } else {
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        // One accepted rate is enough for success. The call stands left of `|| ok` so that it runs
        // for each rate; the other way round, the loop would stop registering rates after the
        // first success.
        for (size_t i = 0; i < count; ++i)
            ok = mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16) == MPG123_OK
                || ok;
    }
    if (!ok || mpg123_open_feed(h) != MPG123_OK) {
        // handle_ does not own the new handle yet, so it is freed here.
        mpg123_delete(h);
        return false;
    }
    handle_ = h;
    sampleRate_ = sampleRate > 0 ? sampleRate : 0;
    channels_ = channels > 0 ? channels : 0;
    pending_.clear();
    pendingAt_ = 0;
    return true;
}

void MpegDecoder::Close()
{
    if (handle_ != nullptr)
        mpg123_delete(H(handle_));
    handle_ = nullptr;
    pending_.clear();
    pendingAt_ = 0;
}

bool MpegDecoder::Feed(std::span<const uint8_t> bytes)
{
    if (handle_ == nullptr)
        return false;
    // No input is not an error: a caller may feed nothing just to fetch more output.
    if (bytes.empty())
        return true;
    return mpg123_feed(H(handle_), bytes.data(), bytes.size()) == MPG123_OK;
}

MpegDecoder::Status MpegDecoder::Decode(std::span<uint8_t> out, size_t& written)
{
    written = 0;
    if (handle_ == nullptr)
        return Status::Error;
    if (PendingBytes() == 0) {
        pending_.clear();
        pendingAt_ = 0;
        // A new format or an empty frame hands out nothing; a few of them in
        // a row are normal, a long run is a stream that only loops.
        for (int tries = 0; tries < 64; ++tries) {
            off_t frameNumber = 0;
            unsigned char* audio = nullptr;
            size_t bytes = 0;
            const int rc = mpg123_decode_frame(H(handle_), &frameNumber, &audio, &bytes);
            if (rc == MPG123_NEW_FORMAT) {
                long rate = 0;
                int channels = 0;
                int encoding = 0;
                // This result announces a format and carries no audio. The format is noted for
                // SampleRate() and Channels(), and the next try fetches the samples.
                if (mpg123_getformat(H(handle_), &rate, &channels, &encoding) == MPG123_OK) {
                    sampleRate_ = static_cast<int>(rate);
                    channels_ = channels;
                }
                continue;
            }
            if (rc == MPG123_NEED_MORE || rc == MPG123_DONE)
                return Status::NeedMore;
            if (rc != MPG123_OK)
                return Status::Error;
            if (bytes == 0 || audio == nullptr)
                continue;
            // The audio belongs to libmpg123 and lasts only until its next decoding call, so it is
            // copied.
            pending_.assign(audio, audio + bytes);
            break;
        }
        // Reached without audio only after 64 fruitless tries, which is reported like missing
        // input.
        if (pending_.empty())
            return Status::NeedMore;
    }
    // A 4608-byte frame read with 2000 bytes of room comes out as 2000, 2000 and 608 bytes. An
    // empty `out` gives Frame with 0 written, which is why DecodeAvailable also stops at n == 0.
    const size_t take = std::min(out.size(), PendingBytes());
    if (take > 0)
        std::memcpy(out.data(), pending_.data() + pendingAt_, take);
    pendingAt_ += take;
    written = take;
    return Status::Frame;
}

size_t MpegDecoder::DecodeAvailable(std::span<uint8_t> out, bool& error)
{
    error = false;
    size_t total = 0;
    while (total < out.size()) {
        size_t n = 0;
        const Status status = Decode(out.subspan(total), n);
        if (status == Status::Error) {
            // The PCM decoded before the break still counts in the returned total.
            error = true;
            break;
        }
        if (status == Status::NeedMore || n == 0)
            break;
        total += n;
    }
    return total;
}

} // namespace sx::codec
