/*
 * Writes a 1-bit bitmap header byte by byte, creates a matching pixel section when built with a
 * device context, and joins the two into one block. Both constructors make the header, but packing
 * also needs the section's bits.
 */
#include "notation/render/mono_dib_section.h"

#include <cstring>

namespace {
void Put32(std::uint8_t* at, std::uint32_t v)
{
    at[0] = static_cast<std::uint8_t>(v & 0xFF);
    at[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    at[2] = static_cast<std::uint8_t>((v >> 16) & 0xFF);
    at[3] = static_cast<std::uint8_t>((v >> 24) & 0xFF);
}

void Put16(std::uint8_t* at, std::uint16_t v)
{
    at[0] = static_cast<std::uint8_t>(v & 0xFF);
    at[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

int RoundedWidth(int width)
{
    // Widths 1 to 32 give 32 and 33 gives 64, so a row at 1 bit per pixel fills whole 32-bit
    // words.
    return (width + 31) / 32 * 32;
}
} // namespace

MonoDibSection::MonoDibSection(int width, int height)
    : width_(width)
    , height_(height)
{
    BuildHeader();
}

MonoDibSection::MonoDibSection(const CDC& /*dc*/, int width, int height)
    : MonoDibSection(width, height)
{
    // The rounded width must fit too: 32736 passes, while 32737 rounds to 32768 and gets no
    // bitmap.
    if (width >= 1 && height >= 1 && RoundedWidth(width) <= 32767 && height <= 32767)
        bitmap_.CreateDibSection(RoundedWidth(width), height, 1);
}

void MonoDibSection::BuildHeader()
{
    std::uint8_t* h = header_.data();
    Put32(h + 0, 40);
    Put32(h + 4, static_cast<std::uint32_t>(RoundedWidth(width_)));
    // A positive height marks the rows as stored bottom row first.
    Put32(h + 8, static_cast<std::uint32_t>(height_));
    Put16(h + 12, 1);
    Put16(h + 14, 1);
    Put32(h + 16, 0); // BI_RGB
    Put32(h + 20, 0);
    Put32(h + 24, 0);
    Put32(h + 28, 0);
    Put32(h + 32, 2);
    Put32(h + 36, 2);
    // Colour table: black, then white.
    Put32(h + 40, 0x00000000);
    Put32(h + 44, 0x00FFFFFF);
}

std::vector<std::uint8_t> MonoDibSection::PackForClipboard() const
{
    BITMAP info;
    if (!bitmap_.GetBitmap(&info) || info.bmBits == nullptr)
        return {};
    const std::size_t pixels
        = static_cast<std::size_t>(info.bmWidthBytes) * static_cast<std::size_t>(info.bmHeight);
    std::vector<std::uint8_t> packed(kHeaderSize + pixels);
    std::memcpy(packed.data(), header_.data(), kHeaderSize);
    std::memcpy(packed.data() + kHeaderSize, info.bmBits, pixels);
    return packed;
}
