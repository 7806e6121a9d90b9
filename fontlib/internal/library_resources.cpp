// The library's own resources, built into it from data/fonts/.
#include "fontlib/resource_module.h"

#include "fontlib/internal/embedded_data.h"
#include "fontlib/internal/sys_resource.h"
#include "fontlib/internal/system_bitmaps.h"
#include "platform/gdi/gdi_objects.h"

#include <cctype>
#include <string_view>

namespace {

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter because toupper is undefined for negative char values other than EOF.
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

class LibraryResources final : public ResourceModule {
public:
    // Parses once, without asking for the error text: a malformed line leaves just the bitmaps
    // read before it, and LoadBitmap returns false for the others.
    LibraryResources()
        : bitmaps_(sxw32f::ParseSystemBitmaps(
            std::string_view(reinterpret_cast<const char*>(sxw32f::embedded::kSystemBitmaps),
                sxw32f::embedded::kSystemBitmapsSize)))
    {
    }

    // The spans point at data that lives for the whole process, which FaceData relies on; an
    // unknown name or type gives an empty span.
    std::span<const std::uint8_t> FindResource(std::string_view name, std::string_view type) const override
    {
        using namespace sxw32f::embedded;
        if (SameName(type, "BINARY") && SameName(name, "SYMBOLFONT"))
            return { kRegularFace, kRegularFaceSize };
        if (SameName(type, "BINARY") && SameName(name, "SYMBOLFONTBOLD"))
            return { kBoldFace, kBoldFaceSize };
        if (SameName(type, "SXWFONTRESOURCE") && SameName(name, "SYS"))
            return sxw32f::SysResource();
        return {};
    }

    bool LoadBitmap(unsigned id, CBitmap& bitmap) const override
    {
        const auto it = bitmaps_.find(id);
        if (it == bitmaps_.end())
            return false;
        const sxw32f::MonoBitmapData& b = it->second;
        // One plane at one bit per pixel matches the rows from ParseSystemBitmaps, padded to 16
        // bits as CreateBitmap expects.
        return bitmap.CreateBitmap(b.width, b.height, 1, 1, b.rows.data());
    }

private:
    std::map<unsigned, sxw32f::MonoBitmapData> bitmaps_;
};

} // namespace

const ResourceModule& ResourceModule::Library()
{
    // Built on the first call, so the first lookup, even one for a TrueType face, also parses the
    // bitmaps.
    static const LibraryResources library;
    return library;
}
