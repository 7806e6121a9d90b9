// ShellScoreServices: the application's answers to the score document's
// services: every score gets its printer layout (PrinterPageLayout), a score
// file takes the caret of the active score view, a new score asks for its
// layout in the New Score dialog and starts with empty music (the caret at
// its end, ready for entry), the main frame's entry note follows a new
// score's time signature, and status texts go to the main frame. The score operations' conversions and template tidying come
// from ScoreOperationServices. Installed by CSxwApp for its lifetime.
// User-interface thread (CreatePageLayout also on import threads: it only
// reads the application's printer record).
#pragma once

#include "notation/document/score_operation_services.h"

#include <functional>

class CMainFrame;
class CSxwView;

class ShellScoreServices final : public ScoreOperationServices {
public:
    // `activeView` gives the main frame's active score view (or null),
    // `frame` the main frame (or null).
    explicit ShellScoreServices(
        std::function<CSxwView*()> activeView = {}, std::function<CMainFrame*()> frame = {})
        : activeView_(std::move(activeView))
        , frame_(std::move(frame))
    {
    }

    std::unique_ptr<ScorePageLayout> CreatePageLayout(ScoreLayout& score) const override;
    bool BeginFileWrite(const ScoreLayout& score, CaretPosition& caret, std::int32_t& fontId,
        std::int32_t& scaleX, std::int32_t& scaleY) const override;
    bool RunNewScoreDialog(NewScoreSettings& settings) const override;
    void SetEntryState(NOTE entryNote, KEY key, std::uint32_t chordStyle) const override;
    bool BuildStrandStart(Strand& strand, CLEF clef, KEY key, const TIMESIG& time, bool showTempo) const override;
    // An imported score's parts take the guide strand's tempo changes at
    // their bar lines (StrandCopyTempoChanges).
    bool CopyGuideTempoChanges(Strand& strand, const Strand& guide) const override;
    // score_page_fit.cpp: a score whose one system is deeper than the printer
    // page gets the largest music size at which one fits (a warning and
    // false when none does); its lines laid out again with `reformat`.
    bool FitScoreToPage(Score& score, bool reformat) const override;
    // shell_score_passes.cpp: the formatting passes and commands the
    // score-wide operations run (bar check, spacing, accidentals, line-start
    // signatures, multi-bar rests of a one-part score).
    int CheckBarsFromStart(Score& score) const override;
    void RespaceAll(Score& score) const override;
    void FormatAccidentalsAndSpacing(Score& score) const override;
    void LayoutAllLineStarts(Score& score) const override;
    EditResult GatherMultiBarRests(Score& score) const override;
    void FinishTemplateScore(Score& score, bool showTempo) const override;

private:
    std::function<CSxwView*()> activeView_;
    std::function<CMainFrame*()> frame_;
};
