// The enable test of the lyric-line commands that act on the in-place
// editor's lyric line (remove, move up, move down): only while the editor is
// open. The commands themselves are the view's (notation/shell/lyric_line_commands.cpp).
#pragma once

#include "notation/commands/edit_view.h"

inline bool LyricLineCommandOwnTest(const EditView& view, int id)
{
    return (id == 33126 || id == 33127 || id == 33128) && view.TextEntryOpen();
}
