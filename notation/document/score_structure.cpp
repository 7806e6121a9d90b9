/*
 * Builds, copies and checks the stave table and answers lookups by index and by id. A part refers
 * to its stave by id, so the way from a part to its entry goes through StaveIndexOfId. The strand
 * counts in the entries record the same relation a second time, and IsValid compares the two.
 * Index queries go through StaveEntryAt, which accepts all 64 slots, while id searches stop at
 * staveCount_. The single-entry setters here do not recompute the part stave flags.
 */
#include "notation/score/score_structure.h"

#include "notation/score/stave_kind.h"

#include <algorithm>

// The count is clamped once for each table because both must start at the same size: a request for
// 0 gives one stave, and a request for 100 gives 64.
ScoreStructure::ScoreStructure(int staveCount, KEY scoreKey, int midiChannel)
    : staveCount_(std::clamp(staveCount, 1, kMaxStaves))
    , scoreKey_(scoreKey)
    , parts_(std::clamp(staveCount, 1, kMaxStaves), midiChannel)
{
    // One strand per stave agrees with the one part that the part table puts on it, as IsValid
    // demands.
    for (int i = 0; i < staveCount_; ++i) {
        StaveEntry& entry = staves_[static_cast<std::size_t>(i)];
        entry.SetId(i);
        entry.SetStrandCount(1);
        entry.SetJoinsNext(false);
    }
    partStaveFlags_.fill(0);
    UpdatePartStaveFlags();
}

void ScoreStructure::AssignStavesAndParts(const ScoreStructure& other)
{
    // partStaveFlags_ is the one member not copied. It is rebuilt from the new tables, and words
    // above the new part count keep their values from before the call.
    staveCount_ = other.staveCount_;
    scoreKey_ = other.scoreKey_;
    scoreStyle_ = other.scoreStyle_;
    staves_ = other.staves_;
    parts_ = other.parts_;
    UpdatePartStaveFlags();
}

ScoreStructure ScoreStructure::CopyScoped(const ScoreStructure& source, int currentPart, std::uint32_t scope)
{
    ScoreStructure copy(source);
    // Without a scope flag the result is a plain full copy.
    if ((scope & (kScopeCurrentStrand | kScopeCurrentStave)) == 0)
        return copy;
    PartTable& parts = copy.parts_;
    const std::int32_t currentStave = parts.StaveId(currentPart);
    for (int p = 0; p < parts.Count(); ++p) {
        const std::int32_t stave = parts.StaveId(p);
        // The strand flag wins when both are set: then even the other parts on the current stave
        // are detached.
        const bool detach = (scope & kScopeCurrentStrand) != 0 ? p != currentPart : stave != currentStave;
        // The shift by one makes id 0 distinguishable: stave 0 becomes -1 and stave 3 becomes -4,
        // and the same formula turns them back. It relies on ids of 0 or more. The strand counts
        // are not lowered, so a copy with detached parts does not pass IsValid.
        if (detach)
            parts.SetStaveId(p, -(stave + 1));
    }
    // The flags copied from the source still describe the parts on their old staves.
    copy.UpdatePartStaveFlags();
    return copy;
}

bool ScoreStructure::IsValid() const
{
    // The counts are checked first because the loops below use staveCount_ to index the fixed
    // table.
    if (staveCount_ < 1 || staveCount_ > kMaxStaves || parts_.Count() < 1)
        return false;
    for (int i = 0; i < staveCount_; ++i) {
        const StaveEntry& entry = staves_[static_cast<std::size_t>(i)];
        // The search returns the first match, so an answer other than i means a duplicate: with
        // ids 0, 1, 1 the check at i = 2 finds index 1 and fails.
        if (entry.Id() < 0 || StaveIndexOfId(entry.Id()) != i || !StaveKindIsKnown(entry.Kind()))
            return false;
        int onStave = 0;
        for (int p = 0; p < parts_.Count(); ++p)
            onStave += parts_.StaveId(p) == entry.Id() ? 1 : 0;
        if (onStave != entry.StrandCount())
            return false;
    }
    // The counts above cannot notice a part whose id matches no stave, since it adds to none of
    // them; this loop catches it.
    for (int p = 0; p < parts_.Count(); ++p) {
        if (StaveIndexOfId(parts_.StaveId(p)) < 0)
            return false;
    }
    return true;
}

const StaveEntry* ScoreStructure::StaveEntryAt(int i) const
{
    // Free slots at or beyond staveCount_ are reachable too. The pointer stays with the slot, not
    // the stave, so after an insert, removal or swap it may show a different stave.
    return IsStaveIndex(i) ? &staves_[static_cast<std::size_t>(i)] : nullptr;
}

StaveEntry* ScoreStructure::StaveEntryAt(int i)
{
    return IsStaveIndex(i) ? &staves_[static_cast<std::size_t>(i)] : nullptr;
}

std::int32_t ScoreStructure::StaveStrandCount(int i) const
{
    const StaveEntry* entry = StaveEntryAt(i);
    return entry ? entry->StrandCount() : 0;
}

std::int32_t ScoreStructure::StaveId(int i) const
{
    const StaveEntry* entry = StaveEntryAt(i);
    return entry ? entry->Id() : -1;
}

int ScoreStructure::StaveIndexOfId(std::int32_t id) const
{
    // Ids left in free slots are ignored.
    for (int i = 0; i < staveCount_; ++i) {
        if (staves_[static_cast<std::size_t>(i)].Id() == id)
            return i;
    }
    return -1;
}

std::int32_t ScoreStructure::MaxStaveId() const
{
    // Starting at -1 makes NewStaveId give 0 when no stave is in use. Gaps are not refilled: ids
    // 0, 5, 2 lead to 6.
    std::int32_t best = -1;
    for (int i = 0; i < staveCount_; ++i)
        best = std::max(best, staves_[static_cast<std::size_t>(i)].Id());
    return best;
}

char ScoreStructure::StaveKindOfId(std::int32_t id) const
{
    const int i = StaveIndexOfId(id);
    return i < 0 ? kStaveKindStandard : staves_[static_cast<std::size_t>(i)].Kind();
}

char ScoreStructure::StaveKind(int i) const
{
    const StaveEntry* entry = StaveEntryAt(i);
    return entry ? entry->Kind() : '\0';
}

std::uint32_t ScoreStructure::StaveFlags(int i) const
{
    const StaveEntry* entry = StaveEntryAt(i);
    return entry ? entry->Flags() : 0;
}

void ScoreStructure::SetStaveFlags(int i, std::uint32_t flags)
{
    if (StaveEntry* entry = StaveEntryAt(i))
        entry->SetFlags(flags);
}

void ScoreStructure::AddStaveFlags(int i, std::uint32_t bits)
{
    if (StaveEntry* entry = StaveEntryAt(i))
        entry->AddFlags(bits);
}

bool ScoreStructure::IsChordStave(int i) const
{
    return StaveKindIsChord(StaveKind(i));
}

bool ScoreStructure::IsStandardStave(int i) const
{
    return StaveKindIsStandard(StaveKind(i));
}

bool ScoreStructure::IsPercussionStave(int i) const
{
    return StaveKindIsPercussion(StaveKind(i));
}

bool ScoreStructure::StaveHasLines(int i) const
{
    return StaveKindHasLines(StaveKind(i));
}

int ScoreStructure::StaveLineCount(int i) const
{
    // Free slots still have a kind, so the in-use test is what makes them answer 0.
    return IsStaveInUse(i) ? std::max(StaveKindLineCount(StaveKind(i)), 0) : 0;
}

bool ScoreStructure::IsDoubleChordStave(int i) const
{
    return StaveKindIsDoubleChord(StaveKind(i), StaveFlags(i));
}

bool ScoreStructure::IsTopLinedStave(int i) const
{
    if (!IsStaveInUse(i) || !StaveHasLines(i))
        return false;
    // Staves without lines are passed over: if only stave 0 lacks lines, stave 1 is the top one.
    for (int k = 0; k < i; ++k) {
        if (StaveHasLines(k))
            return false;
    }
    return true;
}

bool ScoreStructure::IsBottomLinedStave(int i) const
{
    if (!IsStaveInUse(i) || !StaveHasLines(i))
        return false;
    for (int k = i + 1; k < staveCount_; ++k) {
        if (StaveHasLines(k))
            return false;
    }
    return true;
}

bool ScoreStructure::HasEmptyStave() const
{
    for (int i = 0; i < staveCount_; ++i) {
        if (staves_[static_cast<std::size_t>(i)].StrandCount() <= 0)
            return true;
    }
    return false;
}

bool ScoreStructure::HasStavesOf(const ScoreStructure& other) const
{
    // The test runs one way: this structure may have further staves, and an other structure
    // without staves gives true.
    for (int i = 0; i < other.staveCount_; ++i) {
        if (StaveIndexOfId(other.StaveId(i)) < 0)
            return false;
    }
    return true;
}

const PercussionMap* ScoreStructure::StavePercussionMap(int i) const
{
    const StaveEntry* entry = StaveEntryAt(i);
    return entry ? entry->Map() : nullptr;
}

void ScoreStructure::SetHideStaveLabels(bool hide)
{
    scoreStyle_ = hide ? (scoreStyle_ | kStyleHideLabels) : (scoreStyle_ & ~kStyleHideLabels);
}

bool ScoreStructure::SetStaveCount(int n)
{
    if (n < 0 || n > kMaxStaves)
        return false;
    // Only the number changes. Entries, parts and flags stay as they are, so a raised count
    // exposes whatever the slots already hold.
    staveCount_ = n;
    return true;
}

bool ScoreStructure::SetStaveKindCode(int i, char kind)
{
    StaveEntry* entry = StaveEntryAt(i);
    return entry != nullptr && entry->SetKind(kind);
}

void ScoreStructure::AddStaveStrand(int i)
{
    // Only the counter changes; the caller must also put a part on the stave, or IsValid fails.
    if (StaveEntry* entry = StaveEntryAt(i))
        entry->AddStrand();
}

void ScoreStructure::RemoveStaveStrand(int i)
{
    if (StaveEntry* entry = StaveEntryAt(i))
        entry->RemoveStrand();
}

void ScoreStructure::SetStavePercussionMap(int i, const PercussionMap* map)
{
    StaveEntry* entry = StaveEntryAt(i);
    if (entry == nullptr)
        return;
    entry->SetMap(IsStaveInUse(i) ? map : nullptr);
}

void ScoreStructure::SetStaveName(int i, const char* name)
{
    if (StaveEntry* entry = StaveEntryAt(i))
        entry->SetName(name != nullptr ? name : "");
}
