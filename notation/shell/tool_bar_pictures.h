// Tool-bar button pictures: music symbols drawn from the bitmap system music
// font (note values, the entry note, dynamics, hairpins, ties, note heads,
// pedal, bowing and break marks, the caret modes, strand scopes and
// justification of the "Edit modes" bar) and drawn pictures for the file,
// edit, play-back and MIDI commands and the text buttons. Each picture is
// ink in button-text colour on a transparent ground, so the tool bar's style
// greys it when the command is disabled. The system music font must be
// loaded (SxwfSystemFontLoad); without it the music symbols come out empty.
// User-interface thread.
#pragma once

#include <QIcon>
#include <QImage>

#include <cstdint>

// The size of every tool-bar picture, in pixels.
inline constexpr int kToolPictureWidth = 24;
inline constexpr int kToolPictureHeight = 24;

// The picture of a command's button; a null image for commands without one.
// The "Note" bar's two buttons follow the entry note: 33708 shows a note head
// with the note's accidental (`accidentalSign` 1 sharp, -1 flat, else none),
// 33709 the note value `valueCode` (0 breve .. 7 hemidemisemiquaver).
QImage ToolBarPicture(unsigned commandId, int valueCode = 3, int accidentalSign = 0);
// The same as an icon (null when the command has no picture).
QIcon ToolBarIcon(unsigned commandId, int valueCode = 3, int accidentalSign = 0);

// The picture of a popup or context menu entry that shows one: the tie
// styles (33720..33726, the "Ties" bar's pictures) and the multiplet digit
// with no bracket, a square or a round bracket (33062..33064). A null icon
// for other commands.
QIcon MenuPictureIcon(unsigned commandId);

class QToolBar;

// Puts the pictures on the bar's buttons that have one; when every button
// has one, the bar shows pictures only (else it keeps its captions). Called again, it
// redraws only the "Note" bar's two buttons, and only when the entry note's
// value or accidental changed. Returns the number of buttons with a picture.
int ApplyToolBarPictures(QToolBar& bar, int valueCode = 3, int accidentalSign = 0);
