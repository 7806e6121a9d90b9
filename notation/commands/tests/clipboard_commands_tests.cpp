#include "notation/commands/clipboard_commands.h"

#include <gtest/gtest.h>

namespace {

TEST(ClipboardCommandsTests, StaveKindCompatibilityTable)
{
    const struct {
        char target;
        char clipboard;
        int expected;
    } rows[] = {
        { '5', '5', 0 }, { '5', 'P', 1 }, { '5', '1', 1 }, { '5', 'C', 2 }, { '5', 'X', 2 },
        { 'P', '5', 1 }, { 'P', '2', 0 }, { '1', '4', 0 }, { 'P', 'C', 2 },
        { 'C', 'C', 0 }, { 'C', '5', 2 }, { 'X', 'X', 0 }, { 'X', 'Y', 2 }, { 'X', '5', 2 },
    };
    for (const auto& r : rows)
        EXPECT_EQ(StaveKindCompatibility(r.target, r.clipboard), r.expected) << r.target << " <- " << r.clipboard;
}

} // namespace
