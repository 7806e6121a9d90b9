#include "notation/document/score_operation_services.h"

#include "notation/document/old_score_conversions.h"
#include "notation/document/score.h"
#include "notation/document/score_copies.h"

void ScoreOperationServices::ConvertOldMusic(Score& score, int version) const
{
    ::ConvertOldMusic(score, version);
}

void ScoreOperationServices::ConvertOldScore(Score& score, int version) const
{
    ::ConvertOldScore(score, version);
}

void ScoreOperationServices::TidyForTemplate(ScoreLayout& copy) const
{
    if (Score* score = copy.AsScore())
        ::TidyForTemplate(*score);
    else
        ScoreServices::TidyForTemplate(copy);
}
