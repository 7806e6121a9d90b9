// Small scores that show one side of engraving each (triplets, grace notes,
// lyrics, ties across a line break, phrase marks and hairpins across a line
// break, four staves, key and time changes at a line's end, an upbeat, long
// chord names on a chord-symbol stave), made as the demo score is made:
// strands in the import's form, the import's score builder with the full formatting and line layout.
// The rendering tests draw them; `sx_make_demo_score --samples <folder>`
// writes them for the engraving gallery.
#pragma once

#include <memory>
#include <string>
#include <vector>

class Score;
struct ImportedMusic;

namespace demo {

// Builds a score from strands in the import's form; the syllables of each
// strand (in the order its cells hold them) go to the score's text store and
// a strand with syllables gets `lyricLines` lyric lines under its stave.
// Null when the score cannot be built.
std::unique_ptr<Score> BuildMusic(
    ImportedMusic& music, const std::vector<std::vector<std::string>>& syllables, int lyricLines = 1);

// Marks a stave as written `octaves` octaves from where it sounds (-1: the
// tenor voice, written an octave up), shown by the 8 on its clef.
void SetStaveOctaves(Score& score, int stave, int octaves);

} // namespace demo

// The names of the sample scores ("Triplets", "GraceNotes", "Lyrics",
// "TiesAcrossLines", "PhrasesAcrossLines", "FourStaves", "SignatureChanges", "Upbeat",
// "HighNotes", "ChordNames", "PianoPiece", "LeadSheet", "Choir", "StringQuartet",
// "ChordAccidentals", "TimeChanges").
std::vector<std::string> SampleScoreNames();
// Builds the sample of that name; null for an unknown name.
std::unique_ptr<Score> BuildSampleScore(const std::string& name);
// Writes every sample as <folder>/<name>.sx; false when one could not be written.
bool WriteSampleScores(const std::string& folder);
