#include "notation/formatting/strand_cursor_set.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/score/score.h"
#include "notation/cursor/mplt_info.h"
#include "notation/formatting/range_clearing.h"
#include "notation/formatting/strand_runs.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_tests.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int kBackToMainBarline = MoveBackward | MoveStopMainBarline | MoveInclusive; // 0x105
constexpr int kToNextMainBarline = MoveForward | MoveStepFirst; // 0x202

// The next main bar line cell after the cursor; an invalid cursor when none.
ItemCursor NextMainBarline(const ItemCursor& from)
{
    ItemCursor c = from;
    c.Seek(CellHasMainBarline, kToNextMainBarline);
    if (!c.IsValid() || c.Index() == from.Index() || !c.TestCell(CellHasMainBarline))
        return ItemCursor();
    return c;
}

TIMESIG TimeSignatureAt(const ItemCursor& c)
{
    TIMESIG ts;
    c.ContextAt(nullptr, nullptr, &ts);
    return c.ApplyTimeChange(ts);
}

// Takes `amount` of time off the steps of the cells from index on (up to
// and including `last`), first from the nearest ones.
void TakeTime(Strand& strand, int index, int last, int amount)
{
    for (int k = index; k <= last && k < strand.Count() && amount > 0; ++k) {
        LNK& cell = strand.CellAt(k);
        const int step = CellStoredDuration(&cell);
        const int taken = std::min(step, amount);
        cell.SetDuration(step - taken);
        amount -= taken;
    }
}

// The musical length that passing cell k adds to the time in the bar: its
// first timed item's duration, nothing inside a multiplet, the multiplet's
// real length at its end cell, and for an empty cell (empty time, which has
// no item to carry a duration) the step to the next cell. `inMultiplet`
// carries the state from cell to cell.
int PassedMusicalLength(const Strand& strand, int k, bool& inMultiplet)
{
    const LNK* cell = &strand.CellAt(k);
    if (const ITM* end = CellMultipletEndItem(cell)) {
        inMultiplet = false;
        return MpltSpan(&end->info, 1);
    }
    if (CellHasMultipletStart(cell)) {
        inMultiplet = true;
        return 0;
    }
    if (inMultiplet)
        return 0;
    if (cell->next == nullptr && ItemIsNullItem(&cell->item.word))
        return k + 1 < strand.Count() ? std::max(0, CellStoredDuration(&strand.CellAt(k + 1))) : 0;
    return CellDuration(cell);
}

// The musical time from `from` to `to` (a later cell of the same strand), in
// 64ths of a semibreve. Bars are measured in it, not in the stored steps:
// those are positions on the layout axis and, once the score has been spaced,
// hold room besides the music. -1 when `to` cannot be reached from `from`.
int MusicalTimeBetween(const ItemCursor& from, const ItemCursor& to)
{
    const Strand* strand = from.GetStrand();
    if (strand == nullptr || strand != to.GetStrand() || from.Index() < 0 || to.Index() < from.Index()
        || to.Index() >= strand->Count())
        return -1;
    int sum = 0;
    bool inMultiplet = false;
    for (int k = from.Index(); k < to.Index(); ++k)
        sum += PassedMusicalLength(*strand, k, inMultiplet);
    return sum;
}

// The rank of a cell that could be removed to shorten a bar: ghost rest 3,
// visible rest 2, another note or rest 1, else 0.
int RemovalRank(const LNK* cell, int excess)
{
    if (!CellHasNoteOrRest(cell) || CellDuration(cell) != excess)
        return 0;
    if (CellHasGhostRest(cell))
        return 3;
    return CellHasVisibleRest(cell) ? 2 : 1;
}

// The time of the bar from `from` to its bar line `to` when it is fitted to
// `length`. Empty cells have no item to carry their time, and their stored
// steps are room on the layout axis (none, for the empty places that fill a
// short bar), not time: the empty places of a bar stand for whatever its
// music leaves of it. Empty time never makes a bar long, so a repaired bar
// measures full again, no note goes for room and no bar is filled twice.
// -1 when `to` cannot be reached.
int FittedBarTime(const ItemCursor& from, const ItemCursor& to, int length)
{
    const Strand* strand = from.GetStrand();
    if (strand == nullptr || strand != to.GetStrand() || from.Index() < 0 || to.Index() < from.Index()
        || to.Index() >= strand->Count())
        return -1;
    int music = 0;
    bool empty = false;
    bool inMultiplet = false;
    for (int k = from.Index(); k < to.Index(); ++k) {
        const LNK* cell = &strand->CellAt(k);
        const bool isEmpty = !inMultiplet && CellIsEmptyPlace(cell);
        const int passed = PassedMusicalLength(*strand, k, inMultiplet);
        if (isEmpty)
            empty = true;
        else
            music += passed;
    }
    return empty ? std::max(music, length) : music;
}

int MainBarlinesUpTo(const ItemCursor& c)
{
    const Strand* strand = c.GetStrand();
    int bars = 0;
    for (int k = 0; strand != nullptr && k <= c.Index() && k < strand->Count(); ++k)
        bars += CellHasMainBarline(&strand->CellAt(k)) ? 1 : 0;
    return bars;
}

} // namespace

bool AppendBarNumber(std::string* text, int room, int number)
{
    if (text == nullptr)
        return false;
    const std::string piece = (text->empty() ? "" : ", ") + std::to_string(number);
    if (static_cast<int>(text->size() + piece.size()) < room) {
        *text += piece;
        return true;
    }
    const std::size_t comma = text->rfind(',');
    if (comma != std::string::npos)
        text->replace(comma, std::string::npos, "...");
    else if (static_cast<int>(text->size()) + 3 < room)
        *text += "...";
    return false;
}

bool FitBarLength(const ItemCursor& cursor, int length)
{
    Strand* strand = cursor.GetStrand();
    const ItemCursor end = NextMainBarline(cursor);
    if (strand == nullptr || !end.IsValid())
        return false;
    const int barTime = FittedBarTime(cursor, end, length);
    const int excess = barTime - length;
    if (excess == 0 || barTime < 0)
        return false;
    if (excess < 0) {
        std::unique_ptr<Strand> fill
            = StrandOfEmptyCells(strand->TextStoreLink(), TimeSignatureAt(cursor), barTime, length);
        if (!fill)
            return false;
        // The empty places stand at the last music's place and take no
        // room: the bar (an upbeat, say) is as wide as its music needs,
        // and the bar line keeps its distance from that music.
        for (int k = 0; k < fill->Count(); ++k)
            fill->CellAt(k).SetDuration(0);
        strand->InsertCellsFrom(end.Index(), *fill, 0, -1);
        return true;
    }

    int best = -1;
    int bestRank = 0;
    for (ItemCursor c = end; c.Prev() && c.Index() > cursor.Index();) {
        if (c.AtMultipletEnd()) {
            c.MoveToMultipletStart();
            continue;
        }
        const int rank = RemovalRank(c.Cell(), excess);
        if (rank > bestRank) {
            best = c.Index();
            bestRank = rank;
            if (rank == 3)
                break;
        }
    }
    if (best >= 0) {
        const int step = CellStoredDuration(&strand->CellAt(best));
        strand->RemoveAt(best);
        LNK& next = strand->CellAt(best);
        next.SetDuration(CellStoredDuration(&next) + step);
        TakeTime(*strand, best, end.Index() - 1, excess);
        return true;
    }

    // No single note or rest of the excess: the bar becomes empty time of the
    // length asked (the time signature's bar when fitted to it, the reference
    // strand's bar otherwise, so that the bar lines meet).
    std::unique_ptr<Strand> fill
        = StrandOfEmptyCells(strand->TextStoreLink(), TimeSignatureAt(cursor), 0, length);
    if (!fill)
        return false;
    const int first = cursor.Index() + 1;
    strand->RemoveAt(first, end.Index() - first);
    strand->InsertCellsFrom(first, *fill, 0, -1);
    strand->CellAt(first + fill->Count()).SetDuration(length - StrandDurationBetween(*fill, 0, -1));
    return true;
}

bool BarTimeChangesConsistent(const ItemCursor& cursor)
{
    const ItemCursor end = NextMainBarline(cursor);
    if (!end.IsValid())
        return true;
    TIMESIG ts = TimeSignatureAt(cursor);
    long numerator = 0; // the sum of the stretches' fractions 1/k, over `denominator`
    long denominator = 1;
    int stretch = 0;
    bool whole = true;
    const auto close = [&] {
        if (stretch <= 0 || ts.barLength % stretch != 0) {
            whole = false;
            return;
        }
        const long k = ts.barLength / stretch;
        numerator = numerator * k + denominator;
        denominator *= k;
        const long g = std::gcd(numerator, denominator);
        numerator /= g;
        denominator /= g;
    };
    const Strand* strand = cursor.GetStrand();
    bool inMultiplet = false;
    for (int k = cursor.Index(); k < end.Index(); ++k) {
        const LNK* cell = &strand->CellAt(k);
        if (k > cursor.Index() && CellHasTimeChange(cell)) {
            close();
            ItemCursor c = cursor;
            c.SetIndex(k);
            ts = c.ApplyTimeChange(ts);
            stretch = 0;
        }
        stretch += PassedMusicalLength(*strand, k, inMultiplet);
    }
    close();
    return whole && numerator == denominator;
}

bool FixMultipletAt(const ItemCursor& cursor)
{
    const LNK* cell = cursor.Cell();
    if (cell == nullptr)
        return false;
    if (const ITM* opening = CellFindItem(cell, ItemIsMultipletStart)) {
        int written = 0;
        bool closed = false;
        for (ItemCursor c = cursor; c.Next() && c.IsValid();) {
            if (c.AtMultipletEnd()) {
                closed = true;
                break;
            }
            if (c.AtEnd() || c.TestCell(CellHasBarline) || c.AtMultipletStart())
                break;
            written += CellDuration(c.Cell());
        }
        if (!closed) {
            ItemCursor c = cursor;
            return c.DeleteItems(ItemIsMultipletStart, 4);
        }
        if (written == MpltSpan(&opening->info, 0))
            return false;
        return RemoveMultiplet(cursor) > 0;
    }
    if (CellFindItem(cell, ItemIsMultipletEnd) != nullptr) {
        for (ItemCursor c = cursor; c.Prev();) {
            if (c.AtMultipletStart())
                return false;
            if (c.AtStart() || c.TestCell(CellHasBarline) || c.AtMultipletEnd())
                break;
        }
        ItemCursor c = cursor;
        return c.DeleteItems(ItemIsMultipletEnd, 4);
    }
    return false;
}

StrandCursorSet::StrandCursorSet(Score& score)
{
    count_ = std::min(score.Parts().Count(), kMaxCursors);
    for (int i = 0; i < count_; ++i)
        At(i) = ItemCursor(&score.StrandAt(i), 0);
}

StrandCursorSet::StrandCursorSet(const STATE& cursor)
{
    count_ = std::min(cursor.StrandCount(), kMaxCursors);
    for (int i = 0; i < count_; ++i)
        At(i) = cursor.StrandItemCursor(i);
}

void StrandCursorSet::Rewind()
{
    for (int i = 0; i < count_; ++i)
        At(i).SetIndex(0);
}

void StrandCursorSet::SeekClassAll(int flags)
{
    for (int i = 0; i < count_; ++i)
        At(i).SeekClass(flags);
}

void StrandCursorSet::SeekAll(int flags, std::array<int, kMaxCursors>* times)
{
    for (int i = 0; i < count_; ++i) {
        int moved = 0;
        At(i).Seek(CellHasMainBarline, flags, &moved);
        if (times != nullptr)
            (*times)[static_cast<std::size_t>(i)] = moved;
    }
}

int StrandCursorSet::CountTempoChanges() const
{
    int n = 0;
    for (int i = 0; i < count_; ++i)
        n += At(i).TestCell(CellHasTempoChange) ? 1 : 0;
    return n;
}

int StrandCursorSet::CountTempoMarkings() const
{
    int n = 0;
    for (int i = 0; i < count_; ++i)
        n += At(i).TestCell(CellHasTempoMarking) ? 1 : 0;
    return n;
}

int StrandCursorSet::CountExtraBarlines() const
{
    int n = 0;
    for (int i = 0; i < count_; ++i)
        n += At(i).TestCell(LNK::FindExtraBarline) ? 1 : 0;
    return n;
}

bool StrandCursorSet::FirstAtLastCell() const
{
    return count_ == 0 || !At(0).IsValid() || At(0).IsOnLastCell();
}

bool StrandCursorSet::AlignSignatureItems()
{
    SeekAll(kBackToMainBarline);
    bool changed = false;
    while (count_ > 0 && At(0).IsValid() && !At(0).AtEnd()) {
        StrandCursorSet ahead = *this;
        ahead.SeekAll(kToNextMainBarline);
        const auto deleteWhere = [&](CellTest test, ItemTest items) {
            for (int i = 0; i < count_; ++i) {
                if (ahead.At(i).TestCell(test))
                    ahead.At(i).DeleteItems(items, 4);
            }
        };
        const int tempoChanges = ahead.CountTempoChanges();
        const int tempoMarkings = ahead.CountTempoMarkings();
        const int extraBarlines = ahead.CountExtraBarlines();
        bool deleted = true;
        if (tempoChanges > 0 && tempoChanges < count_) {
            deleteWhere(CellHasTempoChange, ItemIsTempoChange);
        } else if (tempoMarkings > 0 && tempoMarkings < count_) {
            deleteWhere(CellHasTempoMarking, ItemIsTempoMarking);
        } else if (extraBarlines > 0 && extraBarlines < count_) {
            for (int i = 0; i < count_; ++i) {
                if (ahead.At(i).TestCell(LNK::FindExtraBarline))
                    ahead.At(i).RemoveCell(true);
            }
        } else {
            deleted = false;
        }
        if (deleted) {
            changed = true;
            continue; // the same bar line again, now without the odd items
        }
        if (ahead.At(0).Index() == At(0).Index())
            break;
        *this = ahead;
    }
    return changed;
}

bool StrandCursorSet::NormaliseTimeSignatureOffsets()
{
    bool changed = false;
    for (int i = 0; i < count_; ++i) {
        LNK* cell = At(i).Cell();
        for (CPT* node = cell; node != nullptr; node = node->next) {
            if (node->item.word.w != kTimeSignatureItem)
                continue;
            ItemInfo& info = node->item.info;
            if (static_cast<std::int16_t>(info.w1 & 0xFFFFu) != 14) {
                info.w1 = (info.w1 & 0xFFFF0000u) | 14u;
                changed = true;
            }
        }
    }
    return changed;
}

bool StrandCursorSet::AlignBarlines(int /*progressLevel*/)
{
    SeekClassAll(MoveBackward | MoveInclusive);
    bool changed = false;
    while (!FirstAtLastCell()) {
        const int before = At(0).Index();
        std::array<int, kMaxCursors> moved {};
        SeekAll(kToNextMainBarline, &moved);
        const int most = *std::max_element(moved.begin(), moved.begin() + count_);
        for (int i = 0; i < count_; ++i) {
            const int d = most - moved[static_cast<std::size_t>(i)];
            if (d > 0 && At(i).TestCell(CellHasMainBarline)) {
                At(i).AddToStoredStep(d);
                changed = true;
            }
        }
        if (At(0).Index() == before)
            break;
    }
    return changed;
}

bool StrandCursorSet::FitBarToStrand(int reference)
{
    const ItemCursor& r = At(reference);
    const ItemCursor end = NextMainBarline(r);
    const int length = end.IsValid() ? MusicalTimeBetween(r, end) : 0;
    bool changed = false;
    for (int i = 0; i < count_ && length > 0; ++i) {
        if (i != reference)
            changed = FitBarLength(At(i), length) || changed;
    }
    SeekAll(kToNextMainBarline);
    return changed;
}

bool StrandCursorSet::FitBarToTimeSignature()
{
    if (!NextMainBarline(At(0)).IsValid()) {
        SeekAll(kToNextMainBarline); // the last bar is not fitted
        return false;
    }
    const int length = TimeSignatureAt(At(0)).barLength;
    bool changed = false;
    for (int i = 0; i < count_; ++i)
        changed = FitBarLength(At(i), length) || changed;
    SeekAll(kToNextMainBarline);
    return changed;
}

bool StrandCursorSet::FitBar()
{
    bool repaired = false;
    for (int i = 0; i < count_; ++i) {
        for (ItemCursor c = At(i); c.IsValid() && !c.IsOnLastCell();) {
            if (c.TestCell(CellHasMultipletBoundary))
                repaired = FixMultipletAt(c) || repaired;
            if (!c.Next() || c.TestCell(CellHasMainBarline))
                break;
        }
    }
    for (int i = 0; i < count_; ++i) {
        const ItemCursor end = NextMainBarline(At(i));
        bool hasChange = false;
        for (ItemCursor c = At(i); end.IsValid() && c.Next() && c.Index() < end.Index();)
            hasChange = hasChange || c.TestCell(CellHasTimeChange);
        if (hasChange && BarTimeChangesConsistent(At(i)))
            return FitBarToStrand(i) || repaired;
    }
    return FitBarToTimeSignature() || repaired;
}

bool StrandCursorSet::CheckBeatsInBars(std::string* text, int room)
{
    SeekAll(kBackToMainBarline);
    int bar = count_ > 0 ? MainBarlinesUpTo(At(0)) : 0;
    bool writing = text != nullptr && room > 12;
    bool repaired = false;
    while (!FirstAtLastCell()) {
        const int before = At(0).Index();
        const bool changed = FitBar();
        ++bar;
        if (changed) {
            repaired = true;
            if (writing)
                writing = AppendBarNumber(text, room, bar);
        }
        if (At(0).Index() == before)
            break;
    }
    return repaired;
}
