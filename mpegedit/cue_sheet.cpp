/*
 * Turns cue regions into a text cue sheet and back. Writing walks the edit regions, keeps those of
 * zero length and converts each file offset to a time through the average bit rate. Reading closes
 * the document, opens the audio file of the first FILE line, and converts each index time back to
 * an offset that becomes a new region. The FILE line must come before the index lines, since the
 * conversion needs the open file's bit rate.
 */
#include "mpegedit/cue_sheet.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/safe_file.h"
#include "mpegedit/audio_document.h"
#include "mpegedit/internal/posix_file.h"

namespace mpegedit {

namespace {
constexpr size_t kMaxLine = 4096;
} // namespace

std::string CueTimeText(int32_t offset, float averageBitrate)
{
    float t = averageBitrate > 0.0f ? static_cast<float>(offset) * 8.0f / averageBitrate : 0.0f;
    // The negated test also catches NaN, and the upper bound keeps the minute count within int.
    if (!(t >= 0.0f) || t > 1.0e7f)
        t = 0.0f;
    const int minutes = static_cast<int>(t / 60.0f);
    char text[64];
    std::snprintf(text, sizeof text, "%.2d:%5.2f", minutes,
        static_cast<double>(t - 60.0f * static_cast<float>(minutes)));
    std::string result = text;
    const size_t dot = result.find_last_of('.');
    if (dot != std::string::npos)
        result[dot] = ':';
    // A width of 5 pads seconds below 10 with one blank: 187.25 s is first "03: 7.25", then "03:
    // 7:25", then "03:07:25".
    const size_t blank = result.find_last_of(' ');
    if (blank != std::string::npos)
        result[blank] = '0';
    return result;
}

bool CueTimeParse(const std::string& text, float& seconds)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    int32_t minutes = 0;
    if (!internal::ParseInt(text.substr(0, colon), minutes))
        return false;
    std::string rest = text.substr(colon + 1);
    // strtof would stop at a second colon and lose the hundredths; written as "07.25" the text
    // reads as 7.25.
    const size_t second = rest.find(':');
    if (second != std::string::npos)
        rest[second] = '.';
    char* end = nullptr;
    const float value = std::strtof(rest.c_str(), &end);
    // strtof also accepts words such as "inf" and "nan", hence the test for a finite value.
    if (end == rest.c_str() || !std::isfinite(value))
        return false;
    seconds = static_cast<float>(minutes) * 60.0f + value;
    return true;
}

bool CueSheetWrite(const AudioDocument& document, const std::string& path)
{
    if (document.FileName().find_first_of("\"\r\n") != std::string::npos)
        return false;
    std::string text = "FILE \"" + document.FileName() + "\" WAVE\n";
    int track = 0;
    for (const EditRegion& region : document.Edits().Regions()) {
        if (region.start != region.end)
            continue;
        ++track;
        char line[96];
        std::snprintf(line, sizeof line, "  TRACK %.2d AUDIO\n", track);
        text += line;
        text += "    INDEX 01 " + CueTimeText(region.start, document.AverageBitrate()) + "\n";
    }
    return WriteFileSafely(path, text);
}

bool CueSheetRead(AudioDocument& document, const std::string& path)
{
    // Opened before FileClose, so a sheet that cannot be opened leaves the document as it was.
    std::FILE* file = internal::OpenRegularTextFile(path);
    if (file == nullptr)
        return false;
    document.FileClose();
    bool ok = true;
    std::string line;
    while (internal::ReadLine(file, line, kMaxLine)) {
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        const std::string text = line.substr(first);
        if (text.size() <= 5)
            continue;
        if (text.rfind("FILE", 0) == 0 && !document.IsOpen()) {
            const size_t open = text.find('"');
            const size_t close = text.find_last_of('"');
            const std::string name = (open != std::string::npos && close > open)
                ? text.substr(open + 1, close - open - 1)
                : std::string();
            if (!document.AudioFileOpen(name)) {
                ok = false;
                break;
            }
        } else if (text.rfind("INDEX 01", 0) == 0 && document.IsOpen()) {
            float seconds = 0.0f;
            if (text.size() <= 9 || !CueTimeParse(text.substr(9), seconds))
                continue;
            // The inverse of CueTimeText; the range is checked in double, before the cast to
            // int32_t.
            const double wanted = static_cast<double>(seconds) * document.AverageBitrate() / 8.0;
            if (!(wanted >= 0.0) || wanted >= document.AudioEnd())
                continue;
            // Clearing also resets kind and gains, which SelectionSet leaves alone; a leftover
            // gain kind would make the region no cue.
            document.Edits().SelectionClear();
            const int32_t offset = document.FrameSyncFind(static_cast<int32_t>(wanted));
            if (offset >= 0 && offset < document.AudioEnd()) {
                document.Edits().SelectionSet(offset, offset);
                if (!document.Edits().RegionAdd())
                    break;
            }
        }
    }
    std::fclose(file);
    return ok && document.IsOpen();
}

} // namespace mpegedit
