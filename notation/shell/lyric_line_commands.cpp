/*
 * Adds, moves and removes lyric lines, handed out as callbacks by command id. Move and remove act
 * on the line open in the lyric editor, while add works on the current strand with or without an
 * editor. Each command first closes an open editor through LyricLineSaveEditor, then changes the
 * structure or the syllables, and then lays the view out again. Add and move end by trying to open
 * the line for typing through OpenLyricLine.
 */
#include "notation/shell/lyric_line_commands.h"

#include "notation/commands/score_layout_command.h"
#include "notation/score/lyric_line_map.h"
#include "notation/score/score.h"
#include "notation/score/score_structure.h"
#include "notation/model/cell_edits.h"
#include "notation/model/lnk.h"
#include "notation/shell/sxw_view.h"
#include "notation/shell/view_update_hint.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <numeric>
#include <vector>

namespace {

constexpr int kLyricLineAddId = 33124;
constexpr int kLyricLineRemoveId = 33126;
constexpr int kLyricLineUpId = 33127;
constexpr int kLyricLineDownId = 33128;
constexpr std::int32_t kLyricLineUndoLabel = 40545;
constexpr std::int32_t kMsgLyricLineNotInserted = 15047;
constexpr int kMsgDeleteLyricLine = 12012;

// The "Add lyric line" question: 1 above, 0 below, 2 cancelled.
int AskLyricLineSide(CSxwView& view, const std::string& staveName)
{
    // The dialog lives on the stack and owns the widgets placed in its layout, so nothing has to
    // be deleted here.
    QDialog dialog(&view);
    dialog.setWindowTitle(QStringLiteral("Add lyric line"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Attach lyric line to stave: ") + QStringFromCp1252(staveName)));
    auto* above = new QRadioButton(QStringLiteral("...&above the stave;"));
    above->setObjectName(QString::fromLatin1(kLyricLineAboveChoice));
    auto* below = new QRadioButton(QStringLiteral("...&below the stave."));
    // Below is the preset choice, so a plain OK returns 0.
    below->setChecked(true);
    layout->addWidget(above);
    layout->addWidget(below);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (RunModal(dialog) != QDialog::Accepted)
        return 2;
    return above->isChecked() ? 1 : 0;
}

// Commits and hides the open editor inside the command's undo step. The
// editor's commit takes its own undo step, so the command's step is taken
// again afterwards; false when the typed text was refused (the editor stays).
bool LyricLineSaveEditor(CSxwView& view)
{
    if (!view.IsTextEntryOpen())
        return true;
    if (!view.CloseEditor())
        return false;
    // Must follow the closing of the editor; a step begun earlier would not be the current one
    // after the editor's own.
    view.BeginUndoStep(kLyricLineUndoLabel, true);
    return true;
}

// Null stands both for another kind of view and for a view without a score, so the commands need
// just one test.
CSxwView* LyricLineView(EditView& editView)
{
    auto* view = dynamic_cast<CSxwView*>(&editView);
    return view != nullptr && view->GetScore() != nullptr ? view : nullptr;
}

EditResult AddLyricLineCommand(EditView& editView)
{
    CSxwView* view = LyricLineView(editView);
    if (view == nullptr)
        return EditResult(false);
    const Score& current = *view->GetScore();
    const int part = view->CurrentStrand();
    if (part < 0 || part >= current.PartCount())
        return EditResult(false);
    int side = 0;
    if (view->IsTextEntryOpen()) {
        // The side of the line being entered; no question.
        const int open = view->CaretEditorLyricLine();
        // A negative position means above the stave: -1 gives side 1, while 0 or more gives side
        // 0. An open editor that isn't on a lyric line also gives 0.
        side = open >= 0 && current.Structure().LyricLinePosition(static_cast<std::int16_t>(open)) < 0 ? 1 : 0;
    } else {
        const int stave = current.Structure().StaveOfPart(part);
        side = AskLyricLineSide(*view, stave >= 0 ? current.Structure().StaveDisplayName(stave) : std::string());
        if (side == 2)
            return EditResult(false);
    }
    // Done before the structure is copied. If the text is refused, the command ends with the
    // structure unchanged.
    if (!LyricLineSaveEditor(*view))
        return EditResult(false);
    // The line goes into a working copy of the structure, which is applied
    // only when one system still fits the printer page (16002 offers a
    // smaller music size; 15033 when there is none): nothing changes before.
    ScoreStructure copy = current.Structure();
    const std::int16_t line = copy.AddLyricLine(part, side);
    // Only the working copy was touched so far, so a failure needs no undoing.
    if (line == ScoreStructure::kNoLyricLine)
        return EditResult(false).SetMessage(kMsgLyricLineNotInserted);
    // Saved before the new structure is applied, so that the caret can be put back on the same
    // place afterwards.
    const CaretPosition at = view->CaretSavedPosition();
    // No part moves, so the music is left as it is (no reorganising).
    const EditResult applied = ApplyScoreStructure(*view, copy, false);
    if (!applied.IsOk())
        return applied;
    view->CaretGoTo(at);
    // The anchor: an empty syllable of the line in the strand's first cell.
    CellLyricGetOrAdd(&view->GetScore()->StrandAt(part).CellAt(0), line);
    // Comes after the anchor is added, so that the layout already takes the new line into account.
    ViewRelayout(*view);
    Score& score = *view->GetScore();
    // Without notes to carry syllables the editor stays closed, but the line has been added and
    // the command still succeeds.
    if (score.LyricLineHasNotes(line))
        OpenLyricLine(*view, line);
    return EditResult(true);
}

EditResult MoveLyricLineCommand(EditView& editView, bool up)
{
    CSxwView* view = LyricLineView(editView);
    if (view == nullptr || view->CaretEditorLyricLine() < 0)
        return EditResult(false);
    // Kept before the editor closes, since the number is needed again to reopen the same line
    // after the move.
    const auto line = static_cast<std::int16_t>(view->CaretEditorLyricLine());
    view->HideCaret();
    if (!LyricLineSaveEditor(*view)) {
        view->ShowCaret();
        return EditResult(false);
    }
    ScoreStructure& structure = view->GetScore()->Structure();
    EditResult result = up ? structure.MoveLyricLineUp(line) : structure.MoveLyricLineDown(line);
    // A refused move beeps and skips the layout, but the line is still reopened below, so typing
    // can go on either way.
    if (result.IsOk())
        ViewRelayout(*view);
    else
        result.SetBeep(true);
    OpenLyricLine(*view, line);
    view->ShowCaret();
    return result;
}

EditResult RemoveLyricLineCommand(EditView& editView)
{
    CSxwView* view = LyricLineView(editView);
    if (view == nullptr || view->CaretEditorLyricLine() < 0)
        return EditResult(false);
    const auto line = static_cast<std::int16_t>(view->CaretEditorLyricLine());
    if (!view->AskYesNo(kMsgDeleteLyricLine))
        return EditResult(false);
    Score& score = *view->GetScore();
    // The strand that carries the line is looked up while its syllables still exist, and a line
    // without a valid strand is left alone.
    const int part = score.Structure().LyricLinePart(line);
    if (part < 0 || part >= score.PartCount())
        return EditResult(false);
    view->HideCaret();
    // The caret is already hidden here, so this early exit must show it again.
    if (!LyricLineSaveEditor(*view)) {
        view->ShowCaret();
        return EditResult(false);
    }
    std::vector<int> keep(LyricLineMap::kMaxLines);
    std::iota(keep.begin(), keep.end(), 0);
    keep[static_cast<std::size_t>(line)] = -1;
    Strand& strand = score.StrandAt(part);
    IdAllocator* objects = &score.Texts().Objects();
    // The syllables after the first cell, then the anchor.
    for (int i = 1; i < strand.Count(); ++i) {
        CellRemapLyricLines(&strand.CellAt(i), keep, objects);
        // Runs after the remapping of the same cell, to clear out what that leaves behind.
        CellRemoveZombies(&strand.CellAt(i));
    }
    // The loop above skips cell 0 and does nothing on an empty strand, but this access needs at
    // least one cell.
    if (strand.Count() > 0) {
        CellRemapLyricLines(&strand.CellAt(0), keep, objects);
        CellRemoveZombies(&strand.CellAt(0));
    }
    // The map has to be rebuilt once the syllables are gone and before the layout.
    score.RebuildLyricLineMap();
    ViewRelayout(*view);
    view->ShowCaret();
    ViewResyncCaret(*view, false);
    return EditResult(true);
}

} // namespace

EditResult OpenLyricLine(CSxwView& view, std::int16_t line)
{
    Score* score = view.GetScore();
    // CloseEditor is evaluated first, so an open editor is closed even if the line is then
    // rejected. If it refuses to close, no other line is opened.
    if (!view.CloseEditor() || score == nullptr || line < 0 || !score->LyricLineHasNotes(line))
        return EditResult(false);
    view.CaretEditLyricLine(line);
    // Success is judged by whether an editor is really open afterwards.
    return EditResult(view.IsTextEntryOpen());
}

EditCallback LyricLineCommandCallback(int id)
{
    switch (id) {
    case kLyricLineAddId:
        return [](EditView& v) { return AddLyricLineCommand(v); };
    case kLyricLineRemoveId:
        return [](EditView& v) { return RemoveLyricLineCommand(v); };
    case kLyricLineUpId:
        return [](EditView& v) { return MoveLyricLineCommand(v, true); };
    case kLyricLineDownId:
        return [](EditView& v) { return MoveLyricLineCommand(v, false); };
    default:
        // An unknown id gives an empty callback, which the caller must test before calling it.
        return {};
    }
}
