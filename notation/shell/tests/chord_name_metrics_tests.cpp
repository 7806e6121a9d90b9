// The chord-name widths measured from the music fonts cover what the drawer
// draws: a name written in the scalable font at any size never reaches past
// the room the spacing gives it.
#include "fontlib/msfont_std.h"
#include "fontlib/sxw_font_api.h"
#include "notation/model/app_services.h"
#include "notation/model/chord_name.h"
#include "notation/model/chord_style.h"
#include "notation/model/chord_word.h"
#include "notation/shell/chord_name_metrics.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/raster/raster_dc.h"
#include "shell_test_support.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class MeasuredChordServices final : public AppServices {
public:
    explicit MeasuredChordServices(const ChordNameMetrics& metrics)
        : metrics_(metrics)
    {
    }
    bool SystemSymbolStringRect(const std::uint8_t* glyphs, int size, RECT* rect) override
    {
        return metrics_.StringRect(glyphs, size, rect);
    }
    int SystemFontCellWidth() override { return metrics_.Measured() ? ChordNameMetrics::kCellWidth : 0; }

private:
    ChordNameMetrics metrics_;
};

// The rightmost inked column of the image, -1 when blank.
int ChordInkRight(const QImage& image)
{
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128)
                return x;
    return -1;
}

class ChordNameMetricsTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellTestApp();
        SxwfSystemFontLoad();
        ASSERT_NE(SxwfAddEmbeddedFont(), 0) << "the scalable music font";
    }
    void TearDown() override { SxwfSystemFontUnload(); }
};

TEST_F(ChordNameMetricsTests, MeasuredWidthsCoverTheDrawnNames)
{
    const ChordNameMetrics metrics = ChordNameMetrics::Measure(true);
    ASSERT_TRUE(metrics.Measured());
    MeasuredChordServices services(metrics);
    AppServices* previous = InstallAppServices(&services);
    const NOTE names[] = {
        ChordWordMake(1, 0, 0, 1, 2, 1, 1, 1, 0), // long: major seventh with every extension
        ChordWordMake(2, 0, 1, 2, 1, 2, 1, 0, 0), // half-diminished, flat ninth, eleventh
        ChordWordMake(4, 0, 0, 1, 1, 1, 0, 1, 2), // suspended fourth
        ChordWordMake(6, 1, 1, 1, 2, 0, 0, 0, 0), // an altered root
        ChordWordMake(5, 0, 0, 1, 0, 0, 0, 0, 0), // one letter
    };
    for (const int cellHeight : { 12, 21, 33, 60 }) {
        MUSICFONTFAMILYSPEC spec;
        spec.fontId = 1;
        spec.size = cellHeight;
        MSFONTSTD font(spec);
        const int cell = font.mfFontCellWidth();
        ASSERT_GT(cell, 0);
        for (const NOTE& word : names) {
            const std::string glyphs = ChordNameString(&word, 0, kDefaultChordStyle, true);
            QImage image(40 * cell, 4 * cellHeight, QImage::Format_RGB32);
            image.fill(Qt::white);
            std::unique_ptr<CDC> dc = CreateRasterDC(&image, 96);
            const int x0 = cell;
            font.mfBlitSymbolArray(dc.get(), glyphs.c_str(), 0, POINT { x0, 3 * cellHeight }, nullptr, 0);
            const int ink = ChordInkRight(image);
            ASSERT_GE(ink, x0) << "drawn at cell height " << cellHeight;
            const int room = ChordNameWidthTenths(&word, 0, kDefaultChordStyle, 0) * cell / 10;
            EXPECT_LE(ink + 1 - x0, room) << GlyphsToText(glyphs) << " at cell height " << cellHeight;
            // Not much more than drawn: the spacing stays tight.
            EXPECT_LE(room, ink + 1 - x0 + cell) << GlyphsToText(glyphs) << " at cell height " << cellHeight;
        }
    }
    InstallAppServices(previous);
}

} // namespace
