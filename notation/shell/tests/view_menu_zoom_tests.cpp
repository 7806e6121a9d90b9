// The score view's zoom keys and context menus on the real main window
// (offscreen): keys and right clicks go in through QTest, points on the page
// are found through the drawer's own hit test.
#include "notation/dialogs/new_score_dialog.h"
#include "notation/score/score.h"
#include "notation/model/cell_tests.h"
#include "notation/model/lnk.h"
#include "notation/res/command_ids.h"
#include "notation/shell/item_properties_command.h"
#include "notation/dialogs/property_sheet.h"
#include "notation/dialogs/sheets/horizontal_margins_page.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/sxw_view.h"
#include "notation/shell/view_context_menu.h"
#include "platform/ui/command_actions.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QScrollBar>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Opens new scores in the real window and answers the dialogs that come up on the way from two
// fields, which a test sets beforehand.
class ViewMenuZoomTests : public StoryFixture {
protected:
    ViewMenuZoomTests()
        : StoryFixture("view_menu_zoom")
    {
    }
    // Both fields are read when a dialog shows, so they must be set before the command that opens
    // it, and a test may swap them between two dialogs.
    int AnswerDialog(QDialog& dialog) override
    {
        return AnswerShownDialogs(dialog, QString::fromStdString(staves), answer);
    }

    CSxwView* NewScore() { return SizedNewScore(900, 600, false); }
    // Whether the caret's point lies in the part of the page the view shows.
    static bool CaretVisible(CSxwView* view)
    {
        // The caret's layout point goes through JustifyPoint first, because the visible rectangle
        // is compared with the place where the justified line draws it, not with the unjustified
        // one.
        CScoreDrawer& d = view->Drawer();
        const CPoint p = view->Caret().CaretPoint();
        const CPoint at = d.JustifyPoint(p.x, p.y);
        return d.VisibleRect().PtInRect(at);
    }

    std::string staves; // the New Score dialog's stave count when set
    std::function<void(QDialog&)> answer; // answers other dialogs
};

// A client point of the view whose page zone (masked) is `zone`, found by
// the drawer's hit test over the visible client area; none when no point of
// the view shows it.
std::optional<QPoint> PointInZone(CSxwView* view, int zone, int mask = 0xF0F)
{
    const QSize size = view->viewport()->size();
    // Rows are scanned from the top and columns from the left in steps of 3 pixels, so the result
    // lies near the zone's upper left edge, and a zone thinner than 3 pixels can be missed.
    for (int y = 2; y < size.height() - 2; y += 3) {
        for (int x = 2; x < size.width() - 2; x += 3) {
            POINT p { x, y };
            view->Drawer().DeviceToLogical(&p, 1);
            // The mask drops the digits the caller does not care about: under 0xF0F a zone 0x312
            // counts as 0x302, under 0xF00 a zone 0x304 counts as 0x300. The zone asked for must
            // have those digits at zero, or nothing matches.
            if ((view->Drawer().PageZoneAt(p.x, p.y) & mask) == zone)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// Scrolls the view down a screenful at a time until a point of the zone shows.
std::optional<QPoint> ScrollToZone(CSxwView* view, int zone)
{
    // A band alone (header, titles, below the music, footer) matches any column.
    const int mask = (zone & 0x0F) == 0 ? 0xF00 : 0xF0F;
    // The view takes the focus first (a click would give it the focus, and
    // the caret scrolls into view when the view takes it), and pending layout
    // changes are done.
    view->setFocus();
    PumpPosted();
    // Starting from the origin makes the result independent of where an earlier search left the
    // view.
    view->SetOriginX(0);
    view->SetOriginY(0);
    view->Refresh();
    // A step is half the viewport's height, so a band cut off by the lower edge comes up again
    // further inside at the next look. Twenty looks bound the search when the zone is nowhere. The
    // view stays scrolled where the point was found, and the point holds just until the next
    // scroll.
    for (int i = 0; i < 20; ++i) {
        if (auto at = PointInZone(view, zone, mask))
            return at;
        view->SetOriginY(view->Origin().y + view->viewport()->height() / 2);
        view->Refresh();
    }
    return std::nullopt;
}

// One menu entry as the tests compare it; a separator has id 0 and no text. The defaulted equality
// lets whole menus be compared as vectors.
struct MenuLine {
    int id;
    std::string text;
    bool operator==(const MenuLine&) const = default;
};

std::vector<MenuLine> MenuLines(const QMenu* menu)
{
    // A null menu gives an empty list, so a comparison with the expected entries fails instead of
    // crashing.
    std::vector<MenuLine> out;
    if (menu == nullptr)
        return out;
    for (QAction* a : menu->actions())
        out.push_back(a->isSeparator() ? MenuLine { 0, "" }
                                       : MenuLine { static_cast<int>(CommandIdOf(a)), a->text().toStdString() });
    return out;
}

// The ids alone, with the zeros of the separators kept, so that an expected list also fixes the
// grouping of the entries.
std::vector<int> MenuIds(const QMenu* menu)
{
    std::vector<int> ids;
    for (const MenuLine& l : MenuLines(menu))
        ids.push_back(l.id);
    return ids;
}

// Returns the menu while it is still open, or null when none shows. The view may still hold the
// menu of an earlier click, so visibility is what tells a fresh one; callers hide a menu before
// they click again.
QMenu* RightClick(CSxwView* view, QPoint at)
{
    QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
    PumpPosted();
    QMenu* menu = view->LastContextMenu();
    return menu != nullptr && menu->isVisible() ? menu : nullptr;
}

// The expected sizes follow whole-number arithmetic: growing adds half, rounded down but at least
// 1 (9 + 4 = 13, 1 + 1 = 2), and shrinking keeps three quarters, rounded down (13 gives 9.75, so
// 9). A result of 0 means that there is no further step.
TEST(ViewZoomSteps, SizesClimbByHalvesAndFallByQuarters)
{
    // From 1 up: 1, 2, 3, 4, 6, 9, 13, then no further; from 13 down to 2.
    const std::vector<int> up { 1, 2, 3, 4, 6, 9, 13 };
    for (std::size_t i = 0; i + 1 < up.size(); ++i)
        EXPECT_EQ(CSxwView::NextZoomSize(up[i], 1), up[i + 1]) << up[i];
    EXPECT_EQ(CSxwView::NextZoomSize(13, 1), 0);
    // 10 lies off the ladder, and half as much again would be 15, past the largest size.
    EXPECT_EQ(CSxwView::NextZoomSize(10, 1), 0) << "10 and up cannot grow";
    const std::vector<int> down { 13, 9, 6, 4, 3, 2 };
    for (std::size_t i = 0; i + 1 < down.size(); ++i)
        EXPECT_EQ(CSxwView::NextZoomSize(down[i], -1), down[i + 1]) << down[i];
    // Size 1 can grow, but zooming out stops at 2 and does not lead back to it.
    EXPECT_EQ(CSxwView::NextZoomSize(2, -1), 0);
    EXPECT_EQ(CSxwView::NextZoomSize(1, -1), 0);
}

TEST_F(ViewMenuZoomTests, ZoomKeysStepTheScreenSizeSwitchFontsAndKeepTheCaretInView)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    // Music up to the right of the first line, so that a larger size puts the
    // caret beyond the window unless the view follows it.
    for (int i = 0; i < 24; ++i)
        Key(view, Qt::Key_Space);
    // The sizes expected below start at 4, which is the step after 3, so this test relies on a
    // default size of 3.
    ASSERT_EQ(view->Drawer().Metrics().UnitY(), CSxwView::kDefaultScreenMusicSize);
    ASSERT_TRUE(CaretVisible(view));

    std::vector<int> sizes;
    for (int i = 0; i < 4; ++i) {
        Key(view, Qt::Key_F7, Qt::ShiftModifier);
        sizes.push_back(view->Drawer().Metrics().UnitY());
        // Checked after each step and not just at the end, since a later step could bring a lost
        // caret back into the window by chance.
        EXPECT_TRUE(CaretVisible(view)) << "after zoom in to " << sizes.back();
        EXPECT_EQ(view->Drawer().MusicFontId(), 1);
    }
    EXPECT_EQ(sizes, (std::vector<int> { 4, 6, 9, 13 }));
    // The fixture's count runs on from whatever beeped before, so the test compares differences.
    const int beepsBefore = beeps;
    Key(view, Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(view->Drawer().Metrics().UnitY(), 13) << "no zoom in past 13";
    EXPECT_EQ(beeps, beepsBefore + 1);

    sizes.clear();
    for (int i = 0; i < 5; ++i) {
        Key(view, Qt::Key_F7);
        sizes.push_back(view->Drawer().Metrics().UnitY());
        EXPECT_TRUE(CaretVisible(view)) << "after zoom out to " << sizes.back();
    }
    EXPECT_EQ(sizes, (std::vector<int> { 9, 6, 4, 3, 2 }));
    EXPECT_EQ(view->Drawer().MusicFontId(), 0) << "size 2 uses the bitmap font";
    Key(view, Qt::Key_F7);
    EXPECT_EQ(view->Drawer().Metrics().UnitY(), 2);
    // One more than after the refused zoom in: the five zooms out made no sound, and just the
    // refused sixth one did.
    EXPECT_EQ(beeps, beepsBefore + 2);
    Key(view, Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(view->Drawer().Metrics().UnitY(), 3);
    EXPECT_EQ(view->Drawer().MusicFontId(), 1) << "back to the scalable font from 3";
    view->PaintNow();
    EXPECT_FALSE(view->Surface().isNull());
}

// Header, title and footer bands on the view's pages (a new score's plan
// has none), in the view drawer's plan that the hit test reads.
void GiveThePageItsBands(CSxwView* view)
{
    // Must be a reference to the drawer's own metrics: bands set on a copy would leave the hit
    // test without them, and the searches for zones 0x100, 0x200 and 0x500 would find no point.
    PageMetrics& m = view->Drawer().Metrics();
    m.SetHeaderDepth(0, 8);
    m.SetPlanDepth(0, 10);
    m.SetFooterDepth(0, 8);
    view->Refresh();
}

TEST_F(ViewMenuZoomTests, RightClickOnEachZoneOfThePageOpensItsMenu)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    GiveThePageItsBands(view);
    struct ZoneCase {
        int zone;
        std::vector<int> ids;
    };
    // The ids are in menu order, with 0 for a separator. The cases do not depend on each other, as
    // the search scrolls back to the origin for each of them.
    const std::vector<ZoneCase> cases {
        { 0x100, { 33002, 33007 } },
        { 0x200, { 33006, 33000, 33001, 33007 } },
        { 0x301, { 33009, 33007, 0, 32898 } },
        { 0x304, { 33009 } },
        { 0x400, { 33007 } },
        { 0x500, { 33004, 33007 } },
    };
    for (const ZoneCase& c : cases) {
        const std::optional<QPoint> at = ScrollToZone(view, c.zone);
        ASSERT_TRUE(at.has_value()) << std::hex << "no point shows zone " << c.zone;
        QMenu* menu = RightClick(view, *at);
        ASSERT_NE(menu, nullptr) << std::hex << c.zone;
        EXPECT_EQ(MenuIds(menu), c.ids) << std::hex << c.zone;
        // Without this the old menu would still be visible, and RightClick could take it for the
        // answer to the next click.
        menu->hide();
    }
    // The texts as the menus show them.
    const std::optional<QPoint> inHeader = ScrollToZone(view, 0x100);
    ASSERT_TRUE(inHeader.has_value());
    QMenu* header = RightClick(view, *inHeader);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(MenuLines(header),
        (std::vector<MenuLine> { { 33002, "Create/edit header: pg 1..." }, { 33007, "Adjust s&pacing..." } }));
    header->hide();
}

TEST_F(ViewMenuZoomTests, RightClickOnANoteMovesTheCaretAndOffersItsEntriesAndBlockGetsTheBlockMenu)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 4; ++i)
        Key(view, Qt::Key_Space);
    // The first note's point by the drawer's geometry.
    STATE at(view->GetScore(), 0);
    // Looks for the first cell with a note or rest, since the strand may begin with cells that
    // hold neither. The index stays at -1 when there is none, and the check after the loop ends
    // the test.
    int firstNote = -1;
    for (int k = 0; k < view->GetScore()->StrandAt(0).Count() && firstNote < 0; ++k) {
        at.MoveToCell(k, 0);
        if (CellHasNoteOrRest(&view->GetScore()->StrandAt(0).CellAt(k)))
            firstNote = k;
    }
    ASSERT_GE(firstNote, 0);
    at.MoveToCell(firstNote, 0);
    const CPoint first = view->Drawer().PositionToPoint(0, at.TimePosition(), 0);
    at.MoveToCell(firstNote + 1, 0);
    const CPoint second = view->Drawer().PositionToPoint(0, at.TimePosition(), 0);
    // The next cell must lie further right, or the click point would not single out the first
    // note.
    ASSERT_LT(first.x, second.x);
    POINT device { first.x, first.y };
    view->Drawer().LogicalToDevice(&device, 1);
    // The caret starts away from the first note, so finding it there after the click proves that
    // the click moved it.
    ASSERT_TRUE(view->Caret().AtEndOfPart());

    QMenu* menu = RightClick(view, QPoint(device.x, device.y));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(view->Caret().CellIndex(), firstNote) << "the caret went to the clicked note";
    const std::vector<int> ids = MenuIds(menu);
    EXPECT_NE(CaretPropertiesClass(*view), 0) << "the caret stands on the note";
    EXPECT_NE(std::find(ids.begin(), ids.end(), 33010), ids.end()) << "Properties for the note";
    EXPECT_NE(std::find(ids.begin(), ids.end(), 33012), ids.end()) << "Hide/Show for the note";
    EXPECT_EQ(std::find(ids.begin(), ids.end(), 32898), ids.end()) << "not the margin menu";
    menu->hide();

    // A block over the note: a right click on it gives the block menu.
    Key(view, Qt::Key_Right, Qt::ShiftModifier);
    // The block starts at the clicked note because the caret was left there. The same device point
    // is used for the next click, which needs the view not to have scrolled in between.
    ASSERT_TRUE(view->IsBlockSelected());
    menu = RightClick(view, QPoint(device.x, device.y));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuIds(menu), (std::vector<int> { 57635, 57634, 0, 32861, 0, 32789, 33010 }));
    EXPECT_TRUE(view->IsBlockSelected());
    menu->hide();

    // Outside the block (on the third note) the block ends and the note's menu shows.
    at.MoveToCell(firstNote, 0);
    int third = firstNote;
    // Steps to the second note or rest after the first one, skipping other cells: with notes in
    // cells 1, 2, 4 and 5 it stops at 4. It relies on the four entries made at the start, as
    // nothing else ends the loop.
    for (int seen = 0; seen < 2;)
        if (CellHasNoteOrRest(&view->GetScore()->StrandAt(0).CellAt(++third)))
            ++seen;
    at.MoveToCell(third, 0);
    const CPoint outside = view->Drawer().PositionToPoint(0, at.TimePosition(), 0);
    POINT outsideDevice { outside.x, outside.y };
    view->Drawer().LogicalToDevice(&outsideDevice, 1);
    menu = RightClick(view, QPoint(outsideDevice.x, outsideDevice.y));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(view->IsBlockSelected());
    CScoreDrawer::PointTarget hit;
    // The expected position is worked out from the device point, as the click's is, so both go
    // through the same rounding. The note's own time could differ from it by that rounding.
    POINT outsideLogical { outsideDevice.x, outsideDevice.y };
    view->Drawer().DeviceToLogical(&outsideLogical, 1);
    ASSERT_TRUE(view->Drawer().PointToPosition(outsideLogical.x, outsideLogical.y, hit));
    EXPECT_EQ(view->Caret().TimePosition(), hit.position) << "the caret went where the hit test says";
    const std::vector<int> after = MenuIds(menu);
    EXPECT_EQ(std::find(after.begin(), after.end(), 57635), after.end()) << "not the block menu";
    menu->hide();
}

TEST_F(ViewMenuZoomTests, MenuEntriesRunTheirCommandsAndTheAppsKeyOpensTheMenuAtTheCaret)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    GiveThePageItsBands(view);
    const std::optional<QPoint> inHeader = ScrollToZone(view, 0x100);
    ASSERT_TRUE(inHeader.has_value());
    QMenu* menu = RightClick(view, *inHeader);
    ASSERT_NE(menu, nullptr);
    // value(0) gives null for an empty menu, where an index would be out of range, so the next
    // check can report it.
    QAction* header = menu->actions().value(0);
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(CommandIdOf(header), 33002u);
    const int dialogsBefore = modalDialogs;
    header->trigger();
    PumpPosted();
    EXPECT_EQ(modalDialogs, dialogsBefore + 1) << "the header's text dialog opened";

    Key(view, Qt::Key_Menu);
    QMenu* atCaret = view->LastContextMenu();
    ASSERT_NE(atCaret, nullptr);
    EXPECT_TRUE(atCaret->isVisible());
    // The zone tells this menu from the header's menu opened earlier in the test, whose zone was
    // 0x100. It is compared whole here, without a mask.
    EXPECT_EQ(view->LastContextMenuPlace().zone, 0x302);
    atCaret->hide();
}

// Needs no window: the entries are worked out from the place alone, so combinations that are hard
// to reach with a click can be tried directly. The place is changed one or two fields at a time,
// and the fields not named keep their last values.
TEST(ViewContextMenuEntries, LaterPagesTitlesTiesMultipletsAndEmptyZones)
{
    ContextMenuPlace p;
    auto ids = [](const ContextMenuPlace& place) {
        std::vector<int> out;
        for (const ContextMenuEntry& e : ViewContextMenuEntries(place))
            out.push_back(e.id);
        return out;
    };
    p.page = 2;
    p.zone = 0x100;
    EXPECT_EQ(ids(p), (std::vector<int> { 33003, 33008 }));
    EXPECT_EQ(ViewContextMenuEntries(p)[0].text, "Create/edit header: pg 2 and following...");
    p.zone = 0x500;
    EXPECT_EQ(ids(p), (std::vector<int> { 33005, 33008 }));
    p.zone = 0x200;
    EXPECT_EQ(ids(p), (std::vector<int> { 33008 })) << "no title entries after the first page";
    p.page = 0;
    // Pointing at one title text narrows the three title entries of the first page to that text's
    // own; the spacing entry stays.
    p.titleText = 2;
    EXPECT_EQ(ids(p), (std::vector<int> { 33000, 33007 })) << "over the composer's text";
    p.zone = 0x600;
    EXPECT_TRUE(ViewContextMenuEntries(p).empty()) << "beyond the last page";
    p.zone = 0x000;
    EXPECT_TRUE(ViewContextMenuEntries(p).empty());

    // The item menu: a tied note in a triplet with properties.
    ContextMenuPlace item;
    item.zone = 0x302;
    item.itemEntries = true;
    item.canPaste = true;
    item.tieStyles = 0x01 | 0x02 | 0x04;
    item.inMultiplet = true;
    item.hasProperties = true;
    EXPECT_EQ(ids(item),
        (std::vector<int> { 57637, 0, 33720, 33721, 33726, 0, 33727, 32960, 0, 33711, 33062, 33063, 33064, 0, 33010,
            33012 }));
    // Nothing for the item (or no item entries asked): the margin menu.
    item = ContextMenuPlace {};
    // The item menu needs both the request for item entries and something to offer. The two checks
    // here each leave out one of these and get the margin menu instead.
    item.zone = 0x302;
    item.itemEntries = true;
    EXPECT_EQ(ids(item), (std::vector<int> { 33009, 33007, 0, 32898 }));
    item.hasProperties = true;
    item.itemEntries = false;
    EXPECT_EQ(ids(item), (std::vector<int> { 33009, 33007, 0, 32898 }));
}

} // namespace

namespace {
TEST_F(ViewMenuZoomTests, ANewScoreTooDeepForThePrinterPageGetsASmallerMusicSize)
{
    struct FitCase {
        const char* staves;
        bool smaller;
    };
    // The single stave shows that the size stays alone when the page is deep enough, the forty
    // staves that it shrinks when it is not.
    for (const FitCase& c : { FitCase { "1", false }, FitCase { "40", true } }) {
        // Set before the score is made, because the New Score dialog is answered while NewScore
        // runs.
        staves = c.staves;
        CSxwView* view = NewScore();
        ASSERT_NE(view, nullptr);
        ::Score* score = view->GetScore();
        PrinterPageLayout* layout = PrinterLayoutOf(score);
        ASSERT_NE(layout, nullptr);
        PageMetrics plan;
        plan.CopyFor(layout->Metrics(), score);
        // The first page and the following ones are checked apart, since the plan keeps a count
        // for each and a system could fit one and not the other.
        EXPECT_GE(plan.SystemsOnPage(0), 1) << c.staves << " staves: one system fits the first page";
        EXPECT_GE(plan.SystemsOnPage(1), 1) << c.staves;
        EXPECT_GE(view->Drawer().Metrics().SystemsOnPage(0), 1) << "the view pages as the printer does";
        if (c.smaller)
            EXPECT_LT(layout->MusicSize(), PrinterPageLayout::kMusicSize) << c.staves;
        else
            EXPECT_EQ(layout->MusicSize(), PrinterPageLayout::kMusicSize) << c.staves;
    }
    // Checked after both scores: the smaller size is chosen without a message to the user.
    EXPECT_TRUE(messages.empty());
}
} // namespace

namespace {
TEST_F(ViewMenuZoomTests, PageFormatNarrowsTheStavesAndThePagesAreReplanned)
{
    CSxwView* view = NewScore();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 120; ++i)
        QTest::keyClick(view, Qt::Key_Space);
    PumpPosted();
    ::Score* score = view->GetScore();
    PrinterPageLayout* layout = PrinterLayoutOf(score);
    ASSERT_NE(layout, nullptr);
    const int widthBefore = layout->Metrics().StaveWidth();
    const int linesBefore = score->LineCount();
    // With a single line at the start, the growth in lines expected below would say little.
    ASSERT_GE(linesBefore, 2);

    // Cancel changes nothing.
    answer = [](QDialog& d) {
        auto* sheet = dynamic_cast<PropertySheet*>(&d);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Page and score format"));
        ASSERT_TRUE(sheet->SetActivePage(3)); // "Horiz."
        auto* bar = FindControlAs<QScrollBar>(sheet, CPpHrzLayout::kStaveBar);
        ASSERT_NE(bar, nullptr);
        // Moves the bar before cancelling, so that there is a change to throw away; rejecting an
        // untouched sheet would prove nothing.
        bar->setValue(bar->value() / 2);
        d.reject();
    };
    QAction* pageFormat = FindMenuAction(frame->menuBar()->actions(), cmd::LayoutPageFormat);
    ASSERT_NE(pageFormat, nullptr);
    ASSERT_TRUE(app->Router().IsEnabled(cmd::LayoutPageFormat));
    pageFormat->trigger();
    PumpPosted();
    EXPECT_EQ(layout->Metrics().StaveWidth(), widthBefore);
    EXPECT_EQ(score->LineCount(), linesBefore);

    // OK with the staves half as wide: the lines are laid out again, about
    // twice as many, and the pages follow the plan's systems per page.
    answer = [](QDialog& d) {
        auto* sheet = dynamic_cast<PropertySheet*>(&d);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->ActiveIndex(), 0) << "the sheet opens on its page format page";
        ASSERT_TRUE(sheet->SetActivePage(3)); // "Horiz."
        auto* bar = FindControlAs<QScrollBar>(&d, CPpHrzLayout::kStaveBar);
        ASSERT_NE(bar, nullptr);
        bar->setValue(bar->value() / 2);
        d.accept();
    };
    pageFormat->trigger();
    PumpPosted();
    const int widthAfter = layout->Metrics().StaveWidth();
    EXPECT_LT(widthAfter, widthBefore);
    // Half the width should about double the lines, but bars do not fill lines evenly, so more
    // than half as many again is enough: from 2 lines at least 4, from 3 at least 5.
    EXPECT_GT(score->LineCount(), linesBefore * 3 / 2) << "lines laid out on the narrower staves";
    const int perPage = layout->Metrics().SystemsOnPage(1);
    // Also guards the division below.
    ASSERT_GE(perPage, 1);
    const int lines = score->LineCount();
    const int firstPage = layout->Metrics().SystemsOnPage(0);
    // The first page takes its own number of systems and the rest are divided by the later pages'
    // number, rounded up. With 10 lines, 3 on the first page and 4 on the others: 1 + (7 + 3) / 4
    // = 3 pages.
    const int expectedPages = lines <= firstPage ? 1 : 1 + (lines - firstPage + perPage - 1) / perPage;
    EXPECT_EQ(layout->PageCount(), expectedPages);
    EXPECT_EQ(view->Drawer().Metrics().PageCount(), expectedPages) << "the view pages as the plan says";
    // Compares the two widths relative to their scales by multiplying crosswise, which avoids the
    // rounding of a division: a view width of 150 at scale 1 matches a plan width of 600 at scale
    // 4.
    EXPECT_EQ(view->Drawer().Metrics().StaveWidth() * layout->Metrics().ScaleFactors().cx,
        widthAfter * view->Drawer().Metrics().ScaleFactors().cx)
        << "the view's staves follow the plan";
    EXPECT_FALSE(app->Router().IsEnabled(cmd::EditUndo)) << "a confirmed format change clears the undo history";

    // The margins entry of the left margin's context menu opens the same sheet.
    int sheets = 0;
    // Replaces the answer that accepted the sheet, so the format is not narrowed again. Dialogs of
    // another type are cancelled without being counted.
    answer = [&sheets](QDialog& d) {
        if (dynamic_cast<PropertySheet*>(&d) != nullptr)
            ++sheets;
        d.reject();
    };
    const std::optional<QPoint> inMargin = ScrollToZone(view, 0x301);
    ASSERT_TRUE(inMargin.has_value());
    QMenu* menu = RightClick(view, *inMargin);
    ASSERT_NE(menu, nullptr);
    QAction* margins = menu->actions().value(0);
    ASSERT_NE(margins, nullptr);
    ASSERT_EQ(CommandIdOf(margins), 33009u);
    margins->trigger();
    PumpPosted();
    EXPECT_EQ(sheets, 1);
}
} // namespace
