// ItemCursor: spacing room, hairpins, phrase marks, bars, lyrics and chord
// words around the position.
#include "notation/cursor/cell_spacing.h"
#include "notation/cursor/item_cursor.h"
#include "notation/model/item_fields.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_walks.h"
#include "notation/model/chord_word.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_tests.h"

#include <algorithm>

namespace {

// Answers questions about what surrounds a cursor: the room a gap needs, the hairpin or phrase it
// lies in, what kind of bar it is in, and the next lyric or last chord word. Most queries walk a
// copy, so the cursor itself stays put. The lyric walks are different: they move the cursor as
// they go, even when they return false, and may delete empty lyrics on the way. Bar questions are
// settled by a deciding cell, the first note or rest after the previous bar line.
int HeadIsHairpinStart(const LNK* cell)
{
    return ItemIsHairpin(&cell->item.word) && !HairpinIsEnd(&cell->item.word);
}

int HeadIsHairpinEnd(const LNK* cell)
{
    return ItemIsHairpin(&cell->item.word) && HairpinIsEnd(&cell->item.word);
}

} // namespace

// --- Spacing ---------------------------------------------------------------------------------

int ItemCursor::CellsSpacingNeed(const ItemCursor& a, const ItemCursor& b, const TextContext& context)
{
    if (a.IsOutside() || b.IsOutside())
        return 0;
    // The cells' needs count in note widths, positions in tenths of one.
    // A note joined to no beam shows its flag, which the sign of the next
    // note keeps clear of.
    const bool alone = CellMayShowFlag(a.Cell()) && a.TailJoinState() == 0;
    return CellGapPositions(a.Cell(), b.Cell(), context, alone);
}

// Measures the gap on one side of the cursor: p and q are the cells on its left and right, so
// backward makes q the cursor's cell and forward makes p that cell. Without a neighbour on that
// side the answer is 0.
int ItemCursor::RoomNeeded(int direction, const TextContext& context) const
{
    if (IsOutside())
        return 0;
    ItemCursor p = *this;
    ItemCursor q = *this;
    if (direction & MoveBackward) {
        if (AtStart() || !p.Prev())
            return 0;
    } else {
        if (AtEnd() || !q.Next() || q.IsOutside())
            return 0;
    }
    // The neighbours may be markup with little need of their own, so the nearest non-markup cells
    // outside them are measured as well. The time already lying between those and the gap is taken
    // off: a need of 30 with 10 before and 5 after leaves 15, which wins over a near need of 12.
    ItemCursor r = p;
    ItemCursor s = q;
    int before = 0;
    int after = 0;
    r.SeekNonMarkup(MoveBackward | MoveInclusive);
    s.SeekNonMarkup(MoveForward | MoveInclusive);
    before = std::max(0, TimeBetween(r, p));
    after = std::max(0, TimeBetween(q, s));
    const int near = CellsSpacingNeed(p, q, context);
    const int far = CellsSpacingNeed(r, s, context) - before - after;
    int room = std::max(near, far);
    // A note's accidentals keep clear of the note or rest before it also
    // when cells that take no room of their own (a tempo change, a playback
    // control) stand between them.
    if (CellAccidentalReachTenths(q.Cell(), context) > 0) {
        ItemCursor t = p;
        // The search also stops at a bar line, so an accidental is not measured against a note on
        // the far side of it.
        t.Seek(CellHasBarlineOrNoteOrRest, MoveBackward | MoveInclusive);
        if (t.Index() != p.Index() && !t.IsOutside() && t.Cell() != nullptr && CellHasNoteOrRest(t.Cell()))
            room = std::max(room, CellsSpacingNeed(t, q, context) - std::max(0, TimeBetween(t, p)));
    }
    return room < 1 ? 0 : room;
}

// --- Hairpins and phrase marks -------------------------------------------------------------

bool ItemCursor::MoveToHairpinPartner()
{
    if (IsOutside())
        return false;
    ItemCursor c = *this;
    if (c.HasHairpinStart()) {
        // Takes the first end after a start, or the first start before an end, and moves the
        // cursor just when one is found. A cell holding both counts as a start.
        c.Seek(CellHasHairpinEnd, MoveForward | MoveStepFirst);
        if (c.Index() == index_ || !c.HasHairpinEnd())
            return false;
    } else if (c.HasHairpinEnd()) {
        c.Seek(CellHasHairpinStart, MoveBackward | MoveStepFirst);
        if (c.Index() == index_ || !c.HasHairpinStart())
            return false;
    } else {
        return false;
    }
    *this = c;
    return true;
}

// Returns 1 on a start, 2 on an end, 4 between the two and 0 elsewhere. The role comes from the
// head item of the cell. Off a hairpin, the nearest hairpin cell going back decides: a start there
// means the hairpin is still open here.
int ItemCursor::HairpinRole() const
{
    const LNK* cell = Cell();
    if (cell == nullptr)
        return 0;
    if (HeadIsHairpinStart(cell))
        return 1;
    if (HeadIsHairpinEnd(cell))
        return 2;
    const LNK* nearest = PeekSeek(CellHasHairpin, MoveBackward | MoveInclusive);
    return nearest != nullptr && HeadIsHairpinStart(nearest) ? 4 : 0;
}

// Returns 1 or 2 for those roles of the cell itself, and 4 for role 3 or for a cell inside a
// phrase. A cell without such a role takes its answer from the nearest marked cell before it,
// where roles 1 and 3 leave a phrase open.
int ItemCursor::PhraseStateAt() const
{
    const LNK* cell = Cell();
    if (cell == nullptr)
        return 0;
    switch (CellPhraseRole(cell)) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 4;
    default:
        break;
    }
    const LNK* nearest = PeekSeek(CellHasCellMark, MoveBackward | MoveInclusive);
    if (nearest == nullptr)
        return 0;
    const int role = CellPhraseRole(nearest);
    return (role == 1 || role == 3) ? 4 : 0;
}

// --- Bars and bars rests ---------------------------------------------------------------------

bool ItemCursor::BarHasNoNote() const
{
    if (IsOutside())
        return false;
    if (HasWholeBarRest())
        return true;
    if (HasPitchedNote())
        return false;
    // Goes back to the bar's beginning, then forward to the first note without crossing a main bar
    // line. Whole bar rests and notes on the cursor's own cell were answered above, before any
    // walk.
    ItemCursor c = *this;
    c.SeekClass(MoveBackward | MoveStepFirst | MoveStopMainBarline);
    c.Seek(CellHasNote, MoveForward | MoveStepFirst | MoveStopMainBarline);
    return !c.HasPitchedNote();
}

namespace {

// The cell that decides a bar's kind: the first note or rest after the
// previous bar line.
ItemCursor DecidingCell(const ItemCursor& cursor)
{
    ItemCursor c = cursor;
    c.SeekClass(MoveBackward | MoveStepFirst);
    c.Seek(CellHasNoteOrRest, MoveForward | MoveInclusive);
    return c;
}

} // namespace

bool ItemCursor::InRepeatBarBar() const
{
    if (IsOutside())
        return false;
    if (HasRepeatBar())
        return true;
    // A note or rest here that is no repeat bar already shows the bar has ordinary content, so the
    // deciding cell is not looked up.
    if (HasNoteOrRest())
        return false;
    return DecidingCell(*this).HasRepeatBar();
}

// The ghost flag is cleared first, so it is defined on every return, and it is read from the same
// cell that decides the result.
bool ItemCursor::InWholeBarRestBar(int* ghost) const
{
    if (ghost != nullptr)
        *ghost = 0;
    if (IsOutside())
        return false;
    ItemCursor decider = *this;
    if (!HasWholeBarRest()) {
        if (HasNoteOrRest())
            return false;
        decider = DecidingCell(*this);
    }
    if (ghost != nullptr && decider.HasGhostRest())
        *ghost = 1;
    return decider.HasWholeBarRest();
}

// Walks back to the nearest marker or pitched note; the cursor is inside when that cell holds a
// bars rest start. The extent stays -1, -1 when outside, and its second part stays -1 when no end
// marker follows the start.
bool ItemCursor::BarsRestExtent(std::pair<int, int>* extent) const
{
    if (extent != nullptr)
        *extent = { -1, -1 };
    if (IsOutside())
        return false;
    ItemCursor c = *this;
    // An end marker still belongs to its bars rest, so the search begins one cell before it.
    if (c.HasBarsRestEnd() && !c.AtStart())
        c.Prev();
    while (!(c.HasBarsRestMarker() || c.HasPitchedNote() || c.AtStart())) {
        if (!c.Prev())
            break;
    }
    const bool inside = c.HasBarsRestStart();
    if (inside && extent != nullptr) {
        extent->first = c.Index();
        ItemCursor end = c;
        end.Seek(CellHasBarsRestEnd, MoveForward | MoveStepFirst);
        if (end.HasBarsRestEnd())
            extent->second = end.Index();
    }
    return inside;
}

// --- Lyrics ------------------------------------------------------------------------------------

ITM* ItemCursor::FindLyric(int line) const
{
    LNK* cell = Cell();
    return cell ? CellLyric(cell, line) : nullptr;
}

// Goes on to the next lyric whose w2 is not 0. A pitched note without a lyric on this line ends
// the search with false. An empty lyric is passed over under a note tied from before, deleted at a
// bar line, and ends the search anywhere else.
bool ItemCursor::NextLyricOnLine(int line)
{
    while (IsValid() && !IsOnLastCell()) {
        Next();
        if (IsOnLastCell())
            return false;
        ITM* lyric = FindLyric(line);
        if (lyric == nullptr) {
            if (HasPitchedNote())
                return false;
            continue;
        }
        if (lyric->info.w2 != 0)
            return true;
        if (TieAt(MoveBackward, false))
            continue;
        if (AtBarline()) {
            DeleteItem(lyric, nullptr, 0);
            continue;
        }
        return false;
    }
    return false;
}

// Differs from NextLyricOnLine in that a note without a lyric is a success, so the caller must
// look at the cell to know which was found. Empty lyrics under a tie are deleted on request, and
// one at a bar line gets no special treatment.
bool ItemCursor::NextLyricOnLineOrNote(int line, bool deleteEmpty)
{
    while (IsValid() && !IsOnLastCell()) {
        Next();
        if (IsOnLastCell())
            return false;
        ITM* lyric = FindLyric(line);
        if (lyric == nullptr) {
            if (HasPitchedNote())
                return true;
            continue;
        }
        if (lyric->info.w2 != 0)
            return true;
        if (TieAt(MoveBackward, false)) {
            if (deleteEmpty)
                DeleteItem(lyric, nullptr, 0);
            continue;
        }
        return false;
    }
    return false;
}

// --- Chord symbols -----------------------------------------------------------------------------

ITM ItemCursor::PreviousChordWord(bool* barPassed) const
{
    if (barPassed != nullptr)
        *barPassed = false;
    if (IsOutside())
        return ITM {};
    bool passed = false;
    // The search includes the cursor's own cell. The chord test comes before the bar line test, so
    // a chord sharing a cell with a bar line does not count as lying beyond it. A start of part is
    // searched itself, then ends the walk.
    for (int i = index_; i >= 0; --i) {
        const LNK& cell = strand_->CellAt(i);
        if (const ITM* chord = CellFindItem(&cell, ItemIsChordWord)) {
            if (barPassed != nullptr)
                *barPassed = passed;
            return *chord;
        }
        if (CellHasMainBarline(&cell))
            passed = true;
        if (CellHasStartOfPart(&cell))
            break;
    }
    if (barPassed != nullptr)
        *barPassed = passed;
    return ITM {};
}

// Both out pointers are written without a test and must not be null. At the start there is nothing
// to compare with, so the chord counts as opening a new bar and as different.
bool ItemCursor::ChordRelation(const NOTE* chord, int* newBar, int* equal) const
{
    *equal = 0;
    if (AtStart()) {
        *newBar = 1;
        return true;
    }
    bool passed = false;
    const ITM previous = PreviousChordWord(&passed);
    *newBar = passed ? 1 : 0;
    *equal = ChordWordsEqualPitch(&previous.word, chord) ? 1 : 0;
    return true;
}

bool ItemCursor::FindHairpinEndAhead(ITM* item, ItemInfo* info, int* time) const
{
    if (IsOutside())
        return false;
    ItemCursor c = *this;
    // The seek is inclusive and would find this start itself, so it is stepped off first. The next
    // hairpin cell must then hold an end; if a new start comes first, the answer is false and the
    // outputs stay untouched.
    if (c.HasHairpinStart() && !c.AtEnd())
        c.Next();
    c.Seek(CellHasHairpin, MoveForward | MoveInclusive);
    if (!c.HasHairpinEnd())
        return false;
    const ITM* end = nullptr;
    // The end may sit below the cell's head item, so the whole chain of items is searched.
    for (const CPT* node = c.Cell(); node != nullptr && end == nullptr; node = node->next) {
        if (ItemIsHairpin(&node->item.word) && HairpinIsEnd(&node->item.word))
            end = &node->item;
    }
    if (end == nullptr)
        return false;
    if (item)
        *item = *end;
    if (info)
        *info = end->info;
    // Measured from the original position, not from the cell after the start.
    if (time)
        *time = ItemCursor::TimeBetween(*this, c);
    return true;
}
