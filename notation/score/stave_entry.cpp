/*
 * Copies a stave, changes its group flags and measures it. The measurements build on one another:
 * the kind character gives the line count, that gives the depth, and half the depth plus the room
 * on a side places the lyric lines. They are worked out on each call from the gaps passed in, so
 * no stored size has to follow a change of kind or flags.
 */
#include "notation/score/stave_entry.h"

#include "notation/score/stave_kind.h"

StaveEntry::StaveEntry(const StaveEntry& other)
    : id_(other.id_)
    , flags_(other.flags_)
    , strandCount_(other.strandCount_)
    , name_(other.name_)
    , kind_(other.kind_)
    , map_(other.map_ ? std::make_unique<PercussionMap>(*other.map_) : nullptr)
    , lyricWord_(other.lyricWord_)
    , roomBelow_(other.roomBelow_)
    , roomAbove_(other.roomAbove_)
{
}

StaveEntry& StaveEntry::operator=(const StaveEntry& other)
{
    if (this != &other) {
        // The copy is built before anything here changes, so a failed allocation leaves this stave
        // as it was; the move after it cannot throw.
        StaveEntry copy(other);
        *this = std::move(copy);
    }
    return *this;
}

bool StaveEntry::SetKind(char kind)
{
    if (!StaveKindIsKnown(kind))
        return false;
    kind_ = kind;
    return true;
}

void StaveEntry::MakeChordStave(bool doubleDepth)
{
    kind_ = kStaveKindChord;
    if (doubleDepth)
        AddFlags(kStaveDoubleChord);
    else
        ClearFlags(kStaveDoubleChord);
}

void StaveEntry::SetMap(const PercussionMap* map)
{
    // The new copy is made before the old map is freed, so passing this stave's own map works.
    map_ = map ? std::make_unique<PercussionMap>(*map) : nullptr;
}

void StaveEntry::SetGroupKind(int kind)
{
    flags_ &= ~(kStaveBracket | kStaveBrace);
    // The mask keeps other bits of kind out of the flags: 6 sets both group bits, while 8 counts
    // as 0.
    flags_ |= static_cast<std::uint32_t>(kind) & (kStaveBracket | kStaveBrace);
    if ((flags_ & (kStaveBracket | kStaveBrace)) == 0)
        flags_ &= ~kStaveGroupContinues;
}

int StaveEntry::Depth(const StaveGaps& gaps) const
{
    if (StaveKindIsChord(kind_))
        return (flags_ & kStaveDoubleChord) != 0 ? 2 * gaps.ChordStaveDepth() : gaps.ChordStaveDepth();
    const int lines = StaveKindLineCount(kind_);
    // Five lines at unit 1 give 8; one line gives 0.
    return lines > 0 ? (2 * lines - 2) * gaps.Unit() : 0;
}

int StaveEntry::LyricLineOffset(const StaveGaps& gaps, int position) const
{
    const int d = gaps.LyricLineDepth();
    // With default gaps, kind '5' and no room of its own, c is 8 / 2 + 6 = 10: position 1 gives
    // 10, 2 gives 16 and -1 gives -16.
    if (position > 0)
        return Depth(gaps) / 2 + SideRoom(gaps, 0) + d * (position - 1);
    if (position < 0)
        return position * d - Depth(gaps) / 2 - SideRoom(gaps, 1);
    return 0;
}

int StaveEntry::SignatureWidth(KEY key) const
{
    const bool chord = StaveKindIsChord(kind_);
    const bool plainKey = chord || StaveKindIsPercussion(kind_);
    return KeySignatureWidth(plainKey ? KEY(0) : key, false) + (chord ? 0 : 2);
}
