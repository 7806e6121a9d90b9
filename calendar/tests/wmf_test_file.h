// Small Windows metafiles written by the tests: a placeable metafile of a
// 1000 x 500 unit window on a 1-inch-per-1000-units page, its left half a
// solid blue rectangle and its right half a solid red one (no outlines).
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace lumidia::wmftest {

inline std::vector<uint8_t> BlueAndRedHalvesWmf()
{
    std::vector<uint8_t> out;
    const auto word = [&out](int v) {
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    };
    const auto dword = [&](uint32_t v) {
        word(static_cast<int>(v & 0xFFFF));
        word(static_cast<int>(v >> 16));
    };
    // The placeable header: key, handle, bounds, units per inch, reserved,
    // checksum (the XOR of the ten words before it).
    const std::vector<int> placeable = { 0xCDD7, 0x9AC6, 0, 0, 0, 1000, 500, 1000, 0, 0 };
    int checksum = 0;
    for (int w : placeable) {
        word(w);
        checksum ^= w;
    }
    word(checksum);
    // Records: (size in words, function, parameters).
    struct Record {
        int function;
        std::vector<int> params;
    };
    const std::vector<Record> records = {
        { 0x020B, { 0, 0 } }, // SetWindowOrg y, x
        { 0x020C, { 500, 1000 } }, // SetWindowExt cy, cx
        { 0x02FC, { 0, 0x0000, 0x00FF, 0 } }, // CreateBrushIndirect solid, blue (COLORREF 0xFF0000), hatch
        { 0x012D, { 0 } }, // SelectObject 0 (the blue brush)
        { 0x02FA, { 5, 0, 0, 0, 0 } }, // CreatePenIndirect PS_NULL, width (x, y), colour
        { 0x012D, { 1 } }, // SelectObject 1 (the pen)
        { 0x041B, { 500, 500, 0, 0 } }, // Rectangle bottom, right, top, left
        { 0x02FC, { 0, 0x00FF, 0x0000, 0 } }, // CreateBrushIndirect solid, red (COLORREF 0x0000FF)
        { 0x012D, { 2 } }, // SelectObject 2 (the red brush)
        { 0x041B, { 500, 1000, 0, 500 } }, { 0x0000, {} }, // EOF
    };
    std::size_t words = 9;
    std::size_t largest = 0;
    for (const Record& r : records) {
        words += 3 + r.params.size();
        largest = std::max(largest, 3 + r.params.size());
    }
    // The standard header: memory type, header words, version, file size in
    // words, objects, largest record, no parameters.
    word(1);
    word(9);
    word(0x0300);
    dword(static_cast<uint32_t>(words));
    word(3);
    dword(static_cast<uint32_t>(largest));
    word(0);
    for (const Record& r : records) {
        dword(static_cast<uint32_t>(3 + r.params.size()));
        word(r.function);
        for (int p : r.params)
            word(p);
    }
    return out;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace lumidia::wmftest
