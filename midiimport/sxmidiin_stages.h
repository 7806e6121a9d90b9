// The diagnostic exports of sxmidiin.so that the host does not use: single
// analysis stages, the text listing, the rhythm statistics and the item
// browser. Function types for dlsym; see the module's README for what each
// does. A null (or closed) handle gives the neutral value.
#pragma once

#include "midiimport/sxmidiin.h"

#include <cstdint>

extern "C" {
using SxMidiStageFn = void (*)(SXIMPORTDOC); // Reread, TrackLengthsEqualise, QuantiseStrands, FiducialEvents*
using SxMidiCountStageFn
    = int (*)(SXIMPORTDOC); // DuplicateTracksRemove, KillBaddies, ProprietaryOnOffsInsert, Annotate
using SxMidiQuantiseFirstStepFn = std::uint8_t (*)(SXIMPORTDOC);
using SxMidiQuantiseFixDelayFn = std::int32_t (*)(SXIMPORTDOC);
using SxMidiTestFn = bool (*)(
    SXIMPORTDOC); // FiducialEventsArePresent, BarlinesInsert, TextLineSetFirst/Next, StatisticsShow
using SxMidiImportListShowFn = void (*)(SXIMPORTDOC, void* parentWidget);
using SxMidiStatisticsComputeFn = bool (*)(SXIMPORTDOC, std::int32_t* record29);
using SxMidiTextLineTextChunkFn = const char* (*)(SXIMPORTDOC, std::uint16_t column);
using SxMidiTextLineTypeFn = std::int16_t (*)(SXIMPORTDOC);
using SxMidiTextLineCountFn = std::uint16_t (*)(SXIMPORTDOC);
}
