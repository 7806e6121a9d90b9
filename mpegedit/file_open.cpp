/*
 * Picks how to open the document's current file from its extension and runs the matching reader.
 * Audio takes its own path and returns at once; projects and cue sheets share the handling of the
 * result and the fallback reason at the end.
 */
#include "mpegedit/file_open.h"

#include "mpegedit/audio_document.h"
#include "mpegedit/cue_sheet.h"
#include "mpegedit/internal/posix_file.h"
#include "mpegedit/project_file.h"

namespace mpegedit {

FileKind FileKindOf(const std::string& path)
{
    const std::string ext = internal::LowerExtension(path);
    if (ext == ".mp3" || ext == ".mp2" || ext == ".mus")
        return FileKind::Audio;
    if (ext == ".mpd")
        return FileKind::Project;
    if (ext == ".cue")
        return FileKind::CueSheet;
    return FileKind::Unknown;
}

bool OpenByExtension(AudioDocument& document)
{
    // A copy, so the name stays the same through the reset or close below.
    const std::string name = document.FileName();
    document.SetOpenError("");
    bool opened = false;
    switch (FileKindOf(name)) {
    case FileKind::Audio:
        document.DocumentReset(1);
        return document.AudioFileOpen();
    case FileKind::Project:
        document.SetProjectName(name);
        document.FileClose();
        opened = ProjectRead(document, name);
        break;
    case FileKind::CueSheet:
        document.SetProjectName(name);
        // CueSheetRead closes the file only once the sheet has opened; closing here also covers a
        // sheet that cannot be opened.
        document.FileClose();
        opened = CueSheetRead(document, name);
        break;
    case FileKind::Unknown:
        document.SetOpenError("Vantrim opens .mp3, .mp2 and .mus audio files, .mpd projects and .cue sheets.");
        return false;
    }
    // A project whose audio file failed says why that file failed.
    if (!opened && document.OpenError().empty())
        document.SetOpenError("It cannot be read as a project or cue sheet, or it names no audio file.");
    return opened;
}

} // namespace mpegedit
