// Text forms of drawing calls and state for the recording back end's list.
#pragma once

#include "platform/gdi/dc_state.h"

#include <span>
#include <string>
#include <string_view>

namespace gdi {

std::string ColourText(COLORREF c); // "#RRGGBB"
std::string PenText(const LOGPEN& pen); // "pen=solid,1,#000000" or "pen=null"
std::string BrushText(const DcBrush& brush); // "brush=solid,#FFFFFF", "brush=null", "brush=pattern,8x8"
std::string FontText(const LOGFONT& font); // font="Face",-12,400[,italic][,underline][,strike][,symbol]
std::string TextStateText(const DcState& s, bool withAlign); // font, colour, align, background mode
std::string Rop2Text(const DcState& s); // " rop2=N" or ""
std::string Quoted(std::string_view bytes); // "..." with \\, \" and \xNN escapes
std::string PointsText(std::span<const POINT> points); // "x,y x,y ..."
std::string RectText(const RECT& r); // "l,t,r,b"
std::string HexText(DWORD v); // "0x00CC0020"

} // namespace gdi
