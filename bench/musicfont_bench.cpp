// Music font library: building a TrueType font object (it measures three
// faces of 158 symbols), drawing symbols of both fonts on a raster DC, and
// choosing a cell height for a width.
#include "fontlib/msfont_std.h"
#include "fontlib/msfont_system.h"
#include "fontlib/sxw_font_api.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/raster/raster_dc.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "musicfont_bench";
    static char* argv[] = { name, nullptr };
    if (QCoreApplication::instance() == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Never destroyed: a static application would be destroyed after
        // Qt's own font cache at exit, and its destructor then uses it.
        new QGuiApplication(argc, argv);
        SxwfAddEmbeddedFont();
        SxwfSystemFontLoad();
    }
}

MUSICFONTFAMILYSPEC Spec(int size)
{
    return { 1, size, 0, 3, 4 };
}

void BM_TrueTypeFontCreate(benchmark::State& state)
{
    EnsureApplication();
    for (auto _ : state) {
        MSFONTSTD font(Spec(static_cast<int>(state.range(0))));
        benchmark::DoNotOptimize(font.mfFontCellWidth());
    }
}
BENCHMARK(BM_TrueTypeFontCreate)->Arg(4)->Arg(12);

void BM_TrueTypeSymbolBlit(benchmark::State& state)
{
    EnsureApplication();
    QImage image(400, 400, QImage::Format_RGB32);
    auto dc = CreateRasterDC(&image);
    MSFONTSTD font(Spec(10));
    UINT code = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(font.mfBlitSymbol(dc.get(), code, 0, { 200, 200 }, nullptr, kSymbolBlitRop));
        code = (code + 1) % 158;
    }
}
BENCHMARK(BM_TrueTypeSymbolBlit);

void BM_SystemSymbolBlit(benchmark::State& state)
{
    EnsureApplication();
    QImage image(400, 400, QImage::Format_RGB32);
    auto dc = CreateRasterDC(&image);
    MSFONTSYSTEM font(MUSICFONTSPEC { 0, 4 });
    font.mfFontActivate(dc.get());
    UINT code = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(font.mfBlitSymbol(dc.get(), code, 0, { 200, 200 }, nullptr, kSymbolBlitRop));
        code = (code + 1) % 158;
    }
    font.mfFontDeactivate();
}
BENCHMARK(BM_SystemSymbolBlit);

void BM_LayoutCellHeight(benchmark::State& state)
{
    EnsureApplication();
    for (auto _ : state)
        benchmark::DoNotOptimize(SxwFontLayoutCellHeight(1, 40, 0));
}
BENCHMARK(BM_LayoutCellHeight);

} // namespace
