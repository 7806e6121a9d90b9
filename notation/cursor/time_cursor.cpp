// TimeCursor: construction, the two steps and the bookkeeping of passing a
// cell.
#include "notation/cursor/time_cursor.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/mplt_info.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

namespace {

// The clef code of the cell's first clef (clefItems) or clef change; -1 when none.
int CellClefCode(const LNK* cell, bool clefItems)
{
    const ITM* item = CellFindItem(cell, clefItems ? ItemIsClefOrClefChange : ItemIsClefChange);
    return item ? ItemClef(&item->word) : -1;
}

int CellShiftCode(const LNK* cell)
{
    const ITM* item = CellFindItem(cell, ItemIsShiftSetting);
    return item ? ItemShiftValue(&item->word) : 99;
}

// What a cell is to the walk of MultipletStateBack, which stops at the first
// cell of the first three kinds.
enum WalkKind : std::uint8_t { kWalkPasses, kWalkStart, kWalkEnd, kWalkStops };

WalkKind WalkKindOf(const LNK* cell)
{
    WalkKind kind = kWalkPasses;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        const NOTE* w = &node->item.word;
        if (ItemIsMultipletStart(w))
            return kWalkStart;
        if (ItemIsMultipletEnd(w))
            kind = kWalkEnd;
        else if (kind == kWalkPasses && (ItemIsBarline(w) || ItemIsStartOfPart(w)))
            kind = kWalkStops;
    }
    return kind;
}

// The multiplet state after a step forward onto a cell of that kind.
int MultipletStateOnStep(WalkKind kind, int old)
{
    if (kind == kWalkStart)
        return 1;
    if (kind == kWalkEnd)
        return 2;
    if (old == 2)
        return 0;
    if (old == 1)
        return 3;
    return old;
}

// The walk's answer on a cell that stops it.
int WalkStateOn(WalkKind kind)
{
    return kind == kWalkStart ? 1 : (kind == kWalkEnd ? 2 : 0);
}

} // namespace

int TimeCursor::ShiftValue() const
{
    const int v = static_cast<int>(kShift.Get(context_));
    return v >= 4 ? v - 8 : v;
}

void TimeCursor::Rewind()
{
    Reset();
    if (StrandCellCount() == 0)
        index_ = -1;
    cellOffset_ = 0;
    timeInBar_ = 0;
    context_ &= ~(0x7Fu | 0x3F00u | 0xE00000u);
    SetClef(StartClef());
}

bool TimeCursor::MoveToEnd()
{
    SetToLast();
    CLEF clef;
    const bool found = ContextAt(&clef, nullptr, nullptr);
    cellOffset_ = 0;
    timeInBar_ = static_cast<std::int16_t>(TimeSinceBarline(MoveBackward));
    context_ &= ~(0x7Fu | 0x3F00u);
    SetClef(clef);
    SetField(kShift, ShiftValueBefore());
    // The tail-join state is the cell's own, so that stepping back from here
    // carries it right.
    SetField(kTailJoin, ItemCursor::TailJoinState());
    return found;
}

int TimeCursor::MultipletStateForward(int old) const
{
    const LNK* cell = Cell();
    return MultipletStateOnStep(cell != nullptr ? WalkKindOf(cell) : kWalkPasses, old);
}

bool TimeCursor::WalkCarriedFrom(int index) const
{
    return walkCell_ != nullptr && index >= 0 && index < StrandCellCount() && walkCell_ == &strand_->CellAt(index)
        && walkCells_ == StrandCellCount();
}

void TimeCursor::KeepWalkState(int state, int kind)
{
    walkCell_ = IsOutside() ? nullptr : Cell();
    walkCells_ = StrandCellCount();
    walkState_ = static_cast<std::uint8_t>(state);
    walkKind_ = static_cast<std::uint8_t>(kind);
}

void TimeCursor::CarryWalkForward(const LNK* left, int leftIndex, int kind)
{
    // A cell that does not stop the walk answers what the walk finds before
    // it: inside after a multiplet start, outside after an end, a bar line or
    // the part's start, and otherwise what the cell before it answered.
    int state = WalkStateOn(static_cast<WalkKind>(kind));
    if (kind == kWalkPasses) {
        const bool carried = WalkCarriedFrom(leftIndex);
        const int leftKind = carried ? walkKind_ : WalkKindOf(left);
        if (leftKind == kWalkStart) {
            state = 3;
        } else if (leftKind == kWalkPasses) {
            if (!carried) {
                walkCell_ = nullptr;
                return;
            }
            state = walkState_;
        }
    }
    KeepWalkState(state, kind);
}

int TimeCursor::MultipletStateStepBack(int leftIndex)
{
    const WalkKind kind = WalkKindOf(Cell());
    int state = WalkStateOn(kind);
    // Between two cells that do not stop it, the walk back from the one gives
    // what it gives from the other; only past a stopping cell it must walk.
    if (kind == kWalkPasses)
        state = WalkCarriedFrom(leftIndex) && walkKind_ == kWalkPasses ? walkState_ : MultipletStateBack();
    KeepWalkState(state, kind);
    return state;
}

int TimeCursor::MultipletStateBack() const
{
    if (IsOutside())
        return 0;
    for (int i = index_; i >= 0; --i) {
        const LNK* cell = &strand_->CellAt(i);
        if (CellHasMultipletStart(cell))
            return i < index_ ? 3 : 1;
        if (CellHasMultipletEnd(cell))
            return i == index_ ? 2 : 0;
        if (CellHasBarline(cell) || CellHasStartOfPart(cell))
            return 0;
    }
    return 0;
}

int TimeCursor::PassedLength(const LNK* cell, int ms) const
{
    if (const ITM* end = CellMultipletEndItem(cell))
        return ms == 2 || ms == 0 ? MpltSpan(&end->info, 1) : 0;
    return ms == 0 ? ::CellDuration(cell) : 0;
}

void TimeCursor::PassCell(const LNK* cell, bool clefItems, bool addTime, int multipletState)
{
    if (const ITM* bar = CellFindItem(cell, ItemIsBarline)) {
        if (CellHasMainBarline(cell))
            timeInBar_ = 0;
        if (DrnHasCoda(static_cast<int>(field::drn.Get(bar->word.w))))
            CodaContext(MoveForward);
    }
    const int clef = CellClefCode(cell, clefItems);
    if (clef > 0)
        SetClef(ClefFromCode(clef));
    const int shift = CellShiftCode(cell);
    if (shift != 99)
        SetField(kShift, shift);
    if (addTime)
        timeInBar_ = static_cast<std::int16_t>(timeInBar_ + PassedLength(cell, multipletState));
}

int TimeCursor::StepForward()
{
    const int o = cellOffset_;
    const LNK* c = Cell();
    if (c == nullptr || AtEnd())
        return 0;
    const bool leavingBarsRest = o == 0 && CellHasBarsRestEnd(c);
    const int oldTailJoin = TailJoinState();
    const int leftIndex = index_;
    Next();
    cellOffset_ = 0;
    const LNK* n = Cell();
    // One look at the new cell serves the multiplet state of both directions.
    const WalkKind kind = WalkKindOf(n);
    const int ms = MultipletStateOnStep(kind, MultipletState());
    SetField(kMultiplet, ms);
    CarryWalkForward(c, leftIndex, kind);
    if (leavingBarsRest)
        SetInBarsRest(false);
    if (CellHasBarsRestStart(n))
        SetInBarsRest(true);
    int result = CellDuration();
    if (o != 0) {
        result -= o;
    } else {
        // Rule 4 adds c's length only when the new state says c lay outside
        // a multiplet or ended one.
        const bool addTime = ms == 0 || ms == 1;
        PassCell(c, true, addTime, CellHasMultipletEnd(c) ? 2 : 0);
    }
    SetField(kTailJoin, TailJoinStateOnCell(n, oldTailJoin == 1 || oldTailJoin == 3));
    SetField(kPhrase, CellPhraseStateForward(n, PhraseState()));
    SetField(kHairpin, CellHairpinStateForward(n, HairpinState()));
    return result;
}

int TimeCursor::StepBack()
{
    const int o = cellOffset_;
    const LNK* c = Cell();
    if (c == nullptr)
        return 0;
    const bool leavingBarsRest = o == 0 && CellHasBarsRestStart(c);
    if (o == 0 && AtStart())
        return 0;
    int result;
    if (o <= 0) {
        result = CellDuration();
        const int leftTailJoin = TailJoinState();
        const bool leftMember = CellTailJoinMember(c) != nullptr;
        const int leftIndex = index_;
        if (!Prev())
            return 0;
        // Between two cells without a group member the state passes on
        // unchanged; only a member needs the seek back to the one before it
        // (so a long run of empty time is walked back in linear time).
        if (!leftMember && CellTailJoinMember(Cell()) == nullptr)
            SetField(kTailJoin, leftTailJoin);
        else
            SetField(kTailJoin, ItemCursor::TailJoinState());
        SetField(kMultiplet, MultipletStateStepBack(leftIndex));
    } else {
        result = o;
        cellOffset_ = 0;
    }
    const LNK* n = Cell();
    if (CellHasClefChange(n)) {
        const CLEF before = ClefBefore(true);
        if (before.code != kClefNone)
            SetClef(before);
    }
    if (CellHasShiftItem(n))
        SetField(kShift, ShiftValueBefore());
    if (CellHasCodaBarline(n))
        CodaContext(MoveBackward);
    if (leavingBarsRest)
        SetInBarsRest(false);
    if (CellHasBarsRestEnd(n))
        SetInBarsRest(true);
    const int ms = MultipletState();
    if (CellHasMainBarline(n))
        timeInBar_ = static_cast<std::int16_t>(TimeSinceBarline(MoveBackward));
    else if (ms == 2)
        timeInBar_ = static_cast<std::int16_t>(timeInBar_ - MultipletRealSpan(1));
    else if (ms == 0)
        timeInBar_ = static_cast<std::int16_t>(timeInBar_ - ::CellDuration(n));
    SetField(kPhrase, CellPhraseStateBack(n, PhraseState()));
    SetField(kHairpin, CellHairpinStateBack(n, HairpinState()));
    return result;
}

int TimeCursor::SetCellOffset(int len)
{
    const int o = cellOffset_;
    const LNK* c = Cell();
    if (c == nullptr)
        return 0;
    const int ms = MultipletState();
    if (o == 0 && len > 0) {
        PassCell(c, false, true, ms);
        if (CellHasBarsRestEnd(c))
            SetInBarsRest(false);
        const int phrase = PhraseState();
        SetField(kPhrase, phrase == 1 ? 4 : (phrase == 2 ? 0 : phrase));
        const int hairpin = HairpinState();
        SetField(kHairpin, hairpin == 1 ? 4 : (hairpin == 2 ? 0 : hairpin));
    } else if (o > 0 && len == 0) {
        timeInBar_ = static_cast<std::int16_t>(timeInBar_ - PassedLength(c, ms));
        if (CellHasMainBarline(c))
            timeInBar_ = static_cast<std::int16_t>(TimeSinceBarline(MoveBackward));
        if (CellHasCodaBarline(c))
            CodaContext(MoveBackward);
        if (CellHasClefChange(c))
            SetClef(ClefBefore(true));
        if (CellHasShiftItem(c))
            SetField(kShift, ShiftValueBefore());
        if (CellHasBarsRestEnd(c))
            SetInBarsRest(true);
        SetField(kPhrase, CellPhraseStateBack(c, PhraseState()));
        SetField(kHairpin, CellHairpinStateBack(c, HairpinState()));
    }
    cellOffset_ = static_cast<std::int16_t>(len);
    return len - o;
}

void TimeCursor::CodaContext(int direction)
{
    TimeCursor copy = *this;
    copy.Rewind();
    ItemCursor target = copy;
    if (direction == MoveForward) {
        target.MoveToFirstCodaMark();
        if (!(target.HasToCodaBarline() || target.HasCodaBarline()))
            return;
    } else if (!target.MoveToFirstCoda()) {
        target.SetToLast();
    }
    copy.MoveToIndex(target.Index());
    SetClef(copy.Clef());
    SetField(kShift, copy.ShiftValue());
}
