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
    const std::string name = document.FileName();
    switch (FileKindOf(name)) {
    case FileKind::Audio:
        document.DocumentReset(1);
        return document.AudioFileOpen();
    case FileKind::Project:
        document.SetProjectName(name);
        document.FileClose();
        return ProjectRead(document, name);
    case FileKind::CueSheet:
        document.SetProjectName(name);
        document.FileClose();
        return CueSheetRead(document, name);
    case FileKind::Unknown:
        break;
    }
    return false;
}

} // namespace mpegedit
