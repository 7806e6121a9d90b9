// One time walk that gives every moment of the music one position in every
// strand.
#include "notation/formatting/strand_alignment.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/music_time.h"
#include "notation/score/score.h"
#include "notation/model/cell_tests.h"
#include "notation/model/lnk.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <tuple>
#include <vector>

namespace {

// The kinds of cell that stand at a moment, in their order at one time.
enum MomentKind : int {
    kNoMoment = -1,
    kBarlineMoment = 0,
    kSignatureMoment = 1,
    kNoteMoment = 2,
    kEndMoment = 3,
};

// Ordered by bar, then ticks, then kind, then repeat, so at one time a bar line (0) sorts before a
// signature change (1) and that before a note (2). Two strands share a moment only when all four
// fields match.
struct Moment {
    std::int32_t bar = 0;
    std::int64_t ticks = 0;
    std::int32_t kind = kNoMoment;
    std::int32_t repeat = 0; // the n-th cell of this strand at the same moment and kind

    auto Key() const { return std::tie(bar, ticks, kind, repeat); }
    bool operator<(const Moment& other) const { return Key() < other.Key(); }
    bool operator==(const Moment& other) const { return Key() == other.Key(); }
};

// Both positions are running sums of steps from the strand's first cell, which stands at 0 in
// either scale.
struct CellPlace {
    Moment moment;
    std::int64_t oldPosition = 0;
    std::int64_t newPosition = 0;
};

// The order of the tests decides for a cell that passes several: a bar line that also carries a
// clef change counts as a bar line, and the end of the part wins over everything.
int MomentKindOf(const LNK* cell)
{
    if (CellHasEndOfPart(cell))
        return kEndMoment;
    if (CellHasBarline(cell))
        return kBarlineMoment;
    if (CellHasNoteOrRest(cell))
        return kNoteMoment;
    if (CellHasKeyOrTimeChange(cell) || CellHasClefChange(cell))
        return kSignatureMoment;
    return kNoMoment;
}

// The cells of a strand with their moments and stored positions; a cell
// whose moment does not come after the strand's previous moment (an order
// the kinds do not foresee) has none.
std::vector<CellPlace> PlacesOf(const Strand& strand)
{
    std::vector<CellPlace> places(static_cast<std::size_t>(strand.Count()));
    MusicTime running;
    std::int32_t bar = 0;
    std::int64_t position = 0;
    Moment last { -1, 0, kNoMoment, 0 };
    bool any = false;
    for (int k = 0; k < strand.Count(); ++k) {
        const LNK* cell = &strand.CellAt(k);
        CellPlace& place = places[static_cast<std::size_t>(k)];
        // A cell's stored duration is its distance from the cell before it, so the first cell's is
        // left out.
        if (k > 0)
            position += CellStoredDuration(cell);
        place.oldPosition = position;
        // The first cell never gets a moment, so the walk in AlignStrandTimes can always read the
        // cell before a moment's cell.
        const int kind = k == 0 ? kNoMoment : MomentKindOf(cell);
        if (kind != kNoMoment) {
            Moment m { bar, running.Ticks(), kind, 0 };
            // Bar and ticks are replaced by fixed values so that the ends of all strands meet in
            // one last moment, even when their bar counts or times differ.
            if (kind == kEndMoment)
                m = Moment { INT32_MAX, 0, kEndMoment, 0 };
            if (any && m.bar == last.bar && m.ticks == last.ticks && m.kind == last.kind)
                m.repeat = last.repeat + 1;
            // Moments must rise strictly within a strand: the walk places cells forwards only, and
            // one moment may hold at most one cell of each strand.
            if (!any || last < m) {
                place.moment = m;
                last = m;
                any = true;
            }
        }
        // Time and bar advance after the moment is taken, so a note stands at its onset and a main
        // bar line belongs to the bar it closes.
        running.Advance(cell);
        if (LNK::FindMainBarline(cell) != 0)
            ++bar;
    }
    return places;
}

// The new position of a line start: that of the strand-0 cell standing at
// the old position (a bar line with a line break first, else the last cell
// there).
std::int32_t MapPosition(const std::vector<CellPlace>& places, const Strand& strand, std::int32_t old)
{
    // The binary search relies on old positions that do not decrease along the strand.
    const auto first = std::lower_bound(places.begin(), places.end(), static_cast<std::int64_t>(old),
        [](const CellPlace& p, std::int64_t t) { return p.oldPosition < t; });
    // A start time at which no cell stands is kept as it is.
    if (first == places.end() || first->oldPosition != old)
        return old;
    auto chosen = first;
    for (auto it = first; it != places.end() && it->oldPosition == old; ++it) {
        chosen = it;
        if (LNK::FindBarlineWithBreak(&strand.CellAt(static_cast<int>(it - places.begin()))) != 0)
            break;
    }
    return static_cast<std::int32_t>(chosen->newPosition);
}

} // namespace

// Works out all new positions in the side tables first and writes to the score only at the end,
// because a moment's place depends on every strand that has a cell there.
bool AlignStrandTimes(ScoreMusic& score)
{
    const int strands = score.PartCount();
    if (strands < 2)
        return false;
    std::vector<std::vector<CellPlace>> places;
    places.reserve(static_cast<std::size_t>(strands));
    struct Entry {
        Moment moment;
        int strand;
        int cell;
    };
    std::vector<Entry> moments;
    for (int s = 0; s < strands; ++s) {
        places.push_back(PlacesOf(score.StrandAt(s)));
        const auto& p = places.back();
        for (int k = 0; k < static_cast<int>(p.size()); ++k)
            if (p[static_cast<std::size_t>(k)].moment.kind != kNoMoment)
                moments.push_back(Entry { p[static_cast<std::size_t>(k)].moment, s, k });
    }
    std::stable_sort(
        moments.begin(), moments.end(), [](const Entry& a, const Entry& b) { return a.moment < b.moment; });

    // Per strand: the last cell placed.
    std::vector<int> done(static_cast<std::size_t>(strands), 0);
    // Carries the cells after the last placed one up to cell k, each at its old distance from its
    // predecessor. Does nothing when k is already placed.
    const auto placeUpTo = [&](int s, int k) {
        auto& p = places[static_cast<std::size_t>(s)];
        int& d = done[static_cast<std::size_t>(s)];
        for (; d < k; ++d) {
            const CellPlace& before = p[static_cast<std::size_t>(d)];
            CellPlace& next = p[static_cast<std::size_t>(d + 1)];
            next.newPosition = before.newPosition + (next.oldPosition - before.oldPosition);
        }
    };
    std::int64_t lastPosition = 0;
    for (std::size_t i = 0; i < moments.size();) {
        std::size_t j = i;
        std::int64_t position = lastPosition;
        for (; j < moments.size() && moments[j].moment == moments[i].moment; ++j) {
            const Entry& e = moments[j];
            placeUpTo(e.strand, e.cell - 1);
            const auto& p = places[static_cast<std::size_t>(e.strand)];
            const CellPlace& before = p[static_cast<std::size_t>(e.cell - 1)];
            const CellPlace& here = p[static_cast<std::size_t>(e.cell)];
            // With predecessors at new position 90 and old steps of 10 and 30, two strands ask for
            // 100 and 120, and the moment goes to 120.
            position = std::max(position, before.newPosition + (here.oldPosition - before.oldPosition));
        }
        // A second pass is needed because the position is final only once every strand of the
        // moment has asked. Cells that follow are then measured from the shared position.
        for (std::size_t k = i; k < j; ++k) {
            const Entry& e = moments[k];
            places[static_cast<std::size_t>(e.strand)][static_cast<std::size_t>(e.cell)].newPosition
                = position;
            done[static_cast<std::size_t>(e.strand)] = e.cell;
        }
        lastPosition = position;
        i = j;
    }
    bool changed = false;
    for (int s = 0; s < strands; ++s) {
        auto& p = places[static_cast<std::size_t>(s)];
        // Cells after the strand's last moment still have to be placed before the steps are
        // compared.
        placeUpTo(s, static_cast<int>(p.size()) - 1);
        Strand& strand = score.StrandAt(s);
        for (int k = 1; k < static_cast<int>(p.size()); ++k) {
            const CellPlace& before = p[static_cast<std::size_t>(k - 1)];
            const CellPlace& here = p[static_cast<std::size_t>(k)];
            const std::int64_t step = here.newPosition - before.newPosition;
            // Steps are compared, not positions: a cell that only moved along with its predecessor
            // needs no write. In the example above the first strand's step grows from 10 to 30 and
            // the other stays at 30. No step ever shrinks.
            if (step != here.oldPosition - before.oldPosition) {
                strand.CellAt(k).SetDuration(static_cast<int>(step));
                changed = true;
            }
        }
    }
    if (!changed)
        return false;
    LineTable& lines = score.Lines();
    for (int i = 0; i < lines.Count(); ++i) {
        LineEntry entry = lines.Entry(i);
        // Uses the old positions kept in the side table, since the cells themselves already hold
        // the new steps.
        entry.startTime = MapPosition(places[0], score.StrandAt(0), entry.startTime);
        lines.SetLine(i, entry);
    }
    score.RebuildBarIndex(0);
    return true;
}
