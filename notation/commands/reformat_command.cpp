#include "notation/commands/reformat_command.h"

#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/cursor/state.h"
#include "notation/score/caret_position.h"
#include "notation/document/line_formatting.h"
#include "notation/score/score.h"
#include "notation/formatting/score_checks.h"
#include "notation/model/app_services.h"

namespace {

// The hint that makes every view take the score's new layout.
constexpr int kReformatHintRelayout = 4;

// Puts the view's caret on `strand` at `time` (the nearest cell the time
// reaches).
void ReformatCaretToTime(EditView& view, Score& score, int strand, int time)
{
    STATE at(&score, strand);
    at.MoveToStart(strand);
    CaretPosition position;
    position.strand = strand;
    position.cell = at.CellIndex();
    view.CaretGoTo(position);
    if (time > 0)
        view.CaretCursor().MoveToTime(time, 0);
}

} // namespace

std::string ReformatReportText(const std::string& bars)
{
    std::string text = "SCORIX has corrected bar";
    if (bars.find(',') != std::string::npos)
        text += 's';
    text += ": ";
    text += bars;
    return text;
}

EditResult ReformatScore(EditView& view, std::string* report)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    if (score == nullptr)
        return EditResult(false);
    const int strand = caret.CurrentStrand();
    const int time = caret.TimePosition();

    view.EndBlockSelection();
    caret.Rewind();
    view.HideCaret();

    // The checks repair what does not agree and list the bars they changed;
    // then every line is laid out again.
    std::string bars;
    CheckScore(*score, &bars, kReformatReportRoom, 0);
    {
        STATE from(score, 0);
        FormatLines(*score, &from, false, nullptr, false);
    }
    score->UpdatePageCount();
    score->UpdateLineCount();

    ReformatCaretToTime(view, *score, strand, 0);
    RemoveZombiesFromCaret(view);

    // The lines are laid out once more over the swept cells.
    {
        STATE from(score, 0);
        FormatLines(*score, &from, false, nullptr, false);
    }
    score->UpdatePageCount();
    score->UpdateLineCount();
    view.SendViewHint(kReformatHintRelayout, 0, false);
    ReformatCaretToTime(view, *score, strand, time);
    view.ShowCaret();

    if (report != nullptr) {
        *report = bars;
    } else if (!bars.empty()) {
        if (AppServices* services = InstalledAppServices())
            services->MessageBox(ReformatReportText(bars), 0, 0);
    }
    return EditResult(true);
}

EditCallback ReformatCommandCallback(int id)
{
    if (id == kCmdViewRepair || id == kCmdLayoutReformat)
        return [](EditView& v) { return ReformatScore(v); };
    return {};
}
