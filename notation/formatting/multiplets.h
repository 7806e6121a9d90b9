// Multiplets and note splitting on a range: turning the note at the start
// cursor into a multiplet, splitting it into shorter notes, and widening a
// range to whole multiplets. Like note entry, the builders return a strand
// fragment (owned by the caller) that stands for the current strand's cells
// from the start cell up to and including the next bar line or end-of-part
// cell; the caller splices it in.
//
// A multiplet is a run of cells between a start-marker cell and an
// end-marker cell, each holding one hidden item (0xF0000101, 0xF0000102)
// whose record is the multiplet's MPLTINFO; marker cells take no time. Not
// thread-safe: a range is used by the thread that owns its score.
#pragma once

#include "notation/cursor/bloc.h"
#include "notation/cursor/mplt_info.h"
#include "notation/model/strand.h"

#include <functional>
#include <memory>

// The hidden multiplet-start / end item carrying the information.
ITM ItemMakeHiddenMultipletStart(const MPLTINFO& info);
ITM ItemMakeHiddenMultipletEnd(const MPLTINFO& info);

// Turns the start cell's note, rest or chord symbol into n notes of the
// information's unit value (start and end markers unless n equals m; the
// second and later notes without shown accidentals or lyrics; beamed
// together when notes of a quaver or shorter). Null when the item has no
// duration, is a hemidemisemiquaver, or the unit value code is 0.
std::unique_ptr<Strand> MakeMultiplet(BLOC& range, const MPLTINFO& info);

// Splits the start cell's item: mode 0 evenly, 1 short-long, 2 long-short
// (an undotted item always evenly into two of the next shorter value; a
// dotted one evenly into three, or two in compound time; double-dotted into
// seven); a whole-bar rest into the bar's beats. Null when the item cannot be
// split (no duration, a hemidemisemiquaver, too few parts).
std::unique_ptr<Strand> SplitNote(BLOC& range, int mode);

// Widens the range over the multiplets its ends lie in: an end inside a
// multiplet moves out to the multiplet's start (end), stopping at a main bar
// line or the start (end) of the part; in the current strand (with the
// current-strand-only scope) or in every strand in scope until none moves.
// Returns the growth of the range's time span.
int ExtendToMultiplets(BLOC& range);

// Re-places the bracket of every multiplet that ends in the range, or that the
// range ends inside, in every strand in scope (STATE::PlaceMultipletBracket).
// The number of multiplets placed.
int FormatMultiplets(BLOC& range);

// Every multiplet boundary of the range (its ends moved out over the
// multiplets they lie in) counts as found; with apply the placement flag of
// its information is inverted and each multiplet's bracket placed again.
// Without apply the first boundary found ends the search. Whether the range
// holds a multiplet.
bool ToggleMultipletFlags(BLOC& range, bool apply);
// The walk under ToggleMultipletFlags: every multiplet boundary of the range
// (its ends moved out over the multiplets they lie in) counts as found; with
// apply `change` is given the information of both marker items of each
// boundary and each multiplet's bracket is placed again. Without apply the
// first boundary found ends the search. Whether the range holds a multiplet.
bool ForEachMultipletMarker(BLOC& range, bool apply, const std::function<void(MPLTINFO*)>& change);

// Both cells are ghost cells, both visible rests, or hold the same pitched
// notes (step, octave and accidental) or the same chord symbols.
bool CellSameContent(const LNK* cell, const LNK* other);
// Some note of the cell carries the tie bit (tied from the note before).
bool CellHasTiedNote(const LNK* cell);

// The tie chain at the start cell of the current strand: the start cell (a
// note or chord symbol) and every following cell of the same content tied
// into it, passing over cells that hold only span markers. The working cursor
// stays at the start, the end cursor goes to the chain's last cell. The number
// of cells in the chain (0 when the start holds no note or chord symbol).
int SpanTieChain(BLOC& range);

// The chain from the start to the end cell written in the standard division
// of its time in the bar: a copy of the chain's cells when it already is, else
// its marking cells followed by the pieces (copies of its first cell tied on).
// Null without a note or chord symbol at the start.
std::unique_ptr<Strand> RegroupTieChain(BLOC& range);

// Walks the range's current strand from the start to the end cell and
// rewrites every tie chain (a single note counts as one) in the standard
// division of its time, copying the other cells, until a bar-level cell. Null
// when the result equals the range's own cells (nothing to do).
std::unique_ptr<Strand> RegroupTiedNotes(BLOC& range);
