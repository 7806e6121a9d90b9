// The built-in General MIDI percussion instruments: what the percussion
// dialogs offer when "percussion.txt" cannot be read. The shipped file lists
// the same instruments.
#include "notation/document/percussion_instrument_list.h"

namespace {
// One row of the built-in table. Rows may share keys: 38 is the first key of "Snare Drum" and also
// the only one of "Acoustic Snare", so a key alone does not identify a row.
struct BuiltInInstrument {
    const char* name;
    // Used keys come first, and 0 fills the places that a row does not need.
    int keys[3];
    // One character for each key, in the same order: "Hi-Hat" pairs 42 with '+', 46 with 'o' and
    // 44 with '+'. The text may be shorter than the keys or empty.
    const char* marks;
};

// Ordered from the low drums to the cymbals; instruments 2 and 3 are played
// by a sharp and a flat on the note.
constexpr BuiltInInstrument kInstruments[] = {
    { "Acoustic Bass Drum", { 35, 0, 0 }, "" },
    { "Bass Drum 1", { 36, 0, 0 }, "" },
    { "Low Floor Tom", { 41, 0, 0 }, "" },
    { "High Floor Tom", { 43, 0, 0 }, "" },
    { "Low Tom", { 45, 0, 0 }, "" },
    { "Low-Mid Tom", { 47, 0, 0 }, "" },
    { "Hi-Mid Tom", { 48, 0, 0 }, "" },
    { "High Tom", { 50, 0, 0 }, "" },
    { "Snare Drum", { 38, 40, 37 }, "" },
    { "Acoustic Snare", { 38, 0, 0 }, "" },
    { "Electric Snare", { 40, 0, 0 }, "" },
    { "Side Stick", { 37, 0, 0 }, "" },
    { "Hand Clap", { 39, 0, 0 }, "" },
    { "Hi-Hat", { 42, 46, 44 }, "+o+" },
    { "Closed Hi-Hat", { 42, 0, 0 }, "+" },
    { "Open Hi-Hat", { 46, 0, 0 }, "o" },
    { "Pedal Hi-Hat", { 44, 0, 0 }, "" },
    { "Crash Cymbal 1", { 49, 0, 0 }, "" },
    { "Crash Cymbal 2", { 57, 0, 0 }, "" },
    { "Ride Cymbal 1", { 51, 53, 0 }, "" },
    { "Ride Cymbal 2", { 59, 0, 0 }, "" },
    { "Ride Bell", { 53, 0, 0 }, "" },
    { "Chinese Cymbal", { 52, 0, 0 }, "" },
    { "Splash Cymbal", { 55, 0, 0 }, "" },
    { "Tambourine", { 54, 0, 0 }, "" },
    { "Cowbell", { 56, 0, 0 }, "" },
    { "Vibraslap", { 58, 0, 0 }, "" },
    { "Hi Bongo", { 60, 0, 0 }, "" },
    { "Low Bongo", { 61, 0, 0 }, "" },
    { "Hi Conga", { 63, 62, 0 }, "o+" },
    { "Mute Hi Conga", { 62, 0, 0 }, "+" },
    { "Open Hi Conga", { 63, 0, 0 }, "o" },
    { "Low Conga", { 64, 0, 0 }, "" },
    { "High Timbale", { 65, 0, 0 }, "" },
    { "Low Timbale", { 66, 0, 0 }, "" },
    { "High Agogo", { 67, 0, 0 }, "" },
    { "Low Agogo", { 68, 0, 0 }, "" },
    { "Cabasa", { 69, 0, 0 }, "" },
    { "Maracas", { 70, 0, 0 }, "" },
    { "Whistle", { 72, 71, 0 }, "" },
    { "Short Whistle", { 71, 0, 0 }, "" },
    { "Long Whistle", { 72, 0, 0 }, "" },
    { "Guiro", { 74, 73, 0 }, "" },
    { "Short Guiro", { 73, 0, 0 }, "" },
    { "Long Guiro", { 74, 0, 0 }, "" },
    { "Claves", { 75, 0, 0 }, "" },
    { "Hi Wood Block", { 76, 0, 0 }, "" },
    { "Low Wood Block", { 77, 0, 0 }, "" },
    { "Cuica", { 78, 79, 0 }, "+o" },
    { "Mute Cuica", { 78, 0, 0 }, "+" },
    { "Open Cuica", { 79, 0, 0 }, "o" },
    { "Triangle", { 80, 81, 0 }, "+o" },
    { "Mute Triangle", { 80, 0, 0 }, "+" },
    { "Open Triangle", { 81, 0, 0 }, "o" },
};
} // namespace

// Adds the table's rows after whatever the list already holds, since nothing is cleared here. The
// result counts the instruments handed to the list, whether or not an equal one was there before.
int AddGeneralMidiPercussion(PercussionInstrumentList& list)
{
    int added = 0;
    for (const BuiltInInstrument& builtIn : kInstruments) {
        // Set is given three marks for three keys, so places without a mark must hold a blank:
        // "+o" becomes '+', 'o', ' '. The array has no terminating zero, which is why the length 3
        // is passed along.
        char marks[3] = { ' ', ' ', ' ' };
        // The test for the terminator comes before the copy, so a short text is not read past its
        // end; for "" only the terminator itself is looked at.
        for (int i = 0; i < 3 && builtIn.marks[i] != '\0'; ++i)
            marks[i] = builtIn.marks[i];
        PercussionInstrument instrument;
        instrument.name = builtIn.name;
        instrument.entry.Set(builtIn.keys, marks, 3);
        list.Add(instrument);
        ++added;
    }
    return added;
}
