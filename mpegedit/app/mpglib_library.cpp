/*
 * Resolves the three decoder entry points as one set: either all of them are kept, or Unload drops
 * them together with the library.
 */
#include "mpegedit/app/mpglib_library.h"

#include "mpegedit/app/codec_library_path.h"

namespace vantrim {

bool MpglibLibrary::Load()
{
    if (Loaded())
        return true;
    if (!library_.Load(CodecLibraryPath(kFileName)))
        return false;
    init_ = library_.Function<InitMp3Fn>("_InitMP3");
    exit_ = library_.Function<ExitMp3Fn>("_ExitMP3");
    decode_ = library_.Function<DecodeMp3Fn>("_decodeMP3");
    if (init_ == nullptr || exit_ == nullptr || decode_ == nullptr) {
        Unload();
        return false;
    }
    return true;
}

void MpglibLibrary::Unload()
{
    // The pointers lead into the library, so they are cleared before it goes; Loaded() then
    // reports false.
    init_ = nullptr;
    exit_ = nullptr;
    decode_ = nullptr;
    library_.Unload();
}

} // namespace vantrim
