/*
 * Keeps a score's parts in a fixed array of which the first count_ slots are in use. The
 * single-part setters reach their slot through Slot and do nothing when it gives null, while the
 * stave-wide setters share ForPartsOnStaveOf, which changes each part with the same stave id.
 * Walking the parts of a stave needs FindFirstOnStave before FindNextOnStave, with the position
 * kept per thread and not in the table. RenumberParts gives the parts new ids and carries their
 * lyric lines along.
 */
#include "notation/score/part_table.h"

#include "notation/document/internal/text_fields.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Returned by At for an index outside the array, so callers always get a valid reference.
const Part kFreePart {};

// The stave iteration's position (one iteration at a time per thread).
struct StaveIteration {
    const PartTable* table = nullptr;
    std::int32_t staveId = -1;
    // Index of the part returned last; -1 before the first, and the part count once the walk has
    // run out.
    int last = -1;
};
thread_local StaveIteration tIteration;
} // namespace

PartTable::PartTable(int count, int midiChannel)
{
    count_ = count < 0 ? 0 : (count > kMaxParts ? kMaxParts : count);
    for (int i = 0; i < count_; ++i) {
        Part& part = parts_[static_cast<std::size_t>(i)];
        part.id = i;
        part.staveId = i;
        part.midiChannel = static_cast<std::uint8_t>(midiChannel & 0xFF);
    }
}

void PartTable::SetCount(int n)
{
    // Only the count changes. Slots that come into use keep whatever they already held, and slots
    // that drop out are not cleared.
    count_ = n < 0 ? 0 : (n > kMaxParts ? kMaxParts : n);
}

const Part& PartTable::At(int i) const
{
    // Checked against the capacity, not the count, so a slot past the parts in use can be read
    // too.
    return (i >= 0 && i < kMaxParts) ? parts_[static_cast<std::size_t>(i)] : kFreePart;
}

void PartTable::SetId(int i, std::int32_t id)
{
    if (Part* p = Slot(i))
        p->id = id;
}

void PartTable::SetStaveId(int i, std::int32_t id)
{
    if (Part* p = Slot(i))
        p->staveId = id;
}

void PartTable::SetFlags(int i, std::uint32_t flags)
{
    if (Part* p = Slot(i))
        p->flags = flags;
}

void PartTable::SetClef(int i, CLEF clef)
{
    if (Part* p = Slot(i))
        p->clef = clef;
}

void PartTable::SetTransposition(int i, ValuePair transposition)
{
    if (Part* p = Slot(i))
        p->transposition = transposition;
}

std::int32_t PartTable::SetPart2Value(int i, std::int32_t value)
{
    Part* p = Slot(i);
    // The 0 returned for a missing slot looks the same as a previous value of 0.
    if (p == nullptr)
        return 0;
    const std::int32_t previous = p->part2Value;
    p->part2Value = value;
    return previous;
}

bool PartTable::SetPartMidiChannel(int i, int channel)
{
    Part* p = Slot(i);
    if (p == nullptr || channel < 0 || channel > 15)
        return false;
    p->midiChannel = static_cast<std::uint8_t>(channel);
    return true;
}

bool PartTable::SetAllMidiChannels(int channel)
{
    if (channel < 0 || channel > 15)
        return false;
    // Goes over the whole array, not only the parts in use, so slots brought in later by SetCount
    // already have the channel.
    for (Part& part : parts_)
        part.midiChannel = static_cast<std::uint8_t>(channel);
    return true;
}

void PartTable::SetName(int i, std::string_view name)
{
    if (Part* p = Slot(i))
        p->name = std::string(name);
}

void PartTable::Assign(int i, const Part& part)
{
    if (Part* p = Slot(i))
        *p = part;
}

int PartTable::IndexOfId(std::int32_t id) const
{
    for (int i = 0; i < count_; ++i) {
        if (parts_[static_cast<std::size_t>(i)].id == id)
            return i;
    }
    return -1;
}

// Gives -1 for an empty table, which makes the first id of AddPartForStave 0.
std::int32_t PartTable::MaxId() const
{
    std::int32_t best = -1;
    for (int i = 0; i < count_; ++i)
        best = std::max(best, parts_[static_cast<std::size_t>(i)].id);
    return best;
}

int PartTable::LastPartOnStave(std::int32_t staveId) const
{
    for (int i = count_ - 1; i >= 0; --i) {
        if (parts_[static_cast<std::size_t>(i)].staveId == staveId)
            return i;
    }
    return -1;
}

int PartTable::FindFirstOnStave(std::int32_t staveId) const
{
    // Starting a walk drops any other walk in progress on this thread, even one over another
    // table, so walks cannot be nested.
    tIteration = StaveIteration { this, staveId, -1 };
    return FindNextOnStave();
}

int PartTable::FindNextOnStave() const
{
    if (tIteration.table != this)
        return -1;
    for (int i = tIteration.last + 1; i < count_; ++i) {
        if (parts_[static_cast<std::size_t>(i)].staveId == tIteration.staveId) {
            tIteration.last = i;
            return i;
        }
    }
    // Leaves the position past the end, so further calls also give -1 while the count stays the
    // same.
    tIteration.last = count_;
    return -1;
}

bool PartTable::IsFirstOnItsStave(int i) const
{
    if (i < 0 || i >= count_)
        return false;
    const std::int32_t stave = parts_[static_cast<std::size_t>(i)].staveId;
    for (int k = 0; k < i; ++k) {
        if (parts_[static_cast<std::size_t>(k)].staveId == stave)
            return false;
    }
    return true;
}

// True when each part of the other table with an id of 0 or more is found here by that id and has
// a stave. Parts with negative ids are ignored, so an empty other table gives true.
bool PartTable::AllPartsPlaced(const PartTable& other) const
{
    for (int i = 0; i < other.count_; ++i) {
        const std::int32_t id = other.parts_[static_cast<std::size_t>(i)].id;
        if (id < 0)
            continue;
        const int here = IndexOfId(id);
        if (here < 0 || parts_[static_cast<std::size_t>(here)].staveId < 0)
            return false;
    }
    return true;
}

std::int32_t PartTable::LargestPart2Value() const
{
    std::int32_t best = 0;
    for (int i = 0; i < count_; ++i) {
        const std::int32_t v = parts_[static_cast<std::size_t>(i)].part2Value;
        // Compares sizes without the sign but returns the signed value, and the first of equals
        // stays: 3, -7, 7 gives -7. The wider llabs also copes with the smallest 32-bit value.
        if (std::llabs(v) > std::llabs(best))
            best = v;
    }
    return best;
}

// Returns the index of the new part, or -1 with nothing changed when the table is full. The stave
// id given overrides the one in the copied part.
int PartTable::AddPart(std::int32_t staveId, const Part& part)
{
    if (count_ >= kMaxParts)
        return -1;
    Part& slot = parts_[static_cast<std::size_t>(count_)];
    slot = part;
    slot.staveId = staveId;
    return count_++;
}

int PartTable::AddPartForStave(std::int32_t staveId)
{
    Part part;
    part.id = MaxId() + 1;
    return AddPart(staveId, part);
}

// The stave id is read before the loop, and part i itself is among the parts changed. Only an
// empty table gives false.
template<typename Change> bool PartTable::ForPartsOnStaveOf(int i, Change change)
{
    if (count_ == 0)
        return false;
    const std::int32_t stave = At(i).staveId;
    for (int k = 0; k < count_; ++k) {
        Part& part = parts_[static_cast<std::size_t>(k)];
        if (part.staveId == stave)
            change(part);
    }
    return true;
}

std::int32_t PartTable::SetPart2ValueOnStave(int i, std::int32_t value)
{
    // Read before the change, and from part i alone; the old values of the other parts on the
    // stave are not reported.
    const std::int32_t previous = At(i).part2Value;
    ForPartsOnStaveOf(i, [value](Part& p) { p.part2Value = value; });
    return previous;
}

bool PartTable::SetTranspositionKeyOnStave(int i, KEY key)
{
    return ForPartsOnStaveOf(i, [key](Part& p) { p.transposition.key = key; });
}

bool PartTable::SetTranspositionWordOnStave(int i, std::int32_t word)
{
    return ForPartsOnStaveOf(i, [word](Part& p) { p.transposition.shift = word; });
}

bool PartTable::SetClefOnStave(int i, CLEF clef)
{
    return ForPartsOnStaveOf(i, [clef](Part& p) { p.clef = clef; });
}

bool PartTable::SetNameOnStave(int i, std::string_view name)
{
    return ForPartsOnStaveOf(i, [name](Part& p) { p.name = std::string(name); });
}

bool PartTable::RenumberParts()
{
    // All lines are detached first because old and new ids can overlap. With ids 5 and 0 in slots
    // 0 and 1, the lines of part 5 wait under -6 and become 0, and those of part 0 wait under -1
    // and become 1; renaming directly would mix the two sets.
    lyricLines_.DetachAll();
    for (int i = 0; i < kMaxParts; ++i) {
        Part& part = parts_[static_cast<std::size_t>(i)];
        if (i < count_) {
            const std::int32_t oldId = part.id;
            // Ids outside the lyric lines' 16-bit range have no lines to carry.
            if (oldId >= 0 && oldId < 0x7FFF)
                lyricLines_.Reassign(static_cast<std::int16_t>(-(oldId + 1)), static_cast<std::int16_t>(i));
            part.id = i;
        } else {
            // Slots past the count lose their id, so a stale one cannot return when the count
            // grows.
            part.id = -1;
        }
    }
    // Lines still detached belong to no remaining part and are dropped, so this must follow the
    // loop.
    lyricLines_.EraseDetached();
    return true;
}

std::string StrandLabel(int n)
{
    // Labels count from 1, so 0 gives "(Strand 1)". The sum is made in a wider type so that the
    // largest int does not overflow.
    return "(Strand " + std::to_string(static_cast<long long>(n) + 1) + ")";
}

bool IsStrandLabel(std::string_view text)
{
    return text_fields::MatchesLabelPattern(text, StrandLabel(0));
}

std::string PartTable::DisplayName(int i) const
{
    const std::string_view name = text_fields::Trim(At(i).name);
    // The label comes from the part's id, not its index: an unnamed part with id 2 shows as
    // "(Strand 3)". A name of blanks alone counts as unnamed.
    if (name.empty())
        return StrandLabel(At(i).id);
    return std::string(name);
}
