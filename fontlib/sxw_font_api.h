// The plain functions the music font library exports: loading the bitmap
// system font, installing the embedded TrueType face, the rules about font
// ids, the cell sizes a font id gives at a size, and the default tempo font.
//
// Font ids: 0 is the internal bitmap system font, 1 the scalable TrueType
// music font. All functions are for the user-interface thread.
#pragma once

#include "platform/core/export.h"
#include "platform/gdi/gdi_types.h"

// Loads the bitmap font object (metrics resource "Sys" and its bitmaps) or,
// when it is loaded already, counts one more user. Returns 1 when the object
// exists, else 0 (the notation program then ends its start-up).
SX_EXTERN_C SX_EXPORT int SxwfSystemFontLoad();

// Counts one user less; when none is left, deletes the object (every
// MSFONTSYSTEM must be gone by then) and returns 1, else returns 0.
// Unloading more often than loading drives the count below zero; the next
// load then creates the object again.
SX_EXTERN_C SX_EXPORT int SxwfSystemFontUnload();

// Makes the embedded music face available: the first call of the process
// registers the regular and bold faces privately with the application's font
// database (never system-wide). Returns 1 when the font database then gives
// exactly the family "Scorix6" (compared without regard to case) for the
// music face, else 0 (also without a GUI application).
SX_EXTERN_C SX_EXPORT int SxwfAddEmbeddedFont();

// Does nothing (the faces stay registered until the process ends); returns 0.
SX_EXTERN_C SX_EXPORT int SxwfRemoveEmbeddedFont();

// 1 when `scalable` is non-zero, else 0. Pure.
SX_EXTERN_C SX_EXPORT int SxwFontIdDefault(int scalable);
// 1 for the internal bitmap font (id 0), else 0. Pure.
SX_EXTERN_C SX_EXPORT int SxwFontIsInternal(int id);
// 1 for the TrueType music font (id 1), else 0. Pure.
SX_EXTERN_C SX_EXPORT int SxwFontIsScalable(int id);

// The cell width of font `id` at `size` (the cell height asked for) with the
// low 16 bits of `widthScale` (thousandths, 0 natural): for id 1 the width of
// the black note head of the face at that size; for id 0 the bitmap font's
// cell (6 when it is not loaded). 0 when the face cannot be measured.
SX_EXTERN_C SX_EXPORT int SxwFontCellWidth(int id, int size, int widthScale);

// As SxwFontCellWidth, but for a font that is not scalable and a size other
// than its own cell height h, size * w / h: the width the layout gives a cell.
SX_EXTERN_C SX_EXPORT int SxwFontLayoutCellWidth(int id, int size, int widthScale);

// The largest size whose layout cell width does not exceed `width` (0 when
// even size 1 is too wide or the font gives no cell). Tries the sizes from 1
// up, building a face for each: use it to choose a size, not while drawing.
SX_EXTERN_C SX_EXPORT int SxwFontLayoutCellHeight(int id, int width, int widthScale);

// The default logical font of tempo texts: "Arial", height -8, weight 400,
// ANSI character set, stroke precision, draft quality, variable pitch, Swiss
// family. Pure.
SX_EXTERN_C SX_EXPORT LOGFONT LogFontDefaultTempoFont();

// Stores `p` in the library and returns it; nothing reads it.
SX_EXTERN_C SX_EXPORT void* SxwfDebuggingSet(void* p);

// The header the cell functions build for `id` at `size` (see
// SxwFontCellWidth). Not exported; for the library and its tests.
struct SXWFONTHEADER;
SXWFONTHEADER SxwfHeaderForId(int id, int size, int widthScale);
