// One time walk over every strand: the cells of all strands that stand at
// one moment of the music (the same bar, the same musical time in it, the
// same kind: bar line, signature change, note or rest, the part's end) are
// given one stored position, so a time has one x in every stave.
//
// The walk goes through the moments of the score in musical order over all
// strands at once. Each cell keeps at least the distance its own strand gave
// it from the cell before it; a moment takes the largest position its cells
// ask for, and never stands left of the moment before it. So a score whose
// strands already agree comes out unchanged, and an edit, paste or import
// that moved one strand's cells without the others (a bar line of the lower
// stave left of the upper one's) has the others follow. Markings without a
// moment of their own (texts, dynamics, ...) keep their distance from the
// cell before them. The bar index is rebuilt and the line table's start
// times follow strand 0. Linear in the number of cells (plus a sort of the
// moments).
//
// Not thread-safe beyond the score it changes.
#pragma once

class ScoreMusic;

// Whether any stored step changed.
bool AlignStrandTimes(ScoreMusic& score);
