// Item tests: bar lines and their direction marks.
#include "notation/model/item_tests.h"

#include "notation/model/internal/item_bits.h"

using namespace itembits;

namespace {
// Answers questions about bar lines by decoding fields of the item word and, for brackets and nNo,
// of its information record. Nearly every test asks ItemIsBarline first and relies on
// short-circuiting, so the fields of other kinds are not misread as bar-line attributes. The Drn
// functions work on a bare field value, and the wrappers at the end apply them to a word, giving 0
// for other kinds.
unsigned Sty(std::uint32_t w)
{
    return field::sty.Get(w);
}
bool Rpb(std::uint32_t w)
{
    return field::rpb.Get(w);
}
bool Rpe(std::uint32_t w)
{
    return field::rpe.Get(w);
}
bool Xtr(std::uint32_t w)
{
    return field::xtr.Get(w);
}
int Drn(const NOTE* word)
{
    return static_cast<int>(field::drn.Get(word->w));
}
} // namespace

int ItemIsMainBarline(const NOTE* word)
{
    return ItemIsBarline(word) && !Xtr(word->w);
}
int ItemIsMainBarlinePred(const NOTE* word)
{
    return ItemIsMainBarline(word) ? 1 : 0;
}
int ItemIsExtraBarline(const NOTE* word)
{
    return ItemIsBarline(word) && Xtr(word->w);
}
int ItemIsBarlineWithBreak(const NOTE* word)
{
    return ItemIsBarline(word) && field::lnf.Get(word->w) != 0;
}
int ItemIsRestartBarline(const NOTE* word)
{
    return ItemIsBarline(word) && field::rst.Get(word->w);
}
int ItemIsHardBreakBarline(const NOTE* word)
{
    return ItemIsBarline(word) && (word->w & 0x20u);
}
int ItemIsRepeatBarline(const NOTE* word)
{
    return ItemIsBarline(word) && (Rpb(word->w) || Rpe(word->w));
}
int ItemIsRepeatStart(const NOTE* word)
{
    return ItemIsBarline(word) && Rpb(word->w);
}
int ItemIsRepeatEnd(const NOTE* word)
{
    return ItemIsBarline(word) && Rpe(word->w);
}
int ItemIsMarkedBarline(const NOTE* word)
{
    return ItemIsBarline(word) && Drn(word) != 0;
}

// The early return matters because the information record is reached only for a bar line, which
// must then lie inside an ITM.
int ItemIsBracketBarline(const NOTE* word)
{
    if (!ItemIsBarline(word))
        return 0;
    const std::uint32_t w2 = Info(word).w2;
    return infofield::brktS.Get(w2) || infofield::brktE.Get(w2);
}
int ItemIsBracketStartBarline(const NOTE* word)
{
    return ItemIsBarline(word) && infofield::brktS.Get(Info(word).w2);
}
int ItemIsBracketEndBarline(const NOTE* word)
{
    return ItemIsBarline(word) && infofield::brktE.Get(Info(word).w2);
}
// A bar line that closes one bracket and opens the next is refused here, though
// ItemIsBracketStartBarline accepts it.
int ItemIsBracketStartOnlyBarline(const NOTE* word)
{
    return ItemIsBracketStartBarline(word) && !infofield::brktE.Get(Info(word).w2);
}

// Any rest passes at once. A bar line passes only if it is a main one and each attribute below is
// zero, so a single repeat, feed, direction mark, nNo or bracket is enough to refuse it.
int ItemIsRestOrPlainBarline(const NOTE* word)
{
    if (ItemIsRest(word))
        return 1;
    if (!ItemIsMainBarline(word))
        return 0;
    const std::uint32_t w = word->w;
    const ItemInfo& info = Info(word);
    return Sty(w) == 0 && !Rpb(w) && !Rpe(w) && field::lnf.Get(w) == 0 && Drn(word) == 0
        && !infofield::nNo.Get(info.w1) && !infofield::brktS.Get(info.w2) && !infofield::brktE.Get(info.w2);
}

// The flags are alternatives: an extra bar line with a feed passes on 0x10 even when 8 is not set,
// and flags 0 refuses everything.
int ItemIsBarlineOfKinds(const NOTE* word, int flags)
{
    if (!ItemIsBarline(word))
        return 0;
    if ((flags & 4) && !Xtr(word->w))
        return 1;
    if ((flags & 8) && Xtr(word->w))
        return 1;
    if ((flags & 0x10) && field::lnf.Get(word->w) != 0)
        return 1;
    return 0;
}

int ItemIsBarlineOrNoteOrRest(const NOTE* word)
{
    return ItemIsBarline(word) || Kind0(word->w);
}
int ItemIsBarlineOrTimeChange(const NOTE* word)
{
    return ItemIsBarline(word) || ItemIsTimeChangeAny(word);
}
int ItemIsBarlineOrTimeChangeAny(const NOTE* word)
{
    return ItemIsBarlineOrTimeChange(word);
}

int ItemIsDoubleRepeatBarline(const NOTE* word)
{
    return ItemIsBarline(word) && Rpb(word->w) && Rpe(word->w);
}

int BarlineRepeatClass(const NOTE* word)
{
    if (!ItemIsBarline(word))
        return 0;
    // Double repeats must be tested first, since ItemIsRepeatBarline is true for them as well. The
    // style counts only when there is no repeat.
    if (ItemIsDoubleRepeatBarline(word))
        return 3;
    if (ItemIsRepeatBarline(word))
        return 2;
    if (Sty(word->w) == 0)
        return 1;
    if (Sty(word->w) == 1 || Sty(word->w) == 3)
        return 2;
    return 0;
}

// Value 1 is a Coda alone; the odd values from 7 to 13 are a Coda joined to the jump one below
// them.
int DrnHasCoda(int drn)
{
    return drn == 1 || drn == 7 || drn == 9 || drn == 11 || drn == 13;
}
int DrnIsToCoda(int drn)
{
    return drn == 2;
}
int DrnIsFine(int drn)
{
    return drn == 3;
}
int DrnIsAlFine(int drn)
{
    return drn == 4 || drn == 5;
}
// The classes overlap: 4 is also al Fine, and 10 and 11 are also al Coda.
int DrnIsDS(int drn)
{
    return drn == 4 || drn == 6 || drn == 7 || drn == 10 || drn == 11;
}
int DrnIsDC(int drn)
{
    return drn == 5 || drn == 8 || drn == 9 || drn == 12 || drn == 13;
}
int DrnIsAlCoda(int drn)
{
    return drn >= 10 && drn <= 13;
}
int DrnIsSegno(int drn)
{
    return drn == 14;
}

int DrnJump(int drn)
{
    if (drn >= 2 && drn <= 5)
        return drn;
    // Clearing the lowest bit removes the Coda, so 11 becomes 10. Values 2 to 5 are returned whole
    // because their lowest bit is part of the jump: 3 is Fine, not 2 with a Coda.
    if (drn >= 6 && drn <= 13)
        return drn & ~1;
    return 0;
}

// For drn 0 to 14, DrnJump plus DrnSign gives back the value: 7 splits into 6 and 1, 14 into 0 and
// 14.
int DrnSign(int drn)
{
    if (DrnHasCoda(drn))
        return 1;
    return drn == 14 ? 14 : 0;
}

int ItemIsCodaBarline(const NOTE* word)
{
    return ItemIsBarline(word) && DrnHasCoda(Drn(word));
}
int ItemIsToCodaBarline(const NOTE* word)
{
    return ItemIsBarline(word) && DrnIsToCoda(Drn(word));
}
int ItemIsSegnoBarline(const NOTE* word)
{
    return ItemIsBarline(word) && DrnIsSegno(Drn(word));
}
// A result of 0 can mean another kind of item or a bar line without a jump.
int ItemBarlineJump(const NOTE* word)
{
    return ItemIsBarline(word) ? DrnJump(Drn(word)) : 0;
}
int ItemBarlineSign(const NOTE* word)
{
    return ItemIsBarline(word) ? DrnSign(Drn(word)) : 0;
}
