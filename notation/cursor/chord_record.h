// ChordRecord: one chord symbol as the chord tools keep it: the chord word
// (an item word of kind 4) and the key in which the word's root degree is
// expressed. Plain value; thread-safe to copy and compare.
#pragma once

#include "notation/model/key.h"
#include "notation/model/note.h"

// The tonic major triad as a chord name: degree 1, perfect fifth.
inline constexpr std::uint32_t kDefaultChordWord = 0x40000238u;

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

// The chord word in the form written as a name: suspensions drop the third
// (and the eleventh or a plain ninth), sixths with ninths or elevenths become
// thirteenths, a lone thirteenth becomes a sixth; then `typ`, `tie`, `tjn`,
// `tdr`, `wbr` and `hid` are cleared and `dot` is 3. Pure function.
NOTE ChordWordNameForm(NOTE word);

// True when both records are written as the same chord name: the same root
// letter and alteration (each read in its own key; both without a root for a
// chord-symbol rest) and the same chord structure once normalised. Pure.
bool ChordRecordSameName(const ChordRecord& a, const ChordRecord& b);
