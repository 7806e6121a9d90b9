// Virtual-key codes: the numbers the programs use for keys (in shortcut
// tables, the keyboard-shortcut file and key handlers), and the modifier
// bits that travel with them. Letters and digits are their upper-case ASCII
// codes ('A' = 0x41, '0' = 0x30).
#pragma once

#include "platform/core/geometry.h"

// Modifier bits as the programs pass them: Shift 1, Ctrl 2, Alt 4.
inline constexpr UINT kModShift = 1;
inline constexpr UINT kModCtrl = 2;
inline constexpr UINT kModAlt = 4;

inline constexpr UINT VK_LBUTTON = 0x01;
inline constexpr UINT VK_RBUTTON = 0x02;
inline constexpr UINT VK_CANCEL = 0x03;
inline constexpr UINT VK_MBUTTON = 0x04;
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_CLEAR = 0x0C;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
inline constexpr UINT VK_MENU = 0x12; // Alt
inline constexpr UINT VK_PAUSE = 0x13;
inline constexpr UINT VK_CAPITAL = 0x14;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_PRIOR = 0x21; // Page Up
inline constexpr UINT VK_NEXT = 0x22; // Page Down
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_SELECT = 0x29;
inline constexpr UINT VK_PRINT = 0x2A;
inline constexpr UINT VK_EXECUTE = 0x2B;
inline constexpr UINT VK_SNAPSHOT = 0x2C;
inline constexpr UINT VK_INSERT = 0x2D;
inline constexpr UINT VK_DELETE = 0x2E;
inline constexpr UINT VK_HELP = 0x2F;
inline constexpr UINT VK_LWIN = 0x5B;
inline constexpr UINT VK_RWIN = 0x5C;
inline constexpr UINT VK_APPS = 0x5D;
inline constexpr UINT VK_SLEEP = 0x5F;
inline constexpr UINT VK_NUMPAD0 = 0x60;
inline constexpr UINT VK_MULTIPLY = 0x6A;
inline constexpr UINT VK_ADD = 0x6B;
inline constexpr UINT VK_SEPARATOR = 0x6C;
inline constexpr UINT VK_SUBTRACT = 0x6D;
inline constexpr UINT VK_DECIMAL = 0x6E;
inline constexpr UINT VK_DIVIDE = 0x6F;
inline constexpr UINT VK_F1 = 0x70; // F1 to F24 follow in order
inline constexpr UINT VK_NUMLOCK = 0x90;
inline constexpr UINT VK_SCROLL = 0x91;
inline constexpr UINT VK_BROWSER_BACK = 0xA6;
inline constexpr UINT VK_VOLUME_MUTE = 0xAD;
inline constexpr UINT VK_OEM_1 = 0xBA; // ';' ':'
inline constexpr UINT VK_OEM_PLUS = 0xBB; // '=' '+'
inline constexpr UINT VK_OEM_COMMA = 0xBC;
inline constexpr UINT VK_OEM_MINUS = 0xBD;
inline constexpr UINT VK_OEM_PERIOD = 0xBE;
inline constexpr UINT VK_OEM_2 = 0xBF; // '/' '?'
inline constexpr UINT VK_OEM_3 = 0xC0; // '`' '~'
inline constexpr UINT VK_OEM_4 = 0xDB; // '[' '{'
inline constexpr UINT VK_OEM_5 = 0xDC; // '\' '|'
inline constexpr UINT VK_OEM_6 = 0xDD; // ']' '}'
inline constexpr UINT VK_OEM_7 = 0xDE; // ''' '"'
inline constexpr UINT VK_PLAY = 0xFA;
inline constexpr UINT VK_ZOOM = 0xFB;
