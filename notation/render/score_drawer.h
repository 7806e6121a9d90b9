// CScoreDrawer: the drawing context of the notation program: the page plan in
// device units, the colour scheme with its pens and brushes, the music font,
// the device context being drawn on, the part of the page being drawn
// (DrawArea) and the current score line (LineContext). Every routine that
// paints music is a method of it and reads this state.
//
// Coordinates are MM_TEXT (one logical unit = one device pixel, y down); the
// origin of logical space is the top left corner of the current page (the
// DrawArea's page), page p lies at y = (p - current page) x page depth, and
// the window origin of the device context is the DrawArea origin (a view's
// scroll position). A layout distance becomes a device distance by the
// drawer's x factor (horizontal) or vertical unit (vertical): the music
// font's cell on its device, so the size of the screen music font is a
// view's zoom.
//
// Two kinds: every score view owns a screen drawer bound to it and to its
// document's score; every score owns a layout drawer built for its printer
// (colour table 1, no display options), which draws only between BeginPrint
// and EndPrint. The drawer owns its music font and, during a drawing pass,
// its 26 pens and brushes; it does not own the device context, the owner
// view or the score. Drawing routines restore the pen, brush, text colour,
// font and alignment they change. User-interface thread only.
#pragma once

#include "notation/model/clef.h"
#include "notation/model/display_options.h"
#include "notation/model/key.h"
#include "notation/model/tempo.h"
#include "notation/model/timesig.h"
#include "notation/render/colour_scheme.h"
#include "notation/cursor/draw_position.h"
#include "notation/render/line_context.h"
#include "notation/render/note_context.h"
#include "notation/render/page_metrics.h"
#include "platform/core/geometry.h"
#include "platform/gdi/gdi_types.h"

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class BeamLine;
class LayoutProbe;
class LineStartWalks;
class C2Vect;
struct ItemInfo;
struct MultipletGeometry;
class CDC;
class CDeviceCaps;
class BLOC;
class DrawerView;
class ItemHandle;
class ItemRef;
class STATE;
class Score;
struct ITM;
struct TextBlock;
struct TextRef;
class MSFONT;
struct NOTE;

// The part of the score being drawn: the page index, the window origin (the
// logical point at the top left of the window) and the clip rectangle
// (logical units).
struct DrawArea {
    std::int32_t page = 0;
    CPoint origin;
    CRect rect;
};

// A view's stored scroll state: page and window origin.
struct PagePosition {
    std::int32_t page = 0;
    std::int32_t originX = 0;
    std::int32_t originY = 0;
};

// The draw modes of a drawing pass (bits 0-1 of the draw flags).
enum DrawMode : std::uint32_t { kDrawNormal = 0, kDrawHighlight = 1, kDrawErase = 2, kDrawCurrentPart = 3 };
// Draw flag bit 2: the update rectangle of BeginDraw is in device units.
inline constexpr std::uint32_t kDrawDeviceRect = 4;

// The short name of a stave for the systems after the first: the usual
// abbreviation of its instrument or voice, the name itself when it is short,
// else empty.
std::string ShortStaveName(const std::string& name);

class CScoreDrawer {
public:
    // Paints the page parts that meet the DrawArea rectangle; its result is
    // the paint's. The page drawing installs it (a drawer without one paints
    // only the background).
    using ClipPainter = std::function<int(CScoreDrawer&)>;

    // ---- Construction ---------------------------------------------------------
    // A view's drawer before it is bound: cleared plan, a bitmap system music
    // font, justified lines, the screen colour table's neighbour 2 (the
    // printer table), the application's display options, no owner, no DC.
    CScoreDrawer();
    // A score's layout drawer (or the temporary drawer of a print image): the
    // source plan scaled to the device (page = its resolution, factors = the
    // cell of the default music font of `fontSize` points there), justified
    // lines without empty staves, the printer colour table, the music font
    // the device gives for the size, every display option off.
    CScoreDrawer(DrawerView* owner, const PageMetrics& source, const CDeviceCaps& device, int fontSize);
    // A view's drawer for a score: the justification bit of the score's
    // layout drawer (null: justified), the screen colour table, the
    // application's display options, a bitmap system music font and the
    // score's plan scaled by that font's cell.
    CScoreDrawer(DrawerView* view, const PageMetrics& scoreMetrics, const CScoreDrawer* layoutDrawer);
    // The copy for a copied score: the other's plan bound to `score`, fresh
    // colour scheme and area, no owner and no DC, a copy of the other's font.
    CScoreDrawer(const CScoreDrawer& other, const ScoreLayout* score);
    CScoreDrawer(const CScoreDrawer&) = delete;
    // Area, colour scheme (objects rebuilt), plan, mode word, colour table,
    // options, owner, lead-in, flags, blit code and text colour copied; the
    // font replaced by a copy of the other's; DC and saved objects cleared.
    CScoreDrawer& operator=(const CScoreDrawer& other);
    ~CScoreDrawer();
    // Deletes the music font (the drawer then has none).
    void DeleteMusicFont();

    void SetJustified(bool on);
    bool IsJustified() const { return (modeWord_ & 1u) != 0; }
    // Bit 1 of the mode word clear ("Print empty staves").
    bool PrintsEmptyStaves() const { return (modeWord_ & 2u) == 0; }
    void SetPrintsEmptyStaves(bool on);
    std::uint32_t ModeWord() const { return modeWord_; }
    int ColourTable() const { return colourTable_; }
    void SetColourTable(int table) { colourTable_ = table; }
    const DisplayOptions& Options() const { return options_; }
    void SetOptions(const DisplayOptions& options) { options_ = options; }
    std::int32_t LeadInTime() const { return leadInTime_; }
    // Takes a changed upbeat length of the score (bar numbers follow it).
    void SetLeadInTime(std::int32_t length) { leadInTime_ = length; }

    // ---- Binding and font -------------------------------------------------------
    // Rebinds to a view and a score's plan (rescaled with the present
    // factors) and takes the page and origin of the position (0, 0, 0 when
    // null). Returns 1.
    int AttachScore(DrawerView* view, const PageMetrics& scoreMetrics, const PagePosition* position);
    // Replaces the music font by one of `fontId` at `size` (cell height) and
    // the low 16 bits of `widthScale` (bitmap system font for the internal
    // id, else the TrueType font), adopted on `dc` when given; the plan
    // becomes the source scaled by the new font's cell (page size zeroed
    // first). 0 when the font cannot be made (the drawer then has none).
    int SetMusicFontScaled(int fontId, int size, int widthScale, const PageMetrics& source, CDC* dc);
    // The same with the factors given (the size is the y factor).
    int SetMusicFont(int fontId, int fx, int fy, int widthScale, const PageMetrics& source, CDC* dc);
    MSFONT* MusicFont() const { return musicFont_.get(); }
    int BeamThickness() const;
    int BowThickness() const;
    CPoint SymbolOrigin(unsigned code, unsigned set) const;
    int SymbolDepth(unsigned code, unsigned set) const;
    int SymbolWidth(unsigned code, unsigned set) const;
    CSize SymbolSize(unsigned code, unsigned set) const;
    CSize FontCellArea() const;
    int MusicFontId() const;
    int FontIsSystem() const;
    int LineThickness() const;
    int StemThickness() const;
    int ThinBarThickness() const;

    // ---- Plan and area ------------------------------------------------------------
    PageMetrics& Metrics() { return metrics_; }
    const PageMetrics& Metrics() const { return metrics_; }
    ColourScheme& Colours() { return colours_; }
    const DrawArea& Area() const { return area_; }
    DrawArea& Area() { return area_; }
    CDC* DC() const { return dc_; }
    void SetClipPainter(ClipPainter painter) { painter_ = std::move(painter); }
    // The probe that keeps what is drawn as boxes (layout_probe.h); null:
    // none. Not copied with the drawer.
    void SetLayoutProbe(LayoutProbe* probe) { probe_ = probe; }
    LayoutProbe* Probe() const { return probe_; }

    // ---- Device context -------------------------------------------------------------
    // Takes the owner view's DC and activates the font on it.
    void AcquireDC();
    // Deactivates the font and gives the DC back to the owner view.
    void ReleaseDC();
    // Activates the font on the DC (deactivates it for null) and stores it.
    void SetDC(CDC* dc);
    // Without a DC takes the owner view's (font not activated); sets MM_TEXT
    // and the area origin. Returns whether it took the DC.
    bool BeginConversion();
    void EndConversion(bool took);
    void DeviceToLogical(POINT* points, int count);
    void LogicalToDevice(POINT* points, int count);
    CPoint LogicalPointToDevice(POINT point);

    // ---- Drawing pass -----------------------------------------------------------------
    // The paint entry of a view (normal 0: erase mode): draws the page parts
    // meeting the paint DC's clip box into a memory bitmap of the client size
    // cleared with the Background colour, and blits it to the paint DC at the
    // area origin (the bitmap is kept for the next paint on the thread while
    // the size stays; each paint clears all of it). 0 without an owner view,
    // with an empty clip box, when the memory DC or bitmap cannot be made, or
    // nothing was to be drawn.
    int Paint(CDC& paintDC, bool normal);
    // Starts a drawing pass on the drawer's DC: sets MM_TEXT and the origin,
    // takes the update rectangle (device units with kDrawDeviceRect; null:
    // the visible rectangle) cut to the visible rectangle as the area
    // rectangle, builds the pens and brushes, selects the mode's entry (0
    // Stave, 1 Highlight, 2 Background with the colour switch off, 3
    // MusicTop) and stores the DrawMask. 0 (nothing else changed) when the
    // rectangle is empty or there is no DC.
    int BeginDraw(const RECT* update, std::uint32_t flags, std::uint32_t maskA, std::uint32_t maskB);
    // Restores the saved pen, brush and text colour, deletes the pens and
    // brushes, resets the switch, DrawMask and flags.
    void EndDraw();
    std::uint32_t DrawModeOf() const { return drawFlags_ & 3u; }
    std::uint32_t DrawFlags() const { return drawFlags_; }
    // Switches the mode within a pass (nothing when it is the present one).
    void SetDrawMode(std::uint32_t flags);
    bool IsPlainMode() const { return DrawModeOf() == kDrawNormal || DrawModeOf() == kDrawCurrentPart; }
    // The layout drawer's pass while a page prints: printer colours, the
    // printer's page as area, the Stave entry selected.
    void BeginPrint(DrawerView* view, CDC* printerDC);
    void EndPrint();

    // ---- Pens, brushes and colours (nothing, null, without a DC) --------------------------
    CPen* SelectSchemePen(int i);
    CBrush* SelectSchemeBrush(int i);
    COLORREF SetSchemeTextColour(int i);
    CPen* SelectPen(CPen* pen);
    CBrush* SelectBrush(CBrush* brush);
    // Text colour c with a transparent background; the previous colour, or
    // CLR_INVALID (nothing done) for c = CLR_INVALID or without a DC.
    COLORREF SetTextColour(COLORREF c);
    // Pen, brush and text colour of entry i; the first saved objects of the
    // pass are kept, so RestoreColours returns to the state before the pass.
    void SelectSchemeColours(int i);
    void RestoreColours();

    // ---- Clipping (region type, 0 without a DC) -------------------------------------------
    // The area rectangle cut to the stave column widened by a and b x units.
    int ClipToStaves(int a, int b);
    // The same with the right side at the page width + b x units.
    int ClipToPageWidth(int a, int b);
    int ClearClip();
    // The owner's client rectangle (or the page without an owner) with its top
    // left moved to the area origin.
    CRect VisibleRect() const;
    void ResetClipToVisible() { area_.rect = VisibleRect(); }
    // Page p, origin (0, 0), the page as rectangle.
    void SetPage(int p);

    // ---- Invalidation (view updates) --------------------------------------------------------
    bool InvalidateLine(int line, bool extend);
    bool InvalidateLineAndAbove(int line, bool extend);
    bool InvalidateLines(int first, int last, bool extend);

    void StartBlitTiming();
    void StopBlitTiming();

    // ---- Item colours (draw modes 0 and 3 / 1 / 2) --------------------------------------------
    // The colour entry of an item: see the table in the implementation.
    int ItemColourIndex(const NOTE* word, int strand, bool hidden) const;
    int StrandColourIndex(int strand, bool hidden) const;
    int ControlColourIndex() const;
    // Kind 1 hidden, 2 shown: selects the entry's pen, brush and text colour
    // and gives the previous ones back; any other kind selects nothing (0).
    int SelectItemColours(
        const NOTE* word, int strand, int kind, CPen** oldPen, CBrush** oldBrush, COLORREF* oldText);
    int SelectStrandColours(int strand, int kind, CPen** oldPen, CBrush** oldBrush, COLORREF* oldText);
    // The caret's strand and stave of the owner view (-1 without one).
    int CurrentStrand() const;
    int CurrentStave() const;

    // ---- Display masks and item visibility -----------------------------------------------------
    std::uint8_t ShowMask(int itemClass) const { return options_.ShowMask(itemClass); }
    std::uint8_t ShowBarlineMask() const { return ShowMask(DisplayOptions::Barline); }
    std::uint8_t ShowGhostMask() const { return ShowMask(DisplayOptions::Ghost); }
    std::uint8_t ShowControlBracketsMask() const { return ShowMask(DisplayOptions::ControlBrackets); }
    std::uint8_t ShowOtherMask() const { return ShowMask(DisplayOptions::Other); }
    // The item's hide field; 0 items that are bar lines or time signatures on a
    // chord-symbol stave that shows none give 7.
    int ItemHideCode(const ItemHandle& item) const;
    // 2 shown normally, 1 drawn in the hidden colours, 0 not drawn.
    int ItemColourKind(const ItemHandle& item, int mask) const;
    int ItemColourKindByClass(const ItemHandle& item) const;

    // ---- Line context and justification -------------------------------------------------------
    void SetLineContext(int line, int stave);
    void SetLineContextAt(int line, int stave, int centreY);
    const LineContext& Line() const { return line_; }
    int ContextLine() const { return line_.line; }
    CPoint NaturalPointInLine(int x, int y, int line, int stave);
    CPoint NaturalPoint(int x, int y) const;
    CPoint JustifyPoint(int x, int y) const;
    void JustifyPair(int& x1, int& x2) const;
    void JustifyRect(RECT& rect) const;

    // ---- Geometry ------------------------------------------------------------------------------
    int PageTop(int p) const { return (p - area_.page) * metrics_.PageDepth(); }
    int PageOfY(int y) const;
    int PageNumberOfY(int y) const;
    CRect LineRect(int line) const;
    CRect StaveRect(int line, int stave) const;
    CPoint AnchorPoint(int code, int page) const;
    bool IsFirstLinedStave(int s) const;
    bool IsLastLinedStave(int s) const;
    int LastLineWidth(int n) const;
    // How far beyond the painted area lines and staves are still drawn.
    int OverhangReach() const;
    std::pair<int, int> VisiblePages() const;
    std::pair<int, int> VisibleLinesOfPage(int p) const;
    std::pair<int, int> VisibleLines() const;
    std::pair<int, int> VisibleStaves(int line) const;

    // ---- Hit testing (see the implementation for the zone codes) --------------------------------
    struct PointTarget {
        int line = -1;
        int stave = -1;
        int position = 0;
        int step = 0;
        int strandEntry = -1;
        int page = 0;
        int zone = 0;
        int above = 0; // logical units above the stave's centre line
    };
    // The lyric line of the hit's stave under the point (by the line's band
    // beside the stave); -1 on the stave or where no line lies.
    int LyricLineAtTarget(const PointTarget& hit) const;
    int PageZoneAt(int x, int y) const { return PageZone(x, y, area_.page); }
    int PageZone(int x, int y, int page) const;
    bool PointToPosition(int x, int y, PointTarget& out) { return PointToPosition(x, y, area_.page, out); }
    bool PointToPosition(int x, int y, int page, PointTarget& out);
    // Direction 256 backwards, any other forwards.
    bool PointToCaretTarget(int direction, int x, int y, PointTarget& out)
    {
        return PointToCaretTarget(direction, x, y, area_.page, out);
    }
    bool PointToCaretTarget(int direction, int x, int y, int page, PointTarget& out);
    // The natural point of a layout position on a stave at a step; sets the
    // line context. (0, 0) when the position lies in no line.
    CPoint PositionToPoint(int stave, int position, int step);

    // --- pages and music ---
    // ---- Symbols at positions (device point = justified x + offset, y) -------------------
    CPoint JustifiedPosition(DrawPosition p) const;
    // Blits through the music font, clipped to the area rectangle, with the
    // drawer's blit code; the font's result (0 without a font or DC).
    int DrawSymbol(unsigned code, unsigned set, DrawPosition p);
    int DrawSymbolString(const char* codes, unsigned set, DrawPosition p);
    int DrawSymbolVector(unsigned kind, unsigned set, DrawPosition p);
    // An ornament (kind in bits 0-3) with the small accidentals of its upper
    // (bit 7) and lower (bit 11) neighbour notes of the note's scale step in
    // the key. Returns 1.
    int DrawOrnament(std::uint32_t ornament, KEY key, int step, unsigned set, DrawPosition p);
    // The head or rest symbol of a note or visible rest (head shape `flags`);
    // 0, nothing drawn, for anything else.
    int DrawNoteSymbol(const NOTE* item, int flags, unsigned set, DrawPosition p);
    // Kind 1 one dot, 2 two dots; alignment 1 raises them half a space.
    int DrawDots(int kind, unsigned set, int alignment, DrawPosition p);
    bool DrawAccidental(int type, unsigned set, int alternative, DrawPosition p);
    // leftReach: how far the lines reach left of the head (-1: as far as
    // right of it, the usual; less beside a chord's accidental).
    bool DrawLedgerLines(int direction, int count, bool fromTheLine, DrawPosition p, int leftReach = -1);
    int DrawLedgerLine(DrawPosition p, int leftReach = -1);
    // The flags of a lone note at its stem end; 0 for other flag counts.
    int DrawFlags(const NoteContext& note, DrawPosition p);
    // The articulation marks of a note (see NoteContext::marks).
    int DrawMarks(const NoteContext& note, DrawPosition p, int stave, int staveCentreY);
    int DrawArpeggio(DrawPosition p, int length);
    // Kind 1-14 of the repeat instructions; 0 for a kind without a text.
    int DrawRepeatMark(int kind, DrawPosition p);

    // ---- Positions -------------------------------------------------------------------------
    CPoint StaveCentrePoint(int line, int stave) const;
    CPoint LineStartPoint(int line) const;
    CPoint StepUp(int n, int x, int y) const;
    DrawPosition RaisePosition(DrawPosition p, int n) const;
    DrawPosition MoveRight(DrawPosition p, int n) const;
    // Moves right by a distance in layout positions (tenths of a note width);
    // MoveRight counts whole note widths.
    DrawPosition MovePositions(DrawPosition p, int positions) const;
    // Natural device x of a time position on a line: left margin, the line's
    // signature margin (note widths), then the positions from the line start.
    int PositionXInLine(int line, int position) const;
    // Sets the line context for the cursor's line and stave (p.y as the
    // stave centre) and moves x to the cursor's layout position.
    DrawPosition CursorItemPosition(const STATE& cursor, DrawPosition p);
    DrawPosition ItemPosition(const ItemHandle& item, DrawPosition p) const;
    DrawPosition CellItemPosition(const ItemHandle& item, DrawPosition p) const;
    DrawPosition ItemVerticalPosition(const ItemHandle& item, DrawPosition p) const;
    // The stave steps (up positive, from the middle line) that the notes and
    // rests of one strand cover, heads and stems, from the cursor's cell to
    // the last cell starting at endTime; {1, -1} without any.
    std::pair<int, int> NoteStepExtent(const STATE& from, int endTime) const;
    // A walk of `strand` alone standing at the start of `line`
    // (LineStartWalks: every line start reached is kept for the drawing
    // pass, so the lines of a print cost each strand one walk; outside a
    // pass, for the drawing call that asked).
    STATE LineStartWalk(int strand, int line) const;
    // A walk of `strand` alone standing on the first cell of `line` that
    // starts at `time` or later (a strand's own walk leaves the other
    // strands' places at their start, so a mark looks up the music of
    // another stave through this).
    STATE StrandWalkAtTime(int strand, int line, int time) const;
    // The step of a mark's anchor clear of the stave and of the notes from
    // `from` to endTime: below the stave unless its stored step puts it
    // wholly above (or `above` asks for it there); a stored step further out
    // is kept. reachUp / reachDown: the mark's extent around its anchor.
    // `floor` (when given): the lowest step the anchor of a mark under the
    // stave may take without meeting the music of the stave below over the
    // same stretch (very low when there is none).
    int ClearMarkStep(const STATE& from, int endTime, int stored, int reachUp, int reachDown, bool above,
        int* floor = nullptr) const;
    // A dynamic, a chord name over a stave of notes or a tempo mark moved
    // clear of the stave and the notes of its cell (p at its stored height).
    DrawPosition ClearOfNotes(const STATE& cursor, const ItemHandle& item, DrawPosition p) const;
    // Marks that stand on one line across a system, on each side of a stave:
    // dynamics with hairpins (the line in a hairpin's middle steps; a
    // dynamic's anchor stands a step lower, where a hairpin draws its own)
    // and chord names over a stave of notes.
    enum class MarkFamily : int { kDynamics = 0, kChordNames = 1 };
    // The family of a dynamic or a chord name over a stave of notes, its
    // extent in steps around its anchor and the side it takes unless its
    // stored step says otherwise; false for any other item.
    bool MarkShape(const ItemHandle& item, MarkFamily* family, int* up, int* down, bool* above) const;
    // True when a mark with a stored step stands over the stave: a stored
    // place wholly above the top line puts it there, one wholly below the
    // bottom line under it; otherwise `above`.
    static bool MarkAbove(int stored, int reachUp, int reachDown, int half, bool above);
    // The step of the line that the marks of a family on one side of a stave
    // share on a score line: the lowest (under the stave) or highest (over
    // it) that any of them needs to stand clear; `fallback` when none.
    int SharedMarkStep(int line, int stave, MarkFamily family, bool above, int fallback) const;
    // The step a hairpin's middle needs on its own, clear of the stave and
    // of the notes from `from` to endTime (`start` on its start item), and
    // the side it stands on; HairpinStep: the line of its stave's dynamics
    // that it takes.
    int HairpinOwnStep(
        const STATE& from, int endTime, const ItemHandle& start, bool* above, int* floor = nullptr) const;
    int HairpinStep(const STATE& from, int endTime, const ItemHandle& start) const;
    // The step of a shown tempo mark's anchor: its stored height, raised
    // over the music under its width and over the earlier marks of its line
    // that it would meet.
    int TempoMarkStep(const STATE& cursor, const ItemHandle& item) const;
    // The device width of a tempo mark: its beat note and its figures.
    int TempoMarkWidth(const ItemHandle& item, const TEMPO& tempo) const;
    // The tempo a tempo item at the cursor shows: a tempo change its own
    // value, a tempo marking the tempo in force where it stands (the
    // score's start tempo before any change).
    static TEMPO ShownTempo(const STATE& at, const ItemHandle& item);
    // How far everything drawn with a system reaches above the top line of
    // its top stave and below the bottom line of its bottom stave (device
    // units, 0 when inside).
    // Inside the system, per pair of staves s and s + 1 (gaps[s]), how much
    // further apart they must stand so that what hangs below s keeps clear
    // of what stands above s + 1 where the two meet side by side (0: the
    // plan's distance does).
    struct SystemReach {
        int above = 0;
        int below = 0;
        // By stave pair: how much further apart the two staves need to
        // stand, and how much nearer they could.
        std::vector<int> gaps;
        std::vector<int> slack;
    };
    // The reach of lines [first, last] at their present places, measured by
    // drawing their music on a measuring device (the drawer's own device,
    // probe and clip are left as they were).
    std::vector<SystemReach> MeasureSystemReach(int first, int last);
    // Moves the systems of a page down from their plan places as far as
    // what is drawn above their top staves, and below the system before,
    // needs (the page's line shifts), once.
    void PlaceSystemsOfPage(int page);
    // Strands sharing a stave: the notes and rests of every such strand on
    // `line`, gathered before the line's strands are drawn; and the steps (up
    // positive, even) by which a rest at `step` of one of them moves clear
    // of the others' music (0 where it already is, or on a stave of one
    // strand).
    void GatherVoiceSpans(int line);
    int VoiceRestShift(const STATE& cursor, const ItemHandle& item, int step);
    // The device x by which the notes of a lower voice's cell stand right of
    // their time's x: a head's width (two beside an upper voice's head set
    // right of its stem) where its heads meet the heads an earlier strand
    // of the stave sounds at the same time at a unison or a second, or cross
    // them; 0 elsewhere. Read from the line's gathered voices (0 when they
    // are not gathered for the line being drawn).
    int VoiceHeadShift(const ItemHandle& item) const;
    // How much further left than its own columns a lower voice's accidental
    // stands where VoiceHeadShift moved its heads and an earlier voice's
    // heads there carry accidentals: past those voices' signs (device x).
    int VoiceAccidentalLead(const ItemHandle& item) const;
    DrawPosition RhythmStavePosition(const ItemHandle& item, DrawPosition p) const;
    DrawPosition StaveCentrePosition(DrawPosition p) const;
    // An item's horizontal offset (tenths of a note width) in device units,
    // halves rounded away from zero.
    int OffsetToDevice(int tenths) const;

    // ---- Text blocks and score texts ----------------------------------------------------------
    // The rectangle a score text occupies drawn at (x, y) with the alignment
    // (bits 0-1 left/centre/right, bits 2-3 top/middle/bottom); empty when
    // its font is not found.
    CRect TextRect(const TextRef& text, int alignment, int x, int y);
    CRect TextBlockRect(const TextBlock& block, int page);
    CPoint TextAnchorPoint(const TextBlock& block, int page) const;
    std::string PoolString(int id) const;
    bool ScoreFont(int id, LOGFONT& out) const;
    std::uint32_t ChordStyle() const;
    bool PartLabel(int part, std::string& out) const;
    std::uint32_t StrandDisplayWord(int strand) const;
    // Layout positions of a line converted in place to device x.
    void LineCellsToX(int* xs, int count, int line) const;
    CRect SymbolRectAt(unsigned code, unsigned set, POINT at) const;
    int DrawTextItem(const ItemHandle& item, DrawPosition p);
    bool DrawTextRef(const TextRef& text, int anchor, int x, int y);
    std::string ExpandTextCodes(const std::string& text, int x, int y) const;
    std::string ExpandHeaderCodes(const std::string& text, int y) const;
    // The day "&d" shows (YYYY-MM-DD, local time); 0 (the default) is today.
    void SetPrintDate(std::int64_t secondsSinceEpoch) { printDate_ = secondsSinceEpoch; }
    std::string PrintDateText() const;

    // ---- Pages, systems and staves -------------------------------------------------------------
    // The page drawing the paint entry installs (SetClipPainter).
    void InstallPageDrawing();
    int DrawClip();
    int DrawPage(int page);
    void DrawPageTexts(int page);
    int DrawPageSystems(int page, int firstLine, int lastLine);
    int DrawSystems(int firstLine, int lastLine);
    int DrawSystemStaves(int firstStave, int lastStave, int systemTop, int lineEnd);
    int DrawStaveLines(int stave, int top, int lineEnd);
    int DrawStaveName(int stave, int top, int bottom);
    int DrawSystemStartLine(int x, int systemTop);
    int DrawPageTextBlock(const TextBlock& block, int page);

    // ---- Page surroundings, guides, braces and line primitives ----------------------------------
    int PaintRightOfPage();
    int PaintBelowPages(int lastPage);
    int DrawPageEdge(int x);
    int DrawGuideLine(int y);
    int DrawPageSeparator(int page);
    int DrawGuide(int y, int kind);
    int DrawSystemBrackets(int x, int systemTop);
    int DrawGroupMark(int x, int systemTop, int kind, int firstStave, int lastStave);
    void DrawHLine(int y, int x1, int x2, int thickness);
    void DrawVLine(int x, int y1, int y2, int thickness);
    // Fills [left, right) x [top, bottom) in the selected pen's colour: a
    // vertical stroke wider than a pixel is one shape, never pen lines side
    // by side (which paged devices print as hairlines each rounded on its
    // own, so strokes of one width printed at different weights).
    void FillBand(int left, int top, int right, int bottom);
    void DrawWideLineAt(DrawPosition from, DrawPosition to, int width, int placement);
    void DrawSlantedLineAt(DrawPosition from, DrawPosition to, int count, int placement);
    void DrawHorizontalRun(DrawPosition from, int length, int count, int placement);

    // ---- Clefs, signatures and numbers ------------------------------------------------------------
    int DrawClef(CLEF clef, int small, DrawPosition p);
    int DrawClefColoured(CLEF clef, int small, DrawPosition p, int strand, int visibilityClass);
    int DrawKeyChange(CLEF clef, KEY newKey, KEY previousKey, DrawPosition p);
    int DrawKeyChangeColoured(
        CLEF clef, KEY newKey, KEY previousKey, DrawPosition p, int strand, int visibilityClass);
    int DrawNaturals(CLEF clef, int signedStart, int count, DrawPosition p);
    // symbolKind 1 sharps, 2 flats, 3 naturals; order 1 sharp places, 2 flat places.
    int DrawKeySet(int symbolKind, int order, int first, int last, CLEF clef, DrawPosition p);
    int DrawTimeSignature(const TIMESIG& ts, DrawPosition p, bool signAllowed);
    int DrawTimeSignatureColoured(
        const TIMESIG& ts, DrawPosition p, bool signAllowed, int strand, int visibilityClass);
    // Digit set 0 large, 1 small.
    int DrawNumber(int value, int digitSet, int advance, DrawPosition p, int* width = nullptr);
    static int NumberWidth(int value, int advance, int* width);

    // ---- Notes and rests ---------------------------------------------------------------------------
    int DrawNoteOrRest(const ItemHandle& item, DrawPosition p);
    int DrawAloneNote(const ItemHandle& item, DrawPosition p);
    int DrawGroupedNote(const ItemHandle& item, DrawPosition p);
    int DrawHeadParts(const ItemHandle& item, DrawPosition p);
    int DrawNoteHead(const ItemHandle& item, DrawPosition p);
    int DrawStemParts(const ItemHandle& item, DrawPosition p);
    int DrawTremoloStemParts(const ItemHandle& item, DrawPosition p);
    // The tremolo strokes through a note's stem (0-4), its reiteration count.
    static int TremoloStrokes(const ItemHandle& item);
    // The context of a note's stem (tLen, direction, beams, head shape, sty1).
    NoteContext StemContext(const ItemHandle& item) const;
    int DrawStem(const NoteContext& note, DrawPosition p);
    int DrawTremolo(int strokes, const NoteContext& note, DrawPosition p);
    int DrawRepeatBar(const ItemHandle& item, DrawPosition p);
    int DrawWholeBarRest(const ItemHandle& item, DrawPosition p);
    int DrawGhostRest(const ItemHandle& item, DrawPosition p);
    int AccidentalColumnsWidth(int columns, int accidental, unsigned set, int exact) const;

    // ---- Bar lines ------------------------------------------------------------------------------------
    int DrawBarlineItem(STATE& cursor, const ItemHandle& item, DrawPosition p);
    int DrawBarlineWithGap(STATE& cursor, const ItemHandle& item, DrawPosition p);
    int DrawBarlineParts(STATE& cursor, const ITM& barline, int part, DrawPosition p);
    int DrawBreakBarline(STATE& cursor, const ItemHandle& item, DrawPosition p);
    int DrawBreakBarlineEnd(STATE& cursor, const ItemHandle& item, DrawPosition p);
    // The line drawn on (line < 0: the line in context).
    int DrawBreakBarlineStart(STATE& cursor, const ItemHandle& item, DrawPosition p, int line = -1);
    int DrawBarline(std::uint32_t word, int stave, DrawPosition p, int line = -1);
    bool BarStroke(std::uint32_t word, int index, int* offset, int* width) const;
    int DrawBarNumber(const STATE& cursor, DrawPosition p, int columns, int align);
    int DrawBarMarkings(std::uint32_t word, int part, DrawPosition p);
    int DrawMarkingAbove(std::uint32_t word, int part, DrawPosition p);
    int DrawMarkingBelow(std::uint32_t word, int part, DrawPosition p);
    int DrawControlMark(int symbol, int stave, DrawPosition p);
    int DrawEnding(const STATE& cursor, const ITM& barline);

    // ---- Item dispatch and visibility ------------------------------------------------------------------
    // Whether the cursor's cell is the line-break cell closing the line
    // before the one the line context draws.
    bool CellBelongsToPreviousLine(const STATE& cursor) const;
    int DrawItem(STATE& cursor, const ItemRef& item, DrawPosition p);
    // Where an item is drawn: its offset, its voice's shift, clear of the notes.
    DrawPosition ItemDrawPosition(STATE& cursor, const ItemHandle& item, DrawPosition p);
    // Draws a clef, key or time change; false for other items.
    bool DrawSignatureChange(STATE& cursor, const ItemHandle& item, DrawPosition p, bool previousLine);
    int DrawItemKind(STATE& cursor, const ItemHandle& item, DrawPosition p);
    int CellVisibilityClass(const ItemHandle& item) const;
    int BarVisibilityClass(const ItemHandle& item) const;
    int MultipletNumberClass(const STATE& cursor) const;
    int GroupNumberClass(const STATE& cursor) const;
    int HiddenVisibility(int hideCode, int strand, int stave, int position, int mode) const;

    // ---- Music of a page ----------------------------------------------------------------------------------
    int DrawMusic(int page, int firstLine, int lastLine);
    int DrawLines(int firstLine, int lastLine, bool withSignatures);
    int DrawLineStrands(int line, int firstStave, int lastStave, bool withSignatures);
    int DrawStrandLine(int line, int strand, int x, int y, bool withSignatures);
    // Redraws the lines of a range context directly on the owner view's
    // window: flags bits 0-1 the draw mode, 0x8 with signatures, 0x10 (erase
    // mode) the staves restored afterwards; lastLine limits the lines when it
    // lies inside them. 0 without a range or a device context.
    int DrawRange(BLOC* range, int flags, int lastLine);
    int DrawLineStartSignatures(CLEF clef, KEY key, int x, int y);
    int DrawStrandCells(STATE& cursor, int line, DrawPosition start);
    int DrawCellItems(STATE& cursor, DrawPosition p);
    int DrawCellItemAt(STATE& cursor, int index, DrawPosition p);
    int DrawCellExtras(STATE& cursor, const ItemHandle& item, DrawPosition p);
    int DrawNoteMarks(const ItemHandle& item, DrawPosition p);
    // The highlight of a selection over the lines it spans in [firstLine,
    // lastLine], by inversion; 1 when a line was inverted.
    int DrawSelection(const BLOC& selection, int firstLine, int lastLine);
    int InvertSelectionOnLine(const BLOC& selection, int line);
    int InvertPlayMarker(const STATE& position);
    // The caret's cell marker: the item at `itemIndex` of the cursor's cell
    // (the cell's whole group when the index is outside its items) drawn in
    // the Highlight colours on the owner view's DC. 0 without a view, a DC or
    // a cell.
    int DrawCaretMarker(const STATE& position, int itemIndex);
    void InvertRect(RECT rect);
    // --- end pages and music ---
    // --- curves and symbols ---
    // ---- Beam groups ------------------------------------------------------------------------
    // The group from first's cell to last's (bar: the bar's drawing position):
    // stems, primary beam, secondary beams and stubs. 1 when drawn, 0 when
    // nothing was (one cell, a chord-symbols stave without rhythm slashes,
    // a group that is not shown).
    int DrawBeamGroup(STATE& first, STATE& last, DrawPosition bar);
    // Draws the stems (and marks) of the two end notes; the first note's position.
    DrawPosition BeamGroupEnds(const STATE& first, const STATE& last, DrawPosition bar);
    void DrawInnerStems(const STATE& first, const STATE& last, const BeamLine& line, DrawPosition bar);
    // The stem context of a note inside a beamed group, its stem measured to
    // the group's beam line.
    NoteContext InnerStemContext(const ItemHandle& note, const BeamLine& line) const;
    void DrawPrimaryBeam(const BeamLine& line, DrawPosition firstTip, DrawPosition lastTip);
    void DrawSecondaryBeams(
        const STATE& first, const STATE& last, const BeamLine& line, DrawPosition firstTip, DrawPosition lastTip);
    void DrawPartialBeam(const STATE& note, int level, C2Vect offset, DrawPosition firstTip, DrawPosition lastTip,
        const BeamLine& line);
    // A beam of level L from startOffset to endOffset (relative to the first
    // tip) on the line of the tips; 1 when drawn.
    int DrawBeamSegment(int level, DrawPosition firstTip, DrawPosition lastTip, C2Vect startOffset,
        C2Vect endOffset, bool smallStart, bool smallEnd, const BeamLine& line);
    // (time distance x UnitX, offset difference in device units) of a note from the first.
    C2Vect BeamNoteOffset(const STATE& note, const STATE& first) const;
    // The note's position moved to its stem end.
    DrawPosition StemTip(const ItemHandle& note, DrawPosition p) const;
    // ---- Multiplet brackets -----------------------------------------------------------------
    // The geometry of the cursor's multiplet placed relative to p (the
    // position of the cursor's cell); false when it has none.
    bool PlaceMultipletBracket(const STATE& cursor, DrawPosition p, MultipletGeometry& g);
    // The number and bracket of the multiplet ending at the cursor's cell.
    bool DrawMultipletBracket(const STATE& cursor, DrawPosition p);

    // ---- Hairpins ----------------------------------------------------------------------------
    // The hairpin at the cursor's cell (a start, an end, or a line break it
    // crosses) when the music-window options have bit 2; false when there is
    // none or the option is off.
    bool DrawHairpinAtCursor(const STATE& cursor, DrawPosition p);
    bool DrawHairpinFromCell(const STATE& cursor, DrawPosition p);
    // The hairpin from startCursor's cell to endCursor's, endPos the position
    // of the end cell; false when the strand's colours cannot be selected.
    bool DrawHairpinAtEnd(const STATE& startCursor, const STATE& endCursor, DrawPosition endPos);
    // Symbols 0: no dynamic at that end.
    void DrawSingleHairpin(
        DrawPosition start, DrawPosition end, bool opening, unsigned startSymbol, unsigned endSymbol);
    void DrawDoubleHairpin(DrawPosition start, DrawPosition middle, DrawPosition end, bool firstOpening,
        unsigned startSymbol, unsigned middleSymbol, unsigned endSymbol);
    // The two sides of a wedge opening 2 vertical units wide; false (nothing
    // drawn) when shorter than 1.5 units.
    bool DrawHairpinWedge(DrawPosition start, DrawPosition end, bool opening);

    // ---- Markers, grace notes, ornaments, chord symbols and other item symbols -----------------
    // Screen-only bracket of a part, multiplet or bars-rest start or end.
    int DrawSpanMarker(const ItemHandle& item, DrawPosition p);
    // Screen-only flag of a bar, end or misc marker above the stave.
    int DrawPositionMarker(const ItemHandle& item, DrawPosition p);
    // A grace note as one symbol (head, stem and flag), with its accidental
    // and ledger lines; one marked sty1 has its own stem (below).
    int DrawGraceNote(const ItemHandle& item, DrawPosition p);
    int DrawGraceNoteWithStem(const ItemHandle& item, DrawPosition p);
    int DrawOrnamentItem(const ItemHandle& item, DrawPosition p);
    // A chord symbol or chord name (its symbol string, or the slash symbol),
    // with its slash note on a rhythm-slash stave.
    int DrawChordSymbol(const ItemHandle& item, DrawPosition p);
    int DrawChordSlash(const ItemHandle& item, DrawPosition p);
    // The item's music symbol; 0, nothing drawn, when it has none.
    int DrawPlacedSymbol(const ItemHandle& item, DrawPosition p);
    int DrawMuteMark(const ItemHandle& item, DrawPosition p);
    // A rest of several bars: a bar over its length (more than one bar) and
    // its bar count above it.
    int DrawBarsRest(const STATE& start, const STATE& end, DrawPosition p);
    // One line's piece of a bars rest: `bars` bars over `time` positions
    // ending U left of p (the whole rest, or the part of it on one line when
    // a line break cuts it).
    int DrawBarsRestSpan(int bars, int time, const STATE& end, DrawPosition p);
    int DrawTempo(const ItemHandle& item, const TEMPO& tempo, DrawPosition p);

    // ---- Lyrics and rehearsal marks ------------------------------------------------------------
    // A lyric item: its syllable (with the hyphens from the previous one when
    // it continues a word) or its extender line; 0 for an item that is not a
    // lyric.
    int DrawLyric(STATE& cursor, const ItemHandle& item, DrawPosition p);
    // The syllable below the stave; on the screen a syllable being edited is
    // left to the in-place editor.
    int DrawLyricSyllable(const ItemHandle& item, int stave, DrawPosition p);
    // 1 when a previous syllable was found.
    int DrawLyricHyphens(STATE& cursor, const ItemHandle& item, DrawPosition p);
    int DrawLyricExtender(STATE& cursor, const ItemHandle& item, DrawPosition p);
    // 0 when the mark belongs to the start of the next line.
    int DrawRehearsalMark(STATE& cursor, const ItemHandle& item, DrawPosition p);
    // The previous syllable of a lyric line, looking back from a cursor.
    struct PreviousSyllable {
        std::string text;
        bool found = false; // a syllable with text
        bool tiedOver = false; // a lyric without text held over
        int walkedTenths = 0; // distance back to its cell, tenths of a note width
        int offsetTenths = 0; // its own offset from its cell (a centred syllable starts left of it)
    };
    bool FindPreviousSyllable(const STATE& cursor, int line, PreviousSyllable& out) const;
    // The lyric's text (empty for id 0 or an unknown id).
    std::string LyricText(const ItemInfo* info) const;
    // Offset of a lyric line from the stave's centre.
    int LyricLineOffset(int stave, int line) const;
    // The text's width on the DC in tenths of a note width.
    int TextWidthTenths(const std::string& text) const;

    // ---- Ties and phrase marks ---------------------------------------------------------------
    // The ties into the notes of the cursor's cell (p: the cell's position);
    // true when a tie from the previous line was drawn in two halves.
    bool DrawTies(STATE& cursor, DrawPosition p);
    // The ties that come from the last note of a line to the first of the
    // next, drawn on the earlier line open to its end (the walk calls it at
    // a line's break); true when one was drawn.
    bool DrawTiesOpenAtLineEnd(const STATE& lineEnd);
    // DrawTies' work: at the later note, the bows on its line (from just
    // before it when the tie comes from an earlier line); with
    // earlierLineOnly, only the half on the earlier note's line.
    bool DrawTiesPart(STATE& cursor, DrawPosition p, bool earlierLineOnly);
    bool DrawTieBow(
        DrawPosition start, DrawPosition end, bool inner, const ItemHandle& startNote, const ItemHandle& endNote);
    // A tie of a single note or of a chord's outer notes (away from the heads),
    // and of a chord's inner notes; false (nothing drawn) when the strand's
    // colours cannot be selected.
    bool DrawOuterTie(const ItemHandle& startNote, const ItemHandle& endNote, DrawPosition start, DrawPosition end);
    bool DrawInnerTie(const ItemHandle& startNote, const ItemHandle& endNote, DrawPosition start, DrawPosition end);
    // A bow between the justified points, above for side 1 and below for side 0.
    void DrawBow(DrawPosition start, DrawPosition end, int height, int side, int percent, int adjust);
    // The phrase mark ending at phraseEnd's cell (p: its position), on the side
    // of that cell; true when its ends lie on different lines.
    bool DrawPhraseMarkAt(const STATE& rangeStart, const STATE& phraseEnd, DrawPosition p);
    bool DrawPhraseMark(const STATE& start, const STATE& end, bool above, DrawPosition p);
    // A phrase mark or hairpin still open at a line-break bar line, drawn to
    // the line's end.
    void DrawMarksOpenAtLineEnd(
        const STATE& phraseStart, const STATE& hairpinStart, const STATE& lineEnd, DrawPosition p);
    // --- end curves and symbols ---

private:
    // Puts back the pen, brush and text colour that a colour selection
    // returned (a text colour of CLR_INVALID is left alone).
    void RestoreSelectedColours(CPen* pen, CBrush* brush, COLORREF text);
    // Runs `draw` in the strand's colours for the visibility class (1 hidden,
    // 2 shown) and gives its result; `refused` when the class is not drawn
    // here (any other class, or hidden items on the printer).
    template<typename Draw> int DrawInStrandColours(int strand, int visibilityClass, int refused, Draw draw)
    {
        if ((IsPrinterDrawer() && visibilityClass != 2) || (visibilityClass != 1 && visibilityClass != 2))
            return refused;
        CPen* pen = nullptr;
        CBrush* brush = nullptr;
        COLORREF text = CLR_INVALID;
        SelectStrandColours(strand, visibilityClass, &pen, &brush, &text);
        const int drawn = draw();
        RestoreSelectedColours(pen, brush, text);
        return drawn;
    }
    // --- pages and music (private) ---
    ::Score* DrawnScore() const;
    int StaveOfStrand(int strand) const;
    bool IsScreenDrawer() const { return colourTable_ == 0; }
    bool IsPrinterDrawer() const { return colourTable_ == 1; }
    std::uint32_t Mask(int i) const { return colours_.DrawMask(i); }
    // Metrics of bar lines scaled to device units (at least 1 when below 2).
    int ScaledBarMetric(int value) const;
    int DrawClefCore(CLEF clef, int small, DrawPosition p);
    int DrawStemAndFlags(const ItemHandle& item, DrawPosition p);
    std::string ExpandCode(char code, int number, int y) const;
    // --- end pages and music (private) ---
    // --- curves and symbols (private) ---
    // The accidental and ledger lines of a grace note.
    void DrawGraceExtras(const ItemHandle& item, DrawPosition p);
    // Lines of a stave kind ('1'-'5' that many, 'P' one, others none).
    static int StaveLineCountOf(char staveType);
    // The steps from the middle line to the outer lines of a stave (1 for a
    // stave of one line or none).
    static int StaveHalf(char staveType);
    // The x shift that centres a symbol on the position, and the symbol's
    // left and right edges after it, relative to the position's device x.
    int DynamicAt(unsigned symbol, DrawPosition at, int* left, int* right);
    // A music-font thickness in device units (x vertical unit / cell height),
    // a music-font length along x in layout units (x UnitX / cell width).
    int ScaledFontThickness(int t) const;
    int ScaledFontLength(int length) const;
    bool DrawTieGeometry(const ItemHandle& endNote, DrawPosition start, DrawPosition end, int height, int side);
    // Puts back the pen, brush and text colour a colour selection gave.
    void RestoreItemColours(CPen* pen, CBrush* brush, COLORREF text);
    // --- end curves and symbols (private) ---
    void CopyStateFrom(const CScoreDrawer& other);
    bool MakeFont(int fontId, int size, int widthScale);
    int ModeEntry(std::uint32_t mode) const;
    void SelectModeColours(std::uint32_t mode, bool keepSaved);
    bool InvalidateSpan(int first, int last, int extendTop, int extendBottom);
    bool IsControlItem(const NOTE* word) const;
    // Selects entry `i`'s pen, brush and text colour and stores the previous
    // ones where the pointers are not null.
    void SelectEntryColours(int i, CPen** oldPen, CBrush** oldBrush, COLORREF* oldText);
    // The entry the draw mode imposes on every item (highlight, erase), or -1
    // in the other modes.
    int DrawModeColourIndex(bool hidden) const;

    PageMetrics metrics_;
    ColourScheme colours_;
    DrawArea area_;
    std::unique_ptr<MSFONT> musicFont_;
    std::uint32_t modeWord_ = 1;
    std::int32_t colourTable_ = 2;
    DisplayOptions options_;
    DrawerView* ownerView_ = nullptr;
    std::int32_t leadInTime_ = 0;
    std::uint32_t drawFlags_ = 0;
    CDC* dc_ = nullptr;
    DWORD blitRop_ = 0x00B8074A;
    CPen* savedPen_ = nullptr;
    CBrush* savedBrush_ = nullptr;
    COLORREF savedTextColour_ = 0;
    LineContext line_;
    // The score line whose staves DrawSystemStaves draws (names: full on 0).
    int systemLine_ = 0;
    ClipPainter painter_;
    std::int64_t printDate_ = 0;
    LayoutProbe* probe_ = nullptr;
    // One timed cell of a strand on a stave it shares: its time on the
    // position axis, to the next timed cell or bar line, and the steps its
    // notes (heads and stems) or rests cover.
    struct VoiceSpan {
        int start = 0;
        int end = INT_MAX;
        int top = INT_MIN / 2;
        int bottom = INT_MAX / 2;
        int headTop = INT_MIN / 2; // the highest and lowest head of its notes
        int headBottom = INT_MAX / 2;
        bool notes = false;
        bool rests = false;
        int accidentalColumns = 0; // the most columns of its notes' accidentals
        bool headRightOfUpStem = false; // a head of a second set right of an up stem
        bool headLeftOfDownStem = false;
    };
    std::vector<std::vector<VoiceSpan>> voiceSpans_; // by strand
    // Hands (own, other) to `visit` for every earlier strand of the item's
    // stave whose heads meet the item's cell's heads at its time; whether
    // any did.
    template<class Visit> bool ForEachMeetingVoice(const ItemHandle& item, Visit visit) const;
    int voiceSpansLine_ = -1;
    // The shared mark lines found while a pass draws ({line, stave, family,
    // side} to step); kept only between the start and the end of a pass.
    mutable std::map<std::array<int, 4>, int> markLines_;
    // The strands' line starts, kept as the mark lines are (created when
    // first asked for).
    mutable std::unique_ptr<LineStartWalks> lineStarts_;
    bool keepMarkLines_ = false;
    // Keeps the line starts for a drawing call made outside a pass (a hit
    // test placing a page's systems) and forgets them when it returns.
    class WalkScope {
    public:
        explicit WalkScope(const CScoreDrawer& drawer);
        ~WalkScope();
        WalkScope(const WalkScope&) = delete;
        WalkScope& operator=(const WalkScope&) = delete;

    private:
        const CScoreDrawer& drawer_;
    };
    mutable int walkScopes_ = 0;
    void ForgetLineStarts() const;
    // Set while a page's systems are measured for their placement: a mark
    // between two staves then stands where its own stave wants it, so that
    // the gap the staves need for it is measured.
    bool measuringReach_ = false;
};
