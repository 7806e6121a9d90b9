// The built-in shortcut rows and the key-name table.
#include "notation/shell/shortcut_table.h"

#include "platform/ui/virtual_keys.h"

#include <array>
#include <cstdio>
#include <iterator>

namespace {
// One-letter forms that keep the rows below to one line each; they combine with |.
constexpr std::uint32_t S = kModShift;
constexpr std::uint32_t C = kModCtrl;
constexpr std::uint32_t A = kModAlt;

// A row for a key: isChar is 0, so the modifiers must match as well as the key code.
constexpr KEYSHORTCUT K(std::uint32_t key, std::uint32_t mods, std::uint32_t command)
{
    return KEYSHORTCUT { key, mods, 0, command };
}
// A row for a typed character, whichever key produces it. The modifiers stay 0 because the
// character already includes any Shift needed to type it. The cast through unsigned char keeps a
// code above 127 from being sign-extended into a huge key value.
constexpr KEYSHORTCUT Ch(char ch, std::uint32_t command)
{
    return KEYSHORTCUT { static_cast<unsigned char>(ch), 0, 1, command };
}
// Function keys count from 1, so F(1) is VK_F1 itself and F(11) is VK_F1 + 10.
constexpr std::uint32_t F(int n)
{
    return VK_F1 + static_cast<std::uint32_t>(n - 1);
}

// The order of the rows counts. A lookup by key takes the first row that matches, and FirstRowFor
// takes the first row of a command: 57643 stands at Ctrl+Z and again at Alt+Backspace, so Ctrl+Z
// is the one it returns. Several keys may share a command, as the digits and the number pad do for
// 33700 to 33707, and KeyNamesFor then lists them all.
constexpr KEYSHORTCUT kExplicitRows[] = {
    K(VK_SPACE, C, 33025),
    K(VK_SPACE, C | S, 33026),
    K(VK_SPACE, 0, 33023),
    K(VK_SPACE, S, 33024),
    Ch('"', 32794),
    Ch('#', 32802),
    Ch('%', 32991),
    Ch(')', 33135),
    Ch('-', 32775),
    Ch('.', 32813),
    Ch('/', 33136),
    Ch('$', 33114),
    Ch(':', 32822),
    Ch('@', 32788),
    Ch('[', 32825),
    Ch('\'', 32793),
    Ch('\\', 32804),
    Ch(']', 32826),
    Ch('^', 32811),
    Ch('_', 32814),
    Ch('{', 32993),
    Ch('|', 32821),
    Ch('}', 32898),
    Ch('`', 32803),
    Ch('+', 32776),
    Ch('>', 32812),
    K('0', 0, 33700),
    K('1', 0, 33701),
    K('2', C, 32808),
    K('2', 0, 33702),
    K('3', C, 32807),
    K('3', 0, 33703),
    K('4', 0, 33704),
    K('5', 0, 33705),
    K('6', 0, 33706),
    K('7', C, 32806),
    K('7', 0, 33707),
    K('A', A | C, 33087),
    K('A', C, 32791),
    K('A', 0, 32788),
    K('C', A | C, 33035),
    K('C', C, 57634),
    K('C', C | S, 32853),
    K('E', C, 33081),
    K('E', 0, 33080),
    K('E', S, 33078),
    K('F', C, 32831),
    K('F', C | S, 32828),
    K('F', 0, 32830),
    K('F', S, 32829),
    K('G', C, 32857),
    K('H', C | S, 33012),
    K('K', C, 33150),
    K('I', C, 32910),
    K('I', C | S, 33015),
    K('I', 0, 32909),
    K('I', S, 33014),
    K('J', C, 32790),
    K('J', 0, 32810),
    K('L', A | C | S, 32899),
    K('L', 0, 32914),
    K('L', S, 32916),
    K('M', 0, 32801),
    K('M', S, 32809),
    K('N', A | C, 33103),
    K('N', C, 57600),
    K('N', C | S, 33102),
    K('N', 0, 32824),
    K('O', C, 32843),
    K('O', C | S, 32842),
    K('O', 0, 32797),
    K('O', S, 32796),
    K('P', C, 32832),
    K('P', C | S, 32835),
    K('P', 0, 32833),
    K('P', S, 32834),
    K('Q', A | C | S, 32986),
    K('Q', C, 32836),
    K('Q', C | S, 32864),
    K('R', S, 32845),
    K('R', C | S, 32846),
    K('R', 0, 33049),
    K('S', A | C | S, 32900),
    K('S', C, 57603),
    K('T', C, 32960),
    K('T', 0, 32795),
    K('T', S, 32904),
    K('U', A | C | S, 32911),
    K('V', C, 57637),
    K('W', 0, 32773),
    K('W', S, 32773),
    K('X', C, 57635),
    K('X', C | S, 32856),
    K('X', 0, 32774),
    K('X', S, 32774),
    K('Y', C, 57644),
    K('Y', 0, 32773),
    K('Y', S, 32773),
    K('Z', A | C | S, 33016),
    K('Z', C, 57643),
    K('Z', 0, 32773),
    K('Z', S, 32773),
    K(VK_BACK, A, 57643),
    K(VK_BACK, 0, 32885),
    K(VK_DELETE, C, 32844),
    K(VK_DELETE, 0, 32786),
    K(VK_ESCAPE, 0, 32964),
    K(F(1), 0, 57670),
    K(F(1), S, 57669),
    K(F(1), C, 33149),
    K(F(11), 0, 33133),
    K(F(11), S, 33132),
    K(F(11), A | C, 33115),
    K(F(12), C | S, 32887),
    K(F(12), 0, 32799),
    K(F(12), S, 32800),
    K(F(2), A, 32879),
    K(F(2), C, 32861),
    K(F(2), C | S, 33082),
    K(F(2), 0, 32862),
    K(F(2), S, 33085),
    K(F(5), A | C | S, 32902),
    K(F(5), C, 32783),
    K(F(5), 0, 32771),
    K(F(5), S, 32935),
    K(F(6), C, 32882),
    K(F(6), C | S, 32883),
    K(F(6), 0, 32882),
    K(F(6), S, 32883),
    K(F(7), 0, 32850),
    K(F(7), S, 32849),
    K(F(8), 0, 32772),
    K(F(9), 0, 32789),
    K(VK_INSERT, 0, 32782),
    K(VK_NUMPAD0 + 0, 0, 33700),
    K(VK_NUMPAD0 + 1, 0, 33701),
    K(VK_NUMPAD0 + 2, 0, 33702),
    K(VK_NUMPAD0 + 3, 0, 33703),
    K(VK_NUMPAD0 + 4, 0, 33704),
    K(VK_NUMPAD0 + 5, 0, 33705),
    K(VK_NUMPAD0 + 6, 0, 33706),
    K(VK_NUMPAD0 + 7, 0, 33707),
    K(VK_RETURN, A, 33010),
    K(VK_RETURN, A | C, 33013),
    K(VK_RETURN, A | S, 32967),
    K(VK_RETURN, 0, 33022),
    K(VK_TAB, 0, 33033),
    K(VK_TAB, S, 33034),
};
// Holds the table to the size that BuildRows counts on: 148 rows here and 8 * 7 = 56 caret rows
// make its 204. When a row is added or removed, change this number and the array size together.
static_assert(std::size(kExplicitRows) == 148);

// The keys that move the caret. Each is paired with each modifier set below.
constexpr std::uint32_t kCaretKeys[]
    = { VK_PRIOR, VK_NEXT, VK_HOME, VK_END, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN };
// Seven of the eight combinations of Shift, Ctrl and Alt. Ctrl+Alt without Shift is left out, so
// these keys have no built-in row for it.
constexpr std::uint32_t kCaretModifiers[] = { 0, S, C, C | S, A, A | S, A | C | S };

constexpr auto BuildRows()
{
    // The size must equal the number of rows written. One row too many stops the compilation,
    // since the function runs at compile time, but a size too large would pass and leave zeroed
    // rows at the end.
    std::array<KEYSHORTCUT, 204> rows {};
    std::size_t n = 0;
    for (const KEYSHORTCUT& r : kExplicitRows)
        rows[n++] = r;
    // Caret rows follow the explicit ones, grouped by key: Shift+Home is the third key with the
    // second modifier set, so it lands at index 148 + 2 * 7 + 1 = 163. They carry command 1, which
    // ShortcutCommandToPost turns into 0, so these keys are in the table but post no command.
    for (const std::uint32_t key : kCaretKeys)
        for (const std::uint32_t mods : kCaretModifiers)
            rows[n++] = K(key, mods, 1);
    return rows;
}
// Built by the compiler, so the rows are ready before other static objects are constructed and can
// be handed out by reference.
constexpr auto kRows = BuildRows();

// Names for the virtual keys that VirtualKeyName doesn't work out itself; digits, letters, number
// pad digits and function keys are settled there before this is called. The names can't be turned
// back into codes, since "Clear" and the backslash each stand for two keys.
const char* NamedKey(std::uint32_t key)
{
    switch (key) {
    case 0x01:
        return "LButton";
    case 0x02:
        return "RButton";
    case 0x03:
        return "Cancel";
    case 0x04:
        return "MButton";
    case 0x05:
        return "XButton1";
    case 0x06:
        return "XButton2";
    case 0x08:
        return "Bksp";
    case 0x09:
        return "Tab";
    case 0x0C:
        return "Clear";
    case 0x0D:
        return "Enter";
    case 0x10:
        return "Shift";
    case 0x11:
        return "Ctrl";
    case 0x12:
        return "Alt";
    case 0x13:
        return "Pause";
    case 0x14:
        return "CapsLk";
    case 0x15:
        return "Kana";
    case 0x16:
        return "Hangul";
    case 0x17:
        return "Junja";
    case 0x18:
        return "Final";
    case 0x19:
        return "Kanji";
    case 0x1B:
        return "Esc";
    case 0x1C:
        return "Convert";
    case 0x1D:
        return "NonConvert";
    case 0x1E:
        return "Accept";
    case 0x1F:
        return "ModeChg";
    case 0x20:
        return "Space";
    case 0x21:
        return "PgUp";
    case 0x22:
        return "PgDn";
    case 0x23:
        return "End";
    case 0x24:
        return "Home";
    case 0x25:
        return "CurLeft";
    case 0x26:
        return "CurUp";
    case 0x27:
        return "CurRt";
    case 0x28:
        return "CurDn";
    case 0x29:
        return "Select";
    case 0x2A:
        return "Print";
    case 0x2B:
        return "Execute";
    case 0x2C:
        return "PrtScrn";
    case 0x2D:
        return "Ins";
    case 0x2E:
        return "Del";
    case 0x2F:
        return "Help";
    case 0x5B:
        return "LWin";
    case 0x5C:
        return "RWin";
    case 0x5D:
        return "Apps";
    case 0x5F:
        return "Sleep";
    case 0x6A:
        return "Mult";
    case 0x6B:
        return "Add";
    case 0x6C:
        return "Sep";
    case 0x6D:
        return "Sub";
    case 0x6E:
        return "Decimal";
    case 0x6F:
        return "Div";
    case 0x90:
        return "NumLk";
    case 0x91:
        return "ScrollLk";
    case 0xA0:
        return "LShift";
    case 0xA1:
        return "RShift";
    case 0xA2:
        return "LCtrl";
    case 0xA3:
        return "RCtrl";
    case 0xA4:
        return "LAlt";
    case 0xA5:
        return "RAlt";
    case 0xA6:
        return "BrowseBk";
    case 0xA7:
        return "BrowseFwd";
    case 0xA8:
        return "BrowseRef";
    case 0xA9:
        return "BrowseStop";
    case 0xAA:
        return "BrowseSch";
    case 0xAB:
        return "BrowseFav";
    case 0xAC:
        return "BrowseHome";
    case 0xAD:
        return "VolMute";
    case 0xAE:
        return "VolDn";
    case 0xAF:
        return "VolUp";
    case 0xB0:
        return "MediaNxt";
    case 0xB1:
        return "MediaPrv";
    case 0xB2:
        return "MediaStop";
    case 0xB3:
        return "MediaPause";
    case 0xB4:
        return "Mail";
    case 0xB5:
        return "Media";
    case 0xB6:
        return "App1";
    case 0xB7:
        return "App2";
    // The punctuation names from here on are fixed and don't follow the keyboard layout. KeyName
    // first looks for a character that the key types with the row's modifiers, so these names
    // appear when that search fails, as in "Ctrl+-" for 0xBD with Ctrl.
    case 0xBA:
        return ";";
    case 0xBB:
        return "+";
    case 0xBC:
        return ",";
    case 0xBD:
        return "-";
    case 0xBE:
        return ".";
    case 0xBF:
        return "/";
    case 0xC0:
        return "~";
    case 0xDB:
        return "[";
    case 0xDC:
        return "\\";
    case 0xDD:
        return "]";
    case 0xDE:
        return "'";
    case 0xDF:
        return "`";
    case 0xE2:
        return "\\";
    case 0xE5:
        return "Process";
    case 0xE7:
        return "Packet";
    case 0xF6:
        return "Attn";
    case 0xF7:
        return "CrSel";
    case 0xF8:
        return "ExSel";
    case 0xF9:
        return "ErEOF";
    case 0xFA:
        return "Play";
    case 0xFB:
        return "Zoom";
    case 0xFD:
        return "PA1";
    case 0xFE:
        return "Clear";
    // Null tells the caller that the code has no name, as with 0x07.
    default:
        return nullptr;
    }
}
} // namespace

std::span<const KEYSHORTCUT> ShortcutTable::BuiltInRows()
{
    // A view of the static table, not a copy, so it stays valid as long as the program runs. None
    // of the character rows is a letter, so KEYSHORTCUT::Make would leave these rows unchanged and
    // they can be used with or without it.
    return std::span<const KEYSHORTCUT>(kRows.data(), kRows.size());
}

std::string VirtualKeyName(std::uint32_t key)
{
    // Virtual key codes fit in one byte. A larger value gets its own text, different from the
    // "<Unknown>" of a code that is in range but has no name.
    if (key > 0xFF)
        return "<Unknown key>";
    // For digits and capital letters the virtual key code equals the character code, so 0x41 gives
    // "A". Small letters must not be passed in: the code of 'a', 0x61, is the key NumPad1.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return std::string(1, static_cast<char>(key));
    // 0x60 is the pad's zero, so 0x63 gives "NumPad3".
    if (key >= 0x60 && key <= 0x69)
        return "NumPad" + std::to_string(key - 0x60);
    // The subtraction is one less than the first code because the names start at 1: 0x70 gives
    // "F1" and 0x87 gives "F24".
    if (key >= 0x70 && key <= 0x87)
        return "F" + std::to_string(key - 0x6F);
    // Numbered from 1 in the same way: 0x92 gives "OEM1" and 0x96 gives "OEM5".
    if (key >= 0x92 && key <= 0x96)
        return "OEM" + std::to_string(key - 0x91);
    const char* name = NamedKey(key);
    return name != nullptr ? name : "<Unknown>";
}
