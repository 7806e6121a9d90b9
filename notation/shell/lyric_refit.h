// Laying every lyric syllable of a score out again in the score's current
// lyric font, after the font changed: each syllable with text is measured
// (its text and a space, in its own bold and italic) and its offset and
// width stored in layout units, as the in-place editor stores them; the
// music is then spaced and laid out again. "Set text font face" (33131,
// the face box of the "Lyric text" bar while the editor is open on a lyric
// line) makes the chosen face the score's lyric font and re-fits.
// User-interface thread only.
#pragma once

#include "notation/commands/edit_executor.h"
#include "notation/model/edit_result.h"

class CSxwView;

// Re-measures every syllable with text; the number re-measured.
int RefitLyricItems(CSxwView& view);
// The re-fit over the whole score with the spacing and layout redone and the
// other views' carets re-seated; a failure without message when the score
// has no syllable.
EditResult RefitLyrics(CSxwView& view);

// The callback of Set text font face (33131); empty for other ids.
EditCallback LyricFaceCommandCallback(int id);
