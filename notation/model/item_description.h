// Item texts for the item inspector, the item properties dialogs and the
// developer views: the one-line description, the kind name, the duration,
// pitch and octave texts, bar-line texts, ornament names, the cached bar-line
// context, rehearsal-mark letters, lyric object texts and the jump-mark texts
// drawn for `drn`. Texts are single-byte, built as the dialogs show them.
// Pure functions; thread-safe. Functions that read an information record
// need a word that lives inside an ITM.
#pragma once

#include "notation/model/id_allocator.h"
#include "notation/model/item_info.h"
#include "notation/model/itm.h"
#include "notation/model/note.h"

#include <string>

// One line describing the item; wrapped in "(" ")" when the item is hidden
// or a zombie.
std::string ItemDescription(const NOTE* word);
// The short kind name ("Note", "Rest", "Barline", "Chord symbol" ...).
std::string ItemKindName(const NOTE* word);
// "Appoggiatura" for a grace note with `sty1`, else ItemKindName.
std::string ItemNameWithAppoggiatura(const NOTE* word);
// The properties dialog's duration, pitch and octave texts.
std::string ItemDurationText(const NOTE* word);
std::string ItemPitchText(const NOTE* word);
std::string ItemOctaveText(const NOTE* word);

// "BAR" or "Extra BAR", the style, the symbol, the break and the mark text.
std::string BarlineDescription(const NOTE* word);
std::string BarlineKindName(const NOTE* word);
std::string BarlineStyleText(const NOTE* word);
std::string BarlineBreakAndMarkText(const NOTE* word);
// The mark text of a `drn` value (" {Coda}" ...), empty for values without one.
std::string BarlineMarkText(int drn);
std::string OrnamentName(const NOTE* word);

// The bar-line context text of a bar line, empty for other items.
std::string ItmInfoText(const ITM* item);
// "(clef,key,numerator/denominator)" of the context cached in a BARINFO.
std::string BarInfoContextText(const ItemInfo* info);
// Rehearsal letters: n = first + the mark number; "A" + n mod 26 repeated
// n div 26 + 1 times. Empty for a negative n; an n above 1100 (beyond what
// the numbering sheet and a 10-bit mark number make) counts as 1100.
std::string RehearsalMarkText(const ItemInfo* info, int first);
// The text of the lyric's object (TEXTINFO `Object`) in the object store;
// empty when the id is 0, unknown or no store is given.
std::string LyricObjectText(const ItemInfo* info, const IdAllocator* objects);

// The text, music-font glyph letter ('L' coda sign, 'K' segno, 0 none) and
// flag drawn for the jump or sign part of `drn`; false (text unchanged,
// glyph and flag 0) for values without one.
bool JumpMarkText(int part, std::string* text, char* glyph, int* flag);
