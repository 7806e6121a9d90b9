/*
 * Changes the key of chord records and compares them by their spelled code string, so differing
 * words can still match.
 */
#include "notation/model/chord_record.h"

#include "notation/model/chord_name.h"

ChordRecord ChordRecordInKey(const ChordRecord& record, KEY key)
{
    ChordRecord copy = record;
    KeyAddFifths(copy.key, -key);
    return copy;
}

void ChordRecordChangeKey(ChordRecord& record, KEY newKey)
{
    // The conversion needs the old key, so record.key may be overwritten only afterwards.
    ChordWordChangeKey(&record.word, newKey, record.key);
    record.key = newKey;
}

std::string ChordRecordCode(const ChordRecord& record, ChordStyle style)
{
    return ChordCode(&record.word, record.key, style);
}

bool ChordRecordSameName(const ChordRecord& a, const ChordRecord& b)
{
    return ChordRecordCode(a, kDefaultChordStyle) == ChordRecordCode(b, kDefaultChordStyle);
}
