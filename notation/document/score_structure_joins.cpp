// Bar-line joins across staves and the derived stave flags of every part.
#include "notation/document/score_structure.h"
#include "notation/document/stave_kind.h"

#include <algorithm>

bool ScoreStructure::AllChordFrom(int i) const
{
    if (i >= staveCount_)
        return false;
    for (int k = std::max(i, 0); k < staveCount_; ++k) {
        if (!IsChordStave(k))
            return false;
    }
    return true;
}

bool ScoreStructure::AllChordUpTo(int i) const
{
    if (i < 0)
        return false;
    for (int k = std::min(i, staveCount_ - 1); k >= 0; --k) {
        if (!IsChordStave(k))
            return false;
    }
    return true;
}

bool ScoreStructure::StaveTakesBarLines(int i) const
{
    if (!IsStaveInUse(i))
        return false;
    if (staveCount_ == 1 || !IsChordStave(i))
        return true;
    if (i == 0 || i == staveCount_ - 1)
        return false;
    if (!IsJoinedToNext(i - 1) || !IsJoinedToNext(i))
        return false;
    return !AllChordUpTo(i) && !AllChordFrom(i);
}

bool ScoreStructure::StaveCountsAsMusicStave(int i) const
{
    if (!IsStaveInUse(i))
        return false;
    return staveCount_ == 1 || !IsChordStave(i) || AllChordFrom(0);
}

bool ScoreStructure::BarLineJoinsNext(int i) const
{
    return IsJoinedToNext(i) && StaveTakesBarLines(i) && StaveTakesBarLines(i + 1);
}

bool ScoreStructure::BarLineJoinsPrevious(int i) const
{
    return i > 0 && IsJoinedToNext(i - 1) && StaveTakesBarLines(i) && StaveTakesBarLines(i - 1);
}

void ScoreStructure::SetAllBarLineJoins(bool flag, bool update)
{
    for (int i = 0; i < staveCount_; ++i)
        staves_[static_cast<std::size_t>(i)].SetJoinsNext(flag && i < staveCount_ - 1);
    if (update)
        UpdatePartStaveFlags();
}

void ScoreStructure::UpdatePartStaveFlags()
{
    for (int p = 0; p < parts_.Count(); ++p) {
        std::uint32_t word = 0;
        const int s = StaveIndexOfId(parts_.StaveId(p));
        // A part on no stave in use gets no flags.
        if (s >= 0) {
            if (staves_[static_cast<std::size_t>(s)].StrandCount() == 1)
                word |= kPartStaveSingle;
            if (!parts_.IsFirstOnItsStave(p))
                word |= kPartStaveNotFirst;
            if (s == 0)
                word |= kPartStaveTop;
            if (s == staveCount_ - 1)
                word |= kPartStaveBottom;
            if (!BarLineJoinsPrevious(s))
                word |= kPartStaveNoJoinAbove;
            if (!BarLineJoinsNext(s))
                word |= kPartStaveNoJoinBelow;
            if (!StaveTakesBarLines(s))
                word |= kPartStaveNoBarLines | kPartStaveChord;
            else if (!StaveCountsAsMusicStave(s))
                word |= kPartStaveChord;
        }
        partStaveFlags_[static_cast<std::size_t>(p)] = word;
    }
}

std::uint32_t ScoreStructure::PartStaveFlags(int p) const
{
    return (p >= 0 && p < kMaxStaves) ? partStaveFlags_[static_cast<std::size_t>(p)] : 0;
}
