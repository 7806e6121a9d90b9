// Field accessors on item words and on their information records, and the
// horizontal offset units (tenths of a note width). Pure functions;
// thread-safe. Accessors that take an ITM read its information record.
#pragma once

#include "notation/model/clef.h"
#include "notation/model/item_info.h"
#include "notation/model/itm.h"
#include "notation/model/key.h"
#include "notation/model/note.h"
#include "notation/model/timesig.h"

// --- Item-word fields ------------------------------------------------------------
int ItemScaleStep(const NOTE* word);
// `oct`; 2 for a chord symbol.
int ItemOctave(const NOTE* word);
int ItemAccidental(const NOTE* word);
// 1 sharpened, -1 flattened, else 0.
int ItemAccidentalSign(const NOTE* word);
int ItemHide(const NOTE* word);
int ItemTjn(const NOTE* word);
// `typ` + 1 with one dot, + 2 with two dots, else `typ`.
int ItemValueWithDots(const NOTE* word);
// 3 for a pitched word of a quaver or shorter, else `typ`.
int ItemHeadValue(const NOTE* word);
int ItemFlagCount(const NOTE* word);
int ItemBeamCount(const NOTE* word);
int RestFlagCount(const NOTE* word);
int GracePlayDuration(const NOTE* word);
NOTE* GraceSetPlayDuration(NOTE* word, int d);
NOTE* ItemSetDots(NOTE* word, int d);
// Rest position in stave steps (`vrt` as signed 5 bits, times 2).
int RestVertical(const NOTE* word);
// Sets `vrt` from stave steps (limited to -32..30); true when the field changed.
bool RestSetVertical(NOTE* word, int steps);
// Moves `vrt` by steps, on the word (inPlace) or on a copy; the changed flag.
bool RestMoveVertical(NOTE* word, int steps, bool inPlace);
int RestVrtAtLimit(const NOTE* word);
// Text items 111 - k; rests 2 x RestVertical; `Ypitch` items `Ypitch`; else 0.
int ItemPlacedHeight(const NOTE* word);
// Sets the height of a text item (its code) or of a `Ypitch` item.
ITM* ItmSetHeight(ITM* item, int height);
std::uint32_t ItmLyricObject(const ITM* item);
// 0 standard, 1 cross, 2 diamond, from `sty2` and `typ`.
int ItmNoteHeadShape(const ITM* item);

// --- Horizontal offset units ----------------------------------------------------------
inline constexpr int NoteWidthTenths = 10;
inline constexpr int HalfNoteWidthTenths = 5;
// A key change is drawn this far right of its own offset (its accidentals
// clear the bar line), and a time change beside it leaves this clear space
// after the last accidental, so that the two never touch.
inline constexpr int KeyChangeLeadTenths = HalfNoteWidthTenths;
inline constexpr int SignatureGapTenths = NoteWidthTenths;
inline int NoteWidthsToTenths(int n)
{
    return n * 10;
}
// |value| / 10 adjusted by the mode when there is a remainder (1 round half
// away from zero, 3 away from zero, 4 towards +inf, 5 towards -inf, other
// truncate), the sign restored.
int TenthsToUnits(int value, int mode);

// --- NOTEINFO -------------------------------------------------------------------------
int ItemInfoOffset(const ItemInfo* info);
ItemInfo* ItemInfoSetOffset(ItemInfo* info, int n);
ItemInfo* ItemInfoMoveOffset(ItemInfo* info, int n);
int ItemInfoOffsetRounded(const ItemInfo* info);
int ItemInfoOffsetRoundedOut(const ItemInfo* info);
int ItemInfoOffsetTruncated(const ItemInfo* info);
int ItemInfoSty1(const ItemInfo* info);
ItemInfo* ItemInfoSetSty1(ItemInfo* info, int v);
int ItemInfoSty2(const ItemInfo* info);
ItemInfo* ItemInfoSetSty2(ItemInfo* info, int v);
int ItemInfoSty3(const ItemInfo* info);
ItemInfo* ItemInfoSetSty3(ItemInfo* info, int v);
int ItemInfoSty4(const ItemInfo* info);
ItemInfo* ItemInfoSetSty4(ItemInfo* info, int v);
// 1 when `tDrn` is 0 (stem up).
int ItemInfoTDrnClear(const ItemInfo* info);
ItemInfo* ItemInfoSetTDrnInverse(ItemInfo* info, int up);
int ItemInfoTLen(const ItemInfo* info);
// Refuses (false) n outside 0..63.
bool ItemInfoSetTLen(ItemInfo* info, int n);
int ItemInfoDrAc(const ItemInfo* info);
ItemInfo* ItemInfoSetDrAc(ItemInfo* info, int v);
// 0 stays 0, any other value a becomes a + 1.
int ItemInfoDrAcColumn(const ItemInfo* info);
inline int DrAcColumn(int drAc)
{
    return drAc == 0 ? 0 : drAc + 1;
}

// --- BARINFO --------------------------------------------------------------------------
int BarInfoNumbered(const ItemInfo* info);
ItemInfo* BarInfoSetNumbered(ItemInfo* info, int flag);
ItemInfo* BarInfoSetNumberedOn(ItemInfo* info);
ItemInfo* BarInfoClearNumbered(ItemInfo* info);
ItemInfo* BarInfoSetAutoNumber(ItemInfo* info);
ItemInfo* BarInfoClearAutoNumber(ItemInfo* info);
int BarInfoShowsNumber(const ItemInfo* info);
// Stores the clef, key and time in force; true when any changed.
bool BarInfoSetContext(ItemInfo* info, CLEF clef, KEY key, const TIMESIG& ts);
bool BarInfoSetClef(ItemInfo* info, CLEF clef);
bool BarInfoSetKey(ItemInfo* info, KEY key);
bool BarInfoSetTime(ItemInfo* info, const TIMESIG& ts);
// Fills every non-null output from the cached context.
void BarInfoGetContext(const ItemInfo* info, CLEF* clef, KEY* key, TIMESIG* ts);
int BarInfoBrktE(const ItemInfo* info);
int BarInfoBrktEAndBvE(const ItemInfo* info);
int BarInfoBRpt(const ItemInfo* info);
int BarInfoBDep(const ItemInfo* info);
ItemInfo* BarInfoSetBracketEnd(ItemInfo* info, int on, int hook, int number, int depth, int location);
ItemInfo* BarInfoSetBracketStart(ItemInfo* info, int on, int hook);

// --- SMBLINFO -------------------------------------------------------------------------
int SymbolInfoSStyle1(const ItemInfo* info);
ItemInfo* SymbolInfoSetSStyle1(ItemInfo* info, int v);
int SymbolInfoSStyle2(const ItemInfo* info);
ItemInfo* SymbolInfoSetSStyle2(ItemInfo* info, int v);
