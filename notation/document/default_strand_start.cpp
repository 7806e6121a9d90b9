// The built-in strand start: a stand-in for the editing commands' builder.
#include "notation/document/instrument_record.h"
#include "notation/document/score.h"
#include "notation/document/score_services.h"
#include "notation/document/stave_kind.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/model/strand.h"

namespace {
ItemInfo Context(CLEF clef, KEY key, const TIMESIG& time)
{
    ItemInfo info;
    BarInfoInit(&info, 0, 0);
    BarInfoSetContext(&info, clef, key, time);
    return info;
}
} // namespace

bool ScoreServices::BuildStrandStart(
    Strand& strand, CLEF clef, KEY key, const TIMESIG& time, bool showTempo) const
{
    strand.RemoveAll();
    const ItemInfo context = Context(clef, key, time);
    // Span markers are never drawn (hide level 7).
    constexpr std::uint32_t kHidden = 0x0E000000u;
    // The start cell: the start-of-part item carrying the context, the clef,
    // the time signature and, when asked, a hidden tempo marking.
    LNK start(ITM { NOTE(kStartOfPart | kHidden), context });
    NOTE clefWord;
    ItemSetClef(&clefWord, clef);
    start.AppendItem(ITM { clefWord, ItemInfo {} });
    start.AppendItem(ITM { NOTE(kTimeSignatureItem), ItemInfo {} });
    if (showTempo)
        start.AppendItem(ITM { NOTE(field::hid.Set(kTempoMarking, 6)), ItemInfo {} });
    start.SetDuration(0);
    LNK rest(ItemMakeWholeBarRest(time, true));
    rest.SetDuration(0);
    LNK barline(ITM { ItemMakeBarline(true), context });
    barline.SetDuration(time.barLength);
    LNK end(ITM { NOTE(kEndOfPart | kHidden), context });
    end.SetDuration(0);
    strand.AppendCell(std::move(start));
    strand.AppendCell(std::move(rest));
    strand.AppendCell(std::move(barline));
    strand.AppendCell(std::move(end));
    return strand.Count() == 4;
}

bool ScoreServices::CopyStrandStart(Score& score, int to, int from) const
{
    if (to < 0 || to >= ScoreMusic::kStrandCount || from < 0 || from >= ScoreMusic::kStrandCount)
        return false;
    const ScoreStructure& structure = score.Structure();
    const char kind = structure.StaveKind(structure.StaveOfPart(to));
    CLEF clef = ClefFromCode(kClefTreble);
    if (StaveKindIsPercussion(kind))
        clef = ClefFromCode(kClefPercussion);
    else if (StaveKindIsChord(kind))
        clef = ClefFromCode(kClefNone);
    else if (!ClefIsCode(score.Parts().Clef(to), kClefUnset))
        clef = score.Parts().Clef(to);
    return BuildStrandStart(
        score.StrandAt(to), clef, score.StartKey(), score.TuneSettings().TimeSig(), false);
}
