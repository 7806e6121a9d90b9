// STATE::FitBeam: writes one stem direction to a beam group and fits the
// beam: the stem lengths of the group's end notes are set so that the beam
// runs straight, clears every note of the group, is not steeper than the
// group is long and reaches the stave's middle line.
#include "notation/cursor/beam_line.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/state.h"
#include "notation/model/cell_queries.h"
#include "notation/model/item_classes.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/pitch.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The least free stem length an item's flags require for the direction.
int Need(const NOTE* word, int direction)
{
    return ItemValueClass(word, direction);
}

class BeamFitter {
public:
    BeamFitter(STATE& start, STATE& end, int direction, bool graces)
        : start_(start)
        , end_(end)
        , d_(direction)
        , graces_(graces)
        , line_(start, end, true)
    {
    }

    // Visits the cells strictly between the two ends; a taken cell gives its
    // distance from the beam and its need to `visit`, which returns false to
    // end the walk.
    template<class Visit> void Walk(bool withRests, int factor, Visit visit)
    {
        STATE w = start_;
        for (;;) {
            const int index = w.CellIndex();
            w.StepForward(MoveCurrentStrandOnly);
            if (w.CellIndex() == index || w.AtEndOfPart() || STATE::ComparePosition(w, end_) >= 0)
                break;
            if (!graces_ && w.TailJoinState() == 2)
                break;
            const bool note = w.HasNoteOrGraceBy(graces_);
            const bool rest = !note && withRests && !graces_ && w.HasNoteOrShownRest();
            if (!note && !rest)
                continue;
            ItemHandle h = w.MakeState();
            h.ref.ToMainItem();
            if (note) {
                if (d_ == 1)
                    h.ref.ToHighest();
                else
                    h.ref.ToLowest();
            }
            const ITM* found = h.ref.Item();
            if (found == nullptr)
                continue;
            // A copy of the whole item: the need reads its information record.
            ITM item = *found;
            int need = Need(&item.word, d_);
            if (rest) {
                item = ITM { w.RestProxyNote(item.word), ItemInfo {} };
                need += 2 * static_cast<int>(field::typ.Get(item.word.w)) - 8;
            }
            const int dt = w.TimePosition() - start_.TimePosition();
            const int offset = ItemInfoOffset(h.ref.Info());
            const int distance
                = line_.Distance(dt, ItemStepDistance(&item.word, &line_.startItem.word), offset, factor);
            if (!visit(distance, need))
                break;
        }
    }

    void Lengthen(int n)
    {
        start_.AsRef().ChangeStemLength(n);
        end_.AsRef().ChangeStemLength(n);
        Rebuild();
    }
    void Rebuild() { line_ = BeamLine(start_, end_, true); }
    BeamLine& Line() { return line_; }

private:
    STATE& start_;
    STATE& end_;
    int d_;
    bool graces_;
    BeamLine line_;
};

} // namespace

bool STATE::FitBeam(int d, bool apply)
{
    if (HasChordSymbol())
        return false;
    const bool g = HasGrace();
    const bool small = HasNoteWithSty1();
    const int least = g ? 5 : (small ? 6 : 7);
    int startLeast = least;
    int endLeast = least;
    int startMiddle = least;
    int endMiddle = least;
    BLOC range(*this);
    STATE& start = range.Start();
    STATE& end = range.End();
    if (g) {
        const int own = CellIndex();
        start.MoveToFirstGraceBehind();
        // A grace cell before ours that is not joined on ends a group of its
        // own: our group starts after it (else the walk would end behind us
        // and the cursor would move back).
        while (start.CellIndex() < own && !(start.HasGrace() && CellTjn(start.Cell()) != 0)) {
            const int index = start.CellIndex();
            start.StepForward(MoveCurrentStrandOnly);
            if (start.CellIndex() == index)
                break;
        }
        end = start;
        range.Working() = start;
    }
    const bool result = end.ApplyGroupDirection(d, MoveCurrentStrandOnly, apply);
    if (!apply)
        return result;

    ItemHandle first = start.MakeState();
    ItemHandle last = end.MakeState();
    first.ref.ToMainItem();
    last.ref.ToMainItem();
    if (first.ref.Word() == nullptr || last.ref.Word() == nullptr)
        return result;
    if (!g) {
        startMiddle = first.FreeStemToMiddle();
        endMiddle = last.FreeStemToMiddle();
        startLeast = ItemIsNoteWithSty1(first.ref.Word()) ? 6 : 7;
        endLeast = ItemIsNoteWithSty1(last.ref.Word()) ? 6 : 7;
    }
    const int startNeed = Need(first.ref.Word(), d);
    const int endNeed = Need(last.ref.Word(), d);
    const int both = std::max(std::max(startLeast, startNeed), std::max(endLeast, endNeed));
    first.ref.SetFreeStemLength(both);
    last.ref.SetFreeStemLength(both);

    BeamFitter fit(start, end, d, g);
    // First clearance: every note and rest keeps its need from the beam.
    if (fit.Line().span > 0) {
        fit.Walk(true, 1, [&](int distance, int need) {
            int shortfall = 0;
            if (d == 1 && distance < need)
                shortfall = need - distance;
            else if (d == 0 && distance > -need)
                shortfall = need + distance;
            if (shortfall > 0)
                fit.Lengthen(shortfall);
            return true;
        });
    }
    // Flattening: an inner note near the beam makes it flat.
    if (fit.Line().rise != 0) {
        const int m = 2 * std::min(start.AsRef().FreeStemLength(), end.AsRef().FreeStemLength());
        int c = m;
        fit.Walk(false, 2, [&](int distance, int) {
            c = std::min(c, std::abs(distance));
            return true;
        });
        if (c < m - 2)
            fit.Line().SetRise(0, start, end);
    }
    // Steepness: never steeper than the group is long.
    if (std::abs(fit.Line().rise) > fit.Line().span)
        fit.Line().SetRise(fit.Line().rise > 0 ? fit.Line().span : -fit.Line().span, start, end);
    // Second clearance: a flattened or less steep beam keeps clear of the
    // rests under it as well as of the notes.
    fit.Walk(true, 1, [&](int distance, int need) {
        const int i = need - std::abs(distance);
        if (i >= 1)
            fit.Lengthen(i);
        return true;
    });
    // Shortening: the beam comes as near as every note allows.
    int spare = std::min(start.AsRef().FreeStemLength() - std::max(startLeast, startNeed),
        end.AsRef().FreeStemLength() - std::max(endLeast, endNeed));
    fit.Walk(true, 1, [&](int distance, int need) {
        spare = std::min(spare, std::abs(distance) - need);
        return spare >= 1;
    });
    if (spare > 0)
        fit.Lengthen(-spare);
    // Middle line: the stems reach towards the stave's middle line.
    int fs = start.AsRef().FreeStemLength();
    int fe = end.AsRef().FreeStemLength();
    int a = startMiddle - fs;
    int b = endMiddle - fe;
    if (a > 0 && b > 0) {
        const int k = std::min(a, b);
        fit.Lengthen(k);
        a -= k;
        b -= k;
        fs += k;
        fe += k;
    }
    if (fs < 8 * a)
        start.AsRef().ChangeStemLength(a - fs / 8);
    if (fe < 8 * b)
        end.AsRef().ChangeStemLength(b - fe / 8);
    // Note heads on the chosen side of every stem.
    bool changed = result;
    STATE w = start;
    for (;;) {
        // A head moved to the other side moves the chord's accidental
        // columns with it (stem down, a head on the left pushes them out).
        // A stem turned over moves the flipped heads to its other side even
        // where the same heads stay flipped (the middle note of three
        // seconds), so the columns are looked at for every chord.
        if (w.HasNoteOrGraceBy(g)) {
            const bool flipped = w.FlipHeads(true);
            changed |= w.ArrangeChordAccidentals() || flipped;
        }
        if (w.AtEndOfPart() || STATE::ComparePosition(w, end) >= 0)
            break;
        const int index = w.CellIndex();
        w.StepForward(MoveCurrentStrandOnly);
        if (w.CellIndex() == index)
            break;
    }
    MoveToCell(end.CellIndex(), 0);
    return changed;
}
