// Drawing the selection line by line: the ends of a selection range in
// their order on the page, the set-up of a drawing range for the part of
// the selection on one layout line and the step to the next line, and the
// order of drawer calls that paints the highlight (through a painter the
// renderer implements, so that this core code needs no drawing layer).
//
// Lines are the score cursor's line counters: a cursor standing on the bar
// line that breaks a line belongs to the line it ends; a start on such a
// bar line belongs to the line it opens.
//
// Not thread-safe: ranges are used by the thread that owns their score.
#pragma once

#include "notation/cursor/bloc.h"

#include <cstdint>
#include <utility>

// The ends of a selection: from and to are its start and end cursors,
// exchanged for the working cursor by the direction bits (from is the start
// when bit 0x10 is set, else the working cursor; to is the end when bit 0x20
// is set, else the working cursor; when both would be the working cursor,
// the start and end). ok is false when nothing is to be drawn.
struct SelectionEnds {
    const BLOC* range = nullptr;
    const STATE* from = nullptr;
    const STATE* to = nullptr;
    bool ok = false;
};

SelectionEnds SelectionEndsOf(const BLOC& selection);

// The first and last layout line of the selection (from and to cursors).
std::pair<int, int> SelectionLineRange(const BLOC& selection);

// Prepares the range to draw the part of the selection that lies on the
// line (raised to the from cursor's line when that is later): the start
// becomes the from cursor (the start of the current strand without a block
// selection) moved on to the line, the end the to cursor when that lies on
// the line, else the next line break; current strand and scope follow the
// selection. ok is false (nothing to draw) when the to cursor lies on an
// earlier line. The line used is returned through line.
SelectionEnds SetUpSelectionLine(BLOC& range, const BLOC& selection, int& line);

// Moves the range on to the next layout line after its end cursor's line:
// the start to that line's start, the end to the to cursor when that lies
// on the line, else the next line break. False (nothing moved) when that
// line is beyond lastLine, the end is at the end of its part or has reached
// the to cursor.
bool NextSelectionLine(BLOC& range, int lastLine, const STATE& to);

// What DrawHighlight needs of the view's drawer.
class HighlightPainter {
public:
    virtual ~HighlightPainter() = default;
    virtual void AcquireDC() = 0;
    virtual void BeginDraw(int drawMode, std::uint32_t flags) = 0;
    virtual void DrawSelection(BLOC& selection, int firstLine, int lastLine) = 0;
    virtual void EndDraw() = 0;
    virtual void ReleaseDC() = 0;
};

// The draw mode and flag value of a highlight pass.
inline constexpr int kHighlightDrawMode = 2;
inline constexpr std::uint32_t kHighlightDrawFlags = 0x40000000u;

// Paints the selection's highlight: on a copy of the range (block bit kept)
// the painter acquires its device context, begins a highlight pass, draws
// the selection over its lines, ends the pass and releases the context, in
// this order. Returns true.
bool DrawHighlight(const BLOC& selection, HighlightPainter& painter);
