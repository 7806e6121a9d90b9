// The recording back end: a CDC that draws nothing and writes every call,
// in logical coordinates, into a readable list for tests.
//
// One line per call, e.g.
//   MoveTo(10,20)
//   LineTo(30,20) [pen=solid,1,#000000]
//   Rectangle(0,0,10,10) [pen=null brush=solid,#FF0000]
//   FillSolidRect(0,0,5,5,#00FF00)
//   TextOut(5,7,"abc") [font="Sans",-12,400 colour=#000000 align=left|top bk=transparent]
//   DrawText(0,0,100,20,"abc",0x00000025) [font="Sans",-12,400 colour=#000000 bk=opaque,#FFFFFF]
//   BitBlt(0,0,8,8,src=1bpp 8x8 @0,0,0x00B8074A) [brush=solid,#000000 colour=#000000 bk=#FFFFFF]
//   StretchBlt(0,0,16,16,src=1bpp 8x8 @0,0 8x8,0x00CC0020) [colour=#000000 bk=#FFFFFF]
//   IntersectClipRect(0,0,100,100)   SetWindowOrg(0,50)   SaveDC()   RestoreDC(-1)
//   StartDoc("name")   StartPage()   EndPage()   EndDoc()
// Colours are #RRGGBB. State in brackets is what the drawing used: the pen
// (style,width,colour) for lines; pen and brush for shapes; brush for fills
// and pattern raster operations; font, text colour, alignment and background
// mode (with the colour when opaque) for text; rop2=N when not R2_COPYPEN.
// Fonts list face, height, weight and then italic/underline/strike/symbol when set.
// Calls made inside DrawText are not listed; DrawText itself is, with its
// flags in hexadecimal; DT_CALCRECT measurements are not listed. A brush made
// from a pattern shows as brush=pattern. Selecting objects and setting colours are not
// listed (they show in the state of the drawing calls).
//
// Text metrics are synthetic (see CreateRecordingDC) so results do not depend
// on the installed fonts.
#pragma once

#include "platform/gdi/cdc.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The list a recording DC writes. Thread-safe.
class CallLog {
public:
    void Add(std::string line);
    // The calls so far, in order.
    std::vector<std::string> Calls() const;
    // The calls so far whose text starts with `prefix`, in order.
    std::vector<std::string> CallsStartingWith(std::string_view prefix) const;
    // The calls joined with '\n' (no trailing newline).
    std::string Text() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

struct RecordingOptions {
    int width = 1000; // device pixels (HORZRES)
    int height = 1000; // VERTRES
    int dpi = 96; // LOGPIXELSX/Y
    bool printing = false; // IsPrinting(), and StartDoc/StartPage work
};

struct RecordingDC {
    std::unique_ptr<CDC> dc;
    std::shared_ptr<CallLog> log;
};

// Makes a recording DC. Synthetic text metrics: cell height h = |lfHeight|
// (12 when 0); every character advances lfWidth when set, else (h + 1) / 2;
// tmHeight = h, tmAscent = h - h / 5, tmDescent = h / 5, no leading.
// Paged calls succeed only with options.printing. Memory DCs made compatible
// with it are raster memory DCs. Thread-safe (each DC is used by one thread).
RecordingDC CreateRecordingDC(const RecordingOptions& options = {});
