// CMidiDocument: the line-by-line text listing of the song (a header line,
// then per track a track line and one line per event, in columns).
#include "midiimport/midi_document.h"

#include <cstdio>

namespace midiimport {

namespace {

// Text beyond 255 characters is cut off. The arguments go through C varargs, so a std::string has
// to be passed as c_str().
std::string Format(const char* fmt, auto... args)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

// A chunk tag need not end in a zero, so the copy stops after four characters, or earlier at a
// zero.
std::string FourChars(const char* c)
{
    std::string s;
    for (int i = 0; i < 4 && c[i] != 0; ++i) {
        s += c[i];
    }
    return s;
}

} // namespace

// The cursor holds a track, an event and a kind: 1 is the header line, 2 a track line, 3 an event,
// 5 the end. A song without tracks starts at the end, so it lists no header line either.
bool CMidiDocument::ListingFirst()
{
    listingLine_ = 0;
    if (song_.Tracks().empty()) {
        listing_ = { 0, 0, 5 };
        return false;
    }
    listing_ = { 0, 0, 1 };
    return true;
}

// Moves the cursor that ListingFirst has set. A track with two events followed by an empty one
// gives the kinds 1, 2, 3, 3, 2 and 5, and the step to 5 returns false.
bool CMidiDocument::ListingNext()
{
    auto& tracks = song_.Tracks();
    CListingCursor c = listing_;
    // The next line after a track line or an event: the track's next event,
    // else the next track's line, else the end.
    auto afterEvents = [&](std::size_t track, std::size_t event) {
        // A track without events fails this test at event 0, so its line is followed directly by
        // the next track's line.
        if (track < tracks.size() && event < tracks[track].Size()) {
            return CListingCursor { track, event, 3 };
        }
        if (track + 1 < tracks.size()) {
            return CListingCursor { track + 1, 0, 2 };
        }
        return CListingCursor { 0, 0, 5 };
    };
    switch (c.kind) {
    case 1:
        c.kind = 2;
        break;
    case 2:
        c = afterEvents(c.track, 0);
        break;
    case 3:
        c = afterEvents(c.track, c.event + 1);
        break;
    default:
        // A step past the end turns kind 5 into 65535; ListingType reports -1 for both.
        listing_.kind = 65535;
        return false;
    }
    listing_ = c;
    if (c.kind == 5) {
        return false;
    }
    if (c.kind == 3) {
        // Despite its name this is the running time in ticks: deltas of 0, 480 and 240 give 0, 480
        // and 720. It holds only because events are visited one by one from the track line, where
        // it is reset.
        listingLine_ += tracks[c.track].At(c.event).Delta();
    } else {
        listingLine_ = 0;
    }
    return true;
}

int CMidiDocument::ListingType() const
{
    const int k = listing_.kind;
    return (k == 1 || k == 2 || k == 3) ? k : -1;
}

int CMidiDocument::ListingLineCount() const
{
    return static_cast<int>(song_.EventCount() + 1);
}

// The result points into listingText_, so the next call overwrites it; copy the text to keep it.
// Null means either an empty column or a cursor that stands on no line.
const char* CMidiDocument::ListingChunk(int column)
{
    listingText_.clear();
    const auto& tracks = song_.Tracks();
    const CListingCursor& c = listing_;
    if (c.kind == 1) {
        if (column == 2) {
            listingText_ = Format("%s, %d, Format=%d, Tracks=%d, Division=%d",
                FourChars(header_.chunkId).c_str(), static_cast<int>(header_.chunkLength), header_.format,
                header_.trackCount, header_.division);
        }
    } else if (c.kind == 2 && c.track < tracks.size()) {
        if (column == 2) {
            const CMidiTrack& t = tracks[c.track];
            listingText_ = Format("%s, TrackLength=%d   (Track %d of %d)", FourChars(t.Tag().data()).c_str(),
                static_cast<int>(t.ChunkLength()), static_cast<int>(c.track + 1),
                static_cast<int>(tracks.size()));
        }
    } else if (c.kind == 3 && c.track < tracks.size() && c.event < tracks[c.track].Size()) {
        const CAnalysisEvent& e = tracks[c.track].At(c.event);
        const CMidiData* p = e.Payload();
        switch (column) {
        case 0:
            listingText_ = Format("%8lld", static_cast<long long>(listingLine_));
            break;
        case 1:
            listingText_ = Format("%8d", e.Delta());
            break;
        case 2: {
            listingText_ = Format("%02x", e.Status());
            if (e.IsMeta()) {
                listingText_ += Format(" %02x", e.Data1());
            } else {
                // The length counts the status byte: 2 shows one data byte, 3 shows both.
                const int length = MessageLength(e.Status());
                if (length >= 2) {
                    listingText_ += Format(" %02x", e.Data1());
                }
                if (length >= 3) {
                    listingText_ += Format(" %02x", e.Data2());
                }
            }
            break;
        }
        case 3:
            if (e.IsMeta() && p) {
                switch (e.Data1()) {
                case kMetaEndOfTrack:
                    listingText_ = "End of track";
                    break;
                case kMetaTempo: {
                    // The three bytes form one number, high byte first: 07 a1 20 is 500,000
                    // microseconds, shown as 120. The quotient rounds down, and a tempo of 0 shows
                    // 0 instead of dividing by zero.
                    const unsigned us = (unsigned(p->At(0)) << 16) | (unsigned(p->At(1)) << 8) | p->At(2);
                    listingText_ = Format("Tempo:  %d microsec per MIDI quarter (%d quarters/min)", int(us),
                        us ? int(60000000u / us) : 0);
                    break;
                }
                case kMetaSmpte:
                    listingText_ = "SMPTE offset: " + e.PayloadHexText();
                    break;
                case kMetaTimeSig: {
                    // The denominator is stored as a power of two, so bytes 6 and 3 print as 6/8.
                    // From 31 up the shift would leave the range of int, and 0 is printed.
                    const int power = p->At(1);
                    listingText_
                        = Format("Time sig: %d/%d  (%d MIDI clocks per metronome tick; %d 32nds per MIDI "
                                 "quarter)",
                            p->At(0), power < 31 ? 1 << power : 0, p->At(2), p->At(3));
                    break;
                }
                case kMetaKeySig:
                    // The first byte is signed: fd prints as -3, three flats.
                    listingText_ = Format("Key sig: %d %s", int(static_cast<std::int8_t>(p->At(0))),
                        p->At(1) ? "minor" : "major");
                    break;
                default:
                    break;
                }
            } else if (e.IsMetaType(kMetaEndOfTrack)) {
                // Reached when the event has no payload; the text does not depend on one.
                listingText_ = "End of track";
            }
            break;
        case 4:
            if (e.IsMeta() || e.IsSysEx()) {
                listingText_ = Format("[%d]", p ? p->Length() : 0);
            }
            break;
        case 5:
            // Sequencer-specific events are included, so the markers written by the analysis show
            // their text here.
            if (e.IsMeta() && ((e.Data1() >= 1 && e.Data1() <= 7) || e.Data1() == kMetaSequencer)) {
                listingText_ = e.PayloadText();
            }
            break;
        case 6:
            if (!(status_ & STATUS_DURATIONS)) {
                break;
            }
            if (e.IsBarMarker()) {
                listingText_ = "[--------------------]";
            } else if (e.IsNoteOn()) {
                const bool strands = (status_ & STATUS_STRANDS) != 0;
                const char* sep = strands ? " " : "  ";
                // The second number is what the span leaves after the duration: a duration of 360
                // in a span of 480 prints as 360 + 120.
                listingText_ = strands
                    ? Format("[%d] %d + %d", e.Strand(), e.Duration(), e.Span() - e.Duration())
                    : Format("[-] %d + %d", e.Duration(), e.Span() - e.Duration());
                const bool chord = e.HasFlags(FLAG_CHORD_MEMBER);
                const bool quint = e.HasFlags(FLAG_QUINTUPLET);
                const bool triplet = e.HasFlags(FLAG_TRIPLET);
                const int code = e.Flags() & FLAG_GROUP_CODE;
                const int swing = e.SwingPosition();
                listingText_ += sep;
                // A missing mark is replaced by blanks of the same width, which keeps the marks
                // after it in line.
                listingText_ += chord ? "/c" : "  ";
                listingText_ += sep;
                // With both flags set, the quintuplet mark wins.
                listingText_ += quint ? "/5" : triplet ? "/3" : "  ";
                listingText_ += sep;
                listingText_ += (quint || triplet) && code != 0 ? Format("%1x", code) : " ";
                listingText_ += sep;
                // The position is stored one higher so that 0 can mean none: a stored 1 prints as
                // s0.
                listingText_ += swing != 0 ? Format("s%d", swing - 1) : " ";
            }
            break;
        default:
            break;
        }
    } else {
        return nullptr;
    }
    return listingText_.empty() ? nullptr : listingText_.c_str();
}

} // namespace midiimport
