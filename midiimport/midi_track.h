// CMidiTrack: one track of a song, an ordered list of analysis events with
// delta times, and the primitive edits every analysis pass uses.
//
// Every edit keeps the absolute time of each event it does not move, and
// after each one every delta is at least 0. Events taken out by a pass are
// first killed in place (turned into "QKSXZZZ" placeholders that keep their
// delta) and erased in one sweep (EraseDead).
//
// A track is used by one thread at a time.
#pragma once

#include "midiimport/byte_reader.h"
#include "midiimport/event_list.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace midiimport {

class CQuantTable;

// The longest track the reader accepts, in ticks. Every time the passes work
// out, and every delta they merge, then stays well inside 32 bits.
constexpr std::int64_t kMaxTrackTicks = (std::int64_t(1) << 30) - 1;

// One class of onset statistics (see SwingStatisticsCompute).
struct OnsetClass {
    std::int32_t count = 0;
    std::int64_t sum = 0;
    std::int64_t sumSquares = 0;
};

class CMidiTrack {
public:
    explicit CMidiTrack(int ticksPerQuarter = 96);

    EventList& Events() { return events_; }
    const EventList& Events() const { return events_; }
    std::size_t Size() const { return events_.size(); }
    CAnalysisEvent& At(std::size_t i) { return events_[i]; }
    const CAnalysisEvent& At(std::size_t i) const { return events_[i]; }

    const std::array<char, 4>& Tag() const { return tag_; }
    std::uint32_t ChunkLength() const { return chunkLength_; }
    int Division() const { return division_; }
    void SetDivision(int d) { division_ = d; }
    bool IsDuplicateMarked() const { return (flagWord_ & 1) != 0; }
    void SetDuplicateMarked(bool on) { flagWord_ = on ? (flagWord_ | 1u) : (flagWord_ & ~1u); }

    // Reads a track chunk: tag (not checked), big-endian length, then events
    // up to the chunk's end (clamped to the data). Builds the channel mask and
    // the onset statistics and leaves the reader at the chunk's end. False on
    // a short tag or length, or when the track runs longer than kMaxTrackTicks.
    bool ReadChunk(ByteReader& in);

    // --- channel mask
    void ChannelMaskCompute();
    bool UsesChannel(int c) const { return c >= 0 && c < 16 && (channelMask_ & (1u << c)) != 0; }

    // --- times
    // Absolute time of event `pos` (sum of the deltas up to and including it).
    std::int64_t TimeAt(std::size_t pos) const;
    // The time of the first end-of-track event, or of the last event.
    std::int64_t Length() const;
    // Sum of all deltas.
    std::int64_t TotalTime() const;
    std::int64_t TimeSinceBar(std::size_t pos) const;

    // --- primitive edits (positions are event indices)
    void Insert(std::size_t pos, CAnalysisEvent ev);
    // Inserts `ev` `offset` ticks before the event at `pos`; false (nothing
    // changed) when that event's delta is below `offset`.
    bool InsertBefore(std::size_t pos, std::int32_t offset, CAnalysisEvent ev);
    // Inserts `group` so that its first event lies `offset` ticks before the
    // event at `pos` (the others keep their deltas); -1 when the event's delta
    // is below `offset`, else the number inserted. With `repair` the bar
    // around the insertion is paired again.
    int InsertGroup(std::size_t pos, std::int32_t offset, std::vector<CAnalysisEvent> group, bool repair);
    void Erase(std::size_t pos);
    // Erases every "QKSXZZZ" event; returns how many.
    std::size_t EraseDead();
    // Adds `delta` to the event's delta and takes it from the next one's; true
    // when either became negative.
    bool Shift(std::size_t pos, std::int64_t delta);
    void SwapWithNext(std::size_t pos);
    void SwapWithPrevious(std::size_t pos);
    // SwapWithPrevious from `from` down to `to` + 1 in one move: the event at
    // `from` goes to place `to` at the time of the event standing there, and
    // the events between move up one place keeping their times.
    void MoveBackTo(std::size_t from, std::size_t to);
    // Moves the event at `pos` later by delta > 0 (a note-on whose note-off
    // lies within delta, or that has none, is removed instead), or, with
    // delta < 0, earlier past the events at its new time. Returns the places
    // moved (negative for backward moves); `newPos` receives the event's new
    // index.
    int MoveLater(std::size_t pos, std::int64_t delta, std::size_t* newPos = nullptr);
    // MoveLater for a caller that keeps its own account of the notes: `off`
    // is the note-off of a note-on at `pos` (Size() for none) and `length`
    // the ticks from the note-on to it; neither is searched for.
    int MoveLaterKnown(std::size_t pos, std::int64_t delta, std::size_t off, std::int64_t length,
        std::size_t* newPos = nullptr);
    // Moves the event earlier by delta < 0, drawing the events between its new
    // and old time to the new time; the order does not change.
    void MoveEarlier(std::size_t pos, std::int64_t delta);
    // MoveEarlier (with a note-on's standard note-off moved by the same delta)
    // for delta < 0, MoveLater for delta > 0. Returns the places moved (0 for
    // backward moves); `newPos` receives the event's new index.
    int Move(std::size_t pos, std::int64_t delta, std::size_t* newPos = nullptr);
    // Move with delta < 0, except that a standard note-off drawn along would
    // leave its note no length (its note-on stands at or after the new time,
    // as with strokes a tick long played a little apart): such a note-off is
    // not drawn, the moved event passes it and it keeps its time. A note-off
    // of the moved note's own channel and key is drawn as Move draws it.
    // Returns the moved event's new index.
    std::size_t MoveEarlierSparingNotes(std::size_t pos, std::int64_t delta);
    // Before a note-on at `pos` moves `delta` > 0 ticks later: when its
    // standard note-off stands at most `delta` ticks after it but not at
    // its tick (a note shorter than the move), the note-off goes later by
    // `delta` too, so that the note moves whole instead of vanishing. Only
    // the events within `delta` ticks are looked at.
    void CarryShortNoteOff(std::size_t pos, std::int64_t delta);
    // Kills a note (its note-on and note-off), first mending the proprietary
    // halves of a note split at a bar line.
    void RemoveNote(std::size_t on, std::size_t off);

    // --- searches
    // Index of the note-off of the note-on at `pos`, or Size() when none.
    std::size_t FindNoteOff(std::size_t pos) const;

    // --- look-ups
    std::int64_t FirstNoteTime() const;
    // Any standard note-on with a velocity above 0.
    bool HasStandardNoteOn() const;
    bool LastKeyBefore(std::int64_t limit, KeySignature* out) const;
    bool LastTempoBefore(std::int64_t limit, std::uint32_t* microseconds, std::uint32_t* bpm) const;
    bool FirstTimeSignature(TimeSignature* out) const;
    std::string CopyrightText() const;
    std::string TrackNameText() const;

    // --- analysis words of every event
    void ResetAnalysis();
    void ClearStrandsAndDurations();
    void ClearDurations();
    void ClearStrands();
    void ClearEmitted();
    void ClearStrandAssigned();

    // --- durations (pairing) and statistics
    // Pairs the event at `pos`: for a note-on, stores on it and on its
    // note-off the duration and the span to the next onset; for a bar marker,
    // span and duration 0.
    void PairEvent(std::size_t pos);
    // Re-pairs the bar holding event `pos` (one place earlier when `stepBack`):
    // its events' words are cleared, then the bar is paired in one walk.
    void RepairBar(std::size_t pos, bool stepBack);
    // Pairs every note-on and bar marker in [start, stop) as PairEvent does,
    // in one walk from `start` that goes past `stop` only as far as the last
    // note-off and next onset it still needs: linear in the events walked,
    // however many notes overlap. `step`, when given, is called with each
    // index of the range before it is looked at; true from it stops the walk
    // (the result is then true). With `select`, only the events of the range
    // for which it is true are paired.
    bool PairRange(std::size_t start, std::size_t stop, const std::function<bool(std::size_t)>& step = {},
        const std::function<bool(std::size_t)>& select = {});
    // The grid a note's end is quantised on when no onset follows it (the
    // last note of a track, or of a strand after the last bar marker): set
    // by the first quantisation, null before it (such a note then keeps the
    // length it was held). The table belongs to the song's document.
    void SetEndGrid(const CQuantTable* table) { endGrid_ = table; }
    // Refills the four onset classes of the swing statistics.
    void SwingStatisticsCompute();
    // Key and time signatures, tempi and track names written at a tick
    // after a note-on of that tick are put just before it (a sequencer may
    // write a note-on before its tick-0 signatures); the order is kept
    // otherwise, so a note-off at a signature's tick still ends before it.
    void SignaturesFirstAtEachTick();
    const std::array<OnsetClass, 4>& OnsetStatistics() const { return onsets_; }

private:
    // Walking back from `pos`, the first event that lies after the time `mag`
    // ticks before it; `acc` receives that event's distance to `pos`.
    std::size_t FirstDrawnAlong(std::size_t pos, std::int64_t mag, std::int64_t* acc) const;
    EventList events_;
    std::array<char, 4> tag_ { 'M', 'T', 'r', 'k' };
    std::uint32_t chunkLength_ = 0;
    int division_;
    std::uint32_t flagWord_ = 0;
    std::uint16_t channelMask_ = 0;
    std::array<OnsetClass, 4> onsets_ {};
    const CQuantTable* endGrid_ = nullptr;

    // Stores duration and span on a note (note-on `on`, note-off `off`) that
    // no onset follows: it lasts to where its note-off is quantised.
    void SettleLastNote(std::size_t on, std::size_t off, std::int64_t duration);
};

} // namespace midiimport
