#include "notation/midi/import_score_builder.h"

#include "notation/cursor/bloc.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/document/line_formatting.h"
#include "notation/score/score.h"
#include "notation/document/score_services.h"
#include "notation/document/score_wide_operations.h"
#include "notation/score/stave_entry.h"
#include "notation/score/stave_kind.h"
#include "notation/formatting/clef_changes.h"
#include "notation/formatting/format_pipeline.h"
#include "notation/formatting/pitch_range.h"
#include "notation/formatting/range_clearing.h"
#include "notation/formatting/range_context.h"
#include "notation/formatting/score_checks.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/formatting/stem_directions.h"
#include "notation/formatting/strand_runs.h"
#include "notation/midi/host_messages.h"
#include "notation/midi/import_module.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_tests.h"
#include "notation/model/text_block.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Check-list lines of the import dialog this builder marks.
constexpr int kStepImportMusic = 1368;
constexpr int kStepCheckScore = 1369;
constexpr int kStepLastFormatting = 1377;

// The least room kept above and below a stave (vertical units): the stave
// gap the page format allows at its narrowest, four spaces between staves.
// A full score (four staves or more) takes it only where it sets more
// systems on a page; fewer staves keep the score's margin.
constexpr int kFullScoreStaves = 4;
constexpr int kLeastStaveRoom = 4;
// Room beyond a stave's farthest note: its head's half and half a space.
constexpr int kNoteAir = 2;

// A progress record to the module's owner; the cancel answer (none
// without a module).
bool Send(CImportModule* m, int item, int state, int level, const char* text)
{
    if (m == nullptr)
        return false;
    IMPORTPROGRESS record { item, state, level, 0, text };
    return SendMessage(m->Owner(), WM_SX_PROGRESS, 0, reinterpret_cast<LPARAM>(&record)) != 0;
}
bool Mark(CImportModule* m, int item, int state)
{
    return Send(m, item, state, -1, nullptr);
}

void SetUpStructure(Score& score, const ImportedMusic& music, int first, int count)
{
    ScoreStructure structure(count, music.tune.Key(), 0);
    for (int j = 0; j < count; ++j) {
        const auto e = static_cast<std::size_t>(first + j);
        if (e < music.staveNames.size() && !music.staveNames[e].empty())
            structure.StaveEntryAt(j)->SetName(music.staveNames[e]);
        if (e < music.partChannels.size())
            structure.Parts().SetPartMidiChannel(j, music.partChannels[e]);
        if (e < music.staveFlags.size()) {
            StaveEntry* entry = structure.StaveEntryAt(j);
            entry->SetFlags((entry->Flags() & ~kStavePositionBits) | (music.staveFlags[e] & kStavePositionBits));
        }
        // A kind other than the standard stave sets the parts' channel, clef
        // and flags as the stave type command does.
        if (e < music.staveKinds.size() && music.staveKinds[e] != 0 && StaveKindIsKnown(music.staveKinds[e])
            && !StaveKindIsStandard(music.staveKinds[e])) {
            const bool rhythm = e < music.staveFlags.size() && (music.staveFlags[e] & kStaveDoubleChord) != 0;
            structure.SetStaveKind(j, music.staveKinds[e], rhythm);
        }
    }
    structure.UpdatePartStaveFlags();
    score.Structure() = structure;
    for (int j = 0; j < ScoreMusic::kStrandCount; ++j) {
        Strand& target = score.StrandAt(j);
        target.RemoveAll();
        if (j < count)
            target.InsertCellsFrom(0, music.strands[static_cast<std::size_t>(first + j)], 0, -1);
    }
}

// A strand on a percussion or chord-symbol stave starts with the clef of its
// stave's kind (the part's clef: none on a chord-symbol stave), whatever clef
// it arrived with, and keeps no clef changes, as the stave type command
// leaves such a stave.
void SetSpecialStaveClefs(Score& score)
{
    const ScoreStructure& structure = score.Structure();
    for (int j = 0; j < score.PartCount(); ++j) {
        const int stave = structure.StaveOfPart(j);
        if (!structure.IsStaveInUse(stave) || StaveKindIsStandard(structure.StaveKind(stave)))
            continue;
        STATE start(&score, j);
        if (!start.HasClef())
            start.Seek(CellHasClef, MoveForward | MoveStepFirst | MoveCurrentStrandOnly);
        if (!start.HasClef())
            continue;
        BLOC range(start);
        range.ScopeCurrentStave();
        STATE end = start;
        end.MoveToEnd(0);
        range.End() = end;
        range.RewindWorking();
        DeleteMatchingInScope(range, ItemIsClefChange, 0);
        range.RewindWorking();
        ApplyClefToRange(range, structure.Parts().Clef(j));
    }
}

void SetUpTexts(Score& score, const ImportedMusic& music)
{
    if (!music.title.empty()) {
        const LOGFONT font = CurrentScoreServices().DefaultTextLogFont(kTextBlockTitle);
        score.SetTextBlock(music.title.c_str(), &font, kTextBlockTitle, 0);
        score.SetTextBlockInUse(kTextBlockTitle, 0);
        // The title stands at the bottom of the title area: room for its
        // height (kept in half units) and a gap above the first system.
        if (ScorePageLayout* layout = score.PageLayout())
            layout->SetTitleDepth(std::max(8, std::abs(static_cast<int>(font.lfHeight)) / 2 + 6));
    }
    const bool copyright = !music.copyright.empty();
    if (copyright) {
        score.SetTextBlock(music.copyright.c_str(), nullptr, kTextBlockCopyright, 0);
        score.SetTextBlockInUse(kTextBlockCopyright, 0);
    }
    score.SetTextBlock(copyright ? "&c" : "&p", nullptr, kTextBlockFooter, 0);
    score.SetTextBlockInUse(kTextBlockFooter, 0);
    score.SetTextBlock("&p", nullptr, kTextBlockFooter, 1);
    score.SetTextBlockInUse(kTextBlockFooter, 1);
    if (music.tune.Swing() != 0)
        score.EditModeSet(ScoreMusic::kEditSwing);
    else
        score.EditModeClear(ScoreMusic::kEditSwing);
}

// Stave labels are hidden only when the music page is less than ten times
// as wide as the label column is high (a line of name text): the names a
// file gives its tracks are printed, the drawer wrapping, shrinking or
// shortening one that is wider than the name margin.
void SetLabelStyle(Score& score)
{
    ScorePageLayout* layout = score.PageLayout();
    if (layout == nullptr)
        return;
    const PageFigures page = layout->Figures();
    std::uint32_t style = score.Structure().ScoreStyle();
    if (page.pageWidth < 10 * page.labelDepth)
        style |= ScoreStructure::kStyleHideLabels;
    else
        style &= ~ScoreStructure::kStyleHideLabels;
    score.Structure().SetScoreStyle(style);
}

// The part's default stem direction for every note, chord and beam group.
// Whether some stem changed.
bool SetDefaultStems(Score& score)
{
    BLOC range = MakeScoreRange(score, 0);
    range.SpanWholePart(0);
    range.ScopeAllStrands();
    return SetStemDirections(range, kStemRuleDefault, true);
}

// The cells' room measured again after stems changed sides: the heads of a
// second stand on the side of the stem away from its direction, so a group
// whose stems turned from down to up now needs room on the right of its
// chords, not on the left.
void RespaceAfterStems(Score& score)
{
    BLOC range = MakeScoreRange(score, 0);
    range.SpanWholePart(0);
    range.ScopeAllStrands();
    SpacingPass1(range, true);
}

// Each stave's own room above and below it (vertical units; see
// StaveEntry::Room): how far its notes reach beyond its outer lines (a
// five-line stave's outer lines stand 4 steps from the middle line) and a
// space of air beyond their heads, leaving out the farthest `perThousand`
// thousandths of the notes on each side. A stave without pitched notes
// (percussion, chord symbols) keeps the margin. Whether some stave's room
// is larger than `margin`.
bool SetStaveRooms(Score& score, int perThousand, int margin)
{
    bool wider = false;
    ScoreStructure& structure = score.Structure();
    for (int s = 0; s < structure.StaveCount(); ++s) {
        StaveEntry* entry = structure.StaveEntryAt(s);
        entry->SetRoom(0, 0);
        const int part = structure.FirstPartOfStave(s);
        if (part < 0)
            continue;
        BLOC range = MakeScoreRange(score, part);
        range.SpanWholePart(part);
        range.ScopeCurrentStave();
        Span extent {};
        if (!PitchExtentOfMost(range, perThousand, &extent))
            continue;
        entry->SetRoom(std::max(0, -extent.low - 4 + kNoteAir), std::max(0, extent.high - 4 + kNoteAir));
        wider = wider || entry->Room(0) > margin || entry->Room(1) > margin;
    }
    return wider;
}

// Whether some strand carries words or marks beside its stave (lyrics,
// dynamics, hairpins), which take the margin's room under or over it.
bool HasMarksBesideStaves(const Score& score)
{
    for (int p = 0; p < score.PartCount(); ++p) {
        for (const LNK& cell : score.StrandAt(p)) {
            for (const CPT* node = &cell; node != nullptr; node = node->next) {
                const NOTE* word = &node->item.word;
                if (ItemIsLyric(word) || ItemIsDynamic(word) || ItemIsHairpin(word))
                    return true;
            }
        }
    }
    return false;
}

} // namespace

void ImportScoreBuilder::WidenStaveSpacing(Score& score)
{
    // Every stave keeps the room its own notes need above and below it, as
    // an engraver spaces a score: a stave whose notes stay near it stands
    // as close to its neighbours as the page plan allows, one whose notes
    // reach far gets room on that side alone. The few farthest notes of a
    // stave (one in fifty on each side) do not widen it in every system:
    // the page gives them room on the lines where they stand, moving the
    // staves there apart (the drawer's system placement).
    ScorePageLayout* layout = score.PageLayout();
    if (layout == nullptr)
        return;
    // A system that does not fit the page even at the size the score was
    // fitted to is printed in parts, one part a page: its staves keep room
    // for every note (moving staves apart around far notes works on whole
    // systems only), and the page does not bound that room.
    const bool measured = layout->LargestFittingMusicSize() > 0;
    const bool inParts = measured && layout->LargestFittingMusicSize() < layout->Figures().drawerSize;
    const int margin = layout->StaveRoom().StaveMargin();
    const int halfScoreGap = margin + layout->StaveRoom().EdgeGap();
    if (SetStaveRooms(score, inParts ? 0 : kFarNotesPerThousand, margin))
        layout->RederiveDrawer();
    // The staves stand closer, as near as the page format allows where
    // their notes keep near them, in a full score when that sets more
    // systems on a page; otherwise, and where words or dynamics stand
    // beside the staves, they keep the score's margin.
    if (margin > kLeastStaveRoom && !inParts && score.Structure().StaveCount() >= kFullScoreStaves
        && layout->SystemsPerPage(kLeastStaveRoom) > layout->SystemsPerPage() && !HasMarksBesideStaves(score))
        layout->SetStaveRoom(kLeastStaveRoom, halfScoreGap);
    if (!measured || inParts || layout->LargestFittingMusicSize() >= layout->Figures().drawerSize)
        return;
    // The room the notes need does not fit the page at this size: the music
    // is fitted again with that room, no smaller than a musician reads (the
    // page has too little slack to move the staves apart where they meet).
    // Still deeper, the system is printed in parts with room for every note.
    score.FitLayoutToPage();
    if (layout->LargestFittingMusicSize() >= layout->Figures().drawerSize)
        return;
    if (SetStaveRooms(score, 0, layout->StaveRoom().StaveMargin()))
        layout->RederiveDrawer();
}

std::unique_ptr<Score> ImportScoreBuilder::Build(const ImportedMusic& music, int first, int count, CImportModule& module)
{
    return BuildScore(music, first, count, &module);
}

std::unique_ptr<Score> ImportScoreBuilder::BuildScore(
    const ImportedMusic& music, int first, int count, CImportModule* module)
{
    auto score = std::make_unique<Score>();
    const auto cancelled = [&] {
        score->AddStatus(ScoreLayout::kStatusCancelled);
        return std::move(score);
    };
    const int available = static_cast<int>(music.strands.size());
    if (first < 0 || first > available)
        first = available;
    count = std::clamp(count, 0, std::min(available - first, ScoreMusic::kStrandCount));

    if (Mark(module, kStepImportMusic, 2))
        return cancelled();
    for (int step = kStepCheckScore; step <= kStepLastFormatting; ++step)
        Mark(module, step, 0);
    if (count == 0) {
        score->AddStatus(ScoreLayout::kStatusUnusable);
        return score;
    }

    SetUpStructure(*score, music, first, count);
    score->TuneSettings().CopyFrom(music.tune);
    if (Mark(module, kStepImportMusic, 1))
        return cancelled();
    const bool bars = music.hasGuide && music.guide.Count() > 0 ? score->Bars().RebuildFrom(music.guide)
                                                                 : score->RebuildBarIndex(0);
    if (music.hasGuide) {
        std::vector<Strand*> parts;
        for (int p = 0; p < score->PartCount(); ++p)
            parts.push_back(&score->StrandAt(p));
        StrandsCopyTempoChangesAtCommonOnsets(parts, music.guide);
    }
    if (!bars) {
        score->AddStatus(ScoreLayout::kStatusUnusable);
        return score;
    }
    SetUpTexts(*score, music);
    // Fitted with the title in the first page's top area, so that a system
    // that fits the page also fits under the title.
    score->FitLayoutToPage();
    SetSpecialStaveClefs(*score);

    if (Mark(module, kStepCheckScore, 2))
        return cancelled();
    score->RebuildChordObjectIndex();
    CheckScore(*score, nullptr, 0, 1);
    if (Mark(module, kStepCheckScore, 1))
        return cancelled();

    // Imported notes arrive with their stems up; the formatting keeps the
    // directions it finds, so every note, chord and beam group first gets
    // the part's default direction (by its place on the stave for the
    // centre rule). Run before the formatting for the heads and spacing of
    // single notes and chords, and after it for the beam groups it made.
    SetDefaultStems(*score);
    if (FormatScore(*score) == FormatOutcome::Cancelled)
        return cancelled();
    if (SetDefaultStems(*score))
        RespaceAfterStems(*score);
    if (Send(module, -1, 0, 1, "Assessing the stave spacing"))
        return cancelled();
    WidenStaveSpacing(*score);
    SetLabelStyle(*score);
    FormatLines(*score, nullptr, false, nullptr, false);
    score->UpdatePageCount();
    score->UpdateLineCount();
    return score;
}

ImportScoreFactory& BuiltInImportScoreFactory()
{
    static ImportScoreBuilder builder;
    return builder;
}
