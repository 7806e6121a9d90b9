// The "Note" bar's two buttons and the piano bar's clef.
//
// The buttons change the main frame's entry note with the mouse: the left
// button flattens it (button 0, 33708) or shortens it (button 1, 33709), the
// right button sharpens or lengthens it; a change the note cannot take beeps.
// The commands the buttons send do nothing themselves. Each button shows the
// entry note: button 0 its accidental, button 1 its value. The piano bar
// shows the range of the clef in force before the caret's cell of the active
// score view.
//
// User-interface thread.
#pragma once

#include "notation/model/note.h"

#include <QString>

class CMainFrame;
class CommandActions;
class QToolBar;

// Filters the mouse on the bar's two buttons and keeps their texts and the
// piano bar's clef current on idle.
void InstallNoteBarHandlers(CMainFrame& frame, QToolBar* noteBar, CommandActions& actions);

// The texts of the two buttons for an entry note.
QString NoteBarAccidentalText(NOTE note);
QString NoteBarValueText(NOTE note);
