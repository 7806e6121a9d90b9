// Scores built from other scores: the selection score, the duplicate, and
// the tidying for the clipboard and for templates.
#include "notation/document/score_copies.h"

#include "notation/cursor/bloc.h"
#include "notation/cursor/item_cursor.h"
#include "notation/cursor/state.h"
#include "notation/document/line_formatting.h"
#include "notation/score/score.h"
#include "notation/document/score_services.h"
#include "notation/document/score_wide_operations.h"
#include "notation/model/app_services.h"
#include "notation/model/app_settings.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The eight text blocks by kind and page.
constexpr std::pair<int, int> kBlocks[] = { { kTextBlockTitle, 0 }, { kTextBlockCredit, 0 },
    { kTextBlockIndex, 0 }, { kTextBlockHeader, 0 }, { kTextBlockHeader, 1 }, { kTextBlockFooter, 0 },
    { kTextBlockFooter, 1 }, { kTextBlockCopyright, 0 } };

// The blocks of the source with their texts and fonts brought into this
// score's text store.
void CopyTextBlocks(Score& target, const Score& source)
{
    for (const auto& [kind, page] : kBlocks) {
        // A copy is edited, so the source block keeps its own references.
        TextBlock block = source.TextBlockAt(kind, page);
        // The source's handles mean nothing in this store.
        block.ref.stringId = 0;
        block.ref.fontId = 0xFFFF;
        target.TextBlockAt(kind, page) = block;
        target.CopyTextBlockFrom(source, kind, page);
    }
}

// The structure of the parts a new score takes: compacted (map: new part ->
// source part) and renumbered.
ScoreStructure Compacted(const ScoreStructure& structure, std::array<int, ScoreStructure::kMaxStaves>& map)
{
    ScoreStructure compact(structure);
    // CompactParts comes first because it fills the map and settles which parts remain for the
    // renumbering.
    compact.CompactParts(map);
    compact.RenumberStaves();
    return compact;
}

// A cell of the part frame (start or end of part) carrying a context.
LNK FrameCell(std::uint32_t code, CLEF clef, KEY key, const TIMESIG& time)
{
    // The context is set last, after the record has been initialised and its numbered fields
    // cleared.
    ItemInfo info;
    BarInfoInit(&info, 0, 0);
    BarInfoClearNumbered(&info);
    BarInfoSetContext(&info, clef, key, time);
    return LNK(ITM { NOTE(code), info });
}

// Phrase marks cut at the start (forward from the first music cell: role-2
// cells lose their role until the first role-1 cell, and then every note
// or rest cell before it) or at the end (the mirror, from the last cell).
void ClearCutPhrases(Strand& strand, int firstMusic, bool forward)
{
    const int count = strand.Count();
    const int step = forward ? 1 : -1;
    // Stays -1 when no matching phrase end is found; the second pass is then skipped and only the
    // roles cleared on the way are lost.
    int stop = -1;
    for (int c = forward ? firstMusic : count - 1; c >= 0 && c < count; c += step) {
        LNK* cell = &strand.CellAt(c);
        if (!CellHasNoteOrRest(cell))
            continue;
        if (forward ? CellIsPhraseFirst(cell) : CellIsPhraseLast(cell)) {
            stop = c;
            break;
        }
        if (forward ? CellIsPhraseLast(cell) : CellIsPhraseFirst(cell))
            CellSetPhraseRole(cell, 0);
    }
    if (stop < 0)
        return;
    // Goes back from the cell before the stop to the edge of the strand. Forward with the stop at
    // cell 6, it clears the notes and rests in cells 5 down to 0.
    for (int c = stop - step; c >= 0 && c < count; c -= step) {
        if (CellHasNoteOrRest(&strand.CellAt(c)))
            CellSetPhraseRole(&strand.CellAt(c), 0);
    }
}

// The first note or rest item of a cell.
ITM* NoteOrRest(LNK& cell)
{
    // The cell is itself the first node of its chain, so its own item is tested first.
    for (CPT* node = &cell; node != nullptr; node = node->next) {
        if (ItemIsNoteOrRest(&node->item.word))
            return &node->item;
    }
    return nullptr;
}

// The tidying of a copied selection.
void TidySelection(Strand& strand)
{
    // The first music cell: a bracket start becomes an extra bar line without
    // its bracket end; another bar line or a time signature goes.
    ItemCursor first(&strand, 0);
    first.SkipPartHeader();
    if (first.Cell() != nullptr && first.Index() > 0) {
        if (ITM* barline = first.FindItem(ItemIsBracketStartBarline)) {
            barline->word.w = field::xtr.Set(barline->word.w, 1);
            BarInfoSetBracketEnd(&barline->info, 0, 0, 0, 0, 0);
        } else if (first.TestCell(CellHasBarline) || first.TestCell(CellHasTimeSignature)) {
            first.RemoveCell(true);
            first.Next();
        }
    }
    // Taken after the possible removal above, so it is an index into the strand as it now stands.
    // The lower limit of 0 keeps it usable as a cell index.
    const int firstMusic = std::max(first.Index(), 0);
    // Tail joins that ran past the end of the selection.
    for (int c = strand.Count() - 1; c > 0; --c) {
        LNK& cell = strand.CellAt(c);
        if (CellHasBarline(&cell))
            break;
        ITM* item = NoteOrRest(cell);
        // Cells without a note or rest do not end the walk.
        if (item == nullptr)
            continue;
        // Going backwards, the first note or rest whose field is already 0 ends the run; joins
        // earlier in the bar are complete and stay.
        if (field::tjn.Get(item->word.w) == 0)
            break;
        item->word.w = field::tjn.Set(item->word.w, 0);
    }
    // A tie from before the selection.
    for (int c = firstMusic; c < strand.Count(); ++c) {
        // Only the first cell with a note or rest is looked at, because later ties begin inside
        // the selection.
        if (ITM* item = NoteOrRest(strand.CellAt(c))) {
            if (NoteIsTied(&item->word))
                ItemSetTie(&item->word, 0);
            break;
        }
    }
    ClearCutPhrases(strand, firstMusic, true);
    ClearCutPhrases(strand, firstMusic, false);
}

} // namespace

// Fills strand i of the target with the selected cells of source part p, framed by a part start
// and a part end. On failure the target strand may be left empty or partly filled. The range's
// cursors stay on strand p, so the caller must put them back.
bool CopyPartSelection(Score& target, int i, int p, Score& source, BLOC& range)
{
    if (i < 0 || i >= ScoreMusic::kStrandCount || p < 0 || p >= source.PartCount())
        return false;
    Strand& strand = target.StrandAt(i);
    strand.RemoveAll();
    // All three cursors change to part p, so the cell indices and contexts read below belong to
    // this part and not to the one selected before.
    range.Start().SelectStrand(p);
    range.End().SelectStrand(p);
    range.Working().SelectStrand(p);
    range.Working().MoveToStart(p);
    const STATE& start = range.Start();
    const STATE& end = range.End();

    const Strand& from = source.StrandAt(p);
    const int first = std::max(start.CellIndex(), 0);
    // Both limits are inclusive and clamped to the part; if they cross, no music cell is copied.
    const int last = std::min(end.CellIndex(), from.Count() - 1);
    for (int c = first; c <= last; ++c) {
        if (strand.AppendCell(from.CellAt(c)) < 0)
            return false;
    }
    // When the end is the end of the part, the copied cells already include the closing cell.
    // Otherwise one is made with the clef, key and time in force there.
    if (!end.AtEndOfPart()) {
        LNK closing = FrameCell(kEndOfPart, end.ClefBeforeCell(), end.StoredKey(), end.TimeSignature());
        // The closing cell's step covers the end cursor's offset within its cell and one more: an
        // offset of 5 gives 6.
        closing.SetDuration(end.CellOffset() + 1);
        if (strand.AppendCell(std::move(closing)) < 0)
            return false;
    }
    // A start anywhere in the part's opening cell copies that cell, the
    // part's header; elsewhere the header is made here.
    if (!start.AtStartOfPart()) {
        LNK opening = FrameCell(kStartOfPart, start.ClefAt(MoveForward), start.KeyAt(MoveForward),
            start.TimeSignatureAt(MoveForward));
        opening.SetDuration(0);
        NOTE clef;
        ItemSetClef(&clef, start.ClefAt(MoveForward));
        // The opening cell needs visible clef and time signature items besides the context stored
        // in its first item.
        opening.AppendItem(ITM { clef, ItemInfo { 0, 0 } });
        ItemInfo timeInfo { 0, 0 };
        const AppSettings* settings = GlobalOptions();
        ItemInfoSetSty1(
            &timeInfo, settings != nullptr && settings->HasShowOption(AppSettings::kShowCommonTime));
        ItemInfoMoveOffset(&timeInfo, 14);
        opening.AppendItem(ITM { NOTE(kTimeSignatureItem), timeInfo });
        // The working cursor was moved to the start of part p above, so this is the source part's
        // own first cell.
        if (const LNK* firstOfPart = range.Working().Cell())
            CellCopyLyricsFrom(&opening, firstOfPart);
        // Inserting at the front moves the copied cells up by one, so the first of them is then
        // cell 1. The count is tested because the opening cell may be the only one.
        strand.InsertAt(0, opening);
        if (strand.Count() > 1)
            strand.CellAt(1).SetDuration(4);
    }
    // Runs last, since it expects the part header in place to find the first music cell.
    TidySelection(strand);
    return true;
}

// Builds a new score from the selection: first the settings and the reduced structure, then the
// cells of each part, then the indexes and texts that depend on them. Returns null if the new
// score is unusable or a part could not be copied.
std::unique_ptr<Score> MakeSelectionScore(Score& source, BLOC& range)
{
    auto score = std::make_unique<Score>();
    if ((score->Status() & ScoreLayout::kStatusUnusable) != 0)
        return nullptr;
    Score& s = *score;
    s.SetEditMode(source.EditMode());
    s.SetTuneFlags(source.TuneFlags());
    s.SetFileWord(source.FileWord());
    s.SetLyricFontId(-1);
    // Numbering starts afresh in the selection; only the bar number interval comes from the
    // source.
    s.SetNumberingValue(ScoreMusic::kRehearsalStart, 0);
    s.SetNumberingValue(ScoreMusic::kFirstBarNumber, 1);
    s.SetNumberingValue(ScoreMusic::kBarNumberInterval, source.BarNumberInterval());
    s.SetNumberingValue(ScoreMusic::kFirstPageNumber, 1);
    s.Texts().SetChordStyle(source.Texts().ChordStyle());

    // Remembered because CopyPartSelection moves all three cursors to each source part in turn.
    const std::array<int, 3> strands { range.Start().CurrentStrand(), range.End().CurrentStrand(),
        range.Working().CurrentStrand() };
    const int current = strands[0];
    std::array<int, ScoreStructure::kMaxStaves> map {};
    const std::uint32_t scope = range.Flags() & (BLOC::kScopeStrand | BLOC::kScopeStave);
    // The scope flags and the current strand decide which parts are taken. The map filled here
    // tells the copying loop where each new part comes from.
    s.Structure() = Compacted(ScoreStructure::CopyScoped(source.Structure(), current, scope), map);

    // Key, time, tempo and channel values are read before the copying loop, while the start cursor
    // is still on the strand the user selected.
    const STATE& start = range.Start();
    TuneSettings& tune = s.TuneSettings();
    tune.SetKey(start.KeyAt(MoveForward));
    tune.SetTimeSig(start.TimeSignatureAt(MoveForward));
    tune.SetTempo(start.TempoAt(MoveForward));
    for (int channel = 0; channel < 16; ++channel) {
        tune.Channels().SetPatch(channel, start.ChannelPatch(channel));
        tune.Channels().SetVolume(channel, start.ChannelVolume(channel));
    }
    tune.SetSwing(source.TuneSettings().Swing());

    for (int i = 0; i < ScoreMusic::kStrandCount; ++i)
        s.StrandAt(i).RemoveAll();
    bool ok = true;
    // The copy stands before the "and", so the remaining parts are still copied after a failure.
    for (int i = 0; i < s.PartCount(); ++i)
        ok = CopyPartSelection(s, i, map[static_cast<std::size_t>(i)], source, range) && ok;

    s.RebuildLyricLineMap();
    s.RebuildBarIndex(0);
    s.RebuildLineTable();
    CopyTextBlocks(s, source);
    s.ImportTextItems(source);
    s.ImportLyricObjects(source);
    s.RebuildChordObjectIndex();

    // Done before the result is decided, so the range gets its strands back on failure too.
    range.Start().SelectStrand(strands[0]);
    range.End().SelectStrand(strands[1]);
    range.Working().SelectStrand(strands[2]);
    return ok ? std::move(score) : nullptr;
}

// Changes the score in place. Bars-rest markers are taken out only when there is a single part.
void TidyForClipboard(Score& score)
{
    score.Structure().RenumberStaves();
    if (score.PartCount() == 1) {
        ItemCursor cursor(&score.StrandAt(0), 0);
        // The guard limits the loop to as many rounds as the strand had cells, even if the cursor
        // should stop advancing.
        for (int guard = score.StrandAt(0).Count(); guard > 0 && !cursor.AtEnd(); --guard) {
            // The inclusive search also tests the cell the cursor stands on after a removal, so
            // adjoining markers are not skipped.
            cursor.Seek(CellHasBarsRestMarker, MoveForward | MoveInclusive);
            if (!cursor.TestCell(CellHasBarsRestMarker) || cursor.Index() == 0)
                break;
            cursor.RemoveCell(true);
        }
    }
    score.ClearFirstTies();
    RemoveRedundantExtraBarlines(score);
    FixHairpins(score, true);
    StripEndChanges(score);
}

// Copies whole strands, unlike MakeSelectionScore, and takes its parts from the structure in the
// settings, which may leave out or reorder those of the source.
std::unique_ptr<Score> MakeDuplicateScore(Score& source, const DuplicateSettings& settings)
{
    auto score = std::make_unique<Score>();
    if ((score->Status() & ScoreLayout::kStatusUnusable) != 0)
        return nullptr;
    Score& s = *score;
    s.TuneSettings() = source.TuneSettings();
    s.Bars() = source.Bars();
    s.Lines() = source.Lines();
    s.SetEditMode(source.EditMode());
    s.SetTuneFlags(source.TuneFlags());
    s.SetFileWord(source.FileWord());
    s.SetLyricFontId(-1);
    for (int n = 0; n < 4; ++n)
        s.SetNumberingValue(n, source.NumberingValue(n));
    s.Texts().SetChordStyle(source.Texts().ChordStyle());

    std::array<int, ScoreStructure::kMaxStaves> map {};
    s.Structure() = Compacted(settings.structure, map);
    for (int i = 0; i < ScoreMusic::kStrandCount; ++i)
        s.StrandAt(i).RemoveAll();
    for (int i = 0; i < s.PartCount(); ++i) {
        const int from = map[static_cast<std::size_t>(i)];
        // A map value outside the strands leaves the new strand empty.
        if (from >= 0 && from < ScoreMusic::kStrandCount)
            s.StrandAt(i) = source.StrandAt(from);
        // Set after the assignment, so that the strand refers to the new score's text store
        // whatever the assigned strand carried.
        s.StrandAt(i).SetTextStoreLink(&s.Texts());
    }
    s.RebuildLyricLineMap();
    // The font passes as a description, not as an id, because ids belong to one score's text
    // store. Without a lyric font in the source, the -1 set above remains.
    if (source.LyricFontId() != -1) {
        LOGFONT lyric;
        source.LyricLogFont(lyric, false, false);
        s.SetLyricFont(lyric);
    }
    // Texts and lyric objects are brought in before the layout steps below.
    CopyTextBlocks(s, source);
    s.ImportTextItems(source);
    s.ImportLyricObjects(source);
    const ScoreServices& services = CurrentScoreServices();
    services.LayoutAllLineStarts(s);
    services.FormatAccidentalsAndSpacing(s);
    s.RebuildChordObjectIndex();

    // The page layout is cloned for the new score, so the two scores do not share one object.
    if (source.PageLayout() != nullptr)
        s.SetPageLayout(source.PageLayout()->CloneFor(s));
    s.PageSettings() = source.PageSettings();
    s.SetFileVersion(source.FileVersion());
    std::uint16_t savedBy[4];
    source.SavedByVersion(savedBy);
    s.SetSavedByVersion(savedBy[0], savedBy[1], savedBy[2], savedBy[3]);

    RemoveRedundantExtraBarlines(s);
    if (settings.respace != 0)
        services.RespaceAll(s);
    // Comes after the source's page layout and settings were copied, so that those copies cannot
    // overwrite what the template applies.
    s.ApplyLayoutFrom(settings.templateName);
    s.FitStaveLabels();
    FormatLines(s, nullptr, false, nullptr, false);
    if (s.PartCount() == 1)
        GatherRestsForSinglePart(s);
    return score;
}

// Moves the cursor to the end of each strand, completes the offsets from there, and then has the
// bars checked.
void TidyForTemplate(Score& score)
{
    STATE cursor(&score, 0);
    for (int i = 0; i < std::min(score.PartCount(), ScoreMusic::kStrandCount); ++i) {
        cursor.SelectStrand(i);
        cursor.MoveToEnd(MoveCurrentStrandOnly);
    }
    // Back to the first strand before aligning, since the loop leaves the cursor on the last one.
    cursor.SelectStrand(0);
    cursor.AlignStrands();
    cursor.CompleteOffsets(0);
    CurrentScoreServices().CheckBarsFromStart(score);
    // The indexes are rebuilt after the bar check, so they reflect any change it made to the
    // cells.
    score.RebuildBarIndex(0);
    score.RebuildLineTable();
}
