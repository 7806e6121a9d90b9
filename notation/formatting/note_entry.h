// Note entry, durations and dots on a range context: entering a note, rest,
// chord or chord symbol into the empty (ghost) time at the range's start, and
// toggling dots on the note before it. Both build a strand fragment that
// stands for the current strand's cells from the start cursor's cell up to
// and including the first bar line (or end-of-part cell) after the end
// cursor: the new cell, cells filling the rest of the replaced time, markings
// carried from that time, then copies of the cells that followed up to the
// bar line. The caller splices the fragment in and owns it.
//
// Refusals that the commands report are thrown as OPCODE: message 10000
// when the new duration does not fit, a silent beep when dots do not apply.
// Nothing here changes the score; the range's cursors are moved. Not
// thread-safe: a range is used by the thread that owns its score.
#pragma once

#include "notation/cursor/bloc.h"
#include "notation/formatting/opcode.h"
#include "notation/model/strand.h"

#include <memory>

// Message of a duration that does not fit the room left in the bar.
inline constexpr int kMessageDurationTooLong = 10000;

// Builds a cell from the item words (one note, rest or chord symbol, or a
// chord of `count` notes) and applies it with ApplyDuration. Null when the
// start cursor does not stand in a ghost cell. Throws OPCODE (10000).
std::unique_ptr<Strand> EnterItems(BLOC& range, const NOTE* words, int count, int stemValue);

// Toggles single (doubleDots false) or double dots on the note or rest
// before the ghost time at the start cursor. Throws OPCODE with a failed,
// beeping result without a message when the dots do not apply (no note
// before the caret in its bar, a hemidemisemiquaver, double dots on a
// demisemiquaver), and with 10000 when the dotted value does not fit.
std::unique_ptr<Strand> ToggleDots(BLOC& range, bool doubleDots);

// Replaces the range (widened over the ghost cells around it) by the new cell
// and the rest of the bar. Throws OPCODE (10000) when the new cell's
// duration is longer than the time from the start to the end of the ghost
// run; null when the fragment cannot be built. A note or rest of the fragment
// at the time of a note or rest already in the bar (another strand's, or a
// replaced one) gets that position.
std::unique_ptr<Strand> ApplyDuration(BLOC& range, const LNK& newCell);

// Widens the range over the run of ghost cells at the start cursor: the start
// goes back to the run's first ghost cell, the end forward to its last (cells
// holding only markings are passed over). Returns the start's new time
// position minus the end's old one.
int SpanGhostRests(BLOC& range);

// Appends to the fragment copies of the current strand's cells after the end
// cursor, up to and including the first bar line or end-of-part cell, then
// sweeps dead cells from the fragment. The range is not moved. Returns true.
bool AppendRestOfBar(BLOC& range, Strand& fragment);

// Copies the marking-only cells (no timed item, no bar line, not empty) met
// from the start cursor up to cell index `firstAfter` into the fragment at
// the position their time in the bar reaches, never at or beyond `limit`.
// The number of cells inserted.
int CarryMarkingsInto(BLOC& range, int firstAfter, Strand& fragment, int limit);
