// ResourceModule: where the library finds its resources (the embedded
// TrueType faces, the "SYS" metrics of the bitmap font and the bitmaps 100 to
// 257), found by name and type as the old resource calls found them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

class CBitmap;

class ResourceModule {
public:
    virtual ~ResourceModule() = default;
    // The bytes of resource `name` of `type` (names and types compare
    // case-insensitively); empty when there is none. The bytes live as long
    // as the module.
    virtual std::span<const std::uint8_t> FindResource(
        std::string_view name, std::string_view type) const = 0;
    // Makes `bitmap` the monochrome bitmap resource `id` (ink black, paper
    // white); false, leaving `bitmap` as it was, when there is none.
    virtual bool LoadBitmap(unsigned id, CBitmap& bitmap) const = 0;

    // The library's own resources: "SYMBOLFONT" and "SYMBOLFONTBOLD" of type
    // "BINARY" (the regular and bold TrueType faces), "SYS" of type
    // "SXWFONTRESOURCE" and the bitmaps 100 to 257. Thread-safe.
    static const ResourceModule& Library();
};
