// Score > Time signature...: the range a new time signature governs and the
// five ways of applying it: nothing to do, rescaling the note values (only
// the denominator changes), re-barring (only the numerator changes),
// relabelling (both change in proportion) and plain writing (the range holds
// no music). Any other change over music is refused (15045).
//
// Every way checks before it changes anything; re-barring builds the new
// strands aside and puts them in only when every strand succeeded. Each is
// linear in the cells from the change to the end of its range.
// User-interface thread (the view's score).
#pragma once

#include "notation/model/edit_result.h"
#include "notation/model/timesig.h"

class BLOC;
class EditView;
struct LNK;

inline constexpr int kMsgTimeNotesTooShortOrLong = 15042;
inline constexpr int kMsgTimeChangeInside = 15043;
inline constexpr int kMsgTimeBeatsNotDivisible = 15044;
inline constexpr int kMsgTimeChangeNotAllowed = 15045;

// The command: finds the range, asks the signature, applies it.
EditResult EditTimeSignature(EditView& view);

// Item > Properties on a time signature (or a change of it) in the caret's
// cell: the "Time signature properties" dialog; for 4/4 and 2/2 its "Draw
// as" choice (the common-time or cut-time symbol) goes to every time
// signature item at the caret's time in every strand. Silent failure
// without such an item, on Cancel, for another signature or when nothing
// changed.
EditResult EditTimeSignatureProperties(EditView& view);

// Sets the range up for a time-signature change: its start on the bar line
// of the start's bar (or the start of the part), its end on the next time
// change or the end of the part (with a block: the bar line ending the
// block's last bar). False when no such range exists.
bool RangeForTimeSignature(BLOC& range, bool block);

// Chooses the way and runs it on the range (check first), then formats and
// lays out the changed music and puts the caret back.
EditResult ApplyTimeSignature(EditView& view, BLOC& range, bool redraw, const TIMESIG& ts);

// The workers on a range set by RangeForTimeSignature. With apply false they
// only check.
// With cutsMultiplets, whether a new bar line falls inside a multiplet
// (which then becomes one note of its span, cut into tied notes).
EditResult RebarForNumerator(BLOC& range, int numerator, bool apply, bool* cutsMultiplets = nullptr);
EditResult RescaleForDenominator(BLOC& range, int denominator, bool apply);
EditResult RelabelTimeSignature(BLOC& range, const TIMESIG& ts, bool apply);
// Replaces the time-change items of the cell by the change from `before`
// to `after` (none when they are equal).
void SetCellTimeChange(LNK* cell, const TIMESIG& after, const TIMESIG& before);

// Writes the signature at the range's start (the score's start signature at
// the start of the part) and a change back to the signature in force after
// the range at its end, without touching the music.
EditResult WriteTimeSignatureOverRange(BLOC& range, const TIMESIG& ts);
