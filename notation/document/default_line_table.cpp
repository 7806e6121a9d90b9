// The built-in line-table rebuild: a stand-in for the score cursor's walk.
#include "notation/score/score.h"
#include "notation/document/score_services.h"
#include "notation/model/lnk.h"

bool ScoreServices::RebuildLineTable(ScoreMusic& score) const
{
    LineTable& table = score.Lines();
    table.Clear();
    const Strand& strand = score.StrandAt(0);
    LineEntry entry;
    entry.key = score.StartKey();
    table.SetLine(0, entry);
    int line = 0;
    // Cell 0 is passed over, so its duration does not count towards the start times.
    for (int i = 1; i < strand.Count(); ++i) {
        const LNK& cell = strand.CellAt(i);
        // Adding in 64 bits avoids signed overflow in the sum.
        entry.startTime
            = static_cast<std::int32_t>(std::int64_t { entry.startTime } + CellStoredDuration(&cell));
        if (LNK::FindMainBarline(&cell) != 0)
            ++entry.firstBar;
        // A break in the last cell opens no line, as no music follows it.
        if (LNK::FindBarlineWithBreak(&cell) != 0 && i < strand.Count() - 1)
            table.SetLine(++line, entry);
    }
    table.SetLine(line + 1, entry);
    return true;
}
