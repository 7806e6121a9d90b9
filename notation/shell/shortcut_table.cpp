/*
 * Turns a key press into a command number through an ordered list of rows, and stores that list in
 * a small binary file. A row is either a virtual key with modifiers or a typed character. Make
 * brings character rows to one form, and Canonical turns them into the key that types them, so
 * that Matches can compare the two kinds. Lookups go through the rows in order and the first match
 * wins. Reading a file replaces the rows only after every record has been read, so a failed read
 * leaves the table as it was.
 */
#include "notation/shell/shortcut_table.h"

#include "platform/core/safe_file.h"

#include "platform/ui/key_translation.h"
#include "platform/ui/virtual_keys.h"

#include <cstdio>
#include <fstream>
#include <system_error>

namespace {
// Five bytes with no terminating zero, which is why the length is given wherever it is used.
constexpr char kSignature[5] = { 'K', 'B', 'D', 'S', 'X' };
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kRecordSize = 16;

void PutU32(std::string& out, std::uint32_t v)
{
    // Lowest byte first whatever the machine's own order, so 0x0102 is written as 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint32_t GetU32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool ReadU32(std::istream& in, std::uint32_t& v)
{
    unsigned char b[4];
    if (!in.read(reinterpret_cast<char*>(b), 4))
        return false;
    v = GetU32(b);
    return true;
}
} // namespace

KEYSHORTCUT KEYSHORTCUT::Make(
    std::uint32_t key, std::uint32_t modifiers, std::uint32_t isChar, std::uint32_t command)
{
    KEYSHORTCUT row { key, modifiers & 0xFFFF, isChar, command };
    if (row.isChar != 0)
        row.Normalise();
    return row;
}

void KEYSHORTCUT::Normalise()
{
    if (isChar == 0)
        return;
    const bool upper = key >= 'A' && key <= 'Z';
    const bool lower = key >= 'a' && key <= 'z';
    switch (modifiers & (kModShift | kModCtrl | kModAlt)) {
    case 0:
    // Ctrl+Alt is treated like no modifier because AltGr, which reports as both, types ordinary
    // characters. 'A' becomes 'a' in either case.
    case kModCtrl | kModAlt:
        if (upper)
            key += 'a' - 'A';
        break;
    case kModShift:
    case kModCtrl | kModAlt | kModShift:
        if (lower)
            key -= 'a' - 'A';
        break;
    case kModCtrl:
    case kModCtrl | kModShift:
        // With Ctrl held a letter arrives as a control code, so 'A' (65) and 'a' (97) both become
        // 1. Codes already below 32 are left alone, so normalising twice does no harm.
        if (key >= 65 && key <= 95)
            key -= 64;
        else if (lower)
            key -= 96;
        break;
    default: // Alt, Alt+Shift
        break;
    }
}

KEYSHORTCUT KEYSHORTCUT::Canonical() const
{
    if (isChar == 0 || key > 0xFF)
        return *this;
    const short scan = VkKeyScan(static_cast<unsigned char>(key));
    // No key types this character. Tested before the split, because -1 would otherwise give key
    // 0xFF with modifiers 0xFF.
    if (scan == -1)
        return *this;
    // The low byte is the key and the high byte the modifiers needed to type the character; they
    // replace the row's own. On a US layout '%' becomes the key '5' with Shift.
    return KEYSHORTCUT { static_cast<std::uint32_t>(scan & 0xFF),
        static_cast<std::uint32_t>((scan >> 8) & 0xFF), 0, command };
}

bool KEYSHORTCUT::Matches(const KEYSHORTCUT& other) const
{
    // The command isn't compared, so a probe row with command 0 can be matched. Equal rows are
    // settled here without asking the keyboard layout.
    if (key == other.key && modifiers == other.modifiers && isChar == other.isChar)
        return true;
    const KEYSHORTCUT a = Canonical();
    const KEYSHORTCUT b = other.Canonical();
    return a.key == b.key && a.modifiers == b.modifiers && a.isChar == b.isChar;
}

std::string KEYSHORTCUT::KeyName() const
{
    if (key == 0)
        return "<None>";
    if (isChar != 0) {
        if (key >= 'A' && key <= 'Z')
            return std::string("Shift+") + static_cast<char>(key);
        if (key >= 'a' && key <= 'z')
            return std::string(1, static_cast<char>(key - ('a' - 'A')));
        return std::string(1, static_cast<char>(key & 0xFF));
    }
    for (std::uint32_t ch = 33; ch <= 255; ++ch) {
        if ((ch >= 65 && ch <= 90) || (ch >= 97 && ch <= 122))
            continue; // letters are named by their keys
        // Looks for a character that this key types with exactly these modifiers, so that on a US
        // layout Shift+5 is shown as "%".
        const KEYSHORTCUT c = KEYSHORTCUT { ch, 0, 1, 0 }.Canonical();
        if (c.key == key && c.modifiers == modifiers && c.isChar == isChar)
            return std::string(1, static_cast<char>(ch));
    }
    std::string name;
    if (modifiers & kModAlt)
        name += "Alt+";
    if (modifiers & kModCtrl)
        name += "Ctrl+";
    if (modifiers & kModShift)
        name += "Shift+";
    return name + VirtualKeyName(key);
}

ShortcutTable::ShortcutTable(bool withDefaults)
{
    if (withDefaults)
        LoadDefaults();
}

void ShortcutTable::LoadDefaults()
{
    for (const KEYSHORTCUT& row : BuiltInRows())
        Add(row);
}

void ShortcutTable::Add(const KEYSHORTCUT& row)
{
    // Rows go through Make just as CommandFor's probe does, so both sides of a comparison are in
    // the same form.
    rows_.push_back(KEYSHORTCUT::Make(row.key, row.modifiers, row.isChar, row.command));
}

std::uint32_t ShortcutTable::CommandFor(std::uint32_t key, std::uint32_t modifiers, bool isChar) const
{
    const KEYSHORTCUT wanted = KEYSHORTCUT::Make(key, modifiers, isChar ? 1 : 0, 0);
    for (const KEYSHORTCUT& row : rows_)
        if (row.Matches(wanted))
            return row.command;
    return 0;
}

const KEYSHORTCUT* ShortcutTable::FirstRowFor(std::uint32_t command) const
{
    if (command == 0)
        return nullptr;
    for (const KEYSHORTCUT& row : rows_)
        if (row.command == command)
            return &row;
    return nullptr;
}

std::string ShortcutTable::KeyNamesFor(std::uint32_t command) const
{
    std::string names;
    // Command 1 marks the built-in caret rows; without this test it would list all 56 of them.
    if (command == 0 || command == 1)
        return names;
    for (const KEYSHORTCUT& row : rows_) {
        if (row.command != command)
            continue;
        const std::string name = row.KeyName();
        if (name.empty())
            continue;
        if (!names.empty())
            names += "; ";
        names += name;
    }
    return names;
}

bool ShortcutTable::ReadKeyboardFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    char signature[5];
    if (!in.read(signature, 5) || std::string_view(signature, 5) != std::string_view(kSignature, 5))
        return false;
    std::uint32_t version = 0;
    std::uint32_t count = 0;
    if (!ReadU32(in, version) || version > kVersion || !ReadU32(in, count))
        return false;
    // The count is bounded by the bytes the file holds.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // 13 is the header: signature, version and count. A file of 45 bytes has room for (45 - 13) /
    // 16 = 2 records, so a count of 3 is refused before memory is reserved for it. The min keeps
    // the unsigned subtraction from wrapping.
    if (ec || count > (size - std::min<std::uintmax_t>(size, 13)) / kRecordSize)
        return false;
    std::vector<KEYSHORTCUT> rows;
    rows.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        unsigned char record[kRecordSize];
        if (!in.read(reinterpret_cast<char*>(record), kRecordSize))
            return false;
        rows.push_back(
            KEYSHORTCUT { GetU32(record), GetU32(record + 4), GetU32(record + 8), GetU32(record + 12) });
    }
    rows_ = std::move(rows);
    return true;
}

bool ShortcutTable::WriteKeyboardFile(const std::filesystem::path& path) const
{
    // The whole file is put together in memory and written in one call; 204 rows make 13 + 204 *
    // 16 = 3277 bytes.
    std::string bytes(kSignature, 5);
    PutU32(bytes, kVersion);
    PutU32(bytes, static_cast<std::uint32_t>(rows_.size()));
    for (const KEYSHORTCUT& row : rows_) {
        PutU32(bytes, row.key);
        PutU32(bytes, row.modifiers);
        PutU32(bytes, row.isChar);
        PutU32(bytes, row.command);
    }
    return WriteFileSafely(path.string(), bytes);
}

std::uint32_t ShortcutCommandToPost(
    const ShortcutTable& table, std::uint32_t key, bool isChar, std::uint32_t modifiers)
{
    // Pressing a modifier key alone posts nothing.
    if (!isChar && (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU))
        return 0;
    // A character's modifiers are dropped, since the built-in character rows are stored with 0.
    const std::uint32_t command = table.CommandFor(key, isChar ? 0 : modifiers, isChar);
    return command > 1 ? command : 0;
}
