// The play-in capture buffer: appending, beat arithmetic, synchronisation and
// the hand-over to the MIDI import module.
#include "midilib/play_in.h"

#include "midilib/internal/simple_midi.h"
#include "platform/core/message_target.h"
#include "platform/dynlib/dynlib.h"

#include <new>

namespace {
// The status is in the low byte, with the channel masked off, and the velocity in bits 16 to 22. A
// note-on with velocity 0 means note-off in MIDI, so 0x00403C90 counts and 0x00003C90 does not.
bool IsSoundingNoteOn(std::uint32_t message)
{
    return (message & 0xF0) == 0x90 && (message & 0x7F0000) != 0;
}

using ImportDoc = void*;
using ImportNewFn = ImportDoc (*)(MessageTarget* window, UINT message, int ticksPerQuarter, int trackCount);
using ImportSetFn = bool (*)(ImportDoc doc, int track, std::uint32_t value, std::uint32_t delta);
constexpr UINT kProgressMessage = 0x8001; // WM_SX_PROGRESS
} // namespace

// Returns an index into events, or -1 when nothing sounds; callers must test for that before
// indexing.
int CSimpleMidi::FirstSoundingNote() const
{
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (IsSoundingNoteOn(events[i].message))
            return static_cast<int>(i);
    }
    return -1;
}

CSimpleMidi* SimpleMidiCreate()
{
    return new (std::nothrow) CSimpleMidi;
}

void SimpleMidiDelete(CSimpleMidi** p)
{
    if (p == nullptr)
        return;
    delete *p;
    *p = nullptr;
}

void SimpleMidiDivisionSet(CSimpleMidi* h, int ticksPerCrotchet)
{
    if (h != nullptr)
        h->division = static_cast<std::uint32_t>(ticksPerCrotchet);
}

void SimpleMidiTempoSet(CSimpleMidi* h, int microsecondsPerCrotchet)
{
    // Zero must be kept out because SimpleMidiTicks divides by the tempo.
    if (h != nullptr && microsecondsPerCrotchet > 0)
        h->tempo = static_cast<std::uint32_t>(microsecondsPerCrotchet);
}

void SimpleMidiKeySet(CSimpleMidi* h, int sharpsOrFlats, int mode)
{
    if (h == nullptr)
        return;
    h->sharpsOrFlats = static_cast<std::int8_t>(sharpsOrFlats & 0xFF);
    h->mode = static_cast<std::uint8_t>(mode);
}

void SimpleMidiTimeSet(CSimpleMidi* h, int numerator, int denominatorPower)
{
    if (h == nullptr)
        return;
    h->numerator = static_cast<std::uint8_t>(numerator);
    h->denominatorPower = static_cast<std::uint8_t>(denominatorPower);
}

void SimpleMidiSetClock(CSimpleMidi* h, Clock* clock)
{
    if (h != nullptr)
        h->clock = clock != nullptr ? clock : &SystemClock();
}

unsigned SimpleMidiTicks(CSimpleMidi* h, unsigned milliseconds)
{
    if (h == nullptr)
        return 0;
    // The product needs 64 bits: at division 96 it would pass 32 bits after about 45 seconds.
    // Example: 500 ms at tempo 500000 gives 96 ticks.
    return static_cast<unsigned>(static_cast<std::uint64_t>(milliseconds) * 1000 * h->division / h->tempo);
}

void SimpleMidiAppend(CSimpleMidi* h, DWORD message, DWORD milliseconds)
{
    if (h == nullptr)
        return;
    const std::uint32_t t = SimpleMidiTicks(h, milliseconds);
    // Only the first sounding note sets the mark; SimpleMidiSynchronise later compares it with the
    // metronome's counter value.
    if (!h->markSet && IsSoundingNoteOn(message)) {
        h->mark = h->clock->NowTicks();
        h->markSet = true;
    }
    // Deltas are differences of absolute tick positions, so truncation errors do not add up. A
    // late stamp leaves lastTick alone: after tick 100, stamps at 90 and 120 give deltas 0 and 20.
    std::uint32_t delta = 0;
    if (t >= h->lastTick) {
        delta = t - h->lastTick;
        h->lastTick = t;
    }
    h->events.push_back({ message, delta });
}

int SimpleMidiMusicExists(CSimpleMidi* h)
{
    return (h != nullptr && h->FirstSoundingNote() >= 0) ? 1 : 0;
}

int SimpleMidiBeatTicks(CSimpleMidi* h, int compound)
{
    if (h == nullptr)
        return 0;
    if (h->numerator == 0)
        return static_cast<int>(h->division);
    // In 6/8 at division 96 this is 384 >> 3 = 48, and the compound beat below is 144. The bound
    // on the shift count avoids an undefined shift; large powers give a beat of 0, which
    // SimpleMidiSynchroniseToBeat rejects.
    std::uint64_t beat
        = h->denominatorPower < 32 ? (static_cast<std::uint64_t>(h->division) * 4) >> h->denominatorPower : 0;
    if ((compound & 0xFF) != 0) {
        if (h->numerator % 3 == 0)
            beat *= 3;
        else if (h->numerator % 2 == 0)
            beat *= 2;
    }
    return static_cast<int>(beat);
}

int SimpleMidiBarTicks(CSimpleMidi* h)
{
    if (h == nullptr)
        return 0;
    // With no numerator set the bar is taken as four crotchets, matching the crotchet beat used
    // above.
    if (h->numerator == 0)
        return static_cast<int>(4 * h->division);
    return h->numerator * SimpleMidiBeatTicks(h, 0);
}

// Folds all time before the first sounding note into that note's delta, then snaps it. With a beat
// of 96 and deltas 30 and 70 in 4/4, the sum 100 moves back by 4 to 96, and the result is 30 - 4 =
// 26.
int SimpleMidiSynchroniseToBeat(CSimpleMidi* h, int compound)
{
    if (h == nullptr)
        return 0;
    const std::int64_t beat = SimpleMidiBeatTicks(h, compound);
    const int first = h->FirstSoundingNote();
    if (first < 0 || beat <= 0)
        return 0;
    std::int64_t gathered = 0;
    for (int i = 0; i < first; ++i) {
        gathered += h->events[static_cast<std::size_t>(i)].delta;
        h->events[static_cast<std::size_t>(i)].delta = 0;
    }
    CapturedEvent& note = h->events[static_cast<std::size_t>(first)];
    const std::int64_t sum = gathered + note.delta;
    const std::int64_t r = sum % beat;
    std::int64_t shift = 0;
    // Both comparisons are strict. For a beat of 96, remainders up to 23 move back, 73 and above
    // move forward, and 24 to 72 stay.
    if (r < beat / 4)
        shift = -r;
    else if (beat - r < beat / 4)
        shift = beat - r;
    std::int64_t delta = sum + shift;
    const std::int64_t bar = SimpleMidiBarTicks(h);
    // With a 384-tick bar, a sum of 380 snaps to 384 and then becomes 0, so no empty bar precedes
    // the music. The returned value does not include this step.
    if (bar > 0 && delta != 0 && delta % bar == 0)
        delta = 0;
    note.delta = static_cast<std::uint32_t>(delta);
    return static_cast<int>(shift + gathered);
}

int SimpleMidiSynchronise(CSimpleMidi* h, DWORD counterLow, DWORD counterHigh, int grouping)
{
    if (h == nullptr)
        return 0;
    int result = 0;
    const std::int64_t reference
        = static_cast<std::int64_t>((static_cast<std::uint64_t>(counterHigh) << 32) | counterLow);
    const std::int64_t frequency = h->clock->TicksPerSecond();
    // A counter value of 0 counts as no reference, and without a mark there is nothing to measure;
    // the beat snapping below can still run.
    if (frequency > 0 && h->markSet && reference != 0) {
        const std::int64_t distance = h->mark >= reference ? h->mark - reference : reference - h->mark;
        // The 128-bit product cannot overflow for long counter distances. The sign is applied
        // afterwards, so truncation is the same on both sides of the beat.
        const __int128 us = static_cast<__int128>(distance) * 1000000 / frequency;
        __int128 ticks = us * h->division / h->tempo;
        if (h->mark < reference)
            ticks = -ticks;
        const __int128 bar = SimpleMidiBarTicks(h);
        // The % operator keeps the sign of its left operand, so the bar is added and reduced
        // again: 10 ticks early in a 384-tick bar becomes 374.
        ticks = bar > 0 ? ((ticks % bar) + bar) % bar : 0;
        const int first = h->FirstSoundingNote();
        if (first >= 0) {
            // Earlier events lose their deltas so that the first note lies exactly at the computed
            // position.
            for (int i = 0; i < first; ++i)
                h->events[static_cast<std::size_t>(i)].delta = 0;
            h->events[static_cast<std::size_t>(first)].delta = static_cast<std::uint32_t>(ticks);
        }
        // With the mark cleared, a second call does not place the note again, and the next
        // sounding note appended sets a new mark.
        h->markSet = false;
        h->mark = 0;
        result = 1;
    }
    // A grouping smaller than the numerator selects the compound beat: in 6/8 at division 96,
    // grouping 2 snaps to 144 ticks and grouping 6 to 48.
    if (grouping != 0 && SimpleMidiSynchroniseToBeat(h, grouping < h->numerator ? 1 : 0) != 0)
        result = 1;
    return result;
}

void* SimpleMidiSendForAnalysis(CSimpleMidi* h, void* importModule, MessageTarget* window)
{
    if (h == nullptr || importModule == nullptr)
        return nullptr;
    auto create = reinterpret_cast<ImportNewFn>(FindLibrarySymbol(importModule, "sxMidiImportNew"));
    if (create == nullptr)
        return nullptr;
    ImportDoc doc = create(window, kProgressMessage, static_cast<int>(h->division), 1);
    if (doc == nullptr)
        return nullptr;
    // Only sxMidiImportNew is required; each of the other functions is skipped if absent. The
    // settings go in first with delta 0, so they do not shift the events.
    if (auto tempo = reinterpret_cast<ImportSetFn>(FindLibrarySymbol(importModule, "sxMidiImportTempoSet")))
        tempo(doc, 0, h->tempo, 0);
    // Numerator in the low byte, power in the next: 6/8 is 0x0306.
    if (auto time = reinterpret_cast<ImportSetFn>(FindLibrarySymbol(importModule, "sxMidiImportTimeSet")))
        time(doc, 0, h->numerator | (static_cast<std::uint32_t>(h->denominatorPower) << 8), 0);
    // The cast to an unsigned byte stops sign extension from overwriting the mode: three flats in
    // minor give 0x01FD.
    if (auto key = reinterpret_cast<ImportSetFn>(FindLibrarySymbol(importModule, "sxMidiImportKeySet")))
        key(doc, 0, static_cast<std::uint8_t>(h->sharpsOrFlats) | (static_cast<std::uint32_t>(h->mode) << 8),
            0);
    if (auto append = reinterpret_cast<ImportSetFn>(FindLibrarySymbol(importModule, "sxMidiImportAppend"))) {
        for (const CapturedEvent& e : h->events)
            append(doc, 0, e.message, e.delta);
    }
    return doc;
}
