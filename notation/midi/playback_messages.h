// The playback messages a score view receives: the frame's stop request and
// the MIDI library's end of playback (both WM_APP-based).
#pragma once

#include "platform/core/messages.h"

inline constexpr UINT WM_SX_STOPPLAY = 0x8004;
inline constexpr UINT WM_SX_PLAYDONE = 0x8008;
