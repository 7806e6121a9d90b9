// The colour configuration dialog: the list's rows and colours, the
// palette's grid and hits, picking colours for the selected rows, restoring
// the defaults and what reaches the caller.
#include "notation/dialogs/sheets/colour_scheme.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/testing/qt_test_app.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class ColourSchemeTests : private QtAppFirst, public ::testing::Test {
protected:
    void TearDown() override { SetModalHook({}); }
};

const ColourRef kRed(RGB(255, 0, 0));
const ColourRef kBlue(RGB(0, 0, 255));

TEST_F(ColourSchemeTests, AbbreviateToWidth)
{
    const auto measure = [](std::string_view s) { return static_cast<int>(s.size()) * 10; };
    struct Case {
        const char* text;
        int width;
        int spare;
        const char* result;
        bool shortened;
    };
    const Case cases[] = {
        { "", 0, 4, "", false },
        { "Music", 54, 4, "Music", false }, // fits with the spare
        { "Music", 53, 4, "Mu...", true }, // the spare counts only in the first test
        { "Music", 50, 0, "Music", false },
        { "Music", 20, 0, "M...", true }, // no prefix fits: the first character
    };
    for (const Case& c : cases) {
        bool shortened = !c.shortened;
        EXPECT_EQ(AbbreviateToWidth(measure, c.text, c.width, c.spare, &shortened), c.result) << c.text << c.width;
        EXPECT_EQ(shortened, c.shortened) << c.text << c.width;
    }
}

TEST_F(ColourSchemeTests, ListRowsAndSelectedColours)
{
    ColourSchemeList list;
    list.InitColumns();
    list.AddRow("Stave", kRed);
    list.AddRow("Music", kBlue);
    list.AddRow("Ghost", ColourRef(0, ColourRef::kWindowText));
    EXPECT_EQ(list.RowColour(1), kBlue);
    EXPECT_EQ(list.RowColour(7), ColourRef());
    EXPECT_EQ(list.RowColour(-1), ColourRef());

    EXPECT_FALSE(list.SetSelectedColour(kRed)); // nothing selected
    list.item(1)->setSelected(true);
    list.item(2)->setSelected(true);
    EXPECT_TRUE(list.SetSelectedColour(kRed));
    EXPECT_EQ(list.AllColours(), (ColourArray { kRed, kRed, kRed }));

    // "Other" asks for a colour first; a cancelled choice changes nothing.
    list.chooser = [] { return std::optional<COLORREF>(); };
    EXPECT_FALSE(list.SetSelectedColour(ColourRef::Other()));
    EXPECT_EQ(list.RowColour(1), kRed);
    list.chooser = [] { return std::optional<COLORREF>(RGB(1, 2, 3)); };
    EXPECT_TRUE(list.SetSelectedColour(ColourRef::Other()));
    EXPECT_EQ(list.RowColour(1), ColourRef(RGB(1, 2, 3)));
    EXPECT_EQ(list.RowColour(0), kRed);

    // A system kind stays a system kind.
    list.MapToNearest();
    EXPECT_TRUE(list.Mapped());
    list.SetRowColour(0, 0, ColourRef::kWindowText);
    EXPECT_FALSE(list.Mapped());
    EXPECT_EQ(list.RowColour(0).Kind(), ColourRef::kWindowText);

    // The double click on a row.
    list.resize(200, 200);
    const QPoint onRow0 = list.visualItemRect(list.item(0)).center();
    EXPECT_TRUE(list.EditRowAt(onRow0));
    EXPECT_EQ(list.RowColour(0), ColourRef(RGB(1, 2, 3)));
    EXPECT_FALSE(list.EditRowAt(QPoint(100, 190))); // below the rows
}

TEST_F(ColourSchemeTests, PaletteGridAndHits)
{
    ColourArray colours(16, kBlue);
    colours[5] = kRed;
    ColourPalette palette(colours);
    EXPECT_EQ(palette.Columns(), 16);
    palette.resize(88, 88); // 80 x 80 inside the margins
    ColourSchemeList list;
    list.AddRow("Stave", kBlue);
    list.item(0)->setSelected(true);
    palette.Layout(&list);
    EXPECT_EQ(palette.Columns(), 4);
    EXPECT_EQ(palette.Rows(), 4);
    EXPECT_EQ(palette.CellSize(), QSize(20, 20));
    EXPECT_EQ(palette.Origin(), QPoint(4, 4));

    // A wide button: more columns, cells centred vertically.
    ColourPalette wide(colours);
    wide.resize(168, 48); // 160 x 40
    wide.Layout(nullptr);
    EXPECT_EQ(wide.Columns(), 8);
    EXPECT_EQ(wide.Rows(), 2);
    EXPECT_EQ(wide.CellSize(), QSize(20, 20));
    EXPECT_EQ(wide.Origin(), QPoint(4, 4));
    EXPECT_EQ(wide.HitTest(QPoint(4 + 20 * 7 + 1, 4 + 21)), 15);
    EXPECT_EQ(wide.OnClick(QPoint(4 + 25, 5)), 1); // no list linked: only the index

    EXPECT_EQ(palette.HitTest(QPoint(2, 2)), -1); // in the margin
    EXPECT_EQ(palette.OnClick(QPoint(4 + 20 + 5, 4 + 20 + 5)), 5);
    EXPECT_EQ(list.RowColour(0), kRed);

    // No colours or no room: nothing to hit, no division by zero.
    ColourPalette empty(ColourArray {});
    empty.resize(50, 50);
    empty.Layout(&list);
    EXPECT_EQ(empty.HitTest(QPoint(10, 10)), -1);
    ColourPalette tiny(colours);
    tiny.resize(6, 6);
    tiny.Layout(&list);
    EXPECT_EQ(tiny.HitTest(QPoint(4, 4)), -1);
}

TEST_F(ColourSchemeTests, DialogPadsRestoresAndReturnsOnOk)
{
    const std::vector<std::string> names
        = { "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k" };
    ColourArray colours(9, kRed);
    const ColourArray defaults(11, kBlue);
    {
        CColourSchemeDlg dialog(names, colours, ColourArray { kRed, kBlue }, defaults);
        ASSERT_EQ(dialog.List()->count(), 11);
        EXPECT_EQ(dialog.List()->RowColour(8), kRed);
        EXPECT_EQ(dialog.List()->RowColour(9), ColourRef(0, ColourRef::kWindowText));
        EXPECT_EQ(dialog.List()->RowColour(10).Kind(), ColourRef::kWindowText);
    }

    ColourSchemeDialogData data { names, &colours, { kRed, kBlue }, defaults };
    // Restore, then Cancel: the colours handed in stay.
    SetModalHook([](QDialog& d) {
        FindControlAs<QPushButton>(&d, CColourSchemeDlg::kRestoreDefaults)->click();
        EXPECT_EQ(static_cast<CColourSchemeDlg&>(d).List()->RowColour(0), kBlue);
        d.reject();
        return d.result();
    });
    EXPECT_FALSE(RunColourSchemeDialog(nullptr, data));
    EXPECT_EQ(colours, ColourArray(9, kRed));

    SetModalHook([](QDialog& d) {
        FindControlAs<QPushButton>(&d, CColourSchemeDlg::kRestoreDefaults)->click();
        d.accept();
        return d.result();
    });
    EXPECT_TRUE(RunColourSchemeDialog(nullptr, data));
    EXPECT_EQ(colours, ColourArray(11, kBlue));

    data.colours = nullptr;
    EXPECT_FALSE(RunColourSchemeDialog(nullptr, data));
}

TEST_F(ColourSchemeTests, ControlsPaintOffscreen)
{
    // Painting runs the swatches of every kind through the raster device.
    ColourSchemeList list;
    list.SetUseNearest(true);
    list.AddRow("A rather long element name that will not fit", ColourRef::Other());
    list.AddRow("Music", ColourRef(0, ColourRef::kWindowText));
    list.resize(120, 60);
    list.item(0)->setSelected(true);
    const QImage picture = list.grab().toImage();
    EXPECT_TRUE(list.Mapped());
    bool red = false;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < 30; ++x)
            red = red || picture.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_TRUE(red); // the rainbow of the colour still to be chosen
}

TEST_F(ColourSchemeTests, RowsDrawTheirStateAndSmallImages)
{
    // A state image list of one green picture and a small image list of one
    // blue picture; row 0 shows the state image, rows 1 and 2 the small
    // image (row 2 marked cut), row 3 nothing.
    ColourSchemeList list;
    for (const char* name : { "Stave", "Music", "Text", "Page" })
        list.AddRow(name, ColourRef(RGB(0, 0, 0)));
    QImage green(16, 16, QImage::Format_ARGB32);
    green.fill(QColor(0, 255, 0));
    QImage blue(16, 16, QImage::Format_ARGB32);
    blue.fill(QColor(0, 0, 255));
    list.SetStateImageList({ green });
    list.SetSmallImageList({ blue });
    list.SetRowStateImage(0, 1);
    list.SetRowImage(1, 0);
    list.SetRowImage(2, 0, true);
    list.SetRowStateImage(3, 5); // beyond the list: nothing
    list.resize(160, 120);
    list.show();
    const QImage picture = list.viewport()->grab().toImage();
    const QColor base = list.palette().color(QPalette::Base);
    const auto rowRect = [&list](int row) { return list.visualItemRect(list.item(row)); };

    // the state image at the row's top-left corner (outside the swatch)
    EXPECT_EQ(picture.pixelColor(rowRect(0).topLeft()), QColor(0, 255, 0));
    EXPECT_EQ(picture.pixelColor(rowRect(3).topLeft()), base);
    // the small image follows the state image's width, in the rest of the row
    const int h = rowRect(1).height();
    ASSERT_LT(h, 31) << "the small image reaches past the swatch square";
    const QPoint icon(rowRect(1).left() + std::max(h, 16) + 1, rowRect(1).top() + 1);
    EXPECT_EQ(picture.pixelColor(icon), QColor(0, 0, 255));
    const QColor cut = picture.pixelColor(QPoint(icon.x(), rowRect(2).top() + 1));
    EXPECT_EQ(cut.blue(), 255);
    EXPECT_EQ(cut.red(), (base.red() + 0) / 2) << "a cut row's image is blended with the window colour";
    EXPECT_EQ(picture.pixelColor(QPoint(icon.x(), rowRect(3).top() + 1)), base);
}

} // namespace
