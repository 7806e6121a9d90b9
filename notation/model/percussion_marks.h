// Percussion look-ups of notes: the MIDI key of a note on a percussion stave
// and the percussion mark bits of a cell. The stave's percussion map belongs
// to the score document; these templates take any map type with
//   int KeyAt(int place, int accidental) const   (128: no instrument)
//   int MarkAt(int place, int accidental) const  (2048, 1024 or 0)
// where the place is the note's stave step under the percussion clef
// (ItemPercussionStep). Pure functions; thread-safe.
#pragma once

#include "notation/model/cell_walks.h"
#include "notation/model/item_ref.h"
#include "notation/model/lnk.h"
#include "notation/model/pitch.h"

template<class Map>
concept PercussionKeyMap = requires(const Map& map, int place, int accidental)
{
    {
        map.KeyAt(place, accidental)
        } -> std::convertible_to<int>;
    {
        map.MarkAt(place, accidental)
        } -> std::convertible_to<int>;
};

// The MIDI key of the note's percussion place and accidental in the map;
// 128 when no map is given.
template<PercussionKeyMap Map> int ItemPercussionKey(const NOTE* word, const Map* map)
{
    if (map == nullptr)
        return 128;
    return map->KeyAt(ItemPercussionStep(word), static_cast<int>(field::acc.Get(word->w)));
}
// The same look-up; 0 when no map is given.
template<PercussionKeyMap Map> int ItemPercussionKeyInMap(const NOTE* word, const Map* map)
{
    return map == nullptr ? 0 : ItemPercussionKey(word, map);
}
// The percussion mark bits of the cell's notes (ItemRef::AccidentalBits: the
// notes showing an accidental, all of them when forced) ORed with the accent
// bits of its first diacritical item; low 16 bits. Without a map only the
// accents remain.
template<PercussionKeyMap Map> int CellMarkBits(const LNK* cell, const Map* map, bool force)
{
    return ItemRef::OfCell(cell).CellMarks(map, force);
}
// The percussion mark bits alone; 0 without a map.
template<PercussionKeyMap Map> int CellAccidentalBits(const LNK* cell, const Map* map, bool force)
{
    return ItemRef::OfCell(cell).AccidentalBits(map, force) & 0xFFFF;
}
