// The multiplet information record (MPLTINFO, the 8-byte record of the
// "Start of multiplet" and "End of multiplet" items): first number n (notes
// written, word 1 bits 16-23), second number m (units of time taken, bits
// 24-31), unit note value (word 2 bits 0-2), bracket side (bit 3: above),
// placement (bits 5-6) and bracket offset magnitude (bits 8-15). Pure
// functions; thread-safe.
#pragma once

#include "notation/model/item_info.h"
#include "notation/model/note.h"
#include "notation/model/timesig.h"

struct LNK;
struct ITM;

inline int MpltFirstNumber(const MPLTINFO* info)
{
    return static_cast<int>(infofield::mpltN.Get(info->w1));
}
inline int MpltSecondNumber(const MPLTINFO* info)
{
    return static_cast<int>(infofield::mpltM.Get(info->w1));
}
inline int MpltUnit(const MPLTINFO* info)
{
    return static_cast<int>(infofield::mpltUnit.Get(info->w2));
}
// The info for n notes of `unit` in the time of m (offset 0, bracket above).
MPLTINFO MpltInfoMake(int n, int m, int unit);
// The duration of one note of the unit value.
int MpltUnitDuration(const MPLTINFO* info);
// which 0: n x unit duration (the written length); which 1: m x unit
// duration (the real length); other values 0.
int MpltSpan(const MPLTINFO* info, int which);
// Both numbers at least 2.
bool MpltIsTrueMultiplet(const MPLTINFO* info);
// The signed bracket offset: bits 8-15 of word 2, negated when bit 3 is clear.
int MpltOffset(const MPLTINFO* info);
// Bits 8-15 = |v| (low 8 bits); bit 3 kept.
void MpltSetOffsetMagnitude(MPLTINFO* info, int v);
// The info for dividing a note into n notes in time signature ts; the 1:1
// info of the note's value when the division is refused (dotted forms that
// cannot be divided, a note longer than a compound beat divided unevenly, a
// quotient with no note value).
MPLTINFO MpltInfoFromNote(const NOTE* note, int n, const TIMESIG& ts);

// The "Start of multiplet" item of a cell, or null.
const ITM* CellMultipletStartItem(const LNK* cell);
// The "End of multiplet" item of a cell, or null.
const ITM* CellMultipletEndItem(const LNK* cell);
