// LineStartWalks: cursors on single strands standing at the start of score
// lines, for the drawer's walks over the lines of a page (the strands' own
// drawing walks, the voices of a shared stave, the marks that share a line,
// the music of the stave below a mark).
//
// A line's start is where a fresh cursor on the strand moved there by
// STATE::MoveToLine (the strand alone) stands. The walk to a line goes on
// from the start of the line before it, and every line start reached is
// kept small (STATE::StrandWalk), so the lines of a score asked for in any
// order, and any line again, cost each strand one walk over its cells: the
// pages of a print, measured and then drawn, stay linear in the pages.
//
// The kept starts hold while the score's music and line table stay as they
// are: the drawer keeps them for one drawing pass and clears them between
// passes. Not thread-safe (the drawer's thread).
#pragma once

#include "notation/cursor/state.h"

#include <vector>

class Score;

class LineStartWalks {
public:
    // The cursor on `strand` alone at the start of `line` (line 0 or less:
    // the strand's start). A strand outside the score's parts gives a fresh
    // cursor as STATE's constructor makes it.
    STATE At(::Score* score, int strand, int line);
    // Forgets every kept start (the music may change).
    void Clear();

private:
    struct StrandStarts {
        bool made = false;
        STATE fresh;
        // At the start of the last line kept.
        STATE frontier;
        // Line n's start at index n.
        std::vector<STATE::StrandWalk> starts;
    };
    ::Score* score_ = nullptr;
    std::vector<StrandStarts> strands_;
};
