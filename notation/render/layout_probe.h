// LayoutProbe: what a score drawer drew, item by item, as boxes in device
// units of the drawer's page: the marks the layout check reads. A drawer
// with a probe opens a mark for each thing it draws (a stave's lines, a cell
// item, a beam group, a tie, a line's start signatures, a page text); every
// primitive drawn while the mark is the innermost open one widens its box.
// Music-font symbols give their own black box (not the font cell of the text
// call that draws them). Bar-line strokes are kept apart with their x.
//
// A drawer without a probe pays one null test per mark. Plain C++, one
// thread (the drawer's).
#pragma once

#include "platform/core/geometry.h"

#include <cstdint>
#include <vector>

enum class DrawnKind : std::uint8_t {
    kStave, // a stave's lines
    kStaveName,
    kBarline, // a bar-line item (strokes, dots, number, markings)
    kNote, // a note or chord note: its head and dots
    kAccidental, // a note's accidental (a mark of its own inside the note's)
    kStem, // a note's stem with its flags and tremolo strokes (inside the note's)
    kLedger, // a note's ledger lines (inside the note's)
    kRest,
    kSignature, // clef, key or time signature (line start or change)
    kTie,
    kBeam,
    kCurve, // phrase marks
    kHairpin,
    kSymbol, // dynamics, chord symbols, ornaments, grace notes, marks, multiplet numbers
    kText, // text items and tempo marks
    kLyric, // a syllable
    kLyricLine, // a lyric's hyphens or extender line (a mark inside its lyric's)
    kPageText, // titles, headers, footers
    kOther, // drawn outside any mark
};

// The readable name of a kind ("note", "bar line", ...).
const char* DrawnKindName(DrawnKind kind);

struct DrawnMark {
    DrawnKind kind = DrawnKind::kOther;
    int page = 0;
    int line = -1; // score line (system); -1 for page texts
    int stave = -1;
    int strand = -1;
    int cell = -1; // the cell index in its strand, -1 when not a cell's
    CRect box; // device units of the page
    // Where the box is not all ink: the boxes inside it that hold the ink
    // (a flat: its stem, and the bowl at the stem's foot); none when the
    // box is the ink.
    CRect ink[2];
    int inkParts = 0;
};

// The boxes that hold a mark's ink (its ink parts, or its box); the count.
int InkBoxes(const DrawnMark& mark, CRect out[2]);

// One stroke of a bar line: its x (left edge) and width.
struct BarStroke {
    int page = 0;
    int line = -1;
    int stave = -1;
    int x = 0;
    int width = 0;
};

class LayoutProbe {
public:
    // The page and line marks opened from now on belong to.
    void SetPage(int page) { page_ = page; }
    void SetLine(int line) { line_ = line; }
    // The page's size in device units (0: not known).
    void SetPageSize(int width, int height)
    {
        pageWidth_ = width;
        pageHeight_ = height;
    }
    int PageWidth() const { return pageWidth_; }
    int PageHeight() const { return pageHeight_; }
    int Line() const { return line_; }

    // Opens a mark (the innermost from now on) and closes it; a closed mark
    // with an empty box is dropped.
    void Open(DrawnKind kind, int stave, int strand = -1, int cell = -1);
    // Opens a mark of the given kind for the stave, strand and cell of the
    // innermost open mark (a part drawn inside an item, kept apart).
    void OpenWithin(DrawnKind kind);
    void Close();
    // Widens the innermost open mark (or a loose mark of its own) by a box;
    // nothing while primitives are held.
    void Add(const RECT& box);
    // While held, primitives are not added (a symbol adds its own box).
    void HoldPrimitives(bool hold) { held_ += hold ? 1 : -1; }
    bool PrimitivesHeld() const { return held_ > 0; }
    void AddBarStroke(int stave, int x, int width);
    // The innermost open mark is a flat (stems 1) or a double flat (stems
    // 2) drawn as one symbol: its ink is the stems, left in its box, and
    // the bowls at their foot, the lower half of the box. Call it after the
    // symbol is drawn, before the mark is closed.
    void ShapeAsFlat(int stems);

    const std::vector<DrawnMark>& Marks() const { return marks_; }
    const std::vector<BarStroke>& BarStrokes() const { return strokes_; }
    void Clear();

private:
    std::vector<DrawnMark> open_;
    std::vector<DrawnMark> marks_;
    std::vector<BarStroke> strokes_;
    int page_ = 0;
    int line_ = -1;
    int held_ = 0;
    int pageWidth_ = 0;
    int pageHeight_ = 0;
};

// Opens a mark on a probe for a scope (nothing with a null probe).
class ProbeScope {
public:
    ProbeScope(LayoutProbe* probe, DrawnKind kind, int stave, int strand = -1, int cell = -1)
        : probe_(probe)
    {
        if (probe_ != nullptr)
            probe_->Open(kind, stave, strand, cell);
    }
    // A mark within the innermost open one (same stave, strand and cell).
    ProbeScope(LayoutProbe* probe, DrawnKind kind)
        : probe_(probe)
    {
        if (probe_ != nullptr)
            probe_->OpenWithin(kind);
    }
    ~ProbeScope()
    {
        if (probe_ != nullptr)
            probe_->Close();
    }
    ProbeScope(const ProbeScope&) = delete;
    ProbeScope& operator=(const ProbeScope&) = delete;

private:
    LayoutProbe* probe_;
};
