/*
 * Models a beam as a straight line between the stems of its first and last items, and answers how
 * long and which way a stem must be to reach it at a given time. Fill checks that the two ends can
 * share a beam and caches their items, times, steps and signed stem lengths; the distance queries
 * work from that cache. SetRise alone changes stems, and refreshes the cached lengths afterwards.
 */
#include "notation/cursor/beam_line.h"

#include "notation/cursor/item_handle.h"
#include "notation/cursor/state.h"
#include "notation/model/item_classes.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/pitch.h"

#include <cstdint>
#include <cstdlib>

BeamLine::BeamLine(const STATE& cursor, bool tipMode)
{
    STATE start = cursor;
    STATE end = cursor;
    start.StepToTailJoinStart(0);
    end.StepToTailJoinEnd(0);
    Build(start, end, tipMode);
}

BeamLine::BeamLine(const STATE& start, const STATE& end, bool tipMode)
{
    Build(start, end, tipMode);
}

BeamLine::BeamLine(const ItemHandle& start, const ItemHandle& end, bool tipMode)
{
    Fill(start, end, tipMode);
}

// On success the start time and step are taken again from the cursor, replacing those Fill derived
// from the handle. On failure span becomes 0, which makes Distance answer 0 for every query.
bool BeamLine::Build(const STATE& start, const STATE& end, bool tipMode)
{
    if (Fill(start.MakeStateFromScore(), end.MakeStateFromScore(), tipMode)) {
        startTime = start.TimePosition();
        startStep = tipMode ? start.StemEndNoteStep() : start.MainNoteStep();
        return true;
    }
    span = 0;
    return false;
}

bool BeamLine::Fill(const ItemHandle& start, const ItemHandle& end, bool tip)
{
    const int s = end.context.timePosition - start.context.timePosition;
    if (s <= 0)
        return false;
    graceBeam = 0;
    chordBeam = 0;
    ItemRef first = start.ref;
    ItemRef last = end.ref;
    if (!first.ToMainItem() || !last.ToMainItem())
        return false;
    // Both ends must be of the same timed class, and in class 3 both must be plain graces;
    // otherwise there is no beam.
    const int cls = ItemTimedClass(first.Word());
    if (cls != ItemTimedClass(last.Word()))
        return false;
    if (cls == 3) {
        if (!ItemIsPlainGrace(first.Word()) || !ItemIsPlainGrace(last.Word()))
            return false;
        graceBeam = 1;
    } else if (cls == 2) {
        chordBeam = 1;
    }
    tipMode = tip ? 1 : 0;
    if (tip) {
        first.ToStemTip();
        last.ToStemTip();
    }
    startItem = *first.Item();
    endItem = *last.Item();
    startOffset = ItemInfoOffset(&startItem.info);
    endOffset = ItemInfoOffset(&endItem.info);
    startCell = start.context.cellIndex;
    endCell = end.context.cellIndex;
    startTime = start.context.timePosition;
    // A stem that is not up shifts its end of the span by one: with s = 48, start down and end up
    // gives 49, the reverse 47, and equal directions 48. With s = 1 the span can thus reach 0,
    // which Distance guards against.
    span = s + (start.StemUp() ? 0 : 1) - (end.StemUp() ? 0 : 1);
    const int startItemStep = ItemStaveStep(&startItem.word, start.context.clef, start.context.key);
    slope = chordBeam ? 0 : ItemStaveStep(&endItem.word, end.context.clef, end.context.key) - startItemStep;
    startStep = startItemStep;
    startStemUp = start.StemUp() ? 1 : 0;
    startLength = tip ? first.SignedFreeStemLength() : first.SignedStemLength();
    endLength = tip ? last.SignedFreeStemLength() : last.SignedStemLength();
    RecomputeRise();
    return true;
}

// Reaches the rise by changing one stem by the difference, picking the end where a longer stem
// tilts the line the wanted way. With the start stem up, going from rise 3 to 1 changes the
// start's stem by 2. The lengths are then read back and the rise recomputed from them, not simply
// set to r.
void BeamLine::SetRise(int r, STATE& start, STATE& end)
{
    if (r == rise)
        return;
    const int delta = std::abs(rise - r);
    const bool lengthenStart = startStemUp ? r < rise : r > rise;
    ItemRef stem = lengthenStart ? start.AsRef() : end.AsRef();
    stem.ChangeStemLength(delta);
    const ItemRef a = start.AsRef();
    const ItemRef b = end.AsRef();
    startLength = tipMode ? a.SignedFreeStemLength() : a.SignedStemLength();
    endLength = tipMode ? b.SignedFreeStemLength() : b.SignedStemLength();
    RecomputeRise();
}

int BeamLine::Distance(int dt, int stepDistance, int noteOffset, int factor) const
{
    const int width = Width();
    if (span <= 0 || width <= 0)
        return 0;
    // The sum is kept in 64 bits and scaled before the division, so the fraction survives. With
    // width 480, rise 2, dt 12, equal offsets, start length 7 and step distance 3, it is 240 +
    // 1920 = 2160: factor 0 gives 4 (4.5 cut toward zero), factor 8 gives 36.
    std::int64_t g = std::int64_t { rise } * (10 * std::int64_t { dt } + noteOffset - startOffset)
        + std::int64_t { startLength - stepDistance } * width;
    if (factor != 0)
        g *= factor;
    return static_cast<int>(g / width);
}

// The sign of the distance becomes the stem direction, with 0 counting as up, and its magnitude
// the length.
BeamStemContext BeamLine::ContextAt(int dt, int y, int extra, int scale, int headShape) const
{
    const int d = Distance(dt, y, extra, scale);
    BeamStemContext c;
    c.length = d < 0 ? -d : d;
    c.scale = scale <= 0 ? 1 : scale;
    c.up = d >= 0 ? 1 : 0;
    c.headShape = headShape;
    return c;
}

BeamStemContext BeamLine::NoteContext(const ITM& note, int timePosition, int step, int scale) const
{
    int y = 0;
    int shape = 0;
    int flag = 1;
    // In a chord beam the note's step, head shape and style are ignored, so its stems differ only
    // by time and offset.
    if (!chordBeam) {
        y = step - startStep;
        shape = ItmNoteHeadShape(&note);
        flag = ItemIsChordSymbol(&note.word) ? 1 : ItemInfoSty1(&note.info);
    }
    BeamStemContext c = ContextAt(timePosition - startTime, y, ItemInfoOffset(&note.info), scale, shape);
    c.small = graceBeam;
    c.noteFlag = flag != 0 ? 1 : 0;
    return c;
}

int BeamLine::StemStart(int timePosition, int scale) const
{
    // Passing -startStep adds the start's step back, so the result is measured from step 0 instead
    // of from a note.
    return Distance(timePosition - startTime, -startStep, 0, scale);
}

bool BeamLine::Init(const STATE& start, const STATE& end, bool tip)
{
    // Blanked first because Fill can refuse before it copies the items, which would leave the
    // words of the previous beam.
    startItem.word = NOTE {};
    endItem.word = NOTE {};
    return Build(start, end, tip);
}

bool BeamLine::StartIsSmall() const
{
    if (chordBeam)
        return true;
    return graceBeam ? false : ItemInfoSty1(&startItem.info) != 0;
}

bool BeamLine::EndIsSmall() const
{
    if (chordBeam)
        return true;
    return graceBeam ? false : ItemInfoSty1(&endItem.info) != 0;
}
