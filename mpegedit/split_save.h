// Split saving: one new file per stretch of audio between two cuts or cues,
// named after a base name with a two-digit counter ("song01.mp3",
// "song02.mp3", ...). Gain regions inside a part are applied; a cue splits the
// audio like a cut but removes nothing. The extension is always ".mp3".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mpegedit/frame_saver.h"

namespace mpegedit {

class AudioDocument;

struct SplitPart {
    int32_t start = 0;
    int32_t end = 0;
    std::string path;
};

// The parts split saving writes for the document's regions, with their output
// names: the chosen name up to the last '.' of its file-name part, then "%.2d"
// of the counter and ".mp3". Empty stretches are left out and do not count.
std::vector<SplitPart> SplitPlan(const AudioDocument& document, const std::string& chosenName);

struct SplitSaveResult {
    SaveResult result = SaveResult::Ok;
    int filesWritten = 0; // "Saved %d files." counts these only
};

// Writes every part of SplitPlan. Refuses everything (SameAsSource) when any
// part's name is the open file itself; stops at the first part that cannot be
// created or written and reports it with the count of files really written.
// Afterwards the selection is cleared. One thread.
SplitSaveResult SaveSplit(AudioDocument& document, const std::string& chosenName);

} // namespace mpegedit
