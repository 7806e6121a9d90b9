// Music-font glyph codes of items (indices into the music font's glyph
// table: note heads 1-8 and 107, rests 17-24, flags 9-16 and 143-150, dots 25
// and 26, grace notes 99-102 and 142, symbols 65-74, 83-86 and 157,
// ornaments 90-93 and 108), the undotted length of a dotted length and the
// playback velocities of dynamics and hairpins. Pure functions; thread-safe.
#pragma once

#include "notation/model/itm.h"
#include "notation/model/note.h"

#include <array>
#include <cstdint>

// Head of a note (`scl` not 0): 1-4 by head value, 5-8 for a diamond shape
// (bit 1 of shape), 107 for a cross (shape 1) on a black head; rests give
// `typ` + 17. The shape is ItmNoteHeadShape of the item.
int NoteHeadGlyph(const NOTE* word, int shape);
// 102 (stem up) or 142 for an acciaccatura; 101, 100, 99 by value otherwise.
int GraceGlyph(const NOTE* word, int stemUp);
// Flags of count 1-4: 9-12 (stem up) or 13-16, or 143-150 in the second
// set; 0 for any other count.
int FlagGlyph(int count, int direction, bool secondSet);
// Break, bows and pedals 65, 83-86; playback controls 157; dynamics 66-74
// in code order; anything else 0.
int SymbolGlyph(const NOTE* word);
// Trills 108, mordents and turns 90-93, anything else 0.
int OrnamentGlyph(const NOTE* word);
// The six values that draw a note as a symbol (the note of a tempo mark):
// [0] stem length 7 x scale (negated for a down stem), [1] ItemHasStem,
// [2] NoteHeadGlyph, [3] the flag glyph (first set) when the note has
// beams, [4] the dot glyph (25 one dot, 26 two), [5] 0.
std::array<int, 6> NoteGlyphSet(const NOTE* word, int stemUp, int scale, int shape);
// The undotted length of a dotted length: x 4 / 7 when divisible by 7, x 2 / 3
// when divisible by 3, / 2 when even, else 0.
int DottedToBase(int length);

// The default MIDI velocity of a dynamic mark (by its code) or of a
// hairpin's level field (ppp 4, pp 19, p 34, mp 49, mf 64, f 85, ff 106, fff
// 126, fz 48); any other item 64.
int DynamicVelocity(const NOTE* word);
// The velocity from a nine-byte table indexed by level (0 ppp .. 7 fff, 8
// fz); items that are neither a dynamic nor a hairpin take entry 4 (mf).
int DynamicVelocityFrom(const NOTE* word, const std::uint8_t* table);
