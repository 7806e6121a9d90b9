// Word-level conversions between item forms (notes, rests, ghost rests,
// grace notes, lyrics, whole-bar items) and the note-value edits. Each works
// on one item word (and, where said, its information record) in place, keeps
// every field it does not name and reports whether it changed the item where
// the comment says so. Pure functions; thread-safe.
#pragma once

#include "notation/model/itm.h"
#include "notation/model/note.h"
#include "notation/model/timesig.h"

// --- Rests and ghost rests ---------------------------------------------------------
// A ghost rest is shown (GhostRestShow); a chord word goes through
// ChordSymbolToRest; any other word becomes kind 0 with `scl`, `oct`/`vrt`,
// `acc`, `tie` and `tjn` cleared (value, dots, `tdr`, bits 16-23, `wbr` and
// `hid` kept). Returns the word.
NOTE* ItemToRest(NOTE* word);
// A timed chord word (`dot` not 3) becomes a visible rest keeping `typ`,
// `dot`, `tjn`, `tdr` and `wbr`; other words are left alone. Returns the word.
NOTE* ChordSymbolToRest(NOTE* word);
// A timed item becomes a ghost rest (kind 0, `hid` 7, `scl` 0; unless it is a
// whole-bar item also `oct`/`vrt`, `acc`, `tie` and `tjn` cleared) and true
// is returned; other items are left alone (false).
bool ItemToGhostRest(NOTE* word);
// The word becomes a ghost rest of duration d; false (word unchanged) when d
// has no note form.
bool ItemMakeGhostRestOfDuration(NOTE* word, int d);
// A ghost rest gets `hid` 0 (other words are left alone); returns the word.
NOTE* GhostRestShow(NOTE* word);
// A ghost rest gets `hid` 0; true when the word was a ghost rest.
bool WholeBarGhostShow(NOTE* word);
// A rest-like word (kind 0 or 4 without `scl`, not a whole-bar rest) takes
// the pitch of a kind-0 source (becoming a visible kind-0 item, `tie` and
// `tjn` cleared) or becomes a copy of a timed chord-word source that is a
// chord symbol or not hidden; a chord symbol becomes a copy of a chord-word
// source. The word keeps its own `typ` and `dot` in every case. True when
// the word took something from the source.
bool ItemTakePitchFrom(NOTE* word, const NOTE* source);
// A visible rest gets `hid` 7; true when it did.
bool RestHideIfVisible(NOTE* word);

// --- Grace notes and lyrics --------------------------------------------------------
// A note or grace note becomes a grace note of the value (`dot`, `tie`,
// `tdr`, `wbr` cleared, `tjn` = joined); false for other items.
bool NoteToGrace(NOTE* word, int value, bool joined);
// `typ` 0 and kind 2, everything else kept.
NOTE* ItemMakeGraceKind(NOTE* word);
// A grace note becomes an acciaccatura (ItemMakeGraceKind, `sty1` cleared in
// its record); false for other items.
bool GraceMakeAcciaccatura(ITM* item);
// The fresh lyric word with an all-zero record; returns true.
bool ItemMakeEmptyLyric(ITM* item);

// --- Whole-bar items and values ----------------------------------------------------
// A whole-bar item becomes a semibreve (`typ` 1, `dot` 0; `tie`, `tjn`,
// `tdr`, `bts` and `wbr` cleared; `scl`, `vrt`, `hid` kept); false otherwise.
bool WholeBarToSemibreve(NOTE* word);
// Two timed items: a copy of a with the summed duration, or the null item
// when the sum has no note form; two grace notes: a copy of a; otherwise the
// null item.
NOTE ItemMergeDurations(const NOTE* a, const NOTE* b);
// Direction 0 halves the value, 1 doubles it (within breve..hemidemisemiquaver),
// dropping dots the new value cannot carry. True when `typ` changed.
bool ItemStepValue(NOTE* word, int direction);
// How an item is cut into parts (count and note value of each part) for a
// split mode (0 by its own value, 1 or 2 in halves); the outputs are left
// alone when the mode or the item gives no split.
void ItemSplitValue(const NOTE* word, int mode, const TIMESIG& ts, int* parts, int* value);
// `typ` = the beat value, `bts` = the numerator; true when either changed.
bool ItemWholeBarSetTime(NOTE* word, const TIMESIG& ts);
