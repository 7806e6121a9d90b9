// Windows metafiles drawn through libwmf: a metafile written here draws its
// blue and red halves at the picture size in the drawing's shape; data that
// is no metafile, or is cut short, is refused with a message.
#include "calendar/wmf_decoder.h"
#include "qt_app.h"
#include "wmf_test_file.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QTemporaryDir>

using namespace lumidia;

namespace {

TEST(WmfDecoderTests, AMetafileIsDrawnAtThePictureSizeInItsShape)
{
    TestApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path path = dir.filePath("halves.wmf").toStdString();
    wmftest::WriteFile(path, wmftest::BlueAndRedHalvesWmf());
    QImage image;
    std::string error;
    ASSERT_TRUE(DecodeWmfFile(path, image, error)) << error;
    EXPECT_EQ(image.width(), kMetafilePictureSide);
    EXPECT_NEAR(image.height(), kMetafilePictureSide / 2, 2);
    const int w = image.width();
    const int h = image.height();
    EXPECT_EQ(QColor(image.pixel(w / 4, h / 2)), QColor(Qt::blue));
    EXPECT_EQ(QColor(image.pixel(3 * w / 4, h / 2)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(w - 4, 3)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(3, h - 4)), QColor(Qt::blue));
}

TEST(WmfDecoderTests, DataThatIsNoWholeMetafileIsRefused)
{
    TestApp();
    const std::vector<uint8_t> whole = wmftest::BlueAndRedHalvesWmf();
    const std::vector<uint8_t> cases[] = {
        {}, { 'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
        std::vector<uint8_t>(whole.begin(), whole.begin() + 30), // the headers cut short
        std::vector<uint8_t>(whole.begin(), whole.begin() + 22), // the placeable header alone
    };
    for (const std::vector<uint8_t>& data : cases) {
        QImage image;
        std::string error;
        EXPECT_FALSE(DecodeWmf(data, image, error)) << data.size();
        EXPECT_FALSE(error.empty()) << data.size();
        EXPECT_TRUE(image.isNull());
    }
    QImage image;
    std::string error;
    EXPECT_FALSE(DecodeWmfFile("/nonexistent/sx/none.wmf", image, error));
    EXPECT_NE(error.find("/nonexistent/sx/none.wmf"), std::string::npos) << error;
}

} // namespace
