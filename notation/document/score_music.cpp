// The score's music: construction, copy, destruction and the rebuilds.
#include "notation/score/score.h"
#include "notation/document/score_services.h"
#include "notation/model/lnk.h"

// The strands are linked to the text store and fonts 0 and 1 are entered before the start music is
// built; the chord index and line table follow, since both are derived from that music.
ScoreMusic::ScoreMusic()
    : structure_(1, KeySet(0), 0)
    , tune_(KeySet(0), 4, 4, 4, 120)
{
    for (int k = 0; k < kTextBlockCount; ++k) {
        static constexpr int kKinds[kTextBlockCount] = { 1, 2, 3, 4, 4, 5, 5, 8 };
        textBlocks_[static_cast<std::size_t>(k)] = TextBlock(kKinds[k]);
    }
    LinkStrands();
    const ScoreServices& services = CurrentScoreServices();
    texts_.Fonts().Add(0, services.DefaultLogFont(false));
    texts_.Fonts().Add(1, services.DefaultTextLogFont(1));
    if (!BuildStartMusic())
        EditModeSet(kEditBroken);
    const int channel = services.DefaultMidiChannel();
    // A channel outside 0 to 15 falls back to 0, so 16 from the services gives channel 0.
    structure_.Parts().SetAllMidiChannels(channel >= 0 && channel <= 15 ? channel : 0);
    tune_.Channels().SetAllVolumes(services.DefaultMidiVolume());
    RebuildChordObjectIndex();
    texts_.SetChordStyle(services.DefaultChordStyle());
    // A failed start leaves the strands empty, so there is nothing to build lines from.
    if (!IsBroken())
        RebuildLineTable();
}

// The strands are missing from the initialiser list because each must link to this score's own
// text store. They are linked first and then filled cell by cell from the source.
ScoreMusic::ScoreMusic(const ScoreMusic& other)
    : structure_(other.structure_)
    , tune_(other.tune_)
    , bars_(other.bars_)
    , lines_(other.lines_)
    , editMode_(other.editMode_)
    , tuneFlags_(other.tuneFlags_)
    , fileWord_(other.fileWord_)
    , lyricFontId_(other.lyricFontId_)
    , texts_(other.texts_)
    , textBlocks_(other.textBlocks_)
    , numbering_(other.numbering_)
    , chordObjects_(other.chordObjects_)
{
    LinkStrands();
    const int parts = PartCount();
    for (int i = 0; i < parts && i < kStrandCount; ++i)
        StrandAt(i).InsertCellsFrom(0, other.StrandAt(i), 0, -1);
    // These replace the bar and line tables copied above with ones derived from the new strands;
    // the chord index stays as copied.
    RebuildBarIndex(0);
    RebuildLineTable();
}

// The strands are emptied here in the body, while the text store they point to still exists;
// members are destroyed only afterwards.
ScoreMusic::~ScoreMusic()
{
    for (::Strand& strand : strands_)
        strand.RemoveAll();
    workList_.reset();
}

void ScoreMusic::LinkStrands()
{
    for (::Strand& strand : strands_)
        strand.SetTextStoreLink(&texts_);
}

std::int32_t ScoreMusic::NumberingValue(int n) const
{
    return (n >= 0 && n < 4) ? numbering_[static_cast<std::size_t>(n)] : 0;
}

void ScoreMusic::SetNumberingValue(int n, std::int32_t value)
{
    if (n >= 0 && n < 4)
        numbering_[static_cast<std::size_t>(n)] = value;
}

// A strand number out of range empties the index rather than leaving the old entries standing.
bool ScoreMusic::RebuildBarIndex(int strand)
{
    if (strand < 0 || strand >= kStrandCount) {
        bars_.Clear();
        return false;
    }
    return bars_.RebuildFrom(StrandAt(strand));
}

bool ScoreMusic::RebuildLineTable()
{
    return CurrentScoreServices().RebuildLineTable(*this);
}

void ScoreMusic::RebuildChordObjectIndex()
{
    chordObjects_.RemoveAll();
    CurrentScoreServices().CollectChordObjects(*this, chordObjects_);
}

// All or nothing: the first strand that fails stops the loop, and then every part's strand is
// emptied. A table without parts also counts as failure. The constructor turns a false result into
// the broken edit mode.
bool ScoreMusic::BuildStartMusic()
{
    const ScoreServices& services = CurrentScoreServices();
    const PartTable& parts = structure_.Parts();
    bool ok = parts.Count() > 0;
    for (int i = 0; ok && i < parts.Count(); ++i) {
        const char kind = structure_.StaveKindOfId(parts.StaveId(i));
        const CLEF clef = ClefFromCode(kind == '5' ? kClefTreble : kClefNone);
        ok = services.BuildStrandStart(StrandAt(i), clef, tune_.Key(), tune_.TimeSig(), false);
    }
    ok = ok && RebuildBarIndex(0);
    if (!ok) {
        for (int i = 0; i < parts.Count(); ++i)
            StrandAt(i).RemoveAll();
    }
    return ok;
}

// Zero-based index of the last line, from the breaks of strand 0. With three breaks the result is
// 2 if every part ends on a break, and 3 if any part has music after its last one. Without breaks
// there is one line, index 0.
int ScoreMusic::LastLineIndex() const
{
    const ::Strand& first = StrandAt(0);
    int breaks = 0;
    for (const LNK& cell : first)
        breaks += LNK::FindBarlineWithBreak(&cell) != 0 ? 1 : 0;
    if (breaks == 0)
        return 0;
    // The last line is counted unless every part ends on a line break.
    bool endsOnBreak = true;
    // An empty strand counts as not ending on a break.
    for (int p = 0; p < PartCount() && endsOnBreak; ++p) {
        const ::Strand& strand = StrandAt(p);
        endsOnBreak
            = strand.Count() > 0 && LNK::FindBarlineWithBreak(&strand.CellAt(strand.Count() - 1)) != 0;
    }
    return breaks - 1 + (endsOnBreak ? 0 : 1);
}
