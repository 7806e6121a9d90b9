// The caret object: binding, showing and hiding, position, vertical step,
// item index and highlight mode, strand selection.
#include "notation/shell/caret.h"

#include "notation/score/score.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/pitch.h"
#include "notation/cursor/draw_position.h"
#include "notation/render/score_drawer.h"

#include <algorithm>
#include <cstdlib>

// Keeps a score cursor in step with the caret a view displays. Attach takes the score from the
// view's drawer and puts the cursor at its start; position, step and highlight changes then run
// between Hide and Show. These share one signed count, and CarryOut turns its changes into
// drawing, so nested brackets draw once. When the count reaches 1, CarryOut first calls Recompute,
// which fits the highlighted item to the cell and vertical step now in force. CaretPoint derives
// the screen place from the same cursor and step.
VSTATE::VSTATE(CaretHost* view)
    : STATE(nullptr, 0)
    , ownerView_(view)
{
}

// The cursor has no score yet, so this in effect sets just the highlight flag; Attach does the
// binding. The Hide and Show inside SetHighlightItems cancel out and leave the count at 0.
CR::CR(CaretHost* view)
    : VSTATE(view)
{
    CScoreDrawer* drawer = view != nullptr ? view->CaretDrawer() : nullptr;
    if (drawer != nullptr && drawer->Metrics().Score() != nullptr)
        SetHighlightItems();
}

BLOC* CR::Selection() const
{
    return ownerView_ != nullptr ? &ownerView_->CaretSelection() : nullptr;
}

void CR::Attach(CaretHost* view, bool keepCount)
{
    itemIndex_ = 0;
    displayFlags_ = 0;
    if (!keepCount)
        showCount_ = 0;
    ownerView_ = view;
    caretSize_ = CSize();
    stepOffset_ = 0;
    pressBar_ = -1;
    CScoreDrawer* drawer = view != nullptr ? view->CaretDrawer() : nullptr;
    const ScoreLayout* layout = drawer != nullptr ? drawer->Metrics().Score() : nullptr;
    ::Score* score = layout != nullptr ? layout->AsScore() : nullptr;
    if (score == nullptr)
        return;
    // Assigns the cursor part alone, so the view, show count and caret size set above survive.
    static_cast<STATE&>(*this) = STATE(score, 0);
    MakeSystemCaret();
    // SelectStrand also tells the view, so ownerView_ must be set by now.
    SelectStrand(0);
    MoveToStart(0);
    stepOffset_ = 0;
    view->CaretSelection().ClearFlags(0xFFFFu);
    SetHighlightItems();
}

void CR::MakeSystemCaret()
{
    CScoreDrawer* drawer = ownerView_ != nullptr ? ownerView_->CaretDrawer() : nullptr;
    if (drawer == nullptr)
        return;
    const CSize f = drawer->Metrics().ScaleFactors();
    // With factors 5 and 5 the caret is 8 wide and 19 high. Factors too small for a positive size
    // leave caretSize_ as it was; after Attach that is zero, which keeps CarryOut from showing a
    // system caret.
    const int w = 2 * f.cx - 2;
    const int h = 4 * f.cy - 1;
    if (w > 0 && h > 0)
        caretSize_ = CSize(w, h);
}

// ---- Showing and hiding -----------------------------------------------------------

void CR::CarryOut(bool show, bool force)
{
    if (ownerView_ == nullptr)
        return;
    const bool focus = ownerView_->CaretHasFocus();
    const bool playing = ownerView_->CaretPlaying();
    // Playing suppresses the system caret even when forced, while the marker below is still
    // handled.
    const bool systemCaret = (force || focus) && !playing;
    const bool draw = force || focus;
    if (show) {
        // Choose the item before drawing, since the bracketed change may have moved the caret to
        // another cell or step.
        if (showCount_ == 1)
            Recompute(true);
        if (systemCaret && showCount_ > 0) {
            CScoreDrawer* drawer = ownerView_->CaretDrawer();
            if (drawer != nullptr && caretSize_.cx > 0) {
                CPoint p = CaretPoint();
                // Centres the caret on one horizontal unit: with width 8 and unit 4 it starts 2 to
                // the left of the point.
                p.x -= (caretSize_.cx - drawer->Metrics().UnitX()) / 2;
                p.y -= caretSize_.cy / 2;
                ownerView_->SystemCaretShow(drawer->LogicalPointToDevice(p), caretSize_);
            }
        }
    } else if (systemCaret) {
        ownerView_->SystemCaretHide();
    }
    // The marker changes just on the steps 0 to 1 and 1 to 0. From 1, two nested Hides give 0
    // (removed) and -1 (nothing); two Shows give 0 (nothing) and 1 (drawn).
    if ((draw || playing) && showCount_ == (show ? 1 : 0)) {
        // Nothing is marked away from a plain insertion point unless playing.
        if (IsPlainInsertionPoint() || playing) {
            int mode = show ? 1 : 3;
            // While the text editor is open, showing the caret removes the marker instead of
            // drawing it.
            if (show && ownerView_->CaretEditorOpen())
                mode = 3;
            ownerView_->DrawCaretMarker(mode);
        }
    }
}

int CR::Hide(bool force)
{
    --showCount_;
    CarryOut(false, force);
    return 0;
}

int CR::Show()
{
    ++showCount_;
    CarryOut(true, false);
    return 0;
}

int CR::ShowFocused()
{
    ++showCount_;
    CarryOut(true, true);
    return 0;
}

// KeyMove calls this after its Hide, so that piled-up Shows cannot keep its last Show from
// redrawing: 3 goes to 2, is forced to 0, and ends at 1. A negative count stays as it is.
void CR::ForceHidden()
{
    showCount_ = std::min(showCount_, 0);
}

// ---- Position -----------------------------------------------------------------------

CaretPosition CR::SavedPosition() const
{
    if (GetScore() == nullptr)
        return CaretPosition { 0, 0, 0, stepOffset_ };
    const CursorPosition p = Position();
    return CaretPosition { p.strand, p.cellIndex, p.cellOffset, stepOffset_ };
}

void CR::GoTo(const CaretPosition& position)
{
    Hide();
    if (GetScore() != nullptr) {
        STATE::GoTo(CursorPosition { position.strand, position.cell, position.offset });
        // The step comes after the move because its limit depends on the stave the cursor is now
        // on.
        SetStep(position.stepOffset);
    }
    Show();
}

// GoTo is balanced, so the extra Show raises the count by one. It closes the Hide that
// HideSaveAndRewind leaves open.
void CR::MoveTo(const CaretPosition& position)
{
    GoTo(position);
    Show();
}

// The caller owes one Show for this Hide; MoveTo with the returned position supplies it.
CaretPosition CR::HideSaveAndRewind()
{
    Hide();
    const CaretPosition saved = SavedPosition();
    if (GetScore() != nullptr)
        MoveToStart(CurrentStrand());
    return saved;
}

void CR::RewindKeepTime(bool scroll)
{
    if (GetScore() == nullptr)
        return;
    // Read the time first, as the rewind loses it.
    const int t = TimePosition();
    Hide();
    MoveToStart(CurrentStrand());
    MoveToTime(t, 0);
    Show();
    if (scroll)
        ScrollIntoView();
}

// Jumps to the end of the block that moves, the end flag being tested first. Gives the signed
// change in time, 0 when neither flag is set.
int CR::MoveToSelection()
{
    BLOC* selection = Selection();
    if (selection == nullptr || GetScore() == nullptr)
        return 0;
    const int before = TimePosition();
    if ((selection->Flags() & BLOC::kMovesEnd) != 0) {
        Hide();
        static_cast<STATE&>(*this) = selection->End();
        Show();
    } else if ((selection->Flags() & BLOC::kMovesStart) != 0) {
        Hide();
        static_cast<STATE&>(*this) = selection->Start();
        Show();
    }
    return TimePosition() - before;
}

CPoint CR::CaretPoint()
{
    CScoreDrawer* drawer = ownerView_ != nullptr ? ownerView_->CaretDrawer() : nullptr;
    if (drawer == nullptr || GetScore() == nullptr)
        return CPoint();
    const CPoint centre = drawer->StaveCentrePoint(LineCounter(), StaveIndex());
    DrawPosition p { centre.x, centre.y, 0 };
    p = drawer->CursorItemPosition(*this, p);
    return drawer->StepUp(stepOffset_, p.x, p.y);
}

bool CR::ScrollIntoView()
{
    CScoreDrawer* drawer = ownerView_ != nullptr ? ownerView_->CaretDrawer() : nullptr;
    if (drawer == nullptr)
        return false;
    const CPoint p = CaretPoint();
    return ownerView_->CaretScrollIntoView(drawer->JustifyPoint(p.x, p.y));
}

// The first bar counts as 0 with a lead-in and as 1 without.
int CR::ShownBarNumber() const
{
    CScoreDrawer* drawer = ownerView_ != nullptr ? ownerView_->CaretDrawer() : nullptr;
    const bool leadIn = drawer != nullptr && drawer->LeadInTime() != 0;
    return BarCounter() + (leadIn ? 0 : 1);
}

// ---- Vertical step --------------------------------------------------------------------

int CR::StepLimit() const
{
    CScoreDrawer* drawer = ownerView_ != nullptr ? ownerView_->CaretDrawer() : nullptr;
    if (drawer == nullptr)
        return 0;
    const PageMetrics& m = drawer->Metrics();
    const int unit = std::max(1, m.UnitY());
    // The half-extent counts in vertical units; a stave step is one unit.
    return m.StaveHalfExtent(StaveIndex()) / unit;
}

int CR::SetStep(int s)
{
    // Step 0 needs no limit. Without a drawer the limit is 0, so other steps become 0 too.
    if (s != 0) {
        const int limit = StepLimit();
        s = std::clamp(s, -limit, limit);
    }
    const bool focus = ownerView_ != nullptr && ownerView_->CaretHasFocus();
    if (focus)
        ownerView_->SystemCaretHide();
    stepOffset_ = s;
    // Shows the caret again at its new height without touching the count; inside a Hide bracket
    // this is usually left to the closing Show.
    if (focus && showCount_ > 0)
        CarryOut(true, false);
    return stepOffset_;
}

// Gives the steps really made: from 9 with a limit of 10, a move of 3 gives 1.
int CR::MoveStep(int d)
{
    const int before = stepOffset_;
    SetStep(stepOffset_ + d);
    // A move by whole octaves keeps the entry note's letter and accidental.
    if (d % 7 != 0)
        GiveEntryPitch(false);
    return stepOffset_ - before;
}

int CR::SetStepAndRefresh(int s)
{
    Hide();
    SetStep(s);
    Recompute(true);
    Show();
    return stepOffset_;
}

// ---- Item index -------------------------------------------------------------------------

int CR::ItemCount() const
{
    if (GetScore() == nullptr)
        return 0;
    int n = 0;
    for (const CPT* p = Cell(); p != nullptr; p = p->next)
        ++n;
    return n;
}

namespace {
bool CaretSkipsItem(const CPT* node)
{
    return ItemIsAccentLyricOrZombie(&node->item.word) != 0;
}

int CaretItemColumn(const CPT* node)
{
    return TenthsToUnits(ItemInfoOffset(&node->item.info), 1);
}
} // namespace

int CR::IndexOfItem(const CPT* node) const
{
    int i = 0;
    for (const CPT* p = Cell(); p != nullptr; p = p->next, ++i)
        if (p == node)
            return i;
    return -1;
}

// The handle may be overwritten even when the result is false, so use it only on true.
bool CR::HandleAtIndex(ItemHandle& handle) const
{
    if (GetScore() == nullptr || Cell() == nullptr)
        return false;
    handle = MakeState();
    return handle.ref.IsValid() && ItemRefToIndex(handle.ref, itemIndex_);
}

// Keeps the present item if it can be highlighted and lies at the caret's step; otherwise searches
// the cell's chain. An empty cell leaves the index alone.
void CR::Recompute(bool sameGroup)
{
    const int count = ItemCount();
    if (count == 0)
        return;
    ItemHandle handle = MakeState();
    if (!handle.ref.IsValid())
        return;
    const bool valid = itemIndex_ >= 0 && itemIndex_ < count;
    int column = 0;
    if (valid) {
        ItemHandle at = handle;
        if (ItemRefToIndex(at.ref, itemIndex_)) {
            if (!CaretSkipsItem(at.ref.Node()) && at.StaveStep() == stepOffset_)
                return;
            column = CaretItemColumn(at.ref.Node());
        }
    }
    // The item whose height lies nearest the caret's step; the first of
    // equally near ones (and only the old item's column when asked).
    int best = -1;
    int bestDistance = 0;
    int i = 0;
    for (CPT* node = handle.ref.HeadNode(); node != nullptr; node = node->next, ++i) {
        if (CaretSkipsItem(node) || (valid && sameGroup && CaretItemColumn(node) != column))
            continue;
        const ItemRef ref(node);
        // Heights count two per stave step. At step 1 the target is 2, so heights 0, 3 and 4 lie
        // 2, 1 and 2 away and the second item wins.
        const int distance = std::abs(ItmHeight(ref.Item(), handle.context.clef, handle.context.key) - 2 * stepOffset_);
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    // With no candidate, a valid index stays and an invalid one becomes 0.
    if (best >= 0)
        itemIndex_ = best;
    else if (!valid)
        itemIndex_ = 0;
}

void CR::RefreshIndex(bool sameGroup)
{
    Hide();
    Recompute(sameGroup);
    Show();
}

// The closing Show may run Recompute, so the index lasts only if that item suits the caret's step;
// set the step to match beforehand.
int CR::SetItemIndex(int i)
{
    Hide();
    const int count = ItemCount();
    int result = 1;
    // The unsigned comparison also catches negative values. An empty cell stores -1.
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(count)) {
        i = count - 1;
        result = 0;
    }
    itemIndex_ = i;
    Show();
    return result;
}

void CR::SetHighlightItems()
{
    Hide();
    displayFlags_ |= kHighlightItems;
    // Done here as well because Show recomputes only when the count reaches 1.
    Recompute(true);
    Show();
}

void CR::SetHighlightGroups()
{
    Hide();
    displayFlags_ &= ~kHighlightItems;
    Recompute(true);
    Show();
}

void CR::ToggleHighlight()
{
    Hide();
    displayFlags_ ^= kHighlightItems;
    Recompute(true);
    Show();
}

// ---- Tests -----------------------------------------------------------------------------------

bool CR::BlockSelected() const
{
    const BLOC* selection = Selection();
    return selection != nullptr && (selection->Flags() & BLOC::kBlockSelected) != 0;
}

// The caret must stand at the very start of a cell, not in the space after it, with no block
// selected.
bool CR::IsPlainInsertionPoint() const
{
    return !BlockSelected() && GetScore() != nullptr && CellOffset() == 0;
}

// ---- Strand selection --------------------------------------------------------------------------

bool CR::SelectStrand(int k)
{
    const bool result = STATE::SelectStrand(k);
    // Reports the strand now current rather than k, whatever the base call returned.
    if (ownerView_ != nullptr && GetScore() != nullptr)
        ownerView_->CaretStrandSelected(CurrentStrand());
    return result;
}
