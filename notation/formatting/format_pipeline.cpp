// The formatting pipeline over a whole score.
#include "notation/formatting/format_pipeline.h"

#include "notation/score/score.h"
#include "notation/formatting/beaming.h"
#include "notation/formatting/chord_formatting.h"
#include "notation/formatting/format_progress.h"
#include "notation/formatting/formatting_services.h"
#include "notation/formatting/range_context.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/formatting/tie_formatting.h"
#include "notation/model/lnk.h"

#include <string>

namespace {

// The cell and strand progress lines the pipeline reports on.
constexpr int kPipelineCellLine = 2;
constexpr int kPipelineStrandLine = 1;

// A spacing pass between its title and the blank that clears it.
void RunSpacingPass(BLOC& range, const char* title, int (*pass)(BLOC&, bool))
{
    SendProgress(StrandProgressLine(range), 0, title);
    pass(range, true);
    SendProgress(StrandProgressLine(range), 0, " ");
}

} // namespace

FormatOutcome FormatScore(Score& score)
{
    BLOC range = MakeScoreRange(score, 0);
    range.SpanWholePart(0);
    range.ScopeAllStrands();
    SetCellProgressLine(range, kPipelineCellLine);
    SetStrandProgressLine(range, kPipelineStrandLine);
    FormattingServices& services = ActiveFormattingServices();
    const auto go = [&] { return !range.IsAborted(); };

    if (go())
        FormatChords(range);
    if (go())
        services.FormatKeyAndTimeSignatures(range);
    if (go())
        FormatBeams(range, true, 1);
    if (go()) {
        std::string discarded;
        services.OptimiseEnharmonics(range, discarded, 1);
    }
    if (go())
        services.FormatAccidentals(
            range, kAccidentalsEveryDegree, kAccidentalsEveryOctave, kAccidentalsDropOptional, true);
    if (go())
        FormatTies(range, 0);
    // The last bar is completed (rests where a strand ends inside it) and
    // the music closed before the spacing, so that the passes give those
    // rests and the final bar line their room as to any other cells: done
    // after them, the padding rests kept the steps of their ticks and stood
    // on the final bar line, past the stave's end.
    if (!AllStrandsEndOnBarBoundary(score) || !AllStrandsHaveOneBarCount(score)) {
        range.End().MoveToEnd(0);
        services.CompleteLastBar(range, 1);
    }
    services.MakeFinalBarline(range);
    range.SpanWholePart(0);
    range.ScopeAllStrands();
    // Spacing always runs (unless cancelled): the passes before it may have
    // changed the room the cells need even when they report nothing.
    if (go())
        RunSpacingPass(range, "Spacing notes (pass 1 of 2)...", SpacingPass1);
    if (go())
        RunSpacingPass(range, "Spacing notes (pass 2 of 2)...", SpacingPass2);
    if (go()) {
        SendProgress(StrandProgressLine(range), 0, "Formatting the score layout");
        services.LayoutScoreLines(score, 1);
    }
    range.SetProgressLines(0, 0);
    return range.IsAborted() ? FormatOutcome::Cancelled : FormatOutcome::Formatted;
}

bool AllStrandsEndOnBarBoundary(Score& score)
{
    STATE cursor(&score, 0);
    cursor.MoveToEnd(0);
    const int n = cursor.StrandCount();
    for (int i = 0; i < n; ++i) {
        if (cursor.TimeInBarAt(i, MoveForward) != 0)
            return false;
    }
    return true;
}

bool AllStrandsHaveOneBarCount(const Score& score)
{
    int first = -1;
    for (int s = 0; s < score.PartCount() && s < ScoreMusic::kStrandCount; ++s) {
        int bars = 0;
        for (const LNK& cell : score.StrandAt(s))
            if (LNK::FindMainBarline(&cell) != 0)
                ++bars;
        if (first >= 0 && bars != first)
            return false;
        first = bars;
    }
    return true;
}

bool AllStrandsEndWithBarline(Score& score)
{
    const int n = score.PartCount();
    for (int i = 0; i < n; ++i) {
        ItemCursor c(&score.StrandAt(i), score.StrandAt(i).Count() - 1);
        if (!c.Prev() || !c.AtMainBarline())
            return false;
    }
    return true;
}
