// The few cell edits and item deletions the cursors make themselves: storing
// the context in bar lines, clearing bracket marks and ties, turning items
// into zombies and sweeping them, and adding or removing special items.
// Internal to notation/cursor; not thread-safe (a cell belongs to one owner).
#pragma once

#include "notation/model/clef.h"
#include "notation/model/key.h"
#include "notation/model/lnk.h"
#include "notation/model/timesig.h"

namespace celledit {

// Every bar line, start-of-part and end-of-part item stores the context in its
// BARINFO; every whole-bar item takes the beat value as `typ` and the
// numerator as `bts`. True when any field changed.
bool SetBarContext(LNK* cell, CLEF clef, KEY key, const TIMESIG& ts);
// The time only, and the whole-bar items fitted.
bool SetBarTime(LNK* cell, const TIMESIG& ts);
// On the first bar line: a bracket end is cleared with its companion fields,
// a bracket start with its hook. True when anything was cleared.
bool ClearBarBrackets(LNK* cell);
// Every note gets `tie` 0; true when some note was tied.
bool ClearTies(LNK* cell);
// Turns an item into a place holder (zombie or ghost rest, see the flags:
// bit 0 timed items become ghost rests, bit 1 keeps hairpin halves apart
// when clear). Returns 1 when it changed the item, else 0.
int ZombifyItem(NOTE* word, int flags);
// Removes zombies from the last node back to the head, never the cell's last
// item. Returns the number removed.
int RemoveZombies(LNK* cell);
// Removes every item with the code (the head is replaced by the next item;
// a cell's only item stays). True when the cell changed.
bool RemoveItemsWithCode(LNK* cell, std::uint32_t code);
// Removes one chained node, or pulls the next item into the head. False when
// the node is the cell's only item.
bool RemoveNode(LNK* cell, CPT* node);

} // namespace celledit
