// The built-in strand start: a stand-in for the editing commands' builder.
#include "notation/document/score_services.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/model/strand.h"

bool ScoreServices::BuildStrandStart(Strand& strand, CLEF clef, KEY key, const TIMESIG& time, bool) const
{
    strand.RemoveAll();
    NOTE clefWord;
    ItemSetClef(&clefWord, clef);
    LNK start(clefWord);
    LNK rest(ItemMakeWholeBarRest(time, true));
    ITM barline { ItemMakeBarline(true), ItemInfo {} };
    BarInfoInit(&barline.info, 0, 0);
    barline.info.w1 = infofield::clef.Set(barline.info.w1, static_cast<std::uint32_t>(ClefCode(clef)));
    barline.info.w1 = infofield::key.Set(barline.info.w1, static_cast<std::uint32_t>(KeyIndex(key)));
    barline.info.w1 = infofield::time.Set(barline.info.w1, static_cast<std::uint32_t>(TimeSigCode(time)));
    LNK end(barline);
    end.SetDuration(time.barLength);
    strand.AppendCell(std::move(start));
    strand.AppendCell(std::move(rest));
    strand.AppendCell(std::move(end));
    return strand.Count() == 3;
}
