/*
 * Checks two translations against tables: a Qt key press into a Windows key code, modifiers and
 * characters, and a character back into the key and shift state that type it. The rows do not
 * depend on each other, and no QApplication is needed.
 */
#include "platform/ui/key_translation.h"
#include "platform/ui/virtual_keys.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace {
// The first three fields are the press as Qt reports it, the rest is what TranslateKey must
// return. A system key is one that Windows reports as WM_SYSKEYDOWN; chars stays empty when the
// press types nothing.
struct KeyCase {
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    const char16_t* text;
    UINT key;
    UINT mods;
    bool system;
    std::vector<unsigned> chars;
};

TEST(KeyTranslationTests, KeyPressesBecomeKeyDownAndCharacters)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // Ctrl+A gives character 1 whether Qt supplies the letter or the control code, while Ctrl+2
    // gives none. F10 alone and Alt+A are system keys, but Alt together with Ctrl is not. A letter
    // without a key on the US layout has key 0 and still delivers its character.
    const KeyCase cases[] = {
        { Qt::Key_A, none, u"a", 'A', 0, false, { 'a' } },
        { Qt::Key_A, Qt::ShiftModifier, u"A", 'A', kModShift, false, { 'A' } },
        { Qt::Key_A, Qt::ControlModifier, u"a", 'A', kModCtrl, false, { 1 } },
        { Qt::Key_A, Qt::ControlModifier, u"\x01", 'A', kModCtrl, false, { 1 } },
        { Qt::Key_A, Qt::AltModifier, u"a", 'A', kModAlt, true, { 'a' } },
        { Qt::Key_2, Qt::ControlModifier, u"2", '2', kModCtrl, false, {} },
        { Qt::Key_Plus, Qt::ShiftModifier, u"+", VK_OEM_PLUS, kModShift, false, { '+' } },
        { Qt::Key_QuoteDbl, Qt::ShiftModifier, u"\"", VK_OEM_7, kModShift, false, { '"' } },
        { Qt::Key_F2, Qt::ControlModifier, u"", VK_F1 + 1, kModCtrl, false, {} },
        { Qt::Key_F10, none, u"", VK_F1 + 9, 0, true, {} },
        { Qt::Key_5, Qt::KeypadModifier, u"5", VK_NUMPAD0 + 5, 0, false, { '5' } },
        { Qt::Key_Shift, Qt::ShiftModifier, u"", VK_SHIFT, kModShift, false, {} },
        { Qt::Key_Delete, none, u"\x7f", VK_DELETE, 0, false, {} },
        { Qt::Key_Return, none, u"\r", VK_RETURN, 0, false, { 13 } },
        { Qt::Key_Backtab, Qt::ShiftModifier, u"", VK_TAB, kModShift, false, {} },
        { Qt::Key_Space, none, u" ", VK_SPACE, 0, false, { ' ' } },
        { Qt::Key_Adiaeresis, none, u"\u00e4", 0, 0, false, { 0xE4 } },
        { Qt::Key_Left, Qt::AltModifier | Qt::ControlModifier, u"", VK_LEFT, kModAlt | kModCtrl, false, {} },
    };
    for (const KeyCase& c : cases) {
        const KeyTranslation t = TranslateKey(c.qtKey, c.modifiers, QString::fromUtf16(c.text));
        SCOPED_TRACE(testing::Message() << "Qt key 0x" << std::hex << c.qtKey);
        EXPECT_EQ(t.key, c.key);
        EXPECT_EQ(t.modifiers, c.mods);
        EXPECT_EQ(t.systemKey, c.system);
        EXPECT_EQ(t.chars, c.chars);
    }
}

TEST(KeyTranslationTests, KeyScanFollowsTheUsLayout)
{
    // The low byte is the key and the high byte the shift state, 1 for Shift and 2 for Ctrl. So
    // '!' is 0x131, Shift with key 0x31, and character 1 is 0x241, Ctrl with 'A'. Character 13
    // gives the plain Return key, not Ctrl+M, and a character the layout cannot type gives -1.
    const struct {
        unsigned char ch;
        short scan;
    } cases[] = {
        { 'a', 0x041 },
        { 'A', 0x141 },
        { '1', 0x031 },
        { '!', 0x131 },
        { '+', 0x1BB },
        { '=', 0x0BB },
        { '"', 0x1DE },
        { '\\', 0x0DC },
        { ' ', 0x020 },
        { 0x01, 0x241 },
        { 0x0D, 0x00D },
        { 0xE9, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(VkKeyScan(c.ch), c.scan) << "character " << int(c.ch);
}
} // namespace
