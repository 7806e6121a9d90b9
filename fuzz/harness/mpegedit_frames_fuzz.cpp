// Vantrim's frame engine: an MPEG audio file opened (tags probed, stream
// measured) and saved whole, frame by frame, through the engine's public
// entry points.
#include "fuzz/harness/fuzz_support.h"
#include "mpegedit/audio_document.h"
#include "mpegedit/frame_saver.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzsupport::WriteInput(data, size, "input.mp3");
    mpegedit::AudioDocument document;
    if (document.AudioFileOpen(path)) {
        mpegedit::FrameSaver saver(document);
        if (saver.Begin(fuzzsupport::ScratchFolder() + "output.mp3", false) == mpegedit::SaveResult::Running) {
            saver.Finish();
        }
        document.FileClose();
    }
    return 0;
}
