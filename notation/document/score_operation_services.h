// ScoreOperationServices: the score services of the score operations
// library: what the score document asks of the layers above it that this
// library answers with the score cursor: the conversion passes of older
// score files and the tidying of a score copied for a template. The other
// services keep the built-in answers of ScoreServices.
//
// The application derives its own score services from this class (or
// installs one); tests install it directly. Safe to call from the threads
// that build scores (each call works on the score it is given).
#pragma once

#include "notation/document/score_services.h"

class ScoreOperationServices : public ScoreServices {
public:
    // The passes of a file older than version 14, after its body.
    void ConvertOldMusic(Score& score, int version) const override;
    // The passes of a file older than version 23, after its load.
    void ConvertOldScore(Score& score, int version) const override;
    // The line formatting driver over the whole score when a stored line
    // no longer fits its room.
    bool RebreakOverfullLines(Score& score) const override;
    // A copy of a score (plain layouts: the bar index and line table
    // rebuilt alone) tidied before it is written as a template.
    void TidyForTemplate(ScoreLayout& copy) const override;
    // The score cursor's walk: bar index and line table with each line's
    // signature margin, start gap and change room.
    bool RebuildLineTable(ScoreMusic& score) const override;
};
