/*
 * Checks the command tables as data and then the enable rules read from them: ids, undo labels,
 * wait cursor flags, and the answer for a given view state. The rule tests change fields of a fake
 * view between calls to IsEditCommandEnabled, so an expectation depends on the assignments above
 * it.
 */
#include "notation/commands/command_table.h"

#include "notation/commands/tests/fake_edit_view.h"

#include <gtest/gtest.h>

#include <set>

TEST(CommandTable, IdsAreUniqueAcrossBothTablesAndLabelsAreUndoLabels)
{
    std::set<int> ids;
    for (const EditCommandEntry& e : EditCommandTable()) {
        // insert().second is false for an id already present; the set is kept for the direct
        // commands below, so an id shared by the two tables fails as well.
        EXPECT_TRUE(ids.insert(e.id).second) << e.id;
        EXPECT_GE(e.undoLabel, 40503) << e.id;
        EXPECT_LE(e.undoLabel, 40546) << e.id;
    }
    EXPECT_EQ(ids.size(), 150u);
    for (const DirectCommandEntry& e : DirectCommandTable())
        EXPECT_TRUE(ids.insert(e.id).second) << e.id;
    EXPECT_EQ(FindEditCommand(99999), nullptr);
    EXPECT_EQ(FindDirectCommand(32775)->kind, DirectCommand::kAccidentalStep);
    EXPECT_EQ(FindDirectCommand(57634)->kind, DirectCommand::kCopy);
}

TEST(CommandTable, WaitCursorOnExactlyTheLongCommands)
{
    std::set<int> wait;
    for (const EditCommandEntry& e : EditCommandTable())
        if (e.waitCursor)
            wait.insert(e.id);
    EXPECT_EQ(wait, (std::set<int> { 32779, 32783, 32786, 32876, 32885, 32902, 33122, 33140, 33141, 33150 }));
}

TEST(CommandTable, FlagCommandsWithBit1AreDisabledWhilePlaying)
{
    FakeEditView view;
    view.playing = true;
    int flagged = 0;
    for (const EditCommandEntry& e : EditCommandTable()) {
        if (e.rule != EnableRule::kFlags || !(e.enableFlags & 0x1))
            continue;
        ++flagged;
        EXPECT_FALSE(IsEditCommandEnabled(view, e.id, true, true)) << e.id;
    }
    // Without this count the loop would also pass if no entry carried the bit.
    EXPECT_GT(flagged, 100);
}

TEST(CommandTable, EnableRulesOfSampleCommands)
{
    FakeEditView view;
    // Tie twins: 33720..33726 have no update handler, 33712..33719 use 0x13.
    view.block = true;
    for (int id = 33720; id <= 33726; ++id)
        EXPECT_TRUE(IsEditCommandEnabled(view, id, false, false)) << id;
    // 0x13 is 0x10 + 0x2 + 0x1, and 0x2 refuses while a block is selected; with the block gone,
    // 33712 is enabled again.
    for (int id = 33712; id <= 33719; ++id)
        EXPECT_FALSE(IsEditCommandEnabled(view, id, false, false)) << id;
    view.block = false;
    EXPECT_TRUE(IsEditCommandEnabled(view, 33712, false, false));

    // Repeat mark: 0x13 and a bar line next to the caret.
    EXPECT_FALSE(IsEditCommandEnabled(view, 32822, false, true));
    EXPECT_TRUE(IsEditCommandEnabled(view, 32822, true, false));
    // Own tests answer for themselves; unknown ids are disabled.
    EXPECT_TRUE(IsEditCommandEnabled(view, 57637, false, true));
    EXPECT_FALSE(IsEditCommandEnabled(view, 57637, true, false));
    EXPECT_FALSE(IsEditCommandEnabled(view, 12345, true, true));

    const EditCommandEntry* phrase = FindEditCommand(32914);
    ASSERT_NE(phrase, nullptr);
    EXPECT_STREQ(phrase->menuText, "&Phrase mark");
    // 0x21d is 0x200 + 0x10 + 0x8 + 0x4 + 0x1; the 0x4 in it demands a selected block.
    EXPECT_EQ(phrase->enableFlags, 0x21du);
    EXPECT_EQ(phrase->undoLabel, 40532);
}
