// The files built into the library (see fontlib/CMakeLists.txt): the
// regular and bold TrueType faces and the text form of the system font's
// bitmaps, all from data/fonts/.
#pragma once

#include <cstddef>

namespace sxw32f::embedded {
extern const unsigned char kRegularFace[];
extern const std::size_t kRegularFaceSize;
extern const unsigned char kBoldFace[];
extern const std::size_t kBoldFaceSize;
extern const unsigned char kSystemBitmaps[];
extern const std::size_t kSystemBitmapsSize;
} // namespace sxw32f::embedded
