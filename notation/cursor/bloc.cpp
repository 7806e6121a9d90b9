// BLOC: construction, copies, the flag word, scopes, strands and snapshots.
#include "notation/cursor/bloc.h"

#include "notation/cursor/range_snapshot.h"
#include "notation/cursor/strand_scope.h"
#include "notation/score/score.h"

#include <memory>
#include <new>

BLOC::BLOC(const STATE& cursor)
    : start_(cursor)
    , working_(cursor)
    , end_(cursor)
{
}

// The progress lines are missing from the initialisers on purpose of this constructor's contract:
// a copy starts them at 0, 0, whereas the defaulted assignment carries them over.
BLOC::BLOC(const BLOC& other, bool keepSelection)
    : start_(other.start_)
    , working_(other.working_)
    , end_(other.end_)
    , redraw_(other.redraw_)
    , flags_(other.flags_)
{
    if (!keepSelection)
        flags_ &= ~kBlockSelected;
}

void BLOC::SetAllCursors(const STATE& cursor)
{
    start_ = cursor;
    end_ = cursor;
    working_ = cursor;
}

void BLOC::SpanWholePart(int strand)
{
    start_.MoveToStart(strand);
    working_ = start_;
    end_ = start_;
    end_.MoveToEnd(0);
}

std::uint32_t BLOC::ChangedPortion() const
{
    // Without a block selection the stored portion bits are ignored. Flags 0x210 give 0x10 and
    // flags 0x200 give 0x30, but flags 0x010 also give 0x30.
    if (!IsBlockSelected())
        return kChangedAll;
    const std::uint32_t bits = flags_ & kChangedAll;
    return bits == 0 ? kChangedAll : bits;
}

int BLOC::ScopeCurrentStave()
{
    // The mask keeps bit 0x80000000 out of the returned int. From flags 0x6200 the call returns
    // 0x6200 and leaves 0x4200.
    const int old = static_cast<int>(flags_ & 0xFFFFu);
    flags_ = (flags_ | kScopeStave) & ~kScopeStrand;
    return old;
}

int BLOC::ScopeMoveFlags() const
{
    // The strand bit has to be tested first: ScopeCurrentStrandOnly sets both scope bits, so the
    // opposite order would widen a one-strand range to its whole stave.
    if (flags_ & kScopeStrand)
        return MoveCurrentStrandOnly;
    if (flags_ & kScopeStave)
        return MoveFilteredStrands;
    return 0;
}

int BLOC::SelectStrand(int strand)
{
    start_.SelectStrand(strand);
    end_.SelectStrand(strand);
    working_.SelectStrand(strand);
    return start_.CurrentStrand();
}

int BLOC::Widen(int startFlags, int endFlags)
{
    if (MoveFlagsBarlineClasses(startFlags) == 0)
        startFlags |= MoveStopMainBarline | MoveStopBreakBarline;
    if (MoveFlagsBarlineClasses(endFlags) == 0)
        endFlags |= MoveStopMainBarline;
    // Direction bits in the caller's flags are replaced, so the start is sent backward and the end
    // forward whatever was passed in.
    const int moved = start_.SeekClass((startFlags & ~MoveDirectionMask) | MoveBackward);
    return moved + end_.SeekClass((endFlags & ~MoveDirectionMask) | MoveForward);
}

int BLOC::AdjustEnds(int stepFlags)
{
    int walked = 0;
    // Each end moves only when its own tail-join state is not 0, the end to its group's end and
    // the start to its group's start. The working cursor stays where it is.
    if (end_.TailJoinState() != 0)
        walked += end_.StepToTailJoinEnd(stepFlags);
    if (start_.TailJoinState() != 0)
        walked += start_.StepToTailJoinStart(stepFlags);
    return walked;
}

void BLOC::Restore(const RangeSnapshot& snapshot)
{
    // Only the three positions go back; the flag word held in the snapshot is not applied.
    start_.GoTo(snapshot.start);
    end_.GoTo(snapshot.end);
    working_.GoTo(snapshot.working);
}

MusicTime BLOC::TimePointBack(MusicTime* out) const
{
    const MusicTime t = start_.CurrentTimeCursor().TimePointAt(MoveBackward);
    if (out)
        *out = t;
    return t;
}

// --- Strand scopes ---------------------------------------------------------------------------

StrandScope::StrandScope(const BLOC& range)
    : score(range.GetScore())
    , currentStrandOnly(range.TestFlags(BLOC::kScopeStrand))
    , currentStave(range.TestFlags(BLOC::kScopeStrand | BLOC::kScopeStave))
    , strand(range.Start().CurrentStrand())
    , stave(range.Start().StaveIndex())
{
}

StrandScope::StrandScope(const STATE& cursor, int moveFlags)
    : score(cursor.GetScore())
    , currentStrandOnly((moveFlags & MoveCurrentStrandOnly) != 0)
    , currentStave((moveFlags & MoveFilteredStrands) != 0)
    , strand(cursor.CurrentStrand())
    , stave(cursor.StaveIndex())
{
}

bool StrandScope::Includes(int i) const
{
    // The one-strand test comes first because a scope taken from a one-strand range has both
    // booleans set.
    if (currentStrandOnly)
        return i == strand;
    if (currentStave) {
        // The index is checked before it is used to look up a stave id, and a missing score
        // includes no strand in a stave scope.
        if (score == nullptr || i < 0 || i >= score->PartCount())
            return false;
        const ScoreStructure& structure = score->Structure();
        return structure.StaveIndexOfId(structure.Parts().StaveId(i)) == stave;
    }
    return true;
}

bool StrandScope::IncludesStave(int s) const
{
    // A one-strand scope still answers for a stave: the one its strand stood on when the scope was
    // taken.
    return (currentStrandOnly || currentStave) ? s == stave : true;
}

void StrandScope::ApplyTo(BLOC& range) const
{
    if (currentStrandOnly)
        range.ScopeCurrentStrandOnly();
    else if (currentStave)
        range.ScopeCurrentStave();
    else
        range.ScopeAllStrands();
    range.SelectStrand(strand);
}

void StrandScope::SelectIn(BLOC& range) const
{
    range.SelectStrand(strand);
}

// The scope is captured by value here, so later strand changes on the range do not alter what gets
// restored. A null range gets a placeholder scope that is not applied, since both restoring
// methods test the pointer first.
StrandScopeGuard::StrandScopeGuard(BLOC* range)
    : scope_(range ? StrandScope(*range) : StrandScope(STATE(), 0))
    , range_(range)
{
}

void StrandScopeGuard::RestoreStrand()
{
    if (range_)
        scope_.SelectIn(*range_);
}

// Unlike RestoreStrand, this also puts the scope bits back.
void StrandScopeGuard::Release()
{
    if (range_)
        scope_.ApplyTo(*range_);
}

// --- Snapshots ------------------------------------------------------------------------------

RangeSnapshot::RangeSnapshot(const BLOC& range)
    : start(range.Start().Position())
    , working(range.Working().Position())
    , end(range.End().Position())
    , flags(range.Flags())
{
}

RangeSnapshot RangeSnapshot::TakeAfter(const BLOC& range, Operation first, Operation second, Operation third)
{
    // The operations run on a copy, so the caller's range keeps its cursors. If the allocation
    // fails, the snapshot shows the range as it stands, with no operation applied.
    std::unique_ptr<BLOC> copy(new (std::nothrow) BLOC(range, true));
    if (!copy)
        return RangeSnapshot(range);
    // Null entries are skipped, and each operation sees the cursors as the one before left them.
    for (Operation op : { first, second, third }) {
        if (op)
            op(*copy);
    }
    return RangeSnapshot(*copy);
}
