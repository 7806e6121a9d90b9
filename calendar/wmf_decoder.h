// Windows metafiles (.wmf, with or without the placeable header) drawn into
// a picture through libwmf.
#pragma once

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace lumidia {

// The longer side, in pixels, of the picture a metafile is drawn into (the
// drawing's shape kept): enough for the large page frame printed at 300 dpi.
inline constexpr int kMetafilePictureSide = 2048;

// Draws a metafile held in memory: the picture spans what the metafile
// draws. Returns false with a message in error (Portuguese, for the user)
// for data that is no metafile, is damaged, draws nothing or cannot be
// drawn; image is then null.
bool DecodeWmf(std::span<const uint8_t> data, QImage& image, std::string& error);

// Reads the file (at most 64 MiB) and draws it; false with a message when it
// cannot be read or drawn.
bool DecodeWmfFile(const std::filesystem::path& path, QImage& image, std::string& error);

} // namespace lumidia
