/*
 * Passes the score document's requests on to the free functions of the score operations, and the
 * line table to the score cursor. Some requests arrive as a ScoreMusic or ScoreLayout; these are
 * first asked for the full Score behind them, and the built-in ScoreServices answer serves when
 * there is none.
 */
#include "notation/document/score_operation_services.h"

#include "notation/document/line_formatting.h"
#include "notation/document/old_score_conversions.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/document/score_copies.h"

void ScoreOperationServices::ConvertOldMusic(Score& score, int version) const
{
    ::ConvertOldMusic(score, version);
}

void ScoreOperationServices::ConvertOldScore(Score& score, int version) const
{
    ::ConvertOldScore(score, version);
}

bool ScoreOperationServices::RebreakOverfullLines(Score& score) const
{
    // The leading colons matter: without them the name would find this method and call itself
    // without end.
    return ::RebreakOverfullLines(score);
}

bool ScoreOperationServices::RebuildLineTable(ScoreMusic& music) const
{
    // A full score's lines come from the score cursor's walk, which measures
    // each line's start-of-line signatures and gaps; plain layouts keep the
    // built-in table.
    Score* score = music.MusicOfScore();
    // The part count is tested before strand 0 is read; fewer than two cells there also go to the
    // built-in table.
    if (score == nullptr || score->PartCount() <= 0 || score->StrandAt(0).Count() < 2)
        return ScoreServices::RebuildLineTable(music);
    STATE cursor(score, 0);
    cursor.MoveToStart(0);
    cursor.RebuildBarAndLineTables();
    return true;
}

void ScoreOperationServices::TidyForTemplate(ScoreLayout& copy) const
{
    if (Score* score = copy.AsScore())
        ::TidyForTemplate(*score);
    else
        ScoreServices::TidyForTemplate(copy);
}
