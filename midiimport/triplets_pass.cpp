// CMidiSong::TripletsAnalyse: each run of triplet-flagged notes of a strand
// is confirmed as a notated triplet group (with rest placeholders and ties
// where the group needs them) or undone.
#include "midiimport/midi_song.h"

#include "midiimport/note_state_table.h"
#include "midiimport/progress_notifier.h"
#include "midiimport/quant_table.h"
#include "midiimport/rhythm.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace midiimport {

namespace {

// Marks the event that ends the group being analysed while events are
// inserted and moved around it (bit 12 is otherwise unused).
constexpr std::uint16_t kGroupEnd = 0x1000;
constexpr int kPlaceholderKey = 254;

// The code whose length 8 x D / 2^c equals `ticks`, or 128.
int CodeOfTicks(std::int64_t ticks, int d)
{
    std::int64_t len = 8LL * d;
    const int finest = FinestCode(d);
    for (int c = 0; c <= finest; ++c) {
        if (len == ticks) {
            return c;
        }
        if (len % 2 != 0) {
            break;
        }
        len /= 2;
    }
    return 128;
}

struct Onset {
    std::int64_t pos; // ticks since the bar marker
    std::int64_t duration;
    std::int64_t span;
    bool bar;
};

// One candidate group of one strand in one bar of a track.
class TripletGroup {
public:
    TripletGroup(CMidiTrack& track, int strand, int channel, std::size_t barIndex, std::int64_t barTime)
        : track_(track)
        , ev_(track.Events())
        , s_(strand)
        , c_(channel)
        , d_(track.Division())
        , barIndex_(barIndex)
        , barTime_(barTime)
        , start_(barIndex)
        , knownIndex_(barIndex)
        , knownTime_(barTime)
    {
    }

    // Runs the test on the events from `start` up to the marked end; true
    // when the group was confirmed (its notes then carry the group code).
    bool Analyse(std::size_t start, bool twoOnsets);
    int GroupCode() const { return code_; }
    // Ticks since the bar marker at which a confirmed group starts and ends.
    std::int64_t GroupStart() const { return groupStart_; }
    std::int64_t GroupEnd() const { return groupEnd_; }

    std::size_t EndIndex() const;
    std::int64_t TimeOf(std::size_t index) const;
    // A place whose time is known (the walk's place): times are counted from
    // the nearer of it and the bar marker. Edits of the track forget it.
    void KnowTime(std::size_t index, std::int64_t time)
    {
        knownIndex_ = index;
        knownTime_ = time;
    }
    void ForgetTime() { KnowTime(barIndex_, barTime_); }

private:
    bool IsStrandNoteOn(const CAnalysisEvent& e) const { return e.IsNoteOn() && e.Strand() == s_; }
    void Record(std::size_t start);
    bool Test(bool twoOnsets);
    bool InsertRest(std::int64_t pos, std::int64_t length);
    bool Split(std::int64_t pos);
    bool FitStart(std::int64_t g, std::int64_t q);
    bool FitEnd(std::int64_t g);
    std::size_t FirstAtOrAfter(std::int64_t time, bool strictlyAfter) const;

    CMidiTrack& track_;
    EventList& ev_;
    int s_;
    int c_;
    int d_;
    std::size_t barIndex_;
    std::int64_t barTime_;
    std::vector<Onset> onsets_;
    int count_ = 0;
    int code_ = 128;
    std::int64_t groupStart_ = 0;
    std::int64_t groupEnd_ = 0;
    std::size_t start_ = 0; // the group's first place (the end lies after it)
    std::size_t knownIndex_ = 0;
    std::int64_t knownTime_ = 0;
};

std::int64_t TripletGroup::TimeOf(std::size_t index) const
{
    if (index < knownIndex_ && index >= barIndex_ && knownIndex_ < ev_.size()
        && knownIndex_ - index < index - barIndex_) {
        std::int64_t t = knownTime_;
        for (std::size_t k = knownIndex_; k > index; --k) {
            t -= ev_[k].Delta();
        }
        return t;
    }
    const bool fromKnown = index >= knownIndex_;
    std::int64_t t = fromKnown ? knownTime_ : barTime_;
    for (std::size_t k = (fromKnown ? knownIndex_ : barIndex_) + 1; k <= index && k < ev_.size(); ++k) {
        t += ev_[k].Delta();
    }
    return t;
}

// The event marked as the group's end: it lies after the group's first
// place (inserting events before it only pushes it further on).
std::size_t TripletGroup::EndIndex() const
{
    for (std::size_t k = start_; k < ev_.size(); ++k) {
        if (ev_[k].HasFlags(kGroupEnd)) {
            return k;
        }
    }
    return ev_.size();
}

std::size_t TripletGroup::FirstAtOrAfter(std::int64_t time, bool strictlyAfter) const
{
    std::int64_t t = barTime_;
    for (std::size_t k = barIndex_ + 1; k < ev_.size(); ++k) {
        t += ev_[k].Delta();
        if (strictlyAfter ? t > time : t >= time) {
            return k;
        }
    }
    return ev_.size();
}

void TripletGroup::Record(std::size_t start)
{
    onsets_.clear();
    count_ = 0;
    start_ = std::max(start, barIndex_);
    const std::size_t end = EndIndex();
    std::int64_t t = TimeOf(start);
    std::int64_t last = -1;
    for (std::size_t k = start; k < end && count_ < 4; ++k) {
        if (k > start) {
            t += ev_[k].Delta();
        }
        const CAnalysisEvent& e = ev_[k];
        const bool bar = e.IsBarMarker();
        if (!(bar || IsStrandNoteOn(e)) || (count_ > 0 && t <= last)) {
            continue;
        }
        last = t;
        ++count_;
        Onset o { t - barTime_, e.Duration(), e.Span(), bar };
        if (bar) {
            o.duration = 0;
            // To the strand's first note-on after it, or the next bar marker
            // or signature.
            std::int64_t u = t;
            o.span = 0;
            for (std::size_t j = k + 1; j < ev_.size(); ++j) {
                u += ev_[j].Delta();
                const CAnalysisEvent& f = ev_[j];
                if (IsStrandNoteOn(f) || f.IsBarMarker() || f.IsKeySignature() || f.IsTimeSignature()) {
                    o.span = u - t;
                    break;
                }
            }
        }
        if (onsets_.size() < 3) {
            onsets_.push_back(o);
        }
    }
}

bool TripletGroup::InsertRest(std::int64_t pos, std::int64_t length)
{
    const std::int64_t start = barTime_ + pos;
    const std::int64_t end = start + length;
    if (length < 1 || track_.Size() + 2 > CMidiSong::kMaxEvents) {
        return false;
    }
    const std::size_t onAt = FirstAtOrAfter(start, true);
    if (onAt >= ev_.size()) {
        return false;
    }
    CAnalysisEvent on(
        CMidiEvent::Marker(0, NoteMarkerText(static_cast<std::uint8_t>(kNoteOn | c_), kPlaceholderKey)));
    on.SetStrand(s_);
    if (!track_.InsertBefore(onAt, static_cast<std::int32_t>(TimeOf(onAt) - start), std::move(on))) {
        return false;
    }
    ForgetTime();
    const std::size_t offAt = FirstAtOrAfter(end, false);
    if (offAt >= ev_.size() || offAt <= onAt) {
        return false; // the track ends first: the placeholder keeps no end
    }
    CAnalysisEvent off(
        CMidiEvent::Marker(0, NoteMarkerText(static_cast<std::uint8_t>(kNoteOff | c_), kPlaceholderKey)));
    off.SetStrand(s_);
    if (!track_.InsertBefore(offAt, static_cast<std::int32_t>(TimeOf(offAt) - end), std::move(off))) {
        return false;
    }
    ForgetTime();
    track_.PairEvent(onAt);
    return true;
}

bool TripletGroup::Split(std::int64_t pos)
{
    const std::int64_t at = barTime_ + pos;
    const std::size_t anchor = FirstAtOrAfter(at, false);
    if (anchor >= ev_.size()) {
        return false;
    }
    CNoteStateTable table;
    table.BuildAt(track_, anchor);
    std::vector<CAnalysisEvent> group;
    std::vector<CAnalysisEvent> ons;
    table.SoundingMarkers(group, ons, s_);
    if (group.empty() || track_.Size() + group.size() * 2 > CMidiSong::kMaxEvents) {
        return false;
    }
    for (CAnalysisEvent& e : ons) {
        group.push_back(std::move(e));
    }
    const bool inserted
        = track_.InsertGroup(anchor, static_cast<std::int32_t>(TimeOf(anchor) - at), std::move(group), true) > 0;
    ForgetTime();
    return inserted;
}

bool TripletGroup::FitStart(std::int64_t g, std::int64_t q)
{
    const std::int64_t diff = g - onsets_[0].pos;
    const std::int64_t d0 = onsets_[0].bar ? 0 : onsets_[0].duration;
    if (diff < d0) {
        if (diff < 0) {
            return false;
        }
        return diff == 0 || Split(g);
    }
    return InsertRest(g, q);
}

bool TripletGroup::FitEnd(std::int64_t g)
{
    const Onset& last = onsets_.back();
    const std::int64_t lastEnd = last.pos + (last.bar ? 0 : last.duration);
    if (lastEnd <= g) {
        const std::size_t end = EndIndex();
        const std::int64_t endPos = (end < ev_.size() ? TimeOf(end) : track_.TotalTime()) - barTime_;
        if (endPos > g) {
            return InsertRest(g, endPos - g);
        }
        return true;
    }
    return Split(g);
}

bool TripletGroup::Test(bool twoOnsets)
{
    code_ = 128;
    if (count_ > 3 || count_ < 2) {
        return false;
    }
    const Onset* o = onsets_.data();
    if (count_ == 3) {
        if (o[0].span == o[1].span && o[1].span == o[2].span) {
            const std::int64_t a = o[0].span;
            if (o[0].bar) {
                if (!InsertRest(o[0].pos, a)) {
                    return false;
                }
            } else if (a <= 0 || (2 * o[0].pos) % (3 * a) != 0) {
                return false;
            }
            code_ = CodeOfTicks(3 * a, d_);
            groupStart_ = o[0].pos;
            groupEnd_ = o[0].pos + 3 * a;
            return code_ != 128;
        }
        std::int64_t u;
        if (IsExact(2 * o[1].span, d_)) {
            u = 2 * o[1].span;
        } else if (IsExact(3 * o[1].span, d_)) {
            u = 3 * o[1].span;
        } else {
            return false;
        }
        if (u <= 0 || u % 3 != 0) {
            return false;
        }
        const std::int64_t q = u / 3;
        const bool second = o[2].pos == o[1].pos + q || 2 * o[2].pos == 2 * o[1].pos + 3 * q;
        if (!second || o[2].pos + o[2].span < o[1].pos + 2 * q || o[0].pos > o[1].pos - q
            || (2 * (o[1].pos - q)) % u != 0) {
            return false;
        }
        const std::int64_t start = o[1].pos - q;
        const std::int64_t end = o[1].pos + 2 * q;
        if (!FitStart(start, q) || !FitEnd(end)) {
            return false;
        }
        code_ = CodeOfTicks(u, d_);
        groupStart_ = start;
        groupEnd_ = end;
        return code_ != 128;
    }
    // Two onsets.
    if (!twoOnsets) {
        return false;
    }
    const std::int64_t a0 = o[0].span;
    const std::int64_t a1 = o[1].span;
    if (a0 <= 0 || a1 <= 0) {
        return false;
    }
    if (a0 == 2 * a1) {
        const int level0 = IsExact(o[0].pos, d_) ? 0 : 128;
        if (!(TripletLevel(o[1].pos, d_, 3) > level0)) {
            return false;
        }
        if (o[0].bar && !InsertRest(o[0].pos, a0)) {
            return false;
        }
        code_ = CodeOfTicks(a0 + a1, d_);
        groupStart_ = o[0].pos;
        groupEnd_ = o[0].pos + a0 + a1;
        return code_ != 128;
    }
    const std::int64_t total = std::min(a0 + a1, 3 * std::min(a0, a1));
    int level = TripletLevel(o[1].pos, d_, 3);
    if (level > 7) {
        return false;
    }
    std::int64_t q = 0;
    for (;; ++level) {
        const std::int64_t unit = TicksOf(level, d_) * 2;
        if (unit % 3 != 0) {
            return false;
        }
        q = unit / 3;
        if (3 * q <= total || level >= 7) {
            break;
        }
    }
    if (q <= 0 || 3 * q > total) {
        return false;
    }
    std::int64_t start;
    std::int64_t end;
    if (2 * q > a0) {
        if (!(2 * q <= a1 && q <= a0)) {
            return false;
        }
        start = o[1].pos - q;
        end = o[1].pos + 2 * q;
    } else {
        if (!(q <= a1)) {
            return false;
        }
        start = o[1].pos - 2 * q;
        end = o[1].pos + q;
    }
    if (!IsExact(start, d_) || !IsExact(end, d_)) {
        return false;
    }
    if (!FitStart(start, q) || !FitEnd(end)) {
        return false;
    }
    code_ = CodeOfTicks(3 * q, d_);
    groupStart_ = start;
    groupEnd_ = end;
    return code_ != 128;
}

bool TripletGroup::Analyse(std::size_t start, bool twoOnsets)
{
    Record(start);
    return Test(twoOnsets);
}

// The strand's note-ons from `from` to the group's end, with their times.
struct StrandNote {
    std::size_t index;
    std::int64_t time;
};

// An undone group: its triplet notes go back to the stronger duple point,
// the last first, and the group forgets its times; whether any note moved.
// end becomes the group's new end.
bool UndoTripletGroup(
    CMidiTrack& track, TripletGroup& group, int strand, std::size_t start, std::size_t& end, const CQuantTable& table)
{
    EventList& ev = track.Events();
    std::vector<StrandNote> notes;
    std::int64_t at = group.TimeOf(start);
    for (std::size_t k = start + 1; k < end; ++k) {
        at += ev[k].Delta();
        if ((ev[k].IsNoteOn() && ev[k].Strand() == strand) && ev[k].HasFlags(FLAG_TRIPLET)) {
            ev[k].ClearFlags(0x2F);
            notes.push_back({ k, at });
        }
    }
    bool moved = false;
    for (std::size_t n = notes.size(); n-- > 0;) {
        const std::int64_t move = table.StrongMove(notes[n].time);
        if (move == 0) {
            continue;
        }
        moved = true;
        const bool member = ev[notes[n].index].HasFlags(FLAG_CHORD_MEMBER);
        std::size_t at = notes[n].index;
        // A note shorter than the move goes whole, as in the
        // first quantisation.
        track.CarryShortNoteOff(notes[n].index, move);
        track.Move(notes[n].index, move, &at);
        if (move > 0 && member && at < ev.size() && !ev[at].IsDead()) {
            while (at + 1 < ev.size() && ev[at + 1].Delta() == 0
                && !ev[at + 1].HasFlags(kGroupEnd)) {
                track.SwapWithNext(at);
                ++at;
            }
        }
    }
    group.ForgetTime();
    end = group.EndIndex();
    return moved;
}

} // namespace

int CMidiSong::TripletsAnalyse(const std::vector<CStrandEntry>& strands, const CQuantTable& table)
{
    CProgressNotifier& progress = Progress();
    progress.BeginPass("Analysing triplets...", static_cast<int>(strands.size()), "Strand");
    const bool twoOnsets = swingOffset_ == 0;
    int processed = 0;
    for (std::size_t si = 0; si < strands.size(); ++si) {
        if (progress.Step(static_cast<int>(si))) {
            break;
        }
        CMidiTrack* track = TrackAt(static_cast<std::size_t>(strands[si].track));
        if (!track || strands[si].track < 0) {
            continue;
        }
        ++processed;
        const int s = strands[si].strand;
        const int c = strands[si].channel;
        EventList& ev = track->Events();
        progress.SetLine2Count(static_cast<int>(ev.size()));
        auto strandOn = [&](std::size_t k) { return ev[k].IsNoteOn() && ev[k].Strand() == s; };
        // Walk: the bar holding the cursor and its time.
        std::size_t barIndex = 0;
        std::int64_t barTime = 0;
        std::int64_t time = 0;
        bool cancelled = false;
        // A bar in which notes moved is paired again as a whole once, when
        // the walk leaves it; each undone group is paired at once.
        bool barMoved = false;
        for (std::size_t i = 0; i < ev.size(); ++i) {
            if (progress.SetLine2Position(static_cast<int>(i))) {
                cancelled = true;
                break;
            }
            time += ev[i].Delta();
            if (ev[i].IsBarMarker() && barMoved && i > 0) {
                track->RepairBar(i - 1, false);
                barMoved = false;
            }
            if (ev[i].IsBarMarker()) {
                barIndex = i;
                barTime = time;
                continue;
            }
            if (!(strandOn(i) && ev[i].HasFlags(FLAG_TRIPLET))) {
                continue;
            }
            // The group's bounds: back to the last plain note of the strand
            // or the bar marker, forward to the next plain note or bar marker.
            std::size_t start = i;
            while (start > 0) {
                --start;
                if (ev[start].IsBarMarker() || (strandOn(start) && !ev[start].HasFlags(FLAG_TRIPLET))) {
                    break;
                }
            }
            if (strandOn(start) && ev[start].Delta() == 0) {
                std::size_t f = start;
                while (f > 0 && ev[f].Delta() == 0) {
                    --f;
                }
                while (f < start && !strandOn(f)) {
                    ++f;
                }
                start = f;
            }
            if (start < barIndex) {
                start = barIndex;
            }
            std::size_t end = i + 1;
            while (end < ev.size() && !ev[end].IsBarMarker()
                && !(strandOn(end) && !ev[end].HasFlags(FLAG_TRIPLET))) {
                ++end;
            }
            if (end < ev.size()) {
                ev[end].SetFlag(kGroupEnd, true);
            }
            TripletGroup group(*track, s, c, barIndex, barTime);
            group.KnowTime(i, time);
            const bool confirmed = group.Analyse(start, twoOnsets);
            end = group.EndIndex();
            if (confirmed) {
                // The notes inside the group carry its code. A note on the
                // duple grid before its start (the head of a note split at
                // the start) or from its end on (the tied rest of a note split
                // there, a rest placeholder up to the next plain note) is
                // duple time, else the bar would be written in triplet values
                // outside any group and come out short.
                const std::uint16_t bits = static_cast<std::uint16_t>(group.GroupCode() | FLAG_TRIPLET);
                const std::int64_t groupStart = barTime + group.GroupStart();
                const std::int64_t groupEnd = barTime + group.GroupEnd();
                std::int64_t at = group.TimeOf(start);
                for (std::size_t k = start; k < end; ++k) {
                    if (k > start) {
                        at += ev[k].Delta();
                    }
                    if (!strandOn(k)) {
                        continue;
                    }
                    const bool outside = at < groupStart || at >= groupEnd;
                    if (outside && IsExact(at - barTime, track->Division())) {
                        ev[k].ClearFlags(0x2F);
                    } else {
                        ev[k].ReplaceTupletBits(bits);
                    }
                }
            } else {
                // Undone: the triplet notes go back to the stronger duple point.
                if (UndoTripletGroup(*track, group, s, start, end, table)) {
                    track->PairRange(start, end);
                    barMoved = true;
                }
            }
            if (end < ev.size()) {
                ev[end].ClearFlags(kGroupEnd);
            }
            // Continue from the group's end: its time is counted afresh.
            if (end >= ev.size()) {
                break;
            }
            time = group.TimeOf(end) - ev[end].Delta();
            i = end - 1;
        }
        if (barMoved && !ev.empty()) {
            track->RepairBar(ev.size() - 1, false);
        }
        if (cancelled) {
            break;
        }
    }
    return processed;
}

} // namespace midiimport
