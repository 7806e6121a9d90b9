// CSxwView: its in-place text editor (text_entry.h).
#include "notation/shell/sxw_view.h"

#include "notation/shell/text_entry.h"

TextEntry& CSxwView::Editor()
{
    if (textEntry_ == nullptr)
        textEntry_ = new TextEntry(*this);
    return *textEntry_;
}

bool CSxwView::IsTextEntryOpen() const
{
    return textEntry_ != nullptr && textEntry_->IsOpen();
}

int CSxwView::CaretEditorLyricLine() const
{
    return IsTextEntryOpen() ? textEntry_->LyricLine() : -1;
}

bool CSxwView::CloseEditor()
{
    return !IsTextEntryOpen() || textEntry_->Close();
}

void CSxwView::CaretEditLyricLine(int line)
{
    lyricLineWanted_ = line;
    if (GetScore() == nullptr || line < 0)
        return;
    // The caret goes to the note of the line's strand nearest to it.
    caret_.MoveToNearestLyric(line);
    if (!Editor().Open(caret_, line, TextEntry::kCaretAtEnd))
        Beep();
}
