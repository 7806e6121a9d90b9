// StrandCursorSet: one item cursor per strand, moved together from one main
// bar line to the next, and the bar checks of the score check that walk all
// strands bar by bar: the alignment of tempo changes, tempo markings and
// extra bar lines across strands, the fitting of every bar to its length and
// the alignment of the bar lines in time. AppendBarNumber writes the list of
// corrected bars.
//
// Times are sums of stored steps (the position axis all strands share). Not
// thread-safe: a set walks the strands of one score.
#pragma once

#include "notation/cursor/item_cursor.h"
#include "notation/cursor/state.h"

#include <array>
#include <string>

class Score;

// Appends the bar number to the list ("%d" on an empty text, ", %d" after);
// when the text with it would not be shorter than room, the text from its
// last comma on becomes "..." instead and false is returned (no more numbers
// are to be added). Callers give a room above 12.
bool AppendBarNumber(std::string* text, int room, int number);

// Fits the bar that starts at the cursor (a main bar line or the start of the
// part) to the length L, the bar measured in musical time (not in stored
// steps, which hold layout room once spaced): a bar too long by e loses a note or rest of exactly
// e (a ghost rest before a visible rest before anything else, the one
// nearest the bar line first, whole multiplets skipped), or else all its
// cells are replaced by empty time of length L; a bar too short gets empty
// time before its bar line.
// A bar with no main bar line after it is left alone. Whether it changed.
bool FitBarLength(const ItemCursor& cursor, int length);

// True when the strand has no main bar line after the bar starting at the
// cursor, or when the bar, cut at its time changes into stretches each under
// its own time signature (4/4 before any), has stretches that each fill a
// whole fraction 1/k of their bar length and together add up to exactly one
// bar. False for a bar without time changes inside that does not fill its
// time signature's bar exactly.
bool BarTimeChangesConsistent(const ItemCursor& cursor);

// At a multiplet marker: a start whose written notes up to its end marker do
// not add up to the multiplet's written span is merged into one item of its
// whole span (RemoveMultiplet); a start without an end (before a bar line or
// the end of the part), or an end without a start, loses its marker items.
// Whether anything changed.
bool FixMultipletAt(const ItemCursor& cursor);

class StrandCursorSet {
public:
    static constexpr int kMaxCursors = 64;

    StrandCursorSet() = default;
    // One cursor per part on the first cell of its strand.
    explicit StrandCursorSet(Score& score);
    // Each strand's item cursor of the score cursor.
    explicit StrandCursorSet(const STATE& cursor);

    int Count() const { return count_; }
    ItemCursor& At(int i) { return cursors_[static_cast<std::size_t>(i)]; }
    const ItemCursor& At(int i) const { return cursors_[static_cast<std::size_t>(i)]; }

    // Every cursor back to its strand's first cell.
    void Rewind();
    // Every cursor seeks by bar-line class (ItemCursor::SeekClass).
    void SeekClassAll(int flags);
    // Every cursor seeks to a main bar line with the flags; each one's time
    // moved goes to times when given.
    void SeekAll(int flags, std::array<int, kMaxCursors>* times = nullptr);
    int CountTempoChanges() const;
    int CountTempoMarkings() const;
    int CountExtraBarlines() const;

    // Where some but not all strands have a tempo change at a main bar line,
    // the tempo changes go; else likewise tempo markings; else the extra bar
    // lines that only some strands have are removed. Whether anything changed.
    bool AlignSignatureItems();
    // Fits every bar of every strand (FitBar) and lists the one-based numbers
    // of the bars changed (when a text is given and room is above 12).
    bool CheckBeatsInBars(std::string* text, int room);
    // Gives offset 14 to every time-signature item of the cursors' cells whose
    // offset differs; whether any changed.
    bool NormaliseTimeSignatureOffsets();
    // Moves every cursor bar line by bar line and lengthens the bars of the
    // strands whose bar line stands earlier, so that all bar lines stand at
    // the same time. Whether any step changed.
    bool AlignBarlines(int progressLevel);

    // Fits the bar at the cursors: to a strand whose bar is well formed with
    // time changes inside it when there is one, else to the time signature.
    // Leaves every cursor at its next main bar line. Whether any changed.
    bool FitBar();

private:
    bool FitBarToStrand(int reference);
    bool FitBarToTimeSignature();
    bool FirstAtLastCell() const;

    std::array<ItemCursor, kMaxCursors> cursors_ {};
    int count_ = 0;
};
