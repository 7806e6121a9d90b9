// The score templates the program ships: the common stave sets (piano on a
// grand stave, voice and piano, SATB choir, string quartet, lead sheet with
// a chord-symbol stave), empty, with their clefs, names, braces and
// brackets, each instrument on a MIDI channel with a General MIDI voice of
// its own (the piano's two hands share one). `sx_make_demo_score
// --templates <folder>` writes them as
// "<name>.sxt" into the templates folder of the data; File > New offers them.
#pragma once

#include <memory>
#include <string>
#include <vector>

class Score;

// The template of that name, built as an import builds its scores; null for
// an unknown name.
std::unique_ptr<Score> BuildTemplateScore(const std::string& name);
// Writes every template as <folder>/<name>.sxt (the folder is made); false
// when one could not be written.
bool WriteTemplateScores(const std::string& folder);
