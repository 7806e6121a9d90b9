// DrawerView: what a score drawer needs of the window it draws for (its
// owner view): a device context of the window and its return, the client
// rectangle, invalidation, the caret's current strand and stave (which
// colour and visibility rules read), and the timing of the paint's final
// blit. The score view implements it; tests use a fake. A drawer without an
// owner view has none of these (current strand and stave -1). User-interface
// thread.
#pragma once

#include "platform/core/geometry.h"

#include <string>

class BLOC;
class CDC;

class DrawerView {
public:
    virtual ~DrawerView() = default;

    // A device context of the window (MM_TEXT, nothing selected yet); null
    // when none can be had. Given back with ReleaseDC.
    virtual CDC* GetDC() = 0;
    virtual void ReleaseDC(CDC* dc) = 0;
    // The client rectangle in device units, (0, 0) at its top left.
    virtual CRect ClientRect() const = 0;
    // Marks a device rectangle for repainting (without erasing when `erase`
    // is false).
    virtual void InvalidateRect(const CRect& rect, bool erase) = 0;
    // The strand and stave of the view's caret; -1 when there is none.
    virtual int CurrentStrand() const { return -1; }
    virtual int CurrentStave() const { return -1; }
    // Start and stop of the timed blit of a paint (the view keeps the
    // elapsed count for its timing report).
    virtual void StartBlitTiming() { }
    virtual void StopBlitTiming() { }
    // The full path of the document the view shows; empty when it has none
    // (the header codes "&f" and "&F" show it).
    virtual std::string DocumentPath() const { return std::string(); }
    // The view's selection, whose highlight the drawer inverts; null when
    // there is none.
    virtual const BLOC* Selection() const { return nullptr; }
};
