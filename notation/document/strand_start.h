// The cells that open and close every strand.
#pragma once

#include "notation/model/clef.h"
#include "notation/model/key.h"
#include "notation/model/lnk.h"
#include "notation/model/timesig.h"

// The start-of-part cell: the (never drawn) start-of-part item carrying the
// context of bar 0 (clef, key, time), the clef, the time signature and, with
// showTempo, a hidden tempo marking; it takes no time.
LNK MakeStartOfPartCell(CLEF clef, KEY key, const TIMESIG& time, bool showTempo);

// The end-of-part cell with the same context; it takes no time.
LNK MakeEndOfPartCell(CLEF clef, KEY key, const TIMESIG& time);
