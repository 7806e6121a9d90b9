// Helpers shared by the font library's tests.
#pragma once

#include "fontlib/msfont_std.h"
#include "fontlib/msfont_system.h"
#include "fontlib/resource_module.h"
#include "fontlib/sxw_font_api.h"
#include "platform/gdi/recording_dc.h"

#include <map>
#include <string>
#include <vector>

namespace fonttest {

// A TrueType family spec of size (cell height) `size` with the cue ratio 3/4.
MUSICFONTFAMILYSPEC TrueTypeSpec(int size, int widthScale = 0);

// Keeps the bitmap system font loaded (and the embedded face registered)
// while it lives.
class SystemFontScope {
public:
    SystemFontScope();
    ~SystemFontScope();
    SystemFontScope(const SystemFontScope&) = delete;
    SystemFontScope& operator=(const SystemFontScope&) = delete;
};

// A resource module made of byte blobs and bitmaps the test gives.
class FakeModule final : public ResourceModule {
public:
    std::map<std::string, std::vector<std::uint8_t>> resources; // key "NAME/TYPE", upper case
    std::map<unsigned, std::pair<int, int>> bitmaps; // id -> blank bitmap size

    std::span<const std::uint8_t> FindResource(std::string_view name, std::string_view type) const override;
    bool LoadBitmap(unsigned id, CBitmap& bitmap) const override;
};

} // namespace fonttest
