// Played-in music: the MIDI library's capture buffer filled as the MIDI
// input callback fills it, synchronised to the beat and handed to the import
// module (this program itself, whose sxMidiImport* exports are looked up by
// name as in the plug-in), then analysed and read like an imported file.
//
// Input: 8 bytes of settings (division, tempo, key, time, grouping), then
// records of 7 bytes: status, data 1, data 2, and a 4-byte little-endian
// time stamp in milliseconds.
#include "fuzz/harness/import_walk.h"
#include "midilib/play_in.h"

#include <cstdint>
#include <dlfcn.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static void* self = ::dlopen(nullptr, RTLD_NOW);
    if (size < 8 || self == nullptr) {
        return 0;
    }
    CSimpleMidi* h = SimpleMidiCreate();
    if (h == nullptr) {
        return 0;
    }
    SimpleMidiDivisionSet(h, data[0] | (data[1] << 8));
    SimpleMidiTempoSet(h, (data[2] | (data[3] << 8)) * 16);
    SimpleMidiKeySet(h, static_cast<std::int8_t>(data[4]), data[5] & 1);
    SimpleMidiTimeSet(h, data[6] & 0x3F, (data[6] >> 6) + (data[7] & 3));
    const int grouping = (data[7] >> 2) & 3;
    for (std::size_t at = 8; at + 7 <= size; at += 7) {
        const DWORD message = data[at] | (data[at + 1] << 8) | (data[at + 2] << 16);
        const DWORD ms = data[at + 3] | (data[at + 4] << 8) | (data[at + 5] << 16)
            | (static_cast<DWORD>(data[at + 6]) << 24);
        SimpleMidiAppend(h, message, ms);
    }
    if (SimpleMidiMusicExists(h)) {
        SimpleMidiSynchroniseToBeat(h, grouping);
        if (void* doc = SimpleMidiSendForAnalysis(h, self, nullptr)) {
            fuzzsupport::AnalyseAndRead(doc);
        }
    }
    SimpleMidiDelete(&h);
    return 0;
}
