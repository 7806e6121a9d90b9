// TextContext: what text drawing and the cell spacing needs know about the
// stave at a position: the score's string pool, the display key, the kind
// character of the stave, whether that stave shows pitch (neither a
// percussion nor a chord-symbol stave) and the chord style of the score's
// chord names. Plain value; the pool is not owned.
#pragma once

#include "notation/model/chord_style.h"
#include "notation/model/key.h"

class StringPool;

struct TextContext {
    const StringPool* pool = nullptr;
    KEY key = 0;
    char staveKind = 0;
    bool showsPitch = true;
    ChordStyle chordStyle = kDefaultChordStyle;
};
