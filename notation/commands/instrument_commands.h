// Instruments, transposition and the pitch display: Score > Instrument...,
// Concert octave > Up / Down and Score > Written pitch. A part's instrument
// gives the parts of its stave a name, a transposition and the clef they
// are read in at written pitch; the note items never change between written
// and concert pitch (the display applies the transposition), only the clef
// at the start of each stave and the concert octave of its parts.
// User-interface thread (the view's score).
#pragma once

#include "notation/commands/edit_executor.h"
#include "notation/score/instrument_record.h"
#include "notation/model/edit_result.h"

class EditView;

inline constexpr int kCmdWrittenPitch = 33037;
inline constexpr int kCmdInstrument = 33038;
inline constexpr int kCmdConcertOctaveUp = 33040;
inline constexpr int kCmdConcertOctaveDown = 33041;

// The callbacks of the instrument and concert-octave commands; empty for
// any other id.
EditCallback InstrumentCommandCallback(int id);

// Score > Instrument...: the dialog for the caret's part, then
// SetPartInstrument. Cancel succeeds without change; on a percussion stave
// the stave's percussion assignment (stave_type_commands.h) runs instead.
EditResult InstrumentCallback(EditView& view);
// Name, transposition and clef for every part of the part's stave; at
// written pitch a stave with a single clef takes the instrument's clef at
// its start. The MIDI channel (0..15) goes to this part only; the part's
// channel takes the instrument's voice unless another stave's instrument
// plays on it (ChannelClaims).
EditResult SetPartInstrument(EditView& view, int part, const InstrumentRecord& instrument, int channel);
// Concert octave Up (-1) and Down (+1): the concert octave of every part of
// the caret's stave (of every stave under a block over all staves) moves by
// the direction (only at concert pitch).
EditResult ConcertOctaveCallback(EditView& view, int direction);
// Score > Written pitch: switches between written and concert pitch; at
// written pitch each stave with a single clef takes its instrument's clef.
EditResult WrittenPitchToggle(EditView& view);
