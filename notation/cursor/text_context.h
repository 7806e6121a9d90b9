// TextContext: what text drawing needs to know about the position of a text:
// the score's string pool, the display key and the kind character of the
// stave. Plain value; the pool is not owned.
#pragma once

#include "notation/model/key.h"

class StringPool;

struct TextContext {
    const StringPool* pool = nullptr;
    KEY key = 0;
    char staveKind = 0;
};
