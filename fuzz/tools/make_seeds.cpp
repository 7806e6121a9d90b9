// fuzz_make_seeds OUTDIR: writes the seeds that need the project's own code
// to make: score files of every version (13 to 25) from a small rich score,
// and small JPEG pictures through libjpeg. The files are committed under
// fuzz/corpus/score and fuzz/corpus/pictures; run again only to renew them.
#include "notation/document/tests/old_file_test_support.h"

#include <jpeglib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Creates the parent folder first, because an output stream does not make missing folders. An
// existing file of that name is replaced.
void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Compresses a computed pattern in memory, so the picture depends only on the arguments and on
// libjpeg.
std::vector<std::uint8_t> Jpeg(int width, int height, int components, bool progressive, int quality)
{
    jpeg_compress_struct cinfo {};
    jpeg_error_mgr jerr {};
    // The error handler has to be in place before jpeg_create_compress, which already reports its
    // own errors through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    // A null buffer with size 0 makes jpeg_mem_dest allocate the output, which then belongs to
    // this function.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults are derived from in_color_space, so that is set before. Quality and progression
    // come after, since this call would overwrite them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive) {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width * components));
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < width * components; ++x) {
            // Sample 7 of scanline 1 gives 7 * 37 + 59 = 318, which the mask cuts to 62.
            row[static_cast<std::size_t>(x)] = static_cast<unsigned char>((x * 37 + cinfo.next_scanline * 59) & 0xFF);
        }
        JSAMPROW rows[1] = { row.data() };
        // Advances next_scanline, which is what ends the loop.
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Flushes the remaining data and settles buffer and size, so the copy below must come after
    // it.
    jpeg_finish_compress(&cinfo);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    // jpeg_destroy_compress leaves the memory destination's buffer to its owner.
    std::free(buffer);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds OUTDIR (fuzz/corpus)\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    // Version 25 is written by FileOf, and 13 to 24 by OldVersionImage, each from a newly made
    // score.
    for (int version = 13; version <= 25; ++version) {
        auto score = scorefile::MakeRichScore(2);
        const scorefile::Bytes image
            = version == 25 ? scorefile::FileOf(*score) : scorefile::OldVersionImage(*score, version);
        Write(root / "score" / ("version-" + std::to_string(version) + ".sx"), image);
    }
    // None of the sizes is a multiple of 8, so the pictures have partly filled blocks at their
    // right and bottom edges.
    Write(root / "pictures" / "rgb.jpg", Jpeg(9, 7, 3, false, 50));
    Write(root / "pictures" / "gray.jpg", Jpeg(5, 5, 1, false, 30));
    Write(root / "pictures" / "progressive.jpg", Jpeg(17, 9, 3, true, 40));
    return 0;
}
