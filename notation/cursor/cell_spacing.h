// Cell spacing needs: how close two neighbouring cells may come. Each cell
// needs room on its left and right, for its notes, rests, bar lines and
// signatures (the main value) and for the lyrics of lyric lines 0-7; from
// the right need of one cell and the left need of the next comes the
// minimum gap between them. Widths are in note widths (one note width is 10
// tenths, the unit of item offsets). The spacing context (TextContext) gives
// the display key, the stave kind and the chord style. Pure functions of
// their arguments; thread-safe (the pitch cache is per thread).
#pragma once

#include "notation/cursor/text_context.h"
#include "notation/model/itm.h"
#include "notation/model/lnk.h"

#include <array>
#include <cstdint>

// Nine signed 16-bit values: main, then lyric lines 0-7; -1 means nothing on
// this side.
class SpacingNeed {
public:
    static constexpr int kLines = 8;

    SpacingNeed() { Reset(); }
    // All nine values -1.
    void Reset() { values_.fill(-1); }
    // main += n.
    void Add(int n) { values_[0] = static_cast<std::int16_t>(values_[0] + n); }
    // main = v when v is greater.
    void RaiseMain(int v);
    // The line's value = v when v is greater (lines outside 0-7 are ignored).
    void RaiseLine(int line, int v);
    void RaiseAllLines(int v);
    int Main() const { return values_[0]; }
    int Line(int line) const { return values_[static_cast<std::size_t>(line) + 1]; }
    void SetMain(int v) { values_[0] = static_cast<std::int16_t>(v); }
    // main = 0 when either main is -1, else the sum (at least 0); each line 0
    // when either is -1, else the sum, plus 1 when both are non-zero.
    void Combine(const SpacingNeed& other);
    // The largest of the nine values, at least 0.
    int Max() const;

private:
    std::array<std::int16_t, kLines + 1> values_ {};
};

// The room an item needs on its left and on its right (note widths).
int ItemLeftNeed(const ITM* item, const TextContext& context);
int ItemRightNeed(const ITM* item, const TextContext& context);
// The same needs in tenths of a note width for the renderer: the raw
// `nOffset`, accidentals counted on every stave, a bar line's extra left
// room only for a repeat end, lyrics not treated apart on the left, chord
// symbols by their width in tenths under the key and the default chord
// style, key changes counted on every stave from the given key. -1 still
// means nothing on this side.
int ItemLeftNeedTenths(const ITM* item);
int ItemRightNeedTenths(const ITM* item, KEY key);
// The width an item takes by itself, for insertion checks (note widths).
int ItemNaturalWidth(const ITM* item);
// The needs of a whole cell.
SpacingNeed CellLeftNeed(const LNK* cell, const TextContext& context);
SpacingNeed CellRightNeed(const LNK* cell, const TextContext& context);
// The difference of a main-bar-line cell's right need at a line start and
// within a line, in note widths, 0 or more: the cell needs are worked out
// one way only, so the difference is 0 (also for every other cell).
int CellRightNeedDifference(const LNK* cell, const TextContext& context);
// The minimum gap between two neighbouring cells (0 when neither is spaced).
int CellGap(const LNK* left, const LNK* right, const TextContext& context);
// CellGap in positions (tenths of a note width), with the room a note's
// length adds after it (DurationRoomTenths). So longer notes stand further
// apart than shorter ones, as published music sets them. The accidentals of
// the right cell get their whole reach (CellAccidentalReachTenths) clear of
// the left cell's right need, with a gap of kAccidentalClearTenths; when
// the context knows the clef, also clear of the ledger lines of the left
// cell's notes that stand beside a sign (kLedgerOverhangTenths further) and,
// when the left cell's notes stand alone (`leftAlone`: joined to no beam,
// so a quaver or shorter shows its flag), clear of an up stem's flag that
// hangs beside the sign (kFlagReachTenths further).
int CellGapPositions(const LNK* left, const LNK* right, const TextContext& context, bool leftAlone = false);
constexpr int kAccidentalClearTenths = 3;
// How far a ledger line reaches out beyond each side of its head, in tenths
// of a note width (the drawer draws them so).
constexpr int kLedgerOverhangTenths = 4;
// How far an up stem's flag reaches right of its head, in tenths of a note
// width.
constexpr int kFlagReachTenths = 7;
// Whether the cell holds an up-stemmed note of a quaver or shorter that is
// not joined on to the next note: it shows a flag unless a beam arrives
// from the note before (which only a walk can tell).
bool CellMayShowFlag(const LNK* cell);
// Where a chord's accidentals stand, in tenths of a note width (one head):
// the sign of column 1 ends kAccidentalGapTenths left of the heads, each
// further column half of kAccidentalPairTenths further left (columns 1 and
// 3, the usual neighbours, a little more than a head apart), and no sign is
// wider than kAccidentalSignTenths, so that neighbouring columns keep a
// gap. The drawing places the signs by these; the spacing reserves their
// room.
constexpr int kAccidentalGapTenths = 2;
constexpr int kAccidentalPairTenths = 11;
constexpr int kAccidentalSignTenths = 9;
// How far the accidentals of a cell's notes reach left of its heads, in
// tenths (0 for a cell without accidentals or on a stave that shows none).
int CellAccidentalReachTenths(const LNK* cell, const TextContext& context);
// The room a note or rest of `length` sixty-fourths adds after it, in
// tenths: none up to a semiquaver, then 8 per doubling (quaver 8, crotchet
// 16, minim 24, semibreve 32; dotted lengths between).
int DurationRoomTenths(int length);
// The same with a cell that holds only the given item in place of the
// missing neighbour.
int CellGapBeforeItem(const LNK* cell, const ITM& item, const TextContext& context);
int CellGapAfterItem(const ITM& item, const LNK* cell, const TextContext& context);

// The spacing class of a width in tenths of a note width: below 240, 4 above
// 180, 3 above 125, 1 below 66, else 2; from 240 on, width / 60.
int SpacingClass(int width);
