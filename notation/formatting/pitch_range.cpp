/*
 * Measures how high and low the notes of a range lie and works out from that the room, clef and
 * octave moves the music needs. ForEachNoteStep turns pitched notes into stave steps under the
 * clef and key before their cell, and NoteExtent folds the steps into a Span; the extent functions
 * choose strands and zero point. Clef suggestion uses steps counted from middle C, which do not
 * depend on the clef in force. The room checks are plain arithmetic, and only ShiftOctaves with
 * apply set moves notes.
 */
#include "notation/formatting/pitch_range.h"

#include "notation/score/stave_gaps.h"
#include "notation/formatting/scoped_cells.h"
#include "notation/model/cell_edits.h"
#include "notation/model/item_tests.h"
#include "notation/model/pitch.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char kStandardStave = '5';

// Extends the extent (first flags whether it holds anything yet).
void Include(Span& extent, bool& any, int low, int high)
{
    // The first value replaces the extent outright; merged with a default of 0 it would give a
    // bound that no note has.
    if (!any) {
        extent = { low, high };
        any = true;
        return;
    }
    extent.low = std::min(extent.low, low);
    extent.high = std::max(extent.high, high);
}

// Middle C under the key in force at the cursor, as a note word.
NOTE MiddleC(const STATE& cursor)
{
    const KEY key = cursor.KeyAt(MoveBackward);
    return NOTE(KeyMiddleCDegree(key), KeyMiddleCOctave(key));
}

// Calls `visit` with the stave step of every pitched note (grace notes
// included) of the cells in scope; relative: from middle C.
template <typename Visit>
void ForEachNoteStep(const BLOC& range, bool relative, Visit visit)
{
    ForEachScopedCell(range, [&](int, STATE& cursor) {
        if (cursor.StaveType() != kStandardStave)
            return false;
        // Clef and key are read again for each cell because either may change inside the range.
        const CLEF clef = cursor.ClefBeforeCell();
        const ValuePair keyShift = cursor.KeyValueFor(MoveBackward);
        // With relative set, the step of middle C under the same clef and key is subtracted, so
        // the clef cancels out: a note two steps above middle C gives 2 under treble and bass
        // alike.
        int origin = 0;
        if (relative) {
            const NOTE c = MiddleC(cursor);
            origin = ItemStaveStep(&c, clef, keyShift);
        }
        for (const CPT* node = cursor.Cell(); node != nullptr; node = node->next) {
            if (!ItemIsNoteOrGrace(&node->item.word) || field::scl.Get(node->item.word.w) == 0)
                continue;
            visit(ItemStaveStep(&node->item.word, clef, keyShift) - origin);
        }
        return true;
    });
}

// The pitched-note extent of the cells in scope; relative: from middle C.
bool NoteExtent(const BLOC& range, Span* out, bool relative)
{
    Span extent;
    bool any = false;
    ForEachNoteStep(range, relative, [&](int step) { Include(extent, any, step, step); });
    if (any && out != nullptr)
        *out = extent;
    return any;
}

// Narrows a copy, so the caller's range keeps its own scope.
BLOC CurrentStrandOnly(const BLOC& range)
{
    BLOC one(range);
    one.ScopeCurrentStrandOnly();
    return one;
}

} // namespace

bool StrandPitchExtent(const BLOC& range, Span* extent)
{
    return NoteExtent(CurrentStrandOnly(range), extent, false);
}

bool PitchExtent(const BLOC& range, Span* extent)
{
    return NoteExtent(range, extent, false);
}

bool PitchExtentOfMost(const BLOC& range, int perThousand, Span* extent)
{
    std::vector<int> steps;
    ForEachNoteStep(range, false, [&](int step) { steps.push_back(step); });
    if (steps.empty())
        return false;
    std::sort(steps.begin(), steps.end());
    // Drops the same number of notes at both ends of the sorted steps: 40 notes with perThousand
    // 50 give left = 2, so the third lowest and third highest remain. The clamp to 499 keeps left
    // below half the count, so low never passes high.
    const std::size_t left = steps.size() * static_cast<std::size_t>(std::clamp(perThousand, 0, 499)) / 1000;
    *extent = { steps[left], steps[steps.size() - 1 - left] };
    return true;
}

bool StaffPositionExtent(const BLOC& range, Span* extent)
{
    return NoteExtent(range, extent, true);
}

// Unlike the note extents this has no test of the stave kind, and it takes in items of every sort,
// not just notes.
bool HeightExtent(const BLOC& range, Span* out)
{
    Span extent;
    bool any = false;
    ForEachScopedCell(range, [&](int, STATE& cursor) {
        const CLEF clef = cursor.ClefBeforeCell();
        const ValuePair keyShift = cursor.KeyValueFor(MoveBackward);
        for (const CPT* node = cursor.Cell(); node != nullptr; node = node->next) {
            const int h = ItmHeight(&node->item, clef, keyShift);
            Include(extent, any, h, h);
        }
        return true;
    });
    if (any && out != nullptr)
        *out = extent;
    return any;
}

Span ClefPitchExtent(const BLOC& range, CLEF clef)
{
    Span extent;
    if (!StaffPositionExtent(range, &extent))
        return Span {};
    const STATE& start = range.Start();
    const NOTE c = MiddleC(start);
    return SpanShifted(extent, ItemStaveStep(&c, clef, start.KeyValueFor(MoveBackward)));
}

CLEF SuggestClef(const BLOC& range)
{
    Span extent;
    // The result may be ignored: without a pitched note the extent stays {0, 0} and treble is
    // chosen. {-8, 3} gives -5 / 2 = -2, bass; {-3, 2} gives -1 / 2 = 0, treble.
    StaffPositionExtent(range, &extent);
    return ClefFromCode((extent.low + extent.high) / 2 < 0 ? kClefBass : kClefTreble);
}

int OctaveShiftKeepingRange(Span extent)
{
    // {-12, -3} moves up once to {-5, 4} and returns 1; {8, 14} moves down to {1, 7} and then {-6,
    // 0} and returns -2.
    int octaves = 0;
    if ((extent.low + extent.high) / 2 < 0) {
        while (extent.low < -6 && extent.high < 0) {
            SpanShift(extent, 7);
            ++octaves;
        }
    } else {
        while (extent.low >= 1 && extent.high >= 7) {
            SpanShift(extent, -7);
            --octaves;
        }
    }
    return octaves;
}

int StaveRoomExcess(int shift, int low, int high, int margin)
{
    // With margin 2, a high end of 5 moved by 3 reaches 8 against a limit of 6, an excess of 2.
    int excess = 0;
    if (shift > 0)
        excess = high + shift - (margin + 4);
    else if (shift < 0)
        excess = -(margin + 4) - (low + shift);
    return std::max(excess, 0);
}

EditResult CheckStaveRoom(int shift, int low, int high, int margin, int* excess)
{
    const int e = StaveRoomExcess(shift, low, high, margin);
    if (excess != nullptr)
        *excess = e;
    EditResult result;
    if (e > 0)
        result.SetMessageNumber(kMessageStaveTooSmall, e);
    return result;
}

EditResult CheckExtentRoom(Span extent, int* excess)
{
    const int e = std::max(extent.high, -extent.low);
    if (excess != nullptr)
        *excess = std::max(e, 0);
    EditResult result;
    if (e > 0)
        result.SetMessageNumber(kMessageStaveTooSmall, e);
    return result;
}

int OctaveShiftExcess(const BLOC& range, int octaves, const StaveGaps& gaps)
{
    int worst = 0;
    const StrandScope scope(range);
    for (int strand = 0; strand < range.StaveCount(); ++strand) {
        if (!scope.Includes(strand))
            continue;
        BLOC one(range);
        one.SelectStrand(strand);
        one.ScopeCurrentStrandOnly();
        if (one.Start().StaveType() != kStandardStave)
            continue;
        Span extent;
        if (!StrandPitchExtent(one, &extent))
            continue;
        // An octave is seven stave steps. {2, 9} moved up one octave becomes {9, 16}, which on a
        // stave reaching to 12 is 4 too high.
        SpanShift(extent, 7 * octaves);
        const auto [staveLow, staveHigh] = one.Start().StaveExtent(gaps);
        worst = std::max({ worst, extent.high - staveHigh, staveLow - extent.low });
    }
    return worst;
}

bool ShiftOctaves(const BLOC& range, int octaves, bool apply)
{
    // With apply a refusal does not stop the walk, so the range can end up partly moved; a caller
    // that needs all or nothing tests first with apply false.
    bool all = true;
    ForEachScopedCell(range, [&](int, STATE& cursor) {
        if (!all && !apply)
            return false; // a test stops at the first refusal
        if (cursor.StaveType() != kStandardStave)
            return false;
        if (CellShiftOctaves(cursor.Cell(), octaves, apply) == 0)
            all = false;
        return all || apply;
    });
    return all;
}
