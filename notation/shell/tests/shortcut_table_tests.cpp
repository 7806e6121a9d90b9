/*
 * Checks how key presses turn into commands and how the bindings are kept on disk.
 * ShortcutTableTests gets a new table for each test, filled with the 204 built-in rows; its rows
 * stand for key codes or typed characters, and the two kinds are compared through a common form.
 * KeyboardFileTests works in a folder emptied before each test: a good file replaces the whole
 * table, a refused one leaves it as it was. The expected bytes are put together by Le,
 * independently of the table's own writer.
 */
#include "notation/shell/shortcut_table.h"
#include "platform/ui/virtual_keys.h"
#include "shell_test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
constexpr std::uint32_t S = kModShift;
constexpr std::uint32_t C = kModCtrl;
constexpr std::uint32_t A = kModAlt;

KEYSHORTCUT Key(std::uint32_t key, std::uint32_t mods, std::uint32_t command)
{
    // The zero in the third field makes a key row; a one there makes a character row. Braces store
    // the fields as given, whereas KEYSHORTCUT::Make normalises a character first.
    return KEYSHORTCUT { key, mods, 0, command };
}

class ShortcutTableTests : public ::testing::Test {
protected:
    ShortcutTable table;
};

TEST_F(ShortcutTableTests, LayerDecisionsWithTheBuiltInRows)
{
    ASSERT_EQ(table.Count(), 204u);
    const struct {
        std::uint32_t key;
        bool isChar;
        std::uint32_t mods;
        // Zero means that no command is posted and the key is left to others.
        std::uint32_t posted;
    } cases[] = {
        { VK_F1 + 1, false, 0, 32862 }, // F2
        { VK_F1 + 1, false, C, 32861 }, // Ctrl+F2
        { VK_SHIFT, false, S, 0 }, // Shift alone
        { 'A', false, S, 0 }, // no key row for Shift+A ...
        { 'A', true, S, 32788 }, // ... the character A is looked up as a
        { 'A', false, 0, 32788 }, { 'A', false, A | C, 33087 },
        { VK_OEM_PLUS, false, S, 32776 }, // the key that types '+'
        { '+', true, S, 32776 }, { VK_LEFT, false, 0, 0 }, // caret keys belong to the view
        { VK_NEXT, false, A | C | S, 0 }, { VK_F1 + 2, false, 0, 0 }, // F3: unbound
        { VK_NUMPAD0 + 3, false, 0, 33703 },
        { 0x0D, true, 0, 33022 }, // a typed Enter character is the Enter key
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortcutCommandToPost(table, c.key, c.isChar, c.mods), c.posted)
            << "key " << c.key << (c.isChar ? " (character)" : "") << " mods " << c.mods;

    // Shift alone is never looked up, even when a row binds it.
    table.Add(Key(VK_SHIFT, S, 40000));
    EXPECT_EQ(ShortcutCommandToPost(table, VK_SHIFT, false, S), 0u);
    // The row is really in the table, so the zero above comes from the rule in
    // ShortcutCommandToPost and not from a missing binding.
    EXPECT_EQ(table.CommandFor(VK_SHIFT, S, false), 40000u);
}

TEST_F(ShortcutTableTests, CharacterRowsAreNormalisedByTheirModifiers)
{
    const struct {
        std::uint32_t key;
        std::uint32_t mods;
        // Shift alone decides the case of a letter. Ctrl turns it into its control code, 'C' into
        // 3 and '[' into 27, but Ctrl with Alt, which is how AltGr arrives, leaves a printable
        // character.
        std::uint32_t normal;
    } cases[] = {
        { 'A', 0, 'a' },
        { 'a', S, 'A' },
        { 'a', C, 1 },
        { 'C', C | S, 3 },
        { '[', C, 27 },
        { 'Q', C | A, 'q' },
        { 'q', C | A | S, 'Q' },
        { 'q', A, 'q' },
        { 'Q', A | S, 'Q' },
        { '1', 0, '1' },
    };
    for (const auto& c : cases)
        EXPECT_EQ(KEYSHORTCUT::Make(c.key, c.mods, 1, 5).key, c.normal) << c.key << " " << c.mods;
    // 0x10004 loses its bit 16 and leaves 4.
    EXPECT_EQ(KEYSHORTCUT::Make('A', 0x10004, 0, 5).modifiers, 4u) << "modifiers keep 16 bits";
    // A letter's key code is its capital; lowered to 'a', 97, it would be the code of a numeric
    // keypad key.
    EXPECT_EQ(KEYSHORTCUT::Make('A', 0, 0, 5).key, std::uint32_t('A')) << "key rows stay";
}

TEST_F(ShortcutTableTests, KeyNames)
{
    const struct {
        KEYSHORTCUT row;
        const char* name;
    } cases[] = {
        { Key('A', C, 1), "Ctrl+A" },
        { KEYSHORTCUT { 'a', 0, 1, 1 }, "A" },
        { KEYSHORTCUT { 'A', 0, 1, 1 }, "Shift+A" },
        { KEYSHORTCUT { '+', 0, 1, 1 }, "+" },
        { Key(VK_OEM_PLUS, S, 1), "+" },
        { Key(VK_OEM_PLUS, 0, 1), "=" },
        { Key('1', S, 1), "!" },
        { Key('1', 0, 1), "1" },
        { Key(VK_F1, A | C | S, 1), "Alt+Ctrl+Shift+F1" },
        { Key(VK_NUMPAD0 + 3, 0, 1), "NumPad3" },
        { Key(VK_LEFT, S, 1), "Shift+CurLeft" },
        { Key(0x07, 0, 1), "<Unknown>" },
        { Key(300, 0, 1), "<Unknown key>" },
        { Key(0, 0, 1), "<None>" },
    };
    // A key row that types a symbol is named by the symbol, without "Shift+". Code 7 is within the
    // virtual-key range but has no name, while 300 lies beyond its end at 255, hence the two
    // different texts.
    for (const auto& c : cases)
        EXPECT_EQ(c.row.KeyName(), c.name);
    EXPECT_EQ(table.KeyNamesFor(32773), "W; Shift+W; Y; Shift+Y; Z; Shift+Z");
    EXPECT_EQ(table.KeyNamesFor(1), "");
    EXPECT_EQ(table.KeyNamesFor(0), "");
    ASSERT_NE(table.FirstRowFor(57600), nullptr);
    EXPECT_EQ(table.FirstRowFor(57600)->KeyName(), "Ctrl+N");
    EXPECT_EQ(table.FirstRowFor(0), nullptr);
}

TEST_F(ShortcutTableTests, RowsConflictThroughTheirCanonicalForms)
{
    const KEYSHORTCUT plus { '+', 0, 1, 32776 };
    // Typing '+' and pressing Shift with VK_OEM_PLUS are one keystroke, so two different commands
    // on it conflict; without Shift the key types '=' and is free.
    EXPECT_TRUE(plus.ConflictsWith(Key(VK_OEM_PLUS, S, 40000)));
    EXPECT_FALSE(plus.ConflictsWith(Key(VK_OEM_PLUS, S, 32776))) << "same command";
    EXPECT_FALSE(plus.ConflictsWith(Key(VK_OEM_PLUS, 0, 40000)));
    // Matches looks at the keystroke alone: the commands 2 and 3 differ, yet the rows match.
    EXPECT_TRUE(KEYSHORTCUT({ 'a', 0, 1, 2 }).Matches(Key('A', 0, 3)));
}

class KeyboardFileTests : public ::testing::Test {
protected:
    void SetUp() override { folder = FreshFolder("keyboard"); }
    std::filesystem::path folder;

    std::filesystem::path Write(const std::string& name, const std::string& bytes)
    {
        const auto path = folder / name;
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

// Four bytes, lowest first: 40000 is 0x9C40 and becomes 40 9C 00 00.
std::string Le(std::uint32_t v)
{
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

TEST_F(KeyboardFileTests, RoundTripReplacesTheWholeTable)
{
    // given: a table with one changed binding
    ShortcutTable edited;
    // A new table starts with the built-in rows, which would otherwise be written too and upset
    // the size checked below.
    edited.Clear();
    edited.Add(Key(VK_F1 + 2, 0, 57600));
    edited.Add(KEYSHORTCUT { 'x', 0, 1, 32774 });
    const auto path = folder / "keyboard.sxk";

    // do
    ASSERT_TRUE(edited.WriteKeyboardFile(path));
    ShortcutTable read;
    ASSERT_TRUE(read.ReadKeyboardFile(path));

    // check: the file's rows, and nothing of the built-in rows
    EXPECT_EQ(read.Rows(), edited.Rows());
    // F2 is bound to 32862 in the built-in rows, so zero shows that reading did not merge them in.
    EXPECT_EQ(read.CommandFor(VK_F1 + 1, 0, false), 0u);
    // The header takes 13 bytes: five of signature, four of version and four of row count. Each
    // row is four 32-bit fields, so two rows make 45 bytes in all.
    EXPECT_EQ(std::filesystem::file_size(path), 13u + 16u * 2u);
    std::ifstream in(path, std::ios::binary);
    std::string head(9, '\0');
    in.read(head.data(), 9);
    EXPECT_EQ(head, "KBDSX" + Le(1));
}

TEST_F(KeyboardFileTests, MalformedFilesLeaveTheTableAlone)
{
    // One whole row in file order: key, modifiers, character flag, command. Each case below spoils
    // a single thing around it, or cuts the file short.
    const std::string record = Le('A') + Le(0) + Le(0) + Le(40000);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        { "foreign signature", "KBDSY" + Le(1) + Le(1) + record },
        { "newer version", "KBDSX" + Le(2) + Le(1) + record },
        { "truncated record", "KBDSX" + Le(1) + Le(1) + record.substr(0, 10) },
        { "count beyond the file", "KBDSX" + Le(1) + Le(0xFFFFFFFF) + record },
        { "short header", "KBDSX" + Le(1) },
        { "empty", "" },
    };
    for (const auto& c : cases) {
        // A new table for each case, so a row let in by one bad file cannot hide behind the next.
        ShortcutTable t;
        EXPECT_FALSE(t.ReadKeyboardFile(Write("bad.sxk", c.bytes))) << c.what;
        EXPECT_EQ(t.Count(), 204u) << c.what;
        EXPECT_EQ(t.CommandFor(VK_F1 + 1, 0, false), 32862u) << c.what;
    }
    ShortcutTable t;
    EXPECT_FALSE(t.ReadKeyboardFile(folder / "missing.sxk"));
    EXPECT_TRUE(t.ReadKeyboardFile(Write("old.sxk", "KBDSX" + Le(0) + Le(1) + record)))
        << "version 0 is read";
    EXPECT_EQ(t.Rows(), std::vector<KEYSHORTCUT> { Key('A', 0, 40000) });
}

TEST_F(KeyboardFileTests, WriteFailureKeepsThePreviousFile)
{
    const auto path = Write("keyboard.sxk", "previous");
    // The system refuses the bytes past the eighth.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered, since a process may raise that again without privileges.
    // With SIGXFSZ ignored, a write past it returns an error and does not end the process.
    small.rlim_cur = 8;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool written = ShortcutTable().WriteKeyboardFile(path);
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Limit and handler are restored before any check, because they hold for the whole process,
    // including the test runner's own output files.
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(written);
    std::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The old text is exactly as long as the limit, so a write started over it would show here as
    // the first eight bytes of a new header.
    EXPECT_EQ(content, "previous");
    EXPECT_FALSE(ShortcutTable().WriteKeyboardFile(folder / "no" / "such" / "keyboard.sxk"));
    // Through a link the file it leads to is written; a pipe is refused.
    std::filesystem::create_symlink("keyboard.sxk", folder / "link.sxk");
    EXPECT_TRUE(ShortcutTable().WriteKeyboardFile(folder / "link.sxk"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.sxk"));
    // More than a bare header now stands in the target, so the rows went through the link while
    // the link itself stayed.
    EXPECT_GT(std::filesystem::file_size(path), 13u);
    ASSERT_EQ(::mkfifo((folder / "pipe.sxk").c_str(), 0600), 0);
    // Nobody reads from the pipe, so an ordinary blocking open for writing would hang the test;
    // the refusal has to come before that.
    EXPECT_FALSE(ShortcutTable().WriteKeyboardFile(folder / "pipe.sxk"));
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "pipe.sxk"));
}
} // namespace
