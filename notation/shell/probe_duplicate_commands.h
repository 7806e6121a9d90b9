// Two commands of the score view that run outside the undo history:
// the item inspector (32899, Ctrl+Alt+Shift+L, no menu entry) on the
// caret's item, and File > Duplicate... (32863), which copies chosen parts
// of the score into a new score window through the "Extract parts" dialog.
// User-interface thread.
#pragma once

class CSxwView;
class CommandTable;

inline constexpr unsigned kItemInspectorCommand = 32899;
inline constexpr unsigned kDuplicatePartsCommand = 32863;

// Binds both commands in the view's command table.
void BindInspectAndDuplicateCommands(CSxwView& view, CommandTable& table);

// The item inspector on the caret's cursor, its current strand and the
// item the caret highlights; false when there is nothing to show.
bool RunItemInspectorAtCaret(CSxwView& view);
// Asks for the parts; on OK opens a new score document holding them.
// False when cancelled or when the score could not be made.
bool DuplicateParts(CSxwView& view);
