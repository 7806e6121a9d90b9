// CSxwView: the window in which one score is shown and edited (one per
// score window; several may show one document).
//
// It owns its screen drawer (bound to the document's score, its scroll
// origin kept in the drawer's DrawArea), its block selection (BLOC), its
// caret (CR) and the playback cursor. It paints through the drawer into a
// raster device context over a QImage that is then shown in the viewport;
// direct drawing (caret marker, block highlight) goes into the same image.
// It takes the mouse, the keys the main frame's shortcut layer lets through,
// its timers and the program's private messages, and carries out the score
// window's commands through its command table (view commands, printing,
// saving, undo; the editing commands of notation/commands' table, which the
// view serves as their EditView, run through the edit executor and are
// disabled while their operation is not built). It prints through
// platform/ui's print job.
// User-interface thread only.
#pragma once

#include "notation/commands/edit_executor.h"
#include "notation/commands/edit_view.h"
#include "notation/cursor/bloc.h"
#include "notation/document/clipboard_port.h"
#include "notation/render/drawer_view.h"
#include "notation/render/score_drawer.h"
#include "notation/shell/caret.h"
#include "notation/shell/score_doc_template.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/view_context_menu.h"
#include "notation/shell/view_update_hint.h"
#include "platform/ui/command_table.h"
#include "platform/ui/print_job.h"

#include <QAbstractScrollArea>
#include <QImage>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDC;
class PageMetrics;

// The view's screen music font as the "Music font on screen" dialog shows it.
struct ScreenFontChoice {
    bool scalable = true;
    int size = 0; // the screen music size (the dialog's position)
    int multiplier = 0; // percentage = size x multiplier / 2
    int printerStavePoints = 0;
};
class QMenu;
class ViewPlayback;
class ScoreLayout;
class TextEntry;

class CSxwView final : public QAbstractScrollArea,
                       public ScoreViewLink,
                       public DrawerView,
                       public CaretHost,
                       public SxwDocView,
                       public PrintClient,
                       public EditView {
public:
    // Private command id of a direct print (the framework's).
    static constexpr std::uint32_t kDirectPrint = 57608;
    static constexpr std::uint32_t kPreviewPrint = 58116;
    static constexpr std::uint32_t kContextMenuAtCaret = 33125;
    static constexpr std::uint32_t kHighlightToggle = 32772;
    static constexpr std::uint32_t kEscape = 32964;

    explicit CSxwView(CSxwDoc& document, QWidget* parent = nullptr);
    ~CSxwView() override;

    // Binds the drawer, selection and caret to the document's score, sets the
    // scroll sizes and places the caret at the score's saved caret.
    void OnInitialUpdate();

    // Activation: a selected block is shown only in the active view.
    void OnActivateView(bool activate);

    // ---- Accessors ---------------------------------------------------------------------
    CSxwDoc& Document() const { return document_; }
    ::Score* GetScore() const { return document_.GetScore(); }
    CR& Caret() { return caret_; }
    const CR& Caret() const { return caret_; }
    BLOC& Selection() override { return selection_; }
    CScoreDrawer& Drawer() { return *drawer_; }
    const CScoreDrawer& Drawer() const { return *drawer_; }
    int PageCount() const;
    bool NotPlaying() const;
    bool IsBlockSelected() const override { return (selection_.Flags() & BLOC::kBlockSelected) != 0; }
    bool IsChordStave() const;
    bool IsPercussionStave() const;
    void SetModified() override { document_.SetModifiedFlag(true); }
    // Whether every condition of the flag word holds (EnableFlag, edit_executor.h).
    bool CanExecute(std::uint32_t flags) const { return ::CanExecute(*this, flags); }
    // Runs an editing callback as one undo step, reports and returns its result.
    EditResult RunEditCommand(const EditCallback& callback, std::int32_t label, bool wait)
    {
        return ::ExecuteEditCommand(*this, callback, label, wait ? 1u : 0u);
    }
    // The text of a status pane (59142-59146) for the caret or playback position.
    std::string PaneText(unsigned id) const;

    // ---- Undo steps ----------------------------------------------------------------------
    bool BeginUndoStep(std::int32_t label, bool force);
    bool EndUndoStep(bool succeeded);
    void BreakUndoMerge();
    bool Undo() { return UndoRedo(false); }
    bool Redo() { return UndoRedo(true); }
    // The first label when a block is selected, else the second.
    std::int32_t LabelByBlock(std::int32_t blockLabel, std::int32_t otherLabel) const
    {
        return IsBlockSelected() ? blockLabel : otherLabel;
    }
    // Edit and blit timing (high-resolution counts; elapsed counts after a stop).
    void StartEditTimer() override;
    void StopEditTimer() override;
    std::uint64_t EditTime() const { return editTime_; }
    // The timing report's text ("Query performance").
    std::string TimingReport();

    // ---- Keys ------------------------------------------------------------------------------
    // The navigation keys the shortcut layer let through; true when handled.
    bool OnKeyDownNavigate(unsigned key, unsigned modifiers);
    // Beeps (the default beep); counted for tests.
    void Beep();
    int BeepCount() const { return beeps_; }

    // ---- Scrolling --------------------------------------------------------------------------
    CPoint Origin() const; // absolute logical origin (x, y over all pages)
    CSize ScoreExtent() const;
    int SetOriginX(int x);
    int SetOriginY(int y);
    bool ScrollByLogical(int dx, int dy);
    bool ScrollPointIntoView(CPoint logical);
    // The vertical line step of the scroll bar's arrows (direction > 0:
    // down): the larger of four units and the distance that brings the next
    // stave past the window's edge fully into view.
    int LineStep(int direction) const;
    void UpdateScrollBars();
    void Refresh();
    // Zoom: the screen music size one step larger (x 3/2, 1 to 2) or smaller
    // (x 3/4); false at the limit (no zoom in from 10 up, no zoom out from 2
    // down). Crossing size 3 switches between the bitmap and scalable music
    // fonts; the caret is scrolled into view.
    bool ZoomStep(int direction);
    // The size one zoom step gives from `size`, 0 when there is none.
    static int NextZoomSize(int size, int direction);
    static constexpr int kZoomInLimit = 10;
    // Screen music sizes (the cell height, one pitch step, in pixels): 3 is
    // the printed size on a 96-dpi screen.
    static constexpr int kMinScreenMusicSize = 2;
    static constexpr int kMaxScreenMusicSize = 64;
    static constexpr int kDefaultScreenMusicSize = 3;
    // The screen music font (font id) at a size, the caret and the scroll
    // position kept; false (the old font kept) when it cannot be made.
    bool SetScreenMusicFont(int fontId, int size);
    // A score read from a file is shown in the music font and size stored
    // with it (the VIEWFONT: font id and scale, whose y is the size); false,
    // the application's font kept, when it stores none, an unknown font id or
    // one that cannot be made.
    bool UseStoredViewFont();
    // The view bound again to its document's replaced score (undo, redo, a
    // reload) keeping its music font and size.
    void RebindKeepingMusicFont();
    // What the "Music font on screen" dialog starts from, and the command
    // (32848) that runs it and applies the choice; a failure beeps.
    ScreenFontChoice ScreenFontDialogValues() const;
    void MusicFontOnScreen();
    // "Copy image" (32853): what the view shows goes to the clipboard as a
    // picture, the caret hidden meanwhile; false (the command beeps) when
    // nothing could be copied.
    bool CopyWindowImage();
    // "Copy print image" (33035) asks for a page and puts it on the clipboard
    // as the printer lays it out (CopyPrintImage of notation/render through
    // the view's PrintImageHost); a missing bitmap shows message 15028.

    // ---- Printing ----------------------------------------------------------------------------
    // The direct print (no dialog): to the system's printer, or to a PDF file
    // when there is no printer or display; the file's path through outPath.
    bool PrintDirect(std::string* outPath = nullptr);
    // Prints to the given PDF file (pages 1 to lastPage when it is above 0);
    // true when it was written.
    bool PrintToPdf(const std::string& path, int lastPage = 0);
    // Where a PDF of this score goes: beside the score when that folder is
    // writable, else in the documents folder.
    std::string PdfPath() const;
    bool PrintDirectActive() const { return printDirectActive_ != 0; }
    bool OnPreparePrinting(PrintInfo& info) override;
    void OnBeginPrinting(CDC& dc, PrintInfo& info) override;
    void OnPrint(CDC& dc, PrintInfo& info) override;
    void OnEndPrinting(CDC& dc, PrintInfo& info) override;

    // ---- Update hints --------------------------------------------------------------------------
    void OnDocumentUpdate(SxwDocView* sender, int hint, void* object) override;
    void OnDocumentRenamed() override;
    void EndPlaybackNow() override;
    void ApplyHint(const ViewUpdateHint* hint);
    // The page-count check; true when the counts changed or force.
    bool SyncPageCount(bool force);

    // ---- ScoreViewLink ------------------------------------------------------------------------------
    const CommandTable* Commands() const override { return &commands_; }
    bool IsTextEntryOpen() const override;
    LRESULT ViewMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnUpdate(int hint, void* object) override;
    // A document of several windows takes each step once, through its first.
    void AutoSaveStep(int step) override
    {
        if (!document_.Views().empty() && document_.Views().front() == this)
            document_.AutoSaveStep(step);
    }
    void Redraw() override;
    std::string PathName() const override { return document_.PathName(); }

    // ---- DrawerView ---------------------------------------------------------------------------------
    CDC* GetDC() override;
    void ReleaseDC(CDC* dc) override;
    CRect ClientRect() const override;
    void InvalidateRect(const CRect& rect, bool erase) override;
    int CurrentStrand() const override;
    int CurrentStave() const override;
    void StartBlitTiming() override;
    void StopBlitTiming() override;
    std::string DocumentPath() const override { return document_.PathName(); }
    const BLOC* Selection() const override { return &selection_; }

    // ---- CaretHost -----------------------------------------------------------------------------------
    CScoreDrawer* CaretDrawer() override;
    // Bit 0 of the drawer's music-window options: a block acts on the
    // caret's stave only.
    bool CaretOneStrandBlocks() const override;
    BLOC& CaretSelection() override { return selection_; }
    bool CaretHasFocus() const override { return hasFocus(); }
    bool CaretPlaying() const override { return (playState_ & 3u) == 3u; }
    void SystemCaretShow(CPoint topLeft, CSize size) override;
    void SystemCaretHide() override;
    void CaretInvalidate(const RECT* rect) override;
    bool CaretScrollIntoView(CPoint logical) override { return ScrollPointIntoView(logical); }
    void CaretBreakUndoMerge() override { BreakUndoMerge(); }
    void CaretOptionalWarning(int messageId) override;
    void CaretEntryPitch(NOTE pitch) override { EntryNoteTakePitch(pitch, true); }
    int CaretInsertSpace(int units) override;
    int CaretPull(int units) override;
    void CaretPullPitch(int steps) override;
    // The frame's MIDI thru follows the part: its transposition at written
    // pitch and its channel's voice.
    void CaretStrandSelected(int strand) override;
    // The caret's marker: a show or hide repaints the picture, which draws
    // the marker over the highlighted item while the caret is shown at a
    // plain insertion point.
    void DrawCaretMarker(int mode) override;

    // ---- EditView --------------------------------------------------------------------------------------
    ScoreDocument* EditDocument() override;
    bool ScoreIsPlaying() const override { return !NotPlaying(); }
    bool TextEntryOpen() const override { return IsTextEntryOpen(); }
    int CaretCellOffset() const override { return caret_.CellOffset(); }
    char CaretStaveKind() const override;
    std::uint32_t SelectionFlags() const override { return selection_.Flags(); }
    int PartCount() const override;
    bool ShowsWrittenPitch() const override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    ViewState TakeViewState() const override;
    void UpdateAllViews() override;
    int ScoreUpbeatLength() override;
    int ViewDrawerLeadIn() const override { return drawer_->LeadInTime(); }
    int ScoreDrawerLeadIn() const override;
    void SetScoreDrawerLeadIn(int length) override;
    void SendUpbeatHint(int length) override;
    void SetSelectionSavedWord(std::int32_t word) override { selectionSavedWord_ = word; }
    STATE& CaretCursor() override { return caret_; }
    void HideCaret() override { caret_.Hide(); }
    void ShowCaret() override { caret_.Show(); }
    std::int32_t CaretDisplayWord() const override { return caret_.DisplayWord(); }
    bool CaretHighlightsItems() const override { return caret_.HighlightsItems(); }
    bool CaretAtWholeBarRest() const override;
    int CaretGapOffset() const override;
    void CaretSnapToNoteOrRest(int direction) override;
    int CaretMoveRequest(int code, int amount) override;
    bool CaretSnapToItem(bool strict) override { return caret_.SnapToItem(strict); }
    bool RelayPhraseMarksAt(const STATE& cursor, int strand, int sideMode) override;
    int MultipletBracketDefault() const override;
    void SetMultipletBracketDefault(int style) override;
    // The lyric line the caret's lyric-line navigation asked the in-place
    // editor to edit (-1 none); the editor takes it up when it opens.
    // It opens the editor on that line at the caret's nearest note
    // (sxw_view_text_entry.cpp).
    void CaretEditLyricLine(int line) override;
    int LyricLineWanted() const { return lyricLineWanted_; }
    // The lyric line of the open in-place editor; -1 when it is closed.
    int CaretEditorLyricLine() const override;
    // The caret's strand moves (Ctrl+Up/Down) take in the lyric lines
    // while the in-place editor is open, and the caret is not marked then.
    bool CaretEditorOpen() const override { return IsTextEntryOpen(); }
    // The in-place text editor (text_entry.h); made on first use.
    TextEntry& Editor();
    // Commits and closes the editor when it is open; false when its text was
    // refused (it stays open).
    bool CloseEditor();
    // Writes the open editor's syllable into the score and leaves the editor
    // open (before the score is saved); false when its text was refused.
    bool CommitTextEntry();
    // Cut, Copy and Paste (57635, 57634, 57637) while the editor is open act
    // on its text: true when the editor takes `id`. Cut and Copy need
    // selected text, Paste text on the clipboard; Cut and Paste also no
    // playback.
    bool EditorTakesClipboardCommand(UINT id) const;
    bool EditorClipboardCommandEnabled(UINT id) const;
    void RunEditorClipboardCommand(UINT id);
    // "Set text font face" (33131): the face chosen in the main frame's face
    // box becomes the score's lyric font (plain, at its height), every
    // syllable is measured again and the music re-spaced, as one "attribute"
    // undo step; the editor stays open on its syllable. Beeps without an
    // open editor on a lyric line; false when nothing changed.
    bool SetLyricFontFace();
    // Lays every syllable of the score out again in the score's lyric font
    // (each measured as a commit measures it), re-spaces the music to the
    // new widths and lays the lines out again; the editor need not be open.
    // False (nothing changes) when the score holds no syllable.
    bool RefitLyrics();
    // The open editor's syllable, else the caret, scrolled into view; true
    // when the view scrolled.
    bool ScrollInsertionIntoView();
    // Hides the editor without committing (the score it stood on was
    // replaced: undo, redo, a reload).
    void AbandonEditor();
    // The drawer's painting; the syllable under the open editor carries the
    // editing mark (the screen drawer leaves its text out) only meanwhile,
    // so no undo copy or saved file ever holds it.
    void PaintScoreWithEditor(CDC& dc);
    void CaretRecentreInGap(int amount) override;
    int StartBlockSelection(bool moveCaret) override;
    bool EndBlockSelection() override;
    void CaretMoveToSelection() override { caret_.MoveToSelection(); }
    void UpdateWindow() override;
    void SendViewHint(int hint, long value, bool redraw) override;
    bool RedrawRange(BLOC& range, int flags) override { return ViewRedrawRange(*this, range, flags); }
    CaretPosition CaretSavedPosition() const override { return caret_.SavedPosition(); }
    // From the start of the strand, so the caret's counters follow the edited music.
    void CaretGoTo(const CaretPosition& position) override;
    void CaretScrollIntoView() override { caret_.ScrollIntoView(); }
    void ResyncOtherViews() override;
    NOTE EntryNote() const override;
    NOTE EntryChordWord() const override;
    bool EntryChordBold() const override;
    void EntryNoteTakePitch(NOTE note, bool withAccidental) override;
    bool EntryNoteChromaticStep(int step) override;
    bool EchoNote(int channel, int key, int patch) override;
    // The signature commands' dialogs, parented to this view.
    SignaturePrompts* Prompts() override;
    bool AskInsertBars(int& count, int& fill, TIMESIG& time) override;
    bool AskYesNo(int messageId) override;
    bool AskYesNoText(int messageId, const std::string& insert) override;
    // Through the page format's apply step (page_format_command.cpp).
    EditResult WidenStaveRoom(Score& score, int margin) override;
    bool AskBarlineProperties(ITM& item, RepeatMarks* record) override;
    bool AskHairpin(NOTE& start, NOTE& end, bool& remove) override;
    bool AskBarNumbering(bool& lineStarts, std::uint32_t& interval, std::int32_t& firstBar,
        std::int32_t& rehearsalStart) override;
    // The application's clipboard of the private music format (null when the
    // format could not be registered).
    ClipboardPort* EditClipboard() const override;
    // A popup menu of editing commands at the mouse (the tie styles); a chosen
    // entry runs through the view's command table.
    bool ShowCommandPopup(const std::vector<int>& ids) override;
    // The popup last shown (tests pick an entry of it).
    QMenu* LastCommandPopup() const { return commandPopup_; }
    // The context menu (sxw_view_context_menu.cpp): at a client point (a
    // right click; the caret moves to the clicked item) or, without one, at
    // the caret (the Apps key). False when the place has no menu.
    bool ShowContextMenu(CPoint client, bool atPoint);
    QMenu* LastContextMenu() const { return contextMenu_; }
    const ContextMenuPlace& LastContextMenuPlace() const { return lastContextMenuPlace_; }
    // The page texts' dialogs (sxw_view_texts.cpp).
    bool RunTitlesChooser(int& kind, int& page) override;
    bool RunTextEditor(TextEditRecord& record) override;
    // The page text block a double click at a client point edits: the
    // header or footer band (the first page's or the following pages'), or
    // on the first page the title, credit or reference under the point.
    bool PageTextBlockAt(CPoint client, int& kind, int& page);

    // The picture last painted (tests look at it).
    const QImage& Surface() const { return surface_; }
    // Paints now into the surface (what a paint event does).
    void PaintNow();
    // Pictures painted whole, and strips painted after a scroll moved the
    // pixels (tests and timing look at them).
    int FullPaintCount() const { return fullPaints_; }
    // The running auto-scroll timer (3 in the window's numbering): its
    // period in milliseconds (0 when off) and its timer id.
    std::uint32_t AutoScrollPeriod() const { return autoScrollPeriod_; }
    int AutoScrollTimerId() const { return autoScrollTimer_; }
    int StripPaintCount() const { return stripPaints_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Gives the drawer the application's screen music font, scaled from the
    // score's page plan.
    void InstallScreenMusicFont(const PageMetrics& source);
    bool UndoRedo(bool redo);
    void BindCommands();
    void BindEditCommands();
    void BindDirectEditCommands();
    void BindPrintCommands();
    // Selection and navigation (sxw_view_selection.cpp): the block's scope,
    // the whole piece, Go to bar... (false when the caret did not get there).
    void BindSelectionCommands();
    // Whether the selected block acts on one strand (or stave); without a
    // block, whether the next one will (Block in one strand, F9).
    bool BlockActsOnOneStrand() const;
    // The selected block, its extent kept, made to act on the caret's strand
    // (`onePart`) or on every strand; the scope for later blocks unchanged.
    void RescopeBlock(bool onePart);
    // The scope for blocks chosen, and the selected block's with it.
    void SetBlockScope(bool onePart);
    void ToggleBlockScope();
    void SelectWholePiece();
    bool GoToBarCommand();
    // Justify full (on), Justify left (off), any other id toggles: the
    // score's drawer and the view's.
    void SetJustification(UINT id);
    // Print empty staves (33057): turns over whether the printer's drawer
    // prints the staves a system has no music for; marks the document
    // modified.
    void TogglePrintEmptyStaves();
    void BindTextEntryCommands(); // sxw_view_text_entry.cpp
    void BindFileInfoCommands(); // file_info_commands.cpp
    void Relayout();
    void ResyncCaret(std::uint32_t flags);
    void ReseekByTime();
    void SyncScrollBarsFromOrigin();
    void ConnectScrollSteps();
    bool MoveOrigin(int dx, int dy, bool fromScrollBars);
    bool ShiftSurface(int dx, int dy);
    void PaintRect(const CRect* clip);
    void EnsureSurface();
    void StartAutoScroll(int period);
    void StopAutoScroll();

    CSxwDoc& document_;
    std::unique_ptr<CScoreDrawer> drawer_;
    BLOC selection_;
    CR caret_;
    STATE playCursor_;
    std::int32_t playMarkerCount_ = 0;
    int lyricLineWanted_ = -1;
    std::uint32_t autoScrollPeriod_ = 0;
    int autoScrollTimer_ = 0;
    std::uint32_t buttonDown_ = 0;
    CPoint pressPoint_;
    CPoint dragPoint_;
    std::uint32_t playState_ = 0;
    std::uint32_t printDirectRequested_ = 0;
    int printLastPage_ = 0; // PrintToPdf's last page; 0: all
    std::uint32_t printDirectActive_ = 0;
    std::uint64_t editTime_ = 0;
    std::uint64_t blitTime_ = 0;

    CommandTable commands_;
    QImage surface_;
    QImage scratch_; // where a strip is painted before it is copied
    std::unique_ptr<CDC> directDC_;
    bool dirty_ = true;
    bool systemCaretShown_ = false;
    // Whether the keyboard focus counts in the caret's show count: the focus
    // shows the caret once however many focus-out events Qt sends (the menu
    // bar taking the keys, then its menu opening) and hides it once.
    bool focusShowsCaret_ = false;
    CRect systemCaret_;
    bool updatingBars_ = false;
    int beeps_ = 0;
    int fullPaints_ = 0;
    int stripPaints_ = 0;
    int markerFrozen_ = 0; // while > 0 the caret's marker moves with the pixels
    CRect paintClip_; // the strip being painted (empty: the whole picture)
    bool printing_ = false;
    std::int32_t selectionSavedWord_ = -1;
    // The playback (view_playback.h); last, so that it goes first.
    friend class ViewPlayback;
    std::unique_ptr<ViewPlayback> playback_;
    int waitCursors_ = 0;
    mutable std::unique_ptr<ClipboardPort> clipboardPort_;
    QMenu* commandPopup_ = nullptr;
    TextEntry* textEntry_ = nullptr; // a child of the viewport
    int ContextMenuTitleText(CPoint logical, int page);
    // Whether the logical point's music position lies in the selected block.
    bool PointInBlock(int x, int y);
    QMenu* contextMenu_ = nullptr;
    ContextMenuPlace lastContextMenuPlace_;
};
