/*
 * Edits the packed 32-bit word of a bar line in place by replacing single bit fields and storing
 * the result. The edits change nothing unless ItemIsBarline holds, while the two splitters leave
 * that check to the caller and write to separate outputs. Both splitters rely on SplitRepeatStart,
 * so a repeat start is divided the same way with or without a break. No state is kept between
 * calls.
 */
#include "notation/model/barline_edits.h"

#include "notation/model/item_tests.h"

#include <initializer_list>

namespace {

// Values of `sty`. The toggles treat each other value as neither double nor final.
constexpr unsigned kStandard = 0;
constexpr unsigned kDouble = 1;
constexpr unsigned kFinal = 3;

bool HasDots(std::uint32_t w)
{
    return field::rpb.Get(w) != 0 || field::rpe.Get(w) != 0;
}

std::uint32_t ClearDots(std::uint32_t w)
{
    return field::rpe.Set(field::rpb.Set(w, 0), 0);
}

// The split into the line-ending bar line and the extra bar line that opens
// the next line with the repeat start.
void SplitRepeatStart(const NOTE* barline, NOTE* first, NOTE* second)
{
    // The first part keeps its style if a repeat end remains; otherwise it would be left without
    // dots, so it becomes double. With rpb = 1 and rpe = 0 the parts are (rpb 0, sty 1) and (rpb
    // 1, xtr 1). first must not be the same object as barline, whose word is read again after
    // first is written.
    std::uint32_t a = field::rpb.Set(barline->w, 0);
    if (field::rpe.Get(a) == 0)
        a = field::sty.Set(a, kDouble);
    first->w = a;
    std::uint32_t b = field::rpe.Set(barline->w, 0);
    second->w = field::xtr.Set(b, 1);
}

} // namespace

NOTE* BarlineToggleFinal(NOTE* word)
{
    if (!ItemIsBarline(word))
        return word;
    std::uint32_t w = word->w;
    // A final bar line with dots takes the other branch: it stays final, loses the dots, and only
    // the next call makes it double.
    if (field::sty.Get(w) == kFinal && !HasDots(w)) {
        w = field::sty.Set(w, kDouble);
    } else {
        w = ClearDots(field::sty.Set(w, kFinal));
    }
    word->w = w;
    return word;
}

NOTE* BarlineToggleDouble(NOTE* word)
{
    if (!ItemIsBarline(word))
        return word;
    std::uint32_t w = word->w;
    // Must be read before the dots are cleared, or a dotted double would count as plain and become
    // standard.
    const bool plainDouble = field::sty.Get(w) == kDouble && !HasDots(w);
    w = field::sty.Set(w, plainDouble ? kStandard : kDouble);
    word->w = ClearDots(w);
    return word;
}

NOTE* BarlineSetRepeat(NOTE* word, int which, int how)
{
    if (!ItemIsBarline(word))
        return word;
    // Zero width marks an unknown selector. The match is exact, so 768 (both bits) changes
    // nothing.
    const BitField dots = which == 512 ? field::rpb : (which == 256 ? field::rpe : BitField { 0, 0 });
    if (dots.width == 0)
        return word;
    std::uint32_t w = word->w;
    const bool present = dots.Get(w) != 0;
    const bool remove = how == -1 || (how == 2 && present);
    const bool add = how == 1 || (how == 2 && !present);
    if (remove) {
        w = dots.Set(w, 0);
        // Removing one of two repeats keeps the style, because the bar line still has dots.
        if (!HasDots(w))
            w = field::sty.Set(w, kDouble);
    } else if (add && !present) {
        // Reached only when the dots were absent; adding them again leaves the style alone.
        w = field::sty.Set(dots.Set(w, 1), kStandard);
    }
    word->w = w;
    return word;
}

bool BarlineSetBreak(NOTE* word, bool on)
{
    const std::uint32_t before = word->w;
    BarlineSetLineFeed(word, on);
    return word->w != before;
}

NOTE* BarlineSetLineFeed(NOTE* word, bool on)
{
    if (ItemIsBarline(word))
        word->w = field::lnf.Set(word->w, on ? 1u : 0u);
    return word;
}

bool BarlineRemoveMarks(NOTE* word, int flags)
{
    if (!ItemIsBarline(word))
        return false;
    const int drn = static_cast<int>(field::drn.Get(word->w));
    int next = drn;
    const bool jump = (flags & 0x08) != 0;
    const bool coda = (flags & 0x10) != 0;
    // The combined codes can lose one half and keep the other: 11 becomes 6 with flag 0x10, 1 with
    // 0x08 and 0 with 0x18.
    switch (drn) {
    case 1:
        if (coda)
            next = 0;
        break;
    case 2:
        if (flags & 0x02)
            next = 0;
        break;
    case 3:
        if (flags & 0x04)
            next = 0;
        break;
    case 14:
        if (flags & 0x01)
            next = 0;
        break;
    case 7:
    case 11:
    case 9:
    case 13: {
        // A D.S. or D.C. jump that also carries the Coda sign.
        const int jumpAlone = (drn == 7 || drn == 11) ? 6 : 8;
        if (jump && coda)
            next = 0;
        else if (jump)
            next = 1;
        else if (coda)
            next = jumpAlone;
        break;
    }
    default:
        if (jump && DrnJump(drn) != 0 && drn >= 4)
            next = 0;
        break;
    }
    if (next == drn)
        return false;
    word->w = field::drn.Set(word->w, static_cast<std::uint32_t>(next));
    return true;
}

bool BarlineSplitAtBreak(const NOTE* barline, NOTE* first, NOTE* second)
{
    if (field::lnf.Get(barline->w) == 0)
        return true;
    if (field::rpb.Get(barline->w) == 0) {
        *first = *barline;
        *second = NOTE(kNullItem);
        return false;
    }
    SplitRepeatStart(barline, first, second);
    return true;
}

bool BarlineSplitRepeat(const NOTE* barline, NOTE* first, NOTE* second)
{
    if (field::rpb.Get(barline->w) == 0) {
        *first = *barline;
        *second = NOTE(kNullItem);
        return false;
    }
    SplitRepeatStart(barline, first, second);
    return true;
}

void BarInfoMerge(ItemInfo* info, const ItemInfo* other)
{
    info->w1 |= other->w1 & infofield::nNo.Mask();
    for (const BitField f : { infofield::brktS, infofield::nVs, infofield::brktE, infofield::bvE })
        info->w2 |= other->w2 & f.Mask();
    // These three fields are replaced, not merged, so a zero in other clears the value in info.
    if (infofield::brktS.Get(other->w2) || infofield::brktE.Get(other->w2)) {
        for (const BitField f : { infofield::bRpt, infofield::bDep, infofield::bLoc })
            info->w2 = f.Set(info->w2, f.Get(other->w2));
    }
}
