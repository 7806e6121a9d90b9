// The score's page texts: title, composer credit, reference, the headers and
// footers of the first and following pages, and the copyright message. The
// Titles command (Layout > Titles...) lets the user pick a block again and
// again in the chooser and edit each in the text editor; the single-block
// commands edit one block. Plain C++: the dialogs are reached through the
// EditView (RunTitlesChooser, RunTextEditor).
#pragma once

#include "notation/commands/edit_executor.h"
#include "platform/gdi/gdi_types.h"

#include <string>

class Score;
class EditView;

// What the text editor dialog edits: the text (Windows-1252, lines broken
// with "\r\n"), its font (height in the score's stored form), whether the
// user chose the font anew, the stave size in points (shown only) and the
// dialog's title.
struct TextEditRecord {
    std::string text;
    LOGFONT font {};
    bool fontChanged = false;
    int staveSizePoints = 0;
    std::string title = "Text";
};

// The dialog title of a block: "Title of piece", "Composer", "Reference",
// "Header - page 1" / "Header - page 2 and after", the same for "Footer -",
// "Copyright message"; "Text" for any other kind.
std::string TextBlockLabel(int kind, int page);

// The score's stave size in whole points, as the text editor shows it.
int TextEditorStaveSizePoints(const Score& score);

// The record for a block: its text, and its font, or the default font of the
// kind when the block has none; the score's stave size; the block's label
// as its title.
TextEditRecord MakeTextBlockRecord(const Score& score, int kind, int page);

// Stores an edited record into the block: a blank text empties the block;
// otherwise the text, and the font when the user chose one (or, for a block
// that had no text, the kind's default), are stored, and a chosen font
// becomes the kind's default for new texts. Sets or clears the in-use flag.
void StoreEditedTextBlock(Score& score, const TextEditRecord& record, int kind, int page);

// Edits one block through the view's text editor; true when the user pressed
// OK (the block was stored and every view updated).
bool EditTextBlock(EditView& view, int kind, int page);

// The Titles command and the single-block commands; an empty callback for
// any other id.
EditCallback TitleCommandCallback(int id);
