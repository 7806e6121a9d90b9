// Building the item lists the host reads from an analysed song: the start
// items, the guide strand (the bar structure) and one list per strand.
//
// Building a strand's list marks its notes FLAG_EMITTED (a chord member is
// written with its chord); walking the strands again starts by clearing the
// marks, so the lists come out the same every time.
#pragma once

#include "midiimport/import_item_list.h"
#include "midiimport/midi_song.h"

#include <cstdint>
#include <memory>

namespace midiimport {

class CItemListBuilder {
public:
    // Key, time signature, tempo, swing offset, title and copyright.
    static std::unique_ptr<CImportItemList> StartItems(const CMidiSong& song);
    // Bar lines, time signatures, tempos and the rests between them, from the
    // first track; null when the song has no track.
    static std::unique_ptr<CImportItemList> GuideStrand(const CMidiSong& song);
    // The items of one strand: clef, notes with their chords and ties, rests,
    // signatures, program changes and name texts. Null as soon as the list
    // would hold more than `maxItems` items.
    // `expected` is room made at once (the size a count found before).
    static std::unique_ptr<CImportItemList> StrandList(
        CMidiSong& song, const CStrandEntry& strand, std::size_t maxItems = SIZE_MAX, std::size_t expected = 0);
};

} // namespace midiimport
