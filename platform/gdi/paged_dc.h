// The paged back end without Qt in the interface: a CDC writing a PDF file.
//
// Drawing happens between StartPage and EndPage after StartDoc; each
// StartPage after the first begins a new page. The file is written to a
// temporary file beside `path` and renamed over it by EndDoc; AbortDoc (or
// destroying the DC before EndDoc) leaves any earlier file at `path` as it was.
// Device units are dots of `dpi`; the whole page is printable (no physical
// offset). Text stays text and shapes stay vectors; raster operations that a
// vector page cannot express (inversions, XOR) are drawn as the nearest
// paint-only form or skipped.
#pragma once

#include "platform/gdi/cdc.h"

#include <memory>
#include <string>

struct PageSetup {
    double widthMm = 210.0; // A4 portrait
    double heightMm = 297.0;
    int dpi = 600;
};

// Makes a PDF DC for `path`. Returns null when the setup is unusable (a size
// or resolution of 0 or less). Needs a Qt GUI application object for text.
// Thread-safe (each DC is used by one thread).
std::unique_ptr<CDC> CreatePdfDC(const std::string& path, const PageSetup& setup = {});
