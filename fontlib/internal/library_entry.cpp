// The library's start-up: when the shared library is loaded it fills its
// string table (the face name and the old installed file name), as the
// library entry of the old platform did on process attach. Nothing needs to
// happen at unload: the registered faces belong to the process.
#include "fontlib/music_font_table.h"

namespace {
[[maybe_unused]] const bool g_started = (SxwfStartLibrary(), true);
} // namespace
