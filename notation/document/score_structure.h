// ScoreStructure: the staves of a score and the parts on them: the stave
// count (1..64 in a valid score), the score key, the score style word, the
// stave table (64 StaveEntry, entries at and beyond the count free), the part
// table (with the lyric-line map) and one derived stave-flags word per part.
//
// A stave and a part are different things: a part (one strand) lies on one
// stave, named by the stave's id (not its index), or on none while the
// structure is rebuilt; a stave holds one or more parts. Stave ids stay with
// their staves through inserts, removals and swaps.
//
// Every operation checks its indices: queries outside the table answer -1,
// 0, an empty text or none; setters do nothing; edits that refuse return 0
// or -1 and change nothing. Copies are deep. Not thread-safe: a structure
// belongs to one score.
#pragma once

#include "notation/document/part_table.h"
#include "notation/document/stave_entry.h"
#include "notation/model/key.h"
#include "platform/core/geometry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Scope flags of the range context (a copy scoped to them takes the other
// parts off their staves).
inline constexpr std::uint32_t kScopeCurrentStrand = 0x2000;
inline constexpr std::uint32_t kScopeCurrentStave = 0x4000;

// Part stave flags (derived per part).
inline constexpr std::uint32_t kPartStaveTop = 0x001;
inline constexpr std::uint32_t kPartStaveBottom = 0x002;
inline constexpr std::uint32_t kPartStaveNoJoinAbove = 0x004;
inline constexpr std::uint32_t kPartStaveNoJoinBelow = 0x008;
inline constexpr std::uint32_t kPartStaveNotFirst = 0x010;
inline constexpr std::uint32_t kPartStaveSingle = 0x020;
inline constexpr std::uint32_t kPartStaveNoBarLines = 0x100;
inline constexpr std::uint32_t kPartStaveChord = 0x200;

// Measures a text: (width, height) in device units.
using TextMeasure = std::function<CSize(std::string_view)>;

class ScoreStructure {
public:
    static constexpr int kMaxStaves = 64;
    static constexpr std::uint32_t kStyleHideLabels = 0x1;

    // staveCount staves (clamped to 1..64: a structure always has a stave)
    // with ids 0..n-1, one part each (ids 0..n-1 on stave i, the MIDI
    // channel), kind '5', no bar-line joins, empty names; score style 0.
    ScoreStructure(int staveCount = 1, KEY scoreKey = 0, int midiChannel = 0);

    // Staves, key, style and part table of another structure, flags recomputed.
    void AssignStavesAndParts(const ScoreStructure& other);
    // A copy in which, with kScopeCurrentStrand, every part but the current
    // one and, with kScopeCurrentStave, every part on another stave gets its
    // stave id replaced by -(id + 1).
    static ScoreStructure CopyScoped(const ScoreStructure& source, int currentPart, std::uint32_t scope);

    // True when the structure can be used as a score's: 1..64 staves with
    // distinct ids and known kinds, 1..64 parts, every part on a stave in use,
    // and each stave's strand count equal to the parts on it.
    bool IsValid() const;

    // --- Staves -----------------------------------------------------------------
    int StaveCount() const { return staveCount_; }
    int LastStaveIndex() const { return staveCount_ - 1; }
    bool IsStaveIndex(int i) const { return i >= 0 && i < kMaxStaves; }
    bool IsStaveInUse(int i) const { return i >= 0 && i < staveCount_; }
    // Entry i (0..63) or null.
    const StaveEntry* StaveEntryAt(int i) const;
    StaveEntry* StaveEntryAt(int i);
    std::int32_t StaveStrandCount(int i) const;
    // -1 outside 0..63.
    std::int32_t StaveId(int i) const;
    // Index of the first stave in use with the id; -1 when none.
    int StaveIndexOfId(std::int32_t id) const;
    std::int32_t MaxStaveId() const;
    std::int32_t NewStaveId() const { return MaxStaveId() + 1; }
    // Kind of the stave with the id; '5' when there is none.
    char StaveKindOfId(std::int32_t id) const;
    // Kind of stave i; 0 outside 0..63.
    char StaveKind(int i) const;
    std::uint32_t StaveFlags(int i) const;
    void SetStaveFlags(int i, std::uint32_t flags);
    void AddStaveFlags(int i, std::uint32_t bits);
    bool IsChordStave(int i) const;
    bool IsStandardStave(int i) const;
    bool IsPercussionStave(int i) const;
    bool StaveHasLines(int i) const;
    // Line count of the kind; 0 outside 0..count-1.
    int StaveLineCount(int i) const;
    bool IsDoubleChordStave(int i) const;
    // Stave i has lines and no stave above / below it (in use) has.
    bool IsTopLinedStave(int i) const;
    bool IsBottomLinedStave(int i) const;
    bool HasEmptyStave() const;
    bool HasPitchedStave() const;
    // Every stave id of the other structure names a stave in use here.
    bool HasStavesOf(const ScoreStructure& other) const;
    // Map of stave i, or null.
    const PercussionMap* StavePercussionMap(int i) const;
    bool ShowsStaveLabels() const { return (scoreStyle_ & kStyleHideLabels) == 0; }

    KEY ScoreKey() const { return scoreKey_; }
    void SetScoreKey(KEY key) { scoreKey_ = key; }
    std::uint32_t ScoreStyle() const { return scoreStyle_; }
    void SetScoreStyle(std::uint32_t style) { scoreStyle_ = style; }
    void SetHideStaveLabels(bool hide);
    // Sets the count as read from a file (0..64; anything else is refused).
    bool SetStaveCount(int n);

    // --- Single entries -------------------------------------------------------
    // Stores a known kind character alone; false for any other character.
    bool SetStaveKindCode(int i, char kind);
    // The full kind change of a stave in use (flags, clef, channel and
    // transposition of its parts); 1, or 0 for an unknown kind or index.
    int SetStaveKind(int i, char kind, bool doubleDepth);
    void AddStaveStrand(int i);
    void RemoveStaveStrand(int i);
    // A deep copy (or none) for a stave in use; for 64 > i >= count the map is removed.
    void SetStavePercussionMap(int i, const PercussionMap* map);
    void SetStaveName(int i, const char* name);

    // --- Names and labels -----------------------------------------------------
    std::string StaveName(int i) const;
    // The trimmed name, or DefaultStaveLabel of the stave's id; empty for a
    // negative index.
    std::string StaveDisplayName(int i) const;
    // Display names of the staves in use, top to bottom (the stave list box).
    void FillStaveList(std::vector<std::string>& list) const;
    // Largest width and largest height of the stored, non-empty names.
    CSize StaveLabelExtent(const TextMeasure& measure) const;
    // The label column in layout units: names measured in the default text
    // face at height -27 (through the installed score services); width / 14
    // rounded up, height / 6.
    CSize StaveLabelSize() const;

    // --- Stave table edits ----------------------------------------------------
    // Inserts an entry (a negative id gets NewStaveId); a position outside
    // 0..count appends. The index, or -1 when 64 staves are in use.
    int InsertStaveEntry(int position, const StaveEntry& entry);
    // InsertStaveEntry, then one new part per strand of the entry on the new
    // stave; -1 when the parts would pass 64 or the table is full.
    int InsertStave(int position, const StaveEntry& entry);
    // The stave with the id (or a new one appended) gains a strand; its
    // index, or -1 when the table is full.
    int AddStaveForId(std::int32_t id);
    // Removes stave i (the entry, id -1, goes to the first free slot); 0 when
    // i is not in use or it is the only stave; 1 otherwise. Parts untouched.
    int RemoveStaveEntry(int i);
    // RemoveStaveEntry, then the parts on the removed stave get stave id -1.
    int DeleteStave(int i);
    // Exchanges two entries; the join, group and continuation bits stay with
    // the positions. 0 when an index is outside 0..63.
    int SwapStaves(int i, int j);
    // Entry i (0..62) goes to slot 63, the entries after it move up.
    bool MoveStaveEntryToEnd(int i);
    // count = highest slot with an id >= 0, + 1.
    void RecountStaves();

    // --- Bar-line joins and part stave flags ------------------------------------
    bool IsJoinedToNext(int i) const { return (StaveFlags(i) & kStaveJoinsNext) != 0; }
    bool IsJoinedToPrevious(int i) const { return i > 0 && IsJoinedToNext(i - 1); }
    // Every stave from max(i, 0) down the table / from min(i, count-1) up to 0
    // is a chord-symbol stave (false for i past the table / negative).
    bool AllChordFrom(int i) const;
    bool AllChordUpTo(int i) const;
    // Bar lines are drawn on or through stave i.
    bool StaveTakesBarLines(int i) const;
    bool StaveCountsAsMusicStave(int i) const;
    bool BarLineJoinsNext(int i) const;
    bool BarLineJoinsPrevious(int i) const;
    // Bit 0x001 of every stave but the last := flag; the last stave's cleared.
    void SetAllBarLineJoins(bool flag, bool update = true);
    // Recomputes the words of parts 0..count-1 (higher parts keep theirs).
    void UpdatePartStaveFlags();
    // The word of part p; 0 outside 0..63.
    std::uint32_t PartStaveFlags(int p) const;

    // --- Numbering and lyric counts (file writer and reader) ---------------------
    // Every part's stave id becomes the index of its stave (-1 when it lies
    // on none or is beyond the part count), every one of the 64 entries gets
    // its index as id, the parts are renumbered (lyric lines follow) and the
    // flags recomputed.
    void RenumberStaves();
    // The lyric count word of stave i computed from the map: lines below =
    // the highest positive position, lines above = minus the most negative
    // position, over the lines of the parts on the stave (each modulo 8;
    // bits 0-2 above, 3-5 below). 0 outside the staves in use.
    std::uint16_t StaveLyricCountWord(int i) const;
    // Stores StaveLyricCountWord into every stave in use.
    void UpdateLyricCounts();

    // --- Parts --------------------------------------------------------------------
    PartTable& Parts() { return parts_; }
    const PartTable& Parts() const { return parts_; }
    int PartCount() const { return parts_.Count(); }

private:
    std::int32_t staveCount_ = 0;
    KEY scoreKey_ = 0;
    std::uint32_t scoreStyle_ = 0;
    std::array<StaveEntry, kMaxStaves> staves_ {};
    PartTable parts_;
    std::array<std::uint32_t, kMaxStaves> partStaveFlags_ {};
};

// "(Stave n+1)".
std::string DefaultStaveLabel(int n);
// True for a text that reads as a default stave label with any number (or
// only digits and blanks, or a beginning of the label); false for an empty
// text or a typed name.
bool IsDefaultStaveLabel(std::string_view text);
