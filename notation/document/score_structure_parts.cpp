// Parts on staves: the part-to-stave queries, the walks over the parts of a
// stave, the detached parts and the score order, and the changes that move
// parts between staves, separate a stave's strands and remove empty staves.
#include "notation/score/score_structure.h"
#include "notation/score/stave_kind.h"

#include <algorithm>

namespace {
// The position of the detached-part and score-order walks (one walk of each
// kind at a time per thread).
struct PartWalk {
    // The structure the walk began on; a next call on a different one returns -1.
    const ScoreStructure* structure = nullptr;
    // The part returned last, or -1 before the first.
    int last = -1;
};
// Starting another walk of the same kind on this thread replaces the one in progress, even if it
// is on another structure.
thread_local PartWalk tDetachedWalk;
thread_local PartWalk tScoreOrderWalk;
} // namespace

// Returns -1 for a bad index, for a detached part, whose stave id is negative, and for an id that
// no stave has.
int ScoreStructure::StaveOfPart(int p) const
{
    if (p < 0 || p >= parts_.Count())
        return -1;
    const std::int32_t id = parts_.StaveId(p);
    return id < 0 ? -1 : StaveIndexOfId(id);
}

bool ScoreStructure::PartIsOnStave(int p, int i) const
{
    if (p < 0 || p >= parts_.Count() || !IsStaveInUse(i))
        return false;
    const std::int32_t id = parts_.StaveId(p);
    // The sign test keeps a detached part from matching an entry that itself has id -1.
    return id >= 0 && id == StaveId(i);
}

bool ScoreStructure::PartStaveInRange(int p, int lo, int hi) const
{
    const int s = StaveOfPart(p);
    // Both ends are included. A detached part has stave -1, so it passes when lo is -1 or less.
    return lo <= s && s <= hi;
}

bool ScoreStructure::PartOnPercussionStave(int p) const
{
    const int s = StaveOfPart(p);
    return s >= 0 && StaveKindIsPercussion(StaveKind(s));
}

int ScoreStructure::FirstPartOfStave(int i) const
{
    for (int p = 0; p < parts_.Count(); ++p) {
        if (PartIsOnStave(p, i))
            return p;
    }
    return -1;
}

int ScoreStructure::LastPartOfStave(int i) const
{
    for (int p = parts_.Count() - 1; p >= 0; --p) {
        if (PartIsOnStave(p, i))
            return p;
    }
    return -1;
}

// Starts a walk whose position is kept in the part table; NextPartOfStave continues it.
int ScoreStructure::FirstPartOfStaveCached(int i) const
{
    if (!IsStaveInUse(i) || StaveId(i) < 0) {
        // Ends any walk in progress.
        parts_.FindFirstOnStave(-1);
        return -1;
    }
    return parts_.FindFirstOnStave(StaveId(i));
}

int ScoreStructure::NextPartOfStave() const
{
    return parts_.FindNextOnStave();
}

int ScoreStructure::FirstDetachedPart() const
{
    tDetachedWalk = PartWalk { this, -1 };
    return NextDetachedPart();
}

int ScoreStructure::NextDetachedPart() const
{
    if (tDetachedWalk.structure != this)
        return -1;
    for (int p = tDetachedWalk.last + 1; p < parts_.Count(); ++p) {
        if (parts_.StaveId(p) < 0) {
            tDetachedWalk.last = p;
            return p;
        }
    }
    // Parking the position at the end makes further calls return -1.
    tDetachedWalk.last = parts_.Count();
    return -1;
}

int ScoreStructure::PartOfStave(int i, int k) const
{
    if (k < 0)
        return -1;
    for (int p = 0; p < parts_.Count(); ++p) {
        // k drops only for parts on this stave. If those are parts 1, 4 and 6, k = 1 returns 4.
        if (PartIsOnStave(p, i) && k-- == 0)
            return p;
    }
    return -1;
}

int ScoreStructure::PartPositionInStave(int p) const
{
    const int s = StaveOfPart(p);
    if (s < 0)
        return -1;
    int position = 0;
    // Counts the earlier parts on the same stave, the inverse of PartOfStave.
    for (int q = 0; q < p; ++q)
        position += PartIsOnStave(q, s) ? 1 : 0;
    return position;
}

bool ScoreStructure::StavePartsCompatible() const
{
    // Later parts are compared with the stave's first part, not with one another. Staves with
    // fewer than two strands have nothing to compare.
    for (int i = 0; i < staveCount_; ++i) {
        if (StaveStrandCount(i) < 2)
            continue;
        const int first = FirstPartOfStave(i);
        for (int p = first + 1; first >= 0 && p < parts_.Count(); ++p) {
            if (PartIsOnStave(p, i) && !parts_.PartsCompatible(first, p))
                return false;
        }
    }
    return true;
}

InstrumentRecord ScoreStructure::StaveInstrument(int i) const
{
    InstrumentRecord record(std::string(), ValuePair {}, ClefFromCode(kClefUnset));
    bool haveClef = false;
    bool haveName = false;
    // Clef and name may come from different parts: the first set clef wins, and the name is the
    // first non-empty one from a part with a set clef. The loop stops once both are found.
    for (int p = 0; p < parts_.Count() && !(haveClef && haveName); ++p) {
        if (!PartIsOnStave(p, i))
            continue;
        const InstrumentRecord part = parts_.Instrument(p);
        const bool hasClef = !ClefIsCode(part.Clef(), kClefUnset);
        if (hasClef && !haveClef) {
            record.SetClef(part.Clef());
            haveClef = true;
        }
        record.SetTransposition(hasClef ? part.Transposition() : ValuePair {});
        if (hasClef && !haveName && !part.Name().empty()) {
            record.SetName(part.Name());
            haveName = true;
        }
    }
    return record;
}

namespace {
// The part after `p` in score order (-1: before the first), or -1.
int NextInScoreOrder(const ScoreStructure& s, int p)
{
    const PartTable& parts = s.Parts();
    int stave = 0;
    int from = 0;
    if (p >= 0) {
        // Detached parts come last in the order, so after one of them only later detached parts
        // can follow.
        if (parts.StaveId(p) < 0) {
            for (int q = p + 1; q < parts.Count(); ++q) {
                if (parts.StaveId(q) < 0)
                    return q;
            }
            return -1;
        }
        stave = s.StaveOfPart(p);
        if (stave < 0)
            return -1;
        from = p + 1;
    }
    // Resumes after p on its own stave, then resets from to 0 for the staves below. With parts 0
    // and 2 on stave 0 and part 1 on stave 1, the order is 0, 2, 1.
    for (; stave < s.StaveCount(); ++stave, from = 0) {
        for (int q = from; q < parts.Count(); ++q) {
            if (s.PartIsOnStave(q, stave))
                return q;
        }
    }
    for (int q = 0; q < parts.Count(); ++q) {
        if (parts.StaveId(q) < 0)
            return q;
    }
    return -1;
}
} // namespace

int ScoreStructure::FirstPartInScoreOrder() const
{
    tScoreOrderWalk = PartWalk { this, NextInScoreOrder(*this, -1) };
    return tScoreOrderWalk.last;
}

int ScoreStructure::NextPartInScoreOrder() const
{
    if (tScoreOrderWalk.structure != this || tScoreOrderWalk.last < 0)
        return -1;
    // The next part is worked out from the current stave assignments, so moving parts during a
    // walk can change what follows; PartsInScoreOrder gives a fixed list instead.
    tScoreOrderWalk.last = NextInScoreOrder(*this, tScoreOrderWalk.last);
    return tScoreOrderWalk.last;
}

// Lists parts stave by stave from the top, by index within a stave, with detached parts at the
// end. A part whose stave id matches no stave in use is left out.
std::vector<int> ScoreStructure::PartsInScoreOrder() const
{
    std::vector<int> order;
    for (int i = 0; i < staveCount_; ++i) {
        for (int p = 0; p < parts_.Count(); ++p) {
            if (PartIsOnStave(p, i))
                order.push_back(p);
        }
    }
    for (int p = 0; p < parts_.Count(); ++p) {
        if (parts_.StaveId(p) < 0)
            order.push_back(p);
    }
    return order;
}

int ScoreStructure::ScorePositionOfPart(int p) const
{
    const std::vector<int> order = PartsInScoreOrder();
    const auto it = std::find(order.begin(), order.end(), p);
    // The index in the list is the score position; PartAtScorePosition is the inverse.
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

int ScoreStructure::PartAtScorePosition(int n) const
{
    const std::vector<int> order = PartsInScoreOrder();
    return (n < 0 || n >= static_cast<int>(order.size())) ? -1 : order[static_cast<std::size_t>(n)];
}

std::vector<int> ScoreStructure::ListPartsByStave() const
{
    std::vector<int> order = PartsInScoreOrder();
    std::erase_if(order, [this](int p) { return parts_.StaveId(p) < 0; });
    return order;
}

int ScoreStructure::AddPartToStave(int i)
{
    if (!IsStaveInUse(i))
        return -1;
    const int p = parts_.AddPartForStave(StaveId(i));
    // The strand count grows only if the table accepted the part, which keeps it in step with the
    // parts on the stave.
    if (p >= 0)
        staves_[static_cast<std::size_t>(i)].AddStrand();
    UpdatePartStaveFlags();
    return p;
}

int ScoreStructure::AddPartCopyToStave(int i, const Part& part)
{
    if (!IsStaveInUse(i))
        return -1;
    const int p = parts_.AddPart(StaveId(i), part);
    if (p >= 0)
        staves_[static_cast<std::size_t>(i)].AddStrand();
    UpdatePartStaveFlags();
    return p;
}

// Moves a part, with its lyric lines, to stave i or detaches it. Returns 1 when lyric lines moved
// too and -1 when they do not fit. A result of 0 covers both no move and a move without lyric
// lines.
int ScoreStructure::MovePartToStave(int p, int i)
{
    if (p < 0 || p >= parts_.Count())
        return 0;
    // A target outside the staves in use detaches the part.
    const int target = IsStaveInUse(i) ? i : -1;
    const std::int32_t targetId = target >= 0 ? StaveId(target) : -1;
    const int from = StaveOfPart(p);
    if (target == from)
        return 0;
    // This comes before the stave id changes because it needs the old stave and can still refuse;
    // up to here nothing has been modified.
    const int moved = MovePartLyricLines(p, target);
    if (moved < 0)
        return -1;
    parts_.SetStaveId(p, targetId);
    if (target >= 0)
        staves_[static_cast<std::size_t>(target)].AddStrand();
    if (from >= 0)
        staves_[static_cast<std::size_t>(from)].RemoveStrand();
    if (moved == 1) {
        // Shifting can leave gaps on the target, and the old stave has lost lines. Either index
        // may be -1, for which renumbering does nothing.
        RenumberLyricLines(target);
        RenumberLyricLines(from);
        UpdateLyricCounts();
    }
    UpdatePartStaveFlags();
    return moved;
}

int ScoreStructure::DetachPart(int p)
{
    return StaveOfPart(p) >= 0 ? MovePartToStave(p, -1) : 0;
}

// Gives strands their own staves until one is left on the original. With parts 0, 1 and 2 on stave
// 4, part 0 ends on stave 4, part 1 on 5, and part 2 stays on the original entry, now stave 6.
int ScoreStructure::SeparateStrands(int i)
{
    if (!IsStaveInUse(i) || StaveStrandCount(i) < 2)
        return 0;
    // New staves copy the original's other settings but start without id, strands or lyric lines.
    // They join the stave below, and any bracket group runs on through them.
    StaveEntry model(staves_[static_cast<std::size_t>(i)]);
    model.SetId(-1);
    model.SetStrandCount(0);
    model.SetLyricWord(0);
    model.SetJoinsNext(true);
    model.SetGroupContinues(model.GroupKind() != 0);
    int result = 1;
    while (StaveStrandCount(i) > 1) {
        const int p = FirstPartOfStave(i);
        // The new stave takes index i and pushes the original to i + 1.
        if (p < 0 || InsertStaveEntry(i, model) != i)
            break;
        if (MovePartToStave(p, i) < 0) {
            // Takes back the stave just inserted; strands separated in earlier rounds keep their
            // new staves.
            RemoveStaveEntry(i);
            result = 0;
            break;
        }
        // Follows the original stave, which still holds the remaining strands.
        ++i;
    }
    UpdateLyricCounts();
    UpdatePartStaveFlags();
    return result;
}

std::int32_t ScoreStructure::SetStaveOctaveShift(int i, std::int32_t value)
{
    // The value is set through the stave's first part. A stave without parts returns 0, which a
    // caller cannot tell from a previous value of 0.
    const int first = FirstPartOfStave(i);
    if (first < 0)
        return 0;
    const std::int32_t previous = parts_.SetPart2ValueOnStave(first, value);
    UpdatePartStaveFlags();
    return previous;
}

// Rebuilds the stored strand counts from the parts' stave ids. The result is the number of parts,
// not of corrected staves.
int ScoreStructure::RecountStaveStrands()
{
    for (int i = 0; i < staveCount_; ++i) {
        int n = 0;
        for (int p = 0; p < parts_.Count(); ++p)
            n += PartIsOnStave(p, i) ? 1 : 0;
        staves_[static_cast<std::size_t>(i)].SetStrandCount(n);
    }
    return parts_.Count();
}

void ScoreStructure::RemoveEmptyStaves()
{
    // The test below relies on strand counts, so they are refreshed first.
    RecountStaveStrands();
    // Free entries count as empty too (renumbering gives them ids).
    for (int i = 0; i < kMaxStaves; ++i) {
        StaveEntry& entry = staves_[static_cast<std::size_t>(i)];
        if (i >= staveCount_ || entry.StrandCount() < 1)
            entry.SetId(-1);
    }
    // Moves the kept entries to the front in their old order. Parts refer to staves by id, so they
    // still find their stave after its index changes.
    std::stable_partition(staves_.begin(), staves_.end(), [](const StaveEntry& e) { return e.Id() >= 0; });
    RecountStaves();
    UpdatePartStaveFlags();
}

// Drops detached parts and rebuilds the staves from the parts that remain. On return map gives the
// old index for each new part index, with -1 in unused places: if part 1 of 0, 1, 2 was detached,
// it starts 0, 2, -1.
void ScoreStructure::CompactParts(std::array<int, kMaxStaves>& map)
{
    map.fill(-1);
    // The copy remains the source for names, kinds and joins while the members are replaced.
    const ScoreStructure old(*this);
    PartTable parts;
    int kept = 0;
    for (int p = 0; p < old.parts_.Count(); ++p) {
        if (old.parts_.StaveId(p) < 0)
            continue;
        parts.AddPart(old.parts_.StaveId(p), old.parts_.At(p));
        map[static_cast<std::size_t>(kept++)] = p;
        const std::int32_t id = old.parts_.Id(p);
        if (id >= 0 && id < 0x7FFF)
            parts.LyricLineMap().CopyPartLines(old.parts_.LyricLineMap(), static_cast<std::int16_t>(id));
    }

    parts_ = std::move(parts);
    staves_ = {};
    staveCount_ = 0;
    std::array<int, kMaxStaves> oldStave {};
    oldStave.fill(-1);
    // Staves are created in the order the parts first mention them, so they can end up in a
    // different order than before.
    for (int p = 0; p < parts_.Count(); ++p) {
        const std::int32_t id = parts_.StaveId(p);
        // Must be tested before AddStaveForId, after which the id would be known. Settings are
        // copied just once per stave, on its first part.
        const bool fresh = StaveIndexOfId(id) < 0;
        const int l = AddStaveForId(id);
        if (l < 0 || !fresh)
            continue;
        const int o = old.StaveIndexOfId(id);
        oldStave[static_cast<std::size_t>(l)] = o;
        StaveEntry& entry = staves_[static_cast<std::size_t>(l)];
        if (const StaveEntry* source = old.StaveEntryAt(o)) {
            entry.SetName(source->Name());
            entry.SetKind(source->Kind());
            entry.SetMap(source->Map());
            // Position bits are masked out because the stave may now sit elsewhere; joins are set
            // again below.
            entry.SetFlags(source->Flags() & ~kStavePositionBits);
        }
        entry.SetLyricWord(0);
    }
    for (int l = 0; l < staveCount_; ++l) {
        const int o = oldStave[static_cast<std::size_t>(l)];
        bool join = false;
        // The old last stave had nothing below to join, so it is joined if it now has a stave
        // beneath it. Others keep the join their bar lines really had, not just the stored bit,
        // and the new last stave gets none.
        if (l < staveCount_ - 1)
            join = o == old.staveCount_ - 1 || old.BarLineJoinsNext(o);
        staves_[static_cast<std::size_t>(l)].SetJoinsNext(join);
    }
    // Runs last because the flags depend on the new stave order and joins.
    UpdatePartStaveFlags();
}
