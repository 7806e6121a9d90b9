#include "calendar/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <jpeglib.h>

using namespace lumidia;

namespace {

const std::string kData = SX_SOURCE_DIR "/calendar/tests/data/";

std::vector<uint8_t> ReadFixture(const std::string& name)
{
    std::ifstream in(kData + name, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

void ExpectPixel(const RgbImage& image, int x, int y, int r, int g, int b)
{
    const size_t i
        = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 3u;
    EXPECT_NEAR(image.pixels[i], r, 6) << x << "," << y;
    EXPECT_NEAR(image.pixels[i + 1], g, 6) << x << "," << y;
    EXPECT_NEAR(image.pixels[i + 2], b, 6) << x << "," << y;
}

// A JPEG of w x h pixels, red on the left half and blue on the right, made
// with libjpeg: baseline or progressive.
std::vector<uint8_t> MakeJpeg(int w, int h, bool progressive)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3u);
    for (int x = 0; x < w; ++x) {
        row[static_cast<size_t>(x) * 3u] = x < w / 2 ? 255 : 0;
        row[static_cast<size_t>(x) * 3u + 2] = x < w / 2 ? 0 : 255;
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

// The picture with the frame header (baseline 0xC0 or progressive 0xC2)
// declaring w x h pixels.
std::vector<uint8_t> Declaring(std::vector<uint8_t> bytes, int w, int h)
{
    for (size_t i = 0; i + 8 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
            bytes[i + 5] = static_cast<uint8_t>(h >> 8);
            bytes[i + 6] = static_cast<uint8_t>(h & 0xFF);
            bytes[i + 7] = static_cast<uint8_t>(w >> 8);
            bytes[i + 8] = static_cast<uint8_t>(w & 0xFF);
            return bytes;
        }
    }
    ADD_FAILURE() << "no frame header";
    return bytes;
}

} // namespace

TEST(JpegDecoderTests, DecodesTheColourFixtureToItsSizeAndPixels)
{
    RgbImage image;
    std::string error;
    ASSERT_TRUE(DecodeJpegFile(kData + "two_halves.jpg", image, error)) << error;

    ASSERT_EQ(image.width, 16);
    ASSERT_EQ(image.height, 8);
    ASSERT_EQ(image.pixels.size(), 16u * 8u * 3u);
    ExpectPixel(image, 0, 0, 255, 0, 0);
    ExpectPixel(image, 6, 7, 255, 0, 0);
    ExpectPixel(image, 9, 0, 0, 0, 255);
    ExpectPixel(image, 15, 7, 0, 0, 255);
}

TEST(JpegDecoderTests, GreyPicturesComeOutAsRgb)
{
    RgbImage image;
    std::string error;
    ASSERT_TRUE(DecodeJpeg(ReadFixture("grey.jpg"), image, error)) << error;
    ASSERT_EQ(image.width, 8);
    ExpectPixel(image, 3, 3, 128, 128, 128);
}

TEST(JpegDecoderTests, BadDataIsRefusedWithAMessageAndNoPicture)
{
    const std::vector<uint8_t> good = ReadFixture("two_halves.jpg");
    ASSERT_GT(good.size(), 200u);

    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<uint8_t> garbage(good.begin(), good.begin() + 2);
    garbage.resize(300, 0x5A);
    std::vector<uint8_t> notJpeg = { 'B', 'M', 0, 0, 0, 0 };
    // Claim 60000 x 60000 pixels in the frame header.
    std::vector<uint8_t> huge = good;
    for (size_t i = 0; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = 0xEA, huge[i + 6] = 0x60, huge[i + 7] = 0xEA, huge[i + 8] = 0x60;
            break;
        }

    const std::pair<const char*, std::vector<uint8_t>*> cases[] = { { "truncated", &truncated },
        { "garbage", &garbage }, { "not a JPEG", &notJpeg }, { "huge", &huge } };
    for (const auto& [what, bytes] : cases) {
        RgbImage image;
        image.width = 99;
        std::string error;
        EXPECT_FALSE(DecodeJpeg(*bytes, image, error)) << what;
        EXPECT_FALSE(error.empty()) << what;
        EXPECT_EQ(image.width, 0) << what;
        EXPECT_TRUE(image.pixels.empty()) << what;
    }

    RgbImage image;
    std::string error;
    EXPECT_FALSE(DecodeJpegFile(kData + "missing.jpg", image, error));
    EXPECT_NE(error.find("missing.jpg"), std::string::npos);
}

// A picture wider or higher than anything shows it is decoded scaled down
// by the largest n/8 that fits, baseline and progressive alike.
TEST(JpegDecoderTests, LargePicturesAreDecodedScaledDown)
{
    for (const bool progressive : { false, true }) {
        const std::vector<uint8_t> bytes = MakeJpeg(4200, 16, progressive);
        RgbImage image;
        std::string error;
        ASSERT_TRUE(DecodeJpeg(bytes, image, error)) << progressive << ": " << error;
        EXPECT_EQ(image.width, 3675) << "7/8 of 4200";
        EXPECT_EQ(image.height, 14);
        ASSERT_EQ(image.pixels.size(), 3675u * 14u * 3u);
        ExpectPixel(image, 100, 7, 255, 0, 0);
        ExpectPixel(image, 3600, 7, 0, 0, 255);
    }
    // Within the size a picture is decoded whole.
    RgbImage image;
    std::string error;
    ASSERT_TRUE(DecodeJpeg(MakeJpeg(kMaxPictureSide, 8, true), image, error)) << error;
    EXPECT_EQ(image.width, kMaxPictureSide);
}

// A picture that does not fit even at 1/8, or whose progressive scans would
// keep more coefficients than the decoder's memory allows, is refused before
// anything is decoded: a 218-byte progressive file that declares 65297 x 244
// pixels once took seconds and hundreds of megabytes to end as "incomplete".
TEST(JpegDecoderTests, PicturesBeyondTheMemoryBudgetAreRefused)
{
    const std::vector<uint8_t> small = MakeJpeg(16, 8, true);
    ASSERT_LT(small.size(), 1000u);
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        { "65297 x 244, progressive", Declaring(small, 65297, 244) },
        { "7000 x 7000, progressive (coefficients of 147 MB)", Declaring(small, 7000, 7000) },
        { "60000 x 60000, baseline", Declaring(MakeJpeg(16, 8, false), 60000, 60000) },
    };
    for (const auto& [what, bytes] : cases) {
        RgbImage image;
        std::string error;
        EXPECT_FALSE(DecodeJpeg(bytes, image, error)) << what;
        EXPECT_EQ(error, "A imagem JPEG é grande demais.") << what;
        EXPECT_TRUE(image.pixels.empty()) << what;
    }
}
