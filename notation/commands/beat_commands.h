// Insert beat (33140) and Delete beat (33141): a rest of the entry note's
// value opens at the caret, or the time of the item at the caret goes, and
// the music after it moves later or earlier across the bar lines (which keep
// their times), re-notated where it now crosses a bar line or beat (each
// piece tied from the one before). The user first chooses, through a chooser the view passes (the
// "Scope of command" dialog), which strands (0x2000 the current strand, 0x4000
// the current stave, 0 all strands) and how far (2 the current bar, 1 to the
// next key or time change, 0 to the end of the piece) the shift reaches.
//
// Plain C++ over the score core; user-interface thread.
#pragma once

#include "notation/commands/edit_executor.h"
#include "notation/model/edit_result.h"
#include "notation/model/note.h"

#include <cstdint>
#include <functional>

class EditView;

inline constexpr int kMessageBeatInMultiplet = 15053;
inline constexpr int kMessageBeatTooLong = 15054;

// Extents of the shift.
inline constexpr int kBeatExtentToEnd = 0;
inline constexpr int kBeatExtentSection = 1;
inline constexpr int kBeatExtentBar = 2;

// Asks the scope (in: the last choice, out: the new one); false on Cancel.
using BeatScopeChooser = std::function<bool(std::uint32_t& strands, int& extent)>;

// The shifts themselves. Insert: 15054 when the rest would run past the bar's
// end, 15053 with the caret inside a multiplet in a strand of the scope.
// Delete: a beep with the caret inside a cell or on a cell without duration,
// 15053 inside a multiplet. Music that would be pushed past the end of the
// chosen extent is refused (beep) and nothing changes.
EditResult InsertBeatWithScope(EditView& view, std::uint32_t strands, int extent, NOTE item);
EditResult DeleteBeatWithScope(EditView& view, std::uint32_t strands, int extent);

// The commands: Insert beat gives the entry note the caret's pitch first (kept
// even when the choice is cancelled); Cancel fails without a beep.
EditResult InsertBeatCommand(EditView& view, const BeatScopeChooser& choose);
EditResult DeleteBeatCommand(EditView& view, const BeatScopeChooser& choose);
