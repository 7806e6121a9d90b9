/*
 * Drives CScoreDrawer through painting, drawing passes, font changes, invalidation and item
 * colouring, and checks the results. Where pixels matter it paints into a QImage through a raster
 * DC; elsewhere it reads the pens, colours and calls left on a recording DC. FakeView plays the
 * window and counts what the drawer asks of it, while the fixture supplies the font, desktop
 * colours, a one-stave score and its layout plan. Mode-dependent checks run between BeginDraw and
 * EndDraw, since the pass sets the mode and owns the pens.
 */
#include "notation/cursor/item_handle.h"
#include "notation/score/score.h"
#include "notation/model/cpt.h"
#include "notation/model/item_words.h"
#include "notation/render/colour_tables.h"
#include "notation/render/device_caps.h"
#include "notation/render/drawer_view.h"
#include "notation/render/score_drawer.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/raster/raster_dc.h"
#include "render_test_support.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {
using namespace rendertest;

// A window of a given client size whose device context is a recording DC.
class FakeView : public DrawerView {
public:
    explicit FakeView(CRect client)
        : client_(client)
    {
    }
    CDC* GetDC() override
    {
        // Hands out the same recording DC each time; the count is compared with dcsReleased to
        // show that each DC taken was given back.
        ++dcsTaken;
        return rec.dc.get();
    }
    void ReleaseDC(CDC*) override { ++dcsReleased; }
    CRect ClientRect() const override { return client_; }
    void InvalidateRect(const CRect& rect, bool erase) override
    {
        invalidated.push_back(rect);
        // Stays true once any invalidation asked for erasing, so a false value covers all calls so
        // far.
        erased = erased || erase;
    }
    int CurrentStrand() const override { return strand; }
    int CurrentStave() const override { return stave; }
    // Start and stop raise one counter, so a complete timed blit adds 2.
    void StartBlitTiming() override { ++timings; }
    void StopBlitTiming() override { ++timings; }

    RecordingDC rec = CreateRecordingDC();
    std::vector<CRect> invalidated;
    bool erased = false;
    int dcsTaken = 0;
    int dcsReleased = 0;
    // -1 matches no real strand, so by default no item belongs to the current strand.
    int strand = -1;
    int stave = -1;
    int timings = 0;

private:
    CRect client_;
};

class ScoreDrawerTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // View drawers use table 0 and layout drawers table 1; both are reset so that each test
        // starts from the same colours.
        ResetColourTable(0);
        ResetColourTable(1);
    }
    SystemFontScope font;
    FakeRenderServices services;
    // Must be declared before layout, whose initialiser takes the raw pointer; members are built
    // in declaration order and destroyed in reverse.
    std::unique_ptr<Score> score = [] {
        auto s = std::make_unique<Score>();
        s->Structure().AssignStavesAndParts(ScoreStructure(1));
        return s;
    }();
    PageMetrics layout { score.get(), 100, 100, 1, 1 };
};

// Paints a 20 x 10 red block at page point (10, 10) into the drawing pass.
int PaintBlock(CScoreDrawer& drawer)
{
    // COLORREF keeps red in its low byte, so 0x0000FF is red here but reads back as 0xFF0000 from
    // a QImage.
    drawer.DC()->FillSolidRect(10, 10, 20, 10, 0x0000FF);
    // An arbitrary value that Paint is expected to pass back, which proves that the painter ran.
    return 7;
}

TEST_F(ScoreDrawerTests, PaintNeedsAViewAndSomethingToDraw)
{
    RecordingDC paint = CreateRecordingDC();
    CScoreDrawer unbound;
    EXPECT_EQ(unbound.Paint(*paint.dc, true), 0) << "no owner view";

    FakeView view(CRect(0, 0, 100, 50));
    CScoreDrawer drawer(&view, layout, nullptr);
    drawer.SetClipPainter(PaintBlock);
    // Left equals right and top equals bottom, so the clip box holds no pixel, and Paint must
    // return before any blit or timing.
    paint.dc->IntersectClipRect(5, 5, 5, 5);
    EXPECT_EQ(drawer.Paint(*paint.dc, true), 0) << "an empty clip box";
    EXPECT_TRUE(paint.log->CallsStartingWith("BitBlt(").empty());
    EXPECT_EQ(view.timings, 0);
}

TEST_F(ScoreDrawerTests, PaintGoesThroughABitmapAndKeepsScrolledPixels)
{
    // Paints into a 60 x 40 window scrolled to `origin`; the window's pixels.
    const auto paint = [this](CPoint origin) {
        FakeView view(CRect(0, 0, 60, 40));
        CScoreDrawer drawer(&view, layout, nullptr);
        drawer.Area().origin = origin;
        drawer.SetClipPainter(PaintBlock);
        QImage image(60, 40, QImage::Format_RGB32);
        // Black is neither the window colour nor the block's, so a pixel the paint failed to cover
        // would show up.
        image.fill(Qt::black);
        std::unique_ptr<CDC> dc = CreateRasterDC(&image);
        EXPECT_EQ(drawer.Paint(*dc, true), 7);
        EXPECT_EQ(view.timings, 2) << "the blit is timed";
        EXPECT_EQ(drawer.DC(), nullptr) << "no DC between passes";
        return image;
    };

    const QImage still = paint(CPoint(0, 0));
    const QImage scrolled = paint(CPoint(5, 8));

    // check: the Background colour everywhere else, the block moved by (-5, -8)
    EXPECT_EQ(still.pixel(12, 12) & 0xFFFFFF, 0xFF0000u) << "red block";
    // The mask drops the alpha byte. QImage orders the rest as RGB, so the COLORREF 0xF0E0D0
    // appears with its bytes reversed.
    EXPECT_EQ(still.pixel(50, 30) & 0xFFFFFF, 0xD0E0F0u) << "window colour (BGR 0xF0E0D0)";
    // The limits are 40 - 8 = 32 and 60 - 5 = 55, which keep the shifted lookup inside the
    // unscrolled image.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 55; ++x)
            ASSERT_EQ(scrolled.pixel(x, y), still.pixel(x + 5, y + 8)) << x << "," << y;
}

TEST_F(ScoreDrawerTests, APaintInsideAPaintLeavesTheOuterPictureWhole)
{
    // The outer drawer paints its block, then another drawer paints a window
    // of the same size from inside the pass, then the outer paints a second
    // block: both of the outer's blocks reach its window, none of the inner's.
    FakeView innerView(CRect(0, 0, 60, 40));
    CScoreDrawer inner(&innerView, layout, nullptr);
    // Page point (10, 10) less the origin gives 10 + 30 = 40 and 10 + 20 = 30. Keeping the inner
    // block clear of the outer ones lets a single pixel tell which drawer painted it.
    inner.Area().origin = CPoint(-30, -20); // its block lands at (40, 30)
    inner.SetClipPainter(PaintBlock);
    QImage innerImage(60, 40, QImage::Format_RGB32);
    innerImage.fill(Qt::black);
    std::unique_ptr<CDC> innerDC = CreateRasterDC(&innerImage);

    FakeView outerView(CRect(0, 0, 60, 40));
    CScoreDrawer outer(&outerView, layout, nullptr);
    // Green goes down before the nested paint and red after it. The first shows that the inner
    // pass did not wipe the outer picture, the second that the outer DC still draws to the right
    // place.
    outer.SetClipPainter([&](CScoreDrawer& d) {
        d.DC()->FillSolidRect(0, 0, 5, 5, 0x00FF00);
        EXPECT_EQ(inner.Paint(*innerDC, true), 7);
        d.DC()->FillSolidRect(10, 10, 5, 5, 0x0000FF);
        return 3;
    });
    QImage outerImage(60, 40, QImage::Format_RGB32);
    outerImage.fill(Qt::black);
    std::unique_ptr<CDC> outerDC = CreateRasterDC(&outerImage);
    for (int round = 0; round < 2; ++round) { // the second round reuses what the first made
        ASSERT_EQ(outer.Paint(*outerDC, true), 3);
        EXPECT_EQ(outerImage.pixel(2, 2) & 0xFFFFFF, 0x00FF00u) << round;
        EXPECT_EQ(outerImage.pixel(12, 12) & 0xFFFFFF, 0xFF0000u) << round;
        EXPECT_EQ(outerImage.pixel(45, 32) & 0xFFFFFF, 0xD0E0F0u) << "not the inner block " << round;
        EXPECT_EQ(innerImage.pixel(45, 32) & 0xFFFFFF, 0xFF0000u) << round;
        EXPECT_EQ(innerImage.pixel(2, 2) & 0xFFFFFF, 0xD0E0F0u) << "not the outer block " << round;
    }
}

TEST_F(ScoreDrawerTests, DrawingPassSelectsModeColoursAndRestores)
{
    // given: a DC with the caller's own pen and text colour
    RecordingDC rec = CreateRecordingDC();
    // A pen and text colour unlike any scheme entry checked here, so that getting them back cannot
    // be mistaken for a scheme selection.
    CPen own(PS_DOT, 0, 0x010101);
    rec.dc->SelectObject(&own);
    rec.dc->SetTextColor(0x020202);
    CScoreDrawer drawer(nullptr, layout, nullptr);
    drawer.SetDC(rec.dc.get());

    // do: a highlight pass in which two scheme entries are selected
    ASSERT_EQ(drawer.BeginDraw(nullptr, kDrawHighlight, 5, 6), 1);
    EXPECT_EQ(rec.dc->GetCurrentPen()->Value().lopnColor, 0x0000FFu) << "Highlight";
    // The last argument of BeginDraw, 6, comes back as draw mask 1.
    EXPECT_EQ(drawer.Colours().DrawMask(1), 6u);
    CBrush* ownBrush = nullptr;
    {
        // The pass has already begun on rec, so its current brush no longer tells what was there
        // before. A fresh DC supplies the starting brush, and only its pointer is compared later.
        RecordingDC probe = CreateRecordingDC();
        ownBrush = probe.dc->GetCurrentBrush();
    }
    // Two selections in a row separate a full restore from a single step back. Pen and brush must
    // return to those from before the pass, but the text colour goes back from Ghost's 0xC0C0C0 to
    // Music's 0x7F7F00, not to the caller's 0x020202.
    drawer.SelectSchemeColours(kColourMusic);
    drawer.SelectSchemeColours(kColourGhost);
    EXPECT_EQ(rec.dc->GetTextColor(), 0xC0C0C0u);
    drawer.RestoreColours();

    // check: the pen and brush of before the pass are back; the text colour is
    // the one the last selection replaced
    EXPECT_EQ(rec.dc->GetCurrentPen(), &own);
    EXPECT_EQ(rec.dc->GetCurrentBrush(), ownBrush) << "the stock brush";
    EXPECT_EQ(rec.dc->GetTextColor(), 0x7F7F00u);
    drawer.EndDraw();
    EXPECT_EQ(drawer.Colours().Pen(2), nullptr) << "pens freed at the end of the pass";
    EXPECT_EQ(drawer.DrawFlags(), 0u);

    // The erase mode draws in the Background entry with the colour switch off;
    // switching to the present mode changes nothing.
    ASSERT_EQ(drawer.BeginDraw(nullptr, kDrawErase, 0xFFFFFFFF, 0xFFFFFFFF), 1);
    EXPECT_FALSE(drawer.Colours().IsColoured());
    EXPECT_EQ(rec.dc->GetCurrentBrush()->Value().lbColor, kWindow);
    // Puts a pen other than Background's in place, so that a reselection by the following
    // SetDrawMode would be noticed.
    drawer.SelectSchemePen(kColourMusic);
    drawer.SetDrawMode(kDrawErase);
    EXPECT_EQ(rec.dc->GetCurrentPen()->Value().lopnColor, 0x7F7F00u);
    // The extra bit 0x40 does not disturb the choice of mode, and DrawFlags still returns the
    // whole word.
    drawer.SetDrawMode(kDrawCurrentPart | 0x40);
    EXPECT_EQ(rec.dc->GetCurrentPen()->Value().lopnColor, kWindowText) << "MusicTop";
    EXPECT_TRUE(drawer.Colours().IsColoured());
    EXPECT_EQ(drawer.DrawFlags(), kDrawCurrentPart | 0x40u);
    drawer.EndDraw();
    // No RestoreColours was called in this pass, so EndDraw alone must put the caller's pen back.
    EXPECT_EQ(rec.dc->GetCurrentPen(), &own);

    // Ten high but of zero width, which counts as empty. BeginDraw must refuse it without
    // replacing the drawer's area.
    CRect empty(10, 10, 10, 20);
    const CRect before = drawer.Area().rect;
    EXPECT_EQ(drawer.BeginDraw(&empty, 0, 0, 0), 0) << "nothing to draw";
    EXPECT_EQ(drawer.Area().rect, before);
    drawer.SetDC(nullptr);
    EXPECT_EQ(drawer.SetTextColour(0x123456), CLR_INVALID) << "no DC, nothing selected";
}

TEST_F(ScoreDrawerTests, ConstructionAndFont)
{
    // A layout drawer: the plan scaled to the device, justified without empty
    // staves, printer colours, no display options.
    const CDeviceCaps printer(1);
    CScoreDrawer layoutDrawer(nullptr, layout, printer, 16);
    const C2Vect cell = printer.DefaultMusicFontCell(16);
    // The printer's cell for font size 16 becomes the scale: one layout unit is cell.x device
    // units across and cell.y down.
    EXPECT_EQ(layoutDrawer.Metrics().UnitX(), cell.x);
    EXPECT_EQ(layoutDrawer.Metrics().UnitY(), cell.y);
    EXPECT_EQ(layoutDrawer.ModeWord(), 3u);
    EXPECT_FALSE(layoutDrawer.PrintsEmptyStaves());
    EXPECT_EQ(layoutDrawer.ColourTable(), 1);
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(layoutDrawer.ShowMask(c), 0) << "a layout drawer shows nothing hidden";

    // A view's drawer takes only the justification bit of the layout drawer.
    FakeView view(CRect(0, 0, 10, 10));
    // With justification off, a view drawer that copied the whole mode word would still show the
    // layout drawer's other bit instead of 0.
    layoutDrawer.SetJustified(false);
    const CScoreDrawer viewDrawer(&view, layout, &layoutDrawer);
    EXPECT_EQ(viewDrawer.ModeWord(), 0u);
    EXPECT_EQ(viewDrawer.ColourTable(), 0);
    EXPECT_EQ(viewDrawer.Metrics().UnitX(), viewDrawer.FontCellArea().cx);

    // A new music font on a plan whose page grew keeps no stale page size.
    CScoreDrawer drawer;
    // Far from the plan's scaled size: 100 x 3 = 300 by 100 x 4 = 400. The difference is more than
    // one factor, so the old page size may not be kept.
    drawer.Metrics().SetPageSize(1000, 1000);
    ASSERT_EQ(drawer.SetMusicFont(0, 3, 4, 0, layout, nullptr), 1);
    EXPECT_EQ(drawer.Metrics().PageWidth(), 300);
    EXPECT_EQ(drawer.Metrics().PageDepth(), 400);
    EXPECT_EQ(drawer.MusicFontId(), 0);

    // The copy has a font of its own, so deleting the drawer's font below does not take it from
    // the copy.
    const CScoreDrawer copy(drawer, score.get());
    EXPECT_NE(copy.MusicFont(), drawer.MusicFont()) << "the copy owns its own font";
    EXPECT_EQ(copy.Metrics().PageWidth(), 300);
    drawer.DeleteMusicFont();
    EXPECT_EQ(drawer.LineThickness(), 0) << "no font, no thickness";
}

TEST_F(ScoreDrawerTests, InvalidationTakesAndGivesBackADc)
{
    FakeView view(CRect(0, 0, 400, 100));
    // Built without a view; AttachScore supplies it, and without one there would be no client area
    // to invalidate.
    CScoreDrawer drawer(nullptr, layout, nullptr);
    drawer.AttachScore(&view, layout, nullptr);
    drawer.Metrics().ScaledBy(layout, 2, 2); // lines at 16, 64, ...: slots 48 high

    EXPECT_TRUE(drawer.InvalidateLine(1, false));
    ASSERT_EQ(view.invalidated.size(), 1u);
    EXPECT_EQ(view.invalidated[0], CRect(0, 48, 200, 96));
    EXPECT_FALSE(view.erased);
    EXPECT_EQ(view.dcsTaken, view.dcsReleased);
    EXPECT_EQ(drawer.DC(), nullptr);

    drawer.InvalidateLines(0, 1, true);
    EXPECT_EQ(view.invalidated[1], CRect(0, 0, 200, 100)) << "extended, then cut to the client";
    EXPECT_FALSE(drawer.InvalidateLine(5, false)) << "below the window";
}

TEST_F(ScoreDrawerTests, ItemColourEntriesByModeAndStrand)
{
    FakeView view(CRect(0, 0, 10, 10));
    // Makes strand 2 the current one, so the same note takes MusicTop there and plain Music on
    // strand 1.
    view.strand = 2;
    CScoreDrawer screen(&view, layout, nullptr);
    RecordingDC rec = CreateRecordingDC();
    screen.SetDC(rec.dc.get());
    const NOTE note(3, 4);
    const NOTE mainBar = ItemMakeBarline(true);
    const NOTE control(kStartOfPart);

    // The rows show which rule wins. Erase and highlight override the kind of item, a main bar
    // line takes the Stave entry even in the current strand, and a control keeps its own entry
    // when hidden while a note falls to Ghost.
    const struct {
        std::uint32_t mode;
        const NOTE* word;
        int strand;
        bool hidden;
        int entry;
    } cases[] = {
        { kDrawNormal, &note, 2, false, kColourMusicTop },
        { kDrawNormal, &note, 1, false, kColourMusic },
        { kDrawCurrentPart, &mainBar, 2, false, kColourStave },
        { kDrawNormal, &control, 1, false, kColourControl },
        { kDrawNormal, &note, 1, true, kColourGhost },
        { kDrawNormal, &control, 1, true, kColourControl },
        { kDrawHighlight, &note, 1, true, kColourHighlightHidden },
        { kDrawHighlight, &mainBar, 1, false, kColourHighlight },
        { kDrawErase, &note, 2, false, kColourBackground },
    };
    for (const auto& c : cases) {
        // Each row needs its own pass, because ItemColourIndex reads the mode that BeginDraw set.
        ASSERT_EQ(screen.BeginDraw(nullptr, c.mode, 0, 0), 1);
        EXPECT_EQ(screen.ItemColourIndex(c.word, c.strand, c.hidden), c.entry) << c.mode << "/" << c.word->w;
        screen.EndDraw();
    }
    // These calls run outside any pass and give the same entries as normal mode.
    EXPECT_EQ(screen.StrandColourIndex(2, false), kColourMusicTop);
    EXPECT_EQ(screen.StrandColourIndex(0, true), kColourGhost);
    EXPECT_EQ(screen.ControlColourIndex(), kColourControl);

    // The printer: hidden items in the Null entry (white), whatever the strand.
    CScoreDrawer printer(nullptr, layout, CDeviceCaps(1), 16);
    // Strand -1 equals this drawer's own CurrentStrand, yet the hidden note still gets Null and
    // not a current-strand colour.
    EXPECT_EQ(printer.ItemColourIndex(&note, -1, true), kColourNull);
    EXPECT_EQ(printer.StrandColourIndex(0, true), kColourNull);
    EXPECT_EQ(printer.CurrentStrand(), -1);

    // Selecting by kind: 1 hidden, 2 shown, others nothing.
    ASSERT_EQ(screen.BeginDraw(nullptr, kDrawNormal, 0, 0), 1);
    CPen* oldPen = nullptr;
    // Kind 3 returns 0 and leaves the caller's oldPen as it was, so a caller can tell from it that
    // there is nothing to put back.
    EXPECT_EQ(screen.SelectItemColours(&note, 1, 3, &oldPen, nullptr, nullptr), 0);
    EXPECT_EQ(oldPen, nullptr);
    EXPECT_EQ(screen.SelectItemColours(&note, 1, 1, &oldPen, nullptr, nullptr), 1);
    EXPECT_EQ(rec.dc->GetCurrentPen()->Value().lopnColor, 0xC0C0C0u);
    // Read before EndDraw, because the old pen belongs to the pass and is freed with it.
    EXPECT_EQ(oldPen->Value().lopnColor, 0x7F7F7Fu) << "the pass's Stave pen came back";
    screen.EndDraw();
}

TEST_F(ScoreDrawerTests, DisplayMasksAndItemVisibility)
{
    FakeView view(CRect(0, 0, 10, 10));
    CScoreDrawer drawer(&view, layout, nullptr);
    DisplayOptions options;
    // An ordinary setting that differs from both override results, 0xFF and 0, so each override
    // can be seen to replace it.
    options.showGhost = 3;
    options.showOverride = 2;
    drawer.SetOptions(options);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(drawer.ShowMask(c), 0xFF) << "override 2 shows every class";
    options.showOverride = 0;
    drawer.SetOptions(options);
    EXPECT_EQ(drawer.ShowGhostMask(), 0) << "override 0 shows none";
    // Override 1 lets each class use its own setting: ghosts give the 3 set above, and the other
    // items their default of 255.
    options.showOverride = 1;
    drawer.SetOptions(options);
    EXPECT_EQ(drawer.ShowGhostMask(), 3);
    EXPECT_EQ(drawer.ShowOtherMask(), 255);

    // given: a plain note and a ghost note (hide code 7) on strand 1, stave 0
    CPT plain(NOTE(3, 4));
    // The hide code sits in the item word from bit 25 up; 7 sets bits 25 to 27 and leaves the note
    // itself unchanged.
    CPT ghost(NOTE(NOTE(3, 4).w | (7u << 25)));
    ItemHandleContext context;
    context.strand = 1;
    context.stave = 0;
    const ItemHandle shown(ItemRef(&plain), context);
    const ItemHandle hidden(ItemRef(&ghost), context);

    // check
    for (int mask : { 0, 1, 255 })
        EXPECT_EQ(drawer.ItemColourKind(shown, mask), 2) << "a visible item is always shown normally";
    EXPECT_EQ(drawer.ItemHideCode(hidden), 7);
    EXPECT_EQ(drawer.ItemColourKind(hidden, 255), 1);
    EXPECT_EQ(drawer.ItemColourKind(hidden, 0), 0);
    // The view's strand is still -1 while the item is on strand 1, so mask 1 hides it. Once the
    // view moves to strand 1, the same call gives kind 1, shown as hidden.
    EXPECT_EQ(drawer.ItemColourKind(hidden, 1), 0) << "mode 1: only in the current strand";
    view.strand = 1;
    EXPECT_EQ(drawer.ItemColourKind(hidden, 1), 1);

    // A bar line on a chord-symbol stave that draws no bar lines counts as hidden.
    score->Structure().AssignStavesAndParts(ScoreStructure(2));
    score->Structure().StaveEntryAt(1)->MakeChordStave(false);
    // The bar line carries no hide code of its own; the 7 expected below comes from the stave it
    // stands on.
    CPT bar(ItemMakeBarline(true));
    ItemHandleContext chord;
    chord.stave = 1;
    chord.staveType = 'C';
    EXPECT_EQ(drawer.ItemHideCode(ItemHandle(ItemRef(&bar), chord)), 7);
    // Same bar line and same stave index: only the stave type in the context changes, and the hide
    // code drops from 7 to 0.
    chord.staveType = '5';
    EXPECT_EQ(drawer.ItemHideCode(ItemHandle(ItemRef(&bar), chord)), 0);
}
} // namespace
