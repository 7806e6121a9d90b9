// RepeatMarks: keeps the direction marks of a strand's bar lines
// consistent when one bar line gets a new mark (Coda sign, "to Coda",
// Fine, D.S./D.C. jumps, Segno): which marks elsewhere the new one
// contradicts, the user's agreement to move or remove them, whether the
// time signatures allow a Coda there, and the removal.
//
// The caller fills the record for the strand and the bar line being edited
// (cell indices; -1 for a mark that is not there; time-signature values, 0
// for unknown). Mark types are the `drn` values 0-14 of a bar line.
// User-interface thread (the questions and messages are message boxes).
#pragma once

#include <cstdint>

class STATE;

// Conflict flags: the marks elsewhere a new mark contradicts.
inline constexpr std::uint16_t kMarkSegno = 0x01;
inline constexpr std::uint16_t kMarkToCoda = 0x02;
inline constexpr std::uint16_t kMarkFine = 0x04;
inline constexpr std::uint16_t kMarkJump = 0x08; // D.C. or D.S.
inline constexpr std::uint16_t kMarkCoda = 0x10;

struct RepeatMarks {
    std::int32_t strand = 0;
    std::int32_t position = -1; // the bar line that gets the new mark (P)
    std::int32_t segno = -1; // S
    std::int32_t toCoda = -1; // T
    std::int32_t fine = -1; // F
    std::int32_t firstJump = -1; // D1: the first bar line with D.C. or D.S.
    std::int32_t secondJump = -1; // D2
    std::int32_t coda = -1; // C
    std::int32_t timeBeforePosition = 0;
    std::int32_t timeAfterPosition = 0;
    std::int32_t timeAtToCoda = 0;
    std::int32_t timeAfterCoda = 0;
    std::int32_t timeBeforeCoda = 0;

    // The marks elsewhere that a new mark of the type conflicts with; 0 for
    // types outside 1-14.
    std::uint16_t ConflictFlags(int type) const;
    // ConflictFlags without the marks that stand on the position itself.
    std::uint16_t OtherConflicts(int type) const;
    // With conflicts elsewhere, asks (message 10010, Yes/No) whether to move
    // or remove them; true to go on (at once when there are none).
    bool ConfirmMoves(int type) const;
    // True when the time signatures allow the new mark (type 0: the mark
    // being removed); otherwise shows message 10011, 10012 or 10013 and
    // returns false.
    bool CheckTimeSignatures(int type) const;
    // Removes the flagged marks from their bar lines in the record's strand
    // (the cursor's strand is selected again afterwards); true when any bar
    // line changed.
    bool RemoveConflicts(STATE& cursor, std::uint16_t flags) const;
    // Removes the flagged parts of the mark of the bar line in that cell;
    // false when the index is -1, the cell holds no bar line or nothing changed.
    bool RemoveMarkAt(STATE& cursor, std::uint16_t flags, std::int32_t cell) const;
};
