// StaveEntry: one stave of a score: its id (matched by the stave id of each
// part lying on it), flags, the number of parts on it, its label, its kind,
// the percussion map it owns (percussion staves) and its lyric-line counts.
//
// Flags: 0x001 bar lines run on to the stave below; 0x002 bracket group,
// 0x004 brace group; 0x008 the group goes on to the next stave; 0x100
// percussion or chord-symbol stave; 0x200 chord-symbol stave of double
// depth. Lyric word: bits 0-2 lines above, 3-5 lines below (16 bits kept).
// Copies are deep (the copy owns its own percussion map). Not thread-safe.
#pragma once

#include "notation/score/lyric_count_word.h"
#include "notation/score/percussion_map.h"
#include "notation/score/stave_gaps.h"
#include "notation/model/key.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

inline constexpr std::uint32_t kStaveJoinsNext = 0x001;
inline constexpr std::uint32_t kStaveBracket = 0x002;
inline constexpr std::uint32_t kStaveBrace = 0x004;
inline constexpr std::uint32_t kStaveGroupContinues = 0x008;
inline constexpr std::uint32_t kStaveSpecial = 0x100;
inline constexpr std::uint32_t kStaveDoubleChord = 0x200;
// The bits that describe a position in the system rather than the stave.
inline constexpr std::uint32_t kStavePositionBits
    = kStaveJoinsNext | kStaveBracket | kStaveBrace | kStaveGroupContinues;

class StaveEntry {
public:
    // Id -1, flags 1, no strands, empty name, kind '5', no map, no lyric lines.
    StaveEntry() = default;
    StaveEntry(const StaveEntry& other);
    StaveEntry& operator=(const StaveEntry& other);
    StaveEntry(StaveEntry&&) noexcept = default;
    StaveEntry& operator=(StaveEntry&&) noexcept = default;
    ~StaveEntry() = default;

    std::int32_t Id() const { return id_; }
    void SetId(std::int32_t id) { id_ = id; }
    std::uint32_t Flags() const { return flags_; }
    void SetFlags(std::uint32_t flags) { flags_ = flags; }
    void AddFlags(std::uint32_t bits) { flags_ |= bits; }
    void ClearFlags(std::uint32_t bits) { flags_ &= ~bits; }
    std::int32_t StrandCount() const { return strandCount_; }
    void SetStrandCount(std::int32_t n) { strandCount_ = n; }
    void AddStrand() { ++strandCount_; }
    void RemoveStrand() { --strandCount_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string_view name) { name_ = std::string(name); }
    char Kind() const { return kind_; }
    // Stores a known kind character; false (nothing stored) for any other.
    bool SetKind(char kind);
    // Kind 'C', flag 0x200 set or cleared by the flag; other flags kept.
    void MakeChordStave(bool doubleDepth);

    // The owned map, or null.
    const PercussionMap* Map() const { return map_.get(); }
    PercussionMap* Map() { return map_.get(); }
    // A deep copy of the map (or none); the old map is freed.
    void SetMap(const PercussionMap* map);

    std::uint16_t LyricWord() const { return lyricWord_; }
    void SetLyricWord(std::uint32_t word) { lyricWord_ = static_cast<std::uint16_t>(word & 0xFFFFu); }
    LyricCountWord LyricCounts() const { return LyricCountWord(lyricWord_); }
    // Lyric lines on a side: 0 below, 1 above, 2 both; 0 for another side.
    int LyricCount(int side) const { return LyricCounts().Count(side); }

    // The stave's own room on a side (0 below, 1 above) in vertical units:
    // the least space kept between the stave's outer line and its
    // neighbour, for notes of its own that reach far beyond it. 0 (the
    // page plan's stave margin alone) in a new entry. The score file has no
    // place for it: it lasts while the score is open.
    int Room(int side) const { return side == 0 ? roomBelow_ : side == 1 ? roomAbove_ : 0; }
    void SetRoom(int below, int above)
    {
        roomBelow_ = static_cast<std::int16_t>(std::clamp(below, 0, 0x7FFF));
        roomAbove_ = static_cast<std::int16_t>(std::clamp(above, 0, 0x7FFF));
    }

    // Depth of the stave in the gaps' units: (2n - 2) x unit for a kind of
    // n > 0 lines; the chord-stave depth for a chord-symbol stave, doubled
    // with flag 0x200; 0 for anything else.
    int Depth(const StaveGaps& gaps) const;
    // The space kept on a side (0 below, 1 above): the margin, or the
    // stave's own room where that is larger.
    int SideRoom(const StaveGaps& gaps, int side) const { return std::max(gaps.StaveMargin(), Room(side) * gaps.Unit()); }
    // Offset of the lyric line at a position from the stave's centre line:
    // with c = Depth / 2 + the room on its side (SideRoom) and d the lyric-line depth, p > 0 gives
    // c + d x (p - 1), p < 0 gives p x d - c, 0 gives 0.
    int LyricLineOffset(const StaveGaps& gaps, int position) const;
    // Width in symbol units of the signatures that start a line on this
    // stave: the key signature (key 0 on percussion and chord-symbol
    // staves) plus 2 for the clef on every stave but a chord-symbol stave.
    int SignatureWidth(KEY key) const;

    // Bar-line join and groups.
    void SetJoinsNext(bool on) { on ? AddFlags(kStaveJoinsNext) : ClearFlags(kStaveJoinsNext); }
    // 0 none, 2 bracket, 4 brace.
    int GroupKind() const { return static_cast<int>(flags_ & (kStaveBracket | kStaveBrace)); }
    // Stores the kind bits; kind 0 also clears the continuation bit.
    void SetGroupKind(int kind);
    bool GroupContinues() const { return (flags_ & kStaveGroupContinues) != 0; }
    void SetGroupContinues(bool on)
    {
        on ? AddFlags(kStaveGroupContinues) : ClearFlags(kStaveGroupContinues);
    }
    bool HasBrace() const { return (flags_ & kStaveBrace) != 0; }

private:
    std::int32_t id_ = -1;
    std::uint32_t flags_ = 1;
    std::int32_t strandCount_ = 0;
    std::string name_;
    char kind_ = '5';
    std::unique_ptr<PercussionMap> map_;
    std::uint16_t lyricWord_ = 0;
    std::int16_t roomBelow_ = 0;
    std::int16_t roomAbove_ = 0;
};
