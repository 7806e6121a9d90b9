// The demo score the suite ships: eight bars in C major on two staves
// (a tune on a treble stave over a bass line), in two lines of four bars,
// written through the program's own score writer.
#pragma once

#include <memory>
#include <string>

class Score;

// Builds the demo score; null when the score cannot be built.
std::unique_ptr<Score> BuildDemoScore();
// Builds it and writes it to the path (a temporary file renamed into place);
// true on success.
bool WriteDemoScore(const std::string& path);
