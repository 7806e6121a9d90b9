// Score-level settings and passes: the numbering settings kept in the score
// (bar numbering, first rehearsal mark, page number offset, clef style), the
// whole-score spacing and accidental passes, zombie and line-break clearing,
// the numbering interval read back from the bar lines, and the packed text
// placement record. Run on the thread that owns the score.
#pragma once

#include <cstdint>

class Score;

// --- Numbering settings ---------------------------------------------------------------
// Manual numbering is bit 1 of the score's flag word; setting it also sets
// the numbering interval to 0.
bool ManualBarNumbering(const Score& score);
void SetManualBarNumbering(Score& score, bool on);
// Every n-th bar is numbered; 0 or less stores 0, a positive value clears
// the manual flag.
void SetBarNumberInterval(Score& score, int interval);
int FirstBarNumber(const Score& score);
void SetFirstBarNumber(Score& score, int number);
int FirstRehearsalMark(const Score& score);
void SetFirstRehearsalMark(Score& score, int mark);
int PageNumberOffset(const Score& score);
void SetPageNumberOffset(Score& score, int offset);
// Bit 2 of the score's flag word.
bool ClefStyleFlag(const Score& score);
void SetClefStyleFlag(Score& score, bool on);

// --- Whole-score passes ----------------------------------------------------------------
// Both spacing passes applied over the whole score (all strands); the first
// pass's result minus the second's.
int SpaceAll(Score& score);
// The accidental step of the formatting services over the whole score, then
// the first spacing pass; the accidental step's result.
bool AccidentalsAndSpaceAll(Score& score);
// The numbering interval read from the first strand: the distance in bars
// between the first two main bar lines marked as numbered (0 when there are
// not two); stored as the score's interval and returned.
int DeriveBarNumberInterval(Score& score);

// --- Text placement -----------------------------------------------------------------------
// The packed 8-byte placement of a stored text: first word = offset (low
// half) and length (high half); second word = a byte in bits 0-7 and one in
// bits 8-15, its high half kept.
struct TextPlacement {
    std::uint32_t first = 0;
    std::uint32_t second = 0;

    void Set(int offset, int lowByte, int length, int highByte);
    void SetByte(int value) { second = (second & ~0xFFu) | (static_cast<std::uint32_t>(value) & 0xFFu); }
    void SetHigh(int value) { first = (first & 0xFFFFu) | ((static_cast<std::uint32_t>(value) & 0xFFFFu) << 16); }
    void SetFirstWord(std::uint32_t word) { first = word; }
    int Offset() const { return static_cast<int>(first & 0xFFFFu); }
    int Length() const { return static_cast<int>(first >> 16); }
};
