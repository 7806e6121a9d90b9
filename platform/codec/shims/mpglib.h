// The by-name decoder library (libmpglib.so): its state record, result codes
// and the three entry points, as a program that loads it by name declares
// them.
#pragma once

#include <cstdint>

extern "C" {

// Results of _decodeMP3.
constexpr int kMpglibError = -1; // corrupt input: _ExitMP3 and _InitMP3 make the state usable again
constexpr int kMpglibOk = 0; // PCM was produced
constexpr int kMpglibNeedMore = 1; // feed more input

// The decoder state. The program provides the storage (any alignment a
// pointer needs); _InitMP3 fills it, _ExitMP3 frees what it holds.
struct MpglibState {
    void* decoder;
    uint32_t magic;
    uint8_t reserved[64 - sizeof(void*) - sizeof(uint32_t)];
};
static_assert(sizeof(MpglibState) == 64, "the state record is 64 bytes");

// Prepares `state` for a new stream. Non-zero on success.
using InitMp3Fn = int (*)(MpglibState* state);
// Frees what `state` holds; it may then be prepared again.
using ExitMp3Fn = void (*)(MpglibState* state);
// Adds `inputBytes` of `input` (may be null with 0) and writes decoded 16-bit
// PCM (the stream's channels, interleaved) to `output`, at most
// `outputCapacity` bytes; `produced` receives the bytes written. A call with
// input decodes one frame; further calls without input hand out the frames
// that remain. A frame larger than the space left is handed out over several
// calls. Returns kMpglibOk, kMpglibNeedMore (also when the output has no
// space) or kMpglibError.
using DecodeMp3Fn = int (*)(MpglibState* state, const uint8_t* input, int inputBytes, uint8_t* output,
    int outputCapacity, int* produced);

} // extern "C"
