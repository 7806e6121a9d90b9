// The signature commands of the Score menu: the clef at a stave's start and
// clef changes, the clef symbol style, key changes and the transposition of
// the whole piece, tempo and tempo markings, and time signatures (with the
// rescaling and re-barring of the music after them: time_signature_commands.h).
// Each command asks its value through the view's SignaturePrompts and then
// runs the operation on the view's selection; a test run comes first, so a
// refused change leaves the score untouched.
// User-interface thread (the view's score).
#pragma once

#include "notation/commands/edit_executor.h"
#include "notation/model/clef.h"
#include "notation/model/edit_result.h"
#include "notation/model/key.h"
#include "notation/model/tempo.h"

class BLOC;
class StaveGaps;
class EditView;

inline constexpr int kCmdClef = 32779;
inline constexpr int kCmdClefStyle = 33147;
inline constexpr int kCmdKey = 32876;
inline constexpr int kCmdTransposePiece = 33150;
inline constexpr int kCmdTimeSignature = 33122;
inline constexpr int kCmdTempo = 32877;
inline constexpr int kCmdTempoMarking = 32896;

// The callback of one of the commands above (or of the instrument commands,
// instrument_commands.h); empty for any other id.
EditCallback SignatureCommandCallback(int id);
// The enable test of the commands above whose rule is their own.
bool SignatureCommandOwnTest(const EditView& view, int id);
// Score > Written pitch runs directly, with an undo step of its own.
bool HasSignatureDirectCommand(int id);
EditResult RunSignatureDirectCommand(EditView& view, int id);

// --- clefs ---
// Dialog titles of the clef command.
inline constexpr const char* kClefTitleStart = "Edit clef at start";
inline constexpr const char* kClefTitleChange = "Edit clef change";
inline constexpr const char* kClefTitleInsert = "Insert clef change";

// The clef command on the range: refuses staves other than five-line ones
// (15003), sets the range for a clef change, asks the clef and runs SetClef.
EditResult EditClef(EditView& view, BLOC& range, bool redraw);
// Writes the clef over the range prepared for a clef change: a test run,
// then the change, formatting and the caret put back. At the start of the
// part the clef also becomes the part's written-pitch clef (asked with 16004
// when the score shows concert pitch).
EditResult SetClef(EditView& view, BLOC& range, bool redraw, CLEF clef);
// The clef symbol style option (the "8" by clefs); repaints every view.
EditResult EditClefStyle(EditView& view);

// --- keys ---
// The key command at the caret (15000 when the caret is neither at the start
// of the music nor at a bar line, over markup cells at most).
EditResult EditKeySignature(EditView& view);
// The key command from the start of the caret's strand: transposes the piece.
EditResult TransposePiece(EditView& view);
// SetKeySignature on the view's selection inside BeginEdit/EndEdit.
EditResult ApplyKeySignature(EditView& view, const KeyChoice& request);
// Sets the key from the range's bar line to the end of the part in every
// strand: the music after it moves to the new key in the asked direction,
// later key changes keep their size (respelled after 10016 when they would
// pass seven sharps or flats). At the start of the part the score's start
// key changes and no key-change item is written.
EditResult SetKeySignature(EditView& view, BLOC& range, bool redraw, const KeyChoice& request);
// The steps by which the notes of the range, as they are shown (at concert
// pitch with each part's concert octave), would reach past the room around
// their five-line staves once moved from the old key to the new in the
// direction (KeyChoiceMode); the largest over the staves, 0 when they stay
// inside.
int KeyChangeRoomShortfall(const BLOC& work, KEY to, KEY from, int direction, const StaveGaps& room);

// --- tempo ---
EditResult EditTempo(EditView& view);
EditResult ApplyTempo(EditView& view, const TEMPO& tempo, bool show);
// Sets the tempo at the range's start (the score's start tempo at the start
// of the music) and, over a block, restores the tempo in force after it at
// its end and removes the tempo changes inside it.
EditResult SetTempo(EditView& view, BLOC& range, bool redraw, const TEMPO& tempo, bool show);
// Puts the visible marking of the tempo in force at the caret.
EditResult InsertTempoMarking(EditView& view);
