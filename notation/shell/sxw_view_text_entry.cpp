// CSxwView: its in-place text editor (text_entry.h).
#include "notation/shell/sxw_view.h"

#include "notation/res/command_ids.h"
#include "platform/gdi/cdc.h"
#include "notation/shell/text_entry.h"
#include "platform/ui/cmd_ui.h"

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

bool CSxwView::CommitTextEntry()
{
    return !IsTextEntryOpen() || textEntry_->Commit();
}

void CSxwView::PaintScoreWithEditor(CDC& dc)
{
    const bool marked = IsTextEntryOpen();
    if (marked)
        textEntry_->SetEditingMark(true);
    drawer_->Paint(dc, true);
    if (marked)
        textEntry_->SetEditingMark(false);
}

void CSxwView::AbandonEditor()
{
    if (textEntry_ != nullptr)
        textEntry_->Abandon();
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

void CSxwView::BindTextEntryCommands()
{
    // "Bold text" and "Italic text" (menu, the lyric-text bar, Ctrl+B and
    // Ctrl+I inside the editor): the style of the open editor's syllable,
    // written into the score when it is next committed.
    for (const UINT id : { static_cast<UINT>(cmd::TextBold), static_cast<UINT>(cmd::TextItalic) }) {
        commands_.On(
            id,
            [this](UINT which) {
                if (!IsTextEntryOpen())
                    return;
                if (which == cmd::TextBold)
                    textEntry_->ToggleBold();
                else
                    textEntry_->ToggleItalic();
            },
            [this](CCmdUI& ui) {
                const bool open = IsTextEntryOpen();
                ui.Enable(open);
                const bool on = open && (ui.Id() == cmd::TextBold ? textEntry_->IsBold() : textEntry_->IsItalic());
                ui.SetCheck(on ? 1 : 0);
            });
    }
}
