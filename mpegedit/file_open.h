// Opening a file by its extension: MPEG audio (".mp3", ".mp2", ".mus"), a
// project (".mpd") or a cue sheet (".cue"). The extension is compared in lower
// case; the stored name keeps its case.
#pragma once

#include <string>

namespace mpegedit {

class AudioDocument;

enum class FileKind { Unknown, Audio, Project, CueSheet };

// The kind of file `path` names by its extension (case-insensitive).
FileKind FileKindOf(const std::string& path);

// Opens document.FileName() by its kind: audio after a level-1 reset; a
// project or cue sheet becomes the project name, the open file is closed and
// the project read (which opens its audio file). Returns false for an unknown
// extension or when opening fails, with the reason in document.OpenError();
// the caller then shows "File:\t%s\nProject:\t%s" and the reason under
// "File open failed!".
bool OpenByExtension(AudioDocument& document);

} // namespace mpegedit
