// TimedEntryList: the array, its lookups, the lists built from one bar of a
// strand or from a loose strand, and the ways lists are combined.
#include "notation/cursor/timed_entry_list.h"

#include "notation/cursor/cell_spacing.h"
#include "notation/cursor/state.h"
#include "notation/score/stave_kind.h"
#include "notation/score/text_store.h"
#include "notation/model/item_fields.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"

#include <algorithm>

namespace {

TextContext SpacingContext(TextStore* store, KEY key, char staveType, CLEF clef = {})
{
    TextContext context;
    context.clef = clef;
    context.pool = store ? &store->Pool() : nullptr;
    context.key = key;
    context.staveKind = staveType;
    context.showsPitch = StaveKindShowsPitch(staveType);
    if (store)
        context.chordStyle = store->ChordStyle();
    return context;
}

// An unchanged index is the sign that the cursor could go no further; the loops that call this
// stop on false, so they do not run on at the end of a strand.
bool StepOn(TimeCursor& c, int& p)
{
    const int index = c.Index();
    p += c.StepForward();
    return c.Index() != index;
}

// Steps forward (adding the steps to p) until the cell holds an event or the
// end is reached.
void ToEvent(TimeCursor& c, int& p)
{
    while (!c.HasEventOrAtEnd()) {
        if (!StepOn(c, p))
            break;
    }
}

} // namespace

// --- Array ------------------------------------------------------------------------------

void TimedEntryList::NoteOrder(int first, int count)
{
    // Only pairs touching the new entries need a look: one entry put at 3 gives the pairs 2-3 and
    // 3-4. Ticks alone count, not kind keys, and nothing here sets the mark back to true;
    // RemoveAll does that.
    const int from = std::max(first - 1, 0);
    const int to = std::min(first + count, Count() - 1);
    for (int i = from; timeOrdered_ && i < to; ++i) {
        if (entries_[static_cast<std::size_t>(i)].time.Ticks() > entries_[static_cast<std::size_t>(i + 1)].time.Ticks())
            timeOrdered_ = false;
    }
}

void TimedEntryList::SetAt(int i, const TimedEntry& entry)
{
    if (Valid(i)) {
        entries_[static_cast<std::size_t>(i)] = entry;
        NoteOrder(i, 1);
    }
}

bool TimedEntryList::Add(const TimedEntry& entry)
{
    if (Count() >= kMaxEntries)
        return false;
    entries_.push_back(entry);
    NoteOrder(Count() - 1, 1);
    return true;
}

bool TimedEntryList::AddEntries(const TimedEntry* entries, int n)
{
    if (n < 0 || (n > 0 && entries == nullptr) || Count() + n > kMaxEntries)
        return false;
    entries_.insert(entries_.end(), entries, entries + n);
    NoteOrder(Count() - n, n);
    return true;
}

bool TimedEntryList::InsertEntries(int i, const TimedEntry* entries, int n)
{
    if (n < 0 || (n > 0 && entries == nullptr) || Count() + n > kMaxEntries)
        return false;
    i = std::clamp(i, 0, Count());
    entries_.insert(entries_.begin() + i, entries, entries + n);
    NoteOrder(i, n);
    return true;
}

void TimedEntryList::RemoveAll()
{
    // An empty list is in order again, so the mark is reset; flags_ and barLength_ keep their
    // values.
    entries_.clear();
    entries_.shrink_to_fit();
    timeOrdered_ = true;
}

MusicTime TimedEntryList::TimeAt(int i) const
{
    return Valid(i) ? entries_[static_cast<std::size_t>(i)].time : MusicTime();
}

PositionKind TimedEntryList::KindAt(int i) const
{
    return Valid(i) ? entries_[static_cast<std::size_t>(i)].kind : PositionKind();
}

int TimedEntryList::PositionAt(int i) const
{
    // An index of -1 from a failed lookup also ends here, which is how PositionOf comes to give 0.
    return Valid(i) ? entries_[static_cast<std::size_t>(i)].position : 0;
}

void TimedEntryList::SetPositionAt(int i, int p)
{
    if (Valid(i))
        entries_[static_cast<std::size_t>(i)].position = p;
}

void TimedEntryList::AddToPositionAt(int i, int d)
{
    if (Valid(i))
        entries_[static_cast<std::size_t>(i)].position += d;
}

void TimedEntryList::AddToPositionsFrom(int i, int d)
{
    for (; Valid(i); ++i)
        entries_[static_cast<std::size_t>(i)].position += d;
}

bool TimedEntryList::RaiseLastPosition(int p)
{
    if (entries_.empty() || entries_.back().position >= p)
        return false;
    entries_.back().position = p;
    return true;
}

int TimedEntryList::PositionDistance(int a, int b) const
{
    if (!Valid(a) || !Valid(b))
        return 0;
    return PositionAt(b) - PositionAt(a);
}

int TimedEntryList::PositionSpan() const
{
    return entries_.empty() ? 0 : PositionDistance(0, Count() - 1);
}

// --- Lookups ----------------------------------------------------------------------------

int TimedEntryList::FindTime(const MusicTime& t, bool exact) const
{
    if (entries_.empty())
        return -1;
    const std::int64_t ticks = t.Ticks();
    // The first entry that is not earlier.
    int i = 0;
    // Halving needs ascending ticks, so a list marked out of order is walked from the start; there
    // the result is the first entry in array order that is not earlier.
    if (timeOrdered_) {
        i = static_cast<int>(std::partition_point(entries_.begin(), entries_.end(),
                                 [ticks](const TimedEntry& e) { return e.time.Ticks() < ticks; })
            - entries_.begin());
    } else {
        while (i < Count() && entries_[static_cast<std::size_t>(i)].time.Ticks() < ticks)
            ++i;
    }
    if (exact && (i == Count() || entries_[static_cast<std::size_t>(i)].time.Ticks() != ticks))
        return -1;
    return i;
}

int TimedEntryList::FindEntry(const MusicTime& t, PositionKind kind, bool exact) const
{
    if (kind.Value() == 0)
        return -1;
    int i = FindTime(t, exact);
    if (i < 0)
        return -1;
    const std::int64_t ticks = t.Ticks();
    // Among entries of equal ticks the walk goes on to the first kind key not below the one
    // sought. With keys 2 and 5 at the same ticks, key 5 is found at the second entry, and a new
    // key 3 would belong at that index too.
    while (i < Count() && entries_[static_cast<std::size_t>(i)].time.Ticks() == ticks
        && entries_[static_cast<std::size_t>(i)].kind.Key() < kind.Key())
        ++i;
    if (exact) {
        if (i == Count())
            return -1;
        const TimedEntry& e = entries_[static_cast<std::size_t>(i)];
        if (e.time.Ticks() != ticks || e.kind.Key() != kind.Key())
            return -1;
    }
    return i;
}

int TimedEntryList::PositionOf(const MusicTime& t, PositionKind kind) const
{
    return PositionAt(FindEntry(t, kind, true));
}

// --- Building ---------------------------------------------------------------------------

int TimedEntryList::Insert(const TimedEntry& entry)
{
    // An empty list gives -1 and a key beyond the last entry gives the count; both append.
    // Otherwise c is the first entry not before the new key, so inserting there keeps the order by
    // ticks and kind key.
    const int c = FindEntry(entry.time, entry.kind, false);
    if (c < 0 || c == Count())
        return Add(entry) ? 0 : kInsertFailed;
    const TimedEntry& there = entries_[static_cast<std::size_t>(c)];
    // An equal key keeps the position it has; the caller learns of the difference only through the
    // status.
    if (there.time.Ticks() == entry.time.Ticks() && there.kind.Key() == entry.kind.Key())
        return there.position != entry.position ? kInsertPositionDiffers : 0;
    return InsertEntries(c, &entry, 1) ? 0 : kInsertFailed;
}

int TimedEntryList::AddEvent(const MusicTime& t, PositionKind kind)
{
    return Insert(TimedEntry { t, kind, 0 });
}

int TimedEntryList::EnsureGap(
    int need, const MusicTime& t1, PositionKind k1, const MusicTime& t2, PositionKind k2, bool shiftRest)
{
    const int o = FindEntry(t1, k1, true);
    const int r = FindEntry(t2, k2, true);
    if (o < 0 || r < 0 || o >= r)
        return 0;
    // need becomes the shortfall: 12 wanted with 8 there leaves 4 to add. A later entry still at 0
    // gives a negative distance, so with the earlier one at 10 and 8 wanted it moves by 18, to 18.
    need -= PositionDistance(o, r);
    if (need <= 0)
        return 0;
    if (shiftRest)
        AddToPositionsFrom(r, need);
    else
        AddToPositionAt(r, need);
    return need;
}

bool TimedEntryList::EnforceMinimumGaps()
{
    bool changed = false;
    // One pass from the left is enough, because each entry is held against a predecessor already
    // raised. Positions 0, 0, 1 at ticks 0, 0, 480 become 0, 0, 2.
    for (std::size_t i = 1; i < entries_.size(); ++i) {
        const TimedEntry& previous = entries_[i - 1];
        const int least = previous.position + (previous.time.Ticks() < entries_[i].time.Ticks() ? 2 : 0);
        if (entries_[i].position < least) {
            entries_[i].position = least;
            changed = true;
        }
    }
    return changed;
}

bool TimedEntryList::FromBar(const TimeCursor& cursor, char staveType, KEY key, int position, int barLength)
{
    RemoveAll();
    barLength_ = barLength;
    if (cursor.IsOutside())
        return false;
    TextStore* store = cursor.GetTextStore();
    const bool atStart = cursor.CellOffset() == 0 && cursor.AtBarline();
    // end is where the opening bar line stands, if the walk starts on one. Otherwise it is one
    // below the start, so that a bar line met later is taken as the closing one and not given time
    // 0.
    const int end = atStart ? position : position - 1;
    const auto timeOf = [&](const TimeCursor& c, int p) {
        if (c.AtBarline() && p == end)
            return MusicTime(0);
        if (c.TestCell(CellHasEndOfPart))
            return MusicTime(barLength);
        return c.TimePoint();
    };

    // First pass: the events of the bar with their times.
    TimeCursor c = cursor;
    int p = position;
    if (c.CellOffset() > 0)
        StepOn(c, p);
    int first = 0;
    bool haveFirst = false;
    for (bool firstStep = true;; firstStep = false) {
        // The first round looks at the cell the cursor stands on before any further step, so the
        // opening bar line gets its entry.
        if (!firstStep && !StepOn(c, p))
            break;
        ToEvent(c, p);
        const PositionKind kind = c.PositionKind();
        if (kind.IsSet()) {
            AddEvent(timeOf(c, p), kind);
            if (!haveFirst) {
                first = p;
                haveFirst = true;
            }
        }
        if ((c.AtBarline() && p != end) || c.AtEnd())
            break;
    }

    // Second pass: the room each neighbouring pair of events needs.
    TimeCursor w = cursor;
    // Entries from the first pass all stand at 0. This pass goes from left to right and sets each
    // one after its predecessor, so the pairs must be met in order; that is also why only the
    // later entry of a pair is moved.
    if (atStart || (!w.AtBarline() && !w.AtEnd())) {
        KEY running = key;
        const LNK* previous = w.Cell();
        MusicTime previousTime = atStart ? MusicTime(0) : w.TimePoint();
        PositionKind previousKind = w.PositionKind();
        bool previousAlone = w.TailJoinState() == 0;
        int q = position - w.CellOffset();
        if (StepOn(w, q)) {
            for (;;) {
                ToEvent(w, q);
                // The key is brought up to date with the previous cell before the gap is measured,
                // so a key change in that cell already counts for the current one.
                running = CellKeyAfter(previous, running);
                const PositionKind kind = w.PositionKind();
                const MusicTime time = timeOf(w, q);
                if (kind.IsSet() && !kind.IsEndOfPart()) {
                    const int need = CellGapPositions(previous, w.Cell(),
                        SpacingContext(store, running, staveType, w.ClefAt(MoveBackward)), previousAlone);
                    EnsureGap(need, previousTime, previousKind, time, kind, false);
                }
                if (w.AtBarline() || w.AtEnd())
                    break;
                // An empty place (a bar's unused time) takes no room: the
                // music after it keeps its distance from the music before.
                if (!CellIsEmptyPlace(w.Cell())) {
                    previous = w.Cell();
                    previousTime = time;
                    previousKind = kind;
                    previousAlone = w.TailJoinState() == 0;
                }
                if (!StepOn(w, q))
                    break;
            }
        }
    }
    // Up to here positions count from 0 at the first entry; adding the place where the first event
    // was met turns them into positions on the cursor's axis.
    AddToPositionsFrom(0, first);
    return true;
}

bool TimedEntryList::FromLooseStrand(
    const Strand& strand, char staveType, KEY key, int position, const MusicTime& startTime, int barLength)
{
    RemoveAll();
    barLength_ = barLength;
    if (strand.Count() == 0)
        return false;
    Strand* cells = const_cast<Strand*>(&strand);
    TextStore* store = strand.TextStoreLink();
    const int last = strand.Count() - 1;
    // The time at each cell: the start time advanced over the cells before it.
    std::vector<MusicTime> times;
    times.reserve(static_cast<std::size_t>(strand.Count()));
    MusicTime running = startTime;
    for (int i = 0; i <= last; ++i) {
        times.push_back(running);
        running.Advance(&strand.CellAt(i));
        // A bar line in the first cell does not end the table. A later one does, but its own time
        // has been pushed before the break, so timeAt can still give it.
        if (CellHasBarline(&strand.CellAt(i)) && i > 0)
            break;
    }
    const auto timeAt = [&](int i) {
        return i < static_cast<int>(times.size()) ? times[static_cast<std::size_t>(i)] : running;
    };

    // First pass: the events up to the first bar line.
    ItemCursor c(cells, 0);
    for (;;) {
        c.Seek(CellHasPositionKind, MoveForward | MoveInclusive);
        const PositionKind kind = CellPositionKind(c.Cell());
        if (kind.IsSet()) {
            AddEvent(timeAt(c.Index()), kind);
            if (c.AtBarline() || c.Index() == last)
                break;
        }
        if (c.Index() == last || !c.Next())
            break;
    }

    // Second pass: the room between neighbouring events.
    if (!CellHasBarline(&strand.CellAt(0)) && last > 0) {
        KEY keyRunning = key;
        int previous = 0;
        ItemCursor w(cells, 1);
        for (;;) {
            w.Seek(CellHasPositionKind, MoveForward | MoveInclusive);
            keyRunning = CellKeyAfter(&strand.CellAt(previous), keyRunning);
            const PositionKind kind = CellPositionKind(w.Cell());
            if (kind.IsSet()) {
                const int need = CellGapPositions(
                    &strand.CellAt(previous), w.Cell(), SpacingContext(store, keyRunning, staveType));
                EnsureGap(need, timeAt(previous), CellPositionKind(&strand.CellAt(previous)),
                    timeAt(w.Index()), kind, false);
            }
            if (w.AtBarline() || w.Index() == last)
                break;
            previous = w.Index();
            if (!w.Next())
                break;
        }
    }
    // The gaps are enforced before the shift, which also places events the measuring left at 0.
    // The first entry is still at 0 here, so the shift puts it exactly at position.
    EnforceMinimumGaps();
    AddToPositionsFrom(0, position);
    return true;
}

TimedEntryList::TimedEntryList(const STATE& cursor, int excludedStrand, bool readPositions)
{
    // barLength_ is set first because FromBar needs it to time the end of the part. All strands
    // are spaced here with the cursor's own stave type and key, while RebuildFromStrands takes
    // each strand's.
    barLength_ = cursor.BarLengthAt(MoveForward);
    const int n = cursor.StrandCount();
    for (int i = 0; i < n; ++i) {
        if (i == excludedStrand)
            continue;
        TimedEntryList strandList;
        strandList.FromBar(
            cursor.StrandCursor(i), cursor.StaveType(), cursor.Key(), cursor.TimePosition(), barLength_);
        MergeFrom(strandList);
    }
    // The spacing worked out above is overwritten by the score's positions, where found, even if
    // the check then fails and the flag stays unset.
    if (readPositions && ReadScorePositions(cursor, excludedStrand))
        flags_ |= kPositionsRead;
}

// --- Combining --------------------------------------------------------------------------

int TimedEntryList::CompareEntries(const TimedEntry& mine, const TimedEntry& other)
{
    // MergePositions uses the sign for the order and the size as the least distance. Mine at ticks
    // 480 against a bar line at 960 gives 2; against a timed event at 960 it gives 1.
    const std::int64_t a = mine.time.Ticks();
    const std::int64_t b = other.time.Ticks();
    if (a != b) {
        const bool mineFirst = a < b;
        const TimedEntry& later = mineFirst ? other : mine;
        const int r = mineFirst ? 1 : -1;
        return later.kind.IsBarline() ? 2 * r : r;
    }
    if (mine.kind.Key() == other.kind.Key())
        return 0;
    if (mine.kind.IsBarline() && other.kind.IsTimed())
        return 2;
    if (mine.kind.IsTimed() && other.kind.IsBarline())
        return -2;
    return 0;
}

int TimedEntryList::MergePositions(TimedEntryList& other)
{
    int toOther = 0;
    int toThis = 0;
    int j = 0;
    int i = 0;
    // j walks this list and i the other. The index of the earlier entry advances once the later
    // one, with all that follow it, has been pushed far enough.
    while (Valid(j) && other.Valid(i)) {
        const TimedEntry& mine = entries_[static_cast<std::size_t>(j)];
        const TimedEntry& theirs = other.entries_[static_cast<std::size_t>(i)];
        const int r = CompareEntries(mine, theirs);
        if (r > 0) {
            // With both at 10 and r = 1, d is 1: theirs moves to 11 and the entries after it by
            // the same 1, which keeps the distances among them.
            const int d = mine.position + r - theirs.position;
            if (d > 0) {
                other.AddToPositionsFrom(i, d);
                toOther += d;
            }
            ++j;
        } else if (r < 0) {
            const int d = theirs.position - r - mine.position;
            if (d > 0) {
                AddToPositionsFrom(j, d);
                toThis += d;
            }
            ++i;
        } else if (mine.position < theirs.position) {
            // Entries that rank equal share the higher position. Only the index on the higher side
            // advances, so the raised entry is still compared with what comes next.
            const int d = theirs.position - mine.position;
            AddToPositionsFrom(j, d);
            toThis += d;
            ++i;
        } else if (theirs.position < mine.position) {
            const int d = mine.position - theirs.position;
            other.AddToPositionsFrom(i, d);
            toOther += d;
            ++j;
        } else {
            ++j;
        }
    }
    // The masks keep the two totals from running into each other, and the shift is unsigned
    // because the upper total may reach the top bit.
    return static_cast<int>(
        (static_cast<std::uint32_t>(toOther & 0xFFFF) << 16) | static_cast<std::uint32_t>(toThis & 0xFFFF));
}

int TimedEntryList::MergeFrom(TimedEntryList& other)
{
    int status = 0;
    // Positions are matched first, so that the entries copied below already fit between those
    // here. other is changed by this as well.
    if ((MergePositions(other) & 0xFFFF) != 0)
        status |= 2;
    // Masking leaves only a full list as an error; an equal key already present is expected, as
    // strands share events.
    for (const TimedEntry& entry : other.entries_)
        status |= Insert(entry) & kInsertFailed;
    if (EnforceMinimumGaps())
        status |= 2;
    return status;
}

bool TimedEntryList::AlignTo(const TimedEntryList& other)
{
    bool moved = false;
    int previousMine = -1;
    int previousOther = -1;
    for (int k = 0; k < other.Count(); ++k) {
        const TimedEntry& e = other.entries_[static_cast<std::size_t>(k)];
        // Events this list lacks are skipped, and the distance is measured between the paired ones
        // on either side of them.
        const int mine = FindEntry(e.time, e.kind, true);
        if (mine < 0)
            continue;
        if (previousMine >= 0 && mine > previousMine) {
            // A distance of 10 here against 14 there moves this entry and all after it by 4; a
            // wider distance is left alone.
            const int here = PositionDistance(previousMine, mine);
            const int there = other.PositionDistance(previousOther, k);
            if (here < there) {
                AddToPositionsFrom(mine, there - here);
                moved = true;
            }
        }
        previousMine = mine;
        previousOther = k;
    }
    return moved;
}
