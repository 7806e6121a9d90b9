/*
 * Saves and loads the document's audio file name and edit regions as text. ProjectWrite builds the
 * whole text in memory and hands it to WriteFileSafely in one call. ProjectRead goes line by line
 * and fills one region, which it stores when the cut_type line arrives. A file without a filename
 * line goes on to ProjectReadOld, which opens the same path again from the top.
 */
#include "mpegedit/project_file.h"

#include <cstdio>

#include "platform/core/safe_file.h"
#include "mpegedit/audio_document.h"
#include "mpegedit/cue_sheet.h"
#include "mpegedit/internal/posix_file.h"

namespace mpegedit {

namespace {

constexpr size_t kMaxProjectLine = 4096;

// Owns the handle for one read, so the early returns in the readers close it too. Copying is
// deleted because two owners would close the same handle twice.
class TextFile {
public:
    explicit TextFile(const std::string& path)
        : file_(internal::OpenRegularTextFile(path))
    {
    }
    ~TextFile()
    {
        if (file_ != nullptr)
            std::fclose(file_);
    }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    bool IsOpen() const { return file_ != nullptr; }
    bool Line(std::string& line) { return internal::ReadLine(file_, line, kMaxProjectLine); }

private:
    std::FILE* file_;
};

} // namespace

bool ProjectWrite(const AudioDocument& document, const std::string& path)
{
    if (internal::LowerExtension(path) == ".cue")
        return CueSheetWrite(document, path);
    if (document.FileName().find_first_of("\r\n") != std::string::npos)
        return false;
    std::string text = "filename=" + document.FileName() + "\n";
    for (const EditRegion& region : document.Edits().Regions()) {
        text += "cut_beg=" + std::to_string(region.start) + "\n";
        text += "cut_end=" + std::to_string(region.end) + "\n";
        text += "cut_gainbeg=" + std::to_string(region.gainStart) + "\n";
        text += "cut_gainend=" + std::to_string(region.gainEnd) + "\n";
        // The kind goes last because ProjectRead stores the region on this line; a field written
        // after it would land in the next region.
        text += "cut_type=" + std::to_string(region.kind) + "\n";
    }
    return WriteFileSafely(path, text);
}

bool ProjectRead(AudioDocument& document, const std::string& path)
{
    TextFile file(path);
    // Tested before FileClose, so a project that cannot be opened leaves the document as it was.
    if (!file.IsOpen())
        return false;
    document.FileClose();
    bool nameRead = false;
    const EditRegion empty { kRegionCut, 0, 0, 0, 0 };
    EditRegion region = empty;
    std::string line;
    while (file.Line(line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "filename") {
            nameRead = true;
            if (!document.AudioFileOpen(value))
                return false;
            continue;
        }
        int32_t number = 0;
        // A value that does not parse counts as 0 and the read goes on.
        if (!internal::ParseInt(value, number))
            number = 0;
        if (key == "cut_beg") {
            region.start = number;
        } else if (key == "cut_end") {
            region.end = number;
        } else if (key == "cut_gainbeg") {
            region.gainStart = number;
        } else if (key == "cut_gainend") {
            region.gainEnd = number;
        } else if (key == "cut_type") {
            // Any number other than kRegionGain is taken as a cut. The reset to empty below keeps
            // a field missing from the next record at 0 instead of repeating this one's value.
            region.kind = number == kRegionGain ? kRegionGain : kRegionCut;
            document.Edits().RegionAppendStored(region);
            region = empty;
        }
    }
    if (!nameRead)
        return ProjectReadOld(document, path);
    return document.IsOpen();
}

bool ProjectReadOld(AudioDocument& document, const std::string& path)
{
    TextFile file(path);
    if (!file.IsOpen())
        return false;
    document.FileClose();
    std::string line;
    if (!file.Line(line) || !document.AudioFileOpen(line))
        return false;
    std::string endLine;
    // Both lines of a pair are needed: a last start line without an end line is dropped.
    while (file.Line(line) && file.Line(endLine)) {
        EditRegion cut;
        if (!internal::ParseInt(line, cut.start))
            cut.start = 0;
        if (!internal::ParseInt(endLine, cut.end))
            cut.end = 0;
        // A refused region ends the loop, but the regions taken so far stay and the read still
        // succeeds.
        if (!document.Edits().RegionAppendStored(cut))
            break;
    }
    return true;
}

} // namespace mpegedit
