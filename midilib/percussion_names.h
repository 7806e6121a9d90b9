// Names of the General MIDI percussion keys 27 to 87, as the notation editor
// shows them. Thread-safe.
#pragma once

#include "platform/core/export.h"

#include <string>

// The lowest named key (27) in the low 16 bits and the highest (87) in the high 16 bits.
SX_EXTERN_C SX_EXPORT unsigned UntunedPercussionRange();

// The name of percussion key `key`; the empty string outside 27 to 87.
SX_EXTERN_C SX_EXPORT std::string UntunedPercussionName(int key);
