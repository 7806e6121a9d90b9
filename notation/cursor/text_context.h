// TextContext: what text drawing and the cell spacing needs know about the
// stave at a position: the score's string pool, the display key, the kind
// character of the stave, whether that stave shows pitch (neither a
// percussion nor a chord-symbol stave), the chord style of the score's
// chord names and the clef in force (no clef when the caller does not know
// it: the spacing then cannot tell where ledger lines stand). Plain value;
// the pool is not owned.
#pragma once

#include "notation/model/chord_style.h"
#include "notation/model/clef.h"
#include "notation/model/key.h"

class StringPool;

struct TextContext {
    const StringPool* pool = nullptr;
    KEY key = 0;
    char staveKind = 0;
    bool showsPitch = true;
    ChordStyle chordStyle = kDefaultChordStyle;
    CLEF clef {};
};
