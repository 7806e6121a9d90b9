// NewScoreSettings: the record the New Score dialog fills: a template path
// (empty: no template), the stave count, the start key, time signature and
// tempo, and whether the score starts with a tempo marking. Plain value.
#pragma once

#include "notation/model/key.h"
#include "notation/model/tempo.h"
#include "notation/model/timesig.h"

#include <cstdint>
#include <string>

struct NewScoreSettings {
    std::string templatePath;
    std::int32_t staveCount = 1;
    KEY key = 0;
    TIMESIG time; // 4/4
    TEMPO tempo = TempoFromBeat(4, 120); // crotchet = 120
    std::int32_t showTempoMarking = 0;
};
