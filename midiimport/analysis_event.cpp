/*
 * Changes and tests the analysis words that the import passes keep on each event. The passes store
 * lengths and strands here, and the clearing methods undo chosen parts of that so a pass can run
 * again. A strand of -1 stands for none assigned, and the strand and its flag are cleared
 * together.
 */
#include "midiimport/analysis_event.h"

#include <limits>

namespace midiimport {

namespace {
// Limits the value instead of letting it wrap: 3,000,000,000 becomes 2,147,483,647.
std::int32_t Clamp32(std::int64_t v)
{
    if (v > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (v < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(v);
}
} // namespace

bool CAnalysisEvent::SetDurations(std::int64_t span, std::int64_t duration)
{
    if (IsNoteEvent()) {
        ClearFlags(FLAG_EMITTED);
        span_ = Clamp32(span);
        duration_ = Clamp32(duration);
        return true;
    }
    if (IsBarMarker()) {
        ClearFlags(FLAG_EMITTED);
        span_ = Clamp32(span);
        duration_ = 0;
        return true;
    }
    return false;
}

void CAnalysisEvent::AssignStrand(int strand, bool chordMember)
{
    if (!IsNoteOn()) {
        return;
    }
    // SetStrand narrows to 16 bits, so the number must fit that range.
    SetStrand(strand);
    SetFlag(FLAG_STRAND_ASSIGNED, true);
    SetFlag(FLAG_CHORD_MEMBER, chordMember);
}

void CAnalysisEvent::ResetAnalysis()
{
    flags_ = 0;
    strand_ = -1;
    span_ = 0;
    duration_ = 0;
}

// The strand, chord and tuplet flags stay.
void CAnalysisEvent::ClearDurations()
{
    ClearFlags(FLAG_EMITTED);
    span_ = 0;
    duration_ = 0;
}

void CAnalysisEvent::ClearStrandAndDurations()
{
    ClearFlags(FLAG_EMITTED | FLAG_STRAND_ASSIGNED);
    strand_ = -1;
    span_ = 0;
    duration_ = 0;
}

// Unlike ClearStrandAndDurations, this keeps the lengths and FLAG_EMITTED.
void CAnalysisEvent::ClearStrand()
{
    strand_ = -1;
    ClearFlags(FLAG_STRAND_ASSIGNED);
}

// The event keeps its place in the list, so indices hold until the track erases its dead events.
void CAnalysisEvent::Kill()
{
    MakePlaceholder();
    ResetAnalysis();
}

bool CAnalysisEvent::Read(ByteReader& in, std::uint8_t runningStatus)
{
    // Resetting first means the words are cleared even when the read fails.
    ResetAnalysis();
    return CMidiEvent::Read(in, runningStatus);
}

bool CAnalysisEvent::IsStructural() const
{
    if (IsMeta()) {
        if (IsMarker()) {
            return IsBarMarker() || IsKeySignature() || IsTimeSignature() || IsTempo();
        }
        return data1_ == kMetaTrackName || data1_ == kMetaInstrument || IsKeySignature() || IsTimeSignature()
            || IsTempo();
    }
    return IsProgramChange();
}

bool CAnalysisEvent::IsNextOnsetFor(int channel, int strand) const
{
    if (IsBarMarker()) {
        return true;
    }
    // An event in strand 2 matches a search for 2 or -1, but not for 3.
    return IsNoteOn() && Channel() == channel && (strand_ == -1 || strand == -1 || strand_ == strand);
}

} // namespace midiimport
