// Clefs that tests of the notation modules write their music in.
#pragma once

#include "notation/model/clef.h"

inline const CLEF kTreble = ClefFromCode(kClefTreble);
