// The formatting pipeline: turns a score whose strands have just been
// filled item by item (an imported file, a played-in recording) into a
// formatted score, running every formatting pass once over the whole score
// in a fixed order: chords, key and time signatures, beams (with stems),
// enharmonic spelling, accidentals, ties; then the last bar is completed
// when some strand ends inside a bar and the music is closed with a final
// bar line; then the two spacing passes, lines and pages.
//
// It runs on the import worker thread on a score that no view shows yet;
// progress and cancel go through the progress window (format_progress.h).
// Editing commands never call it: they run the single passes they need.
#pragma once

class Score;

enum class FormatOutcome { Formatted, Cancelled };

// Formats the score in place. Cancelled when the user cancelled (later passes
// were skipped; the passes that ran keep their effect; the last bar and the
// final bar line are still done), Formatted when every pass ran.
FormatOutcome FormatScore(Score& score);

// Every strand's music ends exactly on a bar boundary (a cursor moved to
// the end of every strand finds no time within the bar looking forward).
bool AllStrandsEndOnBarBoundary(Score& score);

// Every strand holds as many main bar lines as the others (an imported
// track may run on into a bar the others lack).
bool AllStrandsHaveOneBarCount(const Score& score);

// The cell before the last cell of every strand holds a main bar line.
bool AllStrandsEndWithBarline(Score& score);
