// Building item words and information records, and item durations.
//
// Durations count in 64ths of a semibreve: a note value `typ` lasts
// 2^(7 - typ); one dot adds half, two dots three quarters, and a dot is valid
// only when the undotted length divides evenly. Timed items are notes, rests
// and chord symbols; everything else lasts 0. Pure functions; thread-safe.
#pragma once

#include "notation/model/clef.h"
#include "notation/model/item_info.h"
#include "notation/model/key.h"
#include "notation/model/note.h"
#include "notation/model/timesig.h"

#include <cstdint>

// --- Durations ---------------------------------------------------------------
// 2^(7 - v) for a value code v (0..7).
int ValueLength(int v);
int ItemUndottedLength(const NOTE* word);
// The length a dot form adds: 0 for no dot, length / 2 (-1 when odd) for one,
// length / 2 + length / 4 (-2 when not divisible by 4) for two, -3 for dot 3.
int DotExtra(const NOTE* word, int dots);
// Duration in 64ths; 0 for untimed items and invalid dot forms.
int ItemDuration(const NOTE* word);
// `bts` x ValueLength(`typ`).
int WholeBarDuration(const NOTE* word);
// ItemDuration, or `vlu` + 1 for a grace note.
int ItemDurationOrGracePlay(const NOTE* word);
// Gives the word duration d: `typ` and `dot` written, `wbr` cleared; a ghost
// rest is rebuilt as a fresh ghost rest. False, word unchanged, for d that has
// no note form.
bool ItemSetDuration(NOTE* word, int d);

// --- Field helpers on words ----------------------------------------------------
int ItemValue(const NOTE* word);
int ItemDots(const NOTE* word);
NOTE* ItemSetValue(NOTE* word, int v);
NOTE* ItemSetValueAndDots(NOTE* word, int v, int d);
// `oct` = o AND 7 and returns 0; a chord symbol is left unchanged and 1 is returned.
int ItemSetOctave(NOTE* word, int o);
// `scl` = n AND 7.
NOTE* ItemSetScaleStep(NOTE* word, int n);
// `lyl` of a lyric word.
int LyricLineOf(const NOTE* word);
NOTE* LyricSetLine(NOTE* word, int n);
NOTE* LyricSetExtender(NOTE* word, bool on);
NOTE* LyricSetContinuation(NOTE* word, bool on);
NOTE* BarlineSetBreakKind(NOTE* word, int n);
// The `tie` bit (13) of a word of any kind.
int NoteIsTied(const NOTE* word);

// --- Information records ------------------------------------------------------
// Clears `flip`, `sty1`-`sty3` and word 2, then ItemInfoFill.
ItemInfo* ItemInfoInit(ItemInfo* info, int offset, int stemUp, int stemLength, int accidentalFlag);
// Sets `nOffset`, `tDrn` = 1 - (stemUp AND 1), `tLen` (limited to 0..63) and
// `drAc` = 1 when accidentalFlag is non-zero, else 0; nothing cleared.
ItemInfo* ItemInfoFill(ItemInfo* info, int offset, int stemUp, int stemLength, int accidentalFlag);
// `nOffset` and `nNo` (bit 0 of numbered) set; `clef`, `key`, `time` and word 2 cleared.
ItemInfo* BarInfoInit(ItemInfo* info, int offset, int numbered);
// `nOffset` and `Ypitch` set, word 2 cleared.
ItemInfo* PlacedInfoMake(ItemInfo* info, int offset, int height);
ItemInfo* DiacriticalInfoInit(ItemInfo* info, int accents);
int DiacriticalAccentBits(const ItemInfo* info);
ItemInfo* DiacriticalSetAccentBits(ItemInfo* info, int accents);

// --- Item-word makers ---------------------------------------------------------
// A whole-bar rest (isRest) or repeat sign for a time signature.
NOTE ItemMakeWholeBarRest(const TIMESIG& ts, bool isRest);
// 0xE0000000, or 0xE0000080 (extra bar line) when isMain is false.
NOTE ItemMakeBarline(bool isMain);
// The clef item of a clef (any other code gives the null clef).
NOTE* ItemSetClef(NOTE* word, CLEF clef);
// The clef-change item of a clef.
NOTE* ItemMakeClefChange(NOTE* word, CLEF clef);
// The CLEF code of a clef or clef-change item; 0 for other items.
int ItemClef(const NOTE* word);
NOTE ItemMakeKeyChange(KEY newKey, KEY oldKey);
NOTE ItemMakeTimeNumeratorChange(const TIMESIG& newTs, const TIMESIG& oldTs);
// 0xF00015A4 + e: e = how often the new denominator must be halved (positive)
// or doubled (negative) to reach the old one.
NOTE ItemMakeTimeDenominatorChange(const TIMESIG& newTs, const TIMESIG& oldTs);
// Stores the dynamic of a level 0..8 (ppp pp p mp mf f ff fff fz); other
// levels leave the word unchanged.
NOTE* DynamicFromLevel(NOTE* word, int level);
// The level of a dynamic, the level field of a hairpin; 255 otherwise.
int DynamicLevel(const NOTE* word);
// Code - 0xF000150E for a special item; 0 for other kinds.
int ItemKeyChangeAmount(const NOTE* word);
