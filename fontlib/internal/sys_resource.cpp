#include "fontlib/internal/sys_resource.h"

namespace sxw32f {

const std::array<SysOrigin, 158> kSysOrigins = { {
    { 1, 2 }, { 3, 2 }, { 0, 2 }, { 0, 2 }, { 0, 2 }, { 0, 2 }, { 0, 2 }, { 0, 2 }, // 0
    { 0, 2 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 9 }, { 0, 9 }, { 0, 9 }, // 8
    { 0, 9 }, { 0, 3 }, { 0, 3 }, { 0, 1 }, { 0, 6 }, { 0, 3 }, { 0, 5 }, { 0, 5 }, // 16
    { 0, 5 }, { 1, 1 }, { 1, 1 }, { 0, 4 }, { 0, 6 }, { 0, 4 }, { 0, 2 }, { 5, 6 }, // 24
    { 0, 6 }, { -2, 13 }, { -2, 8 }, { -2, 12 }, { -2, 8 }, { 0, 3 }, { 0, 3 }, { 0, 3 }, // 32
    { 0, 3 }, { 0, 3 }, { 0, 3 }, { 0, 3 }, { 0, 3 }, { 0, 3 }, { 0, 3 }, { 0, 4 }, // 40
    { 0, 4 }, { 0, 4 }, { 0, 4 }, { 0, 4 }, { 0, 4 }, { 0, 4 }, { 0, 4 }, { 0, 4 }, // 48
    { 0, 4 }, { 1, 1 }, { 0, 0 }, { 0, 6 }, { 0, 1 }, { 1, 0 }, { 0, 3 }, { 2, 6 }, // 56
    { 2, 0 }, { 0, 4 }, { 0, 4 }, { 0, 4 }, { 0, 4 }, { 0, 4 }, { 0, 6 }, { 0, 6 }, // 64
    { 0, 6 }, { 0, 6 }, { 0, 6 }, { 0, 5 }, { 0, 5 }, { 0, 0 }, { 0, 0 }, { 0, 4 }, // 72
    { 0, 7 }, { 0, 4 }, { 0, 0 }, { 0, 5 }, { -2, 6 }, { 0, 0 }, { 0, 0 }, { 0, 5 }, // 80
    { 0, 5 }, { 0, 5 }, { 0, 1 }, { 0, 2 }, { 0, 1 }, { 0, 1 }, { 0, 4 }, { 0, 4 }, // 88
    { 0, 3 }, { 0, 3 }, { 0, 1 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 8 }, { 0, 8 }, // 96
    { 0, 6 }, { 0, 10 }, { 0, 6 }, { 0, 2 }, { 0, 5 }, { 0, 5 }, { 0, 8 }, { 0, 8 }, // 104
    { 0, 8 }, { 0, 8 }, { 0, 8 }, { 0, 8 }, { 0, 8 }, { 0, 8 }, { 0, 8 }, { 0, 8 }, // 112
    { 0, 8 }, { 0, 8 }, { 0, 8 }, { 0, 8 }, { 0, 8 }, { 0, 8 }, { 0, 8 }, { 0, 5 }, // 120
    { 0, 8 }, { 0, 8 }, { 0, 8 }, { 0, 5 }, { 0, 3 }, { 0, 8 }, { 0, 5 }, { 0, 8 }, // 128
    { 0, 8 }, { 0, 4 }, { 0, 7 }, { 0, 7 }, { 0, 7 }, { 0, 7 }, { 0, 1 }, { 0, 0 }, // 136
    { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 8 }, { 0, 8 }, { 0, 8 }, { 0, 8 }, { -2, 4 }, // 144
    { 0, 3 }, { 0, 2 }, { 0, 3 }, { 0, 8 }, { 0, 5 }, { -1, 3 }, // 152
} };

namespace {

void Put16(std::uint8_t* p, int v)
{
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

std::array<std::uint8_t, kSysResourceSize> Build()
{
    std::array<std::uint8_t, kSysResourceSize> bytes {};
    std::uint8_t* h = bytes.data();
    // offset: value (fields a reader computes itself from the 6 by 2 cell
    // keep the value the formula gives)
    Put16(h + 0, 0); // font id
    Put16(h + 2, 0); // face flag
    // 4..7: reserved, zero
    Put16(h + 8, 6); // cell width
    Put16(h + 10, 2); // cell height
    Put16(h + 12, 7); // vocal stave depth
    Put16(h + 14, 7); // chord stave depth
    Put16(h + 16, 1); // line thickness
    Put16(h + 18, 2); // beam thickness
    Put16(h + 20, 2); // beam gap
    Put16(h + 22, 3); // tick length
    Put16(h + 24, 1); // narrow beam thickness (not read)
    Put16(h + 26, 1); // narrow beam gap (not read)
    Put16(h + 28, 2); // short tick length (not read)
    Put16(h + 30, 1); // stem thickness
    Put16(h + 32, 2); // thick bar thickness
    Put16(h + 34, 1); // bar gap
    Put16(h + 36, 7); // standard tail length
    Put16(h + 38, 5); // reserved (not read)
    Put16(h + 40, 0); // first symbol
    Put16(h + 42, 157); // last symbol
    for (int i = 0; i < 158; ++i) {
        std::uint8_t* r = h + kSysHeaderSize + kSysRecordSize * i;
        Put16(r + 0, i); // symbol code (not read)
        Put16(r + 2, 100 + i); // bitmap resource id
        // 4..7: zero
        Put16(r + 8, kSysOrigins[i].x);
        Put16(r + 10, kSysOrigins[i].y);
        // 12..15: width and height, taken from the bitmap when it loads
    }
    return bytes;
}

} // namespace

std::span<const std::uint8_t> SysResource()
{
    static const std::array<std::uint8_t, kSysResourceSize> bytes = Build();
    return bytes;
}

} // namespace sxw32f
