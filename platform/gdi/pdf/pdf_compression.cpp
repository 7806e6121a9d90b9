// The compression of the PDF pages the paged back end writes.
//
// Qt 6 compresses every page stream of a PDF file at zlib's default level,
// which Qt fixes when it is built (QPdfEngine calls deflateInit with
// Z_DEFAULT_COMPRESSION and offers no setting). A score's page stream is
// long runs of the same few path and text operators; zlib's default level
// searches those runs at length and took more time than drawing the page,
// while its fastest level packs them a quarter larger in a quarter of the
// time. The paged back end asks for the fastest level while Qt writes its
// pages and fonts (FastPdfCompression); this definition of zlib's
// deflateInit_, which the loader finds before zlib's own (the gdi library
// comes before zlib in every program's lookup order), passes that level to
// zlib's deflateInit2_ for those calls, and every other caller's level
// unchanged. Where a program's lookup order puts zlib first, Qt's level
// simply stays.
#include "platform/gdi/pdf/pdf_compression.h"

#include <zlib.h>

namespace gdi {
namespace {
thread_local int fastCompression = 0;
} // namespace

FastPdfCompression::FastPdfCompression()
{
    ++fastCompression;
}

FastPdfCompression::~FastPdfCompression()
{
    --fastCompression;
}

bool FastPdfCompressionActive()
{
    return fastCompression > 0;
}

} // namespace gdi

extern "C" __attribute__((visibility("default"))) int deflateInit_(
    z_streamp stream, int level, const char* version, int streamSize)
{
    if (gdi::FastPdfCompressionActive() && level == Z_DEFAULT_COMPRESSION)
        level = Z_BEST_SPEED;
    // zlib's own deflateInit_: its default window and memory level.
    constexpr int kDefaultMemLevel = 8;
    return deflateInit2_(
        stream, level, Z_DEFLATED, MAX_WBITS, kDefaultMemLevel, Z_DEFAULT_STRATEGY, version, streamSize);
}
