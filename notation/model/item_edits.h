// Word-level edits of accidentals, spelling, ties and hide levels.
//
// Each edit works on one item word in place, keeps every field it does not
// name and reports whether anything changed. Pure functions; thread-safe.
#pragma once

#include "notation/model/note.h"

// Modes 0, 1, 2 store that `acc`; 16 raises a semitone (flattened -> as in
// scale -> sharpened), 32 lowers; other modes change nothing. True when `acc`
// changed. The kind is not checked.
bool ItemSetAccidental(NOTE* word, int mode);
// Respells a pitched word enharmonically within the key's major scale (the
// semitone steps are me-fa and te-do); false, word unchanged, when no
// respelling exists.
bool ItemRespell(NOTE* word);
// Flags 1 sharpened, 2 flattened; with 0x100 also the naturals do and fa
// (with 2) or te and me (with 1). False for items that are not pitched.
bool ItemAccidentalMatches(const NOTE* word, int flags);
// Respells by a rule (low 4 bits 1, 2, 4 or 8; bit 8 adds the naturals).
bool ItemRespellByMode(NOTE* word, int mode);
// False when `on` equals the `tie` bit; otherwise sets `tie` = (on != 0), true.
bool ItemSetTie(NOTE* word, int on);
// The hide level an item gets automatically (0, 4, 6 or 7).
int ItemAutoHideLevel(const NOTE* word);
bool ItemSetAutoHide(NOTE* word);
// A level with bit 0x2000 is chosen automatically; otherwise `hid` = level AND 7.
bool ItemSetHide(NOTE* word, int level);
NOTE* ItemMakeHidden(NOTE* word, std::uint32_t value);
// A key-change item by n fifths (n not 0) moves by 12 fifths to its
// enharmonic twin (n - 12 for positive n, n + 12 for negative n); true for
// every key change (a change by 0 is left as it is), false for other items.
bool KeyChangeEnharmonic(NOTE* word);
