// The whole-score passes that rearrange the music of an older score file
// into the current model after its items were converted: signature changes
// in the middle of bars, clefs and time signatures in cells of their own,
// two bar lines where the current model has one, tempo items beside bar
// lines. Each pass makes its own cursors and keeps nothing between loads;
// the passes report nothing (the results of the cursor operations they
// call are dropped).
//
// ConvertOldMusic and ConvertOldScore run what a version asks for; the
// score operation services hand them to the file reader. User-interface
// thread (or the worker that owns the score).
#pragma once

class Score;

// After the body of a file older than version 14: RemoveObsoleteCells, then
// AddBarlinesAfterSignatures.
void ConvertOldMusic(Score& score, int version);
// After the load of a file older than version 23: the whole score laid out
// (versions below 20), the tie directions chosen again (below 15), the
// passes of ConvertScore23 with ClearReiterationStrokes and
// RefitMultipletBrackets, and the lines laid out again.
void ConvertOldScore(Score& score, int version);

// The passes, each over the whole score.
void RemoveObsoleteCells(Score& score);
void AddBarlinesAfterSignatures(Score& score);
void RedoTieDirections(Score& score);
void ConvertScore23(Score& score);
void MergeClefCells(Score& score);
void MoveFirstTimeSignature(Score& score);
void MoveChangesToBarlines(Score& score);
void MoveTempoItems(Score& score);
void MergeDoubleBarlines(Score& score);
void MakeRoomAtSignatureChanges(Score& score);
void ClearReiterationStrokes(Score& score);
void RefitMultipletBrackets(Score& score);
