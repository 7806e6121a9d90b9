// Stem directions over a range.
#include "notation/formatting/stem_directions.h"

#include "notation/cursor/strand_scope.h"
#include "notation/formatting/format_progress.h"
#include "notation/formatting/range_context.h"

namespace {

// Places the bracket of the multiplet that ends at the cursor for the new
// stems. In test mode the bracket is only compared, so a test changes
// nothing; the result is not a difference of the pass.
void FormatMultipletAt(STATE& w, bool apply)
{
    w.PlaceMultipletBracket(apply);
}

// The directions of one cell; whether one differed.
bool ProcessCell(STATE& w, int code, int flags, bool apply)
{
    bool differs = false;
    if ((flags & kStemGraceNotes) == 0) {
        const int join = w.TailJoinState();
        // A beamed run of grace notes takes the grace notes' directions
        // from its first cell, whatever the part's rule for notes.
        const bool graceRun = w.HasPlainGrace() && !w.HasPitchedNote();
        if (join == 1)
            differs = w.SetGroupStems(graceRun ? 18 : code, apply);
        else if (join == 3 || (join == 2 && graceRun))
            differs = false;
        else if (w.HasPitchedNote())
            differs = w.ApplyStemRule(code, apply);
        else if (w.HasPlainGraceNoTjn())
            differs = w.SetGroupStems(18, apply);
        if (w.AtMultipletEnd())
            FormatMultipletAt(w, apply);
        return differs;
    }
    if (w.HasPlainGraceNoTjn())
        return w.SetGroupStems(code, apply);
    if (w.HasAcciaccatura() || w.HasGraceWithSty1())
        return w.ApplyStemRule(code, apply);
    return false;
}

} // namespace

int StemRuleCode(int flags)
{
    switch (flags & 0xF) {
    case 1:
        return 1;
    case 2:
        return 0;
    case 3:
        return 3;
    case 4:
        return 4;
    case 5:
        return 17;
    case 8:
        return 18;
    default:
        return 16;
    }
}

bool SetStemDirections(BLOC& range, int flags, bool apply)
{
    const int code = StemRuleCode(flags);
    PassProgress progress(range, kChecklistStems);
    StrandScopeGuard guard(&range);
    bool differs = false;
    bool stop = false;
    const int n = range.StaveCount();
    for (int i = 0; i < n && !stop && !progress.Cancelled(); ++i) {
        if (!guard.Includes(i))
            continue;
        if ((flags & kStemSingleStrandStaves) != 0 && StrandSharesStave(range.Start(), i))
            continue;
        range.SelectStrand(i);
        range.RewindWorking();
        if (progress.StartStrand("Setting stem directions..."))
            break;
        STATE& w = range.Working();
        if (w.CellOffset() > 0)
            w.StepForward(MoveCurrentStrandOnly);
        if ((flags & (kStemKeepGroupStart | kStemGraceNotes)) == 0
            && (w.TailJoinState() == 2 || w.TailJoinState() == 3))
            w.StepToTailJoinStart(MoveCurrentStrandOnly);
        for (;;) {
            if (progress.Cells())
                break;
            if (ProcessCell(w, code, flags, apply)) {
                differs = true;
                if (!apply) {
                    stop = true;
                    break;
                }
            }
            if (range.WalkDone())
                break;
            const int index = w.CellIndex();
            const int offset = w.CellOffset();
            w.StepForward(MoveCurrentStrandOnly);
            if (w.CellIndex() == index && w.CellOffset() == offset)
                break;
        }
        if (stop || progress.Cancelled())
            break;
        // A multiplet that runs on past the range is placed at its end (one
        // that ends on the last cell was placed with it).
        if ((flags & kStemGraceNotes) == 0 && w.MultipletState() != 0 && !w.AtMultipletEnd()) {
            w.StepToMultipletEnd(MoveCurrentStrandOnly);
            if (w.AtMultipletEnd())
                FormatMultipletAt(w, apply);
        }
        if (progress.Cells())
            break;
    }
    guard.Release();
    progress.Finish();
    return differs;
}
