// The built-in strand start: a stand-in for the editing commands' builder,
// and the start-of-part and end-of-part cells that every strand begins and
// ends with.
#include "notation/document/strand_start.h"

#include "notation/score/instrument_record.h"
#include "notation/score/score.h"
#include "notation/document/score_services.h"
#include "notation/score/stave_kind.h"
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

// Span markers are never drawn (hide level 7).
constexpr std::uint32_t kHiddenMarker = 0x0E000000u;
} // namespace

// Puts the context on the hidden marker and adds the clef and time signature as items of the same
// cell, with a tempo marking last if asked for. The duration of 0 keeps the cell from taking up
// time.
LNK MakeStartOfPartCell(CLEF clef, KEY key, const TIMESIG& time, bool showTempo)
{
    LNK start(ITM { NOTE(kStartOfPart | kHiddenMarker), Context(clef, key, time) });
    NOTE clefWord;
    ItemSetClef(&clefWord, clef);
    start.AppendItem(ITM { clefWord, ItemInfo {} });
    start.AppendItem(ITM { NOTE(kTimeSignatureItem), ItemInfo {} });
    if (showTempo)
        start.AppendItem(ITM { NOTE(field::hid.Set(kTempoMarking, 6)), ItemInfo {} });
    start.SetDuration(0);
    return start;
}

LNK MakeEndOfPartCell(CLEF clef, KEY key, const TIMESIG& time)
{
    LNK end(ITM { NOTE(kEndOfPart | kHiddenMarker), Context(clef, key, time) });
    end.SetDuration(0);
    return end;
}

// Replaces whatever the strand held with one empty bar in four cells: start marker, whole-bar
// rest, barline, end marker. The strand's former content is lost even if the result is false.
bool ScoreServices::BuildStrandStart(
    Strand& strand, CLEF clef, KEY key, const TIMESIG& time, bool showTempo) const
{
    strand.RemoveAll();
    LNK rest(ItemMakeWholeBarRest(time, true));
    // The bar's length is stored on the barline alone. If the rest carried it too, adding up the
    // cells' durations, as RebuildLineTable does, would count the bar twice.
    rest.SetDuration(0);
    LNK barline(ITM { ItemMakeBarline(true), Context(clef, key, time) });
    barline.SetDuration(time.barLength);
    strand.AppendCell(MakeStartOfPartCell(clef, key, time, showTempo));
    strand.AppendCell(std::move(rest));
    strand.AppendCell(std::move(barline));
    strand.AppendCell(MakeEndOfPartCell(clef, key, time));
    return strand.Count() == 4;
}

bool ScoreServices::CopyStrandStart(Score& score, int to, int from) const
{
    // Both part numbers are checked before the strand is touched, so a refused call leaves it as
    // it was.
    if (to < 0 || to >= ScoreMusic::kStrandCount || from < 0 || from >= ScoreMusic::kStrandCount)
        return false;
    const ScoreStructure& structure = score.Structure();
    const char kind = structure.StaveKind(structure.StaveOfPart(to));
    // The kind of stave outranks the part's own clef: a percussion or chord stave gets its fixed
    // clef whatever the part table says. On other staves the part's clef is used, and treble
    // stands in when that is unset.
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
