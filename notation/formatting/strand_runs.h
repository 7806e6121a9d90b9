// Strand runs: the few whole-strand helpers that the range operations build
// their fragments with: a strand of one item cut into cells by a time
// signature's bar splitter, the time between two cells, the re-timing of
// stored steps from the items of neighbouring cells and the sweep of dead
// cells.
//
// A cell's stored step is the time from the previous cell (the first cell of
// a fragment keeps 0). Pure functions over the strand they are given; the
// splitter walk uses the model's per-thread scratch state, so a call runs on
// one thread.
#pragma once

#include "notation/model/key.h"
#include "notation/model/note.h"
#include "notation/model/strand.h"
#include "notation/model/timesig.h"

#include <memory>

// The stored step a cell takes before the next one: the duration of its first
// timed item (0 when it has none, so markings, bar lines and signatures take
// no time of their own).
int CombineItemTimes(const LNK* cell, const LNK* next);

// A new strand (growth step 6, linked to the text store) whose cells cover the
// time from `from` to `to` of a bar under the time signature. The first piece
// is the item's own duration when it is timed and fits (else the span is cut
// as the item's kind asks); every cell holds the item resized to its piece (a
// ghost rest stays a ghost rest). Each cell's stored step is the piece of the
// cell before it. Null when the item's duration does not fit the span or a
// piece has no note form.
std::unique_ptr<Strand> StrandOfItem(TextStore* link, const TIMESIG& ts, int from, int to, NOTE item);

// Sum of the stored steps of the cells after i up to j (j = -1 or beyond the
// end: the last cell); 0 for an empty strand or when i is not before j.
int StrandDurationBetween(const Strand& strand, int i, int j);

// From first to last (-1 or beyond the end: the last cell), sets the stored
// step of every cell after the first from CombineItemTimes of it and the cell
// before, inside a multiplet n:m scaled by m/n (rounded so that the
// multiplet's steps add up to its real span); nothing for fewer than two
// cells. The key in force at the first
// cell is taken for placing items; the plain time rule does not read it.
void StrandRetimeCells(Strand& strand, KEY key, int first, int last);

// From the last cell back: a cell holding only deleted items goes (its stored
// step passes to the next cell), a cell with some loses them. Whether
// anything changed.
bool StrandRemoveDeadCells(Strand& strand);

// A new strand (growth step 6) of empty cells (the null item) whose pieces
// cut the time from `from` to `to` of a bar as rests would be cut; each
// cell's stored step is the piece before it. Null for an empty span.
// With pitched set the span is cut as a note's would be.
std::unique_ptr<Strand> StrandOfEmptyCells(TextStore* link, const TIMESIG& ts, int from, int to, bool pitched = false);
