/*
 * Turns the note lengths of the strands into signed swing offsets, one per cell. SwingPass hands a
 * strand to StrandSwing, whose constructor first reads all of it into CellFacts. Run then
 * alternates between finding a cell on a crotchet boundary and collecting cells until the time
 * reaches another boundary. Apply writes the offsets from swing::Balance, and ShareMultiplet
 * divides a multiplet's offset over its cells. The tables are held by the score and outlast the
 * pass, so that SwingOffset can read them until SwingTablesFree.
 */
#include "notation/midi/swing_pass.h"

#include "notation/cursor/item_cursor.h"
#include "notation/cursor/mplt_info.h"
#include "notation/score/score.h"
#include "notation/model/cell_queries.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int kCrotchet64 = 16;
constexpr int kQuaver64 = 8;

// Rounds towards minus infinity where C++ division rounds towards zero: -7 by 3 gives -3, not -2.
// ShareMultiplet needs this so that its remainder is not negative.
int FloorDiv(int a, int b)
{
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

bool IsTimedItem(const NOTE* w)
{
    if (ItemIsNoteOrRest(w))
        return true;
    return ItemIsChordWord(w) && ItemDuration(w) > 0;
}

// The cell's main timed item, or null.
const ITM* MainTimedItem(const LNK* cell)
{
    for (const CPT* node = cell; node != nullptr; node = node->next)
        if (IsTimedItem(&node->item.word))
            return &node->item;
    return nullptr;
}

// Each dot adds one, so a dotted value lands in the class of a finer plain one and CollectAndApply
// can test both with one number.
int ValueClass(const NOTE* w)
{
    return ItemValue(w) + ItemDots(w);
}

// What the walk knows of one cell.
struct CellFacts {
    int time = 0; // time in the bar at the start of the cell, in 64ths
    int length = 0; // timed item: its length; multiplet start: the multiplet's real length
    int valueClass = -1; // -1: the cell counts nothing
    int multipletEnd = -1; // multiplet start: the index of its end cell
    bool inMultiplet = false; // strictly between a multiplet's start and end
    bool barline = false;
    bool timeChange = false;
    bool swings = false; // the section the cell lies in swings
};

// One pass over the strand: times in the bar, multiplet ends, sections.
std::vector<CellFacts> ReadStrand(Strand& strand)
{
    const int n = strand.Count();
    std::vector<CellFacts> facts(static_cast<std::size_t>(n));
    TIMESIG ts;
    ItemCursor start(&strand, 0);
    start.ContextAt(nullptr, nullptr, &ts);
    int time = 0;
    int openStart = -1;
    for (int i = 0; i < n; ++i) {
        const LNK* cell = &strand.CellAt(i);
        CellFacts& f = facts[static_cast<std::size_t>(i)];
        if (CellHasTimeChange(cell)) {
            f.timeChange = true;
            ts = CellApplyTimeChange(cell, ts);
        }
        f.swings = ts.denominator == 4 || ts.denominator == 2;
        f.barline = LNK::FindMainBarline(cell) != 0 || LNK::FindExtraBarline(cell) != 0;
        // Only a main bar line restarts the time; an extra one ends a group, but the count runs on
        // through it.
        if (LNK::FindMainBarline(cell) != 0)
            time = 0;
        f.time = time;
        if (const ITM* ms = CellMultipletStartItem(cell); ms != nullptr && openStart < 0) {
            const MPLTINFO* info = &ms->info;
            f.length = MpltSpan(info, 1);
            f.valueClass = MpltUnit(info);
            openStart = i;
            continue;
        }
        if (openStart >= 0) {
            if (CellMultipletEndItem(cell) != nullptr) {
                CellFacts& s = facts[static_cast<std::size_t>(openStart)];
                s.multipletEnd = i;
                // The cells inside did not advance the time, as their own lengths can add up to
                // more than the multiplet lasts; its real length is added here in one step.
                time = s.time + s.length;
                f.time = time;
                openStart = -1;
            } else {
                f.inMultiplet = true;
                if (const ITM* item = MainTimedItem(cell)) {
                    f.length = ItemIsWholeBar(&item->word) ? ts.barLength : ItemDuration(&item->word);
                    f.valueClass = ValueClass(&item->word);
                }
            }
            continue;
        }
        if (const ITM* item = MainTimedItem(cell)) {
            f.length = ItemIsWholeBar(&item->word) ? ts.barLength : ItemDuration(&item->word);
            f.valueClass = ValueClass(&item->word);
            time += f.length;
        }
    }
    return facts;
}

class StrandSwing {
public:
    // facts_ is declared first and so is built first, from the parameter; strand_ is not bound yet
    // at that point.
    StrandSwing(Strand& strand, ByteArray& table, int factor)
        : facts_(ReadStrand(strand))
        , table_(table)
        , factor_(factor)
        , strand_(strand)
    {
    }

    void Run()
    {
        int i = 0;
        const int n = static_cast<int>(facts_.size());
        while (i < n) {
            i = FindGroupStart(i);
            if (i < 0)
                return;
            const int last = CollectAndApply(i);
            i = last + 1;
        }
    }

private:
    const CellFacts& F(int i) const { return facts_[static_cast<std::size_t>(i)]; }

    bool EndOfPart(int i) const { return ItemCode(&strand_.CellAt(i).item.word) == kEndOfPart; }

    // The first cell from i on that starts a swing group; -1 at the end of the part.
    int FindGroupStart(int i) const
    {
        const int n = static_cast<int>(facts_.size());
        for (; i < n; ++i) {
            if (EndOfPart(i))
                return -1;
            const CellFacts& f = F(i);
            // Only a cell at 0, 16, 32 and so on can open a group, so after an irregular stretch
            // the search goes on to the next such cell.
            if (!f.swings || f.valueClass < 0 || f.inMultiplet || f.time % kCrotchet64 != 0)
                continue;
            return i;
        }
        return -1;
    }

    // Collects the group starting at s and applies it; returns the group's last cell.
    int CollectAndApply(int s)
    {
        const int n = static_cast<int>(facts_.size());
        int end = s;
        int endTime = F(s).time;
        int finest = -1;
        auto take = [&](int i) {
            const CellFacts& f = F(i);
            if (f.valueClass < 0 || f.inMultiplet)
                return;
            endTime += f.length;
            finest = std::max(finest, f.valueClass);
            if (f.multipletEnd >= 0)
                end = f.multipletEnd;
        };
        take(s);
        // Quaver, crotchet, quaver from time 0 reach 8, 24 and 32, so the three form one group of
        // two crotchets. The second test keeps collecting when the first cell has no length, since
        // the start itself lies on a boundary.
        while (endTime % kCrotchet64 != 0 || endTime == F(s).time) {
            if (end + 1 >= n || EndOfPart(end + 1) || F(end + 1).barline || F(end + 1).timeChange)
                return end + 1 < n ? end + 1 : end; // gave up: the group keeps zero offsets
            ++end;
            take(end);
        }
        if ((endTime - F(s).time) / kCrotchet64 >= 1 && (finest == 4 || finest == 5))
            Apply(s, end);
        return end;
    }

    void Apply(int s, int last)
    {
        int t = F(s).time;
        for (int i = s; i <= last; ++i) {
            const CellFacts& f = F(i);
            if (f.valueClass < 0 || f.inMultiplet)
                continue;
            if (f.multipletEnd >= 0) {
                ShareMultiplet(i, t);
                t += f.length;
                i = f.multipletEnd;
                continue;
            }
            // With a factor of 6, a dotted quaver at time 0 has balance 4 and gets 3 ticks; the
            // semiquaver at 12 has -4 and gets -3, so the group keeps its total length.
            table_.Set(i, factor_ * swing::Balance(t, f.length) / 8);
            t += f.length;
        }
    }

    void ShareMultiplet(int s, int t)
    {
        const ITM* ms = CellMultipletStartItem(&strand_.CellAt(s));
        const MPLTINFO* info = &ms->info;
        const int first = std::max(1, MpltFirstNumber(info));
        const int unit = std::max(1, MpltUnitDuration(info));
        const int total = factor_ * swing::Balance(t, F(s).length) / 8;
        // Over three cells of one unit each, a total of 7 gives q 2 and remainder 1, shared as 3,
        // 2, 2. A total of -7 gives q -3 and remainder 2; the remainder is still handed out as +1
        // each, which makes -2, -2, -3.
        int q = FloorDiv(total, first);
        int remainder = total - q * first;
        int sign = 1;
        if (q < 0) {
            sign = -1;
            q = -q;
        }
        int budget = first * q;
        const int end = F(s).multipletEnd;
        for (int i = s + 1; i < end; ++i) {
            const CellFacts& f = F(i);
            if (f.valueClass < 0)
                continue;
            const int h = std::min(f.length * q / unit, budget);
            const int extra = std::min(f.length / unit, remainder);
            remainder -= extra;
            budget -= h;
            table_.Set(i, sign * h + extra);
        }
        // What is left goes one by one to the timed cells from the start; a
        // multiplet without timed cells drops it.
        bool anyTimed = false;
        for (int i = s + 1; i < end; ++i)
            anyTimed = anyTimed || F(i).valueClass >= 0;
        // Rounding down can leave part of the budget: with q 1 and unit 4, cells of length 6, 2
        // and 4 get 1, 0 and 1, and the missing 1 goes to the first cell. Each round hands out at
        // least one while there is a timed cell; without the anyTimed test the loop would not end.
        while (anyTimed && (remainder > 0 || budget > 0)) {
            for (int i = s + 1; i < end && (remainder > 0 || budget > 0); ++i) {
                if (F(i).valueClass < 0)
                    continue;
                int add = 0;
                if (remainder > 0) {
                    ++add;
                    --remainder;
                }
                if (budget > 0) {
                    add += sign;
                    --budget;
                }
                if (add != 0)
                    table_.Add(i, add);
            }
        }
    }

    std::vector<CellFacts> facts_;
    ByteArray& table_;
    int factor_;
    Strand& strand_;
};

} // namespace

namespace swing {

// o is how far t lies inside its quaver, r what is left of that quaver. Whole quavers after it
// cancel in pairs, so only their parity k and the rest e count. For t 4 and d 16, o, r and e are 4
// and k is 1, giving 0: 4 on the beat, 8 off it, 4 on it again.
int Balance(int t, int d)
{
    const int s = ((t / kQuaver64) % 2 == 0) ? 1 : -1;
    const int o = t % kQuaver64;
    const int r = kQuaver64 - o;
    if (d <= r)
        return s * d;
    const int e = (d - r) % kQuaver64;
    const int k = ((d - r) / kQuaver64) % 2;
    return k == 1 ? s * (e - o) : s * (r - e);
}

} // namespace swing

bool SwingPass(Score& score)
{
    if (!score.SwingIsOn())
        return true;
    const int factor = score.TuneSettings().Swing();
    const int parts = std::min(score.PartCount(), ScoreMusic::kStrandCount);
    for (int i = 0; i < parts; ++i) {
        Strand& strand = score.StrandAt(i);
        ByteArray& table = score.SwingArray(i);
        // A strand that gets no table is passed over and the others are still done.
        if (!table.Allocate(static_cast<std::uint32_t>(std::max(0, strand.Count()))))
            continue;
        StrandSwing(strand, table, factor).Run();
    }
    return true;
}

void SwingTablesFree(Score& score)
{
    for (int i = 0; i < ScoreMusic::kStrandCount; ++i)
        score.SwingArray(i).Free();
}

int SwingOffset(const Score& score, int strand, int cell)
{
    if (strand < 0 || strand >= ScoreMusic::kStrandCount)
        return 0;
    // The cast brings back the sign of the stored byte: 0xFD reads as -3.
    return static_cast<std::int8_t>(score.SwingArray(strand).Get(cell));
}
