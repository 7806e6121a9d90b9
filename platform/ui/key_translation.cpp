/*
 * Converts between keys, characters and virtual-key codes by way of tables for the US layout.
 * TranslateKey builds the modifier bits and the key code first, because the system-key flags and
 * the filtering of typed characters depend on them. VirtualKeyFromQtKey tries the keypad, function
 * keys and the key table, then falls back on VkKeyScan for the remaining printable keys, so both
 * directions share one layout. No state is kept between calls.
 */
#include "platform/ui/key_translation.h"

#include "platform/core/cp1252.h"
#include "platform/ui/virtual_keys.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace {
// Shifted characters of the digit row of the US layout, for '0' to '9'.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

// One punctuation key of the US layout: what it types without and with Shift, and its code.
struct OemKey {
    char plain;
    char shifted;
    UINT vk;
};
constexpr OemKey kOemKeys[] = {
    { ';', ':', VK_OEM_1 },
    { '=', '+', VK_OEM_PLUS },
    { ',', '<', VK_OEM_COMMA },
    { '-', '_', VK_OEM_MINUS },
    { '.', '>', VK_OEM_PERIOD },
    { '/', '?', VK_OEM_2 },
    { '`', '~', VK_OEM_3 },
    { '[', '{', VK_OEM_4 },
    { '\\', '|', VK_OEM_5 },
    { ']', '}', VK_OEM_6 },
    { '\'', '"', VK_OEM_7 },
};

// Packs the shift state into the high byte: '!' is Shift (1) with the '1' key (0x31), which gives
// 0x0131.
short Scan(UINT vk, UINT shift)
{
    return static_cast<short>((shift << 8) | vk);
}

struct QtKeyVk {
    int qt;
    UINT vk;
};
// Keys whose code cannot be computed from the Qt value. Several Qt keys may share one code, as
// Return and Enter do, so the table cannot be turned round to get a Qt key back.
constexpr QtKeyVk kQtKeys[] = {
    { Qt::Key_Backspace, VK_BACK },
    { Qt::Key_Tab, VK_TAB },
    { Qt::Key_Backtab, VK_TAB },
    { Qt::Key_Clear, VK_CLEAR },
    { Qt::Key_Return, VK_RETURN },
    { Qt::Key_Enter, VK_RETURN },
    { Qt::Key_Shift, VK_SHIFT },
    { Qt::Key_Control, VK_CONTROL },
    { Qt::Key_Alt, VK_MENU },
    { Qt::Key_AltGr, VK_MENU },
    { Qt::Key_Pause, VK_PAUSE },
    { Qt::Key_CapsLock, VK_CAPITAL },
    { Qt::Key_Escape, VK_ESCAPE },
    { Qt::Key_Space, VK_SPACE },
    { Qt::Key_PageUp, VK_PRIOR },
    { Qt::Key_PageDown, VK_NEXT },
    { Qt::Key_End, VK_END },
    { Qt::Key_Home, VK_HOME },
    { Qt::Key_Left, VK_LEFT },
    { Qt::Key_Up, VK_UP },
    { Qt::Key_Right, VK_RIGHT },
    { Qt::Key_Down, VK_DOWN },
    { Qt::Key_Select, VK_SELECT },
    { Qt::Key_Printer, VK_PRINT },
    { Qt::Key_Execute, VK_EXECUTE },
    { Qt::Key_Print, VK_SNAPSHOT },
    { Qt::Key_Insert, VK_INSERT },
    { Qt::Key_Delete, VK_DELETE },
    { Qt::Key_Help, VK_HELP },
    { Qt::Key_Meta, VK_LWIN },
    { Qt::Key_Super_L, VK_LWIN },
    { Qt::Key_Super_R, VK_RWIN },
    { Qt::Key_Menu, VK_APPS },
    { Qt::Key_Sleep, VK_SLEEP },
    { Qt::Key_NumLock, VK_NUMLOCK },
    { Qt::Key_ScrollLock, VK_SCROLL },
    { Qt::Key_Back, 0xA6 },
    { Qt::Key_Forward, 0xA7 },
    { Qt::Key_Refresh, 0xA8 },
    { Qt::Key_Stop, 0xA9 },
    { Qt::Key_Search, 0xAA },
    { Qt::Key_Favorites, 0xAB },
    { Qt::Key_HomePage, 0xAC },
    { Qt::Key_VolumeMute, 0xAD },
    { Qt::Key_VolumeDown, 0xAE },
    { Qt::Key_VolumeUp, 0xAF },
    { Qt::Key_MediaNext, 0xB0 },
    { Qt::Key_MediaPrevious, 0xB1 },
    { Qt::Key_MediaStop, 0xB2 },
    { Qt::Key_MediaTogglePlayPause, 0xB3 },
    { Qt::Key_MediaPlay, 0xB3 },
    { Qt::Key_MediaPause, 0xB3 },
    { Qt::Key_LaunchMail, 0xB4 },
    { Qt::Key_LaunchMedia, 0xB5 },
    { Qt::Key_Launch0, 0xB6 },
    { Qt::Key_Launch1, 0xB7 },
    { Qt::Key_Play, VK_PLAY },
    { Qt::Key_Zoom, VK_ZOOM },
};

// Codes for digits and operators of the numeric pad. 0 means the pad has no code of its own for
// the key, and the caller goes on with the general tables; that is how the pad's Enter becomes
// VK_RETURN.
UINT KeypadKey(int qtKey)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return VK_NUMPAD0 + static_cast<UINT>(qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk:
        return VK_MULTIPLY;
    case Qt::Key_Plus:
        return VK_ADD;
    case Qt::Key_Minus:
        return VK_SUBTRACT;
    case Qt::Key_Period:
    case Qt::Key_Comma:
        return VK_DECIMAL;
    case Qt::Key_Slash:
        return VK_DIVIDE;
    default:
        return 0;
    }
}
} // namespace

// Tries letters, digits, shifted digits and punctuation before control codes. Character 0 and
// codes above 0x7F match nothing and give -1.
short VkKeyScan(unsigned char ch)
{
    if (ch >= 'a' && ch <= 'z')
        return Scan(ch - 'a' + 'A', 0);
    if (ch >= 'A' && ch <= 'Z')
        return Scan(ch, kModShift);
    if (ch >= '0' && ch <= '9')
        return Scan(ch, 0);
    // The index is the digit: '%' stands at position 5, so it is Shift with '5'. The bound of 10
    // leaves out the string's closing zero, which would otherwise match character 0.
    for (int d = 0; d < 10; ++d)
        if (static_cast<char>(ch) == kShiftedDigits[d])
            return Scan('0' + d, kModShift);
    for (const OemKey& k : kOemKeys) {
        if (static_cast<char>(ch) == k.plain)
            return Scan(k.vk, 0);
        if (static_cast<char>(ch) == k.shifted)
            return Scan(k.vk, kModShift);
    }
    // These must be tested before the Ctrl-letter range below: 0x08, 0x09, 0x0A and 0x0D lie
    // within 1 to 26 and would otherwise come out as Ctrl+H, I, J and M.
    switch (ch) {
    case ' ':
        return Scan(VK_SPACE, 0);
    case 0x08:
        return Scan(VK_BACK, 0);
    case 0x09:
        return Scan(VK_TAB, 0);
    case 0x0A:
        return Scan(VK_RETURN, kModCtrl);
    case 0x0D:
        return Scan(VK_RETURN, 0);
    case 0x1B:
        return Scan(VK_ESCAPE, 0);
    case 0x1C:
        return Scan(VK_OEM_5, kModCtrl);
    case 0x1D:
        return Scan(VK_OEM_6, kModCtrl);
    case 0x1E:
        return Scan('6', kModCtrl | kModShift);
    case 0x1F:
        return Scan(VK_OEM_MINUS, kModCtrl | kModShift);
    case 0x7F:
        return Scan(VK_BACK, kModCtrl);
    default:
        break;
    }
    // The remaining codes are Ctrl with a letter: 3 gives 'A' + 2, the 'C' key, so the result is
    // 0x0243.
    if (ch >= 1 && ch <= 26)
        return Scan('A' + ch - 1, kModCtrl);
    return -1;
}

// Flags other than Shift, Ctrl and Alt are dropped, the keypad flag included, which is why
// TranslateKey passes that one on separately.
UINT ModifierMask(Qt::KeyboardModifiers modifiers)
{
    UINT mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= kModShift;
    if (modifiers & Qt::ControlModifier)
        mask |= kModCtrl;
    if (modifiers & Qt::AltModifier)
        mask |= kModAlt;
    return mask;
}

UINT VirtualKeyFromQtKey(int qtKey, bool keypad)
{
    // Comes first because digits and operators on the pad have the same Qt key values as those of
    // the main keyboard.
    if (keypad) {
        if (const UINT vk = KeypadKey(qtKey))
            return vk;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + static_cast<UINT>(qtKey - Qt::Key_F1);
    for (const QtKeyVk& k : kQtKeys)
        if (k.qt == qtKey)
            return k.vk;
    // Qt's letter keys have the values of the capital letters, which are also their virtual-key
    // codes.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return static_cast<UINT>(qtKey);
    // In this range a Qt key value equals its character. For a shifted character the key that
    // types it is returned: '!' scans to 0x0131, and the low byte leaves 0x31, the '1' key.
    if (qtKey > 0x20 && qtKey < 0x7F) {
        const short scan = VkKeyScan(static_cast<unsigned char>(qtKey));
        if (scan != -1)
            return static_cast<UINT>(scan & 0xFF);
    }
    return 0;
}

KeyTranslation TranslateKey(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text)
{
    KeyTranslation t;
    t.modifiers = ModifierMask(modifiers);
    t.key = VirtualKeyFromQtKey(qtKey, (modifiers & Qt::KeypadModifier) != 0);
    const bool ctrl = (t.modifiers & kModCtrl) != 0;
    const bool alt = (t.modifiers & kModAlt) != 0;
    // VK_F1 + 9 is F10, a system key even without Alt. The character flag leaves F10 out, as it
    // marks only characters typed with Alt.
    t.systemKey = (alt && !ctrl) || t.key == VK_F1 + 9;
    t.systemChars = alt && !ctrl;

    for (const QChar qc : text) {
        const char16_t u = qc.unicode();
        if (u == 0x7F && !(ctrl && t.key == VK_BACK))
            continue; // Delete types nothing
        // The fallback '\0' marks characters without a code; testing `u` as well lets a real zero
        // character through.
        unsigned code = static_cast<unsigned char>(Cp1252FromUnicode(u, '\0'));
        if (code == 0 && u != 0)
            continue; // no Windows-1252 character
        // Ctrl together with Alt is left alone, so characters typed through AltGr keep their
        // codes. With Ctrl only, 'c' (99) becomes 3 and '[' (91) becomes 27, '5' is dropped, and
        // codes already below 0x20 pass unchanged.
        if (ctrl && !alt) {
            // Ctrl types control codes for letters and '@' to '_', nothing for
            // other printing keys.
            if (code >= 'a' && code <= 'z')
                code -= 96;
            else if (code >= '@' && code <= '_')
                code -= 64;
            else if (code >= 0x20)
                continue;
        }
        t.chars.push_back(code);
    }
    return t;
}

KeyTranslation TranslateKeyPress(const QKeyEvent& event)
{
    return TranslateKey(event.key(), event.modifiers(), event.text());
}
