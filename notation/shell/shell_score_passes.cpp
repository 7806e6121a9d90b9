// ShellScoreServices: the formatting passes and editing commands that the
// score-wide operations run (the duplicate's music build, the bar check
// after a structure change or before a copy is written, the multi-bar rests
// of a one-part duplicate).
#include "notation/shell/shell_score_services.h"

#include "notation/commands/bars_rest_commands.h"
#include "notation/commands/signature_layout.h"
#include "notation/cursor/state.h"
#include "notation/document/score.h"
#include "notation/formatting/score_checks.h"
#include "notation/formatting/score_passes.h"

int ShellScoreServices::CheckBarsFromStart(Score& score) const
{
    return FirstFlaggedBarOfScore(score);
}

void ShellScoreServices::RespaceAll(Score& score) const
{
    SpaceAll(score);
}

void ShellScoreServices::FormatAccidentalsAndSpacing(Score& score) const
{
    AccidentalsAndSpaceAll(score);
}

void ShellScoreServices::LayoutAllLineStarts(Score& score) const
{
    // Bar lines stand in every strand, so strand 0's cells reach them all.
    STATE cursor(&score, 0);
    cursor.MoveToStart(0);
    for (int guard = score.StrandAt(0).Count() + 1; guard > 0 && !cursor.AtEndOfPart(); --guard) {
        if (cursor.AtBarline() && cursor.AnyStrandAtSignatureChange())
            LayoutLineStart(cursor);
        const int index = cursor.CellIndex();
        cursor.StepForward(0);
        if (cursor.CellIndex() == index)
            break;
    }
}

EditResult ShellScoreServices::GatherMultiBarRests(Score& score) const
{
    if (score.PartCount() != 1 || score.StrandAt(0).Count() == 0)
        return EditResult();
    MakeBarsRests(score, 0, 0, score.StrandAt(0).Count() - 1);
    return EditResult(true);
}
