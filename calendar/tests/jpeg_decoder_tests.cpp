#include "calendar/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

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
