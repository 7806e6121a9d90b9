// Bar-line joins across staves, bracket and brace groups, and the derived
// stave flags of every part.
#include "notation/score/score_structure.h"
#include "notation/score/stave_kind.h"
#include "notation/model/display_rules.h"

#include <algorithm>

// Works out which staves carry bar lines and where those lines run on into a neighbour, starting
// from the stored join bits and the kind of each stave. StaveTakesBarLines is the base rule: the
// join queries, the barred range and the part flags build on it. The setters change the stored
// bits and can then call UpdatePartStaveFlags, which rebuilds a flag word per part from the joins,
// strand counts and stave order. PartStaveFlags and PartHidesItem read those words, so they show a
// change only after that rebuild.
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
    // A chord stave needs a join on both sides, since its bar line is just the passage between its
    // neighbours.
    if (!IsJoinedToNext(i - 1) || !IsJoinedToNext(i))
        return false;
    // Music staves must also exist somewhere above and below. With chord, chord, music all joined,
    // stave 1 gets no bar lines because staves 0 and 1 are both chord staves.
    return !AllChordUpTo(i) && !AllChordFrom(i);
}

bool ScoreStructure::StaveCountsAsMusicStave(int i) const
{
    if (!IsStaveInUse(i))
        return false;
    // In a score made up of chord staves alone, they count as music staves.
    return staveCount_ == 1 || !IsChordStave(i) || AllChordFrom(0);
}

bool ScoreStructure::BarLineJoinsNext(int i) const
{
    // The stored bit is not enough: a join to a stave without bar lines has no effect here.
    return IsJoinedToNext(i) && StaveTakesBarLines(i) && StaveTakesBarLines(i + 1);
}

bool ScoreStructure::BarLineJoinsPrevious(int i) const
{
    return i > 0 && IsJoinedToNext(i - 1) && StaveTakesBarLines(i) && StaveTakesBarLines(i - 1);
}

bool ScoreStructure::GroupContinuesFromAbove(int i) const
{
    return i > 0 && (StaveFlags(i - 1) & kStaveGroupContinues) != 0;
}

std::pair<int, int> ScoreStructure::BarredStaveRange() const
{
    if (staveCount_ == 1)
        return { 0, 0 };
    // If no stave takes bar lines this start value is returned, an empty range whose first is
    // greater than its second.
    std::pair<int, int> range { staveCount_, -1 };
    for (int i = 0; i < staveCount_; ++i) {
        if (!StaveTakesBarLines(i))
            continue;
        if (range.second < 0)
            range.first = i;
        // The range may enclose staves without bar lines: music, unjoined chord, music gives { 0,
        // 2 }.
        range.second = i;
    }
    return range;
}

int ScoreStructure::FirstBracketGroup(std::pair<int, int>& group) const
{
    std::pair<int, int> start { -1, -1 };
    const int kind = NextBracketGroup(start);
    // The caller's pair stays as it was when there is no group.
    if (kind != 0)
        group = start;
    return kind;
}

int ScoreStructure::NextBracketGroup(std::pair<int, int>& group) const
{
    // The search resumes after the previous group's last stave; { -1, -1 } therefore starts at
    // stave 0.
    int i = std::max(group.second + 1, 0);
    while (i < staveCount_ && staves_[static_cast<std::size_t>(i)].GroupKind() == 0)
        ++i;
    if (i >= staveCount_)
        return 0;
    int j = i;
    // Stave j's flag says that j + 1 belongs to the group. A group starting at 1 with the flag on
    // 1 and 2 yields { 1, 3 }, and the bound stops a flag on the last stave from running past the
    // end.
    while (j < staveCount_ - 1 && staves_[static_cast<std::size_t>(j)].GroupContinues())
        ++j;
    group = { i, j };
    return staves_[static_cast<std::size_t>(i)].GroupKind();
}

void ScoreStructure::SetBarLineJoin(int i, bool flag, bool update)
{
    if (!IsStaveIndex(i))
        return;
    // The last stave has nothing below it, so its bit is cleared whatever the flag says.
    staves_[static_cast<std::size_t>(i)].SetJoinsNext(flag && i < staveCount_ - 1);
    if (update)
        UpdatePartStaveFlags();
}

void ScoreStructure::SetBarLineJoinAbove(int i, bool flag, bool update)
{
    // The upper limit is kMaxStaves because the entry written is i - 1.
    if (i < 1 || i > kMaxStaves)
        return;
    staves_[static_cast<std::size_t>(i - 1)].SetJoinsNext(flag && i <= staveCount_ - 1);
    if (update)
        UpdatePartStaveFlags();
}

void ScoreStructure::SetJoinBit(int i, bool flag)
{
    // Stores the bit as given, without the last-stave rule or a flag update.
    if (IsStaveIndex(i))
        staves_[static_cast<std::size_t>(i)].SetJoinsNext(flag);
}

void ScoreStructure::ClearLastJoin()
{
    if (IsStaveIndex(staveCount_ - 1))
        staves_[static_cast<std::size_t>(staveCount_ - 1)].SetJoinsNext(false);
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
        const int s = StaveOfPart(p);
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
            // A chord stave without bar lines gets both bits; one that passes bar lines between
            // music staves gets kPartStaveChord alone.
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

bool ScoreStructure::PartHidesItem(int p, int hid, int staveStep) const
{
    return DisplayHidesItem(PartStaveFlags(p), hid, staveStep);
}
