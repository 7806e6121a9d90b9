// Message numbers and the parameter types of window messages.
//
// A message is a number with two parameters and a result, as the programs
// exchange them between their windows and threads. WPARAM, LPARAM and LRESULT
// are wide enough to carry a pointer on both sides of the exchange.
#pragma once

#include "platform/core/geometry.h"

#include <cstdint>

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;

// Timer tick of a window timer; WPARAM is the timer id.
constexpr UINT WM_TIMER = 0x0113;
// Data handed over by another instance of a program (see ui's single-instance support).
constexpr UINT WM_COPYDATA = 0x004A;
// First number of a window class's private messages.
constexpr UINT WM_USER = 0x0400;
// First number of an application's private messages (the programs' WM_SX_* messages).
constexpr UINT WM_APP = 0x8000;

// Packing helpers as the programs use them for two 16-bit values in one parameter.
constexpr WORD LOWORD(std::uintptr_t v)
{
    return static_cast<WORD>(v & 0xFFFF);
}
