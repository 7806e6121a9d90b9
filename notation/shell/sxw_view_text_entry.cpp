// CSxwView: its in-place text editor (text_entry.h).
#include "notation/shell/sxw_view.h"

#include "notation/commands/view_setup.h"
#include "notation/cursor/bloc.h"
#include "notation/score/score.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/model/app_services.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "platform/gdi/cdc.h"
#include "notation/shell/text_entry.h"
#include "platform/ui/cmd_ui.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

#include <algorithm>
#include <iterator>
#include <string>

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

bool CSxwView::EditorTakesClipboardCommand(UINT id) const
{
    return IsTextEntryOpen() && (id == cmd::EditCut || id == cmd::EditCopy || id == cmd::EditPaste);
}

bool CSxwView::EditorClipboardCommandEnabled(UINT id) const
{
    if (!IsTextEntryOpen())
        return false;
    if (id == cmd::EditCopy)
        return textEntry_->hasSelectedText();
    if (!NotPlaying())
        return false;
    if (id == cmd::EditCut)
        return textEntry_->hasSelectedText();
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    return data != nullptr && data->hasText();
}

void CSxwView::RunEditorClipboardCommand(UINT id)
{
    if (!EditorClipboardCommandEnabled(id))
        return;
    if (id == cmd::EditCut)
        textEntry_->cut();
    else if (id == cmd::EditCopy)
        textEntry_->copy();
    else
        textEntry_->paste();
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
    // "Set text font face" (the face box of the lyric-text bar): the face
    // chosen there becomes the score's lyric font.
    commands_.On(
        static_cast<UINT>(cmd::TextFontFace), [this](UINT) { SetLyricFontFace(); },
        [this](CCmdUI& ui) { ui.Enable(IsTextEntryOpen()); });
}

namespace {
constexpr std::int32_t kTextAttributeUndoLabel = 40546; // "attribute"
} // namespace

bool CSxwView::SetLyricFontFace()
{
    ::Score* score = GetScore();
    if (score == nullptr || !IsTextEntryOpen() || textEntry_->LyricLine() < 0) {
        Beep();
        return false;
    }
    AppServices* services = InstalledAppServices();
    const CMainFrame* frame = services != nullptr ? services->MainFrame() : nullptr;
    std::string face;
    if (frame == nullptr || !frame->SelectedTextFace(face))
        return false;
    LOGFONT current {};
    score->LyricLogFont(current, false, false);
    // Face names are compared without regard to case, as the font system does.
    if (face.size() >= sizeof(current.lfFaceName)
        || QString::fromStdString(face).compare(QString::fromLatin1(current.lfFaceName), Qt::CaseInsensitive) == 0)
        return false;
    // The face at the height of the score's lyric font, plain.
    LOGFONT font = current;
    font.lfWidth = 0;
    font.lfEscapement = 0;
    font.lfOrientation = 0;
    font.lfWeight = FW_NORMAL;
    font.lfItalic = 0;
    font.lfUnderline = 0;
    font.lfStrikeOut = 0;
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), '\0');
    std::copy(face.begin(), face.end(), font.lfFaceName);

    // The syllable being typed is written first; the editor opens again on
    // it afterwards in the new face.
    const STATE at = textEntry_->Cursor();
    const int line = textEntry_->LyricLine();
    caret_.Hide();
    if (!textEntry_->Close()) {
        caret_.Show();
        return false;
    }
    BeginUndoStep(kTextAttributeUndoLabel, true);
    score->SetLyricFont(font);
    // Every syllable measured again in the new face, the music spaced to
    // the new widths and laid out again.
    RefitLyrics();
    EndUndoStep(true);
    BreakUndoMerge();
    caret_.Show();
    textEntry_->Open(at, line, TextEntry::kCaretAtEnd);
    viewport()->update();
    return true;
}

bool CSxwView::RefitLyrics()
{
    ::Score* score = GetScore();
    if (score == nullptr || Editor().RemeasureAllSyllables() == 0)
        return false;
    BLOC all(STATE(score, 0));
    all.End().MoveToEnd(0);
    all.ScopeAllStrands();
    SpacingPass1(all, true);
    SpacingPass2(all, true);
    RelayoutWholeScore(*this, true);
    return true;
}

bool CSxwView::ScrollInsertionIntoView()
{
    if (IsTextEntryOpen())
        return textEntry_->ScrollIntoView();
    return caret_.ScrollIntoView();
}
