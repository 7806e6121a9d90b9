// The accidental commands of the score view: Sharpen (32776) and Flatten
// (32775) step the alteration of the note at the caret, or of every note of
// the block (falling back on the main frame's entry note when there is no
// note to change); "Accidental" (32788) shows or hides the optional
// accidental of the caret's note, and "Accidentals" (32791) those of the
// caret's bars. User-interface thread only.
#pragma once

#include "notation/model/edit_result.h"

class BLOC;
class EditView;

// Undo labels of the chromatic step.
inline constexpr int kLabelChromatic = 40510;
inline constexpr int kLabelTyping = 40504;

// The chromatic step command (kChromaticSharpen or kChromaticFlatten): its
// own undo step, labelled "chromatic" with a block and "typing" without.
EditResult ChromaticStepCommand(EditView& view, int step);

// The step on the view's selection (dry run first; nothing to change is a
// failure with a beep), with the spacing and layout redone.
EditResult ApplyChromaticStep(EditView& view, BLOC& range, int step, int degree, int octave);

// 32788 and 32791.
EditResult OnOptionalAccidental(EditView& view);
EditResult OnBarAccidentals(EditView& view);

// Shows the optional accidentals of the range (filtered by degree and
// octave) when some would change, otherwise hides them; nothing to change is
// a failure with a beep.
EditResult ToggleOptionalAccidentals(EditView& view, BLOC& range, int degree, int octave);
