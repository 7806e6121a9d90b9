/*
 * Guards a header's flag bits around queueing: it must be prepared before CheckQueueable passes it
 * and cannot be unprepared while in the queue; the header functions take no lock, so callers
 * sharing a header must serialise them.
 */
#include "platform/audio/internal/wave_util.h"

#include <atomic>

namespace sx::audio::internal {

uint32_t NextWaveSerial()
{
    static std::atomic<uint32_t> next { 1 };
    uint32_t serial = next.fetch_add(1);
    // Zero comes up when the counter wraps past 4294967295; the second fetch takes a later number.
    if (serial == 0)
        serial = next.fetch_add(1);
    return serial;
}

int PrepareHeader(WaveHeader* header)
{
    if (header == nullptr || header->data == nullptr || header->bufferLength == 0)
        return kWaveErrInvalParam;
    header->flags |= kWhdrPrepared;
    return kWaveOk;
}

int UnprepareHeader(WaveHeader* header)
{
    if (header == nullptr)
        return kWaveErrInvalParam;
    if ((header->flags & kWhdrInQueue) != 0)
        return kWaveErrStillPlaying;
    header->flags &= ~kWhdrPrepared;
    return kWaveOk;
}

int CheckQueueable(const WaveHeader* header)
{
    if (header == nullptr || header->data == nullptr || header->bufferLength == 0)
        return kWaveErrInvalParam;
    if ((header->flags & kWhdrPrepared) == 0 || (header->flags & kWhdrInQueue) != 0)
        return kWaveErrUnprepared;
    return kWaveOk;
}

} // namespace sx::audio::internal
