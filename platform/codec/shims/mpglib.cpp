// The by-name decoder library over the codec service's MPEG audio decoder.
#include "platform/codec/shims/mpglib.h"

#include "platform/codec/mpeg_decoder.h"
#include "platform/core/export.h"

#include <mutex>
#include <new>
#include <set>
#include <span>

namespace {

constexpr uint32_t kMagic = 0x4D50474C; // "MPGL"

// Decoders given out and not yet freed: a state is checked here before its
// pointer is followed, so storage that was never prepared (or was freed) is
// refused instead of used.
std::mutex& Lock()
{
    static std::mutex mutex;
    return mutex;
}

std::set<sx::codec::MpegDecoder*>& Decoders()
{
    static std::set<sx::codec::MpegDecoder*> decoders;
    return decoders;
}

sx::codec::MpegDecoder* Find(const MpglibState* state)
{
    if (state == nullptr || state->magic != kMagic)
        return nullptr;
    auto* decoder = static_cast<sx::codec::MpegDecoder*>(state->decoder);
    std::lock_guard lock(Lock());
    return Decoders().count(decoder) != 0 ? decoder : nullptr;
}

} // namespace

extern "C" {

// The state's storage may hold anything when it is prepared: nothing in it is
// read. Preparing a state that is still prepared loses its decoder (call
// _ExitMP3 first).
SX_EXPORT int _InitMP3(MpglibState* state)
{
    if (state == nullptr)
        return 0;
    *state = MpglibState {};
    auto* decoder = new (std::nothrow) sx::codec::MpegDecoder;
    if (decoder == nullptr || !decoder->Open()) {
        delete decoder;
        return 0;
    }
    {
        std::lock_guard lock(Lock());
        Decoders().insert(decoder);
    }
    state->decoder = decoder;
    state->magic = kMagic;
    return 1;
}

SX_EXPORT void _ExitMP3(MpglibState* state)
{
    sx::codec::MpegDecoder* decoder = Find(state);
    if (decoder == nullptr)
        return;
    {
        std::lock_guard lock(Lock());
        Decoders().erase(decoder);
    }
    delete decoder;
    *state = MpglibState {};
}

SX_EXPORT int _decodeMP3(MpglibState* state, const uint8_t* input, int inputBytes, uint8_t* output,
    int outputCapacity, int* produced)
{
    if (produced != nullptr)
        *produced = 0;
    sx::codec::MpegDecoder* decoder = Find(state);
    if (decoder == nullptr || produced == nullptr || inputBytes < 0 || outputCapacity < 0
        || (input == nullptr && inputBytes > 0) || (output == nullptr && outputCapacity > 0))
        return kMpglibError;
    if (inputBytes > 0 && !decoder->Feed(std::span<const uint8_t>(input, static_cast<size_t>(inputBytes))))
        return kMpglibError;
    if (outputCapacity == 0)
        return kMpglibNeedMore;
    size_t written = 0;
    const auto status
        = decoder->Decode(std::span<uint8_t>(output, static_cast<size_t>(outputCapacity)), written);
    *produced = static_cast<int>(written);
    switch (status) {
    case sx::codec::MpegDecoder::Status::Frame:
        return kMpglibOk;
    case sx::codec::MpegDecoder::Status::NeedMore:
        return kMpglibNeedMore;
    case sx::codec::MpegDecoder::Status::Error:
        break;
    }
    return kMpglibError;
}

} // extern "C"
