// BeamRun: what one walk of STATE::BeamFromHere found of a run of tailed
// notes, kept by a pass that beams a strand from its start to its end.
//
// A group's end walks to the end of the run of notes with tails and is then
// cut back to one beam unit. The next group of the same run starts just
// after that cut and would walk to the same run end again; over a long run
// (a bar of hundreds of quavers) every group would so cost the whole rest of
// the run. The walk of the first group lists every cell its end visited
// (with the time each one ends at and whether it holds a visible timed
// item); the groups after it take their cut from the list and walk only
// their own cells.
//
// A list holds only for the strand and the cells it was made on: it is
// used while the strand keeps its cells (the beaming pass writes only the
// tail-join bits, which neither the walk nor the cut reads), and only for a
// run that holds no multiplet and no bar line, where the times a walk back
// finds are the ones the walk forward noted. Anything else is beamed by the
// walk itself. One thread, one pass.
#pragma once

#include <cstdint>
#include <vector>

struct LNK;

struct BeamRun {
    struct Cell {
        std::int32_t index = 0; // the cell index in the strand
        std::int32_t endTime = 0; // the time in bar at its end (TimeInBarFor looking forward)
        bool timed = false; // it holds a visible timed item
    };

    // The cells the group end visited, in order: the group start first, the
    // run's last cell last. Empty: nothing listed.
    std::vector<Cell> cells;
    // The visible timed cells before each listed cell (prefix counts), and
    // the listed cells that are timed, in order.
    std::vector<std::int32_t> timedBefore;
    std::vector<std::int32_t> timedCells;
    // The strand's cell at the first listed index and the strand's cell count
    // when the list was made; whether rests stood inside the groups.
    const LNK* firstCell = nullptr;
    std::int32_t strandCells = 0;
    bool restsInside = false;

    void Clear()
    {
        cells.clear();
        timedBefore.clear();
        timedCells.clear();
        firstCell = nullptr;
    }
    bool Empty() const { return cells.empty(); }
    // Fills the two count lists from `cells`.
    void Index();
};
