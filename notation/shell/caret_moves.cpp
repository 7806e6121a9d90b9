// Caret movement (keys and movement codes), block-selection bookkeeping and
// the mouse operations of the caret.
#include "notation/shell/caret.h"

#include "notation/cursor/move_flags.h"
#include "notation/score/score.h"
#include "notation/score/score_structure.h"
#include "notation/model/strand.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_ref.h"
#include "notation/model/item_tests.h"
#include "notation/render/score_drawer.h"
#include "platform/ui/virtual_keys.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr int kLeft = 1, kRight = 2, kHome = 3, kEnd = 4, kUp = 5, kDown = 6, kTab = 7;
constexpr int kCtrl = 16, kShift = 32, kCtrlShift = 48, kAlt = 64;

int CellHasNoteOrGhostRest(const LNK* cell)
{
    return CellHasNote(cell) || CellHasGhostRest(cell) ? 1 : 0;
}
} // namespace

int CaretMoveCode(unsigned key, unsigned modifiers)
{
    int base = 0;
    switch (key) {
    case VK_LEFT:
        base = kLeft;
        break;
    case VK_RIGHT:
        base = kRight;
        break;
    case VK_HOME:
        base = kHome;
        break;
    case VK_END:
        base = kEnd;
        break;
    case VK_UP:
        base = kUp;
        break;
    case VK_DOWN:
        base = kDown;
        break;
    case VK_TAB:
        base = kTab;
        break;
    default:
        return 0;
    }
    switch (modifiers) {
    case 0:
        return base;
    case 1:
        return base + kShift;
    case 2:
        return base == kTab ? 0 : base + kCtrl;
    case 3:
        return base == kTab ? 0 : base + kCtrlShift;
    case 4:
        return (base == kTab || base == kHome || base == kEnd) ? 0 : base + kAlt;
    default:
        return 0;
    }
}

int CR::KeyMove(unsigned key, unsigned modifiers, int count)
{
    if (GetScore() == nullptr)
        return 0;
    const int bar = BarCounter();
    CaretMove m;
    m.code = CaretMoveCode(key, modifiers);
    m.amount = count;
    m.single = (count >= -1 && count <= 1 && key != VK_TAB) ? 1 : 0;
    m.scroll = 1;
    Hide();
    ForceHidden();
    const int moved = Move(m);
    Show();
    if ((key == VK_END || key == VK_HOME || key == VK_LEFT || key == VK_RIGHT) && BarCounter() != bar
        && ownerView_ != nullptr)
        ownerView_->CaretBreakUndoMerge();
    return moved == count ? 1 : 0;
}

int CR::Move(const CaretMove& request)
{
    if (request.code == 0 || GetScore() == nullptr)
        return 0;
    Hide();
    const int result = Dispatch(request);
    // After every move, also one that failed, the next note entered starts
    // from the pitch at the caret as the bar has it so far.
    GiveEntryPitch(true);
    if (request.scroll != 0)
        ScrollIntoView();
    Show();
    return result;
}

void CR::CancelBlock(bool before, bool moved)
{
    if (before && moved && BlockSelected())
        ToggleBlock(0);
}

int CR::Extend(int direction, int timeBefore)
{
    if (TimePosition() == timeBefore)
        return 0;
    if (BlockSelected())
        return ExtendBlock();
    return StartBlock(direction, timeBefore);
}

int CR::Dispatch(const CaretMove& m)
{
    const bool blockBefore = BlockSelected();
    const int t = TimePosition();
    const auto refresh = [this] {
        if (HighlightsItems())
            Recompute(true);
    };
    switch (m.code) {
    case kLeft:
        return LeftMove(m);
    case kRight:
        return RightMove(m);
    case kHome:
    case kHome + kShift:
        SeekLineBreak(MoveBackward | MoveStepFirst);
        if (TestCell(CellHasBarline))
            MoveByTime(1, 0);
        if (m.code == kHome) {
            EnterFirstPlaceholder();
            CancelBlock(blockBefore, TimePosition() != t);
            refresh();
        } else {
            Extend(BLOC::kMovesStart, t);
        }
        return m.amount;
    case kEnd:
    case kEnd + kShift:
        SeekLineBreak(MoveForward | MoveInclusive);
        HighlightBarline();
        if (m.code == kEnd) {
            SettleOnPlaceholder();
            CancelBlock(blockBefore, TimePosition() != t);
        } else
            Extend(BLOC::kMovesEnd, t);
        return m.amount;
    case kUp:
        return VerticalMove(m.amount);
    case kDown:
        return VerticalMove(-m.amount);
    case kTab:
    case kTab + kShift:
        Seek(CellHasNoteOrGhostRest, (m.code == kTab ? MoveForward : MoveBackward) | MoveStepFirst);
        CancelBlock(blockBefore, true);
        refresh();
        return m.amount;
    case kLeft + kCtrl:
    case kRight + kCtrl:
    case kLeft + kCtrlShift:
    case kRight + kCtrlShift: {
        const bool back = (m.code & 0xF) == kLeft;
        const int moved
            = SeekClass((back ? MoveBackward : MoveForward) | MoveStepFirst | MoveStopMainBarline);
        HighlightBarline();
        if (m.code < kCtrlShift) {
            CancelBlock(blockBefore, moved != 0);
            return moved != 0 ? m.amount : 0;
        }
        Extend(back ? BLOC::kMovesStart : BLOC::kMovesEnd, t);
        return m.amount;
    }
    case kHome + kCtrl:
    case kHome + kCtrlShift:
        MoveToStart(CurrentStrand());
        if (m.code == kHome + kCtrl) {
            EnterFirstPlaceholder();
            CancelBlock(blockBefore, TimePosition() != t);
            refresh();
        } else {
            Extend(BLOC::kMovesStart, t);
        }
        return m.amount;
    case kEnd + kCtrl:
    case kEnd + kCtrlShift:
        MoveToEnd(0);
        if (m.code == kEnd + kCtrl) {
            SettleOnPlaceholder();
            CancelBlock(blockBefore, TimePosition() != t);
            refresh();
        } else {
            Extend(BLOC::kMovesEnd, t);
        }
        return m.amount;
    case kUp + kCtrl:
        return StrandMove(-1, ownerView_ != nullptr && ownerView_->CaretEditorOpen());
    case kDown + kCtrl:
        return StrandMove(1, ownerView_ != nullptr && ownerView_->CaretEditorOpen());
    case kUp + kCtrlShift:
        return StrandMove(-1, true);
    case kDown + kCtrlShift:
        return StrandMove(1, true);
    case kLeft + kShift:
    case kRight + kShift: {
        // A block takes whole notes: each press moves its moving end past
        // the next cell that holds a note, rest or chord symbol, over the
        // cells between (bar lines, clefs, the opening signatures).
        const bool back = m.code == kLeft + kShift;
        int moved = 0;
        for (int n = 0; n < std::max(m.amount, 1); ++n) {
            bool passedTimed = false;
            for (int guard = 0; guard < 64 && !passedTimed; ++guard) {
                if (back ? (AtStartOfPart() && CellOffset() == 0) : AtEndOfPart())
                    break;
                const LNK* passed = back && CellOffset() == 0 ? StrandPrevCell(CurrentStrand()) : Cell();
                const int span = back ? (CellOffset() > 0 ? CellOffset() : CellDuration()) : TimeToNextCell();
                const int index = CellIndex();
                if (span == 0) {
                    if (back)
                        StepBack(0);
                    else
                        StepForward(0);
                    if (CellIndex() == index)
                        break;
                    continue;
                }
                const int step = back ? -MoveByTime(-span, 0) : MoveByTime(span, 0);
                if (step == 0)
                    break;
                moved += step;
                passedTimed = passed != nullptr && CellHasTimedItem(passed) != 0;
            }
        }
        Extend(back ? BLOC::kMovesStart : BLOC::kMovesEnd, t);
        // The presses made (a key that moved nothing beeps).
        return moved != 0 ? m.amount : 0;
    }
    case kUp + kShift:
    case kDown + kShift:
        if (ownerView_ != nullptr)
            ownerView_->CaretOptionalWarning(12010);
        return 0;
    case kUp + kAlt:
    case kDown + kAlt: {
        const int moved = MoveStep(m.code == kUp + kAlt ? m.amount : -m.amount);
        if (moved != 0 && ownerView_ != nullptr && (BlockSelected() || IsPlainInsertionPoint()))
            ownerView_->CaretPullPitch(moved);
        return std::abs(moved);
    }
    case kLeft + kAlt:
    case kRight + kAlt:
        // The pulls act only at a plain insertion point; elsewhere they do
        // nothing and, as no failure, do not beep.
        if (BlockSelected() || !IsPlainInsertionPoint() || ownerView_ == nullptr)
            return m.amount;
        return ownerView_->CaretPull(m.code == kLeft + kAlt ? -m.amount : m.amount);
    default:
        return 0;
    }
}

void CR::SettleOnPlaceholder()
{
    // A stave whose music ends before the other staves' holds placeholder
    // (hidden whole-bar) rests up to the end of the part: the end of its
    // music is the first of them, where its next note is entered, not past
    // them. When the placeholders run on to the end of the part the caret
    // goes there from any later line (the stave has nothing more to show);
    // a gap of placeholders before later music counts only on the caret's
    // own line.
    const Score* score = GetScore();
    const int strand = CurrentStrand();
    if (score == nullptr || strand < 0 || strand >= score->PartCount())
        return;
    const Strand& cells = score->StrandAt(strand);
    int first = -1;
    for (int i = std::min(CellIndex(), cells.Count() - 1); i > 0; --i) {
        const LNK* cell = &cells.CellAt(i);
        if (CellHasGhostRest(cell)) {
            first = i;
            continue;
        }
        if (CellHasStartOfPart(cell) || CellHasNoteOrRest(cell))
            break;
    }
    if (first < 0 || first == CellIndex())
        return;
    bool trailing = true;
    for (int i = first; i < cells.Count() && trailing; ++i) {
        const LNK* cell = &cells.CellAt(i);
        trailing = !CellHasNoteOrRest(cell) || CellHasGhostRest(cell);
    }
    const int line = LineCounter();
    const CaretPosition end = SavedPosition();
    CaretPosition at = end;
    at.strand = strand;
    at.cell = first;
    at.offset = 0;
    GoTo(at);
    if (!trailing && LineCounter() != line)
        GoTo(end); // the gap began on an earlier line: this line's end stays
}

void CR::EnterFirstPlaceholder()
{
    // The start of a part lies before its clef and signatures, where nothing
    // is entered: in a stave that holds only placeholders the first of them
    // is where its music begins.
    const Score* score = GetScore();
    const int strand = CurrentStrand();
    if (score == nullptr || strand < 0 || strand >= score->PartCount() || CellIndex() != 0 || CellOffset() != 0)
        return;
    const Strand& cells = score->StrandAt(strand);
    for (int i = 1; i < cells.Count(); ++i) {
        const LNK* cell = &cells.CellAt(i);
        if (CellHasGhostRest(cell)) {
            CaretPosition at = SavedPosition();
            at.cell = i;
            at.offset = 0;
            GoTo(at);
            return;
        }
        if (CellHasNoteOrRest(cell) || CellHasEndOfPart(cell))
            return;
    }
}

namespace {
// The one stop a key move makes inside a cell: the middle of the span of a
// cell with a timed item (a note, rest or chord symbol), between it and the
// next cell; 0 for none (other cells, and spans too short to stop in).
int CaretStopInSpan(const LNK* cell, int span)
{
    return cell != nullptr && span >= 2 && CellHasTimedItem(cell) != 0 ? span / 2 : 0;
}
} // namespace

int CR::LeftMove(const CaretMove& m)
{
    if (m.amount <= 0)
        return 0;
    const bool blockBefore = BlockSelected();
    // A one-cell step only where the cell before the caret takes no space (a
    // bar line, a clef, marks at one time): else the caret moves back by
    // time and can stop in the gap after a note, between two notes.
    const bool single
        = m.single != 0 && !blockBefore && CellOffset() == 0 && !AtStartOfPart() && CellDuration() == 0;
    if (m.amount < 2 && !blockBefore && HighlightsItems() && IsPlainInsertionPoint() && ColumnStep(1))
        return m.amount;
    int result = 0;
    if (m.amount < 2 && single) {
        const int index = CellIndex();
        StepBack(0);
        result = CellIndex() != index ? m.amount : 0;
    } else if (m.amount < 2) {
        // One key press goes back to the previous stop: a cell's start or
        // the middle of a timed cell's span (the space grid is finer than a
        // press: a crotchet spans some thirty units).
        int back = CellOffset();
        if (back == 0) {
            const LNK* before = StrandPrevCell(CurrentStrand());
            const int span = CellDuration();
            const int stop = CaretStopInSpan(before, span);
            back = stop > 0 ? span - stop : span;
        } else {
            const int stop = CaretStopInSpan(Cell(), NextCellDuration());
            if (CellOffset() > stop && stop > 0)
                back = CellOffset() - stop;
        }
        result = -MoveByTime(-back, 0) != 0 ? m.amount : 0;
    } else {
        result = -MoveByTime(-m.amount, 0);
    }
    CancelBlock(blockBefore, true);
    if (HighlightsItems())
        EnterCellColumn(true);
    return result;
}

int CR::RightMove(const CaretMove& m)
{
    if (m.amount <= 0)
        return 0;
    const bool blockBefore = BlockSelected();
    const bool single = m.single != 0 && !blockBefore && !AtEndOfPart()
        && ((CellOffset() == 0 && NextCellDuration() == 0) || TimeToNextCell() == 0);
    if (m.amount < 2 && !blockBefore && HighlightsItems() && IsPlainInsertionPoint() && ColumnStep(2))
        return m.amount;
    int result = 0;
    if (AtEndOfPart()) {
        // Moving on past the end of the part adds the missing time as space.
        if (!blockBefore && ownerView_ != nullptr)
            result = ownerView_->CaretInsertSpace(m.amount);
    } else if (m.amount < 2 && single) {
        const int index = CellIndex();
        StepForward(0);
        result = CellIndex() != index ? m.amount : 0;
    } else if (m.amount < 2) {
        // On to the next stop: the middle of this timed cell's span, else
        // the next cell (stopping at the first cell reached, a bar line too).
        const int stop = CaretStopInSpan(Cell(), NextCellDuration());
        const int ahead = CellOffset() < stop ? stop - CellOffset() : TimeToNextCell();
        result = MoveByTimeStopEarly(ahead, 0) != 0 ? m.amount : 0;
    } else {
        result = MoveByTimeStopEarly(m.amount, 0);
        // Moving on past the end of the part adds the missing time as space.
        if (result < m.amount && AtEndOfPart() && !blockBefore && ownerView_ != nullptr)
            result += ownerView_->CaretInsertSpace(m.amount - result);
    }
    CancelBlock(blockBefore, true);
    if (HighlightsItems())
        EnterCellColumn(false);
    return result;
}

void CR::HighlightBarline()
{
    if (GetScore() == nullptr || Cell() == nullptr)
        return;
    ItemRef ref(Cell());
    if (ref.StepToBarline()) {
        const int index = IndexOfItem(ref.Node());
        if (index >= 0)
            itemIndex_ = index;
    }
}

void CR::GiveEntryPitch(bool barAccidentals)
{
    if (ownerView_ == nullptr || GetScore() == nullptr)
        return;
    NOTE pitch = PitchedNoteAt(stepOffset_, MoveForward);
    if (!barAccidentals)
        ItemSetAccidental(&pitch, 0);
    ownerView_->CaretEntryPitch(pitch);
}

bool CR::ColumnStep(int direction)
{
    ItemHandle handle;
    if (!HandleAtIndex(handle) || !handle.MoveInChord(direction))
        return false;
    const int index = IndexOfItem(handle.ref.Node());
    if (index < 0 || index == itemIndex_)
        return false;
    itemIndex_ = index;
    return true;
}

void CR::EnterCellColumn(bool fromRight)
{
    ItemHandle handle;
    if (GetScore() != nullptr && Cell() != nullptr) {
        handle = MakeState();
        if (handle.ref.IsValid()) {
            if (fromRight)
                handle.ref.ToRightmost();
            else
                handle.ref.ToLeftmost();
            const int index = IndexOfItem(handle.ref.Node());
            if (index >= 0)
                itemIndex_ = index;
        }
    }
    Recompute(true);
}

bool CR::SameStepStep(int n)
{
    if ((n != 1 && n != -1) || !HighlightsItems() || !IsPlainInsertionPoint())
        return false;
    const int count = ItemCount();
    if (itemIndex_ < 0 || itemIndex_ >= count || StaveStepAt(itemIndex_) != stepOffset_)
        return false;
    // Upwards walks towards the head of the chain, downwards away from it.
    for (int i = itemIndex_ - n; i >= 0 && i < count; i -= n) {
        ItemHandle handle = MakeState();
        if (!ItemRefToIndex(handle.ref, i) || ItemIsAccentLyricOrZombie(&handle.ref.Node()->item.word) != 0)
            continue;
        if (handle.StaveStep() == stepOffset_) {
            itemIndex_ = i;
            return true;
        }
    }
    return false;
}

int CR::VerticalMove(int n)
{
    if (n == 0)
        return 0;
    const int index = itemIndex_;
    if (SameStepStep(n))
        return std::abs(n);
    const int moved = MoveStep(n);
    Recompute(true);
    if (moved != 0)
        return std::abs(moved);
    return itemIndex_ != index ? std::abs(n) : 0;
}

int CR::StrandMove(int direction, bool editorFlag)
{
    if (!BlockSelected() && editorFlag) {
        // Lyric-line navigation: onto the neighbouring strand or lyric line.
        int strand = -1;
        int line = -1;
        const bool found = direction > 0 ? LyricLineBelow(&strand, &line) : LyricLineAbove(&strand, &line);
        if (!found)
            return 0;
        const bool changed = strand != CurrentStrand();
        SelectStrand(strand);
        if (line >= 0 && ownerView_ != nullptr)
            ownerView_->CaretEditLyricLine(line);
        if (changed && ownerView_ != nullptr)
            ownerView_->CaretInvalidate(nullptr);
        if (HighlightsItems())
            Recompute(true);
        return 1;
    }
    const int target = CurrentStrand() + direction;
    if (target < 0 || target >= StrandCount())
        return 0;
    BLOC* selection = Selection();
    const bool restart = BlockSelected() && selection != nullptr
        && (selection->Flags() & (BLOC::kScopeStrand | BLOC::kScopeStave)) != 0;
    if (restart)
        EndBlock();
    SelectStrand(target);
    if (BlockSelected() && selection != nullptr) {
        selection->SelectStrand(target);
        MoveToSelection();
    }
    if (restart)
        RestartBlock();
    if (ownerView_ != nullptr)
        ownerView_->CaretInvalidate(nullptr);
    if (HighlightsItems())
        Recompute(true);
    return 1;
}

// ---- Block selection -----------------------------------------------------------------------

int CR::BeginBlock(std::uint32_t flags)
{
    BLOC* s = Selection();
    if (s == nullptr || BlockSelected())
        return 0;
    s->SetFlags(BLOC::kChangedAll | BLOC::kBlockSelected);
    s->ClearFlags(BLOC::kMovesEnd | BLOC::kMovesStart);
    s->SetFlags((flags & BLOC::kMovesStart) != 0 ? BLOC::kMovesStart : BLOC::kMovesEnd);
    if ((flags & (BLOC::kScopeStrand | BLOC::kScopeStave)) != 0)
        s->ScopeCurrentStrandOnly();
    else
        s->ScopeAllStrands();
    s->SetFlags(BLOC::kHighlightWanted);
    if ((s->Flags() & BLOC::kHighlightDrawn) == 0) {
        s->SetFlags(BLOC::kHighlightDrawn);
        ownerView_->CaretInvalidate(nullptr);
    }
    return 1;
}

int CR::EndBlock()
{
    BLOC* s = Selection();
    if (s == nullptr || !BlockSelected())
        return 0;
    s->SetFlags(BLOC::kChangedAll);
    s->ClearFlags(BLOC::kBlockSelected | BLOC::kHighlightWanted);
    if ((s->Flags() & BLOC::kHighlightDrawn) != 0) {
        s->ClearFlags(BLOC::kHighlightDrawn);
        ownerView_->CaretInvalidate(nullptr);
    }
    return 1;
}

int CR::ToggleBlock(std::uint32_t flags)
{
    if (BlockSelected())
        return EndBlock();
    flags &= ~static_cast<std::uint32_t>(BLOC::kScopeStrand | BLOC::kScopeStave);
    if (ownerView_ != nullptr && ownerView_->CaretOneStrandBlocks())
        flags |= BLOC::kScopeStave;
    return BeginBlock(flags);
}

int CR::RestartBlock()
{
    BLOC* s = Selection();
    return s != nullptr ? BeginBlock(s->Flags() & 0x6C00u) : 0;
}

int CR::StartBlock(int direction, int t)
{
    BLOC* s = Selection();
    if (s == nullptr || BlockSelected())
        return 0;
    s->Start() = *this;
    s->End() = *this;
    s->WorkingToEnd() = *this;
    if (t >= 0) {
        if ((direction & BLOC::kMovesStart) != 0 && t >= TimePosition())
            s->End().MoveToTime(t, 0);
        else if ((direction & BLOC::kMovesEnd) != 0 && TimePosition() >= t)
            s->Start().MoveToTime(t, 0);
    }
    ToggleBlock(static_cast<std::uint32_t>(direction));
    return 1;
}

int CR::ExtendBlock()
{
    BLOC* s = Selection();
    if (s == nullptr)
        return 0;
    const std::uint32_t f = s->Flags();
    if ((f & BLOC::kMovesStart) != 0) {
        if (TimePosition() > s->End().TimePosition()) {
            // The caret passed the end: it becomes the end of a new block.
            const int oldEnd = s->End().TimePosition();
            EndBlock();
            s->Start() = *this;
            s->Start().MoveToTime(oldEnd, 0);
            s->End() = *this;
            BeginBlock(BLOC::kMovesEnd | (f & 0x6000u));
        } else {
            s->Start() = *this;
        }
    } else if ((f & BLOC::kMovesEnd) != 0) {
        if (TimePosition() < s->Start().TimePosition()) {
            const int oldStart = s->Start().TimePosition();
            EndBlock();
            s->End() = *this;
            s->End().MoveToTime(oldStart, 0);
            s->Start() = *this;
            BeginBlock(BLOC::kMovesStart | (f & 0x6000u));
        } else {
            s->End() = *this;
        }
    } else {
        s->SetFlags(BLOC::kChangedAll);
        return 0;
    }
    s->SetFlags(BLOC::kChangedAll);
    if (ownerView_ != nullptr)
        ownerView_->CaretInvalidate(nullptr);
    return 1;
}

// ---- Mouse ---------------------------------------------------------------------------------

int CR::ButtonDown()
{
    if (BlockSelected())
        EndBlock();
    Hide();
    pressBar_ = GetScore() != nullptr ? BarCounter() : -1;
    return 1;
}

int CR::ButtonUp(CPoint point, const CRect& drag, int* outItem)
{
    int item = -1;
    int result = 1;
    CScoreDrawer* drawer = ownerView_ != nullptr ? ownerView_->CaretDrawer() : nullptr;
    if (drawer != nullptr && GetScore() != nullptr) {
        const PageMetrics& m = drawer->Metrics();
        const bool isDrag = drag.Width() > m.UnitX() && drag.Height() > 2 * m.UnitY();
        if (isDrag) {
            const BLOC* s = Selection();
            if (BarCounter() != pressBar_
                || (s != nullptr
                    && (s->Start().BarCounter() != pressBar_ || s->End().BarCounter() != pressBar_)))
                ownerView_->CaretBreakUndoMerge();
            ownerView_->CaretInvalidate(nullptr);
        } else {
            POINT p = point;
            drawer->DeviceToLogical(&p, 1);
            const int zone = drawer->PageZoneAt(p.x, p.y);
            if ((zone & 0xF0F) == 0x302) {
                const int bar = BarCounter();
                result = MoveToPoint(p.x, p.y, true, &item);
                if (BarCounter() != bar)
                    ownerView_->CaretBreakUndoMerge();
            }
        }
    }
    pressBar_ = -1;
    Show();
    if (outItem != nullptr)
        *outItem = item;
    return result;
}

int CR::MoveToPoint(int x, int y, bool scroll, int* outItem)
{
    CScoreDrawer* drawer = ownerView_ != nullptr ? ownerView_->CaretDrawer() : nullptr;
    if (drawer == nullptr || GetScore() == nullptr)
        return 0;
    CScoreDrawer::PointTarget hit;
    if (!drawer->PointToPosition(x, y, hit))
        return 0;
    Hide();
    // From the start of the strand: the hit's time is a layout position of
    // the score as it is now, which an edit may have moved under the caret.
    Rewind();
    MoveToTime(hit.position, 0);
    while (LineCounter() > hit.line) {
        const int line = LineCounter();
        SeekLineBreak(MoveBackward | MoveStepFirst);
        if (LineCounter() == line)
            break;
    }
    if (hit.stave != StaveIndex()) {
        const int strand = drawer->Metrics().FirstPartOfStave(hit.stave);
        if (strand >= 0)
            SelectStrand(strand);
        ownerView_->CaretInvalidate(nullptr);
    }
    // A point in the room of a cell without time (a bar line, a clef, a
    // signature) lies before the note or rest that follows it: the caret goes
    // onto that note or rest instead of stopping in the room, where after a
    // bar line it still counts to the bar before. (The hit's time is rounded
    // down, so a click on the first note of a bar lands there, whichever
    // strand the caret came from.)
    if (CellOffset() > 0 && !CellHasTimedItem(Cell()) && !AtEndOfPart() && !CurrentTimeCursor().AtEnd()) {
        STATE next = *this;
        const int index = next.CellIndex();
        next.StepForward(MoveCurrentStrandOnly);
        if (next.CellIndex() != index && CellHasNoteOrRest(next.Cell()))
            MoveByTimeStopEarly(TimeToNextCell(), 0);
    }
    SetStep(hit.step);
    if (HighlightsItems())
        Recompute(true);
    Show();
    if (scroll)
        ScrollIntoView();
    // The lyric line under the point, when there is one.
    if (outItem != nullptr)
        *outItem = drawer->LyricLineAtTarget(hit);
    return 1;
}

int CR::Drag(CPoint press, CPoint current)
{
    CScoreDrawer* drawer = ownerView_ != nullptr ? ownerView_->CaretDrawer() : nullptr;
    BLOC* selection = Selection();
    if (drawer == nullptr || GetScore() == nullptr || selection == nullptr)
        return 0;
    POINT corners[2] = { { press.x, press.y }, { current.x, current.y } };
    drawer->DeviceToLogical(corners, 2);
    const POINT& moving = corners[1];
    if (BlockSelected()) {
        CScoreDrawer::PointTarget hit;
        if (drawer->PointToCaretTarget(MoveBackward, moving.x, moving.y, hit) && hit.position != TimePosition()) {
            Hide();
            MoveToTime(hit.position, 0);
            ExtendBlock();
            Show();
        }
        return 1;
    }
    const PageMetrics& m = drawer->Metrics();
    const int left = std::min(corners[0].x, corners[1].x);
    const int right = std::max(corners[0].x, corners[1].x);
    const int top = std::min(corners[0].y, corners[1].y);
    const int bottom = std::max(corners[0].y, corners[1].y);
    if (!(right - left > m.UnitX() || bottom - top > 2 * m.UnitY()))
        return 0;
    CScoreDrawer::PointTarget first;
    CScoreDrawer::PointTarget last;
    if (!drawer->PointToCaretTarget(MoveForward, left, top, first)
        || !drawer->PointToCaretTarget(MoveBackward, right, bottom, last) || last.position < first.position)
        return 0;
    // The block runs backwards when the moving corner is the top-left one.
    const bool backward = (first.line < last.line && moving.y == top)
        || (first.line == last.line && moving.x == left);
    const CScoreDrawer::PointTarget& at = backward ? first : last;
    const CScoreDrawer::PointTarget& other = backward ? last : first;
    // Blocks in one strand (F9): the block stays on the stave where the drag
    // began, whichever stave the mouse ends on.
    const bool onePart = ownerView_->CaretOneStrandBlocks();
    int stave = at.stave;
    if (onePart) {
        CScoreDrawer::PointTarget pressed;
        if (drawer->PointToCaretTarget(MoveForward, corners[0].x, corners[0].y, pressed) && pressed.stave >= 0)
            stave = pressed.stave;
    }
    Hide();
    if (stave != StaveIndex()) {
        const int strand = m.FirstPartOfStave(stave);
        if (strand >= 0)
            SelectStrand(strand);
    }
    MoveToTime(at.position, 0);
    selection->SetAllCursors(*this);
    STATE& fixed = backward ? selection->End() : selection->Start();
    fixed.MoveToTime(other.position, 0);
    BeginBlock((backward ? 0x800u : 0u) | (onePart ? BLOC::kScopeStave : 0u));
    // Blocks in all strands: the block takes in the staves the drag covers,
    // one stave when both corners lie on it (its one strand, or every strand
    // of a stave that holds several), else every stave. Select all staves
    // (F9) widens it.
    if (!onePart && first.stave == last.stave && first.stave >= 0) {
        if (GetScore()->Structure().StaveStrandCount(first.stave) > 1)
            selection->ScopeCurrentStave();
        else
            selection->ScopeCurrentStrandOnly();
    }
    Show();
    return 1;
}
