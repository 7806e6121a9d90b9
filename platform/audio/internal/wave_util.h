// Helpers the wave back ends share: serial numbers of openings and the header
// bookkeeping of Prepare / Unprepare.
#pragma once

#include "platform/audio/wave_types.h"

#include <cstdint>

namespace sx::audio::internal {

// A new serial number for a device opening (never 0). Thread-safe.
uint32_t NextWaveSerial();

// Marks a header prepared; kWaveErrInvalParam for null, no data or no length.
int PrepareHeader(WaveHeader* header);
// Clears the prepared flag; kWaveErrStillPlaying while queued.
int UnprepareHeader(WaveHeader* header);
// Checks a header before it is queued: kWaveOk, kWaveErrInvalParam or
// kWaveErrUnprepared (also for a header that is already queued).
int CheckQueueable(const WaveHeader* header);

} // namespace sx::audio::internal
