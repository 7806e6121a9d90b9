// Stave table edits and the stave kind change.
#include "notation/document/score_services.h"
#include "notation/score/score_structure.h"
#include "notation/score/stave_kind.h"

#include <utility>

int ScoreStructure::InsertStaveEntry(int position, const StaveEntry& entry)
{
    if (staveCount_ >= kMaxStaves)
        return -1;
    if (position < 0 || position > staveCount_)
        position = staveCount_;
    // The copy is taken before the shift because the argument may refer to an entry of this same
    // table. An id of 0 or more is kept without a search for duplicates, so the caller must pass
    // one not in use.
    StaveEntry copy(entry);
    if (copy.Id() < 0)
        copy.SetId(NewStaveId());
    // Runs from the end so that no entry is overwritten before it has moved: inserting at 1 of 3
    // staves moves 2 to 3, then 1 to 2.
    for (int k = staveCount_; k > position; --k)
        staves_[static_cast<std::size_t>(k)] = std::move(staves_[static_cast<std::size_t>(k - 1)]);
    staves_[static_cast<std::size_t>(position)] = std::move(copy);
    ++staveCount_;
    UpdatePartStaveFlags();
    return position;
}

int ScoreStructure::InsertStave(int position, const StaveEntry& entry)
{
    const int strands = std::max(entry.StrandCount(), 0);
    // Checked before the insert so that a refusal leaves the stave table unchanged: 62 parts and
    // an entry with 3 strands would make 65.
    if (parts_.Count() + strands > PartTable::kMaxParts)
        return -1;
    const int index = InsertStaveEntry(position, entry);
    if (index < 0)
        return -1;
    // Read back from the table because a negative id was replaced during the insert.
    const std::int32_t id = StaveId(index);
    for (int s = 0; s < strands; ++s)
        parts_.AddPartForStave(id);
    // InsertStaveEntry computed the flags before the new parts existed.
    UpdatePartStaveFlags();
    return index;
}

int ScoreStructure::AddStaveForId(std::int32_t id)
{
    int index = StaveIndexOfId(id);
    if (index < 0) {
        if (staveCount_ >= kMaxStaves)
            return -1;
        index = staveCount_;
        StaveEntry& entry = staves_[static_cast<std::size_t>(index)];
        // The slot may still hold a removed stave, so it is reset first.
        entry = StaveEntry {};
        entry.SetId(id);
        // The AddStrand below serves new and existing staves alike, so a new one must start at 0
        // to end with 1. No part is created here.
        entry.SetStrandCount(0);
        entry.SetJoinsNext(false);
        ++staveCount_;
        // Staves appended this way form a joined chain, with the newest as its unjoined end.
        if (staveCount_ >= 2)
            staves_[static_cast<std::size_t>(index - 1)].SetJoinsNext(true);
    }
    staves_[static_cast<std::size_t>(index)].AddStrand();
    UpdatePartStaveFlags();
    return index;
}

int ScoreStructure::RemoveStaveEntry(int i)
{
    if (!IsStaveInUse(i) || staveCount_ <= 1)
        return 0;
    StaveEntry removed = std::move(staves_[static_cast<std::size_t>(i)]);
    for (int k = i; k < staveCount_ - 1; ++k)
        staves_[static_cast<std::size_t>(k)] = std::move(staves_[static_cast<std::size_t>(k + 1)]);
    --staveCount_;
    // The stave that is now last may have been joined to the removed one, and nothing follows it
    // any more.
    staves_[static_cast<std::size_t>(staveCount_ - 1)].SetJoinsNext(false);
    // The id -1 marks the slot as free, so RecountStaves does not count it.
    removed.SetId(-1);
    staves_[static_cast<std::size_t>(staveCount_)] = std::move(removed);
    UpdatePartStaveFlags();
    return 1;
}

int ScoreStructure::DeleteStave(int i)
{
    // Must be read before the removal, after which index i can name the following stave.
    const std::int32_t id = StaveId(i);
    const int result = RemoveStaveEntry(i);
    if (result == 0)
        return 0;
    for (int p = 0; p < parts_.Count(); ++p) {
        if (parts_.StaveId(p) == id)
            parts_.SetStaveId(p, -1);
    }
    UpdatePartStaveFlags();
    return result;
}

int ScoreStructure::SwapStaves(int i, int j)
{
    if (!IsStaveIndex(i) || !IsStaveIndex(j))
        return 0;
    StaveEntry& a = staves_[static_cast<std::size_t>(i)];
    StaveEntry& b = staves_[static_cast<std::size_t>(j)];
    // These bits are saved before the exchange and put back by position, so bar-line joins do not
    // travel with the staves.
    const std::uint32_t positionA = a.Flags() & kStavePositionBits;
    const std::uint32_t positionB = b.Flags() & kStavePositionBits;
    std::swap(a, b);
    a.SetFlags((a.Flags() & ~kStavePositionBits) | positionA);
    b.SetFlags((b.Flags() & ~kStavePositionBits) | positionB);
    UpdatePartStaveFlags();
    return 1;
}

bool ScoreStructure::MoveStaveEntryToEnd(int i)
{
    if (i < 0 || i > kMaxStaves - 2)
        return false;
    StaveEntry moved = std::move(staves_[static_cast<std::size_t>(i)]);
    // The shift covers the whole table, not just the staves in use, and staveCount_ stays the
    // same. The moved entry keeps its id, so RecountStaves would then give 64 if that id is 0 or
    // more.
    for (int k = i; k < kMaxStaves - 1; ++k)
        staves_[static_cast<std::size_t>(k)] = std::move(staves_[static_cast<std::size_t>(k + 1)]);
    staves_[kMaxStaves - 1] = std::move(moved);
    UpdatePartStaveFlags();
    return true;
}

void ScoreStructure::RecountStaves()
{
    int highest = -1;
    for (int k = 0; k < kMaxStaves; ++k) {
        // Gaps count as well: ids in slots 0, 1 and 4 give a count of 5. With no id of 0 or more
        // the count becomes 0.
        if (staves_[static_cast<std::size_t>(k)].Id() >= 0)
            highest = k;
    }
    staveCount_ = highest + 1;
    UpdatePartStaveFlags();
}

int ScoreStructure::SetStaveKind(int i, char kind, bool doubleDepth)
{
    if (!IsStaveInUse(i) || !StaveKindIsKnown(kind))
        return 0;
    StaveEntry& entry = staves_[static_cast<std::size_t>(i)];
    entry.SetKind(kind);
    // A chord stave keeps this value, so its parts get no clef; the percussion and standard
    // branches replace it.
    CLEF clef = ClefFromCode(kClefNone);
    if (StaveKindIsPercussion(kind)) {
        entry.AddFlags(kStaveSpecial);
        clef = ClefFromCode(kClefPercussion);
    } else if (StaveKindIsStandard(kind)) {
        entry.ClearFlags(kStaveSpecial);
        clef = ClefFromCode(kClefTreble);
    } else if (StaveKindIsChord(kind)) {
        entry.AddFlags(kStaveSpecial);
        // Only this branch touches the double-chord bit, so it outlives a change to another kind.
        if (doubleDepth)
            entry.AddFlags(kStaveDoubleChord);
        else
            entry.ClearFlags(kStaveDoubleChord);
    }
    const bool percussion = StaveKindIsPercussion(kind);
    const bool chord = StaveKindIsChord(kind);
    const int defaultChannel = CurrentScoreServices().DefaultMidiChannel();
    for (int p = 0; p < parts_.Count(); ++p) {
        if (parts_.StaveId(p) != entry.Id())
            continue;
        // Channels count from 0, so 9 is General MIDI's percussion channel 10. Leaving percussion
        // puts the parts on the default channel, not on the one they had before.
        parts_.SetPartMidiChannel(p, percussion ? 9 : defaultChannel);
        parts_.SetClef(p, clef);
        parts_.SetTransposition(p, ValuePair { 0, chord ? -1 : 0 });
        const std::uint32_t flags = parts_.Flags(p);
        parts_.SetFlags(
            p, (percussion || chord) ? (flags | kPartOnSpecialStave) : (flags & ~kPartOnSpecialStave));
    }
    UpdatePartStaveFlags();
    return 1;
}
