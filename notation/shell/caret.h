// The caret of a score view: the place where the next entry goes and the
// item the next command acts on.
//
// VSTATE is a score cursor (STATE) bound to a view, with the caret's
// vertical position in stave steps (0 = the stave's middle line, positive
// upwards) and the bar of a pending mouse press. CR adds the index of the
// highlighted item in its cell, the highlight mode (single items or groups
// of items) and the hide/show count: every change of the caret is
// bracketed by Hide and Show, and the caret is on screen while the count is
// above 0. The caret also keeps the block-selection bits of its view's
// selection (BLOC) and carries out the keyboard movements (CaretMove).
//
// The caret reaches its window only through CaretHost, which the score view
// implements (tests use a fake). User-interface thread only.
#pragma once

#include "notation/cursor/bloc.h"
#include "notation/cursor/item_handle.h"
#include "notation/cursor/state.h"
#include "notation/score/caret_position.h"
#include "platform/core/geometry.h"

#include <cstdint>

class CScoreDrawer;

// What the caret asks of its view.
class CaretHost {
public:
    virtual ~CaretHost() = default;
    // The view's drawer (bound to the view's score), or null.
    virtual CScoreDrawer* CaretDrawer() = 0;
    // The view's block selection.
    virtual BLOC& CaretSelection() = 0;
    virtual bool CaretHasFocus() const = 0;
    // Both play-state bits are set.
    virtual bool CaretPlaying() const { return false; }
    // The in-place text editor is open.
    virtual bool CaretEditorOpen() const { return false; }
    // Places the system caret at a device point (its top left) with a size
    // and shows it; or hides it.
    virtual void SystemCaretShow(CPoint /*topLeft*/, CSize /*size*/) { }
    virtual void SystemCaretHide() { }
    // Draws (mode 1) or removes (3, 18) the caret's marker in the score.
    virtual void DrawCaretMarker(int /*mode*/) { }
    // Invalidates a device rectangle of the view (the whole view for null).
    virtual void CaretInvalidate(const RECT* /*rect*/) { }
    // Scrolls so that the logical point can be seen; whether it scrolled.
    virtual bool CaretScrollIntoView(CPoint /*logical*/) { return false; }
    // The next undo step must be a new one.
    virtual void CaretBreakUndoMerge() { }
    // The display option "Block selection operates on one part".
    virtual bool CaretOneStrandBlocks() const { return false; }
    // A strand was selected (the frame's echo channel and chord key follow).
    virtual void CaretStrandSelected(int /*strand*/) { }
    // Adds units of space at the caret as one undoable edit (the room left on
    // the caret's line permitting); the units added, 0 when none.
    virtual int CaretInsertSpace(int /*units*/) { return 0; }
    // Alt+Left / Alt+Right at a plain insertion point: pulls the marks of the
    // caret's cell by `units` (negative: earlier); the units pulled.
    virtual int CaretPull(int /*units*/) { return 0; }
    // Alt+Up / Alt+Down after the caret moved by `steps`: the music at the
    // caret (or the block's) follows it as one undoable pitch change.
    virtual void CaretPullPitch(int /*steps*/) { }
    // The lyric line the in-place text editor edits (-1: none, or no editor),
    // and setting the editor onto a lyric line of the caret's strand.
    virtual int CaretEditorLyricLine() const { return -1; }
    virtual void CaretEditLyricLine(int /*line*/) { }
    // Shows an optional warning (message id); the view's answer is dropped.
    virtual void CaretOptionalWarning(int /*messageId*/) { }
    // The frame's entry note takes the pitch at the caret (scale step,
    // octave and accidental of `pitch`).
    virtual void CaretEntryPitch(NOTE /*pitch*/) { }
};

// A movement request.
struct CaretMove {
    int code = 0; // base 1 Left .. 7 Tab, +16 Ctrl, +32 Shift, +48 Ctrl+Shift, +64 Alt
    int amount = 0; // time units, stave steps or a count
    int single = 0; // the move may be a one-cell step
    int scroll = 0; // scroll the caret into view afterwards
    int reserved = 1;
};

// The movement code of a navigation key with modifiers (Shift 1, Ctrl 2,
// Alt 4); 0 for any other key and for modifiers 5 to 7.
int CaretMoveCode(unsigned virtualKey, unsigned modifiers);

class VSTATE : public STATE {
public:
    explicit VSTATE(CaretHost* view);
    int StepOffset() const { return stepOffset_; }

protected:
    CaretHost* ownerView_ = nullptr;
    CSize caretSize_;
    std::int32_t stepOffset_ = 0;
    std::int32_t pressBar_ = -1;
};

class CR : public VSTATE {
public:
    // Display flag: items are highlighted one by one.
    static constexpr std::uint32_t kHighlightItems = 0x2;

    explicit CR(CaretHost* view = nullptr);

    // Re-attaches to a view (null detaches) and, when the view's drawer has a
    // score, binds to it at the start of strand 0 with step 0; the show count
    // is kept when asked; the selection's flag bits 0-15 are cleared.
    void Attach(CaretHost* view, bool keepCount);

    // ---- Showing and hiding ------------------------------------------------------
    int Hide(bool force = false);
    int Show();
    int ShowFocused();
    int ShowCount() const { return showCount_; }
    // Forces the show count down to at most 0 (without drawing).
    void ForceHidden();

    // ---- Position ------------------------------------------------------------------
    CaretPosition SavedPosition() const;
    void GoTo(const CaretPosition& position);
    void MoveTo(const CaretPosition& position);
    CaretPosition HideSaveAndRewind();
    void RewindKeepTime(bool scroll);
    int MoveToSelection();
    // The caret point in logical coordinates ((0, 0) without a drawer).
    CPoint CaretPoint();
    bool ScrollIntoView();
    // The bar number as the user sees it.
    int ShownBarNumber() const;

    // ---- Vertical step -----------------------------------------------------------------
    // ±L of the current stave (the page metrics' half-extent); 0 without a drawer.
    int StepLimit() const;
    int SetStep(int s);
    int MoveStep(int d);
    int SetStepAndRefresh(int s);

    // ---- Item index and highlight mode ------------------------------------------------
    int DisplayWord() const { return itemIndex_; }
    bool HighlightsItems() const { return (displayFlags_ & kHighlightItems) != 0; }
    bool HighlightsGroups() const { return !HighlightsItems(); }
    void SetHighlightItems();
    void SetHighlightGroups();
    void ToggleHighlight();
    void RefreshIndex(bool sameGroup);
    // Stores i; an i not below the cell's item count (unsigned) stores
    // count - 1 and gives 0, else 1.
    int SetItemIndex(int i);
    // Items in the current cell's chain (head included).
    int ItemCount() const;
    // On a cell boundary of a cell with a note, chord symbol or grace note:
    // the highlight goes to the pitched item the caret highlights (at a plain
    // insertion point) or else the one nearest the caret's step, and the
    // caret's step becomes that item's; with `strict` an item at another
    // step is refused. False (nothing changed) when there is none.
    bool SnapToItem(bool strict);
    // The same for the pitch commands: at a plain insertion point the step
    // follows the highlighted item; otherwise SnapToItem, strict when the cell
    // holds more than one pitched item.
    bool SnapToPitch();
    // Lyric-line navigation (Ctrl+Down / Ctrl+Up with the in-place editor,
    // Ctrl+Shift+Down / Up always): the strand and lyric line (-1 for the
    // strand itself) one step down or up from the caret's strand, or from
    // the editor's lyric line; false when there is none.
    bool LyricLineBelow(int* strand, int* line) const;
    bool LyricLineAbove(int* strand, int* line) const;

    // ---- Tests ---------------------------------------------------------------------------
    bool BlockSelected() const;
    bool IsPlainInsertionPoint() const;

    // ---- Block selection -----------------------------------------------------------------
    int BeginBlock(std::uint32_t flags);
    int EndBlock();
    int ToggleBlock(std::uint32_t flags);
    int RestartBlock();
    int StartBlock(int direction, int t);
    int ExtendBlock();

    // ---- Mouse ---------------------------------------------------------------------------
    int ButtonDown();
    // The press point and the rectangle spanned since the press (device
    // units); the hit item index (or -1) through outItem; the move's result.
    int ButtonUp(CPoint point, const CRect& drag, int* outItem);
    int MoveToPoint(int x, int y, bool scroll, int* outItem);
    // A mouse move with the button down from the press point (device units):
    // extends a selected block to the time under the point, or, once the
    // move is wider than one horizontal unit or taller than two vertical
    // units, selects the block between the two corners with the caret at
    // the moving one. 1 when it handled the move.
    int Drag(CPoint press, CPoint current);

    // ---- Movement --------------------------------------------------------------------------
    // Key movement: non-zero when the amount moved equals count.
    int KeyMove(unsigned virtualKey, unsigned modifiers, int count);
    int Move(const CaretMove& request);

    // Strand selection with the frame told of the new strand.
    bool SelectStrand(int k) override;

private:
    void CarryOut(bool show, bool force);
    void Recompute(bool sameGroup);
    // The position of the node in the current cell's chain; -1 when absent.
    int IndexOfItem(const CPT* node) const;
    // The handle of the current cell moved to the highlighted item.
    bool HandleAtIndex(ItemHandle& handle) const;
    // The highlight walks to the neighbouring column of the cell (1 left,
    // 2 right); false when there is none.
    bool ColumnStep(int direction);
    // After a move into a new cell: the highlight takes the rightmost
    // (leftmost) column and then the item there nearest the caret's step.
    void EnterCellColumn(bool fromRight);
    // A one-step vertical move within a chord: another item at the same stave
    // step in the direction of the move takes the highlight.
    bool SameStepStep(int n);
    int Dispatch(const CaretMove& m);
    int LeftMove(const CaretMove& m);
    // After End and Ctrl+End: back onto the first of the placeholder rests
    // that follow the stave's music (from any line when they run on to the
    // end of the part, else on the caret's line), when there are any.
    void SettleOnPlaceholder();
    // After Home and Ctrl+Home at the start of a part: onto the first
    // placeholder rest of a stave that begins with them.
    void EnterFirstPlaceholder();
    int RightMove(const CaretMove& m);
    // The highlight onto the first bar-line item of the cell (kept when the
    // cell has none).
    void HighlightBarline();
    // The frame's entry note takes the caret's pitch: its stave step spelled
    // with the key and, with `barAccidentals`, the accidentals in force in
    // the bar before the caret.
    void GiveEntryPitch(bool barAccidentals);
    int VerticalMove(int n);
    int StrandMove(int direction, bool editorFlag);
    void CancelBlock(bool before, bool moved);
    int Extend(int direction, int timeBefore);
    void MakeSystemCaret();
    BLOC* Selection() const;

    std::int32_t itemIndex_ = 0;
    std::uint32_t displayFlags_ = 0;
    std::int32_t showCount_ = 0;
};
