// The bar splitter: cuts a span of a bar into values that follow the beat
// ladder of a time signature. Walk state is per thread.
#include "notation/model/timesig.h"

#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/note.h"

namespace {
// SplitterStart and SplitterNext use end and position, while the unit walk uses only unit, so the
// two can interleave. A second span started on the same thread replaces the first.
struct SplitterState {
    int end = 0;
    int position = 0;
    int unit = 1;
};
thread_local SplitterState tSplitter;

// One step of the unit ladder; 0 when the ladder ends.
int LadderStep(const TIMESIG& ts, int unit, bool descending)
{
    // With a compound beat of 8 and a bar of 48 the ladder climbs 1, 2, 4, 8, 24, 48, and descends
    // the same way.
    const int beat = TimeSigBeatLength(ts);
    const bool compound = TimeSigIsCompound(ts);
    long long next;
    if (!descending)
        next = (compound && unit == beat) ? 3LL * unit : 2LL * unit;
    else if (compound && unit == 3 * beat)
        next = unit / 3;
    else
        next = unit / 2;
    if (next > ts.barLength || next > 192 || next < 1)
        return 0;
    return static_cast<int>(next);
}

// The largest ladder unit that divides the position (1 when none).
int PositionLevel(const TIMESIG& ts, int position)
{
    int best = 1;
    // Each unit divides the next, so the first failure ends the search. Position 24 on a doubling
    // ladder gives 8; position 0 gives the top unit.
    for (int u = 1; u != 0; u = LadderStep(ts, u, false)) {
        if (position % u != 0)
            break;
        best = u;
    }
    return best;
}

// The largest ladder unit not above c.
int LargestUnitNotAbove(const TIMESIG& ts, int c)
{
    int best = 1;
    for (int u = 1; u != 0 && u <= c; u = LadderStep(ts, u, false))
        best = u;
    return best;
}

int Widen(int a, bool isNote, bool allowDouble)
{
    const SplitterState& s = tSplitter;
    const int c = s.end - s.position;
    if (2 * c < 3 * a)
        return a;
    // Three units are joined only when they end on a multiple of four: a = 8 at position 8 ends at
    // 32 and becomes 24.
    const bool tripleFits = a % 3 != 0 && c >= 3 * a && (s.position + 3 * a) % (4 * a) == 0;
    if (!isNote)
        return tripleFits ? 3 * a : a;
    if (a % 3 == 0)
        return a;
    int r = tripleFits ? 3 * a : a;
    // Only notes may cover two units, and only when that exactly fills the span.
    if (r == a && allowDouble && c == 2 * a)
        r = 2 * a;
    // A note also takes one and a half units when they finish the span: 0 to 12 is one note of 12,
    // but rests of 8 and 4.
    if (r == a && a % 2 == 0 && 2 * c == 3 * a)
        return 3 * a / 2;
    return r;
}
} // namespace

int SplitterFirstUnit(const TIMESIG& ts, int mode)
{
    int unit = 1;
    if (mode & kSplitterDescending) {
        for (int u = 1; u != 0; u = LadderStep(ts, u, false))
            unit = u;
    }
    tSplitter.unit = unit;
    return unit;
}

int SplitterNextUnit(const TIMESIG& ts, int mode)
{
    tSplitter.unit
        = tSplitter.unit == 0 ? 0 : LadderStep(ts, tSplitter.unit, (mode & kSplitterDescending) != 0);
    return tSplitter.unit;
}

int SplitterNext(const TIMESIG& ts, bool isNote, bool allowDouble)
{
    SplitterState& s = tSplitter;
    const int c = s.end - s.position;
    if (c <= 0)
        return 0;
    int r = PositionLevel(ts, s.position);
    if (c < r)
        r = LargestUnitNotAbove(ts, c);
    if (r < c)
        r = Widen(r, isNote, allowDouble);
    // Every piece returned is positive and stops at or before the end, so repeated calls reach the
    // 0 above.
    s.position += r;
    return r;
}

int SplitterStart(const TIMESIG& ts, int start, int end, bool isNote)
{
    tSplitter.position = start;
    tSplitter.end = end;
    return SplitterNext(ts, isNote, true);
}

int SplitterStartWithWord(const TIMESIG& ts, int start, int end, const NOTE* word)
{
    tSplitter.position = start;
    tSplitter.end = end;
    const int d = ItemDuration(word);
    if (d > 0) {
        // A word longer than the span yields 0 and leaves the position at the start; one that fits
        // becomes the first piece, and SplitterNext continues after it.
        if (d > end - start)
            return 0;
        tSplitter.position += d;
        return d;
    }
    return SplitterNext(ts, ItemIsNoteOrChordSymbol(word) != 0, true);
}

void SplitterBarPieces(const TIMESIG& ts, int* count, int* value)
{
    int pieces = 0;
    int first = 0;
    // This restarts the thread's span walk, so one in progress is lost. A simple bar of 48 with
    // beat 16 splits into 32 and 16, giving count 2 and value 2.
    for (int piece = SplitterStart(ts, 0, ts.barLength, false); piece != 0;
         piece = SplitterNext(ts, false, true)) {
        if (pieces == 0)
            first = piece;
        ++pieces;
    }
    int noteValue = 0;
    for (int typ = 0; typ <= 7; ++typ) {
        // A first piece that is no power of two, such as 48, matches nothing and keeps value 0.
        if (first == (128 >> typ)) {
            noteValue = typ;
            break;
        }
    }
    if (count)
        *count = pieces;
    if (value)
        *value = noteValue;
}
