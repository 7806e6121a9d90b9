// Chords and rests: lengths in ticks, articulation, accents, repeated chords,
// trills and arpeggios turned into note-on and note-off events.
#include "midilib/midi_output.h"

#include <algorithm>
#include <vector>

namespace {

// One note of a chord as it is emitted.
struct NoteEvent {
    bool on = true; // wants a note-on
    bool off = true; // wants a note-off
    std::uint32_t sounding = 0;
    std::uint32_t silent = 0;
    std::uint16_t key = 0; // the key sounding now
    std::uint16_t velocity = 0;
    std::uint16_t mainKey = 0;
    std::uint16_t altKey = 0;
};

// EmitPlain takes the length and the closing silence from the first note alone; the other notes
// add their keys, velocities and on/off wishes.
struct ChordPlan {
    std::vector<NoteEvent> notes;
    std::uint32_t share = 0; // arpeggio spread in ticks
    // leadIn and leadOut are taken off the sounding ticks, not off the silence.
    std::uint32_t leadIn = 0;
    std::uint32_t leadOut = 0;
    bool reverse = false; // note-ons from the last note to the first
};

// Stops at 0 where unsigned subtraction would wrap to a huge tick count.
std::uint32_t Minus(std::uint32_t a, std::uint32_t b)
{
    return a > b ? a - b : 0;
}

std::uint32_t SoundingTicks(const CMidiStream* s, std::uint32_t ticks, std::uint32_t flags)
{
    const std::uint32_t staccato = s != nullptr ? s->cutStaccato : 60;
    const std::uint32_t plain = s != nullptr ? s->cutDefault : 8;
    const std::uint32_t slight = s != nullptr ? s->cutSlight : 3;
    // Bits 0x100 and 0x200 are masked out, so they alone still get the plain cut: 480 ticks at 8
    // percent lose 38 and sound for 442.
    if ((flags & 0xFCFF) == 0)
        return ticks - ticks * plain / 100;
    std::uint32_t result = ticks;
    if ((flags & 0x0C) != 0)
        result = ticks - ticks * slight / 100;
    // Tested last, so it wins over the slight cut when both are set: 480 ticks at 60 percent leave
    // 192. Flags outside both groups keep the full length.
    if ((flags & 0x03) != 0)
        result = ticks - ticks * staccato / 100;
    return result;
}

std::uint32_t SpecTicks(const CMidiStream& s, const MidiChordSpec& spec)
{
    std::uint32_t t = MidiValueTicks(spec.duration, s.division);
    const auto divisor = static_cast<std::uint32_t>(spec.multipletFirst);
    if (spec.inMultiplet != 0 && divisor != 0) {
        t = static_cast<std::uint32_t>(
            static_cast<std::uint64_t>(t) * static_cast<std::uint32_t>(spec.multipletSecond) / divisor);
        // Hands the ticks lost by the division to the first members. With 3 in the place of 2, a
        // value of 50 ticks gives 33; a span of 100 leaves 1 over, so the members get 34, 33 and
        // 33.
        if (static_cast<std::uint32_t>(spec.multipletIndex)
            < MidiValueTicks(spec.multipletSpan, s.division) % divisor)
            t += 1;
    }
    if (spec.swingOn != 0)
        t += static_cast<std::uint32_t>(spec.swingTicks);
    return t;
}

void NoteOn(CMidiStream& s, const NoteEvent& n)
{
    s.EmitChannel(static_cast<std::uint8_t>(0x90 | s.channel), static_cast<std::uint8_t>(n.key),
        static_cast<std::uint8_t>(n.velocity), 2, false);
}

void NoteOff(CMidiStream& s, const NoteEvent& n)
{
    // In MIDI a note-on with velocity 0 is a note-off; the player's sort places it ahead of
    // sounding note-ons at the same time.
    s.EmitChannel(static_cast<std::uint8_t>(0x90 | s.channel), static_cast<std::uint8_t>(n.key), 0, 2, false);
}

// A plain chord: note-ons (spread by the arpeggio step), then the note-offs together.
void EmitPlain(CMidiStream& s, const ChordPlan& plan)
{
    const auto n = static_cast<std::uint32_t>(plan.notes.size());
    const NoteEvent& first = plan.notes.front();
    std::uint32_t share = plan.share;
    std::uint32_t step = 0;
    if (n > 1 && share != 0) {
        // Rounds the spread down to whole steps: 50 ticks over 3 notes give a step of 16 and a
        // share of 48.
        step = share / n;
        share = step * n;
    }
    const std::uint32_t length = Minus(first.sounding, plan.leadIn + plan.leadOut);
    if (length - step < share)
        step = 0;
    std::uint32_t used = 0;
    bool emitted = false;
    for (std::uint32_t i = 0; i < n; ++i) {
        const NoteEvent& note = plan.notes[plan.reverse ? n - 1 - i : i];
        if (!note.on)
            continue;
        // Time moves only between note-ons really sent, so a note held over by a tie leaves no gap
        // in the arpeggio.
        if (emitted) {
            s.Advance(step);
            used += step;
        }
        NoteOn(s, note);
        emitted = true;
    }
    // Deducts the arpeggio steps so that the note-offs keep their place: length 90 with two steps
    // of 16 leaves 58.
    s.Advance(Minus(length, used));
    for (const NoteEvent& note : plan.notes) {
        // A note that wants no note-off still gets one if silence follows it, which the parts of a
        // repeated chord can cause.
        if (note.off || note.silent != 0)
            NoteOff(s, note);
    }
    s.Advance(first.silent);
}

// A trill: pieces of one step alternating between the main and the alternate keys.
void EmitTrill(CMidiStream& s, const ChordPlan& plan, std::uint32_t step, bool fromUpper)
{
    const NoteEvent& first = plan.notes.front();
    std::uint32_t remaining = Minus(first.sounding, plan.leadIn + plan.leadOut);
    if (step == 0 || first.sounding <= step || remaining == 0) {
        EmitPlain(s, plan); // no trill, or no time left for one
        return;
    }
    bool upper = fromUpper;
    bool firstPiece = true;
    auto piece = [&](std::uint32_t sounding, std::uint32_t silent) {
        // Starts with no share, leadIn or leadOut: the latter two are already deducted from
        // remaining, and taking them off again would shorten each piece.
        ChordPlan p;
        p.reverse = plan.reverse;
        p.notes = plan.notes;
        for (std::size_t i = 0; i < p.notes.size(); ++i) {
            NoteEvent& e = p.notes[i];
            e.key = upper ? plan.notes[i].altKey : plan.notes[i].mainKey;
            e.sounding = sounding;
            e.silent = silent;
            // Only the first piece may continue a tied note; each later one follows note-offs and
            // must strike again.
            e.on = firstPiece ? plan.notes[i].on : true;
            e.off = true;
        }
        EmitPlain(s, p);
        firstPiece = false;
        upper = !upper;
    };
    // The strict comparison leaves 1 to step ticks for the last piece, which carries the silence:
    // 60 ticks in steps of 30 make one piece here and one below.
    while (step < remaining) {
        piece(step, 0);
        remaining -= step;
    }
    if (remaining != 0)
        piece(remaining, first.silent);
}

ChordPlan BuildPlan(const CMidiStream& s, const MidiChordSpec& spec, std::uint32_t t)
{
    ChordPlan plan;
    plan.leadIn = static_cast<std::uint32_t>(spec.usedTicks);
    plan.leadOut = static_cast<std::uint32_t>(spec.reservedTicks);
    plan.reverse = spec.arpeggioUpwards != 0;
    plan.notes.reserve(spec.notes.size());
    for (const MidiChordNote& note : spec.notes) {
        NoteEvent e;
        e.on = (note.flags & kMidiNoteTiedFrom) == 0;
        e.off = (note.flags & kMidiNoteTiedInto) == 0;
        e.sounding = t;
        // A note tied onwards or marked full length keeps all its ticks; otherwise the cut ticks
        // become silence, so sounding plus silent remains t.
        if ((note.flags & (kMidiNoteTiedInto | kMidiNoteFullLength)) == 0) {
            e.sounding = SoundingTicks(&s, t, note.accents);
            e.silent = t - e.sounding;
        }
        e.key = e.mainKey = note.key;
        e.altKey = note.upperKey;
        int velocity = note.velocity;
        if (note.accents != 0) {
            if ((note.accents & 0x30) != 0)
                velocity += s.boost30;
            if ((note.accents & 0xC0) != 0)
                velocity += s.boostC0;
            // Both boosts can add up, hence the upper limit; the lower one is 1 because velocity 0
            // would turn the note-on into a note-off.
            velocity = std::clamp(velocity, 1, 127);
        }
        e.velocity = static_cast<std::uint16_t>(velocity);
        plan.notes.push_back(e);
    }
    const auto n = static_cast<std::uint32_t>(plan.notes.size());
    if (spec.arpeggio != 0 && n >= 2) {
        const std::uint32_t length
            = spec.accents != 0 ? SoundingTicks(&s, t, static_cast<std::uint32_t>(spec.accents)) : t;
        // Limits the delay per note, then multiplies by n: length 480, an arpeggioShare of 50 and
        // 4 notes allow up to 60 ticks each, or less if MidiValueTicks(4, ...) is smaller.
        plan.share = n * std::min(MidiValueTicks(4, s.division), length * s.arpeggioShare / 100 / n);
    }
    return plan;
}

} // namespace

unsigned MidiTicksSound(CMidiStream* stream, unsigned ticks, unsigned articulation)
{
    return SoundingTicks(stream, ticks, articulation);
}

int MidiOutputRest(CMidiStream* stream, MidiChordSpec spec)
{
    if (stream == nullptr)
        return 0;
    // A rest emits no event and only moves the stream's time on.
    stream->Advance(SpecTicks(*stream, spec));
    return 1;
}

int MidiOutputChord(CMidiStream* stream, MidiChordSpec spec)
{
    if (stream == nullptr || spec.notes.empty())
        return 0;
    CMidiStream& s = *stream;
    const std::uint32_t t = SpecTicks(s, spec);
    ChordPlan plan = BuildPlan(s, spec, t);
    const auto step = static_cast<std::uint32_t>(spec.trillStep);
    const bool fromUpper = spec.trillFromUpper != 0;

    const auto repeats = static_cast<std::uint32_t>(spec.reiterations);
    const std::uint32_t sounding = plan.notes.front().sounding;
    const std::uint32_t total = sounding + plan.notes.front().silent;
    // A total of 0 must leave here, since partSounding is divided by it.
    if (spec.reiterations <= 1 || total == 0) {
        EmitTrill(s, plan, step, fromUpper);
        return 1;
    }
    // Repeated chord: equal parts of the whole length, the remainder spread over the first parts.
    const std::uint32_t part = total / repeats;
    const std::uint32_t extra = total % repeats;
    // Keeps the ratio of sound to silence in each part. Total 100 with 92 sounding, repeated 3
    // times, gives parts of 33 with 30 sounding and 3 silent; the one extra tick makes the first
    // part 34.
    const auto partSounding = static_cast<std::uint32_t>(static_cast<std::uint64_t>(part) * sounding / total);
    for (std::uint32_t i = 0; i < repeats; ++i) {
        ChordPlan p = plan;
        p.share = 0;
        for (std::size_t k = 0; k < p.notes.size(); ++k) {
            NoteEvent& e = p.notes[k];
            e.sounding = partSounding + (i < extra ? 1 : 0);
            e.silent = part - partSounding;
            // Inner joints are struck and released anew; only the first part keeps a tie from
            // before and only the last a tie onwards.
            if (i > 0)
                e.on = true;
            if (i + 1 < repeats)
                e.off = true;
        }
        // Each part can hold its own trill; with a step of 0 it is played as a plain chord.
        EmitTrill(s, p, step, fromUpper);
    }
    return 1;
}
