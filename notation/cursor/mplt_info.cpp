/*
 * Packs multiplet ratios into two-word records, reads them back, and works out which ratio divides
 * a given note. MpltInfoFromNote weighs the note's dots against the time signature, then passes n,
 * m and a unit value to MpltInfoMake; a refusal comes back the same way, as a 1:1 record. The span
 * functions turn the numbers into durations, and the cell lookups find the start and end items
 * that carry the records.
 */
#include "notation/cursor/mplt_info.h"

#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"

#include <cstdlib>

namespace {

int IsMultipletStart(const NOTE* word)
{
    return ItemHasCode(word, kMultipletStart);
}
int IsMultipletEnd(const NOTE* word)
{
    return ItemHasCode(word, kMultipletEnd);
}

// The note value code whose plain duration is d; -1 when none.
int ValueOfDuration(int d)
{
    for (int v = 0; v <= 7; ++v) {
        if (ValueLength(v) == d)
            return v;
    }
    return -1;
}

} // namespace

MPLTINFO MpltInfoMake(int n, int m, int unit)
{
    MPLTINFO info;
    info.w1 = infofield::mpltM.Set(
        infofield::mpltN.Set(0, static_cast<std::uint32_t>(n)), static_cast<std::uint32_t>(m));
    info.w2 = infofield::mpltUnit.Set(0, static_cast<std::uint32_t>(unit)) | 0x8u;
    return info;
}

int MpltUnitDuration(const MPLTINFO* info)
{
    return ValueLength(MpltUnit(info));
}

int MpltSpan(const MPLTINFO* info, int which)
{
    if (which == 0)
        return MpltFirstNumber(info) * MpltUnitDuration(info);
    if (which == 1)
        return MpltSecondNumber(info) * MpltUnitDuration(info);
    return 0;
}

bool MpltIsTrueMultiplet(const MPLTINFO* info)
{
    return MpltFirstNumber(info) >= 2 && MpltSecondNumber(info) >= 2;
}

int MpltOffset(const MPLTINFO* info)
{
    const int magnitude = static_cast<int>((info->w2 >> 8) & 0xFFu);
    return (info->w2 & 0x8u) ? magnitude : -magnitude;
}

void MpltSetOffsetMagnitude(MPLTINFO* info, int v)
{
    // The sign of v is dropped here: MpltOffset takes the sign from bit 3, so the bracket side
    // alone decides which way the offset counts.
    const std::uint32_t magnitude = static_cast<std::uint32_t>(std::abs(v)) & 0xFFu;
    info->w2 = (info->w2 & ~0xFF00u) | (magnitude << 8);
}

MPLTINFO MpltInfoFromNote(const NOTE* note, int n, const TIMESIG& ts)
{
    const int value = ItemValue(note);
    const MPLTINFO refused = MpltInfoMake(1, 1, value);
    const int d = ItemDuration(note);
    if (n <= 0 || d <= 0)
        return refused;
    const int q = d / n;
    bool exact = d % n == 0;
    const int dots = ItemDots(note);
    const bool compound = TimeSigIsCompound(ts);
    const int beat = TimeSigBeatValue(ts);
    const bool dottedBeat = ItemIsDottedBeat(note, ts) != 0;

    if (dots == 1) {
        // Dividing a dotted length by an n that is no multiple of 3 leaves a dotted quotient, such
        // as 24 / 2 = 12. Only a dotted beat may go on from here, and it is treated as an uneven
        // division.
        if (exact && n % 3 != 0) {
            if (!dottedBeat)
                return refused;
            exact = false;
        } else if (!exact) {
            if (compound ? value >= beat : d != TimeSigBarLength(ts))
                return refused;
        }
    } else if (dots == 2) {
        if (n != 7)
            return refused;
    } else if (dots == 3) {
        return refused;
    } else if (!exact && compound && value < beat) {
        return refused;
    }

    if (exact) {
        const int unit = ValueOfDuration(q);
        return unit < 0 ? refused : MpltInfoMake(n, n, unit);
    }
    if (dottedBeat && n == 2)
        return MpltInfoMake(n, 3, beat);
    int u = 1;
    // Takes the largest power of two not above q and doubles it when n of them fall short of d.
    // For d = 16 and n = 3, q is 5 and u is 4; 12 < 16 makes u 8, giving 3 in the time of 16 / 8 =
    // 2.
    if (q > 0) {
        while (u * 2 <= q)
            u *= 2;
        if (n * u < d)
            u *= 2;
    }
    const int unit = ValueOfDuration(u);
    if (unit < 0)
        return refused;
    return MpltInfoMake(n, d / u, unit);
}

const ITM* CellMultipletStartItem(const LNK* cell)
{
    return CellFindItem(cell, IsMultipletStart);
}

const ITM* CellMultipletEndItem(const LNK* cell)
{
    return CellFindItem(cell, IsMultipletEnd);
}
