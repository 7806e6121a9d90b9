// Drawing-layer figures: a screen-sized repaint blit, stencil blits of small
// glyph bitmaps (the bitmap music font's path), solid fills and text.
#include "platform/gdi/raster/raster_dc.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {
// Qt allows one application object per process and keeps referring to argc and argv, hence the
// statics and the object that is never deleted. The instance check makes repeated calls harmless,
// as the library may run a benchmark function several times.
void EnsureApp()
{
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "gdi_bench";
        static char* argv[] = { name, nullptr };
        // Must come before the constructor, which picks the platform plug-in.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

void BM_RepaintBlit(benchmark::State& state)
{
    QImage screen(1280, 1024, QImage::Format_RGB32);
    screen.fill(Qt::white);
    auto dc = CreateRasterDC(&screen);
    CBitmap back;
    back.CreateCompatibleBitmap(dc.get(), 1280, 1024);
    CDC memory;
    memory.CreateCompatibleDC(dc.get());
    memory.SelectObject(&back);
    for (auto _ : state)
        dc->BitBlt(0, 0, 1280, 1024, &memory, 0, 0, SRCCOPY);
    // Items here are pixels, 1,310,720 a pass; the glyph and text benchmarks count one item per
    // call.
    state.SetItemsProcessed(state.iterations() * 1280 * 1024);
}
BENCHMARK(BM_RepaintBlit);

void BM_StencilGlyphs(benchmark::State& state)
{
    QImage page(1280, 1024, QImage::Format_RGB32);
    page.fill(Qt::white);
    auto dc = CreateRasterDC(&page);
    CBitmap glyph;
    glyph.CreateBitmap(16, 24, 1, 1, nullptr);
    CDC memory;
    memory.CreateCompatibleDC(dc.get());
    memory.SelectObject(&glyph);
    CBrush black(RGB(0, 0, 0));
    dc->SelectObject(&black);
    int i = 0;
    for (auto _ : state) {
        // Shrinks 16x24 to 12x18 and moves the target each pass: i = 40 lands at 280, 120. Even
        // the largest offsets, 1199 and 999, leave the whole glyph on the page.
        dc->StretchBlt((i * 37) % 1200, (i * 53) % 1000, 12, 18, &memory, 0, 0, 16, 24, ROP_STENCIL);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StencilGlyphs);

void BM_FillSolidRect(benchmark::State& state)
{
    // Needs no initial fill, since each pass overwrites every pixel.
    QImage page(1280, 1024, QImage::Format_RGB32);
    auto dc = CreateRasterDC(&page);
    for (auto _ : state)
        dc->FillSolidRect(0, 0, 1280, 1024, RGB(255, 255, 255));
    state.SetItemsProcessed(state.iterations() * 1280 * 1024);
}
BENCHMARK(BM_FillSolidRect);

void BM_TextOut(benchmark::State& state)
{
    // Qt needs the application object before fonts can be used.
    EnsureApp();
    QImage page(1280, 1024, QImage::Format_RGB32);
    page.fill(Qt::white);
    auto dc = CreateRasterDC(&page);
    CFont font;
    // In GDI a negative height asks for the character height, without internal leading.
    font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    dc->SelectObject(&font);
    // Leaves the background alone, so only glyph pixels are drawn.
    dc->SetBkMode(TRANSPARENT);
    for (auto _ : state)
        dc->TextOut(10, 10, "Allegro ma non troppo");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextOut);
} // namespace
