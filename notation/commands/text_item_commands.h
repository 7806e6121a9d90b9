// Free text items in the music: Item > Symbol > Text... (Ctrl+Q) defines a
// text item at the caret through the text editor dialog, or edits the one
// the caret stands on (at the start of its cell). A text item is a special
// item of its own cell whose code carries its height and whose TEXTINFO
// refers to a text of the score's string pool and a font of its font table.
// Emptying the text of an item deletes it; Cancel changes nothing.
//
// Plain C++ over the score core; the dialog is reached through the EditView
// (RunTextEditor). User-interface thread only.
#pragma once

#include "notation/commands/edit_executor.h"
#include "notation/commands/title_commands.h"
#include "notation/model/text_ref.h"

#include <cstdint>

class Score;
class TextResources;

// The text kind of text items (its default font is the application's).
inline constexpr int kTextKindTextItem = 6;

// The code of a text item placed at a height (in half stave steps, positive
// upwards): 0xF0007F00 + 111 - height, kept within 0xF0007F00..0xF0007FDF.
std::uint32_t TextItemCodeForHeight(int height);

// The height at which a text item entered at the caret goes: near the stave
// (the caret within lineCount + 1 steps of the middle line) above the stave
// (2 x lineCount) or, with the caret below the middle line, below it
// (2 x (1 - lineCount - margin)); further out the caret's own height
// (2 x stepOffset).
int TextItemHeightAtCaret(int stepOffset, int lineCount, int margin);

// The record the text editor edits for a reference: its text, the default
// font of the kind replaced by the reference's font when it has one, the
// title "Text".
TextEditRecord MakeTextEditRecord(const Score& score, const TextRef& ref, int kind);

// Stores an edited record into a reference: a blank text releases the
// reference's text and font; otherwise the text is stored, with the chosen
// font when the user chose one, or the kind's default font when the
// reference had no text before (oldStringId 0). A font chosen for a stored
// text becomes the kind's default for new texts. True when a text is held.
bool StoreEditedText(Score& score, const TextEditRecord& record, TextRef& ref, int kind, std::uint32_t oldStringId);

// The caret stands at the start of a cell holding a text item.
bool CaretAtTextItem(EditView& view);
// The commands of the caret: a text item edited at the start of its cell
// (false when there is none there or the dialog was cancelled), and the
// whole Text... command.
EditResult EditTextItemAtCaret(EditView& view);
EditResult TextItemCommand(EditView& view);

// Text... (32836); an empty callback for any other id.
EditCallback TextItemCommandCallback(int id);
