// Window messages of the notation program's shell: the framework messages
// it posts to itself and the program's private messages (WM_SX_*), which
// workers, the MIDI input and the metronome send to the main frame and the
// views.
#pragma once

#include "notation/midi/host_messages.h" // WM_SX_OPENSCORE, WM_SX_PROGRESS, WM_SX_IMPORTDONE, WM_SX_UNCERTAINTIES
#include "notation/midi/metronome.h" // WM_SX_METROBEAT, WM_SX_MIDISHORT (a short message, program in the top byte)
#include "notation/midi/midi_in_out.h" // WM_SX_MIDICHORD (the MIDI keys of a played chord)
#include "notation/midi/playback_messages.h" // WM_SX_STOPPLAY, WM_SX_PLAYDONE
#include "platform/core/messages.h"

inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_COMMAND = 0x0111; // wParam: command id in the low word

inline constexpr UINT WM_SX_EDITKEY = 0x800D;
inline constexpr UINT WM_SX_EDITCOLOUR = 0x800E;

// The frame's window timers.
inline constexpr UINT_PTR kSplashTimer = 2;
inline constexpr UINT_PTR kAutoSaveTimer = 5;
inline constexpr UINT kSplashMs = 3000;
inline constexpr UINT kAutoSaveMs = 60000;
