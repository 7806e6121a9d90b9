// CMidiSong: the tracks of one MIDI file or play-in recording with their
// common data, and the analysis passes that run over them.
//
// The passes (cleaning, bar lines, quantisation, durations, strands, ties,
// chords, triplets and swing) are methods of the song, each in a source file
// of its own. Passes that report progress use the module's notifier
// (progress_notifier.h) and stop at the next track or event once a reply
// asks to cancel; what they changed stays changed.
//
// A song is used by one thread at a time.
#pragma once

#include "midiimport/import_settings.h"
#include "midiimport/midi_track.h"
#include "midiimport/strand_entry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace midiimport {

class CQuantTable;

// The 29-word rhythm statistics record (see StatisticsCompute).
struct RhythmStatistics {
    std::int32_t words[29] = {};
};

class CMidiSong {
public:
    std::vector<CMidiTrack>& Tracks() { return tracks_; }
    const std::vector<CMidiTrack>& Tracks() const { return tracks_; }
    // The i-th track, or null past the last.
    CMidiTrack* TrackAt(std::size_t i) { return i < tracks_.size() ? &tracks_[i] : nullptr; }

    int Division() const { return division_; }
    void SetDivision(int d) { division_ = d; }
    int Mode() const { return mode_; }
    void SetMode(int m) { mode_ = m; }
    std::uint8_t SwingOffset() const { return swingOffset_; }
    void SetSwingOffset(std::uint8_t s) { swingOffset_ = s; }
    // The settings record of the song's mode (defaults when none is set). The
    // record must outlive the song's use of it.
    const ImportSettings& Settings() const { return settings_ ? *settings_ : defaults_; }
    void SetSettings(const ImportSettings* s) { settings_ = s; }

    // Reads `n` track chunks, appending every chunk read; returns how many.
    int ReadTracks(ByteReader& in, int n);

    // --- look-ups for the start items
    std::int64_t EarliestFirstNote() const;
    KeySignature StartKey() const;
    void StartTempo(std::uint32_t* microseconds, std::uint32_t* bpm) const;
    TimeSignature StartTime() const;
    std::string Title() const;
    std::string Copyright() const;
    std::size_t EventCount() const;
    void ChannelMasksCompute();

    // --- cleaning and bar lines
    int KillBaddies();
    std::int64_t QuantiseFixDelay();
    void TrackLengthsEqualise();
    int DuplicateTracksRemove();
    void FiducialEventsInsert();
    bool BarlinesInsert(bool withTies);
    void FiducialClear();
    void BarlinesClear();

    // --- quantisation
    bool QuantiseFirstStep(const CQuantTable& table);

    // --- durations, strands, ties, chords
    bool DurationsAssess(const char* caption);
    int StrandsAssign(std::vector<CStrandEntry>& strands, const char* caption);
    int ProprietaryOnOffsInsert();
    bool ChordsConfirm(const std::vector<CStrandEntry>& strands);

    // --- swing and triplets
    std::uint8_t SwingDetect() const;
    int TripletsAnalyse(const std::vector<CStrandEntry>& strands, const CQuantTable& table);
    int SwingAnalyse(const std::vector<CStrandEntry>& strands, const CQuantTable& table);
    bool StatisticsCompute(RhythmStatistics& out) const;

    // --- bounds on what a file can cost
    // Events later than kSilenceKept crotchets after the last note event of
    // the song are drawn back to that time: silence after the music ends
    // every track there, so a long delta after the last note bars nothing.
    // Returns the events moved.
    std::size_t EndAtLastNote();
    static constexpr std::int64_t kSilenceKept = 32;
    // A division that cannot hold the quantisation grid (not a multiple of
    // 4, e.g. 89 ticks a crotchet: halving it never reaches a quaver) is
    // replaced by the nearest multiple of 96, every event's time rescaled to
    // it (rounded, in one walk per track). True when the song was rescaled.
    bool NormaliseDivision();
    // Standard note-ons with a velocity above 0 in every track.
    std::size_t NoteCount() const;
    // How many events the song may hold after an insertion pass that starts
    // now: the events it has, plus kBaseGrowth, plus kGrowthPerNote for every
    // note (bar lines and the splits of held notes grow with the music, not
    // with the length a file claims), and never above kMaxEvents.
    std::size_t GrowthLimit() const;
    // True once an insertion pass stopped because the song would outgrow its
    // limit: the analysis is then refused (the document's error
    // SXI_ERROR_TOO_LONG), never cut short silently.
    bool OutgrewLimit() const { return outgrew_; }
    void ClearOutgrewLimit() { outgrew_ = false; }

    // The passes that work per strand walk the strand's track once per
    // strand, so their cost is strands x events. A file whose voices
    // overlap far more than music does (thousands of strands) would keep
    // them busy for seconds to minutes: beyond kStrandWalksPerEvent walks of
    // every event plus kBaseStrandWork, the assignment stops and the
    // analysis is refused like a song that outgrew its growth limit.
    std::size_t StrandWorkLimit() const;
    static constexpr std::size_t kBaseStrandWork = 1'000'000;
    static constexpr std::size_t kStrandWalksPerEvent = 64;

    static constexpr std::size_t kMaxEvents = 4'000'000;
    static constexpr std::size_t kBaseGrowth = 16'384;
    static constexpr std::size_t kGrowthPerNote = 16;

private:
    std::vector<CMidiTrack> tracks_;
    int division_ = 96;
    int mode_ = 0;
    std::uint8_t swingOffset_ = 0;
    bool outgrew_ = false;
    const ImportSettings* settings_ = nullptr;
    ImportSettings defaults_;
};

} // namespace midiimport
