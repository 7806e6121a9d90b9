// CursorServices: what the score cursor and the range context need from the
// layers above them: the start-of-line signature layout of the editing
// commands, the renderer (chord extreme heights, ornament places),
// the dialogs (item inspector, hairpin options) and the warnings of the
// outside message library. The application (or the
// formatting module) installs one object at start-up; tests install
// recording fakes. With nothing installed the built-in answers below apply.
//
// The installed pointer is process-wide and atomic; an installed object must
// be callable from every thread that formats scores (the user-interface
// thread and import workers). The methods are called on the thread that owns
// the cursor's score.
#pragma once

#include <array>

class STATE;

class CursorServices {
public:
    virtual ~CursorServices() = default;

    // Lays out the signatures at the cursor's position across all strands
    // (as at a line start when lineStart is set, else as within a line).
    // Built in: nothing is laid out, false.
    virtual bool LayoutLineStartSignatures(STATE& cursor, bool lineStart);
    // The height (placed-info units, twice the stave step) of the current
    // chord's extreme note on a side (1 above, otherwise below), or of the
    // stave edge (+8 / -8) at a bar line. Built in: twice the stave step of
    // the highest (lowest) note; 0 for a cell without notes.
    virtual int ChordExtremeHeight(const STATE& cursor, int side, int flags);
    // The extreme vertical position of the current cell's notes on a side
    // (1 highest, otherwise lowest) in placed-info units. Built in: as
    // ChordExtremeHeight.
    virtual int ExtremeNoteHeight(const STATE& cursor, int direction);
    // The height of the current cell's first ornament for the cell's present
    // stem side; false (nothing to change) when the renderer gives none.
    // Built in: false.
    virtual bool OrnamentHeightForStem(const STATE& cursor, int* height);
    // The three hairpin option values the program keeps (start bit 7, bit 3
    // of both items, end bit 7), each 0 or 1. Built in: all 0.
    virtual std::array<int, 3> HairpinOptions();
    // Shows the item inspector modally on the cursor's current cell (the
    // cursor is the dialog's own copy); a caption given replaces the title.
    // Built in: nothing shown, false.
    virtual bool ShowItemInspector(const STATE& cursor, const char* caption, void* parent);
    // Shows numbered warning n of the outside message library. Built in: a
    // warning message box through the application services.
    virtual void LibraryWarning(int number, void* parent);
};

// Installs the services (null restores the built-in ones); returns the
// previous installed object. The caller keeps ownership and keeps the object
// alive while it is installed. Thread-safe.
CursorServices* InstallCursorServices(CursorServices* services);
// The installed services, or the built-in ones. Thread-safe.
CursorServices& ActiveCursorServices();
