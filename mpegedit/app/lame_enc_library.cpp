/*
 * Binds four encoder functions to a library opened at run time, all or none, so a non-null init_
 * stands for the whole set.
 */
#include "mpegedit/app/lame_enc_library.h"

#include "mpegedit/app/codec_library_path.h"

namespace vantrim {

bool LameEncLibrary::Load()
{
    if (Loaded())
        return true;
    if (!library_.Load(CodecLibraryPath(kFileName)))
        return false;
    init_ = library_.Function<BeInitStreamFn>("beInitStream");
    encode_ = library_.Function<BeEncodeChunkFn>("beEncodeChunk");
    deinit_ = library_.Function<BeDeinitStreamFn>("beDeinitStream");
    close_ = library_.Function<BeCloseStreamFn>("beCloseStream");
    if (init_ == nullptr || encode_ == nullptr || deinit_ == nullptr || close_ == nullptr) {
        Unload();
        return false;
    }
    return true;
}

void LameEncLibrary::Unload()
{
    // The pointers lead into the library's code, so they are cleared before it is unloaded.
    init_ = nullptr;
    encode_ = nullptr;
    deinit_ = nullptr;
    close_ = nullptr;
    library_.Unload();
}

} // namespace vantrim
