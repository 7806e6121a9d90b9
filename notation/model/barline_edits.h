// Bar-line word edits: final and double styles, repeat dots, line breaks,
// direction marks, splitting a bar line at a break, and merging the bracket
// flags of two BARINFO records. Words that are not bar lines come back
// unchanged. Pure functions; thread-safe.
#pragma once

#include "notation/model/item_info.h"
#include "notation/model/note.h"

// A final bar line without repeat dots becomes double, any other bar line
// final (a final result loses both repeat dots). Returns the word.
NOTE* BarlineToggleFinal(NOTE* word);
// A double bar line without repeat dots becomes standard, any other double;
// both repeat dots are cleared. Returns the word.
NOTE* BarlineToggleDouble(NOTE* word);
// which 256 = repeat end, 512 = repeat start; how -1 removes (a bar line left
// without dots becomes double), 1 adds (the style becomes standard), 2
// toggles. Returns the word.
NOTE* BarlineSetRepeat(NOTE* word, int which, int how);
// `lnf` = 1 when on, else 0; true when the word changed.
bool BarlineSetBreak(NOTE* word, bool on);
// The same without the change report.
NOTE* BarlineSetLineFeed(NOTE* word, bool on);
// Removes parts of `drn` by flags (0x10 Coda sign, 0x02 "to Coda", 0x04
// Fine, 0x08 the D.S./D.C. jump, 0x01 Segno); true when `drn` changed.
bool BarlineRemoveMarks(NOTE* word, int flags);
// Splits a bar line that carries a break and a repeat start into the bar line
// that ends the line and an extra bar line that opens the next one with the
// repeat start (true). With a break but no repeat start: first = the bar
// line, second = the null item, false. Without a break nothing is written
// and true is returned (callers fill both outputs with the null item first).
bool BarlineSplitAtBreak(const NOTE* barline, NOTE* first, NOTE* second);
// The same split without the break condition: with a repeat start both parts
// are written (true); otherwise first = the bar line, second = the null item
// (false).
bool BarlineSplitRepeat(const NOTE* barline, NOTE* first, NOTE* second);
// Copies the flags set in other's BARINFO (`nNo`, `BrktS`, `nVs`, `BrktE`,
// `bvE`; a set flag is never cleared) and, when other starts or ends a
// bracket, its `bRpt`, `bDep` and `bLoc`.
void BarInfoMerge(ItemInfo* info, const ItemInfo* other);
