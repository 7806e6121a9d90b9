// PartTable: the parts of a score: the part count (0..64), 64 Part records
// (slots at and beyond the count are free) and, as its last member, the
// score's lyric-line map. Part i is strand i of the score. A part names its
// stave by the stave's id, not its index.
//
// Index access checks its index: a getter outside 0..63 gives the value of a
// free slot, a setter does nothing. The stave iteration (FindFirstOnStave,
// FindNextOnStave) keeps its position in per-thread state, so one such
// iteration may run at a time on a thread. Otherwise not thread-safe: a
// table belongs to one score.
#pragma once

#include "notation/score/lyric_line_map.h"
#include "notation/score/part.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class TokenReader;

// Counters of the PART: and PART_2: lines while a header is read.
struct PartLineCounters {
    int part = 0;
    int part2 = 0;
};

// Outcome of reading one PARTS:, PART: or PART_2: line.
enum class PartLineResult {
    kOk,
    kFailed, // quiet: the line is missing a token or is out of place
    kTooMany, // PARTS: above 64 (the header fails with message 15025)
};

class PartTable {
public:
    static constexpr int kMaxParts = 64;

    // count parts (clamped to 0..64): part i gets id i, stave id i and the
    // MIDI channel; the other slots are free.
    PartTable(int count = 0, int midiChannel = 0);

    int Count() const { return count_; }
    // Sets the count (clamped to 0..64).
    void SetCount(int n);
    // Record i; a free default record outside 0..63.
    const Part& At(int i) const;

    std::int32_t Id(int i) const { return At(i).id; }
    void SetId(int i, std::int32_t id);
    std::int32_t StaveId(int i) const { return At(i).staveId; }
    void SetStaveId(int i, std::int32_t id);
    std::uint32_t Flags(int i) const { return At(i).flags; }
    void SetFlags(int i, std::uint32_t flags);
    CLEF Clef(int i) const { return At(i).clef; }
    void SetClef(int i, CLEF clef);
    KEY TranspositionKey(int i) const { return At(i).transposition.key; }
    std::int32_t TranspositionWord(int i) const { return At(i).transposition.shift; }
    void SetTransposition(int i, ValuePair transposition);
    std::int32_t Part2Value(int i) const { return At(i).part2Value; }
    // Returns the previous value.
    std::int32_t SetPart2Value(int i, std::int32_t value);
    int MidiChannel(int i) const { return At(i).midiChannel; }
    // Stores the channel byte; false (nothing stored) for a channel outside 0..15.
    bool SetPartMidiChannel(int i, int channel);
    // Every one of the 64 records; false for a channel outside 0..15.
    bool SetAllMidiChannels(int channel);
    const std::string& Name(int i) const { return At(i).name; }
    void SetName(int i, std::string_view name);
    // Copies a record into slot i.
    void Assign(int i, const Part& part);
    InstrumentRecord Instrument(int i) const { return At(i).Instrument(); }

    // First index below the count with the id; -1 when none.
    int IndexOfId(std::int32_t id) const;
    // Largest id below the count; -1 when there are none.
    std::int32_t MaxId() const;
    // Highest index below the count with the stave id; -1 when none.
    int LastPartOnStave(std::int32_t staveId) const;
    // Iteration over the parts of one stave (per-thread position).
    int FindFirstOnStave(std::int32_t staveId) const;
    int FindNextOnStave() const;
    // Part i is the first part (lowest index) of its stave.
    bool IsFirstOnItsStave(int i) const;
    // Every part of the other table with an id >= 0 has a part of that id
    // here, and that part lies on a stave.
    bool AllPartsPlaced(const PartTable& other) const;
    bool PartsCompatible(int i, int j) const { return At(i).IsCompatible(At(j)); }
    // The PART_2 value of largest absolute value (the first of equals; 0 when none).
    std::int32_t LargestPart2Value() const;

    // Copies the part into slot count with the stave id; the new index, or -1
    // when 64 parts are in use.
    int AddPart(std::int32_t staveId, const Part& part);
    // AddPart of a new default part with id MaxId() + 1.
    int AddPartForStave(std::int32_t staveId);

    // Per-stave setters: every part below the count on the stave of part i.
    // Each returns true when the table has any part (SetPart2ValueOnStave
    // returns part i's previous value).
    std::int32_t SetPart2ValueOnStave(int i, std::int32_t value);
    bool SetTranspositionKeyOnStave(int i, KEY key);
    bool SetTranspositionWordOnStave(int i, std::int32_t word);
    bool SetClefOnStave(int i, CLEF clef);
    bool SetNameOnStave(int i, std::string_view name);

    // Gives the parts the ids 0..count-1 (free slots -1) and moves their lyric
    // lines along; lines of parts that are gone are erased. Returns true.
    bool RenumberParts();

    // The part's trimmed name, or StrandLabel of its id when that is empty.
    std::string DisplayName(int i) const;

    ::LyricLineMap& LyricLineMap() { return lyricLines_; }
    const ::LyricLineMap& LyricLineMap() const { return lyricLines_; }

    // The PARTS:, PART: and PART_2: lines of the score header.
    std::string WritePartsHeader() const;
    std::string WritePartHeader(int i) const;
    // Read the fields of one line after its keyword from the header's
    // tokens; what follows the fields stays for the header reader (PART:
    // takes the rest of its line as the name).
    // PARTS: stores the count read in *countRead (when given) whatever the result.
    PartLineResult ReadPartsLine(
        TokenReader& tokens, PartLineCounters& counters, std::int32_t* countRead = nullptr);
    PartLineResult ReadPartLine(TokenReader& tokens, PartLineCounters& counters);
    PartLineResult ReadPart2Line(TokenReader& tokens, PartLineCounters& counters);

private:
    Part* Slot(int i) { return (i >= 0 && i < kMaxParts) ? &parts_[static_cast<std::size_t>(i)] : nullptr; }
    template<typename Change> bool ForPartsOnStaveOf(int i, Change change);

    std::int32_t count_ = 0;
    std::array<Part, kMaxParts> parts_ {};
    ::LyricLineMap lyricLines_;
};

// "(Strand n+1)".
std::string StrandLabel(int n);
// True for a text that reads as a strand label with any number (digits and
// white space are skipped in the comparison); false for an empty text.
bool IsStrandLabel(std::string_view text);
