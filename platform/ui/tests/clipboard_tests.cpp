/*
 * Checks the clipboard functions by putting content there through a ClipboardWriter or a window
 * copy and reading it back. The clipboard outlives each test and is not cleared between them, so a
 * test that reads it first puts its own content there. Failed, abandoned and refused copies are
 * checked by reading the earlier content again.
 */
#include "platform/ui/clipboard.h"
#include "platform/ui/testing/qt_test_app.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {
class ClipboardTests : public ::testing::Test {
protected:
    // Qt's clipboard belongs to the application object, which must therefore exist before the
    // first clipboard call.
    void SetUp() override { QtTestApp(); }
};

TEST_F(ClipboardTests, FormatsAreRegisteredOncePerName)
{
    const UINT id = RegisterClipboardFormat("Scorix32Data");
    // Windows numbers registered formats from 0xC000 upwards, and the same lower bound is kept
    // here.
    EXPECT_GE(id, 0xC000u);
    // Names are compared without regard to case, so this spelling gets the same number; an empty
    // name gets 0, which is no format.
    EXPECT_EQ(RegisterClipboardFormat("scorix32data"), id);
    EXPECT_NE(RegisterClipboardFormat("Other"), id);
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    EXPECT_EQ(ClipboardMimeType(id), QStringLiteral("application/x-sx-scorix32data"));
    EXPECT_TRUE(ClipboardMimeType(0x1234).isEmpty());
}

TEST_F(ClipboardTests, WriterReplacesTheClipboardOnlyOnCommit)
{
    // given: the clipboard holds a score and a text
    const UINT id = RegisterClipboardFormat("Scorix32Data");
    // The zero and 0xFF bytes show that the data is carried by its length and unchanged, not cut
    // at a zero or converted as text.
    const std::vector<std::uint8_t> bytes { 'Q', 'S', 'K', 0, 0xFF, 1 };
    {
        // The block ends the writer before anything is read, so what was committed must not depend
        // on the writer's life.
        ClipboardWriter writer;
        ASSERT_TRUE(writer.SetData(id, bytes));
        writer.SetText("caf\xE9");
        ASSERT_TRUE(writer.Commit());
    }
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(ClipboardHasFormat(id));
    ASSERT_TRUE(ClipboardGetData(id, back));
    EXPECT_EQ(back, bytes);
    std::string text;
    ASSERT_TRUE(ClipboardGetText(text));
    EXPECT_EQ(text, "caf\xE9");

    // do: a writer that fails while building (unknown format) and one that is never committed
    {
        ClipboardWriter failed;
        // 0x9999 lies below the registered range. The refused data leaves this writer empty, which
        // is why its Commit fails as well.
        EXPECT_FALSE(failed.SetData(0x9999, bytes));
        EXPECT_FALSE(failed.Commit()) << "nothing to put";
        ClipboardWriter abandoned;
        abandoned.SetText("half built");
    }

    // check: the clipboard still holds the score
    ASSERT_TRUE(ClipboardGetData(id, back));
    EXPECT_EQ(back, bytes);
    ASSERT_TRUE(ClipboardGetText(text));
    EXPECT_EQ(text, "caf\xE9");
}

TEST_F(ClipboardTests, ImagesTravelAndReplaceThePrivateData)
{
    const UINT id = RegisterClipboardFormat("Scorix32Data");
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    ClipboardWriter writer;
    writer.SetImage(image);
    ASSERT_TRUE(writer.Commit());

    EXPECT_FALSE(ClipboardHasFormat(id));
    // Starts with one byte so that the check below proves a failed read empties the vector.
    std::vector<std::uint8_t> back { 1 };
    EXPECT_FALSE(ClipboardGetData(id, back));
    EXPECT_TRUE(back.empty());
    const QImage read = ClipboardGetImage();
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.size(), image.size());
}

TEST_F(ClipboardTests, AWindowAreaOnTheScreenIsCopiedAsAPicture)
{
    // given: a shown 80 x 60 window painted green
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::green);
    window.setPalette(palette);
    window.resize(80, 60);
    window.show();

    // do / check: the whole area, then a rectangle that reaches past its edge
    ASSERT_TRUE(CopyWindowAreaToClipboard(&window, nullptr));
    QImage copied = ClipboardGetImage();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), QSize(80, 60));
    EXPECT_EQ(QColor(copied.pixel(40, 30)), QColor(Qt::green));
    // The edges are left, top, right and bottom within the window. Clipped to 80 x 60, the area
    // runs from 50 to 80 and from 40 to 60, which leaves 30 x 20.
    const RECT part { 50, 40, 120, 90 };
    ASSERT_TRUE(CopyWindowAreaToClipboard(&window, &part));
    copied = ClipboardGetImage();
    EXPECT_EQ(copied.size(), QSize(30, 20)) << "only the part on the screen";

    // no window, an area off the window, a hidden window: nothing is copied
    EXPECT_FALSE(CopyWindowAreaToClipboard(nullptr, nullptr));
    const RECT outside { 100, 100, 140, 140 };
    EXPECT_FALSE(CopyWindowAreaToClipboard(&window, &outside));
    window.hide();
    EXPECT_FALSE(CopyWindowAreaToClipboard(&window, nullptr));
    EXPECT_EQ(ClipboardGetImage().size(), QSize(30, 20)) << "the clipboard keeps its picture";
}
} // namespace
