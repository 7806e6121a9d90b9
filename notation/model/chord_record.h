// ChordRecord: one chord symbol as the chord tools, the chord selector, the
// range context and the view keep it: the chord word (an item word of kind
// 4) and the key in which the word's root degree is expressed. Plain value;
// the functions are pure and thread-safe.
#pragma once

#include "notation/model/chord_style.h"
#include "notation/model/chord_word.h"
#include "notation/model/key.h"
#include "notation/model/note.h"

#include <string>

struct ChordRecord {
    NOTE word { kDefaultChordWord };
    KEY key = 0;

    constexpr bool operator==(const ChordRecord&) const = default;
};

// A record of the word and key.
inline ChordRecord ChordRecordInit(NOTE word, KEY key)
{
    return ChordRecord { word, key };
}
inline ChordRecord ChordRecordCopy(const ChordRecord& other)
{
    return other;
}
// A copy whose key is reduced by `key` (KeyAddFifths with -key).
ChordRecord ChordRecordInKey(const ChordRecord& record, KEY key);
// Re-expresses the root for the new key (ChordWordChangeKey from the
// record's key); the record's key becomes the new key.
void ChordRecordChangeKey(ChordRecord& record, KEY newKey);
// The 15-character chord code of the record in its key (ChordCode).
std::string ChordRecordCode(const ChordRecord& record, ChordStyle style);
// True when both records spell the same code string in the default style
// (the same root letter and alteration, each read in its own key, and the
// same structure once normalised).
bool ChordRecordSameName(const ChordRecord& a, const ChordRecord& b);
