// The by-name decoder library: loaded on first use, kept until the program ends.
#pragma once

#include "platform/codec/shims/mpglib.h"
#include "platform/dynlib/dynlib.h"

namespace vantrim {

class MpglibLibrary {
public:
    static constexpr const char* kFileName = "libmpglib.so";

    // Loads the library and looks up "_InitMP3", "_ExitMP3" and "_decodeMP3".
    // Returns true when all three were found; otherwise the library is
    // dropped again.
    bool Load();
    void Unload();
    bool Loaded() const { return init_ != nullptr; }

    InitMp3Fn Init() const { return init_; }
    ExitMp3Fn Exit() const { return exit_; }
    DecodeMp3Fn Decode() const { return decode_; }

private:
    DynamicLibrary library_;
    InitMp3Fn init_ = nullptr;
    ExitMp3Fn exit_ = nullptr;
    DecodeMp3Fn decode_ = nullptr;
};

} // namespace vantrim
