/*
 * Passes the formatting calls on to free functions and turns their answers into plain yes or no.
 * Only the bar-line pass does its work here: it takes nothing but the score from the range and
 * searches the strands from the back, so the range's own extent has no effect on it.
 */
#include "notation/commands/editing_passes.h"

#include "notation/commands/accidentals.h"
#include "notation/commands/bar_operations.h"
#include "notation/commands/enharmonics.h"
#include "notation/commands/signature_layout.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/model/barline_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"
#include "notation/model/note.h"

// The leading :: picks the free function; without it the name would find this member again and the
// call would never end.
bool EditingPasses::FormatKeyAndTimeSignatures(BLOC& range) { return ::FormatKeyAndTimeSignatures(range); }

bool EditingPasses::FormatAccidentals(BLOC& range, int degree, int octave, int flags, bool apply)
{
    return ::FormatAccidentals(range, degree, octave, flags, apply);
}

bool EditingPasses::CompleteLastBar(BLOC& range, int flags) { return CloseMusic(range, flags) != 0; }

bool EditingPasses::MakeFinalBarline(BLOC& range)
{
    // The last bar line of each strand (no note or rest after it) gets the
    // final style; a strand whose music runs on to its end has none to mark.
    constexpr std::uint32_t kFinalStyle = 3;
    Score* score = range.Start().GetScore();
    if (score == nullptr)
        return false;
    bool changed = false;
    for (int s = 0; s < score->PartCount() && s < ScoreMusic::kStrandCount; ++s) {
        Strand& strand = score->StrandAt(s);
        // Going backward makes the first bar line met the last one of the strand. Cell 0 is not
        // examined.
        for (int i = strand.Count() - 1; i > 0; --i) {
            LNK& cell = strand.CellAt(i);
            if (CellHasNoteOrRest(&cell))
                break;
            CPT* bar = nullptr;
            for (CPT* node = &cell; node != nullptr && bar == nullptr; node = node->next)
                if (ItemIsBarline(&node->item.word))
                    bar = node;
            if (bar == nullptr)
                continue;
            const std::uint32_t w = bar->item.word.w;
            // A bar line with style 3 and both repeat fields 0 is kept away from the toggle and
            // does not count as a change.
            const bool plainFinal
                = field::sty.Get(w) == kFinalStyle && field::rpb.Get(w) == 0 && field::rpe.Get(w) == 0;
            if (!plainFinal) {
                // Final, and the repeat dots go: the music ends here.
                BarlineToggleFinal(&bar->item.word);
                changed = true;
            }
            break;
        }
    }
    return changed;
}

bool EditingPasses::OptimiseEnharmonics(BLOC& range, std::string& /*message*/, int flags)
{
    // Only bit 0 counts: flags 3 applies, flags 2 is a dry run. The message is left as it came.
    return ::OptimiseEnharmonics(range, (flags & 1) != 0).IsOk();
}
