// Cue sheets (".cue"): the audio file name and one track per cue region, its
// index time counted from the start of the file as mm:ss:hh (hundredths of a
// second, from the average bit rate).
//
//   FILE "<audio file>" WAVE
//     TRACK 01 AUDIO
//       INDEX 01 03:07:25
#pragma once

#include <cstdint>
#include <string>

namespace mpegedit {

class AudioDocument;

// The index time of a file offset: t = offset × 8 / average bit rate seconds,
// formatted "%.2d:%5.2f" of the whole minutes and the rest, with the last '.'
// made ':' and the last blank made '0' (187.25 s gives "03:07:25"). An average
// bit rate of 0 gives "00:00:00".
std::string CueTimeText(int32_t offset, float averageBitrate);

// Parses an index time "mm:ss:hh" (minutes up to the first ':', then seconds
// with the next ':' read as a decimal point) into seconds. Returns false when
// no minutes or seconds are found.
bool CueTimeParse(const std::string& text, float& seconds);

// Writes the document's cues (regions with start = end; cuts and gains are not
// stored) as a cue sheet. Returns false when the file could not be written or
// the audio file name holds a double quote or a line break; an existing file
// then stays as it was.
bool CueSheetWrite(const AudioDocument& document, const std::string& path);

// Reads a cue sheet: closes the open file (FileClose), opens the audio file of
// its FILE line and makes every "INDEX 01" time a cue at the frame found from
// that time. A cue that cannot be added ends the reading (the file still
// counts as opened). Returns false when the sheet cannot be opened or its
// audio file fails to open.
bool CueSheetRead(AudioDocument& document, const std::string& path);

} // namespace mpegedit
