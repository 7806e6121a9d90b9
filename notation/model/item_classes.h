// Item class codes: small integers that sort items into the classes the
// renderer, the properties dialogs, chord-head arrangement and note entry
// consume as they stand; the pitch comparator for sorting chord notes; the
// tail-join and hairpin side codes; and two stem rules. Pure functions of one
// item word (and its information record where said); thread-safe.
#pragma once

#include "notation/model/note.h"

// The renderer's layer code: 2 ghost rest, 0 end of part, 1 start of part,
// 4 multiplet and bars-rest markers, 6 playback controls, 5 tempo marking,
// tempo change or text, 3 bar line, time signature, time change, key change
// or whole-bar repeat sign, 2 hidden chord symbol, 6 every other item.
int ItemDrawCategory(const NOTE* word);
// Which properties dialog a single selected item opens: 1 bar line, 4 visible
// rest, 3 note, 5 time change or time signature, 6 ornament, 7 chord word,
// 0xFFFF acciaccatura or appoggiatura, 8 other grace note, 9 lyric, 0xFFFF
// anything else. Reads the record of grace notes (the word must live in an ITM).
int ItemSelectionClass(const NOTE* word);
// 1 note or visible rest, 3 grace note, 2 chord symbol, 0 otherwise.
int ItemTimedClass(const NOTE* word);
// The note-entry class by note value (rests by their flag count and the flag,
// grace notes 3 or 4, notes 4 or 5 raised by their flag count).
int ItemValueClass(const NOTE* word, int flag);
// The chord-note sort comparison: ItemSemitoneDistance(b, a) when both are
// notes (positive when b is higher), else 0.
int ItemPitchCompare(const NOTE* a, const NOTE* b);
// Combines a tail-join state 0..3 with an item: beamable items (notes,
// visible rests, visible timed chord words) start (1) or carry (3) a join
// when `tjn` is set and end one (2) otherwise; other items turn 1 and 3 into
// 3 and the rest into 0.
int TailJoinCode(const NOTE* word, int state);

// Stem direction (1 up, 0 down) from a pitch balance and a stave's rule word:
// rule AND 0x7F of 0 or 1 is the direction; 4 points the stem up for a
// positive balance; any other rule points it up for a negative one; a zero
// balance takes the default in bit 0x80.
int StemRuleDirection(int balance, int rule);
// The stem length in stave steps a note at `step` needs so that the stem
// reaches the middle line: 7, or more for notes far above (direction 0) or
// below (direction 1) the stave.
int StemLengthToMiddle(int step, int direction);
