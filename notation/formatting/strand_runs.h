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

#include "notation/model/clef.h"
#include "notation/model/key.h"
#include "notation/model/note.h"
#include "notation/model/strand.h"
#include "notation/model/timesig.h"

#include <memory>
#include <utility>
#include <vector>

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
// The steps StrandRetimeCells gives the cells first+1..last (by their
// values, multiplets scaled and rounded as there), in order; first <= last
// within the strand.
std::vector<int> StrandMusicSteps(const Strand& strand, int first, int last);

// From the last cell back: a cell holding only deleted items goes (its stored
// step passes to the next cell), a cell with some loses them. Whether
// anything changed.
bool StrandRemoveDeadCells(Strand& strand);

// A new strand (growth step 6) of empty cells (the null item) whose pieces
// cut the time from `from` to `to` of a bar as rests would be cut; each
// cell's stored step is the piece before it. Null for an empty span.
// With pitched set the span is cut as a note's would be.
std::unique_ptr<Strand> StrandOfEmptyCells(TextStore* link, const TIMESIG& ts, int from, int to, bool pitched = false);
// The note values that write [from, to) of a bar cut at its beats (the
// lengths of StrandOfEmptyCells' cells), appended to `sizes`; false when
// they do not add up to the span.
bool SpanPieceSizes(TextStore* link, const TIMESIG& ts, int from, int to, bool pitched, std::vector<int>* sizes);
// The rests that write [from, to) of a bar as a musician writes the rest of
// a bar after a note: a part of a beat filled up to the beat (cut as
// SpanPieceSizes cuts it), then a rest a beat, two beats joined into one
// rest where they make the first or the second half of a bar of four, six...
// beats. Appended to `sizes`; false when they do not add up to the span or
// a piece has no rest value.
bool RestPieceSizes(TextStore* link, const TIMESIG& ts, int from, int to, std::vector<int>* sizes);

// The cell that stands for the multiplet of cells open..close when it is
// written as one note: its first note or chord symbol, else its first rest;
// -1 when it holds neither.
int StrandMultipletStandIn(const Strand& strand, int open, int close);
// The last cell with a duration between open and close (open when none).
int StrandMultipletLastTimed(const Strand& strand, int open, int close);

// A cell that keeps its time when the music around it is rebuilt: bar lines,
// bar-level items (signature changes, tempo changes...) and clefs.
bool StrandCellKeepsTime(const LNK* cell);

// The first item with a duration of the cell (the null item when none).
NOTE StrandCellTimedWord(const LNK* cell);

// Rebuilds a stretch of a strand from cells placed at absolute times (in
// 64ths from the start of the strand, as the stored steps add up): the cells
// are collected with Fixed, Marking, Timed and Empty and then replace the
// stretch at once (Commit), their stored steps taken from their times. Timed
// music is cut at the bar lines (barStart and the ascending barTimes, bars of
// the time signature's length) and then at the beats into notatable pieces;
// each later piece of a note is tied from the one before. One rebuild is linear in the cells placed (a
// bar look-up is a binary search).
class StrandRebuild {
public:
    StrandRebuild(Strand& strand, const TIMESIG& ts, int barStart, std::vector<int> barTimes);

    // A cell that keeps its time (order 0 among cells at one moment).
    void Fixed(int time, const LNK& cell);
    // A cell without duration (order 1).
    void Marking(int time, const LNK& cell);
    // A cell placed as it is, its items and value untouched (order 2, after
    // the cells placed before it at the same time; a closing cell, such as
    // a multiplet's end marker, comes before everything else at its time):
    // the cells of a multiplet, which move as one block.
    void Rigid(int time, const LNK& cell, bool closing = false);
    // Whether [from, to) lies in one bar.
    bool SpansOneBar(int from, int to) const { return to <= from || BarStartAt(from) == BarStartAt(to - 1); }
    // A multiplet (cells open..close of `strand`: its start and end markers
    // and what lies between), cell open + k placed at times[k] + shift. It
    // moves whole while it stays in one bar; across a bar line it is stepped
    // out of: it becomes one note of its length (MultipletAsNote). False
    // when a piece has no note form.
    bool Multiplet(const Strand& strand, int open, int close, const int* times, int shift);
    // The multiplet as one note over [from, to): its stand-in (the first
    // note or chord symbol, else the first rest) cut at the bar lines and
    // beats, its pieces tied and beamed as the multiplet's last note was
    // (tieFirst ties the first piece from the note before); ghost rests when
    // it holds no note or rest. The multiplet's other notes and markings go.
    bool MultipletAsNote(
        const Strand& strand, int open, int close, int from, int to, bool tieFirst, bool keepLyrics = true);
    // The cell's music over [from, to), cut at the bar lines and beats; the
    // first piece keeps the lyrics and the cell's own ties (tieFirst ties it
    // from the note before in any case); every later piece of a note is tied
    // from the one before. False when a piece has no note form.
    // Without keepLyrics no piece keeps them (the later part of a cell cut
    // in two by an insertion).
    bool Timed(int from, int to, const LNK& cell, bool tieFirst, bool keepLyrics = true);
    // Ghost rests over [from, to), cut at the bar lines and beats.
    bool Empty(int from, int to);
    // The time [from, to) cut at the bar lines and then into note values
    // (start, duration); false when a piece has no note form.
    bool CutAtBars(int from, int to, bool pitched, std::vector<std::pair<int, int>>* pieces) const;
    // Replaces the cells first..last-1 by the placed cells; the cell at
    // `last` (the end marker or end of part) lies at `endTime`. The index
    // that cell has afterwards.
    int Commit(int first, int last, int endTime);

private:
    struct Placed {
        int time;
        int order; // -1 closing, 0 keeps its time, 1 marking, 2 timed: the order of cells at one moment
        LNK cell;
    };
    bool PieceSizes(int from, int to, bool pitched, std::vector<int>* sizes) const;
    int BarStartAt(int t) const;

    Strand& strand_;
    TIMESIG ts_;
    int barStart_;
    std::vector<int> barTimes_;
    std::vector<Placed> out_;
};

// A strand of rests with the bars of a guide strand, for a part that joins a
// score with music: a start-of-part cell (the given clef, the guide's start
// key and time signature), then bar by bar a whole-bar rest and a copy of
// the guide's bar line with its key, time and tempo changes (its context
// clef replaced by the given one; clef changes, texts and lyrics of the
// guide stay behind), and the end of part. The stored steps follow the
// guide, so the new strand lines up with it. Linear in the guide's cells.
// An empty strand when the guide is empty.
Strand StrandOfRestsLike(const Strand& guide, CLEF clef);

// --- Whole-strand counts, clefs and clean-ups ------------------------------------------

// A strand (growth step 6) of `count` bars, each a whole-bar rest (a ghost
// rest with `ghost`) and a main bar line a bar later: no start or end cell.
Strand StrandOfRests(TextStore* link, const TIMESIG& ts, int count, bool ghost);
// The cells holding a main bar line.
int StrandMainBarlineCount(const Strand& strand);
// The main bar lines, plus 1 when the first cell is not one, minus 1 when
// the last cell is one; 0 for an empty strand.
int StrandBarCount(const Strand& strand);
// The cell count reduced while the cell before it holds a bar line or the
// end of the part (never below 0): the index just after the last music.
int StrandLastMusicIndex(const Strand& strand);
// Walking back from StrandLastMusicIndex - 1, the summed steps of the cells
// passed before the first one that carries sounding time (a note or rest,
// not a ghost rest).
int StrandTrailingTime(const Strand& strand);
// The clef of the first cell holding one before the first note or rest (and
// before the end); the none clef when there is none.
CLEF StrandStartClef(const Strand& strand);
// Cell 0's first clef item becomes the clef (or one is added); false for an
// empty strand.
bool StrandSetStartClef(Strand& strand, CLEF clef);
// The start clef made to suit a stave kind: a pitched clef on a standard
// stave (else treble), the percussion clef on a percussion stave, no clef on
// any other; whether it changed.
bool StrandFitStartClefToStave(Strand& strand, char staveKind);
// Every note and grace note by n octaves, cell by cell, leaving a cell alone
// when one of its notes would leave the range; the number of cells moved.
int StrandShiftOctaves(Strand& strand, int n);
// Every ghost rest becomes a shown rest; the number of cells changed.
int StrandUnghostRests(Strand& strand);
// Clears the phrase role of every note or rest cell, then puts `role` on
// one of them: 1 (a phrase mark's first cell) on the first, with `above` as
// the mark's side, 2 (its last cell) on the last; any other role only
// clears. The cell that took the role, or -1.
int StrandSetPhraseMark(Strand& strand, int role, int above);
// Removes every cell but the last that holds a multi-bar rest item; the
// number removed.
int StrandRemoveMultiBarRestCells(Strand& strand);


// Gives the strand the tempo changes of a guide strand at their places:
// each change of the guide (counted by the main bar lines before it and its
// time after the last of them) is written as a tempo-change item into the
// strand's first bar-line cell at or after that place, or into a cell of its
// own just before the strand's first note or rest at or after it (the last
// of several that fall before one cell), wherever it differs from the tempo
// the strand already has there (a tempo change in a bar-line cell is
// replaced). So a change at or just after a bar line goes into the bar-line
// cell, one inside a bar sounds from the note or rest that starts there. Places the
// strand does not reach are left out. Whether any item was written. Linear
// in both strands, plus a cell insertion per change inside a bar.
bool StrandCopyTempoChanges(Strand& strand, const Strand& guide);
// The same for all the parts of an imported score at once, cutting no note or
// rest: a change that falls inside a bar is moved on to the first time at or
// after it where every strand starts a note or rest (to the next bar line
// when no such time is left in the bar), several that come to one place
// leave the last; a bar shows one tempo mark, its later changes are written
// hidden (they sound, as the steps of a ritardando do). Whether any item was
// written.
bool StrandsCopyTempoChangesAtCommonOnsets(const std::vector<Strand*>& strands, const Strand& guide);

// Music pasted onto a percussion stave: every cell holding a note, a grace
// note or a chord symbol (which first becomes a note of its value) keeps its
// first one, placed on the percussion stave's middle line with the stem and
// length of its class (CellMakePercussionNote); other cells are left alone.
// Whether any cell had such an item.
bool StrandToPercussionNotes(Strand& strand);
