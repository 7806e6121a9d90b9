#include "notation/commands/score_layout_command.h"

#include "notation/commands/accidentals.h"
#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/signature_prompts.h"
#include "notation/commands/view_setup.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/score/score_page_layout.h"
#include "notation/score/score_structure.h"
#include "notation/document/score_wide_operations.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/formatting/stem_directions.h"
#include "notation/formatting/tie_formatting.h"
#include "notation/formatting/strand_runs.h"
#include "notation/model/clef.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int kLayoutMostParts = 64;
constexpr int kLayoutMostStaves = 64;
constexpr int kLayoutSmallestSize = 2;

// The largest music size at which one system of the structure fits the
// printer page (0 when none does); -1 when the score has no printer layout
// to ask or the layout cannot measure. The page
// layout measures the score's own structure, so the copy stands in for a
// moment and the score's own goes back at once.
int LayoutFittingSize(Score& score, const ScoreStructure& structure)
{
    ScorePageLayout* layout = score.PageLayout();
    if (layout == nullptr)
        return -1;
    ScoreStructure own = score.Structure();
    score.Structure() = structure;
    const int size = layout->LargestFittingMusicSize();
    score.Structure() = own;
    return size;
}

// The clef a new part starts with on its stave.
CLEF LayoutClefForPart(const Score& score, int part)
{
    const ScoreStructure& s = score.Structure();
    const int stave = s.StaveOfPart(part);
    if (s.IsPercussionStave(stave))
        return ClefFromCode(kClefPercussion);
    if (s.IsChordStave(stave) || !s.StaveHasLines(stave))
        return ClefFromCode(kClefNone);
    const CLEF own = score.Parts().Clef(part);
    return ClefIsCode(own, kClefUnset) ? ClefFromCode(kClefTreble) : own;
}

// Puts the caret on the first part of the stave (clamped to the last one)
// at the time.
void LayoutCaretBack(EditView& view, Score& score, int stave, int time)
{
    const ScoreStructure& s = score.Structure();
    stave = std::clamp(stave, 0, std::max(0, s.StaveCount() - 1));
    int part = s.FirstPartOfStave(stave);
    if (part < 0)
        part = 0;
    STATE at(&score, part);
    at.MoveToStart(part);
    at.MoveToTime(time, 0);
    CaretPosition position;
    position.strand = part;
    position.cell = at.CellIndex();
    view.CaretGoTo(position);
}

// The accidental pass and the first spacing pass over every strand.
void LayoutReformatAll(Score& score)
{
    BLOC range { STATE(&score, 0) };
    range.ScopeAllStrands();
    range.Start().MoveToStart(0);
    range.End() = range.Start();
    range.End().MoveToEnd(0);
    range.RewindWorking();
    FormatAccidentals(range, 0, -1, kAccidentalsDropOptional, true);
    range.RewindWorking();
    SpacingPass1(range, true);
}

// A part's place among the strands of its stave: -1 alone on it, 1 its
// first strand (the upper voice), 0 another (a lower voice).
int LayoutVoiceRole(const ScoreStructure& s, int part)
{
    const int stave = s.StaveOfPart(part);
    if (stave < 0 || s.StaveStrandCount(stave) < 2)
        return -1;
    return s.FirstPartOfStave(stave) == part ? 1 : 0;
}

// Stems and ties of the parts whose voice role the new structure changed
// take their default directions again: strands put together on one stave
// point the upper voice's stems up and the others' down, and a strand
// separated onto a stave of its own goes back to the stems its pitches
// give. Parts whose role stayed keep every direction set by hand.
void LayoutRedirectVoices(Score& score, const std::vector<int>& rolesBefore)
{
    const ScoreStructure& s = score.Structure();
    for (int p = 0; p < score.PartCount(); ++p) {
        const int index = p < static_cast<int>(rolesBefore.size()) ? p : -1;
        const int before = index >= 0 ? rolesBefore[static_cast<std::size_t>(index)] : -2;
        if (before == LayoutVoiceRole(s, p) || score.StrandAt(p).Count() == 0)
            continue;
        BLOC range { STATE(&score, p) };
        range.SpanWholePart(p);
        range.ScopeCurrentStrandOnly();
        SetStemDirections(range, kStemRuleDefault, true);
        range.RewindWorking();
        FormatTies(range, 0);
    }
}

} // namespace

bool StructureMovesParts(const ScoreStructure& before, const ScoreStructure& after)
{
    if (before.PartCount() != after.PartCount())
        return true;
    for (int p = 0; p < before.PartCount(); ++p) {
        if (before.Parts().Id(p) != after.Parts().Id(p))
            return true;
        const int a = before.StaveOfPart(p);
        const int b = after.StaveOfPart(p);
        if ((a < 0) != (b < 0) || (a >= 0 && before.StaveId(a) != after.StaveId(b)))
            return true;
    }
    return false;
}

EditResult ShrinkMusicFontToFit(EditView& view, Score& score, const ScoreStructure& structure, int& size, bool ask)
{
    const int fitting = LayoutFittingSize(score, structure);
    if (fitting < 0 || fitting >= size)
        return EditResult(true);
    if (ask && !view.AskYesNo(kMsgShrinkMusic))
        return EditResult(false);
    if (size <= kLayoutSmallestSize)
        return EditResult(false).SetMessage(kMsgTooDeepForPage);
    // Stepping down one size at a time stops at the first that fits, or at 2.
    size = std::max(fitting, kLayoutSmallestSize);
    return EditResult(true);
}

EditResult ApplyScoreStructureInView(EditView& view, const ScoreStructure& structure, bool reorganise)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    if (score == nullptr)
        return EditResult(false);
    const int time = caret.TimePosition();
    const int stave = caret.StaveOfStrand(caret.CurrentStrand());
    ScorePageLayout* layout = score->PageLayout();
    const PageFigures figures = layout != nullptr ? layout->Figures() : PageFigures {};
    int size = figures.drawerSize;
    const EditResult fits = ShrinkMusicFontToFit(view, *score, structure, size, true);
    if (!fits.IsOk())
        return fits;

    view.HideCaret();
    view.BeginWaitCursor();
    if (reorganise) {
        ScoreStructure next(structure);
        // Lyric lines of parts that go are dropped before the parts are
        // renumbered, so that no line passes to another part.
        next.TidyLyricLines();
        std::array<bool, ScoreMusic::kStrandCount> kept {};
        for (int p = 0; p < next.PartCount() && p < ScoreMusic::kStrandCount; ++p)
            kept[static_cast<std::size_t>(p)] = score->Parts().IndexOfId(next.Parts().Id(p)) >= 0;
        // Each kept part's voice role before the change, by its new index.
        std::vector<int> rolesBefore(static_cast<std::size_t>(next.PartCount()), -2);
        for (int p = 0; p < next.PartCount(); ++p) {
            const int old = score->Parts().IndexOfId(next.Parts().Id(p));
            if (old >= 0)
                rolesBefore[static_cast<std::size_t>(p)] = LayoutVoiceRole(score->Structure(), old);
        }
        const EditResult applied = ApplyStructure(*score, next);
        if (!applied.IsOk()) {
            view.EndWaitCursor();
            view.ShowCaret();
            return applied;
        }
        // A new part gets rests in the bars of a part with music on its
        // stave (else of the first part with music).
        const int parts = std::min(score->PartCount(), ScoreMusic::kStrandCount);
        int guide = score->FirstPartWithMusic(-1);
        for (int p = 0; p < parts; ++p)
            if (kept[static_cast<std::size_t>(p)] && (guide < 0 || !kept[static_cast<std::size_t>(guide)]))
                guide = p;
        for (int p = 0; p < parts && guide >= 0; ++p) {
            if (kept[static_cast<std::size_t>(p)])
                continue;
            int from = guide;
            for (int q = 0; q < parts; ++q) {
                if (kept[static_cast<std::size_t>(q)]
                    && score->Structure().StaveOfPart(q) == score->Structure().StaveOfPart(p)) {
                    from = q;
                    break;
                }
            }
            Strand rests = StrandOfRestsLike(score->StrandAt(from), LayoutClefForPart(*score, p));
            if (rests.Count() > 0) {
                score->StrandAt(p) = std::move(rests);
                score->StrandAt(p).SetTextStoreLink(&score->Texts());
            }
        }
        score->RebuildBarIndex(0);
        LayoutRedirectVoices(*score, rolesBefore);
    } else {
        score->Structure().AssignStavesAndParts(structure);
    }
    score->RebuildLineTable();
    if (reorganise)
        LayoutReformatAll(*score);
    score->FitStaveLabels();
    // The page plan follows the new structure's depth.
    if (layout != nullptr)
        layout->RederiveDrawer();
    if (layout != nullptr && size > 0 && size < figures.drawerSize)
        layout->ApplyMusicFont(size <= kLayoutSmallestSize ? layout->DefaultMusicFontId() : figures.musicFontId, size);
    // Every view takes the new page plan (the staves' places on its pages),
    // not only the printer layout: a deleted stave leaves no band behind.
    view.SendViewHint(kHintRelayout, 0, true);
    RelayoutWholeScore(view, true);
    LayoutCaretBack(view, *score, stave, time);
    view.EndWaitCursor();
    view.ResyncOtherViews();
    view.ShowCaret();
    view.CaretScrollIntoView();
    return EditResult(true);
}

EditResult ApplyScoreStructure(EditView& view, const ScoreStructure& structure, bool reorganise)
{
    const EditSnapshot edit = BeginEdit(view);
    const EditResult result = ApplyScoreStructureInView(view, structure, reorganise);
    EndEdit(view, edit);
    return result;
}

EditResult ScoreLayoutCallback(EditView& view)
{
    SignaturePrompts* prompts = view.Prompts();
    Score* score = view.CaretCursor().GetScore();
    if (prompts == nullptr || score == nullptr)
        return EditResult(false);
    // From here on a part's id is its index before the edit.
    score->Structure().RenumberStaves();
    const ScoreStructure& own = score->Structure();
    ScoreStructure working(own);
    for (;;) {
        if (!prompts->AskScoreLayout(working))
            return EditResult(false);
        bool accept = true;
        for (int p = 0; p < own.PartCount() && accept; ++p) {
            const int at = working.Parts().IndexOfId(own.Parts().Id(p));
            accept = at >= 0 && working.StaveOfPart(at) >= 0;
        }
        if (!accept)
            accept = view.AskYesNo(kMsgDeletesParts);
        if (accept) {
            // Every check runs, so that several messages may follow one another.
            if (working.HasEmptyStave() && !view.AskYesNo(kMsgEmptyStaves))
                accept = false;
            if (working.PartCount() > kLayoutMostParts) {
                EditResult(false).SetMessageNumber(kMsgTooManyParts, kLayoutMostParts).ShowMessage();
                accept = false;
            } else if (working.StaveCount() > kLayoutMostStaves) {
                EditResult(false).SetMessageNumber(kMsgLayoutTooManyStaves, kLayoutMostStaves).ShowMessage();
                accept = false;
            }
            const int overfull = working.FindOverfullLyricStave();
            if (overfull >= 0) {
                EditResult(false).SetMessageNumber(kMsgLyricOverflowStave, overfull + 1).ShowMessage();
                accept = false;
            }
        }
        if (accept)
            break;
    }
    ScoreStructure next(working);
    next.RemoveEmptyStaves();
    const bool reorganise = StructureMovesParts(own, next) || next.StaveCount() != own.StaveCount();
    const EditResult result = ApplyScoreStructure(view, next, reorganise);
    if (result.IsOk())
        view.UpdateAllViews();
    return result;
}
