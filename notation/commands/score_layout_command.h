// Score > Score layout and the one way the arrangement of staves and parts
// changes: a working copy of the score's ScoreStructure is edited (in the
// "Score properties" sheet, by Separate and Combine strands) and handed to
// ApplyScoreStructure, which checks that one system still fits the printer
// page (offering a smaller music size), installs the copy so that every
// surviving part keeps its music (new parts get rests in the bars of their
// stave), lays the score out again and puts the caret back at its time on
// the same stave.
// User-interface thread (the view's score).
#pragma once

#include "notation/model/edit_result.h"

class EditView;
class Score;
class ScoreStructure;

inline constexpr int kCmdScoreLayout = 32898;
inline constexpr int kMsgDeletesParts = 10007;
inline constexpr int kMsgEmptyStaves = 12004;
inline constexpr int kMsgTooManyParts = 15013;
inline constexpr int kMsgLayoutTooManyStaves = 15012;
inline constexpr int kMsgLyricOverflowStave = 15049;
inline constexpr int kMsgShrinkMusic = 16002;
inline constexpr int kMsgTooDeepForPage = 15033;

// Whether the working copy adds, removes or moves parts (the strands must
// be rebuilt) rather than only changing names, kinds, style or brackets:
// the parts, in order, differ in id or in the id of their stave.
bool StructureMovesParts(const ScoreStructure& before, const ScoreStructure& after);

// The page check: size enters as the present music size (the score
// drawer's vertical unit) and leaves as the size to use. A structure whose
// system fits keeps it; otherwise question 16002 (asked through the view
// when `ask`), then the largest size that fits, never below 2; 15033 when
// the size is already 2 or less. A declined question fails silently.
EditResult ShrinkMusicFontToFit(EditView& view, Score& score, const ScoreStructure& structure, int& size, bool ask);

// The apply: page check, then the structure installed (with reorganise the
// strands follow the parts by id, so a clef clash of parts sharing a stave
// refuses it with 15015 and nothing changes), the accidental and spacing
// passes when reorganised, the layout, the stave-name column, a smaller
// music font when the page asked for it, the caret back on the first part
// of its stave (clamped to the last stave) at its time.
EditResult ApplyScoreStructureInView(EditView& view, const ScoreStructure& structure, bool reorganise);
// The same between BeginEdit and EndEdit of the view.
EditResult ApplyScoreStructure(EditView& view, const ScoreStructure& structure, bool reorganise);

// Command 32898: the sheet on a working copy, shown again (the user's edits
// kept) while a check refuses: parts deleted (10007, Yes/No), staves without
// parts (12004, Yes/No), more than 64 parts (15013) or staves (15012), more
// than 7 lyric lines on a side of a stave (15049). Cancel fails silently.
EditResult ScoreLayoutCallback(EditView& view);
