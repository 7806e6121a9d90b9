// Reading a document's item lists as text in the tests.
#pragma once

#include "midiimport/midi_document.h"

#include <string>
#include <vector>

namespace midiimport::testing {

// One item as text: its description (leading blanks dropped), "+" before a
// cluster note, "~" after a tied one, "/3" or "/5" with the group code after
// a tuplet; a text item as its type and text in quotes.
std::string ItemText(const IMPORTITEM& item);
// The list the document built last, items joined by ", ".
std::string ListText(CMidiDocument& doc);
// Start items, guide strand and every strand, one line each ("start: ...",
// "guide: ...", "strand 0 (track 1, channel 0): ...").
std::vector<std::string> AllLists(CMidiDocument& doc);

} // namespace midiimport::testing
