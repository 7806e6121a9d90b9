// Score > Stave...: the kind of the caret's stave (standard five lines,
// percussion of one to five lines, chord symbols with or without rhythm) and
// the percussion assignment of a percussion stave, which Score > Instrument...
// opens there. The kind is asked through the view's SignaturePrompts.
// User-interface thread (the view's score).
#pragma once

#include "notation/commands/edit_executor.h"
#include "notation/model/edit_result.h"

class EditView;
class PercussionMap;

inline constexpr int kCmdStaveType = 33119;
inline constexpr int kCmdChordRhythm = 33135;

// The callback of the Stave command; empty for any other id.
EditCallback StaveTypeCommandCallback(int id);

// The Stave command: the stave type dialog for the caret's stave; Cancel
// fails without a message, OK changes the kind (ChangeStaveType) and, on a
// standard stave whose instrument was chosen, sets the part's instrument.
EditResult StaveTypeCallback(EditView& view);
// Changes the stave's kind: the kind and flags of the stave, the channel,
// clef and transposition of its parts, the clef at its start (clef changes
// go on percussion and chord-symbol staves), the name of a chord-symbol
// stave holding music, and the percussion map (kept on percussion kinds
// only). The score is laid out again. Fails only on a stave not in use.
EditResult ChangeStaveType(EditView& view, int stave, char kind, bool rhythm, const PercussionMap* map);
// The percussion assignment of the caret's stave; fails without a message
// off a percussion stave and on Cancel.
EditResult PercussionAssignment(EditView& view);
// Chord rhythm (33135): the caret's chord-symbol stave shows its symbols
// with rhythm slashes or without (the flag turned over, the symbols shown
// or hidden again); a beep anywhere else.
EditResult ChordRhythmCallback(EditView& view);
