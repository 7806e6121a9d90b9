// Entry from the on-screen piano of the "Piano keyboard" bar (its key
// button, 33710): the pressed key's pitch, spelled in the caret's key, is
// entered at the caret as Space enters a note (a rest with the bar's rest
// switch, Shift; the caret stays with its no-advance switch, Ctrl); the caret
// moves to the key's stave step first. One "typing" step.
//
// Plain C++ over the score core; user-interface thread.
#pragma once

#include "notation/model/edit_result.h"

class EditView;

// The message of a key whose step the stave cannot show.
inline constexpr int kMessageKeyOutsideStave = 15036;

// midiKey: the pressed key (middle C 60); stepLimit: the farthest stave step
// the caret can reach from the middle line. The entry note keeps the key's
// pitch afterwards, with its former accidental.
EditResult EnterPianoKey(EditView& view, int midiKey, bool rest, bool stay, bool mute, int stepLimit);
