#include "notation/commands/strand_staves_commands.h"

#include "notation/commands/edit_view.h"
#include "notation/commands/score_layout_command.h"
#include "notation/commands/view_setup.h"
#include "notation/cursor/state.h"
#include "notation/score/percussion_map.h"
#include "notation/score/score.h"
#include "notation/score/score_structure.h"

#include <vector>

namespace {

constexpr int kStavesAtMost = 64;
constexpr char kStavesStandard = '5';
constexpr char kStavesPercussion = 'P';

bool StavesArePercussion(const ScoreStructure& s, int i)
{
    return s.IsPercussionStave(i) || s.StaveKind(i) == kStavesPercussion;
}

// Puts the structure in through the one apply of structure changes (parts
// of one stave whose clef changes do not line up refuse it with 15015) and
// keeps the caret on its strand and cell.
EditResult StavesApply(EditView& view, const ScoreStructure& structure)
{
    const CaretPosition caretAt = view.CaretSavedPosition();
    const EditResult result = ApplyScoreStructureInView(view, structure, true);
    if (result.IsOk()) {
        // Separate and combine keep every part in its place: the caret goes
        // back to its own strand, not to the first part of its stave.
        view.CaretGoTo(caretAt);
        view.ResyncOtherViews();
    }
    return result;
}

} // namespace

bool SeparateStrandsEnabled(const EditView& view)
{
    EditView& v = const_cast<EditView&>(view);
    Score* score = v.CaretCursor().GetScore();
    if (score == nullptr || view.ScoreIsPlaying())
        return false;
    const int stave = v.CaretCursor().StaveOfStrand(v.CaretCursor().CurrentStrand());
    return score->Structure().StaveStrandCount(stave) > 1;
}

bool CombineStrandsEnabled(const EditView& view)
{
    EditView& v = const_cast<EditView&>(view);
    Score* score = v.CaretCursor().GetScore();
    if (score == nullptr || view.ScoreIsPlaying())
        return false;
    const int staves = score->Structure().StaveCount();
    if (staves < 2)
        return false;
    // The caret's vertical place picks the pair: on the first stave only
    // below its middle, on the last only above it.
    const int stave = v.CaretCursor().StaveOfStrand(v.CaretCursor().CurrentStrand());
    const int step = view.CaretSavedPosition().stepOffset;
    if (stave == 0 && step >= 0)
        return false;
    if (stave == staves - 1 && step <= 0)
        return false;
    return true;
}

EditResult SeparateStrandsCallback(EditView& view)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    if (score == nullptr)
        return EditResult(false);
    ScoreStructure copy = score->Structure();
    const int stave = caret.StaveOfStrand(caret.CurrentStrand());
    const int parts = copy.StaveStrandCount(stave);
    if (parts < 2)
        return EditResult(false);
    if (copy.StaveCount() + parts - 1 > kStavesAtMost) {
        EditResult result(false);
        result.SetMessageNumber(kMsgTooManyStaves, kStavesAtMost);
        return result;
    }
    if (copy.SeparateStrands(stave) == 0)
        return EditResult(false);
    return StavesApply(view, copy);
}

EditResult CombineStrandsCallback(EditView& view)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    if (score == nullptr)
        return EditResult(false);
    ScoreStructure copy = score->Structure();
    int n = caret.StaveOfStrand(caret.CurrentStrand());
    if (n > 0 && view.CaretSavedPosition().stepOffset > 0)
        --n; // above the stave's middle: joined with the stave above
    if (n < 0 || n + 1 >= copy.StaveCount())
        return EditResult(false);
    const bool standard = copy.StaveKind(n) == kStavesStandard && copy.StaveKind(n + 1) == kStavesStandard;
    if (!standard) {
        if (!StavesArePercussion(copy, n) || !StavesArePercussion(copy, n + 1))
            return EditResult(false).SetMessage(kMsgStavesCannotCombine);
        const PercussionMap* a = copy.StavePercussionMap(n);
        const PercussionMap* b = copy.StavePercussionMap(n + 1);
        if ((a == nullptr) != (b == nullptr) || (a != nullptr && !(*a == *b)))
            return EditResult(false).SetMessage(kMsgPercussionSetsDiffer);
    }
    const std::uint16_t above = copy.StaveEntryAt(n)->LyricWord();
    const std::uint16_t below = copy.StaveEntryAt(n + 1)->LyricWord();
    if ((above & 7) + (below & 7) > 7 || ((above >> 3) & 7) + ((below >> 3) & 7) > 7)
        return EditResult(false).SetMessage(kMsgTooManyLyricLines);
    std::vector<int> moving;
    for (int p = 0; p < copy.Parts().Count(); ++p)
        if (copy.StaveIndexOfId(copy.Parts().StaveId(p)) == n)
            moving.push_back(p);
    for (int p : moving) {
        // The stave below is n + 1 until stave n empties.
        if (copy.MovePartToStave(p, n + 1) < 0)
            return EditResult(false).SetMessage(kMsgTooManyLyricLines);
    }
    copy.RemoveEmptyStaves();
    return StavesApply(view, copy);
}
