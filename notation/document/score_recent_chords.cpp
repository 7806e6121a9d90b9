// The score's list of recently used chord symbols (the chord tool bar's
// pick list shows it).
#include "notation/score/score.h"

#include <algorithm>

void Score::AddRecentChord(const ChordRecord& record)
{
    std::erase_if(recentChords_, [&record](const ChordRecord& r) { return ChordRecordSameName(r, record); });
    recentChords_.push_back(record);
}
