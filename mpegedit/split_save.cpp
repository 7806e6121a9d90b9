/*
 * Turns the stretches between cuts into numbered MP3 files. SplitPlan only works out ranges and
 * names and touches no file; SaveSplit compares the planned names with the open file, then runs
 * one FrameSaver for each part in turn. The plan walks the regions in list order and steps over
 * those that are not cuts.
 */
#include "mpegedit/split_save.h"

#include <cstdio>

#include "mpegedit/audio_document.h"

namespace mpegedit {

namespace {

// A dot before the last slash belongs to a folder: "/a.b/song" stays whole, while "/a.b/song.mp3"
// becomes "/a.b/song".
std::string SplitBase(const std::string& chosenName)
{
    const size_t slash = chosenName.find_last_of('/');
    const size_t dot = chosenName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return chosenName;
    return chosenName.substr(0, dot);
}

} // namespace

std::vector<SplitPart> SplitPlan(const AudioDocument& document, const std::string& chosenName)
{
    std::vector<SplitPart> parts;
    const std::string base = SplitBase(chosenName);
    const auto regions = document.Edits().Regions();
    const int count = static_cast<int>(regions.size());
    const int32_t audioEnd = document.AudioEnd();

    int32_t partStart = document.FirstFrame();
    int walk = 0;
    // A cut that begins at or before the first frame leaves nothing in front of it, so the first
    // part starts at its end.
    if (count > 0 && regions[0].IsCut() && regions[0].start <= document.FirstFrame()) {
        partStart = regions[0].end;
        walk = 1;
    }
    int counter = 0;
    // Each part runs from the end of one cut to the start of the next. With audio 0 to 1000, a cut
    // 200-300 and a cue at 600, the parts are 0-200, 300-600 and 600-1000.
    for (;;) {
        int cut = walk;
        while (cut < count && !regions[static_cast<size_t>(cut)].IsCut())
            ++cut;
        int32_t partEnd;
        if (cut < count) {
            partEnd = regions[static_cast<size_t>(cut)].start;
        } else {
            partEnd = audioEnd;
            const EditRegion& last = regions.empty() ? EditRegion {} : regions.back();
            // With a last cut of 900-1000 and audio ending at 1000, partStart is already 1000 and
            // partEnd becomes 900, so the test below adds no part.
            if (count > 0 && last.IsCut() && last.end >= audioEnd)
                partEnd = last.start;
        }
        if (partStart < partEnd) {
            ++counter;
            char number[16];
            std::snprintf(number, sizeof number, "%.2d", counter);
            parts.push_back(SplitPart { partStart, partEnd, base + number + ".mp3" });
        }
        if (cut >= count)
            break;
        partStart = regions[static_cast<size_t>(cut)].end;
        walk = cut + 1;
    }
    return parts;
}

SplitSaveResult SaveSplit(AudioDocument& document, const std::string& chosenName)
{
    SplitSaveResult outcome;
    if (!document.IsOpen() || !document.Header().IsValid()) {
        outcome.result = SaveResult::NoFile;
        return outcome;
    }
    const std::vector<SplitPart> parts = SplitPlan(document, chosenName);
    for (const SplitPart& part : parts) {
        // All names are compared before the first write; otherwise a clash on a later part would
        // leave earlier files on disk.
        if (document.IsSameFile(part.path)) {
            outcome.result = SaveResult::SameAsSource;
            return outcome;
        }
    }
    for (const SplitPart& part : parts) {
        FrameSaver saver(document);
        SaveResult result = saver.BeginRange(part.path, part.start, part.end);
        if (result == SaveResult::Running)
            result = saver.Finish();
        if (result != SaveResult::Ok) {
            outcome.result = result;
            break;
        }
        ++outcome.filesWritten;
    }
    document.Edits().SelectionClear();
    return outcome;
}

} // namespace mpegedit
