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

#include "notation/score/part_table.h"
#include "notation/score/stave_entry.h"
#include "notation/score/stave_gaps.h"
#include "notation/model/edit_result.h"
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
    // The name printed beside the stave: its own name, trimmed; for a stave
    // without one the name of its instrument (StaveInstrument), so that a
    // stave whose instrument was chosen is named on the page; else empty.
    std::string PrintedStaveName(int i) const;
    // Largest width and largest height of the printed names.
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

    // --- Bar-line joins, brackets, braces and part stave flags -------------------
    bool IsJoinedToNext(int i) const { return (StaveFlags(i) & kStaveJoinsNext) != 0; }
    bool IsJoinedToPrevious(int i) const { return i > 0 && IsJoinedToNext(i - 1); }
    bool IsInsideJoin(int i) const { return IsJoinedToNext(i) && IsJoinedToPrevious(i); }
    // Every stave from max(i, 0) down the table / from min(i, count-1) up to 0
    // is a chord-symbol stave (false for i past the table / negative).
    bool AllChordFrom(int i) const;
    bool AllChordUpTo(int i) const;
    // Bar lines are drawn on or through stave i: every stave of a one-stave
    // score and every stave that is not a chord-symbol stave; a chord-symbol
    // stave only inside a join (bit 0x001 on stave i-1 and i) with a music
    // stave somewhere above and somewhere below it. False outside the staves.
    bool StaveTakesBarLines(int i) const;
    // False outside the staves; true for a one-stave score, a stave that is
    // not a chord-symbol stave, or when every stave is a chord-symbol stave.
    bool StaveCountsAsMusicStave(int i) const;
    // The join bit of stave i (of stave i-1, i > 0) and both staves take bar lines.
    bool BarLineJoinsNext(int i) const;
    bool BarLineJoinsPrevious(int i) const;
    // i > 0 and stave i-1 has the group continuation bit (0x008).
    bool GroupContinuesFromAbove(int i) const;
    // (first, last) staves that take bar lines: (0, 0) for a one-stave
    // score; (count, -1) when no stave takes them.
    std::pair<int, int> BarredStaveRange() const;
    // The bracket and brace groups, top to bottom: the next group after the
    // pair (the previous group's first and last stave) starts at the first
    // stave below it with a group kind and runs down the continuation bits,
    // never past the last stave. Stores it in the pair and returns its kind
    // (2 bracket, 4 brace); 0 (pair untouched) when there is none.
    // FirstBracketGroup starts above the top stave.
    int FirstBracketGroup(std::pair<int, int>& group) const;
    int NextBracketGroup(std::pair<int, int>& group) const;
    // Join bit setters. With update set (the dialogs' form) the part stave
    // flags are recomputed afterwards.
    // Bit 0x001 of every stave but the last := flag; the last stave's cleared.
    void SetAllBarLineJoins(bool flag, bool update = true);
    // For i in 0..63: bit 0x001 of stave i := flag when i < count-1, else cleared.
    void SetBarLineJoin(int i, bool flag, bool update = true);
    // For i in 1..64: bit 0x001 of stave i-1 := flag when i <= count-1, else cleared.
    void SetBarLineJoinAbove(int i, bool flag, bool update = true);
    // Bit 0x001 of stave i (0..63) without the last-stave rule; flags not recomputed.
    void SetJoinBit(int i, bool flag);
    // Clears bit 0x001 of the last stave; flags not recomputed.
    void ClearLastJoin();
    // Recomputes the words of parts 0..count-1 (higher parts keep theirs); a
    // part on no stave in use gets 0.
    void UpdatePartStaveFlags();
    // The word of part p; 0 outside 0..63.
    std::uint32_t PartStaveFlags(int p) const;
    // Whether an item with the hide code and stave step is hidden on part
    // p's stave (the display rule applied to the part's word).
    bool PartHidesItem(int p, int hid, int staveStep) const;

    // --- Parts on staves -----------------------------------------------------------
    // Index of the stave in use whose id equals part p's stave id; -1 when
    // the part is detached, lies on no stave in use or p is no part.
    int StaveOfPart(int p) const;
    // Part p's stave id is not negative and equals the id of stave i.
    bool PartIsOnStave(int p, int i) const;
    bool PartStaveInRange(int p, int lo, int hi) const;
    bool PartOnPercussionStave(int p) const;
    // Lowest / highest part index on stave i; -1 when none.
    int FirstPartOfStave(int i) const;
    int LastPartOfStave(int i) const;
    // The walk over the parts of one stave in part order (per-thread
    // position, shared with the part table's stave iteration: one walk at a
    // time on a thread). -1 at the end.
    int FirstPartOfStaveCached(int i) const;
    int NextPartOfStave() const;
    // The walk over the detached parts (negative stave ids) in part order
    // (per-thread position); -1 at the end.
    int FirstDetachedPart() const;
    int NextDetachedPart() const;
    // The k-th part (0-based, part order) of stave i; -1 when it has fewer.
    int PartOfStave(int i, int k) const;
    // Position of part p among the parts of its stave; -1 when detached or
    // on no stave in use.
    int PartPositionInStave(int p) const;
    // Every further part of every stave holding two or more strands is
    // compatible with the stave's first part (equal or unset clefs, equal
    // transposition words).
    bool StavePartsCompatible() const;
    // The instrument of stave i as the score properties show it: the first
    // part with a clef gives the clef, every part visited the transposition
    // ((0, 0) for a part without a clef), the first part with a clef and a
    // name the name; the walk stops once clef and name are known.
    InstrumentRecord StaveInstrument(int i) const;

    // The score order: the parts of stave 0 in part order, then those of
    // stave 1 and so on, then the detached parts in part order (parts naming
    // no stave in use are not met). The walk keeps a per-thread position;
    // -1 at the end.
    int FirstPartInScoreOrder() const;
    int NextPartInScoreOrder() const;
    // The whole order at once (re-entrant).
    std::vector<int> PartsInScoreOrder() const;
    // Position of part p in the score order; -1 when it is not met.
    int ScorePositionOfPart(int p) const;
    // The part at position n; -1 for n negative or not below the parts met.
    int PartAtScorePosition(int n) const;
    // The placed parts in score order (detached parts left out).
    std::vector<int> ListPartsByStave() const;

    // Appends a new part (id MaxId + 1) / a copy of the record on stave i (in
    // use) and counts it on the stave. The new part index, or -1 when the
    // stave is not in use or 64 parts exist.
    int AddPartToStave(int i);
    int AddPartCopyToStave(int i, const Part& part);
    // Moves part p to stave i (i = -1 detaches) with its lyric lines. 0 when
    // p is no part or it already lies there; -1, nothing changed, when its
    // lyric lines would put more than 7 lines on a side of the new stave;
    // otherwise 1 when lyric lines moved (both staves renumbered, all counts
    // recomputed), else 0. The strand counts follow; flags recomputed.
    int MovePartToStave(int p, int i);
    // MovePartToStave(p, -1) for a part on a stave; 0 otherwise.
    int DetachPart(int p);
    // Gives every part but the last of stave i a stave of its own inserted
    // above it (copied from stave i, new id, joined to the stave below, in
    // the bracket or brace group when stave i is in one). 0 when i is not in
    // use, holds fewer than 2 strands, or a part cannot be moved (nothing
    // more is separated then); 1 otherwise.
    int SeparateStrands(int i);
    // Sets the octave shift of every part on stave i; the previous value of
    // its first part, or 0 (nothing set) when the stave has no part.
    std::int32_t SetStaveOctaveShift(int i, std::int32_t value);
    // Every stave's strand count := the parts naming it; the part count.
    int RecountStaveStrands();
    // Recounts, takes the staves without strands out (their entries behind
    // all used ones, order kept), recounts the staves; flags recomputed.
    void RemoveEmptyStaves();
    // Drops every detached part and rebuilds the staves from the remaining
    // ones (in the order of their first parts; names, kinds, maps and flags
    // kept, joins re-derived, groups dropped); map[new index] = old index
    // (-1 beyond the parts kept). Lyric lines of the kept parts stay.
    void CompactParts(std::array<int, kMaxStaves>& map);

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

    // --- Stave depths and extents (in the units of the gaps) -----------------------
    // StaveEntry::Depth of stave i; 0 outside the staves in use.
    int StaveDepth(const StaveGaps& gaps, int i) const;
    // StaveDepth / 2 + margin.
    int StaveHalfExtent(const StaveGaps& gaps, int i) const;
    // (-h, +h) with h = StaveHalfExtent: the stave around its centre line.
    std::pair<int, int> StaveExtent(const StaveGaps& gaps, int i) const;
    // Lyric lines of stave i on a side (0 below, 1 above, 2 both).
    int StaveLyricCount(int i, int side) const;
    int LyricBandDepth(const StaveGaps& gaps, int i, int side) const;
    // Room on a side of stave i: 0 for a chord-symbol stave; otherwise the
    // margin (twice for side 2) and the lyric band of that side.
    int StaveSpace(const StaveGaps& gaps, int i, int side) const;
    // Depth of one system: every stave's depth, the space above every stave
    // but the first and below every stave but the last.
    int SystemDepth(const StaveGaps& gaps) const;
    // Room outside a system: kind 0 below the last stave, 1 above the first,
    // 2 both (each with the edge gap); 0 for another kind.
    int SystemEdgeSpace(const StaveGaps& gaps, int kind) const;
    // Offset of a lyric line from its stave's centre line; 0 for an id that
    // is not in the map or whose part lies on no stave.
    int LyricLineOffset(const StaveGaps& gaps, std::int16_t lineId) const;
    // StaveEntry::SignatureWidth of stave i; 0 outside the staves in use.
    int StaveSignatureWidth(int i, KEY key) const;

    // --- Lyric lines of staves ------------------------------------------------------
    static constexpr std::int16_t kNoLyricLine = -1; // 0xFFFF

    // A new lyric line for part p above (side non-zero) or below (side 0)
    // its stave, outside the lines already there; its id, or kNoLyricLine
    // when the map is full, the part lies on no stave or the side (7) or the
    // stave (8) is full.
    std::int16_t AddLyricLine(int p, int side);
    // Index of the line's part; -1 when the line or its part is missing.
    int LyricLinePart(std::int16_t id) const;
    // Position of the line; 0 when missing.
    int LyricLinePosition(std::int16_t id) const;
    // The line of stave i's parts at the position; kNoLyricLine when none.
    std::int16_t LyricLineAtPosition(int i, int position) const;
    std::int16_t LyricLineBelow(int i, int position) const;
    std::int16_t LyricLineAbove(int i, int position) const;
    // The stave's line furthest below / above it; kNoLyricLine when none.
    std::int16_t LowestLyricLine(int i) const;
    std::int16_t TopLyricLine(int i) const;
    // The line beside stave i at the vertical value v (positive upwards);
    // kNoLyricLine inside the stave's extent or where no line lies.
    std::int16_t LyricLineAt(const StaveGaps& gaps, int i, int v) const;
    // The lines of the stave's parts (at most 64), sorted by position, then
    // part id.
    std::vector<LyricLineRecord> StaveLyricLines(int i) const;
    // The first stave (in the order its parts are met in the part table)
    // whose parts have more than 7 lines above or below it; -1 when none.
    int FindOverfullLyricStave() const;
    // A map of part p's lines alone (empty for no part).
    LyricLineMap PartLyricMap(int p) const;
    // Move a line one place up / down (across the stave when it is the
    // nearest line); success when it moved (the lines are then tidied), a
    // silent failure otherwise.
    EditResult MoveLyricLineUp(std::int16_t id);
    EditResult MoveLyricLineDown(std::int16_t id);
    // Makes the positions of stave i's lines contiguous: -k..-1 and 1..m.
    void RenumberLyricLines(int i);
    // Removes the lines of parts no longer in the table, renumbers every
    // stave, stores the counts; the number of lines removed.
    int TidyLyricLines();
    // Makes room on stave i for part p's lines before the part moves there
    // (Algorithms of MovePartToStave): 0 when the part has no line, -1 when a
    // side would exceed 7 lines (nothing changed), 1 when lines moved.
    int MovePartLyricLines(int p, int i);
    ::LyricLineMap& LyricMap() { return parts_.LyricLineMap(); }
    const ::LyricLineMap& LyricMap() const { return parts_.LyricLineMap(); }
    // Replaces the map by a copy of the given one.
    void AssignLyricMap(const ::LyricLineMap& map) { parts_.LyricLineMap() = map; }

    // --- Parts --------------------------------------------------------------------
    PartTable& Parts() { return parts_; }
    const PartTable& Parts() const { return parts_; }
    int PartCount() const { return parts_.Count(); }

private:
    // MoveLyricLineUp (step -1) and MoveLyricLineDown (step 1).
    EditResult MoveLyricLine(std::int16_t id, int step);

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
