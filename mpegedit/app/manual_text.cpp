/*
 * Holds the whole manual as one constant string, which ManualDialog puts into its text box
 * unchanged. The string has static storage: the pointer stays valid until the program ends, and a
 * caller must not free or modify it. Nothing ties the text to the code it describes, so the button
 * names, menu paths and limits it quotes have to be kept in step by hand; the captions, for
 * example, are set in MainWindow::BuildControls and BuildMenu, where an "&" marks the shortcut
 * letter that the manual leaves out.
 */
#include "mpegedit/app/manual_text.h"

namespace vantrim {

// One line a paragraph or list item: the manual's window wraps them at its
// own width.
const char* ManualText()
{
    // A raw string keeps quotes, backslashes and line breaks as typed, so indenting a line here
    // would indent it in the window too. The text starts right behind the opening parenthesis,
    // because a line break there would show as an empty first line. It ends at the first closing
    // parenthesis directly followed by a quote: ("Fast") may stand in the text because its quote
    // comes before the parenthesis, but the reverse order would cut the manual short and break the
    // build. The "=" rows are typed by hand, 16 under the 16 characters of the first heading.
    return R"(What is Vantrim?
================
Vantrim cuts MPEG audio files (MP3 and MP2) without decoding them. You mark cut, gain and cue regions on a file, and Vantrim writes a new file that holds every frame outside the cuts. No frame is re-encoded, so nothing of the sound's quality is lost. Loudness changes rewrite the global gain of each Layer III frame in steps of 1.5 dB. The source file is never changed. Vantrim also plays files, records from the sound card straight into MP3 and keeps your work in project files and cue sheets.

Basic settings
==============
Options > Configure... opens the settings:
- Playback through the system codec or through mpglib.dll (which also plays Layer II files), and the number of frames per play buffer: few frames make the graph react quickly ("Fast"), many play more steadily on slow machines ("Reliable").
- The number of frames the "<<<" and ">>>" buttons skip (100 to 5000).
- The recording base name, whether the date and time are added to it or new recordings are appended to the same file, and the encoder: the system encoder or lame_enc.dll with its bit rate, sample rate and mode.
- The colours of the graph and the mouse method.
The settings are kept in the file vantrim.ini in your configuration folder.

Navigation
==========
The graph shows the frames around the current position (the dotted line); the strip below it is a map of the whole file. "<<<", "<<", ">>" and ">>>" skip backwards and forwards, "Rew" goes to the first frame, "I<" and ">I" step through the edit regions, "I... <<" and ">> ...I" go to the start and end of the selection. The scroll bar moves through the file; a click in the map jumps there. "In" and "Out" zoom the graph. Ctrl + click in the graph moves the position to the frame under the mouse.

Audio editing
=============
Mark a selection with "Set begin" and "Set end", or with the mouse: with the first mouse method the left button sets the begin and the right button the end; with the second, the left button starts a new selection and drags, the right button moves the nearer end. Edit > Undo selection change goes back.
- "Cut" turns the selection into a cut: its frames are left out. A selection whose begin equals its end becomes a cue, which removes nothing but splits the file when it is saved split.
- "Gain" changes the loudness of the selection, flat or as a fade, in steps of 1.5 dB from -48 dB to +48 dB (Layer III only).
- "Edit" takes the highlighted region back into the selection; Edit > Remove highlighted cut/gain deletes it.
A new cut swallows every region it touches; a new gain region stops at its neighbours.

Prelisten and Output
====================
"Play" plays the file as it will be saved: cuts are skipped and gains are heard. "...=>I  I=>..." plays 70 frames before and after the selection, "I=>...=>I" plays its beginning and end. File > Save to new file... writes the whole file, Save selection... the selection only, and Save splitted... one numbered file for every stretch between two cuts or cues. The ID3 tags of the source can be kept (Options > Tag ID3 and file info...).

Recording
=========
"Rec" starts the sound card's input: the level meter shows the level. "Play" starts writing the file, "Set begin" places a marker (up to 40), and "Stop" ends the recording and opens it for editing with a cue at every marker.

Project files
=============
File > Save project keeps the file name and all regions in a Vantrim project (.mpd) or a cue sheet (.cue, cues only). Open one like an audio file.

Command line parameters
=======================
vantrim <file>   opens an MP3, MP2 or MUS file, a project or a cue sheet.
vantrim /r       starts recording and writing at once.
)";
}

} // namespace vantrim
