// The movement and seek flags word taken by every move, seek and walk of the
// cursors, and the strand code that stands for every strand. Pure constants
// and functions; thread-safe.
#pragma once

#include <cstdint>

// Low bits read by the seeks.
inline constexpr int MoveInclusive = 0x0001; // the current cell is tested first
inline constexpr int MoveStepFirst = 0x0002; // step off the current cell before testing
inline constexpr int MoveStopMainBarline = 0x0004; // stop at a main bar line
inline constexpr int MoveStopExtraBarline = 0x0008; // stop at an extra bar line
inline constexpr int MoveStopBreakBarline = 0x0010; // stop at a bar line with a line or page break
inline constexpr int MoveBarlineClasses = 0x001C; // the three bar-line classes together
// Direction: exactly one of the two.
inline constexpr int MoveBackward = 0x0100;
inline constexpr int MoveForward = 0x0200;
inline constexpr int MoveDirectionMask = 0x0300;
inline constexpr int MoveStopAtTimeStep = 0x0800; // stop where the next step reaches a new position
// Score cursor only: move the current strand alone (both bits), or the
// strands of the current stave.
inline constexpr int MoveCurrentStrandOnly = 0x2000;
inline constexpr int MoveFilteredStrands = 0x4000;
inline constexpr int MoveOneStrandMask = 0x6000;

// The strand code that means every strand where a strand index is expected.
inline constexpr int kAllStrands = 71;

// The direction bits (flags AND 0x300).
inline constexpr int MoveFlagsDirection(int flags)
{
    return flags & MoveDirectionMask;
}
// The bar-line classes (flags AND 0xFF AND 0x1C).
inline constexpr int MoveFlagsBarlineClasses(int flags)
{
    return flags & 0xFF & MoveBarlineClasses;
}
// The flags with the test bits replaced by "step first": (flags AND NOT 3) OR 2.
inline constexpr int SeekModeStepFirst(int flags)
{
    return (flags & ~3) | MoveStepFirst;
}
// True when neither 0x2000 nor 0x4000 is set: every strand follows a move.
inline constexpr bool MoveFlagsAllStrands(int flags)
{
    return (flags & MoveOneStrandMask) == 0;
}
// True when the backward bit 0x100 is clear.
inline constexpr bool MoveFlagsForward(int flags)
{
    return (flags & MoveBackward) == 0;
}
