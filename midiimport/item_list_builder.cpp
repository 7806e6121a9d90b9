/*
 * Turns an analysed song into lists of import items: the opening settings and texts, a guide list
 * of bar lines, time signatures, tempos and rests from the first track, and the notes and rests of
 * one strand. Note and rest lengths in ticks go through AppendPieces, which cuts them into note
 * values using the list's current time signature, so that signature must be set before the lengths
 * that follow it are written. StrandList records its progress in the song itself by setting
 * FLAG_EMITTED on events, so running it again over the same events skips the notes already marked.
 */
#include "midiimport/item_list_builder.h"

#include "midiimport/quant_grid.h"
#include "midiimport/rhythm.h"

#include <algorithm>
#include <vector>

namespace midiimport {

namespace {

// Writes one item for each note value the grid yields for the span. Position and length are scaled
// with the same tuplet flags before conversion, so the grid sees both on one scale. With tieLater,
// a note cut into three pieces comes out as p3Bits unchanged, then tied, then tied; whether the
// first piece is tied to something earlier is left to the caller.
void AppendPieces(CImportItemList& list, std::uint16_t type, std::uint8_t p1, std::int64_t posTicks,
    std::int64_t lengthTicks, unsigned tupletFlags, std::uint8_t p3Bits, bool tieLater)
{
    const int d = list.Division();
    const std::int64_t pos = TicksToUnits(ScaleUp(posTicks, tupletFlags), d);
    const std::int64_t len = TicksToUnits(ScaleUp(lengthTicks, tupletFlags), d);
    // The triplet flag wins if both are set.
    const int tuplet = (tupletFlags & FLAG_TRIPLET) ? 3 : (tupletFlags & FLAG_QUINTUPLET) ? 5 : 0;
    CQuantGrid grid(pos, len, tuplet, list.Numerator(), list.Power());
    std::uint8_t code = 0;
    bool first = true;
    while (grid.Next(code)) {
        std::uint8_t p3 = p3Bits;
        if (tieLater && !first) {
            p3 |= SXI_TIED;
        }
        list.Append(CImportItem(type, SXI_ACTION_APPEND, p1, code, p3));
        first = false;
    }
}

// Rests for a gap after a bar line or a signature: one whole-bar rest when
// the gap is exactly a bar, else pieces from the bar's start.
void AppendBarRests(CImportItemList& list, std::int64_t gap)
{
    if (gap <= 0) {
        return;
    }
    // The list's signature decides: at 96 ticks per quarter, a gap of 288 is a whole bar in 3/4
    // but is cut into pieces in 4/4.
    if (gap == BarTicks(list.Numerator(), list.Power(), list.Division())) {
        list.Append(CImportItem(SXI_REST, SXI_ACTION_APPEND, 0, SXI_WHOLE_BAR | 1, 0));
        return;
    }
    // The gap is taken to begin at the start of a bar, hence position 0.
    AppendPieces(list, SXI_REST, 0, 0, gap, 0, 0, false);
}

// Tempo changes are not boundaries here, so a strand's rest runs on across them.
bool IsBoundary(const CAnalysisEvent& e)
{
    return e.IsBarMarker() || e.IsKeySignature() || e.IsTimeSignature();
}

// The tempo travels as two bytes, low in p2 and high in p3: 300 becomes 44 and 1. Bits above the
// sixteenth are lost.
std::uint8_t TempoBpmLow(std::uint32_t bpm)
{
    return static_cast<std::uint8_t>(bpm & 0xFF);
}
std::uint8_t TempoBpmHigh(std::uint32_t bpm)
{
    return static_cast<std::uint8_t>((bpm >> 8) & 0xFF);
}

} // namespace

std::unique_ptr<CImportItemList> CItemListBuilder::StartItems(const CMidiSong& song)
{
    auto list = std::make_unique<CImportItemList>(song.Division());
    // The start: the earliest sounding note of all tracks.
    std::int64_t start = -1;
    for (const CMidiTrack& t : song.Tracks()) {
        std::int64_t time = 0;
        std::int64_t first = -1;
        for (std::size_t i = 0; i < t.Size(); ++i) {
            time += t.At(i).Delta();
            if (t.At(i).IsStandardNoteOn()) {
                first = time;
                break;
            }
        }
        // A track without a sounding note counts with its full length, so an empty track puts the
        // start at 0.
        if (first < 0) {
            first = time;
        }
        start = start < 0 ? first : std::min(start, first);
    }
    KeySignature ks;
    for (const CMidiTrack& t : song.Tracks()) {
        // The tracks are asked in order, and the first one with a key signature before the start
        // decides.
        if (t.LastKeyBefore(start, &ks)) {
            break;
        }
        // Clearing the result after a failed search makes the default signature stand when no
        // track has one.
        ks = KeySignature {};
    }
    // Flats are negative and wrap in the byte: -3 is stored as 253, which ItemDescription casts
    // back to signed.
    list->Append(CImportItem(SXI_KEYSIG, SXI_ACTION_APPEND, static_cast<std::uint8_t>(ks.sharps),
        static_cast<std::uint8_t>(ks.minor ? 1 : 0), 0));
    TimeSignature ts;
    for (const CMidiTrack& t : song.Tracks()) {
        // Unlike key and tempo, this search takes no start time.
        if (t.FirstTimeSignature(&ts)) {
            break;
        }
    }
    list->Append(CImportItem(SXI_TIMESIG, SXI_ACTION_APPEND, static_cast<std::uint8_t>(ts.numerator),
        static_cast<std::uint8_t>(ts.power), 0));
    list->SetTimeSignature(ts.numerator, ts.power);
    std::uint32_t bpm = 120;
    bool found = false;
    for (const CMidiTrack& t : song.Tracks()) {
        if (t.LastTempoBefore(start, nullptr, &bpm)) {
            found = true;
            break;
        }
    }
    // Restores the default in case a failed search has written to bpm.
    if (!found) {
        bpm = 120;
    }
    // p1 is the duration code of the beat, 3 for a crotchet.
    list->Append(CImportItem(SXI_TEMPO, SXI_ACTION_APPEND, 3, TempoBpmLow(bpm), TempoBpmHigh(bpm)));
    list->Append(CImportItem(SXI_SWING, SXI_ACTION_APPEND, song.SwingOffset(), 0, 0));
    const std::string title = song.Title();
    if (!title.empty()) {
        list->Append(CImportItem(SXI_TITLE, SXI_ACTION_APPEND, std::string_view(title)));
    }
    const std::string copyright = song.Copyright();
    if (!copyright.empty()) {
        list->Append(CImportItem(SXI_COPYRIGHT, SXI_ACTION_APPEND, std::string_view(copyright)));
    }
    return list;
}

// Walks only the first track. Each bar line, time signature or tempo is followed by rests up to
// the next event of that sort, so the rests fill the time between them. A song without tracks
// gives null.
std::unique_ptr<CImportItemList> CItemListBuilder::GuideStrand(const CMidiSong& song)
{
    if (song.Tracks().empty()) {
        return nullptr;
    }
    const CMidiTrack& track = song.Tracks()[0];
    auto list = std::make_unique<CImportItemList>(song.Division());
    std::int64_t sinceBar = 0;
    for (std::size_t i = 0; i < track.Size(); ++i) {
        const CAnalysisEvent& e = track.At(i);
        TimeSignature ts;
        std::uint32_t bpm = 0;
        bool rests = false;
        if (e.IsBarMarker()) {
            list->Append(CImportItem(SXI_BARLINE, SXI_ACTION_APPEND, 0, 0, 0));
            // The bar starts at the marker, so the marker's own delta belongs to the bar before
            // and is not added.
            sinceBar = 0;
            rests = true;
        } else {
            sinceBar += e.Delta();
            if (e.IsTimeSignature(&ts)) {
                list->Append(CImportItem(SXI_TIMESIG, SXI_ACTION_APPEND,
                    static_cast<std::uint8_t>(ts.numerator), static_cast<std::uint8_t>(ts.power), 0));
                // Must precede the rests below, which are cut by the new signature.
                list->SetTimeSignature(ts.numerator, ts.power);
                rests = true;
            } else if (e.IsTempo(nullptr, &bpm)) {
                list->Append(
                    CImportItem(SXI_TEMPO, SXI_ACTION_APPEND, 3, TempoBpmLow(bpm), TempoBpmHigh(bpm)));
                rests = true;
            }
        }
        if (!rests) {
            continue;
        }
        std::int64_t gap = 0;
        // Looks ahead and adds up the deltas, including that of the event which ends the gap.
        // Without such an event the gap runs to the end of the track.
        for (std::size_t k = i + 1; k < track.Size(); ++k) {
            const CAnalysisEvent& f = track.At(k);
            gap += f.Delta();
            if (f.IsGuideBoundaryOrTempo()) {
                break;
            }
        }
        if (gap > 0) {
            // The rest starts at the event's place in the bar, so a tempo 96 ticks after the bar
            // line gets its rests cut from position 96. A full bar is cut into pieces as well; the
            // whole-bar form is not used here.
            AppendPieces(*list, SXI_REST, 0, sinceBar, gap, 0, 0, false);
        }
    }
    return list;
}

namespace {

// The events of one strand's list, indexed once: the time of every event,
// the strand's note-ons in order and, for each event, the next boundary
// after it. The chord of a note and the gap to the strand's next event are
// then found by searching these lists, not by walking every event the note
// spans (with many voices sounding, that walk passed the other voices'
// events for each note: quadratic in the file's length).
//
// A track whose times go back somewhere (a negative delta) has no order to
// search by: the walk then goes event by event as it always did.
class StrandWalk {
public:
    StrandWalk(EventList& ev, int strand)
        : ev_(ev)
        , strand_(strand)
    {
        // One negative delta switches the whole object to walking, and the index vectors then stay
        // empty. Past this loop the times never decrease, which the binary searches rely on.
        for (std::size_t i = 0; i < ev.size(); ++i) {
            if (ev[i].Delta() < 0) {
                walk_ = true;
                return;
            }
        }
        times_.resize(ev.size());
        nextBoundary_.resize(ev.size());
        std::int64_t t = 0;
        for (std::size_t i = 0; i < ev.size(); ++i) {
            t += ev[i].Delta();
            times_[i] = t;
            if (IsStrandNoteOn(ev[i])) {
                ons_.push_back(i);
            }
        }
        // Runs backwards and stores the entry before testing the event, so a boundary points to
        // the one after it, not to itself. With boundaries at 0 and 3 among five events the
        // entries are 3, 3, 3, 5, 5, where 5, the size, means none follows.
        std::size_t next = ev.size();
        for (std::size_t i = ev.size(); i-- > 0;) {
            nextBoundary_[i] = next;
            if (IsBoundary(ev[i])) {
                next = i;
            }
        }
    }

    // Structural events count for every strand, whatever strand number they carry.
    bool Belongs(const CAnalysisEvent& e) const { return e.Strand() == strand_ || e.IsStructural(); }
    bool IsStrandNoteOn(const CAnalysisEvent& e) const { return e.IsNoteOn() && e.Strand() == strand_; }

    // Calls f(event) for each note-on of the strand after `i` that starts
    // less than `length` ticks after it, in order.
    template<class F> void StrandOnsWithin(std::size_t i, std::int64_t length, F f)
    {
        // Both paths must choose the same notes. The limit is exclusive: with length 96, a note 95
        // ticks later is passed to f and one 96 ticks later is not.
        if (walk_) {
            std::int64_t acc = 0;
            for (std::size_t k = i + 1; k < ev_.size(); ++k) {
                acc += ev_[k].Delta();
                if (acc >= length) {
                    break;
                }
                if (IsStrandNoteOn(ev_[k])) {
                    f(ev_[k]);
                }
            }
            return;
        }
        // upper_bound starts behind event i itself, so a note never finds itself. Since the times
        // do not decrease, the first note too late ends the search.
        for (auto it = std::upper_bound(ons_.begin(), ons_.end(), i); it != ons_.end(); ++it) {
            if (times_[*it] - times_[i] >= length) {
                break;
            }
            f(ev_[*it]);
        }
    }

    // Ticks from event i to the strand's next event: the next bar marker, key
    // or time signature, or a note-on of the strand standing at least
    // `noteFrom` ticks after i (the end of the track when none follows).
    std::int64_t GapToNext(std::size_t i, std::int64_t noteFrom) const
    {
        // A boundary ends the gap even before noteFrom, while a note-on must stand at or after it.
        // For a note of 96 ticks with strand notes 48 and 192 ticks later and no boundary between,
        // the gap is 192: the one at 48 starts while the note sounds.
        if (walk_) {
            std::int64_t t = 0;
            for (std::size_t k = i + 1; k < ev_.size(); ++k) {
                const CAnalysisEvent& f = ev_[k];
                t += f.Delta();
                if (IsBoundary(f)) {
                    return t;
                }
                if (IsStrandNoteOn(f) && t >= noteFrom) {
                    return t;
                }
            }
            return t;
        }
        std::size_t found = nextBoundary_[i];
        const std::int64_t from = times_[i] + std::max<std::int64_t>(noteFrom, 0);
        const auto first = std::upper_bound(ons_.begin(), ons_.end(), i);
        // Finds the first later note-on at or after the limit. Searching by time is possible
        // because ons_ is in event order and the times do not decrease.
        const auto note = std::lower_bound(
            first, ons_.end(), from, [this](std::size_t k, std::int64_t t) { return times_[k] < t; });
        if (note != ons_.end()) {
            // The smaller index is also the earlier event, so indexes can be compared in place of
            // times.
            found = std::min(found, *note);
        }
        if (found >= ev_.size()) {
            // Nothing follows, so the gap ends with the last event of the track.
            return times_.back() - times_[i];
        }
        return times_[found] - times_[i];
    }

private:
    // Held by reference, with times and indexes taken once in the constructor. Flags may change
    // during the walk, but adding, removing, moving or retiming events would make the index stale.
    EventList& ev_;
    int strand_;
    bool walk_ = false;
    std::vector<std::int64_t> times_;
    std::vector<std::size_t> ons_;
    std::vector<std::size_t> nextBoundary_;
};

} // namespace

// Makes one pass over the track's events, keeping the position in the bar, and writes the strand's
// items in order. Null means that maxItems was passed, whereas an entry without a usable track
// gives an empty list. FLAG_EMITTED stays set on the notes handled before a null return.
std::unique_ptr<CImportItemList> CItemListBuilder::StrandList(
    CMidiSong& song, const CStrandEntry& entry, std::size_t maxItems, std::size_t expected)
{
    auto list = std::make_unique<CImportItemList>(song.Division());
    // The clef goes in front at the end.
    list->Items().reserve(expected > 0 ? expected + 1 : 0);
    CMidiTrack* track = song.TrackAt(static_cast<std::size_t>(entry.track));
    if (!track || entry.track < 0) {
        return list;
    }
    EventList& ev = track->Events();
    StrandWalk walk(ev, entry.strand);
    const int d = song.Division();
    std::int64_t sinceBar = 0;
    std::int64_t keySum = 0;
    std::int64_t keyCount = 0;
    bool anyNote = false;
    for (std::size_t i = 0; i < ev.size(); ++i) {
        if (list->Size() > maxItems) {
            return nullptr;
        }
        CAnalysisEvent& e = ev[i];
        if (e.IsBarMarker()) {
            sinceBar = 0;
        } else {
            // Must come before the strand test: events of other strands are skipped below, but
            // their deltas still move the position in the bar.
            sinceBar += e.Delta();
        }
        if (!walk.Belongs(e)) {
            continue;
        }
        TimeSignature ts;
        KeySignature ks;
        std::uint32_t bpm = 0;
        if (e.IsBarMarker()) {
            list->Append(CImportItem(SXI_BARLINE, SXI_ACTION_APPEND, 0, 0, 0));
            AppendBarRests(*list, walk.GapToNext(i, 0));
        } else if (e.IsNoteOn()) {
            // Already written as a member of an earlier chord, or by an earlier pass.
            if (e.HasFlags(FLAG_EMITTED)) {
                continue;
            }
            // The chord: later members of the strand starting while it sounds.
            // A member resumed after a bar line continues a note of its own
            // key; one struck here continues nothing, whatever the lead does.
            std::vector<int> keys;
            std::vector<bool> resumed;
            walk.StrandOnsWithin(i, e.Duration(), [&keys, &resumed](CAnalysisEvent& x) {
                // A note that starts during this one without the chord flag is left for its own
                // turn in the loop. Marking the members here keeps them from being written twice.
                if (x.HasFlags(FLAG_CHORD_MEMBER) && !x.HasFlags(FLAG_EMITTED)) {
                    keys.push_back(x.Key());
                    resumed.push_back(x.IsMarkerNoteOn());
                    x.SetFlag(FLAG_EMITTED, true);
                }
            });
            const unsigned tuplet = e.TupletFlags();
            std::uint8_t bits = 0;
            if (tuplet) {
                // p3 combines the kind of tuplet with the group code taken straight from the
                // event's flags.
                bits = static_cast<std::uint8_t>(
                    ((tuplet & FLAG_TRIPLET) ? SXI_TRIPLET : SXI_QUINTUPLET) | (e.Flags() & FLAG_GROUP_CODE));
            }
            const std::int64_t written = NotatedDuration(sinceBar, e.Duration(), e.Span(), tuplet, d);
            // Measured past the note's own duration, so its chord members do not count as the next
            // event.
            const std::int64_t toNext = walk.GapToNext(i, e.Duration());
            const std::size_t firstItem = list->Size();
            const std::uint8_t key = static_cast<std::uint8_t>(std::clamp(e.Key(), 0, 255));
            const bool sounding = key < 128; // not a rest placeholder
            AppendPieces(*list, SXI_MIDINOTE, key, sinceBar, written, tuplet, bits, sounding);
            const std::size_t noteEnd = list->Size();
            if (noteEnd > firstItem && sounding) {
                CImportItem& head = list->Items()[firstItem];
                std::uint8_t p3 = head.Item().p3;
                // The later pieces are already tied to the first. The first is tied only when the
                // note itself resumes one from before, which the marker note-on tells.
                p3 = e.IsMarkerNoteOn() ? (p3 | SXI_TIED) : (p3 & ~SXI_TIED);
                head.SetP3(p3);
            }
            // Every piece of the note repeats the whole chord.
            if (!keys.empty() && (noteEnd - firstItem) * (keys.size() + 1) > maxItems - std::min(maxItems, firstItem)) {
                return nullptr; // the pieces of this chord alone pass the limit
            }
            if (!keys.empty()) {
                std::vector<CImportItem> withChords;
                std::vector<CImportItem>& items = list->Items();
                // Rebuilds the note's items with the members behind each piece: two pieces and two
                // further keys give lead, member, member, lead, member, member.
                for (std::size_t k = firstItem; k < noteEnd; ++k) {
                    withChords.push_back(items[k]);
                    // The item constructor turns keys above 128 into rests, and a rest gets no
                    // chord members.
                    if (items[k].Type() != SXI_MIDINOTE) {
                        continue;
                    }
                    for (std::size_t m = 0; m < keys.size(); ++m) {
                        CImportItem member = items[k];
                        member.SetAction(SXI_ACTION_CLUSTER);
                        member.SetP1(static_cast<std::uint8_t>(keys[m]));
                        // Only the first piece needs the member's own tie state; on later pieces
                        // the copy already has the tie of the lead's piece.
                        if (k == firstItem) {
                            const std::uint8_t p3 = member.Item().p3;
                            member.SetP3(resumed[m] ? (p3 | SXI_TIED) : (p3 & ~SXI_TIED));
                        }
                        withChords.push_back(std::move(member));
                    }
                }
                // Erases to the end of the list, so this has to happen before the rest below is
                // appended.
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(firstItem), items.end());
                for (CImportItem& item : withChords) {
                    items.push_back(std::move(item));
                }
            }
            // Fills the time from the notated end to the next event: 96 written of 192 leaves a
            // rest of 96, placed 96 ticks further on. It takes the note's tuplet flags and bits,
            // so it is scaled and marked like the note. A note that reaches or passes the next
            // event gets no rest.
            if (toNext > written) {
                AppendPieces(*list, SXI_REST, 0, sinceBar + written, toNext - written, tuplet, bits, false);
            }
            e.SetFlag(FLAG_EMITTED, true);
        } else if (e.IsProgramChange()) {
            list->Append(CImportItem(
                SXI_PROGCHANGE, SXI_ACTION_APPEND, static_cast<std::uint8_t>(e.Channel()), e.Data1(), 0));
        } else if (e.IsTimeSignature(&ts)) {
            // Set before the rests are written, because the new signature decides whether the gap
            // is a whole bar.
            list->SetTimeSignature(ts.numerator, ts.power);
            list->Append(CImportItem(SXI_TIMESIG, SXI_ACTION_APPEND, static_cast<std::uint8_t>(ts.numerator),
                static_cast<std::uint8_t>(ts.power), 0));
            AppendBarRests(*list, walk.GapToNext(i, 0));
        } else if (e.IsKeySignature(&ks)) {
            list->Append(CImportItem(SXI_KEYSIG, SXI_ACTION_APPEND, static_cast<std::uint8_t>(ks.sharps),
                static_cast<std::uint8_t>(ks.minor ? 1 : 0), 0));
            AppendBarRests(*list, walk.GapToNext(i, 0));
        } else if (e.IsTempo(nullptr, &bpm)) {
            // No rests follow a tempo, as the gaps measured for notes and bar lines already run
            // across it.
            list->Append(CImportItem(SXI_TEMPO, SXI_ACTION_APPEND, 3, TempoBpmLow(bpm), TempoBpmHigh(bpm)));
        } else if (int type = e.TextItemType(); type != 0) {
            list->Append(CImportItem(
                static_cast<std::uint16_t>(type), SXI_ACTION_APPEND, std::string_view(e.PayloadText())));
        }
    }
    for (const CImportItem& item : list->Items()) {
        // Each piece and each chord member counts once, so a note cut into three pieces weighs
        // three times in the mean. Rests are left out.
        if (item.Type() == SXI_MIDINOTE) {
            anyNote = true;
            keySum += item.Item().p1;
            ++keyCount;
        }
    }
    // Without notes there is no clef, and the division below is never by zero.
    if (anyNote) {
        // Integer division rounds down: keys 55 and 64 give 59, hence clef 2; from 60 on it is 1.
        const std::int64_t mean = keySum / keyCount;
        list->InsertFront(CImportItem(SXI_CLEF, SXI_ACTION_APPEND, mean >= 60 ? 1 : 2, 0, 0));
    }
    return list;
}

} // namespace midiimport
