// Project files (".mpd"): the audio file name and the edit regions as
// key=value text lines, and the older form (the file name, then pairs of lines
// with the start and end of each cut).
//
//   filename=<audio file>
//   cut_beg=<start>  cut_end=<end>  cut_gainbeg=<gain>  cut_gainend=<gain>  cut_type=<kind>
//   (the five region lines repeat for each region, in list order)
#pragma once

#include <string>

namespace mpegedit {

class AudioDocument;

// Writes the project `path`: a cue sheet when its extension is ".cue" (any
// case), otherwise a project file. Returns false when the file could not be
// written, or when the audio file name holds a line break (it could not be
// read back); an existing file then stays as it was.
bool ProjectWrite(const AudioDocument& document, const std::string& path);

// Reads the project `path` into the document: closes the open file (FileClose), opens the
// audio file named by the "filename" line and takes the regions as stored (no
// merge rules; at most 50, further records are ignored). A file without a
// "filename" line is read again in the older form. Returns false when the
// project cannot be opened or its audio file fails to open.
bool ProjectRead(AudioDocument& document, const std::string& path);

// Reads the older form: the first line is the audio file name, then pairs of
// lines hold the start and end of each cut (gains 0). Returns false when the
// project cannot be opened or its audio file fails to open.
bool ProjectReadOld(AudioDocument& document, const std::string& path);

} // namespace mpegedit
