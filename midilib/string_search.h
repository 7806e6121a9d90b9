// Character search in single-byte texts (the scores' Windows-1252 texts).
// Thread-safe.
#pragma once

#include "platform/core/export.h"

// The first character of `s` equal to the low byte of `c`, or null; the terminator is never found.
SX_EXTERN_C SX_EXPORT char* _lstrchr(const char* s, int c);

// The last character of `s` equal to the low byte of `c`, or null; searching for 0 finds the
// terminator.
SX_EXTERN_C SX_EXPORT char* _lstrrchr(const char* s, int c);
