// The lyric-line commands of the score view: Score > "Add lyric line",
// "Move lyric line up" / "down" and "Remove lyric line", each one undo step
// labelled "lyric line"; and opening a lyric line in the in-place editor
// (what a click on a lyric line does).
#pragma once

#include "notation/commands/edit_executor.h"

#include <cstdint>

class CSxwView;

// The callback of 33124 (add), 33126 (remove), 33127 (move up) and 33128
// (move down); empty for any other id.
EditCallback LyricLineCommandCallback(int id);

// Commits and hides the open editor, then opens the line at the note of its
// strand nearest the caret. Fails (no message, editor closed) for a line
// whose strand holds no note, rest or grace note.
EditResult OpenLyricLine(CSxwView& view, std::int16_t line);

// Object name of the "above the stave" choice of the "Add lyric line"
// question (for scripted answers).
inline constexpr const char* kLyricLineAboveChoice = "lyricLineAbove";
