// Score > Separate strands and Combine strands: the parts of the caret's
// stave go onto staves of their own, or the parts of one stave join those of
// the next. Only the score's structure changes (a working copy, put in when
// every check passed); the music of the strands is untouched and the whole
// score is laid out again.
// User-interface thread (the view's score).
#pragma once

#include "notation/model/edit_result.h"

class EditView;

inline constexpr int kCmdSeparateStrands = 32991;
inline constexpr int kCmdCombineStrands = 32993;
inline constexpr int kMsgTooManyStaves = 15012;
inline constexpr int kMsgStavesCannotCombine = 15041;
inline constexpr int kMsgPercussionSetsDiffer = 15040;
inline constexpr int kMsgTooManyLyricLines = 15048;

// Whether Separate strands is enabled: the caret's stave holds more than one part.
bool SeparateStrandsEnabled(const EditView& view);
// Combine strands: no playback, more than one stave, and a stave to join
// the caret's with (not above the first stave's middle, nor below the last's).
bool CombineStrandsEnabled(const EditView& view);
// Silent failure for a stave of one part; 15012 when the staves would pass 64.
EditResult SeparateStrandsCallback(EditView& view);
// The caret's stave with the next (or, with the caret above the stave's
// middle and a stave above, with that one); 15041, 15040, 15048 refuse.
EditResult CombineStrandsCallback(EditView& view);
