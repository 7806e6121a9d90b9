// Keyboard shortcuts: KEYSHORTCUT, one row of the shortcut table and one
// record of the keyboard-shortcut file "keyboard.sxk", and ShortcutTable,
// the ordered rows (the first matching row wins) that the main frame looks
// every key up in before any window sees it.
//
// A row is a virtual key with modifiers (Shift 1, Ctrl 2, Alt 4), or a
// character; its command 0 binds nothing and 1 marks a key that belongs to
// the window (the caret keys). Two rows match when they are equal, or when
// their canonical forms (a character row turned into the key and shift state
// that type it on the US layout) are equal. The table starts with 204
// built-in rows; a valid "keyboard.sxk" replaces them as a whole.
//
// File: "KBDSX", a 32-bit version (1), a 32-bit count and 16-byte records
// (key, modifiers, is-character, command), all little-endian. A missing,
// foreign, newer or truncated file changes nothing. Plain values; one table
// belongs to one thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

struct KEYSHORTCUT {
    std::uint32_t key = 0; // virtual key, or the character code of a character row
    std::uint32_t modifiers = 0; // Shift 1, Ctrl 2, Alt 4
    std::uint32_t isChar = 0; // 1 for a character row
    std::uint32_t command = 0; // 0 nothing, 1 the window's own key, else a command id

    // A row built from its parts: modifiers cut to 16 bits, a character row
    // normalised by its modifiers.
    static KEYSHORTCUT Make(
        std::uint32_t key, std::uint32_t modifiers, std::uint32_t isChar, std::uint32_t command);
    // Normalises a character row: no modifier or Ctrl+Alt: 'A'-'Z' lower case;
    // Shift or Ctrl+Alt+Shift: 'a'-'z' upper case; Ctrl or Ctrl+Shift: 65-95
    // minus 64 and 'a'-'z' minus 96; Alt and Alt+Shift unchanged.
    void Normalise();
    // The key row that types a character row (itself for a key row, or when
    // no key types the character).
    KEYSHORTCUT Canonical() const;
    // Equal, or equal canonical forms (commands are not compared).
    bool Matches(const KEYSHORTCUT& other) const;
    // Different commands on matching rows.
    bool ConflictsWith(const KEYSHORTCUT& other) const { return command != other.command && Matches(other); }
    // The name shown for the row ("Ctrl+A", "+", "Shift+A", "<None>").
    std::string KeyName() const;

    bool operator==(const KEYSHORTCUT&) const = default;
};

// The name of a virtual key from the 256-entry key-name table ("<Unknown>"
// for codes the table leaves out, "<Unknown key>" above 255).
std::string VirtualKeyName(std::uint32_t key);

class ShortcutTable {
public:
    // Empty, or with the built-in rows.
    explicit ShortcutTable(bool withDefaults = true);

    // Appends every built-in row (through Add).
    void LoadDefaults();
    // Appends a normalised copy of `row`.
    void Add(const KEYSHORTCUT& row);
    // Clears the table and copies the other's rows in order.
    void Assign(const ShortcutTable& other) { rows_ = other.rows_; }
    void Clear() { rows_.clear(); }
    const KEYSHORTCUT& At(std::size_t index) const { return rows_.at(index); }
    std::size_t Count() const { return rows_.size(); }
    const std::vector<KEYSHORTCUT>& Rows() const { return rows_; }

    // The command of the first row matching the key (a character row is
    // normalised first); 0 when none matches.
    std::uint32_t CommandFor(std::uint32_t key, std::uint32_t modifiers, bool isChar) const;
    // The first row bound to `command`; null for command 0 or when none is.
    const KEYSHORTCUT* FirstRowFor(std::uint32_t command) const;
    // The names of every row bound to `command`, in table order, joined by
    // "; "; empty for commands 0 and 1.
    std::string KeyNamesFor(std::uint32_t command) const;

    // Replaces the rows with those of a valid keyboard-shortcut file (as read,
    // without normalisation). False, the rows unchanged, for a file that is
    // missing, foreign, newer than version 1 or truncated.
    bool ReadKeyboardFile(const std::filesystem::path& path);
    // Writes the rows (version 1) through a temporary file beside `path`;
    // false when it cannot be written (the old file then stays).
    bool WriteKeyboardFile(const std::filesystem::path& path) const;

    // The built-in rows in order.
    static std::span<const KEYSHORTCUT> BuiltInRows();

private:
    std::vector<KEYSHORTCUT> rows_;
};

// The shortcut layer's decision for one key-down (isChar false) or
// character (isChar true): the command to post, or 0 when the key is not
// consumed. Bare Shift, Ctrl and Alt key-downs are never looked up;
// characters are looked up with modifiers 0; rows with command 0 or 1 do not
// consume the key.
std::uint32_t ShortcutCommandToPost(
    const ShortcutTable& table, std::uint32_t key, bool isChar, std::uint32_t modifiers);
