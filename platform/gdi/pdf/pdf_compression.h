// The compression level of the PDF pages Qt writes for the paged back end
// (see pdf_compression.cpp): while a FastPdfCompression lives on a thread,
// the streams Qt compresses there at zlib's default level are compressed at
// zlib's fastest level instead.
#pragma once

namespace gdi {

class FastPdfCompression {
public:
    FastPdfCompression();
    ~FastPdfCompression();
    FastPdfCompression(const FastPdfCompression&) = delete;
    FastPdfCompression& operator=(const FastPdfCompression&) = delete;
};

// Whether a FastPdfCompression lives on this thread.
bool FastPdfCompressionActive();

} // namespace gdi
