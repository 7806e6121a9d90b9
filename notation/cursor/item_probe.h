// The texts of the item inspector: one stored item field by field (the item
// word and its information record), the cell word of its cell, the
// accidental memory of the bar, and the consistency of a cell's chain.
// Each line is "name \t= value" as the inspector lists it; the field names
// are those of the item model's bit fields.
//
// Plain C++ over the item model; pure functions, thread-safe.
#pragma once

#include "notation/model/cpt.h"
#include "notation/model/itm.h"
#include "notation/model/lnk.h"
#include "notation/model/scale_state.h"

#include <string>
#include <vector>

// The class line ("Note", "Rest", "Ghost rest", "Whole bar item", "Grace
// note", "Acciaccatura", "Lyric", the ornament's name, "Chord symbol",
// "Chord name", "Bar line", "Tempo change", "Dynamic", "Diacritical",
// "Other") followed by the fields of the item word.
std::vector<std::string> InspectItemWord(const ITM& item);
// The fields of the item's information record, by the item's class.
std::vector<std::string> InspectItemInfo(const ITM& item);
// The fields of the cell word: stored duration, phrase-mark side, and the
// bar-line gaps of a bar-line cell or the phrase role of any other cell.
// Empty for a null cell.
std::vector<std::string> InspectCellWord(const LNK* cell);
// "p name" for scale positions 7 down to 1.
std::vector<std::string> InspectScaleState(const ScaleState& state);
// False when some node of the chain starting at `head` has a successor
// whose back link does not point at it.
bool ChainIsConsistent(const CPT* head);
