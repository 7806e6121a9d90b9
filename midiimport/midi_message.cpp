/*
 * Holds one MIDI message as status and data bytes plus an optional payload that it owns, and
 * answers questions about its meaning. ClassifyMarker parses the marker text once and caches the
 * kind, status and key, so the methods that change the bytes or payload here call it afterwards.
 * The IsStandard... queries accept plain meta events, while IsKeySignature, IsTimeSignature and
 * IsTempo try those first and then the analysis's markers. BarLength builds on that, so both forms
 * of time signature give a bar length.
 */
#include "midiimport/midi_message.h"

#include <cstdio>

namespace midiimport {

// Clones the payload, so the copies can change independently. The cached marker fields are copied
// as they are because they follow from the same bytes and text.
CMidiMessage::CMidiMessage(const CMidiMessage& other)
    : status_(other.status_)
    , data1_(other.data1_)
    , data2_(other.data2_)
    , spare_(other.spare_)
    , markerKind_(other.markerKind_)
    , markerStatus_(other.markerStatus_)
    , markerKey_(other.markerKey_)
    , payload_(other.payload_ ? std::make_unique<CMidiData>(*other.payload_) : nullptr)
{
}

CMidiMessage& CMidiMessage::operator=(const CMidiMessage& other)
{
    if (this != &other) {
        status_ = other.status_;
        data1_ = other.data1_;
        data2_ = other.data2_;
        spare_ = other.spare_;
        markerKind_ = other.markerKind_;
        markerStatus_ = other.markerStatus_;
        markerKey_ = other.markerKey_;
        payload_ = other.payload_ ? std::make_unique<CMidiData>(*other.payload_) : nullptr;
    }
    return *this;
}

// The status is in the low byte: 0x00403C90 gives status 90, data 3c and 40. The payload is
// dropped, so for an event that has one, call this before SetPayload.
void CMidiMessage::SetShortMessage(std::uint32_t message)
{
    status_ = static_cast<std::uint8_t>(message & 0xFF);
    data1_ = static_cast<std::uint8_t>((message >> 8) & 0xFF);
    data2_ = static_cast<std::uint8_t>((message >> 16) & 0xFF);
    spare_ = 0;
    payload_.reset();
    ClassifyMarker();
}

// Takes ownership; null removes the payload. The status and type bytes should already be in place,
// as the classification depends on them.
void CMidiMessage::SetPayload(std::unique_ptr<CMidiData> payload)
{
    payload_ = std::move(payload);
    ClassifyMarker();
}

void CMidiMessage::ClassifyMarker()
{
    // Cleared first, so that a message which has stopped being a marker keeps no old kind, status
    // or key.
    markerKind_ = static_cast<std::uint8_t>(MarkerKind::None);
    markerStatus_ = 0;
    markerKey_ = 0;
    if (!IsMarker()) {
        return;
    }
    MarkerKind kind = MarkerKind::Other;
    std::string_view text = payload_ ? payload_->Text() : std::string_view();
    if (text.size() >= 7 && text.substr(0, 4) == "QKSX") {
        std::string_view tag = text.substr(0, 7);
        // A bar or dead marker is the bare tag; with further characters after it the kind stays
        // Other.
        if (tag == kMarkerBar && text.size() == 7) {
            kind = MarkerKind::Bar;
        } else if (tag == kMarkerDead && text.size() == 7) {
            kind = MarkerKind::Dead;
        } else if (tag == kMarkerEvent) {
            unsigned n[2];
            ReadMarkerNumbers(text, n, 2);
            // Numbers missing from the text read as 0. A missing status therefore fails the test
            // and leaves the kind at Other, while a missing key passes as key 0.
            if (n[0] <= 0xFF && n[1] <= 0xFF && ((n[0] & 0xF0) == kNoteOn || (n[0] & 0xF0) == kNoteOff)) {
                kind = MarkerKind::NoteEvent;
                markerStatus_ = static_cast<std::uint8_t>(n[0]);
                markerKey_ = static_cast<std::uint8_t>(n[1]);
            }
        } else if (tag == kMarkerMeta) {
            unsigned type = 0;
            // Only the type is needed here; the values after it are read again from the text when
            // a query asks for them.
            ReadMarkerNumbers(text, &type, 1);
            kind = type == kMetaKeySig ? MarkerKind::KeySig
                : type == kMetaTimeSig ? MarkerKind::TimeSig
                : type == kMetaTempo   ? MarkerKind::Tempo
                                       : MarkerKind::OtherMeta;
        }
    }
    markerKind_ = static_cast<std::uint8_t>(kind);
}

// Parses the text anew on each call and does not look at the marker kind, which callers check
// first. In a meta marker the first number is the type, so the values begin at out[1].
int CMidiMessage::MarkerNumbers(unsigned* out, int max) const
{
    std::string_view text = payload_ ? payload_->Text() : std::string_view();
    return ReadMarkerNumbers(text, out, max);
}

bool CMidiMessage::IsMetaMarker() const
{
    MarkerKind k = Marker();
    return k == MarkerKind::KeySig || k == MarkerKind::TimeSig || k == MarkerKind::Tempo
        || k == MarkerKind::OtherMeta;
}

// Key 255 matches every key. Key() answers 254 for a message without one, so the two values cannot
// be confused.
bool CMidiMessage::IsNoteOnOf(int channel, int key) const
{
    return IsNoteOn() && Channel() == channel && (key == 255 || Key() == key);
}

bool CMidiMessage::IsNoteOffOf(int channel, int key) const
{
    return IsNoteOff() && Channel() == channel && (key == 255 || Key() == key);
}

bool CMidiMessage::IsStandardKeySignature(KeySignature* out) const
{
    if (!IsMetaType(kMetaKeySig) || !payload_ || payload_->Length() < 2) {
        return false;
    }
    if (out) {
        // Through the signed byte fd becomes -3. As in the other queries here, out is written only
        // when the answer is true.
        out->sharps = static_cast<std::int8_t>(payload_->At(0));
        out->minor = payload_->At(1);
    }
    return true;
}

bool CMidiMessage::IsStandardTimeSignature(TimeSignature* out) const
{
    if (!IsMetaType(kMetaTimeSig) || !payload_ || payload_->Length() < 4) {
        return false;
    }
    int numerator = payload_->At(0);
    int power = payload_->At(1);
    // The upper bound on the power also keeps the shift by 6 - power in BarLength from going
    // negative.
    if (numerator < 1 || power > 6) {
        return false; // a bar of no length: ignored
    }
    if (out) {
        *out = { numerator, power, payload_->At(2), payload_->At(3) };
    }
    return true;
}

namespace {

// Beats a minute to the nearest whole one (92 beats a minute is written as
// 652,174 microseconds a crotchet: 91.99...).
std::uint32_t BeatsPerMinute(std::uint32_t microseconds)
{
    // Adding half the divisor rounds to the nearest: (60,000,000 + 326,087) / 652,174 is 92. The
    // caller must have ruled out 0, and for a 24-bit tempo the sum stays well within 32 bits.
    return (60000000u + microseconds / 2) / microseconds;
}

} // namespace

bool CMidiMessage::IsStandardTempo(std::uint32_t* microseconds, std::uint32_t* bpm) const
{
    if (!IsMetaType(kMetaTempo) || !payload_ || payload_->Length() < 3) {
        return false;
    }
    std::uint32_t us
        = (std::uint32_t(payload_->At(0)) << 16) | (std::uint32_t(payload_->At(1)) << 8) | payload_->At(2);
    if (us < 1) {
        return false; // a tempo of 0 microseconds is skipped
    }
    if (microseconds) {
        *microseconds = us;
    }
    if (bpm) {
        *bpm = BeatsPerMinute(us);
    }
    return true;
}

bool CMidiMessage::IsKeySignature(KeySignature* out) const
{
    if (IsStandardKeySignature(out)) {
        return true;
    }
    if (Marker() != MarkerKind::KeySig) {
        return false;
    }
    if (out) {
        unsigned n[3];
        MarkerNumbers(n, 3);
        // n[0] is the type, so "QKSXMTA 59 fd 00" gives -3 sharps and minor 0.
        out->sharps = static_cast<std::int8_t>(n[1] & 0xFF);
        out->minor = static_cast<int>(n[2] & 0xFF);
    }
    return true;
}

bool CMidiMessage::IsTimeSignature(TimeSignature* out) const
{
    if (IsStandardTimeSignature(out)) {
        return true;
    }
    if (Marker() != MarkerKind::TimeSig) {
        return false;
    }
    unsigned n[5];
    MarkerNumbers(n, 5);
    // Applies the limits of the standard form to the marker's text, whose numbers may be larger
    // than a byte or missing. BarLength relies on them for both forms.
    if (n[1] < 1 || n[1] > 255 || n[2] > 6) {
        return false;
    }
    if (out) {
        *out = { int(n[1]), int(n[2]), int(n[3] & 0xFF), int(n[4] & 0xFF) };
    }
    return true;
}

bool CMidiMessage::IsTempo(std::uint32_t* microseconds, std::uint32_t* bpm) const
{
    if (IsStandardTempo(microseconds, bpm)) {
        return true;
    }
    if (Marker() != MarkerKind::Tempo) {
        return false;
    }
    unsigned n[4];
    MarkerNumbers(n, 4);
    // "QKSXMTA 51 07 a1 20" gives 0x07a120, 500,000 microseconds. Missing numbers are 0, so a
    // marker with the type alone is refused below.
    std::uint32_t us = ((n[1] & 0xFF) << 16) | ((n[2] & 0xFF) << 8) | (n[3] & 0xFF);
    if (us < 1) {
        return false;
    }
    if (microseconds) {
        *microseconds = us;
    }
    if (bpm) {
        *bpm = BeatsPerMinute(us);
    }
    return true;
}

// Maps meta types 1 to 7 to 4096 to 4102; 0 means that the message is no text item.
int CMidiMessage::TextItemType() const
{
    if (IsMeta() && data1_ >= 1 && data1_ <= 7) {
        return 4095 + data1_;
    }
    return 0;
}

// A note marker answers with the channel of the note it stands for, unless plain is set. 255 means
// no channel.
int CMidiMessage::Channel(bool plain) const
{
    if (IsChannelMessage()) {
        return status_ & 0x0F;
    }
    if (!plain && IsNoteMarker()) {
        return markerStatus_ & 0x0F;
    }
    return 255;
}

int CMidiMessage::Key() const
{
    if (IsStandardNoteEvent()) {
        return data1_;
    }
    if (IsNoteMarker()) {
        return markerKey_;
    }
    return 254;
}

std::int64_t CMidiMessage::BarLength(int ticksPerQuarter) const
{
    TimeSignature ts;
    if (!IsTimeSignature(&ts)) {
        return 0;
    }
    // The shift counts the bar in 64th notes, and a quarter note has 16 of them: 6/8 at 480 ticks
    // gives 6 << 3 = 48, and 48 * 480 / 16 = 1440. Multiplying before dividing loses less to
    // rounding.
    return (std::int64_t(ts.numerator) << (6 - ts.power)) * ticksPerQuarter / 16;
}

std::string CMidiMessage::PayloadText() const
{
    return payload_ ? std::string(payload_->Text()) : std::string();
}

// A payload of fewer than two bytes gives an empty text, the same as no payload.
std::string CMidiMessage::PayloadHexText() const
{
    std::string out;
    if (!payload_ || payload_->Length() < 2) {
        return out;
    }
    char buf[8];
    for (std::int32_t i = 0; i < payload_->Length(); ++i) {
        std::snprintf(buf, sizeof buf, i == 0 ? "%02x" : " %02x", unsigned(payload_->At(i)));
        out += buf;
    }
    return out;
}

// Turns a note marker into the note event it describes, in place: status 90 and key 3c become 90
// 3c 7f. A note-off gets velocity 0. The message is no longer a marker afterwards, so a second
// call returns false and changes nothing.
bool CMidiMessage::MarkerToChannelEvent()
{
    if (!IsNoteMarker()) {
        return false;
    }
    std::uint8_t status = markerStatus_;
    std::uint8_t key = markerKey_;
    payload_.reset();
    status_ = status;
    data1_ = key;
    data2_ = (status & 0xF0) == kNoteOn ? 127 : 0;
    spare_ = 0;
    ClassifyMarker();
    return true;
}

} // namespace midiimport
