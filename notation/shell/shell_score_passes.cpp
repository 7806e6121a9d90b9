// ShellScoreServices: the formatting passes and editing commands that the
// score-wide operations run (the duplicate's music build, the bar check
// after a structure change or before a copy is written, the multi-bar rests
// of a one-part duplicate, the finish of a score built from a template).
#include "notation/shell/shell_score_services.h"

#include "notation/commands/bars_rest_commands.h"
#include "notation/commands/signature_layout.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/formatting/score_checks.h"
#include "notation/formatting/score_passes.h"
#include "notation/formatting/strand_alignment.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"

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

namespace {

// The cells at the very start of a strand: those before its first timed
// cell and its first main bar line.
int ShellStartCellCount(const Strand& strand)
{
    int n = 0;
    while (n < strand.Count() && CellDuration(&strand.CellAt(n)) == 0 && (n == 0 || !CellHasMainBarline(&strand.CellAt(n))))
        ++n;
    return n;
}

bool ShellStartHasTempoMarking(const Strand& strand)
{
    const int n = ShellStartCellCount(strand);
    for (int k = 0; k < n; ++k)
        if (CellFindItem(&strand.CellAt(k), ItemIsTempoMarking) != nullptr)
            return true;
    return false;
}

} // namespace

void ShellScoreServices::FinishTemplateScore(Score& score, bool showTempo) const
{
    FirstFlaggedBarOfScore(score);
    score.FitStaveLabels();
    // The tempo marking at the start follows the New Score choice.
    if (score.StrandAt(0).Count() == 0 || ShellStartHasTempoMarking(score.StrandAt(0)) == showTempo)
        return;
    for (int s = 0; s < Score::kStrandCount; ++s) {
        Strand& strand = score.StrandAt(s);
        if (strand.Count() == 0)
            continue;
        if (showTempo) {
            ITM tempo { NOTE(field::hid.Set(kTempoMarking, 6)), ItemInfo {} };
            PlacedInfoMake(&tempo.info, 0, 16);
            CellAddItem(&strand.CellAt(0), tempo);
            continue;
        }
        const int n = ShellStartCellCount(strand);
        for (int k = 0; k < n; ++k) {
            LNK& cell = strand.CellAt(k);
            if (DeleteMatchingItems(&cell, ItemIsTempoMarking, nullptr, 0))
                CellRemoveZombies(&cell);
        }
    }
}

void ShellScoreServices::AlignReadScore(Score& score) const
{
    AlignStrandTimes(score);
}
