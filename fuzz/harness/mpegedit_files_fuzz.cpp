// Vantrim's own files: the input read as a project file (".mpd"), a cue sheet
// (".cue") through the open-by-extension entry the File Open command uses,
// and as the settings file. A small valid MPEG file "a.mp3" lies in the
// working folder during each run, so projects that name it get past opening their audio.
#include "fuzz/harness/fuzz_support.h"
#include "mpegedit/audio_document.h"
#include "mpegedit/file_open.h"
#include "mpegedit/vantrim_settings.h"

#include <cstdint>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

// Twenty silent MPEG-1 Layer III frames, 128 kbit/s at 44.1 kHz.
void WriteSmallMp3(const std::string& path)
{
    std::vector<std::uint8_t> frame(417, 0);
    frame[0] = 0xFF;
    frame[1] = 0xFB;
    frame[2] = 0x90;
    frame[3] = 0x64;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        for (int i = 0; i < 20; ++i) {
            std::fwrite(frame.data(), 1, frame.size(), f);
        }
        std::fclose(f);
    }
}

// Runs in the scratch folder while it lives (the readers open the audio file
// a project names relative to the working folder), then goes back.
class InScratch {
public:
    InScratch()
    {
        if (::getcwd(previous_, sizeof previous_) == nullptr) {
            previous_[0] = 0;
        }
        entered_ = ::chdir(fuzzsupport::ScratchFolder().c_str()) == 0;
    }
    ~InScratch()
    {
        if (entered_ && previous_[0] != 0 && ::chdir(previous_) != 0) {
            previous_[0] = 0;
        }
    }

private:
    char previous_[4096];
    bool entered_ = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool audioWritten = (WriteSmallMp3(fuzzsupport::ScratchFolder() + "a.mp3"), true);
    (void)audioWritten;
    InScratch here;
    for (const char* name : { "input.mpd", "input.cue" }) {
        mpegedit::AudioDocument document;
        document.SetFileName(fuzzsupport::WriteInput(data, size, name));
        mpegedit::OpenByExtension(document);
        document.FileClose();
    }
    mpegedit::VantrimSettings settings;
    settings.Read(fuzzsupport::WriteInput(data, size, "vantrim.ini"));
    return 0;
}
