// One-line descriptions of import items ("Dotted Crotchet 3c", "Barline",
// "Time signature: 3/4", ...) and the names the item browser shows.
#pragma once

#include "midiimport/sxmidiin.h"

#include <string>

namespace midiimport {

// The description of `item` (see SxiGetDescription).
std::string ItemDescription(const IMPORTITEM& item);
// Copies at most size - 1 characters of the description into `buffer` and
// terminates it; nothing when buffer is null or size is 0. Always true.
bool CopyItemDescription(const IMPORTITEM* item, char* buffer, unsigned size);
// "Breve" .. "Hemidemisemiquaver" by bits 0 to 2 of a duration code.
const char* NoteValueName(int code);

} // namespace midiimport
