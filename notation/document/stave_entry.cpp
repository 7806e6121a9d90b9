/*
 * Copies a stave's data and keeps its kind and group flags consistent. The percussion map has a
 * single owner, so copying an entry or setting a map clones it. Changing the clone leaves the
 * source's map alone.
 */
#include "notation/document/stave_entry.h"

#include "notation/document/stave_kind.h"

StaveEntry::StaveEntry(const StaveEntry& other)
    : id_(other.id_)
    , flags_(other.flags_)
    , strandCount_(other.strandCount_)
    , name_(other.name_)
    , kind_(other.kind_)
    , map_(other.map_ ? std::make_unique<PercussionMap>(*other.map_) : nullptr)
    , lyricWord_(other.lyricWord_)
{
}

StaveEntry& StaveEntry::operator=(const StaveEntry& other)
{
    if (this != &other) {
        // The copy is complete before anything here changes, so an exception while copying leaves
        // this entry as it was.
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
    // The new map is built before the old one is freed, so passing this entry's own map works.
    map_ = map ? std::make_unique<PercussionMap>(*map) : nullptr;
}

void StaveEntry::SetGroupKind(int kind)
{
    flags_ &= ~(kStaveBracket | kStaveBrace);
    flags_ |= static_cast<std::uint32_t>(kind) & (kStaveBracket | kStaveBrace);
    // Without a bracket or brace there is no group left to continue.
    if ((flags_ & (kStaveBracket | kStaveBrace)) == 0)
        flags_ &= ~kStaveGroupContinues;
}
