// The by-name encoder library: loaded on first use, kept until the program ends.
#pragma once

#include "platform/codec/shims/lame_enc.h"
#include "platform/dynlib/dynlib.h"

namespace vantrim {

class LameEncLibrary {
public:
    static constexpr const char* kFileName = "liblame_enc.so";

    // Loads the library and looks up "beInitStream", "beEncodeChunk",
    // "beDeinitStream" and "beCloseStream". Returns true when all four were
    // found; otherwise the library is dropped again.
    bool Load();
    void Unload();
    bool Loaded() const { return init_ != nullptr; }

    BeInitStreamFn InitStream() const { return init_; }
    BeEncodeChunkFn EncodeChunk() const { return encode_; }
    BeDeinitStreamFn DeinitStream() const { return deinit_; }
    BeCloseStreamFn CloseStream() const { return close_; }

private:
    DynamicLibrary library_;
    BeInitStreamFn init_ = nullptr;
    BeEncodeChunkFn encode_ = nullptr;
    BeDeinitStreamFn deinit_ = nullptr;
    BeCloseStreamFn close_ = nullptr;
};

} // namespace vantrim
