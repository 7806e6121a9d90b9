// The private window messages the MIDI host exchanges with the main frame and
// the views (all WM_APP-based).
#pragma once

#include "platform/core/messages.h"

inline constexpr UINT WM_SX_OPENSCORE = 0x8000; // wParam 6, lParam the new Score* (sent)
inline constexpr UINT WM_SX_PROGRESS = 0x8001; // lParam an IMPORTPROGRESS*; reply: cancel (sent)
inline constexpr UINT WM_SX_IMPORTDONE = 0x8002; // lParam the CImportModule* (posted)
inline constexpr UINT WM_SX_UNCERTAINTIES = 0x8003; // lParam the CImportModule* (sent)
