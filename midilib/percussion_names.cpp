/*
 * Maps percussion key numbers to display names through a table indexed by the key's distance from
 * the lowest key. The same two bounds size the table, limit the lookup and form the published
 * range, so they must change together with the names.
 */
#include "midilib/percussion_names.h"

namespace {
constexpr int kLowestKey = 27;
constexpr int kHighestKey = 87;

// Keys 27 to 87; the spellings are the library's own and are kept as they stand.
constexpr const char* kNames[kHighestKey - kLowestKey + 1] = { "High Q", "Slap", "Record Scratch 1",
    "Record Scratch 2", "Sticks", "Click 1", "Click 2", "Small Bell", "Accoustic Bass Drum", "Bass Drum 1",
    "Rim shot", "Accoustic Snare", "Hand Clap", "Electric Snare", "Low Floor Tom", "Closed Hi Hat",
    "High Floor Tom", "Pedal Hi Hat", "Low Tom", "Open Hi Hat", "Low-Mid Tom", "Hi-Mid Tom", "Crash Cymbal 1",
    "High Tom", "Ride Cymbal 1", "Chinese Cymbal", "Ride Bell", "Tambourine", "Splash Cymbal", "Cow Bell",
    "Crash Cymbal 2", "Vibraslap", "Ride Cymbal 2", "Hi Bongo", "Low Bongo", "Mute Hi Conga", "Open Hi Conga",
    "Low Conga", "High Timbale", "Low Timbale", "High Agogo", "Low Agogo", "Cabasa", "Maracas",
    "Short Whistle", "Long Whistle", "Short Guiro", "Long Guiro", "Claves", "Hi Wood Block", "Low Wood Block",
    "Mute Cuica", "Open Cuica", "Mute Triangle", "Open Triangle", "Shaker", "Sleigh Bells", "Bell Tree",
    "Castanets", "Open Sudro", "Mute Sudro" };
} // namespace

unsigned UntunedPercussionRange()
{
    // 27 and 87 pack to 0x0057001B.
    return static_cast<unsigned>(kLowestKey) | (static_cast<unsigned>(kHighestKey) << 16);
}

std::string UntunedPercussionName(int key)
{
    // Checked before indexing: key 27 reads entry 0 and key 87 entry 60, the last. Key 35 reads
    // entry 8, "Accoustic Bass Drum".
    if (key < kLowestKey || key > kHighestKey)
        return {};
    return kNames[key - kLowestKey];
}
