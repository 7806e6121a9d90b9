// Key translation: a Qt key press becomes what the programs' key handling
// expects: a key-down with a virtual-key code and the modifier bits
// (Shift 1, Ctrl 2, Alt 4), then a character phase with the characters the
// key typed (Windows-1252 codes; Ctrl with a letter types its control code,
// 'a' -> 1). A key pressed with Alt and without Ctrl is a "system" key: its
// key-down and characters belong to the menu keyboard, and character
// look-ups skip them.
//
// The key scan of a character (which key and shift state type it) follows
// the US keyboard layout, which is also the layout of the shortcut file's
// built-in rows. Pure functions except CurrentModifierMask; thread-safe.
#pragma once

#include "platform/core/geometry.h"

#include <Qt>

#include <vector>

class QKeyEvent;

struct KeyTranslation {
    UINT key = 0; // virtual-key code; 0 when the key has none
    UINT modifiers = 0; // Shift 1, Ctrl 2, Alt 4
    bool systemKey = false; // Alt without Ctrl, or F10
    std::vector<unsigned> chars; // character phase; empty when the key types nothing
    bool systemChars = false; // the characters come with Alt (menu mnemonics)
};

// The modifier bits of Qt's modifier flags.
UINT ModifierMask(Qt::KeyboardModifiers modifiers);
// The virtual-key code of a Qt key; `keypad` marks a key of the numeric pad
// (digits and operators there have codes of their own). 0 when none.
UINT VirtualKeyFromQtKey(int qtKey, bool keypad);
// The whole translation of a key press.
KeyTranslation TranslateKeyPress(const QKeyEvent& event);
// The translation from its parts (the event's key, modifiers and text).
KeyTranslation TranslateKey(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);
// The key scan of a Windows-1252 character: low byte the virtual key, high
// byte the shift state (1 Shift, 2 Ctrl, 4 Alt); -1 when no key types it.
short VkKeyScan(unsigned char ch);
